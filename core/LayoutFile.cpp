/*
 * Reads and writes layout files. A written file is a fixed header, zero padding up to
 * kDeviceModeOffset, the printer device-mode block, the page picture, the scrambled INI body with
 * one section per element, and then one 16-byte-headed JPEG record per picture element that has a
 * display image. Reading accepts that container and an older plain INI form. BodyReader rebuilds
 * the tree by placing each section under an element read earlier, indexed by lower-cased name.
 * Damage that does not stop reading is collected in TLayout::Damage instead of failing. Qualifying
 * pictures become photos only after every section is read.
 */
#include "core/LayoutFile.h"

#include "core/ElementKinds.h"
#include "core/LittleEndian.h"
#include "platform/Cp932.h"
#include "platform/SafeFile.h"
#include "platform/Scramble.h"

#include <QBuffer>
#include <QHash>
#include <QImageWriter>
#include <algorithm>

namespace moku {
namespace {

// Only the first nine bytes are compared or written: the length byte 8 followed by eight
// characters. The trailing NUL is not used.
const char kMagic[] = "\x08Kobalter";
const QString kHead = QStringLiteral("Head");

// A short string: length byte, then up to max bytes of cp932, never cutting a
// double-byte character in half.
QByteArray ShortString(const QString &s, int max)
{
    const QByteArray b = ToCp932Prefix(s, max);
    // The length byte is the Pascal-style prefix. With max 50 the form name takes at most 51
    // bytes, from offset 28 to 78, below backColor at 80.
    return char(b.size()) + b;
}

KeyContext KeysOf(const LayoutContext &ctx) { return {ctx.programDir, ctx.defaultFontName}; }

} // namespace

// ---- header -----------------------------------------------------------------

LayoutSniff SniffLayout(const QByteArray &first)
{
    LayoutSniff s;
    // A plain INI layout begins with its application section's header, so this prefix alone
    // identifies it. It carries no version or type.
    if (first.startsWith("[ZOdoVo")) {
        s.kind = LayoutKind::PlainIni;
        return s;
    }
    // Twenty bytes are the least that hold the magic and the version and type fields at 16 and 18.
    // Shorter or foreign input leaves s at its defaults.
    if (first.size() < 20 || !first.startsWith(QByteArray(kMagic, 9)))
        return s;
    s.kind = LayoutKind::Container;
    s.version = GetLEU16(first, 16);
    // Type is read signed so that a paper template's -1 comes back as -1, while version is
    // unsigned.
    s.type = GetLE16(first, 18);
    return s;
}

QByteArray EncodeLayoutHeader(const LayoutHeader &h)
{
    // Bytes not set below stay zero, for example 9 to 15, 90 to 91 and 101.
    QByteArray b(kLayoutHeaderSize, '\0');
    b.replace(0, 9, QByteArray(kMagic, 9));
    PutLE16(b, 16, h.version);
    PutLE16(b, 18, h.type);
    // The reader does not read this field back; it finds the device mode at kDeviceModeOffset
    // directly.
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
    // True is written as 0xFF, and reading takes any non-zero byte as true.
    b[100] = h.contactRotate ? char(0xFF) : char(0);
    // This field is always 1, and DecodeLayoutHeader does not read it.
    PutLE16(b, 102, 1);
    PutLE32(b, 104, h.bodySize);
    return b;
}

bool DecodeLayoutHeader(const QByteArray &b, LayoutHeader &h)
{
    // Requires a whole header and the nine magic bytes; otherwise h is left untouched.
    if (b.size() < kLayoutHeaderSize || !b.startsWith(QByteArray(kMagic, 9)))
        return false;
    h.version = GetLEU16(b, 16);
    h.type = GetLE16(b, 18);
    h.deviceModeSize = GetLEU16(b, 22);
    h.pagePictureSize = GetLE32(b, 24);
    // The length is capped at 50, so a damaged length byte of 200 reads only bytes 29 to 78 and
    // never runs into backColor.
    const int formLen = std::min<int>(static_cast<unsigned char>(b[28]), 50);
    h.formName = FromCp932(b.mid(29, formLen));
    h.backColor = static_cast<int>(GetLE32(b, 80));
    h.zoom = GetLE16(b, 84);
    h.orientation = GetLE16(b, 86);
    h.paperSize = GetLE16(b, 88);
    // 0.1 mm; nothing beyond 10 m is paper.
    h.paperWidth = std::clamp(static_cast<int>(GetLE32(b, 92)), 0, 100000);
    h.paperLength = std::clamp(static_cast<int>(GetLE32(b, 96)), 0, 100000);
    h.contactRotate = static_cast<unsigned char>(b[100]) != 0;
    h.bodySize = GetLE32(b, 104);
    return true;
}

// ---- writing the body -------------------------------------------------------

namespace {

// Depth-first with an explicit stack: parents before children, children in
// z-order, however deep a tree someone built.
template <class Fn>
void WalkTree(const TControlWW &root, Fn fn)
{
    // Each entry is a windowed parent and the index of its next child. A child is visited before
    // its own children are pushed, so every parent's section is written before the sections that
    // name it as Parent, which the reader relies on.
    std::vector<std::pair<const TControlWW *, size_t>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto &[parent, next] = stack.back();
        // All children of this parent are done, so return to its parent's next sibling.
        if (next == parent->Children().size()) {
            stack.pop_back();
            continue;
        }
        // The index is advanced before push_back, because push_back may reallocate the vector and
        // leave parent and next dangling. They are bound afresh on the next turn.
        const TControl &child = *parent->Children()[next++];
        fn(child);
        // Only windowed controls can hold children, so only they are descended into.
        if (child.IsWindowed())
            stack.push_back({static_cast<const TControlWW *>(&child), 0});
    }
}

QByteArray PictureRecordJpeg(const TImageWW &p)
{
    // A JPEG kept from the file is reused as it is instead of being recompressed from
    // DisplayImage.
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

BodyText WriteLayoutBody(const TLayout &layout, const LayoutContext &ctx,
                         std::vector<const TImageWW *> *pictureRecords)
{
    BodyText body;
    const KeyContext kc = KeysOf(ctx);
    std::vector<const TImageWW *> pictures;
    WalkTree(layout.DesignBase, [&](const TControl &el) {
        WriteElementKeys(el, body, kc);
        // Only pictures with a display image get a record. Their number becomes ThumbCnt, and the
        // list order is the record order.
        if (auto *pic = dynamic_cast<const TImageWW *>(&el); pic && pic->HasDisplayImage())
            pictures.push_back(pic);
    });
    // Head is written after every element section. A reader that finds no Head in an untruncated
    // body reports the end of the list as missing.
    body.Section(kHead);
    body.Key(QLatin1String("ThumbCnt"), QString::number(pictures.size()));
    if (pictureRecords)
        *pictureRecords = std::move(pictures);
    return body;
}

QByteArray WriteLayoutBytes(const TLayout &layout, const LayoutContext &ctx)
{
    std::vector<const TImageWW *> pictures;
    // The body is scrambled as a whole, and ReadLayoutBytes unscrambles exactly bodySize bytes.
    const QByteArray bodyBytes = Scramble(WriteLayoutBody(layout, ctx, &pictures).Bytes());
    // When the context supplies a renderer, a fresh page picture is made; otherwise the one read
    // from the file is written back.
    const QByteArray page = ctx.pagePicture ? ctx.pagePicture(layout) : layout.PagePicture;

    LayoutHeader h;
    h.version = kLayoutVersionWritten;
    h.type = 1;
    // The header field is 16 bits, so a device mode above 65535 bytes is cut to that length. The
    // same count is appended below, so the offsets of the later blocks stay right.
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
    // Zero padding from the end of the header to the fixed device-mode offset.
    out.append(QByteArray(kDeviceModeOffset - kLayoutHeaderSize, '\0'));
    out.append(layout.DeviceMode.left(h.deviceModeSize));
    out.append(page);
    out.append(bodyBytes);
    // Each record has byte 0 as the name length (at most 11), bytes 1 to 11 as the name, and bytes
    // 12 to 15 as the JPEG size, followed by the JPEG. A 5-character name fills bytes 1 to 5 and
    // leaves 6 to 11 zero.
    for (const TImageWW *pic : pictures) {
        const QByteArray jpeg = PictureRecordJpeg(*pic);
        QByteArray rec(16, '\0');
        // Names are cut to 11 characters. The reader matches records by the first 11 Latin-1 bytes
        // of the section name, so elements sharing those 11 all get the first such record.
        const QByteArray n = pic->Name.left(11).toLatin1();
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
        // Save As reports E001 and a plain save reports WriteError. In both cases the layout's
        // FileName and Changed are left as they were.
        if (err)
            err->code = saveAs ? QStringLiteral("E001") : QStringLiteral("WriteError");
        return false;
    }
    // The layout takes the new path and counts as saved only after the write succeeded.
    layout.FileName = path;
    layout.Changed = false;
    return true;
}

// ---- reading ----------------------------------------------------------------

QString DamageMessage(const LayoutDamage &damage)
{
    return QStringLiteral("ファイルが壊れていました。読めた要素だけを開きました。\n"
                          "保存すると正しいファイルになります。\n\n") +
           damage.skipped.join(u'\n');
}

namespace {

// The element classes older plain INI files name instead of a kind.
int KindOfControlType(const QString &type, const IniFile &ini, const QString &sec)
{
    if (type == QLatin1String("TImageWW"))
        return kPicture;
    if (type == QLatin1String("TLineNW"))
        return ini.readBool(sec, QStringLiteral("Yoko"), true) ? 4 : 5;
    if (type == QLatin1String("TPaintBoxWW"))
        return 6;
    if (type == QLatin1String("TImageNW"))
        return ini.readInteger(sec, QLatin1String(kKeyBoxControlType), 0) == 1 ? 7 : 3;
    if (type == QLatin1String("TLabelNW"))
        return 2;
    return 0;
}

// The kinds a plain INI layout may hold; photos and what is inside them
// came later and are skipped.
bool PlainIniKind(int k)
{
    // A section whose kind is not listed here is skipped entirely, without a damage line.
    static constexpr int kKinds[] = {1,   151, 251, 4,   5,   154, 155, 254, 255, 6,   156, 256, 100, 200, 110, 120,
                                     130, 131, 141, 142, 210, 3,   7,   153, 157, 253, 257, 2,   111, 121, 152, 252};
    return std::find(std::begin(kKinds), std::end(kKinds), k) != std::end(kKinds);
}

// Names are section names: what cp932 cannot hold (only a damaged file has
// such) is taken as the file will hold it, so that saving keeps the tree.
QString Storable(const QString &name)
{
    // One character above 0x7E sends the whole name through a cp932 round trip. Pure ASCII names
    // come back unchanged with no conversion.
    for (QChar c : name)
        if (c.unicode() > 0x7E)
            return FromCp932(ToCp932(name));
    return name;
}

class BodyReader {
public:
    BodyReader(const IniFile &ini, TLayout &layout, const LayoutContext &ctx)
        : ini_(ini), layout_(layout), ctx_(ctx), keys_(KeysOf(ctx))
    {
    }

    // Lookups ignore case, so two sections differing only in case count as one name.
    bool Known(const QString &name) const { return index_.contains(name.toLower()); }

    // Creates the element of one section under its parent; nullptr when the
    // section is no element.  counterNumber < 0: the counter follows the name.
    TControl *Section(const QString &rawName, int kind, int counterNumber = -1)
    {
        // sec_ is set first because ReadElementKeys, F and ReadKomaNo all read from this section.
        sec_ = rawName;
        const QString name = Storable(WidenName(rawName));
        // A later section whose converted name matches an earlier one, ignoring case, is dropped
        // and recorded. Children naming it attach to the first.
        if (Known(name)) {
            layout_.Damage.skipped << QStringLiteral("%1: 同じ名前の要素がもう一つあります（読みませんでした）").arg(name);
            return nullptr;
        }
        // A kind that ReadElementKeys does not build is no element, so it returns nullptr with no
        // damage line.
        std::unique_ptr<TControl> owned = ReadElementKeys(kind, ini_, sec_, keys_);
        if (!owned)
            return nullptr; // not a kind of element
        TControl &el = *owned;
        el.Name = name;
        WidenLinks(el);
        // With no number given, the counter is raised past this name. A given number only ever
        // raises it: counter 12 with number 9 stays 12, and number 0 leaves it as it is.
        if (counterNumber < 0)
            layout_.Counter.RaiseTo(name);
        else if (counterNumber > layout_.Counter.Value())
            layout_.Counter.SetValue(counterNumber);

        TControlWW *parent = &layout_.DesignBase;
        int depth = 1;
        // A section without Parent belongs on the design base. The name is lower-cased to match
        // the index keys.
        const QString parentRaw = ini_.readString(sec_, QLatin1String(kKeyParent), QStringLiteral("DesignBase")).toLower();
        const Indexed *it = nullptr;
        // The parent name gets the same conversion as element names. A parent that is unknown, not
        // yet read or not windowed leaves the element on the design base without a damage line.
        if (auto i = index_.constFind(Storable(WidenName(parentRaw))); i != index_.cend())
            it = &*i;
        if (it && it->el->IsWindowed()) {
            // A parent already at kMaxNesting sends the element to the design base at depth 1 with
            // a damage line, and its own children can nest under it from there.
            if (it->depth < kMaxNesting) {
                parent = static_cast<TControlWW *>(it->el);
                depth = it->depth + 1;
            } else {
                layout_.Damage.skipped << QStringLiteral("%1: 入れ子が深すぎるため用紙の上に置きました").arg(name);
            }
        }
        parent->AddChild(std::move(owned));
        // Indexed only after it is placed, so that later sections can name it as their parent.
        index_.insert(name.toLower(), {&el, depth});
        if (parent == &layout_.DesignBase)
            el.Visible = VisibleIn(el, layout_.Paper.Orientation);
        // Geometry runs after the parent is known, because a calendar's defaults come from its
        // parent's size.
        Geometry(el, *parent);

        // Container membership comes from the parent.
        el.MlImageOya = ContainerOf(parent == &layout_.DesignBase ? nullptr : parent);
        el.KomaNo = ReadKomaNo(ini_, sec_);
        // Kinds 2 to 7 under a parent in the photo range are shifted by kInPhotoOffset and take
        // the parent's KomaNo, replacing the value just read.
        if (el.CtlNo >= 2 && el.CtlNo <= 7 && InPhotoRange(parent->CtlNo)) {
            el.CtlNo += kInPhotoOffset;
            el.KomaNo = parent->KomaNo;
        }
        if (el.CtlNo == kMlTitleLabel || el.CtlNo == kMlCaptionLabel)
            el.CanMoveFlg = true;
        // The first picture read under a part becomes its Picture, and later pictures do not
        // replace it.
        if (auto *part = dynamic_cast<TMlKomaBaseWW *>(parent); part && !part->Picture)
            if (auto *pic = dynamic_cast<TImageWW *>(&el))
                part->Picture = pic;
        // Pixel placement is derived last, from the millimetres read above.
        PlaceFromMillimetres(el, ctx_.design);
        return &el;
    }

private:
    // Names that point at other elements are widened like the names
    // themselves, or a label would lose its photo (or its value label).
    static void WidenLinks(TControl &el)
    {
        const auto widen = [](QString &n) {
            // Empty link names stay empty; only names actually given are converted.
            if (!n.isEmpty())
                n = Storable(WidenName(n));
        };
        if (auto *label = dynamic_cast<TCustomLabelNW *>(&el)) {
            widen(label->ImageCtlName);
            widen(label->ExifCtlNM);
        } else if (auto *line = dynamic_cast<TLineNW *>(&el)) {
            widen(line->ImageCtlName);
        }
    }

    struct Indexed {
        TControl *el;
        int depth; // 1 on the design base
    };

    // Every coordinate read passes through ClampMiri, defaults included.
    double F(const char *key, double def) const { return ClampMiri(ini_.readFloat(sec_, QLatin1String(key), def)); }

    void Geometry(TControl &el, const TControlWW &parent)
    {
        const bool label = dynamic_cast<TCustomLabelNW *>(&el) != nullptr;
        // Without keys in the file, labels default to 120 by 20 and other elements to 200 by 200,
        // at position 0,0.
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
        // A line reads only the length along its direction; the other dimension keeps what the
        // element already had.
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
    // The value's depth drives the nesting cap in Section.
    QHash<QString, Indexed> index_;      // lower-cased name
};

struct PictureRecord {
    QByteArray name;
    QByteArray jpeg;
};

std::unique_ptr<TLayout> Fail(LayoutError *err, const char *code)
{
    if (err)
        err->code = QLatin1String(code);
    return nullptr;
}

// Every picture that came without its own display becomes a photo element
// once every name of the file is known, so new names cannot clash.
void PicturesToPhotos(TLayout &layout, const LayoutContext &ctx, const std::vector<TImageWW *> &pictures)
{
    // Without a callback, pictures stay picture elements.
    if (ctx.pictureToPhoto)
        for (TImageWW *pic : pictures)
            ctx.pictureToPhoto(layout, *pic);
}

bool BecomesPhoto(const TImageWW &pic)
{
    // Every picture reaching here was placed by Section, so Parent() is set.
    const int parentKind = pic.Parent()->CtlNo;
    // Kind kPicture always qualifies. Kinds 151, 251 and 351 qualify only under a parent of kind
    // 151, 156, 251 or 256.
    return pic.CtlNo == kPicture || ((pic.CtlNo == 151 || pic.CtlNo == 251 || pic.CtlNo == 351) &&
                                     (parentKind == 151 || parentKind == 156 || parentKind == 251 || parentKind == 256));
}

void Finish(TLayout &layout)
{
    // A damaged file is not what the page now holds: saving writes it anew.
    layout.Changed = layout.Damage.Any();
}

std::unique_ptr<TLayout> ReadPlainIni(const QByteArray &bytes, const LayoutContext &ctx, LayoutError *err)
{
    const IniFile ini = IniFile::FromBytes(bytes);
    const QString app = QStringLiteral("ZOdoVo");
    // Refused with E092 when PH_Db is true or APPName is not exactly ZOdoVo.
    if (ini.readBool(app, QStringLiteral("PH_Db"), false) ||
        ini.readString(app, QStringLiteral("APPName")) != app)
        return Fail(err, "E092");

    auto layout = std::make_unique<TLayout>();
    // Version 0 marks a layout read without a container.
    layout->Version = 0; // no container
    layout->FileType = 1;
    layout->DesignBase.BackColor = ini.readInteger(app, QStringLiteral("BackColor"), 0xFFFFFF);
    // Unlike the container, which always opens at 100, this form keeps its stored scale, clamped
    // to 10 to 1000.
    layout->DesignScale = std::clamp(ini.readInteger(app, QStringLiteral("Scale"), 100), 10, 1000);
    layout->Paper.FormName.clear();
    // Only 2 stays 2; any other value, including a missing key, becomes 1.
    layout->Paper.Orientation = ini.readInteger(app, QStringLiteral("POrientation"), 1) == 2 ? 2 : 1;
    layout->Paper.PaperSize = ini.readInteger(app, QStringLiteral("PaperSize"), 9);
    // Units are 0.1 mm, so the defaults 2100 by 2970 are 210 by 297 mm.
    layout->Paper.PaperWidth = std::clamp(ini.readInteger(app, QStringLiteral("PWidth"), 2100), 0, 100000);
    layout->Paper.PaperLength = std::clamp(ini.readInteger(app, QStringLiteral("PLength"), 2970), 0, 100000);
    layout->DesignBase.Bounds = QRect(ctx.design.designOrigin, ctx.designSize);

    BodyReader reader(ini, *layout, ctx);
    std::vector<TImageWW *> toPhotos;
    // Sections are taken in file order, so a child listed before its parent lands on the design
    // base.
    for (const QString &section : ini.sections()) {
        if (section.compare(app, Qt::CaseInsensitive) == 0)
            continue;
        const QString type = ini.readString(section, QStringLiteral("ControlType"));
        TControl *el = nullptr;
        if (!type.isEmpty()) {
            // Named by class: the counter takes the name's last five digits
            // before its two-character suffix.
            bool ok = false;
            // Two characters are chopped, then the last five are read. A name ending in 00042 plus
            // two characters gives 42. Non-digits, or a name of two characters or fewer, give 0,
            // which leaves the counter alone.
            const int number = section.chopped(std::min<qsizetype>(2, section.size())).right(5).toInt(&ok);
            el = reader.Section(section, KindOfControlType(type, ini, section), ok ? number : 0);
        } else {
            const int kind = ReadCtlNo(ini, section);
            // Sections without ControlType name their kind through CtlNo, which must be one this
            // form may hold.
            if (PlainIniKind(kind))
                el = reader.Section(section, kind);
        }
        if (auto *pic = dynamic_cast<TImageWW *>(el); pic && BecomesPhoto(*pic))
            toPhotos.push_back(pic);
    }
    PicturesToPhotos(*layout, ctx, toPhotos);
    Finish(*layout);
    return layout;
}

} // namespace

std::unique_ptr<TLayout> ReadLayoutBytes(const QByteArray &bytes, const LayoutContext &ctx, LayoutError *err)
{
    // The first 20 bytes decide between the two forms, as in ReadLayoutFile.
    const LayoutSniff sniff = SniffLayout(bytes.left(20));
    if (!sniff.Readable())
        return Fail(err, "E092");
    if (sniff.kind == LayoutKind::PlainIni)
        return ReadPlainIni(bytes, ctx, err);
    LayoutHeader h;
    if (!DecodeLayoutHeader(bytes, h))
        return Fail(err, "ReadError");
    // Negative sizes leave nothing to find the body by; a body beyond any
    // layout's size is refused before it is looked at.
    if (h.pagePictureSize < 0 || h.bodySize < 0 || h.bodySize > kMaxInputFileBytes)
        return Fail(err, "ReadError");

    const qint64 size = bytes.size();
    // Offsets are computed in qint64, so adding the 32-bit size fields cannot overflow.
    const qint64 pictureAt = kDeviceModeOffset + qint64(h.deviceModeSize);
    const qint64 bodyAt = pictureAt + h.pagePictureSize;
    const qint64 recordsAt = bodyAt + h.bodySize;
    // A body that is not there, or holds no section at all, leaves nothing
    // to read.
    const IniFile body = IniFile::FromBytes(Unscramble(bytes.mid(bodyAt, h.bodySize)));
    if (bodyAt >= size || body.sections().isEmpty())
        return Fail(err, "ReadError");

    auto layout = std::make_unique<TLayout>();
    LayoutDamage &damage = layout->Damage;
    if (pictureAt > size)
        damage.skipped << QStringLiteral("プリンターの設定が途中で切れています（使いませんでした）");
    else
        layout->DeviceMode = bytes.mid(kDeviceModeOffset, h.deviceModeSize);
    if (bodyAt > size)
        damage.skipped << QStringLiteral("ページの絵が途中で切れています");
    else
        layout->PagePicture = bytes.mid(pictureAt, h.pagePictureSize);
    // A body cut short is still read as far as it goes. A bodySize of 5000 with 3000 bytes after
    // bodyAt reports 3000 of 5000.
    if (recordsAt > size)
        damage.skipped << QStringLiteral("要素の一覧が途中で切れています（%1 バイト中 %2 バイトを読みました）")
                              .arg(h.bodySize)
                              .arg(std::max<qint64>(0, size - bodyAt));

    layout->Version = h.version;
    layout->FileType = h.type;
    // A paper template takes the context's paper and drops its stored device mode, whatever the
    // header holds.
    if (h.type == -1) {
        // Paper templates fit themselves to the paper the user has.
        layout->Paper = ctx.paper;
        layout->DeviceMode.clear();
    } else {
        layout->Paper.FormName = h.formName;
        // Only 1 stays 1; every other stored value becomes 2.
        layout->Paper.Orientation = h.orientation == 1 ? 1 : 2;
        layout->Paper.PaperSize = h.paperSize;
        layout->Paper.PaperWidth = h.paperWidth;
        layout->Paper.PaperLength = h.paperLength;
    }
    layout->DesignBase.BackColor = h.backColor;
    layout->DesignScale = 100; // the zoom of the saving session is not kept
    layout->ContactRotate = h.contactRotate;
    layout->DesignBase.Bounds = QRect(ctx.design.designOrigin, ctx.designSize);

    int thumbCnt = 0;
    // Without Head, ThumbCnt is 0 and no picture records are read. The absence is reported only
    // when the body was whole, since a cut body already has its own line.
    if (body.hasSection(kHead))
        thumbCnt = body.readInteger(kHead, QStringLiteral("ThumbCnt"), 0);
    else if (recordsAt <= size)
        damage.skipped << QStringLiteral("要素の一覧の終わり（[Head]）がありません（写真のプレビューは読みませんでした）");

    // Picture records: every whole one is taken; a broken one ends them.
    std::vector<PictureRecord> records;
    qint64 at = recordsAt;
    for (int i = 0; i < thumbCnt; ++i) {
        // A record is whole when its 16-byte head lies inside the file, its name length is at most
        // 11, and its JPEG size is non-negative and ends inside the file. At 1000 with size 1500
        // and a JPEG of 400, 1416 is at most 1500, so the record is taken. A huge ThumbCnt stops
        // at the first record that is not whole.
        const bool whole = at + 16 <= size && static_cast<unsigned char>(bytes[at]) <= 11 &&
                           GetLE32(bytes, static_cast<int>(at + 12)) >= 0 &&
                           at + 16 + GetLE32(bytes, static_cast<int>(at + 12)) <= size;
        if (!whole) {
            damage.skipped << QStringLiteral("写真のプレビュー %1 件のうち %2 件が切れています（写真のファイルから読み直します）")
                                  .arg(thumbCnt)
                                  .arg(thumbCnt - i);
            break;
        }
        const int len = static_cast<unsigned char>(bytes[at]);
        const qint64 jpegSize = GetLE32(bytes, static_cast<int>(at + 12));
        records.push_back({bytes.mid(at + 1, len), bytes.mid(at + 16, jpegSize)});
        at += 16 + jpegSize;
    }
    QHash<QByteArray, const PictureRecord *> recordByName; // the first of a name serves all
    for (const PictureRecord &r : records)
        if (!recordByName.contains(r.name))
            recordByName.insert(r.name, &r);

    BodyReader reader(body, *layout, ctx);
    std::vector<TImageWW *> toPhotos;
    for (const QString &section : body.sections()) {
        if (section.compare(kHead, Qt::CaseInsensitive) == 0)
            continue;
        // Every non-Head section goes through Section; sections that give no picture get nothing
        // more.
        auto *pic = dynamic_cast<TImageWW *>(reader.Section(section, ReadCtlNo(body, section)));
        if (!pic)
            continue;
        // A record is matched by the first 11 Latin-1 bytes of the raw section name, mirroring how
        // the writer cuts names.
        if (const PictureRecord *r = recordByName.value(section.left(11).toLatin1()))
            pic->DisplayJpeg = r->jpeg;
        if (BecomesPhoto(*pic))
            toPhotos.push_back(pic);
    }
    PicturesToPhotos(*layout, ctx, toPhotos);
    Finish(*layout);
    return layout;
}

// Adds the element sections of bodyText to an existing layout. No picture records are attached, no
// picture becomes a photo, and Changed and Damage are not reset. The new reader's index starts
// empty, so duplicates are checked only among the names in bodyText.
void ReadLayoutBody(const QString &bodyText, const LayoutContext &ctx, TLayout &into)
{
    const IniFile body = IniFile::FromText(bodyText);
    into.DesignBase.Bounds = QRect(ctx.design.designOrigin, ctx.designSize);
    BodyReader reader(body, into, ctx);
    for (const QString &section : body.sections())
        if (section.compare(kHead, Qt::CaseInsensitive) != 0)
            reader.Section(section, ReadCtlNo(body, section));
}

std::unique_ptr<TLayout> ReadLayoutFile(const QString &path, const LayoutContext &ctx, LayoutError *err)
{
    // The first bytes say whether it is a layout at all; only then is the
    // whole file read.  Both refuse what is no regular file (a FIFO would
    // block) and the whole read refuses anything above the input cap.
    const std::optional<QByteArray> head = ReadFileHead(path, 20);
    if (!head)
        return Fail(err, "ReadError");
    if (!SniffLayout(*head).Readable())
        return Fail(err, "E092");
    const auto bytes = ReadWholeFile(path);
    if (!bytes)
        return Fail(err, "ReadError");
    auto layout = ReadLayoutBytes(*bytes, ctx, err);
    // The path is kept only for a layout that was read; on failure err alone tells why.
    if (layout)
        layout->FileName = path;
    return layout;
}

} // namespace moku
