#include "core/LayoutFile.h"

#include "core/ExifKeys.h"
#include "platform/Cp932.h"
#include "platform/SafeFile.h"
#include "platform/Scramble.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QStorageInfo>
#include <QtEndian>

namespace moku {
namespace {

const char kMagic[] = "\x08Kobalter";
const QString kDesignCtl = QStringLiteral("DesignCtl");
const QString kHead = QStringLiteral("Head");

void Put16(QByteArray &b, int off, int v) { qToLittleEndian<qint16>(static_cast<qint16>(v), b.data() + off); }
void Put32(QByteArray &b, int off, qint64 v) { qToLittleEndian<qint32>(static_cast<qint32>(v), b.data() + off); }
int GetU16(const QByteArray &b, int off) { return qFromLittleEndian<quint16>(b.constData() + off); }
int GetS16(const QByteArray &b, int off) { return qFromLittleEndian<qint16>(b.constData() + off); }
qint64 GetS32(const QByteArray &b, int off) { return qFromLittleEndian<qint32>(b.constData() + off); }

// A short string: length byte, then up to max bytes of cp932, never cutting a
// double-byte character in half.
QByteArray ShortString(const QString &s, int max)
{
    const QByteArray b = ToCp932Prefix(s, max);
    return char(b.size()) + b;
}

} // namespace

// ---- header -----------------------------------------------------------------

LayoutSniff SniffLayout(const QByteArray &first)
{
    LayoutSniff s;
    if (first.startsWith("[ZOdoVo")) {
        s.kind = LayoutKind::PlainIni;
        return s;
    }
    if (first.size() < 20 || !first.startsWith(QByteArray(kMagic, 9)))
        return s;
    s.kind = LayoutKind::Container;
    s.version = GetU16(first, 16);
    s.type = GetS16(first, 18);
    return s;
}

QByteArray EncodeLayoutHeader(const LayoutHeader &h)
{
    QByteArray b(kLayoutHeaderSize, '\0');
    b.replace(0, 9, QByteArray(kMagic, 9));
    Put16(b, 16, h.version);
    Put16(b, 18, h.type);
    Put16(b, 20, kDeviceModeOffset);
    Put16(b, 22, h.deviceModeSize);
    Put32(b, 24, h.pagePictureSize);
    const QByteArray form = ShortString(h.formName, 50);
    b.replace(28, form.size(), form);
    Put32(b, 80, h.backColor);
    Put16(b, 84, h.zoom);
    Put16(b, 86, h.orientation);
    Put16(b, 88, h.paperSize);
    Put32(b, 92, h.paperWidth);
    Put32(b, 96, h.paperLength);
    b[100] = h.contactRotate ? char(0xFF) : char(0);
    Put16(b, 102, 1);
    Put32(b, 104, h.bodySize);
    return b;
}

bool DecodeLayoutHeader(const QByteArray &b, LayoutHeader &h)
{
    if (b.size() < kLayoutHeaderSize || !b.startsWith(QByteArray(kMagic, 9)))
        return false;
    h.version = GetU16(b, 16);
    h.type = GetS16(b, 18);
    h.deviceModeSize = GetU16(b, 22);
    h.pagePictureSize = GetS32(b, 24);
    const int formLen = std::min<int>(static_cast<unsigned char>(b[28]), 50);
    h.formName = FromCp932(b.mid(29, formLen));
    h.backColor = static_cast<int>(GetS32(b, 80));
    h.zoom = GetS16(b, 84);
    h.orientation = GetS16(b, 86);
    h.paperSize = GetS16(b, 88);
    h.paperWidth = static_cast<int>(GetS32(b, 92));
    h.paperLength = static_cast<int>(GetS32(b, 96));
    h.contactRotate = static_cast<unsigned char>(b[100]) != 0;
    h.bodySize = GetS32(b, 104);
    return true;
}

// ---- captions ---------------------------------------------------------------

QString EncodeCaption(const QString &caption)
{
    QString s = caption;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    QStringList lines = s.split(u'\n');
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast(); // a final line break makes no extra line
    return lines.join(QStringLiteral("~^"));
}

QString DecodeCaption(const QString &stored, bool exifItem)
{
    const QStringList pieces = stored.split(QStringLiteral("~^"));
    QStringList lines;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString piece = i == 0 ? pieces[i] : pieces[i].left(999);
        // EXIF labels show their values after one blank; the file trims the
        // first one away, so put exactly one back.
        if (exifItem && !piece.startsWith(u' '))
            piece.prepend(u' ');
        lines << piece;
    }
    QString out = lines.join(QStringLiteral("\r\n"));
    if (out.endsWith(QStringLiteral("\r\n")))
        out.chop(2);
    return out;
}

// ---- paths ------------------------------------------------------------------

namespace {

QString StoredPicturePath(const QString &file, const QString &programDir)
{
    if (file.isEmpty() || programDir.isEmpty())
        return file;
    // A file on another file system keeps its full path, as a file on another
    // drive does; everything else is relative to the program folder.
    const QStorageInfo a(QFileInfo(file).absolutePath()), b(programDir);
    if (a.isValid() && b.isValid() && a.rootPath() != b.rootPath())
        return file;
    return QDir(programDir).relativeFilePath(file);
}

QString ExpandPicturePath(QString stored, const QString &programDir)
{
    if (stored.isEmpty())
        return stored;
    stored.replace(u'\\', u'/'); // files made on Windows
    if (QDir::isAbsolutePath(stored) || programDir.isEmpty() ||
        (stored.size() > 1 && stored[1] == u':'))
        return stored;
    return QDir::cleanPath(QDir(programDir).filePath(stored));
}

} // namespace

// ---- writing the body -------------------------------------------------------

namespace {

class BodyWriter {
public:
    BodyWriter(IniFile &ini, const LayoutContext &ctx) : ini_(ini), ctx_(ctx) {}

    void Element(const TControl &el)
    {
        sec_ = el.Name;
        Common(el);
        const int k = el.CtlNo;
        if (auto *p = dynamic_cast<const TImageWW *>(&el))
            Picture(*p);
        else if (auto *l = dynamic_cast<const TCustomLabelNW *>(&el))
            Label(*l);
        else if (auto *l = dynamic_cast<const TLineNW *>(&el))
            Line(*l);
        else if (auto *c = dynamic_cast<const TImageNW *>(&el))
            c->CBoxType == 1 ? Box(*c) : Calendar(*c);
        else if (auto *g = dynamic_cast<const TMlImageWW *>(&el))
            Grid(*g);
        else if (auto *c = dynamic_cast<const TContactWW *>(&el))
            Contact(*c);
        else if (auto *ph = dynamic_cast<const TPhoto *>(&el))
            Photo(*ph);
        else if (auto *part = dynamic_cast<const TMlKomaBaseWW *>(&el))
            Part(*part, k);
        else if (auto *panel = dynamic_cast<const TPaintBoxWW *>(&el))
            I("Color", panel->Color);
    }

private:
    void S(const char *key, const QString &v) { ini_.writeString(sec_, QLatin1String(key), v); }
    void I(const char *key, long long v) { ini_.writeInteger(sec_, QLatin1String(key), v); }
    void B(const char *key, bool v) { ini_.writeBool(sec_, QLatin1String(key), v); }
    void F(const char *key, double v) { ini_.writeFloat(sec_, QLatin1String(key), v); }

    void Common(const TControl &el)
    {
        I("CtlNo", el.CtlNo);
        // The element's millimetres are the master geometry; writing them
        // (not values re-derived from screen pixels) keeps typed sizes exact.
        F("Left", el.LeftMiri);
        F("Top", el.TopMiri);
        F("Width", el.WidthMiri);
        F("Height", el.HeightMiri);
        const TControlWW *parent = el.Parent();
        S("Parent", !parent || dynamic_cast<const TDesignBase *>(parent) ? kDesignCtl : parent->Name);
        B("Print", el.PrintFlg);
        B("Template", el.Template);
        B("CanMove", el.CanMoveFlg);
        B("TateVisible", el.TateVisible);
        B("YokoVisible", el.YokoVisible);
        B("Shadow", el.Shadow);
        if (StoresKomaNo(el.CtlNo))
            I("KomaNo", el.KomaNo);
    }

    void Grid(const TMlImageWW &g)
    {
        B("KousiFlg", g.KousiFlg);
        F("KousiMiri", g.KousiMiri);
        I("KousiColor", g.KousiColor);
        I("ImageSetMuki", g.ImageSetMuki);
        I("ImageHCnt", g.ImageHCnt);
        I("ImageVCnt", g.ImageVCnt);
        I("MlColor", g.MlColor);
        I("RenCnt", g.RenCnt);
        I("KomaColor", g.KomaColor);
        F("ImageWidthMiri", g.ImageWidthMiri);
        F("ImageHeightMiri", g.ImageHeightMiri);
        B("KomaWakuFlg", g.KomaWakuFlg);
        F("KomaWakuMiri", g.KomaWakuMiri);
        I("KomaWakuColor", g.KomaWakuColor);
        B("TitleFlg", g.TitleFlg);
        F("TitleMiri", g.TitleMiri);
        B("TitleWakuFlg", g.TitleWakuFlg);
        I("TitleIchi", g.TitleIchi);
        I("TitleColor", g.TitleColor);
        B("CaptionFlg", g.CaptionFlg);
        F("CaptionMiri", g.CaptionMiri);
        I("CaptionIchi", g.CaptionIchi);
        I("CaptionColor", g.CaptionColor);
    }

    void Part(const TMlKomaBaseWW &p, int k)
    {
        I("KomaColor", p.KomaColor);
        if (k == kMlCaption || k == kMlKoma || k == kMlKomaImage || k == kMlGutterH || k == kMlGutterV) {
            I("Gyou", p.Gyou);
            I("Retu", p.Retu);
            I("RenNo", p.RenNo);
            I("RenNo2", p.RenNo2);
            I("HCount", p.HCount);
            I("VCount", p.VCount);
            B("LTControl", p.LTControl);
        }
        if (k == kContactKoma) {
            I("Aspect", p.Aspect);
            F("Aspect2", p.Aspect2);
        }
    }

    void Contact(const TContactWW &c)
    {
        I("FilmType", c.FilmType);
        I("KomaCnt", c.KomaCnt);
        I("BaseColor", c.BaseColor);
        I("WakuColor", c.WakuColor);
        S("FilmName", c.FilmName);
        I("KomaColor", c.KomaColor);
        S("FontName", c.FontName);
        I("FontColor", c.FontColor);
        I("InjiMode", c.InjiMode);
        B("KomaWakuPrint", c.KomaWakuPrint);
        B("KomaKankaku", c.KomaKankaku);
        I("StartKomaNo", c.StartKomaNo);
        I("StartParfolationNo", c.StartParfolationNo);
    }

    void Photo(const TPhoto &p)
    {
        F("KomaWidthMiri", p.KomaWidthMiri);
        F("KomaHeightMiri", p.KomaHeightMiri);
        F("KomaRatio", p.KomaRatio);
        B("FuchiFlg", p.FuchiFlg);
        F("FuchiTopMiri", p.FuchiTopMiri);
        F("FuchiBottomMiri", p.FuchiBottomMiri);
        F("FuchiRightMiri", p.FuchiRightMiri);
        F("FuchiLeftMiri", p.FuchiLeftMiri);
        I("FuchiColor", p.FuchiColor);
        B("CaptionFlg", p.CaptionFlg);
        F("CaptionMiri", p.CaptionMiri);
        I("CaptionIchi", p.CaptionIchi);
        B("CaptionFuchiFlg", p.CaptionFuchiFlg);
        I("CaptionColor", p.CaptionColor);
    }

    void Picture(const TImageWW &p)
    {
        S("FileName", StoredPicturePath(p.FileName, ctx_.programDir));
        I("Rotate", p.Rotate);
        B("TurnX", p.TurnX);
        B("TurnY", p.TurnY);
        S("MAKERNM", p.MAKERNM);
        S("LAYOUTTYPE", p.LAYOUTTYPE);
        for (const char *key : kExifLayoutKeys) {
            const auto it = p.Exif.find(QLatin1String(key));
            const QString v = it == p.Exif.end() ? QString() : it->second;
            if (qstrcmp(key, "GPS_ALTREF") == 0)
                I(key, v.toInt());
            else
                S(key, v);
        }
        if (p.MAKERNM == QLatin1String("NIKON")) {
            S("ExifTitle_RT_MD", p.ExifTitle_RT_MD);
            S("EXIFTYPE", p.EXIFTYPE);
        } else if (p.MAKERNM == QLatin1String("CANON")) {
            S("ExifTitle_PICTSTYLE_4", p.ExifTitle_PICTSTYLE_4);
            S("ExifTitle_PICTSTYLE_5", p.ExifTitle_PICTSTYLE_5);
        }
    }

    void Calendar(const TImageNW &c)
    {
        I("CalendarType", c.CalendarType);
        I("BoxType", c.BoxType);
        B("YearFlg", c.YearFlg);
        I("MonthIchi", c.MonthIchi);
        B("English", c.English);
        I("Months", c.Months);
        I("Shift", c.Shift);
        I("FontYearColor", c.FontYearColor);
        I("FontMonthColor", c.FontMonthColor);
        I("FontDayColor", c.FontDayColor);
        I("FontSunColor", c.FontSunColor);
        I("FontSatColor", c.FontSatColor);
        I("FontHolidayColor", c.FontHolidayColor);
        I("FontKinenbiColor", c.FontKinenbiColor);
        S("YearFontName", c.YearFontName);
        S("MonthFontName", c.MonthFontName);
        S("DayFontName", c.DayFontName);
    }

    void Box(const TImageNW &c)
    {
        I("LineWidth", c.LineWidth);
        I("LineColor", c.LineColor);
        I("PenStyle", c.PenStyle);
    }

    void Line(const TLineNW &l)
    {
        B("Yoko", l.Yoko);
        I("LineWidth", l.LineWidth);
        I("LineColor", l.LineColor);
        I("PenStyle", l.PenStyle);
        S("ImageCtlNM", l.ImageCtlName);
    }

    void Label(const TCustomLabelNW &l)
    {
        S("Caption", EncodeCaption(l.Caption));
        S("KM_NM", QString());
        B("HD_KBN", false);
        B("Transparent", l.Transparent);
        I("BackColor", l.BackColor);
        S("FontName", l.FontName);
        I("FontColor", l.FontColor);
        I("FSize", l.FSize);
        B("fsBold", l.fsBold);
        B("fsItalic", l.fsItalic);
        B("fsUnderline", l.UnderLine);
        I("UnderlineColor", l.UnderlineColor);
        B("fsStrikeOut", l.fsStrikeOut);
        B("WordWrap", l.WordWrap);
        I("Layout", l.Layout);
        I("Alignment", l.Alignment);
        B("Yoko", l.TateYokoKbn);
        I("Gyoukan", l.Gyoukan);
        B("Edit", l.EditKbn);
        I("Length", l.MaxLength);
        I("ItemCord", l.ItemCord);
        I("Format", l.Format);
        S("ImageCtlNM", l.ImageCtlName);
        S("ExifItem", l.ExifItem);
        B("ExifTitle", l.ExifTitle);
        S("ExifCtlNM", l.ExifCtlNM);
    }

    IniFile &ini_;
    const LayoutContext &ctx_;
    QString sec_;
};

void WriteTree(BodyWriter &w, const TControlWW &parent, QStringList *pictures)
{
    for (const auto &child : parent.Children()) {
        w.Element(*child);
        if (auto *pic = dynamic_cast<const TImageWW *>(child.get()); pic && pic->HasDisplayImage() && pictures)
            *pictures << pic->Name;
        if (child->IsWindowed())
            WriteTree(w, static_cast<const TControlWW &>(*child), pictures);
    }
}

QByteArray PictureRecordJpeg(const TImageWW &p)
{
    if (!p.DisplayJpeg.isEmpty())
        return p.DisplayJpeg;
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "jpeg");
    w.setQuality(85);
    w.write(p.DisplayImage);
    return out;
}

} // namespace

IniFile WriteLayoutBody(const TLayout &layout, const LayoutContext &ctx, QStringList *pictureRecords)
{
    IniFile ini;
    BodyWriter w(ini, ctx);
    QStringList pictures;
    WriteTree(w, layout.DesignBase, &pictures);
    ini.writeInteger(kHead, QStringLiteral("ThumbCnt"), pictures.size());
    if (pictureRecords)
        *pictureRecords = pictures;
    return ini;
}

QByteArray WriteLayoutBytes(const TLayout &layout, const LayoutContext &ctx)
{
    QStringList pictures;
    const IniFile body = WriteLayoutBody(layout, ctx, &pictures);
    const QByteArray bodyBytes = Scramble(body.toBytes());
    const QByteArray page = ctx.pagePicture ? ctx.pagePicture(layout) : layout.PagePicture;

    LayoutHeader h;
    h.version = kLayoutVersionWritten;
    h.type = 1;
    h.deviceModeSize = static_cast<int>(std::min<qsizetype>(layout.DeviceMode.size(), 0xFFFF));
    h.pagePictureSize = page.size();
    h.formName = layout.Paper.FormName;
    h.backColor = layout.DesignBase.BackColor;
    h.zoom = layout.DesignScale;
    h.orientation = layout.Paper.Orientation;
    h.paperSize = layout.Paper.PaperSize;
    h.paperWidth = layout.Paper.PaperWidth;
    h.paperLength = layout.Paper.PaperLength;
    h.contactRotate = layout.ContactRotate;
    h.bodySize = bodyBytes.size();

    QByteArray out = EncodeLayoutHeader(h);
    out.append(QByteArray(kDeviceModeOffset - kLayoutHeaderSize, '\0'));
    out.append(layout.DeviceMode.left(h.deviceModeSize));
    out.append(page);
    out.append(bodyBytes);
    for (const QString &name : pictures) {
        const auto *pic = dynamic_cast<const TImageWW *>(FindByName(layout.DesignBase, name));
        const QByteArray jpeg = PictureRecordJpeg(*pic);
        QByteArray rec(16, '\0');
        const QByteArray n = name.left(11).toLatin1();
        rec[0] = char(n.size());
        rec.replace(1, n.size(), n);
        Put32(rec, 12, jpeg.size());
        out.append(rec);
        out.append(jpeg);
    }
    return out;
}

bool WriteLayoutFile(TLayout &layout, const QString &path, const LayoutContext &ctx, bool saveAs,
                     LayoutError *err)
{
    // The new file replaces the old one by a rename only once it is whole on
    // disk, so the old one needs no backup copy beside it.
    if (!WriteFileAtomically(path, WriteLayoutBytes(layout, ctx))) {
        if (err)
            err->code = saveAs ? QStringLiteral("E001") : QStringLiteral("WriteError");
        return false;
    }
    layout.FileName = path;
    layout.Changed = false;
    return true;
}

// ---- reading ----------------------------------------------------------------

namespace {

class BodyReader {
public:
    BodyReader(const IniFile &ini, TLayout &layout, const LayoutContext &ctx)
        : ini_(ini), layout_(layout), ctx_(ctx)
    {
    }

    TControl *Section(const QString &rawName)
    {
        sec_ = rawName;
        const int kind = ini_.readInteger(sec_, QStringLiteral("CtlNo"), 0);
        if (!IsKnownKind(kind))
            return nullptr;
        const QString name = WidenName(rawName);
        if (FindByName(layout_.DesignBase, name))
            return nullptr; // a repeated section: names are unique on a page
        std::unique_ptr<TControl> owned = CreateElement(kind);
        // Calendar and box share a reader; older files mark boxes by a key.
        if (auto *c = dynamic_cast<TImageNW *>(owned.get());
            c && ini_.readInteger(sec_, QStringLiteral("BoxControlType"), 0) == 1)
            c->CBoxType = 1;
        TControl &el = *owned;
        el.Name = name;
        if (auto *line = dynamic_cast<TLineNW *>(&el))
            line->Yoko = B("Yoko", line->Yoko); // the kind decides when the key is missing
        layout_.Counter.RaiseTo(name);

        el.PrintFlg = B("Print", true);
        el.Template = B("Template", false);
        el.CanMoveFlg = B("CanMove", true);
        el.TateVisible = B("TateVisible", true);
        el.YokoVisible = B("YokoVisible", true);
        el.Shadow = B("Shadow", false);

        TControlWW *parent = &layout_.DesignBase;
        const QString parentName = WidenName(S("Parent", QStringLiteral("DesignBase")));
        if (TControl *p = FindByName(layout_.DesignBase, parentName); p && p->IsWindowed())
            parent = static_cast<TControlWW *>(p);
        TControl *placed = parent->AddChild(std::move(owned));
        const bool top = parent == &layout_.DesignBase;
        if (top)
            placed->Visible = VisibleIn(*placed, layout_.Paper.Orientation);

        Geometry(*placed, *parent);
        Own(*placed);

        // Container membership comes from the parent.
        el.MlImageOya = ContainerOf(parent == &layout_.DesignBase ? nullptr : parent);
        el.KomaNo = ini_.readInteger(sec_, QStringLiteral("KomaNo"), 0);
        if (el.CtlNo >= 2 && el.CtlNo <= 7 && InPhotoRange(parent->CtlNo)) {
            el.CtlNo += kInPhotoOffset;
            el.KomaNo = parent->KomaNo;
        }
        if (el.CtlNo == kMlTitleLabel || el.CtlNo == kMlCaptionLabel)
            el.CanMoveFlg = true;
        if (auto *part = dynamic_cast<TMlKomaBaseWW *>(parent); part && !part->Picture)
            if (auto *pic = dynamic_cast<TImageWW *>(&el))
                part->Picture = pic;
        PlaceFromMillimetres(el, ctx_.design);
        return &el;
    }

private:
    QString S(const char *key, const QString &def = {}) const
    {
        return ini_.readString(sec_, QLatin1String(key), def);
    }
    int I(const char *key, int def) const { return ini_.readInteger(sec_, QLatin1String(key), def); }
    bool B(const char *key, bool def) const { return ini_.readBool(sec_, QLatin1String(key), def); }
    double F(const char *key, double def) const { return ini_.readFloat(sec_, QLatin1String(key), def); }

    void Geometry(TControl &el, const TControlWW &parent)
    {
        const bool label = dynamic_cast<TCustomLabelNW *>(&el) != nullptr;
        double defL = 0, defT = 0, defW = label ? 120 : 200, defH = label ? 20 : 200;
        if (dynamic_cast<TImageNW *>(&el)) {
            // Calendars without a position take a band along the parent's
            // bottom, these pixel numbers taken as millimetres.
            const QSize ps = &parent == &layout_.DesignBase ? ctx_.designSize : parent.Bounds.size();
            defL = 5;
            defT = (ps.height() / 7) * 6;
            defW = ps.width() - 10;
            defH = ps.height() / 7;
        }
        el.LeftMiri = F("Left", defL);
        el.TopMiri = F("Top", defT);
        if (auto *line = dynamic_cast<TLineNW *>(&el)) {
            if (line->Yoko)
                el.WidthMiri = F("Width", defW);
            else
                el.HeightMiri = F("Height", defH);
            return;
        }
        el.WidthMiri = F("Width", defW);
        el.HeightMiri = F("Height", defH);
    }

    void Own(TControl &el)
    {
        const ElementDefaults &d = ctx_.defaults;
        if (auto *p = dynamic_cast<TImageWW *>(&el)) {
            p->FileName = ExpandPicturePath(S("FileName"), ctx_.programDir);
            p->Rotate = I("Rotate", 0);
            p->TurnX = B("TurnX", false);
            p->TurnY = B("TurnY", false);
            p->MAKERNM = S("MAKERNM", QStringLiteral("OTHERS"));
            p->LAYOUTTYPE = S("LAYOUTTYPE", QStringLiteral("OTHERS"));
            for (const char *key : kExifLayoutKeys)
                p->Exif[QLatin1String(key)] = qstrcmp(key, "GPS_ALTREF") == 0
                                                  ? QString::number(I(key, 0))
                                                  : S(key);
            if (p->MAKERNM == QLatin1String("NIKON")) {
                p->ExifTitle_RT_MD = S("ExifTitle_RT_MD");
                p->EXIFTYPE = S("EXIFTYPE");
            } else if (p->MAKERNM == QLatin1String("CANON")) {
                p->ExifTitle_PICTSTYLE_4 = S("ExifTitle_PICTSTYLE_4");
                p->ExifTitle_PICTSTYLE_5 = S("ExifTitle_PICTSTYLE_5");
            }
        } else if (auto *l = dynamic_cast<TCustomLabelNW *>(&el)) {
            l->ExifItem = S("ExifItem");
            l->Caption = DecodeCaption(S("Caption", QStringLiteral("キャプション")), !l->ExifItem.isEmpty());
            l->Transparent = B("Transparent", true);
            l->BackColor = I("BackColor", 16777215);
            l->FontName = S("FontName", QStringLiteral("ＭＳ Ｐゴシック"));
            l->FontColor = I("FontColor", 0);
            l->FSize = I("FSize", 10);
            l->fsBold = B("fsBold", false);
            l->fsItalic = B("fsItalic", false);
            l->UnderLine = B("fsUnderline", false);
            l->UnderlineColor = I("UnderlineColor", 0);
            l->fsStrikeOut = B("fsStrikeOut", false);
            l->WordWrap = B("WordWrap", false);
            l->Layout = I("Layout", 1);
            l->Alignment = I("Alignment", 2);
            l->TateYokoKbn = B("Yoko", true);
            l->Gyoukan = I("Gyoukan", 0);
            l->EditKbn = B("Edit", true);
            l->MaxLength = I("Length", 255);
            l->ImageCtlName = S("ImageCtlNM");
            l->ExifTitle = B("ExifTitle", true);
            l->ExifCtlNM = S("ExifCtlNM");
        } else if (auto *l = dynamic_cast<TLineNW *>(&el)) {
            l->LineWidth = I("LineWidth", 1);
            l->LineColor = I("LineColor", 0);
            l->PenStyle = I("PenStyle", 0);
            if (l->PenStyle < 0 || l->PenStyle > 6)
                l->PenStyle = 0; // unknown styles draw solid
            l->ImageCtlName = S("ImageCtlNM");
        } else if (auto *c = dynamic_cast<TImageNW *>(&el)) {
            if (c->CBoxType == 1) {
                c->LineWidth = I("LineWidth", 1);
                c->LineColor = I("LineColor", 0);
                c->PenStyle = I("PenStyle", 0);
                if (c->PenStyle < 0 || c->PenStyle > 6)
                    c->PenStyle = 0;
            } else {
                c->CalendarType = I("CalendarType", d.calendarType);
                c->BoxType = I("BoxType", d.calendarBoxType);
                c->YearFlg = B("YearFlg", d.calendarYearFlg);
                c->MonthIchi = I("MonthIchi", d.calendarMonthIchi);
                c->English = B("English", d.calendarEnglish);
                c->Months = I("Months", d.calendarMonths);
                c->Shift = I("Shift", 0);
                c->FontYearColor = I("FontYearColor", d.yearColor);
                c->FontMonthColor = I("FontMonthColor", d.monthColor);
                c->FontDayColor = I("FontDayColor", d.dayColor);
                c->FontSunColor = I("FontSunColor", d.sunColor);
                c->FontSatColor = I("FontSatColor", d.satColor);
                c->FontHolidayColor = I("FontHolidayColor", d.holidayColor);
                c->FontKinenbiColor = I("FontKinenbiColor", d.kinenbiColor);
                c->YearFontName = S("YearFontName", d.yearFontName);
                c->MonthFontName = S("MonthFontName", d.monthFontName);
                c->DayFontName = S("DayFontName", d.dayFontName);
            }
        } else if (auto *g = dynamic_cast<TMlImageWW *>(&el)) {
            g->KousiFlg = B("KousiFlg", true);
            g->KousiMiri = F("KousiMiri", 1);
            g->KousiColor = I("KousiColor", g->Color);
            g->ImageSetMuki = I("ImageSetMuki", 0);
            g->ImageHCnt = I("ImageHCnt", 2);
            g->ImageVCnt = I("ImageVCnt", 2);
            g->MlColor = I("MlColor", 0);
            g->RenCnt = I("RenCnt", 0);
            g->KomaColor = I("KomaColor", 16777215);
            g->ImageWidthMiri = F("ImageWidthMiri", 10);
            g->ImageHeightMiri = F("ImageHeightMiri", 10);
            g->KomaWakuFlg = B("KomaWakuFlg", false);
            g->KomaWakuMiri = F("KomaWakuMiri", 1);
            g->KomaWakuColor = I("KomaWakuColor", g->Color);
            g->TitleFlg = B("TitleFlg", true);
            g->TitleMiri = F("TitleMiri", 10);
            g->TitleWakuFlg = B("TitleWakuFlg", true);
            g->TitleIchi = I("TitleIchi", 0);
            g->TitleColor = I("TitleColor", 0);
            g->CaptionFlg = B("CaptionFlg", true);
            g->CaptionMiri = F("CaptionMiri", 10);
            g->CaptionIchi = I("CaptionIchi", 0);
            g->CaptionColor = I("CaptionColor", 16777215);
        } else if (auto *c = dynamic_cast<TContactWW *>(&el)) {
            c->FilmType = I("FilmType", 0);
            c->KomaCnt = I("KomaCnt", 1);
            c->BaseColor = I("BaseColor", 16777215);
            c->WakuColor = I("WakuColor", 0);
            c->FilmName = S("FilmName");
            c->KomaColor = I("KomaColor", 16777215);
            c->FontName = S("FontName", d.fontName);
            c->FontColor = I("FontColor", 255);
            c->InjiMode = I("InjiMode", 3);
            c->KomaWakuPrint = B("KomaWakuPrint", true);
            c->KomaKankaku = B("KomaKankaku", true);
            c->StartKomaNo = I("StartKomaNo", 1);
            c->StartParfolationNo = I("StartParfolationNo", 4);
        } else if (auto *p = dynamic_cast<TPhoto *>(&el)) {
            p->KomaWidthMiri = F("KomaWidthMiri", d.photoKomaWidthMiri);
            p->KomaHeightMiri = F("KomaHeightMiri", d.photoKomaHeightMiri);
            p->FuchiFlg = B("FuchiFlg", d.photoFuchiFlg);
            p->FuchiTopMiri = F("FuchiTopMiri", d.photoFuchiMiri);
            p->FuchiBottomMiri = F("FuchiBottomMiri", d.photoFuchiMiri);
            p->FuchiRightMiri = F("FuchiRightMiri", d.photoFuchiMiri);
            p->FuchiLeftMiri = F("FuchiLeftMiri", d.photoFuchiMiri);
            p->FuchiColor = I("FuchiColor", d.photoFuchiColor);
            p->CaptionFlg = B("CaptionFlg", d.photoCaptionFlg);
            p->CaptionMiri = F("CaptionMiri", d.photoCaptionMiri);
            p->CaptionIchi = I("CaptionIchi", d.photoCaptionIchi);
            p->CaptionFuchiFlg = B("CaptionFuchiFlg", d.photoCaptionFuchiFlg);
            p->CaptionColor = I("CaptionColor", d.photoCaptionColor);
            p->Color = p->FuchiColor; // the border is the element's own colour
        } else if (auto *part = dynamic_cast<TMlKomaBaseWW *>(&el)) {
            const int k = el.CtlNo;
            part->KomaColor = I("KomaColor", 16711680);
            part->Color = part->KomaColor; // a part is drawn in its own colour
            if (k == kMlCaption || k == kMlKoma || k == kMlKomaImage || k == kMlGutterH || k == kMlGutterV) {
                part->Gyou = I("Gyou", 0);
                part->Retu = I("Retu", 0);
                part->RenNo = I("RenNo", 0);
                part->RenNo2 = I("RenNo2", 0);
                part->HCount = I("HCount", 0);
                part->VCount = I("VCount", 0);
                part->LTControl = B("LTControl", false);
            }
            if (k == kContactKoma)
                part->Aspect = I("Aspect", 99);
        } else if (auto *panel = dynamic_cast<TPaintBoxWW *>(&el)) {
            panel->Color = I("Color", 16711680);
        }
    }

    const IniFile &ini_;
    TLayout &layout_;
    const LayoutContext &ctx_;
    QString sec_;
};

struct PictureRecord {
    QByteArray name;
    QByteArray jpeg;
};

} // namespace

std::unique_ptr<TLayout> ReadLayoutBytes(const QByteArray &bytes, const LayoutContext &ctx, LayoutError *err)
{
    auto fail = [err](const char *code) -> std::unique_ptr<TLayout> {
        if (err)
            err->code = QLatin1String(code);
        return nullptr;
    };
    const LayoutSniff sniff = SniffLayout(bytes.left(20));
    if (!sniff.Readable())
        return fail("E092");
    LayoutHeader h;
    if (!DecodeLayoutHeader(bytes, h) || bytes.size() < kDeviceModeOffset)
        return fail("ReadError");
    const qint64 size = bytes.size();
    if (h.pagePictureSize < 0 || h.bodySize < 0)
        return fail("ReadError");
    const qint64 pictureAt = kDeviceModeOffset + qint64(h.deviceModeSize);
    const qint64 bodyAt = pictureAt + h.pagePictureSize;
    const qint64 recordsAt = bodyAt + h.bodySize;
    if (recordsAt > size)
        return fail("ReadError");

    auto layout = std::make_unique<TLayout>();
    layout->Version = h.version;
    layout->FileType = h.type;
    layout->DeviceMode = bytes.mid(kDeviceModeOffset, h.deviceModeSize);
    layout->PagePicture = bytes.mid(pictureAt, h.pagePictureSize);
    layout->Paper.FormName = h.formName;
    layout->Paper.Orientation = h.orientation == 1 ? 1 : 2;
    layout->Paper.PaperSize = h.paperSize;
    layout->Paper.PaperWidth = h.paperWidth;
    layout->Paper.PaperLength = h.paperLength;
    layout->DesignBase.BackColor = h.backColor;
    layout->DesignScale = 100; // the zoom of the saving session is not kept
    layout->ContactRotate = h.contactRotate;
    layout->DesignBase.Bounds = QRect(ctx.design.designOrigin, ctx.designSize);

    const IniFile body = IniFile::FromBytes(Unscramble(bytes.mid(bodyAt, h.bodySize)));
    if (!body.hasSection(kHead))
        return fail("ReadError"); // every body ends with its Head section
    const int thumbCnt = body.readInteger(kHead, QStringLiteral("ThumbCnt"), 0);

    // Picture records: all of them must be whole, or the file is damaged.
    std::vector<PictureRecord> records;
    qint64 at = recordsAt;
    for (int i = 0; i < thumbCnt; ++i) {
        if (at + 16 > size)
            return fail("ReadError");
        const int len = static_cast<unsigned char>(bytes[at]);
        const qint64 jpegSize = GetS32(bytes, static_cast<int>(at + 12));
        if (len > 11 || jpegSize < 0 || at + 16 + jpegSize > size)
            return fail("ReadError");
        records.push_back({bytes.mid(at + 1, len), bytes.mid(at + 16, jpegSize)});
        at += 16 + jpegSize;
    }

    BodyReader reader(body, *layout, ctx);
    std::vector<TImageWW *> toPhotos;
    for (const QString &section : body.sections()) {
        if (section.compare(kHead, Qt::CaseInsensitive) == 0)
            continue;
        TControl *el = reader.Section(section);
        auto *pic = dynamic_cast<TImageWW *>(el);
        if (!pic)
            continue;
        const QByteArray key = section.left(11).toLatin1();
        for (const PictureRecord &r : records)
            if (r.name == key) {
                pic->DisplayJpeg = r.jpeg;
                break;
            }
        const int parentKind = pic->Parent()->CtlNo;
        if (pic->CtlNo == kPicture ||
            ((pic->CtlNo == 151 || pic->CtlNo == 251 || pic->CtlNo == 351) &&
             (parentKind == 151 || parentKind == 156 || parentKind == 251 || parentKind == 256)))
            toPhotos.push_back(pic);
    }
    // Free pictures of older files become photo elements once every name
    // of the file is known, so the new names cannot clash with later ones.
    if (ctx.pictureToPhoto)
        for (TImageWW *pic : toPhotos)
            ctx.pictureToPhoto(*layout, *pic);
    layout->Changed = false;
    return layout;
}

std::unique_ptr<TLayout> ReadLayoutFile(const QString &path, const LayoutContext &ctx, LayoutError *err)
{
    auto fail = [err](const char *code) -> std::unique_ptr<TLayout> {
        if (err)
            err->code = QLatin1String(code);
        return nullptr;
    };
    // Look at the first bytes before reading the whole file: a large file
    // that is not a layout is refused without loading it.
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return fail("ReadError");
        if (!SniffLayout(f.read(20)).Readable())
            return fail("E092");
        if (f.size() > (qint64(1) << 31))
            return fail("ReadError"); // no layout is anywhere near this size
    }
    const auto bytes = ReadWholeFile(path);
    if (!bytes)
        return fail("ReadError");
    auto layout = ReadLayoutBytes(*bytes, ctx, err);
    if (layout)
        layout->FileName = path;
    return layout;
}

} // namespace moku
