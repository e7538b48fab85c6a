#include "core/LayoutFile.h"

#include "core/ElementKinds.h"
#include "core/LittleEndian.h"
#include "platform/Cp932.h"
#include "platform/SafeFile.h"
#include "platform/Scramble.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

namespace moku {
namespace {

const char kMagic[] = "\x08Kobalter";
const QString kHead = QStringLiteral("Head");

// A short string: length byte, then up to max bytes of cp932, never cutting a
// double-byte character in half.
QByteArray ShortString(const QString &s, int max)
{
    const QByteArray b = ToCp932Prefix(s, max);
    return char(b.size()) + b;
}

KeyContext KeysOf(const LayoutContext &ctx) { return {ctx.programDir, ctx.defaultFontName}; }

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
    s.version = GetLEU16(first, 16);
    s.type = GetLE16(first, 18);
    return s;
}

QByteArray EncodeLayoutHeader(const LayoutHeader &h)
{
    QByteArray b(kLayoutHeaderSize, '\0');
    b.replace(0, 9, QByteArray(kMagic, 9));
    PutLE16(b, 16, h.version);
    PutLE16(b, 18, h.type);
    PutLE16(b, 20, kDeviceModeOffset);
    PutLE16(b, 22, h.deviceModeSize);
    PutLE32(b, 24, h.pagePictureSize);
    const QByteArray form = ShortString(h.formName, 50);
    b.replace(28, form.size(), form);
    PutLE32(b, 80, h.backColor);
    PutLE16(b, 84, h.zoom);
    PutLE16(b, 86, h.orientation);
    PutLE16(b, 88, h.paperSize);
    PutLE32(b, 92, h.paperWidth);
    PutLE32(b, 96, h.paperLength);
    b[100] = h.contactRotate ? char(0xFF) : char(0);
    PutLE16(b, 102, 1);
    PutLE32(b, 104, h.bodySize);
    return b;
}

bool DecodeLayoutHeader(const QByteArray &b, LayoutHeader &h)
{
    if (b.size() < kLayoutHeaderSize || !b.startsWith(QByteArray(kMagic, 9)))
        return false;
    h.version = GetLEU16(b, 16);
    h.type = GetLE16(b, 18);
    h.deviceModeSize = GetLEU16(b, 22);
    h.pagePictureSize = GetLE32(b, 24);
    const int formLen = std::min<int>(static_cast<unsigned char>(b[28]), 50);
    h.formName = FromCp932(b.mid(29, formLen));
    h.backColor = static_cast<int>(GetLE32(b, 80));
    h.zoom = GetLE16(b, 84);
    h.orientation = GetLE16(b, 86);
    h.paperSize = GetLE16(b, 88);
    h.paperWidth = static_cast<int>(GetLE32(b, 92));
    h.paperLength = static_cast<int>(GetLE32(b, 96));
    h.contactRotate = static_cast<unsigned char>(b[100]) != 0;
    h.bodySize = GetLE32(b, 104);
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

// ---- writing the body -------------------------------------------------------

namespace {

void WriteTree(IniFile &ini, const KeyContext &kc, const TControlWW &parent, QStringList *pictures)
{
    for (const auto &child : parent.Children()) {
        WriteElementKeys(*child, ini, child->Name, kc);
        if (auto *pic = dynamic_cast<const TImageWW *>(child.get()); pic && pic->HasDisplayImage() && pictures)
            *pictures << pic->Name;
        if (child->IsWindowed())
            WriteTree(ini, kc, static_cast<const TControlWW &>(*child), pictures);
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
    QStringList pictures;
    WriteTree(ini, KeysOf(ctx), layout.DesignBase, &pictures);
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
        PutLE32(rec, 12, jpeg.size());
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
        : ini_(ini), layout_(layout), ctx_(ctx), keys_(KeysOf(ctx))
    {
    }

    TControl *Section(const QString &rawName)
    {
        sec_ = rawName;
        const int kind = I(kKeyCtlNo, 0);
        const QString name = WidenName(rawName);
        if (FindByName(layout_.DesignBase, name))
            return nullptr; // a repeated section: names are unique on a page
        std::unique_ptr<TControl> owned = ReadElementKeys(kind, ini_, sec_, keys_);
        if (!owned)
            return nullptr; // not a kind of element
        TControl &el = *owned;
        el.Name = name;
        layout_.Counter.RaiseTo(name);

        TControlWW *parent = &layout_.DesignBase;
        const QString parentName = WidenName(ini_.readString(sec_, QLatin1String(kKeyParent), QStringLiteral("DesignBase")));
        if (TControl *p = FindByName(layout_.DesignBase, parentName); p && p->IsWindowed())
            parent = static_cast<TControlWW *>(p);
        parent->AddChild(std::move(owned));
        if (parent == &layout_.DesignBase)
            el.Visible = VisibleIn(el, layout_.Paper.Orientation);
        Geometry(el, *parent);

        // Container membership comes from the parent.
        el.MlImageOya = ContainerOf(parent == &layout_.DesignBase ? nullptr : parent);
        el.KomaNo = I(kKeyKomaNo, 0);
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
    int I(const char *key, int def) const { return ini_.readInteger(sec_, QLatin1String(key), def); }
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
        el.LeftMiri = F(kKeyLeft, defL);
        el.TopMiri = F(kKeyTop, defT);
        if (auto *line = dynamic_cast<TLineNW *>(&el)) {
            if (line->Yoko)
                el.WidthMiri = F(kKeyWidth, defW);
            else
                el.HeightMiri = F(kKeyHeight, defH);
            return;
        }
        el.WidthMiri = F(kKeyWidth, defW);
        el.HeightMiri = F(kKeyHeight, defH);
    }

    const IniFile &ini_;
    TLayout &layout_;
    const LayoutContext &ctx_;
    const KeyContext keys_;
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
        const qint64 jpegSize = GetLE32(bytes, static_cast<int>(at + 12));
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
