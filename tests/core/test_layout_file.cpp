/*
 * Tests reading and writing layout files in two forms. The first is the binary container: a
 * 256-byte header, an optional device mode block and page picture, a scrambled cp932 INI body,
 * then preview JPEG records. The second is the older plain INI form. Pages are built in memory
 * with Add, written with WriteLayoutBytes or WriteLayoutBody, and read back with ReadLayoutBytes
 * under the LayoutContext from Ctx, so that names, kinds, parents, millimetres and key text can be
 * compared. HandMade assembles containers byte by byte to cover old-file quirks, damage and
 * out-of-range sizes; golden files pin the body text, and WriteLayoutFile is tried against a full
 * disk.
 */
#include "core/DeviceMode.h"
#include "core/ExifKeys.h"
#include "core/LayoutFile.h"
#include "core/editing/ElementClipboard.h"
#include "platform/Cp932.h"
#include "platform/SafeFile.h"
#include "platform/Scramble.h"

#include "common/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace moku;
using moku::test::FileSizeLimit;

namespace {

// Adds an element of the given kind under parent, static_casts it to T without a runtime check,
// and sets its name and millimetre box; the caller must pass a kind whose class really is T.
template <class T>
T *Add(TControlWW &parent, int kind, const char *name, double l, double t, double w, double h)
{
    auto *el = static_cast<T *>(parent.AddChild(CreateElement(kind)));
    el->Name = QLatin1String(name);
    el->LeftMiri = l;
    el->TopMiri = t;
    el->WidthMiri = w;
    el->HeightMiri = h;
    return el;
}

// A page with one element of every kind, every stored property off its
// default somewhere.
std::unique_ptr<TLayout> EveryKindPage()
{
    auto lay = std::make_unique<TLayout>();
    TLayout &L = *lay;
    L.Paper = TPrinterRec{QStringLiteral("ﾕｰｻﾞｰ定義ｻｲｽﾞ"), 1, false, 256, 1480, 1000};
    L.DesignBase.BackColor = 0x112233;
    L.ContactRotate = false;
    // The device mode is stored as one encoded block; after the round trip DeviceModeName reads
    // its name back out of it.
    L.DeviceMode = EncodeDeviceMode(DeviceModeRec{QStringLiteral("PDF"), 1, 256, 1480, 1000, QStringLiteral("Postcard"), 600, 600});
    L.PagePicture = QByteArray("\xFF\xD8 page \xFF\xD9", 10);
    TDesignBase &B = L.DesignBase;

    // 10.0541666666667 is 38 px at 96 dpi converted back (38 / 96 * 25.4), so the writer's text
    // for an exact quotient is checked as well.
    auto *pic = Add<TImageWW>(B, 1, "CT000000001", 10.0541666666667, 20.5, 60, 40);
    pic->FileName = QStringLiteral("/photos/旅行/IMG_0001.JPG");
    pic->Rotate = 9000;
    pic->TurnX = true;
    pic->MAKERNM = "NIKON";
    pic->LAYOUTTYPE = "NIKON";
    pic->Exif["M_MODEL"] = "NIKON D70";
    pic->Exif["SYTR"] = "1/250秒";
    pic->Exif["GPS_ALTREF"] = "1";
    pic->ExifTitle_RT_MD = "撮影モード";
    pic->EXIFTYPE = "2";
    // Only pictures with a DisplayJpeg get a record after the body; this one and the contact
    // frame's picture make two.
    pic->DisplayJpeg = QByteArray("\xFF\xD8 preview one \xFF\xD9", 17);
    pic->Shadow = true;

    auto *label = Add<TLabelNW>(B, 2, "CT000000002", 5, 6, 70, 15);
    // In the plain Caption key, each CR LF pair is written as the mark ~^.
    label->Caption = QStringLiteral("一行目\r\n\r\nthird");
    label->Transparent = false;
    label->BackColor = 255;
    label->FontName = QStringLiteral("ＭＳ 明朝");
    label->FontColor = 0xFF;
    label->FSize = 24;
    label->fsBold = label->fsItalic = label->UnderLine = label->fsStrikeOut = label->WordWrap = true;
    label->UnderlineColor = 77;
    label->Layout = 0;
    label->Alignment = 1;
    label->TateYokoKbn = false;
    label->Gyoukan = 3;
    label->EditKbn = false;
    label->MaxLength = 40;
    label->ImageCtlName = "CT000000001";
    label->PrintFlg = false;
    label->Template = true;
    label->CanMoveFlg = false;
    label->TateVisible = false;

    auto *cal = Add<TImageNW>(B, 3, "CT000000003", 1, 2, 100, 50);
    cal->CalendarType = 2;
    cal->BoxType = 3;
    cal->YearFlg = false;
    cal->MonthIchi = 1;
    cal->English = false;
    cal->Months = 2;
    cal->Shift = -3;
    cal->FontYearColor = 1;
    cal->FontMonthColor = 2;
    cal->FontDayColor = 3;
    cal->FontSunColor = 4;
    cal->FontSatColor = 5;
    cal->FontHolidayColor = 6;
    cal->FontKinenbiColor = 7;
    cal->YearFontName = "IPAMincho";
    cal->MonthFontName = "IPAGothic";
    cal->DayFontName = "IPAPGothic";

    auto *h = Add<TLineNW>(B, 4, "CT000000004", 10, 100, 150, 0);
    h->LineWidth = 6;
    h->LineColor = 0x00FF00;
    h->PenStyle = 3;
    h->ImageCtlName = "CT000000001";
    auto *v = Add<TLineNW>(B, 5, "CT000000005", 200, 10, 0, 80);
    v->PenStyle = 2;

    auto *panel = Add<TPaintBoxWW>(B, 6, "CT000000006", 30, 30, 80, 80);
    panel->Color = 0x00C0C0;
    auto *box = Add<TImageNW>(*panel, 7, "CT000000007", 1, 1, 10, 10);
    box->LineWidth = 4;
    box->LineColor = 9;
    box->PenStyle = 1;

    // A grid with every stored key off its default; its bands (110, 120), cells (130, 131) and
    // rules (141, 142) are added beneath it.
    auto *grid = Add<TMlImageWW>(B, 100, "CT000000010", 20, 20, 150, 120);
    grid->KousiFlg = false;
    grid->KousiMiri = 1.5;
    grid->KousiColor = 11;
    grid->ImageSetMuki = 1;
    grid->ImageHCnt = 3;
    grid->ImageVCnt = 4;
    grid->MlColor = 12;
    grid->RenCnt = 2;
    grid->KomaColor = 13;
    grid->ImageWidthMiri = 33.3;
    grid->ImageHeightMiri = 22.2;
    grid->KomaWakuFlg = true;
    grid->KomaWakuMiri = 0.5;
    grid->KomaWakuColor = 14;
    grid->TitleFlg = false;
    grid->TitleMiri = 12;
    grid->TitleWakuFlg = false;
    grid->TitleIchi = 1;
    grid->TitleColor = 15;
    grid->CaptionFlg = false;
    grid->CaptionMiri = 8;
    grid->CaptionIchi = 2;
    grid->CaptionColor = 16;
    grid->KomaNo = 0;
    auto *title = Add<TMlKomaBaseWW>(*grid, 110, "CT000000011", 0, 0, 150, 10);
    title->KomaColor = 17;
    Add<TLabelNW>(*title, 111, "CT000000012", 1, 1, 100, 8)->Caption = "タイトル";
    auto *capBand = Add<TMlKomaBaseWW>(*grid, 120, "CT000000013", 0, 110, 150, 10);
    capBand->Gyou = 1;
    capBand->Retu = 2;
    capBand->RenNo = 3;
    capBand->RenNo2 = 4;
    capBand->HCount = 5;
    capBand->VCount = 6;
    capBand->LTControl = true;
    capBand->KomaNo = 2;
    Add<TLabelNW>(*capBand, 121, "CT000000014", 1, 1, 100, 8)->Caption = "キャプション";
    auto *cell = Add<TMlKomaBaseWW>(*grid, 130, "CT000000015", 0, 10, 75, 50);
    cell->KomaNo = 1;
    // Cell 130 holds area 131, which holds picture 151. Once the file is read back, the picture's
    // MlImageOya is the grid and the area's Picture is the picture.
    auto *area = Add<TMlKomaBaseWW>(*cell, 131, "CT000000016", 2, 2, 70, 45);
    area->KomaNo = 1;
    auto *cellPic = Add<TImageWW>(*area, 151, "CT000000017", 0, 0, 70, 45);
    cellPic->KomaNo = 1;
    cellPic->FileName = "/photos/a.jpg";
    Add<TMlKomaBaseWW>(*grid, 141, "CT000000018", 75, 10, 2, 100);
    Add<TMlKomaBaseWW>(*grid, 142, "CT000000019", 0, 60, 150, 2);

    // A contact sheet with one frame (210) and the frame's picture (251), whose DisplayJpeg
    // becomes the second picture record.
    auto *contact = Add<TContactWW>(B, 200, "CT000000020", 5, 150, 250, 40);
    contact->FilmType = 2;
    contact->KomaCnt = 6;
    contact->BaseColor = 21;
    contact->WakuColor = 22;
    contact->FilmName = "Mokuranta 400";
    contact->KomaColor = 23;
    contact->FontName = "IPAGothic";
    contact->FontColor = 24;
    contact->InjiMode = 1;
    contact->KomaWakuPrint = false;
    contact->KomaKankaku = false;
    contact->StartKomaNo = 12;
    contact->StartParfolationNo = 7;
    auto *frame = Add<TMlKomaBaseWW>(*contact, 210, "CT000000021", 3, 3, 36, 24);
    frame->Aspect = 2;
    frame->KomaNo = 1;
    auto *framePic = Add<TImageWW>(*frame, 251, "CT000000022", 0, 0, 36, 24);
    framePic->KomaNo = 1;
    framePic->DisplayJpeg = QByteArray("\xFF\xD8 preview two \xFF\xD9", 17);

    // The photo and its frame use the PT prefix, while the picture, the caption band, its label
    // and the free EXIF label inside the photo keep CT.
    auto *photo = Add<TPhoto>(B, 300, "PT000000023", 150, 20, 80, 60);
    photo->KomaWidthMiri = 70;
    photo->KomaHeightMiri = 46.6666666666667;
    photo->FuchiFlg = true;
    photo->FuchiTopMiri = 1;
    photo->FuchiBottomMiri = 2;
    photo->FuchiRightMiri = 3;
    photo->FuchiLeftMiri = 4;
    photo->FuchiColor = 25;
    photo->CaptionFlg = true;
    photo->CaptionMiri = 9;
    photo->CaptionIchi = 1;
    photo->CaptionFuchiFlg = true;
    photo->CaptionColor = 26;
    auto *pframe = Add<TMlKomaBaseWW>(*photo, 310, "PT000000024", 5, 5, 70, 46.6666666666667);
    auto *ppic = Add<TImageWW>(*pframe, 351, "CT000000025", 0, 0, 70, 46.6666666666667);
    ppic->FileName = "/photos/b.tif";
    ppic->MAKERNM = "CANON";
    ppic->ExifTitle_PICTSTYLE_4 = "シャープネス";
    ppic->ExifTitle_PICTSTYLE_5 = "コントラスト";
    auto *pcap = Add<TMlKomaBaseWW>(*photo, 320, "CT000000026", 0, 52, 80, 8);
    Add<TLabelNW>(*pcap, 321, "CT000000027", 0, 0, 80, 8);
    auto *exifLabel = Add<TLabelNW>(*photo, 352, "CT000000028", 1, 1, 30, 5);
    exifLabel->ExifItem = "SYTR";
    exifLabel->ExifTitle = false;
    exifLabel->ExifCtlNM = "EX1";
    exifLabel->Caption = " シャッター速度 1/250秒";
    L.Counter.SetValue(28);
    return lay;
}

LayoutContext Ctx()
{
    LayoutContext c;
    c.screenDpi = 96;
    c.design = DesignMetrics{96, QPoint(16, 16)};
    // Picture paths are written relative to programDir, so /photos/... is stored as
    // ../../photos/... from /opt/mokuranta.
    c.programDir = "/opt/mokuranta";
    return c;
}

QString Body(const TLayout &l) { return WriteLayoutBody(l, Ctx(), nullptr).Str(); }

// Little-endian field readers for a byte offset in a container; callers pass only offsets inside
// the array.
int U16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
int S16(const QByteArray &b, int at) { return qFromLittleEndian<qint16>(b.constData() + at); }
qint32 S32(const QByteArray &b, int at) { return qFromLittleEndian<qint32>(b.constData() + at); }

} // namespace

TEST(LayoutFile, EveryKindRoundTripsWithTheSameTree)
{
    auto page = EveryKindPage();
    const QByteArray bytes = WriteLayoutBytes(*page, Ctx());
    LayoutError err;
    auto back = ReadLayoutBytes(bytes, Ctx(), &err);
    // When reading fails it returns null and fills err.code.
    ASSERT_TRUE(back) << err.code.toStdString();

    // Same names, kinds, parents and millimetres, element by element.
    std::vector<const TControl *> a, b;
    // Both trees are walked in the same depth-first order, so pairing by index compares each
    // element with its copy.
    VisitElements(page->DesignBase, [&](TControl &c) { a.push_back(&c); });
    VisitElements(back->DesignBase, [&](TControl &c) { b.push_back(&c); });
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i]->Name.toStdString());
        EXPECT_EQ(a[i]->Name, b[i]->Name);
        EXPECT_EQ(a[i]->CtlNo, b[i]->CtlNo);
        EXPECT_EQ(a[i]->Parent()->Name, b[i]->Parent()->Name);
        EXPECT_EQ(a[i]->LeftMiri, b[i]->LeftMiri);
        EXPECT_EQ(a[i]->TopMiri, b[i]->TopMiri);
        EXPECT_EQ(a[i]->IsWindowed(), b[i]->IsWindowed());
    }
    // Every key: the re-written body is the same text.
    EXPECT_EQ(Body(*back).toStdString(), Body(*page).toStdString());

    // The header and the blocks come back too.
    EXPECT_EQ(back->Paper.FormName, page->Paper.FormName);
    EXPECT_EQ(back->Paper.Orientation, 1);
    EXPECT_EQ(back->Paper.PaperSize, 256);
    EXPECT_EQ(back->Paper.PaperLength, 1480);
    EXPECT_EQ(back->Paper.PaperWidth, 1000);
    EXPECT_EQ(back->DesignBase.BackColor, 0x112233);
    EXPECT_FALSE(back->ContactRotate);
    // The device mode block comes back byte for byte.
    EXPECT_EQ(back->DeviceMode, page->DeviceMode);
    EXPECT_EQ(DeviceModeName(back->DeviceMode), "PDF");
    EXPECT_EQ(back->PagePicture, page->PagePicture);
    EXPECT_EQ(back->Counter.Value(), 28);

    // Membership and parts.
    auto *cellPic = static_cast<TImageWW *>(FindByName(back->DesignBase, "CT000000017"));
    EXPECT_EQ(cellPic->MlImageOya, FindByName(back->DesignBase, "CT000000010"));
    EXPECT_EQ(static_cast<TMlKomaBaseWW *>(cellPic->Parent())->Picture, cellPic);
    EXPECT_EQ(cellPic->FileName, "/photos/a.jpg");
    auto *framePic = static_cast<TImageWW *>(FindByName(back->DesignBase, "CT000000022"));
    EXPECT_EQ(framePic->DisplayJpeg, QByteArray("\xFF\xD8 preview two \xFF\xD9", 17));
    EXPECT_EQ(static_cast<TImageWW *>(FindByName(back->DesignBase, "CT000000001"))->Exif["SYTR"], "1/250秒");
    EXPECT_EQ(static_cast<TLabelNW *>(FindByName(back->DesignBase, "CT000000002"))->Caption,
              QStringLiteral("一行目\r\n\r\nthird"));
    EXPECT_FALSE(FindByName(back->DesignBase, "CT000000002")->Visible); // portrait, TateVisible off
}

TEST(LayoutFile, WriterPutsHeaderFieldsAtTheirOffsets)
{
    auto page = EveryKindPage();
    page->DesignScale = 75;
    const QByteArray b = WriteLayoutBytes(*page, Ctx());
    // The file opens with the length byte 8 followed by the eight-character signature.
    EXPECT_EQ(b.left(9), QByteArray("\x08Kobalter"));
    // Little-endian fields from offset 16: version 350, file type 1, a 16-bit value at 20, the
    // device mode length at 22 and the page picture length (10) at 24.
    EXPECT_EQ(U16(b, 16), 350);
    EXPECT_EQ(S16(b, 18), 1);
    EXPECT_EQ(U16(b, 20), 256);
    EXPECT_EQ(U16(b, 22), kDeviceModeSize);
    EXPECT_EQ(S32(b, 24), 10);
    const QByteArray form = ToCp932(QStringLiteral("ﾕｰｻﾞｰ定義ｻｲｽﾞ"));
    // A length byte at 28, then the cp932 form name from 29.
    EXPECT_EQ(static_cast<unsigned char>(b[28]), form.size());
    EXPECT_EQ(b.mid(29, form.size()), form);
    // BackColor at 80, DesignScale at 84, orientation at 86, paper size at 88, paper width at 92
    // and length at 96; byte 100 holds ContactRotate (0 for false), and the body length sits at
    // 104.
    EXPECT_EQ(S32(b, 80), 0x112233);
    EXPECT_EQ(S16(b, 84), 75);
    EXPECT_EQ(S16(b, 86), 1);
    EXPECT_EQ(S16(b, 88), 256);
    EXPECT_EQ(S32(b, 92), 1000);
    EXPECT_EQ(S32(b, 96), 1480);
    EXPECT_EQ(static_cast<unsigned char>(b[100]), 0);
    EXPECT_EQ(S16(b, 102), 1);
    // The blocks follow the 256-byte header in this order: device mode, page picture, body.
    EXPECT_EQ(b.mid(256, 3), QByteArray("PDF"));
    EXPECT_EQ(b.mid(256 + kDeviceModeSize, 10), page->PagePicture);

    // The body unscrambles to cp932 INI text ending with the Head section.
    const int bodyAt = 256 + kDeviceModeSize + 10;
    // The body length from offset 104 gives the slice, which is unscrambled and then decoded from
    // cp932.
    const QByteArray body = Unscramble(b.mid(bodyAt, S32(b, 104)));
    const QString text = FromCp932(body);
    // Sections follow the tree order, and the first element opens the body.
    EXPECT_TRUE(text.startsWith("[CT000000001]\r\nCtlNo=1\r\nLeft=10.0541666666667\r\n"));
    EXPECT_TRUE(text.contains(QStringLiteral("Caption=一行目~^~^third\r\n")));
    EXPECT_TRUE(text.contains("FileName=../../photos/"));
    // The Head section closes the body; ThumbCnt equals the number of picture records that follow
    // it.
    EXPECT_TRUE(text.endsWith("[Head]\r\nThumbCnt=2\r\n"));
    EXPECT_TRUE(body.contains(ToCp932(QStringLiteral("ＭＳ 明朝"))));
    // Two picture records follow: name length, name, size, JPEG.
    const int rec = bodyAt + S32(b, 104);
    // Each record has a name length at rec, the name from rec + 1, a 32-bit size at rec + 12 and
    // the JPEG from rec + 16, so the second record starts at rec + 16 + 17 and its name one byte
    // later.
    EXPECT_EQ(b[rec], 11);
    EXPECT_EQ(b.mid(rec + 1, 11), QByteArray("CT000000001"));
    EXPECT_EQ(S32(b, rec + 12), 17);
    EXPECT_EQ(b.mid(rec + 16 + 17 + 1, 11), QByteArray("CT000000022"));
    // The file ends right after the second record.
    EXPECT_EQ(b.size(), rec + 2 * (16 + 17));
}

namespace {

// A container made by hand, byte by byte: version, type, optional device
// mode and page picture, the body text and picture records.
QByteArray HandMade(int version, int type, const QString &bodyText,
                    const std::vector<std::pair<QByteArray, QByteArray>> &records = {},
                    QByteArray deviceMode = {}, QByteArray page = {})
{
    // The body is scrambled cp932 text, the same form the writer produces, so it goes through the
    // same parser.
    const QByteArray body = Scramble(ToCp932(bodyText));
    QByteArray h(256, '\0');
    h.replace(0, 9, QByteArray("\x08Kobalter"));
    qToLittleEndian<quint16>(version, h.data() + 16);
    qToLittleEndian<qint16>(type, h.data() + 18);
    qToLittleEndian<quint16>(256, h.data() + 20);
    qToLittleEndian<quint16>(deviceMode.size(), h.data() + 22);
    qToLittleEndian<qint32>(page.size(), h.data() + 24);
    // Fixed header values: form name A4, BackColor 0xFFFFFF, scale 125, orientation 2, paper size
    // 9 and a nonzero ContactRotate byte. The tests check the reopened scale of 100, ContactRotate
    // true and the form A4.
    h[28] = 2;
    h.replace(29, 2, QByteArray("A4"));
    qToLittleEndian<qint32>(0xFFFFFF, h.data() + 80);
    qToLittleEndian<qint16>(125, h.data() + 84);
    qToLittleEndian<qint16>(2, h.data() + 86);
    qToLittleEndian<qint16>(9, h.data() + 88);
    h[100] = char(0xFF);
    qToLittleEndian<qint16>(1, h.data() + 102);
    // The size fields at 22, 24 and 104 come from the real blocks, so a test can corrupt one
    // afterwards by overwriting its offset.
    qToLittleEndian<qint32>(body.size(), h.data() + 104);
    QByteArray out = h + deviceMode + page + body;
    for (const auto &[name, jpeg] : records) {
        // Records use the writer's 16-byte head: a name length, the name bytes from 1, and the
        // JPEG size at 12.
        QByteArray r(16, '\0');
        r[0] = char(name.size());
        r.replace(1, name.size(), name);
        qToLittleEndian<qint32>(jpeg.size(), r.data() + 12);
        out += r + jpeg;
    }
    return out;
}

} // namespace

TEST(LayoutFile, ReadsAHandMadeContainerWithOldFileQuirks)
{
    // Child before its parent; a nine-character name; a caption with two
    // separators; two pictures sharing the first 11 name characters; an
    // unknown kind; a line without its Yoko key; saved at zoom 125.
    const QString body = QStringLiteral(
        "[CT000000009]\r\nCtlNo=2\r\nParent=CT000000008\r\nLeft=1\r\nTop=2\r\nCaption=A~^~^B\r\n"
        "[CT000000008]\r\nCtlNo=6\r\nLeft=10\r\nTop=10\r\nWidth=50\r\nHeight=50\r\n"
        "[CT1234567]\r\nCtlNo=2\r\nParent=DesignCtl\r\nCaption=old\r\n"
        "[CT000000003]\r\nCtlNo=2\r\nParent=CT1234567\r\n"
        "[CT000000004X]\r\nCtlNo=1\r\nLeft=3\r\n"
        "[CT000000004Y]\r\nCtlNo=1\r\nLeft=4\r\n"
        "[CT000000005]\r\nCtlNo=99\r\n"
        "[CT000000006]\r\nCtlNo=5\r\nLeft=20\r\nTop=20\r\nWidth=999\r\nHeight=30\r\n"
        "[CT000000007]\r\nCtlNo=1\r\nParent=PT000000011\r\n"
        "[PT000000011]\r\nCtlNo=300\r\n"
        "[Head]\r\nThumbCnt=2\r\n");
    const QByteArray jpegA("\xFF\xD8 A \xFF\xD9", 7), jpegB("\xFF\xD8 B \xFF\xD9", 7);
    // A record name holds 11 bytes, so two records named CT000000004 are matched against the
    // twelve-character sections CT000000004X and CT000000004Y.
    const QByteArray file = HandMade(300, 1, body, {{"CT000000004", jpegA}, {"CT000000004", jpegB}});

    LayoutError err;
    auto lay = ReadLayoutBytes(file, Ctx(), &err);
    ASSERT_TRUE(lay) << err.code.toStdString();
    EXPECT_EQ(lay->Version, 300);
    // The header says 125, but the layout always reopens at 100.
    EXPECT_EQ(lay->DesignScale, 100);
    EXPECT_EQ(lay->Paper.FormName, "A4");
    // ContactRotate is true because HandMade writes 0xFF at offset 100.
    EXPECT_TRUE(lay->ContactRotate);

    auto *child = FindByName(lay->DesignBase, "CT000000009");
    ASSERT_TRUE(child);
    EXPECT_EQ(child->Parent(), &lay->DesignBase); // its parent did not exist yet
    EXPECT_EQ(static_cast<TLabelNW *>(child)->Caption, "A\r\n\r\nB");

    auto *old = FindByName(lay->DesignBase, "CT001234567");
    ASSERT_TRUE(old);
    EXPECT_EQ(FindByName(lay->DesignBase, "CT000000003")->Parent(), &lay->DesignBase); // label is not windowed
    // The widened name CT001234567 raises the counter to 1234567.
    EXPECT_EQ(lay->Counter.Value(), 1234567);

    auto *x = static_cast<TImageWW *>(FindByName(lay->DesignBase, "CT000000004X"));
    auto *y = static_cast<TImageWW *>(FindByName(lay->DesignBase, "CT000000004Y"));
    EXPECT_EQ(x->DisplayJpeg, jpegA);
    EXPECT_EQ(y->DisplayJpeg, jpegA); // the first record serves both

    // Kind 99 is no kind, so its section is dropped.
    EXPECT_EQ(FindByName(lay->DesignBase, "CT000000005"), nullptr);
    auto *vline = static_cast<TLineNW *>(FindByName(lay->DesignBase, "CT000000006"));
    EXPECT_FALSE(vline->Yoko);
    EXPECT_EQ(vline->WidthMiri, 0); // a vertical line reads only its height
    EXPECT_EQ(vline->HeightMiri, 30);

    // A label default size, and defaults for every missing key.
    EXPECT_EQ(child->WidthMiri, 120);
    EXPECT_EQ(child->HeightMiri, 20);
    EXPECT_EQ(static_cast<TLabelNW *>(child)->FontName, QStringLiteral("ＭＳ Ｐゴシック"));
}

TEST(LayoutFile, FreeKindsInsideAPhotoTakeThePhotoOffset)
{
    const QString body = QStringLiteral(
        "[PT000000001]\r\nCtlNo=300\r\n"
        "[CT000000002]\r\nCtlNo=2\r\nParent=PT000000001\r\n"
        "[CT000000003]\r\nCtlNo=4\r\nParent=PT000000001\r\n"
        "[Head]\r\nThumbCnt=0\r\n");
    auto lay = ReadLayoutBytes(HandMade(350, 1, body), Ctx(), nullptr);
    ASSERT_TRUE(lay);
    auto *photo = FindByName(lay->DesignBase, "PT000000001");
    auto *label = FindByName(lay->DesignBase, "CT000000002");
    // Free kinds under a photo move into the photo's range: 2 becomes 352 and 4 becomes 354, and
    // the photo becomes their MlImageOya.
    EXPECT_EQ(label->CtlNo, 352);
    EXPECT_EQ(label->MlImageOya, photo);
    EXPECT_EQ(FindByName(lay->DesignBase, "CT000000003")->CtlNo, 354);
}

TEST(LayoutFile, SavedAtZoom125ReopensAt100WithTheSameMillimetres)
{
    TLayout page;
    auto *panel = page.DesignBase.AddChild(CreateElement(kPanel));
    panel->Name = "CT000000001";
    panel->LeftMiri = 12.345;
    panel->TopMiri = 67.89;
    panel->WidthMiri = 100;
    panel->HeightMiri = 50.5;
    page.DesignScale = 125;
    LayoutContext zoomed = Ctx();
    zoomed.design.zoomDpi = 120;
    // The panel is placed at zoom dpi 120 before writing, so its pixel bounds come from the zoomed
    // view.
    PlaceFromMillimetres(*panel, zoomed.design);
    auto back = ReadLayoutBytes(WriteLayoutBytes(page, zoomed), Ctx(), nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->DesignScale, 100);
    const TControl *p = back->DesignBase.Children().front().get();
    // Placed at 120 dpi, 12.345 mm is 58 px, and 58 px converts back to about 12.277 mm. Getting
    // 12.345 back exactly shows the millimetres are written from the stored fields, not from the
    // pixels.
    EXPECT_EQ(p->LeftMiri, 12.345);
    EXPECT_EQ(p->TopMiri, 67.89);
    EXPECT_EQ(p->WidthMiri, 100);
    EXPECT_EQ(p->HeightMiri, 50.5);
    // At 96 dpi: 12.345 mm is 46.7, rounded to 47; 67.89 mm is 256.6, rounded to 257; 100 mm is
    // 378; 50.5 mm is 190.9, rounded to 191. The (16, 16) offset is then subtracted.
    EXPECT_EQ(p->Bounds, QRect(47 - 16, 257 - 16, 378, 191)); // placed at 96 dpi
}

TEST(LayoutFile, SniffTellsContainersPlainIniAndStrangers)
{
    // Twenty bytes are enough to judge a container: versions 400 and 300 with type 1 or -1 are
    // readable, while type 0 or version 200 are not.
    EXPECT_TRUE(SniffLayout(HandMade(400, 1, "[Head]\r\n").left(20)).Readable());
    EXPECT_TRUE(SniffLayout(HandMade(300, -1, "[Head]\r\n").left(20)).Readable());
    EXPECT_FALSE(SniffLayout(HandMade(350, 0, "[Head]\r\n").left(20)).Readable());
    EXPECT_FALSE(SniffLayout(HandMade(200, 1, "[Head]\r\n").left(20)).Readable());
    // Text that opens with a section header counts as plain INI; anything else is Unknown.
    EXPECT_EQ(SniffLayout("[ZOdoVo]\r\nScale=75").kind, LayoutKind::PlainIni);
    EXPECT_EQ(SniffLayout("GIF89a").kind, LayoutKind::Unknown);
}

TEST(LayoutFile, FilesWithNothingToReadAreRefused)
{
    const QByteArray good = HandMade(350, 1, "[CT000000001]\r\nCtlNo=1\r\n[Head]\r\nThumbCnt=1\r\n",
                                     {{"CT000000001", QByteArray("\xFF\xD8\xFF\xD9", 4)}});
    ASSERT_TRUE(ReadLayoutBytes(good, Ctx(), nullptr));

    // Copies of the good file, each with one header size corrupted: a negative page picture size,
    // a device mode length past the end of the file, and a body length above kMaxInputFileBytes.
    QByteArray negPicture = good;
    qToLittleEndian<qint32>(-5, negPicture.data() + 24);
    QByteArray bigDevmode = good;
    qToLittleEndian<quint16>(0xFFFF, bigDevmode.data() + 22);
    QByteArray hugeBody = good; // a header that promises more than any layout holds
    qToLittleEndian<qint32>(qint32(kMaxInputFileBytes + 1), hugeBody.data() + 104);

    // E092 marks input that is not a layout this reader takes; ReadError marks a container whose
    // header or body cannot be read.
    const struct { const char *what; QByteArray bytes; const char *code; } cases[] = {
        {"empty file", QByteArray(), "E092"},
        {"type 0 container", HandMade(350, 0, "[Head]\r\n"), "E092"},
        {"unknown version", HandMade(123, 1, "[Head]\r\n"), "E092"},
        {"plain text", QByteArray("hello, this is not a layout at all"), "E092"},
        {"truncated header", good.left(60), "ReadError"},
        {"header without a body", good.left(200), "ReadError"},
        {"negative page picture size", negPicture, "ReadError"},
        {"device mode past the end", bigDevmode, "ReadError"},
        {"body is not INI", HandMade(350, 1, "\x01\x02 binary junk \xFF\xFE"), "ReadError"},
        {"body larger than the input cap", hugeBody, "ReadError"},
    };
    for (const auto &c : cases) {
        LayoutError err;
        EXPECT_FALSE(ReadLayoutBytes(c.bytes, Ctx(), &err)) << c.what;
        EXPECT_EQ(err.code.toStdString(), c.code) << c.what;
    }
}

TEST(LayoutFile, DamagedFilesGiveBackWhatTheyHold)
{
    const QString sections = QStringLiteral(
        "[CT000000001]\r\nCtlNo=6\r\nLeft=10\r\nTop=10\r\nWidth=80\r\nHeight=60\r\n"
        "[CT000000002]\r\nCtlNo=2\r\nParent=CT000000001\r\nCaption=kept\r\n"
        "[CT000000003]\r\nCtlNo=1\r\n[CT000000004]\r\nCtlNo=1\r\n");
    const QByteArray jpeg("\xFF\xD8 x \xFF\xD9", 7);
    const QByteArray good = HandMade(350, 1, sections + "[Head]\r\nThumbCnt=2\r\n",
                                     {{"CT000000003", jpeg}, {"CT000000004", jpeg}});
    // The last record's JPEG is 7 bytes long, so its size field is the 4 bytes just before it;
    // these copies set that size to -1 or to the largest qint32.
    QByteArray negRecord = good;
    qToLittleEndian<qint32>(-1, negRecord.data() + negRecord.size() - 7 - 4);
    QByteArray hugeRecord = good;
    qToLittleEndian<qint32>(0x7FFFFFFF, hugeRecord.data() + hugeRecord.size() - 7 - 4);
    const QByteArray noHead = HandMade(350, 1, sections);
    QByteArray bodyCut = HandMade(350, 1, sections + "[Head]\r\nThumbCnt=0\r\n");
    bodyCut.chop(40); // "[CT000000004]..." and the Head are gone

    // Expected counts per case: every element section that is whole is kept, and only records read
    // whole give previews, so a broken second record leaves 1, and cases with no records leave 0.
    const struct { const char *what; QByteArray bytes; int elements; int previews; } cases[] = {
        {"picture records cut off", good.left(good.size() - 3), 4, 1},
        {"negative picture record size", negRecord, 4, 1},
        {"picture record past the end", hugeRecord, 4, 1},
        {"no Head section", noHead, 4, 0},
        {"body cut short", bodyCut, 3, 0},
    };
    for (const auto &c : cases) {
        LayoutError err;
        auto lay = ReadLayoutBytes(c.bytes, Ctx(), &err);
        ASSERT_TRUE(lay) << c.what;
        int elements = 0, previews = 0;
        VisitElements(lay->DesignBase, [&](TControl &el) {
            ++elements;
            if (auto *pic = dynamic_cast<TImageWW *>(&el); pic && !pic->DisplayJpeg.isEmpty())
                ++previews;
        });
        EXPECT_EQ(elements, c.elements) << c.what;
        EXPECT_EQ(previews, c.previews) << c.what;
        // Each kind of damage records exactly one skipped part.
        EXPECT_EQ(lay->Damage.skipped.size(), 1) << c.what << ": " << lay->Damage.skipped.join('|').toStdString();
        EXPECT_TRUE(lay->Changed) << c.what; // saving writes a sound file
        EXPECT_EQ(static_cast<TLabelNW *>(FindByName(lay->DesignBase, "CT000000002"))->Caption, "kept");
        // What is written then reads whole.
        auto again = ReadLayoutBytes(WriteLayoutBytes(*lay, Ctx()), Ctx(), &err);
        ASSERT_TRUE(again);
        EXPECT_FALSE(again->Damage.Any()) << c.what;
        EXPECT_FALSE(again->Changed);
    }
    // The undamaged file reports no damage and is not marked Changed.
    auto sound = ReadLayoutBytes(good, Ctx(), nullptr);
    EXPECT_FALSE(sound->Damage.Any());
    EXPECT_FALSE(sound->Changed);
}

TEST(LayoutFile, NestingBeyondTheBoundGoesOnThePage)
{
    QString body;
    const int chain = kMaxNesting + 10;
    // A chain of panels, each the parent of the next, running ten levels past kMaxNesting.
    for (int i = 1; i <= chain; ++i)
        body += QStringLiteral("[CT%1]\r\nCtlNo=6\r\nParent=%2\r\n")
                    .arg(i, 9, 10, QLatin1Char('0'))
                    .arg(i == 1 ? QStringLiteral("DesignCtl") : QStringLiteral("CT%1").arg(i - 1, 9, 10, QLatin1Char('0')));
    body += "[Head]\r\nThumbCnt=0\r\n";
    auto lay = ReadLayoutBytes(HandMade(350, 1, body), Ctx(), nullptr);
    ASSERT_TRUE(lay);
    int deepest = 0;
    VisitElements(lay->DesignBase, [&](TControl &el) {
        int d = 0;
        // The depth of an element is the number of containers between it and the page.
        for (const TControlWW *p = el.Parent(); p != &lay->DesignBase; p = p->Parent())
            ++d;
        deepest = std::max(deepest, d + 1);
    });
    EXPECT_EQ(deepest, kMaxNesting);
    // Element kMaxNesting + 1 would be nested too deep, so it is put on the page, and the layout
    // is marked as damaged.
    EXPECT_EQ(FindByName(lay->DesignBase, QStringLiteral("CT%1").arg(kMaxNesting + 1, 9, 10, QLatin1Char('0')))->Parent(),
              &lay->DesignBase);
    EXPECT_TRUE(lay->Damage.Any());
}

TEST(LayoutFile, LengthsAndCountsFromAFileAreClamped)
{
    const QString body = QStringLiteral(
        "[CT000000001]\r\nCtlNo=2\r\nLeft=1e9\r\nTop=-1e300\r\nWidth=99999999999\r\nHeight=nan\r\nFSize=2000000000\r\n"
        "[CT000000002]\r\nCtlNo=100\r\nImageHCnt=1000000\r\nImageVCnt=-5\r\nKousiMiri=1e12\r\n"
        "[CT000000003]\r\nCtlNo=4\r\nLineWidth=2147483647\r\n"
        "[Head]\r\nThumbCnt=0\r\n");
    QByteArray file = HandMade(350, 1, body);
    // Paper width -7 and paper length 2000000000 are written straight into the header at offsets
    // 92 and 96.
    qToLittleEndian<qint32>(-7, file.data() + 92);
    qToLittleEndian<qint32>(2000000000, file.data() + 96);
    auto lay = ReadLayoutBytes(file, Ctx(), nullptr);
    ASSERT_TRUE(lay);
    auto *label = static_cast<TLabelNW *>(FindByName(lay->DesignBase, "CT000000001"));
    // Millimetres beyond the bound clamp to plus or minus kMaxMiri, and a NaN takes the key's
    // default. FSize caps at 1000, grid counts go 1000000 to 20 and -5 to 1, and line width caps
    // at 1440. Paper width floors at 0 and length caps at 100000.
    EXPECT_EQ(label->LeftMiri, kMaxMiri);
    EXPECT_EQ(label->TopMiri, -kMaxMiri);
    EXPECT_EQ(label->WidthMiri, kMaxMiri);
    EXPECT_EQ(label->HeightMiri, 20); // not a number: the default
    EXPECT_EQ(label->FSize, 1000);
    EXPECT_GT(label->Bounds.width(), 0); // no undefined float-to-int conversion
    auto *grid = static_cast<TMlImageWW *>(FindByName(lay->DesignBase, "CT000000002"));
    EXPECT_EQ(grid->ImageHCnt, 20);
    EXPECT_EQ(grid->ImageVCnt, 1);
    EXPECT_EQ(grid->KousiMiri, kMaxMiri);
    EXPECT_EQ(static_cast<TLineNW *>(FindByName(lay->DesignBase, "CT000000003"))->LineWidth, 1440);
    EXPECT_EQ(lay->Paper.PaperWidth, 0);
    EXPECT_EQ(lay->Paper.PaperLength, 100000);
}


// Integers at the ends of int: every one is taken within its key's range
// where it is read, so nothing done with it later can overflow (the
// sanitizer build proves it by running this test).
TEST(LayoutFile, IntegersAtTheEndsOfIntAreReadWithinTheirRanges)
{
    // A kind number out of range is no kind: its section is skipped on both
    // reading paths, whatever arithmetic kinds go through.
    for (const char *ctlNo : {"-2147483648", "-2147483299", "-2147483300", "-1", "400", "2147483647", "999999999999"}) {
        // Each bad kind sits next to a valid section, so the test shows that the bad section alone
        // is skipped and reading goes on.
        const QString section = QStringLiteral("[CT000000005]\r\nCtlNo=%1\r\nKomaNo=5\r\n").arg(QLatin1String(ctlNo));
        const QString ok = QStringLiteral("[CT000000006]\r\nCtlNo=2\r\n");
        // The same sections are read once from a container body and once from a plain INI file
        // headed by the page section.
        for (const QByteArray &file :
             {HandMade(350, 1, section + ok + QStringLiteral("[Head]\r\nThumbCnt=0\r\n")),
              ToCp932(QStringLiteral("[ZOdoVo]\r\nAPPName=ZOdoVo\r\n") + section + ok)}) {
            auto lay = ReadLayoutBytes(file, Ctx(), nullptr);
            ASSERT_TRUE(lay) << ctlNo;
            EXPECT_FALSE(FindByName(lay->DesignBase, "CT000000005")) << ctlNo;
            EXPECT_TRUE(FindByName(lay->DesignBase, "CT000000006")) << ctlNo;
        }
    }

    const QString body = QStringLiteral(
        "[CT000000001]\r\nCtlNo=200\r\nStartKomaNo=2147483647\r\nStartParfolationNo=-2147483648\r\n"
        "[CT000000002]\r\nCtlNo=210\r\nParent=CT000000001\r\nKomaNo=2147483647\r\n"
        "[CT000000003]\r\nCtlNo=100\r\nRenCnt=2147483647\r\n"
        "[CT000000004]\r\nCtlNo=130\r\nParent=CT000000003\r\nKomaNo=-2147483648\r\nGyou=2147483647\r\n"
        "Retu=-2147483648\r\nRenNo=2147483647\r\nHCount=2147483647\r\nVCount=-2147483648\r\n"
        "[CT000000005]\r\nCtlNo=1\r\nRotate=2147483647\r\n"
        "[CT000000006]\r\nCtlNo=3\r\nShift=-2147483648\r\n"
        "[CT000000007]\r\nCtlNo=2\r\nLength=-2147483648\r\n"
        "[Head]\r\nThumbCnt=0\r\n");
    auto lay = ReadLayoutBytes(HandMade(350, 1, body), Ctx(), nullptr);
    ASSERT_TRUE(lay);
    auto *sheet = static_cast<TContactWW *>(FindByName(lay->DesignBase, "CT000000001"));
    ASSERT_TRUE(sheet);
    // Each value is held within its key's range: the contact start at kContactMaxStartNo, KomaNo
    // and the cell counts at kMaxKomaNo, and negative values at 0.
    EXPECT_EQ(sheet->StartKomaNo, kContactMaxStartNo);
    EXPECT_EQ(sheet->StartParfolationNo, 0);
    EXPECT_EQ(FindByName(lay->DesignBase, "CT000000002")->KomaNo, kMaxKomaNo);
    EXPECT_EQ(static_cast<TMlImageWW *>(FindByName(lay->DesignBase, "CT000000003"))->RenCnt, kMaxKomaNo);
    auto *cell = static_cast<TMlKomaBaseWW *>(FindByName(lay->DesignBase, "CT000000004"));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->KomaNo, 0);
    EXPECT_EQ(cell->Gyou, kMaxKomaNo);
    EXPECT_EQ(cell->Retu, 0);
    EXPECT_EQ(cell->RenNo, kMaxKomaNo);
    EXPECT_EQ(cell->HCount, kMaxKomaNo);
    EXPECT_EQ(cell->VCount, 0);
    // A picture of kind 1 becomes a photo when read: found by its kind.
    const TImageWW *picture = nullptr;
    VisitElements(lay->DesignBase, [&](TControl &c) {
        if (!picture)
            picture = dynamic_cast<TImageWW *>(&c);
    });
    ASSERT_TRUE(picture);
    // Rotate caps at 35999, Shift floors at -1200 and Length floors at 0.
    EXPECT_EQ(picture->Rotate, 35999);
    EXPECT_EQ(static_cast<TImageNW *>(FindByName(lay->DesignBase, "CT000000006"))->Shift, -1200);
    EXPECT_EQ(static_cast<TLabelNW *>(FindByName(lay->DesignBase, "CT000000007"))->MaxLength, 0);
}

TEST(LayoutFile, SavingKeepsThePreviousFileUntilTheNewOneIsSafe)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.cp2");
    auto page = EveryKindPage();
    LayoutError err;
    // The first save succeeds: the .tmp copy is removed, FileName takes the path and Changed is
    // cleared.
    ASSERT_TRUE(WriteLayoutFile(*page, path, Ctx(), false, &err));
    EXPECT_FALSE(QFile::exists(dir.filePath("page.tmp"))); // backup removed after success
    EXPECT_EQ(page->FileName, path);
    EXPECT_FALSE(page->Changed);
    const QByteArray first = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    // A second save onto a disk that fills up half-way fails and leaves the
    // first file as it was (a file-size limit plays the full disk).
    page->Changed = true;
    // A 4000-character caption makes the new file larger than the limit set below.
    static_cast<TLabelNW *>(FindByName(page->DesignBase, "CT000000002"))->Caption = QString(4000, u'x');
    {
        FileSizeLimit full(first.size() + 1000); // the backup fits, the new file does not
        // The same failure is reported as WriteError when the fourth argument is false and as E001
        // when it is true.
        EXPECT_FALSE(WriteLayoutFile(*page, path, Ctx(), false, &err));
        EXPECT_EQ(err.code, "WriteError");
        EXPECT_FALSE(WriteLayoutFile(*page, path, Ctx(), true, &err));
        EXPECT_EQ(err.code, "E001");
    }
    // After the failed saves Changed stays set, no temporary file is left behind, and the earlier
    // bytes are intact.
    EXPECT_TRUE(page->Changed);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"page.cp2"}); // no leftovers
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), first);
}

// ---- golden bodies ----------------------------------------------------------
// The element body is compared byte for byte with files kept beside this
// test, so a change in any key, its spelling, order, value text or default
// shows.  MOKU_WRITE_GOLDEN=1 rewrites the files (review the diff!).

namespace {

// Returns the golden file's bytes. With MOKU_WRITE_GOLDEN set, it first writes actual into the
// file, so the comparison passes against what was just written; a missing file yields a text
// naming its path, so the failure message shows which file is absent.
QByteArray Golden(const char *name, const QByteArray &actual)
{
    const QString path = QStringLiteral(MOKU_SOURCE_DIR "/tests/core/") + QLatin1String(name);
    if (qEnvironmentVariableIsSet("MOKU_WRITE_GOLDEN")) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(actual);
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing ") + path.toUtf8();
}

// Every kind and part a page may hold, each stored property off its default.
std::unique_ptr<TLayout> GoldenPage()
{
    // Starts from EveryKindPage and then sets the properties and free kinds that page leaves at
    // their defaults.
    auto lay = EveryKindPage();
    TDesignBase &B = lay->DesignBase;
    auto find = [&](const char *n) { return FindByName(B, QLatin1String(n)); };

    auto *pic = static_cast<TImageWW *>(find("CT000000001"));
    pic->TurnY = true;
    int i = 0;
    // Every key in kExifLayoutKeys gets its own numbered value, except GPS_ALTREF, which is set to
    // 1.
    for (const char *key : kExifLayoutKeys)
        pic->Exif[QLatin1String(key)] = qstrcmp(key, "GPS_ALTREF") == 0 ? QStringLiteral("1")
                                                                       : QStringLiteral("値%1").arg(++i);
    pic->Rotate = 27000;

    auto *label = static_cast<TLabelNW *>(find("CT000000002"));
    label->ItemCord = 3;
    label->Format = 2;
    label->KM_NM = QStringLiteral("kept out of the file");
    label->YokoVisible = false;
    label->Caption = QStringLiteral("~^ in text\r\nsecond\r\n");

    static_cast<TPhoto *>(find("PT000000023"))->KomaRatio = 1.5;
    static_cast<TPhoto *>(find("PT000000023"))->Color = 31;
    static_cast<TMlKomaBaseWW *>(find("CT000000021"))->Aspect2 = 1.33333333333333;
    static_cast<TMlKomaBaseWW *>(find("CT000000015"))->KomaColor = 32;

    // Free kinds inside a cell, a contact frame and a photo.
    auto *area = static_cast<TControlWW *>(find("CT000000016"));
    // Free kinds in every container that takes them: 156 and 152 in a grid area, 257 and 254 in a
    // contact frame, and 353, 355 and 321 in the photo.
    Add<TPaintBoxWW>(*area, 156, "CT000000030", 1, 1, 5, 5)->Color = 33;
    auto *cellExif = Add<TLabelNW>(*area, 152, "CT000000031", 1, 8, 30, 5);
    cellExif->ExifItem = "MULCHEXIF";
    cellExif->ExifCtlNM = "EX2";
    cellExif->ImageCtlName = "CT000000017";
    cellExif->Caption = " 絞り F8\r\n 感度 200";
    cellExif->KomaNo = 1;
    auto *frame = static_cast<TControlWW *>(find("CT000000021"));
    auto *frameBox = Add<TImageNW>(*frame, 257, "CT000000032", 2, 2, 8, 8);
    frameBox->LineWidth = 2;
    frameBox->PenStyle = 6;
    frameBox->KomaNo = 1;
    auto *frameLine = Add<TLineNW>(*frame, 254, "CT000000033", 0, 12, 30, 0);
    frameLine->LineColor = 34;
    auto *photo = static_cast<TControlWW *>(find("PT000000023"));
    auto *pcal = Add<TImageNW>(*photo, 353, "CT000000034", 0, 40, 80, 20);
    pcal->CalendarType = 3;
    pcal->Shift = 2;
    auto *pline = Add<TLineNW>(*photo, 355, "CT000000035", 40, 0, 0, 60);
    pline->LineWidth = 3;
    pline->KomaNo = 5; // lines in photos keep it in memory only
    Add<TLabelNW>(*photo, 321, "CT000000036", 0, 0, 10, 4)->ExifTitle = false;
    auto *topBox = Add<TImageNW>(B, 7, "CT000000037", 3, 3, 9, 9);
    topBox->LineColor = 35;
    topBox->Shadow = true;
    auto *exifTop = Add<TLabelNW>(B, 2, "CT000000038", 100, 5, 40, 6);
    exifTop->ExifItem = "DATE";
    exifTop->ExifTitle = false;
    exifTop->ExifCtlNM = "EX3";
    exifTop->ImageCtlName = "CT000000001";
    exifTop->Caption = " 2024/05/06";
    return lay;
}

} // namespace

TEST(LayoutFile, BodyOfEveryKindMatchesTheGoldenFile)
{
    auto page = GoldenPage();
    // Bytes() is the body before scrambling; IniFile::FromBytes parses the same bytes directly in
    // later tests.
    const QByteArray body = WriteLayoutBody(*page, Ctx(), nullptr).Bytes();
    EXPECT_EQ(Golden("golden_every_kind.ini", body).toStdString(), body.toStdString());
}

TEST(LayoutFile, DefaultsOfMissingKeysMatchTheGoldenFile)
{
    // One bare section per kind: what is read for every missing key is
    // written back out and compared.
    QString text;
    int n = 0;
    // Appends a bare section with the next sequential CT name, the given kind and an optional
    // Parent, and returns the name so that later sections can use it as their parent.
    auto section = [&](int kind, const QString &parent = {}) {
        const QString name = QStringLiteral("CT%1").arg(++n, 9, 10, QLatin1Char('0'));
        text += QStringLiteral("[%1]\r\nCtlNo=%2\r\n").arg(name).arg(kind);
        if (!parent.isEmpty())
            text += QStringLiteral("Parent=%1\r\n").arg(parent);
        return name;
    };
    // Page-level kinds first, then a grid with its bands, cells and rules, free kinds in a cell
    // area, a contact sheet with its frame, and a photo with its frame, band and free kinds.
    for (int kind : {1, 2, 3, 4, 5, 6, 7})
        section(kind);
    const QString grid = section(100);
    for (int kind : {110, 120, 130, 141, 142})
        section(kind, grid);
    const QString cell = section(130, grid);
    const QString area = section(131, cell);
    for (int kind : {151, 152, 153, 154, 155, 156, 157})
        section(kind, area);
    section(111, grid);
    section(121, grid);
    const QString contact = section(200);
    const QString frame = section(210, contact);
    for (int kind : {251, 252, 253})
        section(kind, frame);
    const QString photo = section(300);
    const QString pframe = section(310, photo);
    section(351, pframe);
    const QString band = section(320, photo);
    section(321, band);
    for (int kind : {2, 3, 4, 5, 6, 7}) // free kinds take the photo's offset
        section(kind, photo);
    // A final kind 3 section with only BoxControlType=1 added.
    text += QStringLiteral("[CT%1]\r\nCtlNo=3\r\nBoxControlType=1\r\n").arg(++n, 9, 10, QLatin1Char('0'));
    text += QStringLiteral("[Head]\r\nThumbCnt=0\r\n");

    LayoutError err;
    auto lay = ReadLayoutBytes(HandMade(350, 1, text), Ctx(), &err);
    ASSERT_TRUE(lay) << err.code.toStdString();
    // Whatever the reader filled in for each missing key is written back out, so the golden file
    // records those defaults.
    const QByteArray body = WriteLayoutBody(*lay, Ctx(), nullptr).Bytes();
    EXPECT_EQ(Golden("golden_defaults.ini", body).toStdString(), body.toStdString());
}

TEST(LayoutFile, ClipboardCopiesOfEveryKindWriteTheSameBody)
{
    // The copy walks the same rows as the writer: a page of deep copies
    // writes the golden body too.
    auto page = GoldenPage();
    TLayout copies;
    // Only the top-level children are cloned; their descendants come along with them, since the
    // body must equal the golden one.
    for (const auto &child : page->DesignBase.Children())
        copies.DesignBase.AddChild(CloneElement(*child));
    const QByteArray body = WriteLayoutBody(copies, Ctx(), nullptr).Bytes();
    EXPECT_EQ(Golden("golden_every_kind.ini", body).toStdString(), body.toStdString());
}

// ---- texts that the body cannot carry as they are -----------------------------

namespace {

// 999 copies of one non-ASCII character.
const QString kLongCaption = QString(999, u'長');

// Values that used to come back changed (or to break the body).
const struct { const char *what; QString text; } kHardTexts[] = {
    {"CR", QStringLiteral("one\rtwo")},
    {"LF", QStringLiteral("one\ntwo")},
    {"CRLF", QStringLiteral("one\r\ntwo")},
    {"tab", QStringLiteral("a\tb\t")},
    {"blanks at both ends", QStringLiteral("  padded  ")},
    {"quotes at both ends", QStringLiteral("\"quoted\"")},
    {"a lone quote", QStringLiteral("\"")},
    {"the line mark itself", QStringLiteral("a~^b")},
    {"cp932 text", QStringLiteral("日本語ﾃｷｽﾄ①")},
    {"emoji", QStringLiteral("smile 😀")},
    {"Hangul", QStringLiteral("가나다")},
    {"accents", QStringLiteral("Café")},
    {"999 characters", kLongCaption},
    {"control character", QStringLiteral("bell\x07")},
};

} // namespace

TEST(LayoutFile, EveryTextComesBackExactly)
{
    // Each text goes into five places the body stores as text: a label's caption and font name, an
    // EXIF label's caption, a contact sheet's film name and a picture's EXIF value.
    for (const auto &c : kHardTexts) {
        TLayout page;
        auto *label = Add<TLabelNW>(page.DesignBase, 2, "CT000000001", 1, 1, 50, 10);
        label->Caption = c.text;
        label->FontName = c.text;
        auto *exifLabel = Add<TLabelNW>(page.DesignBase, 2, "CT000000002", 1, 20, 50, 10);
        exifLabel->ExifItem = "COMMENT";
        exifLabel->Caption = c.text;
        auto *contact = Add<TContactWW>(page.DesignBase, 200, "CT000000003", 1, 40, 150, 40);
        contact->FilmName = c.text;
        auto *pic = Add<TImageWW>(page.DesignBase, 1, "CT000000004", 60, 1, 40, 30);
        pic->Exif["COMMENT"] = c.text;

        LayoutError err;
        auto back = ReadLayoutBytes(WriteLayoutBytes(page, Ctx()), Ctx(), &err);
        ASSERT_TRUE(back) << c.what;
        auto *l = static_cast<TLabelNW *>(FindByName(back->DesignBase, "CT000000001"));
        EXPECT_EQ(l->Caption, c.text) << c.what;
        EXPECT_EQ(l->FontName, c.text) << c.what;
        EXPECT_EQ(static_cast<TLabelNW *>(FindByName(back->DesignBase, "CT000000002"))->Caption, c.text) << c.what;
        EXPECT_EQ(static_cast<TContactWW *>(FindByName(back->DesignBase, "CT000000003"))->FilmName, c.text) << c.what;
        EXPECT_EQ(static_cast<TImageWW *>(FindByName(back->DesignBase, "CT000000004"))->Exif["COMMENT"], c.text)
            << c.what;
        EXPECT_EQ(FindByName(back->DesignBase, "CT000000005"), nullptr) << c.what; // no phantom element
        EXPECT_FALSE(back->Damage.Any()) << c.what;
    }
}

TEST(LayoutFile, OlderReadersStillReadTheCp932Keys)
{
    // What a reader that knows no "_UTF8" key gets: the profile functions'
    // view of the plain key, lines from "~^", "?" only for what cp932 lacks.
    const struct { QString caption; QString legacy; bool exact; } cases[] = {
        {QStringLiteral("one\r\ntwo"), QStringLiteral("one\r\ntwo"), false},
        {QStringLiteral("  padded  "), QStringLiteral("  padded  "), false},
        {QStringLiteral("\"quoted\""), QStringLiteral("\"quoted\""), false},
        {QStringLiteral("日本語"), QStringLiteral("日本語"), false},
        {QStringLiteral("smile 😀"), QStringLiteral("smile ?"), true},
        {QStringLiteral("a~^b"), QStringLiteral("a\r\nb"), true},
    };
    for (const auto &c : cases) {
        TLayout page;
        Add<TLabelNW>(page.DesignBase, 2, "CT000000001", 1, 1, 50, 10)->Caption = c.caption;
        // The body is parsed as INI, and DecodeCaption of the plain Caption key gives what a
        // reader without the exact key would see.
        const IniFile body = IniFile::FromBytes(WriteLayoutBody(page, Ctx(), nullptr).Bytes());
        EXPECT_EQ(DecodeCaption(body.readString("CT000000001", "Caption"), false), c.legacy);
        // Caption_UTF8 is written only when the cp932 key with ~^ cannot carry the text: here an
        // emoji, which shows as ?, and a literal ~^, which reads back as a line break.
        EXPECT_EQ(body.hasKey("CT000000001", "Caption_UTF8"), c.exact) << c.caption.toStdString();
        EXPECT_EQ(body.sections().size(), 2); // the element and Head: no line broke the body
    }
}

TEST(LayoutFile, AStaleExactKeyLosesToTheKeyBesideIt)
{
    // Someone changed the caption by hand and left the exact key behind.
    const QString body = QStringLiteral(
        "[CT000000001]\r\nCtlNo=2\r\nCaption=edited\r\nCaption_UTF8=smile%20%F0%9F%98%80\r\n"
        "[CT000000002]\r\nCtlNo=2\r\nCaption=smile ?\r\nCaption_UTF8=smile%20%F0%9F%98%80\r\n"
        "[Head]\r\nThumbCnt=0\r\n");
    // The exact key wins only when the plain key shows what that exact text would become there:
    // the emoji text would become smile ?, which matches the second section but not the edited
    // first one.
    auto lay = ReadLayoutBytes(HandMade(350, 1, body), Ctx(), nullptr);
    ASSERT_TRUE(lay);
    EXPECT_EQ(static_cast<TLabelNW *>(FindByName(lay->DesignBase, "CT000000001"))->Caption, "edited");
    EXPECT_EQ(static_cast<TLabelNW *>(FindByName(lay->DesignBase, "CT000000002"))->Caption, "smile 😀");
}

// ---- key names ---------------------------------------------------------------------

TEST(LayoutFile, KeysAreSpelledAsTheFileFormatNamesThem)
{
    // Every element writes these keys first, in this order.
    const QStringList common = {"CtlNo", "Left", "Top", "Width", "Height", "Parent", "Print", "Template",
                                "CanMove", "TateVisible", "YokoVisible", "Shadow"};
    const QStringList exif = {"FILENM", "C_SPC", "M_MAKE", "M_MODEL", "COMMENT", "DATETIME", "DATE", "TIME",
                              "LZ_NM", "LZ_STN", "LZ_FNO", "SYTR", "SBR", "RT_HSI", "RT_MD", "SK_MD",
                              "WHITE_BLC", "ISO", "IMG_SZ", "FL_SIZE", "GPS_NS", "GPS_EW", "GPS_ALTREF",
                              "GPS_ALT", "GPS_TIME", "GPS_DIRREF", "GPS_DIREC", "AF_MD", "AF_AREA_MD", "VR",
                              "HEIGH_NR", "FPNR", "FLASH_1", "FLASH_2", "FLASH_3", "FLASH_4", "QUALITY",
                              "ACTIV_D", "PICTSTYLE_1", "PICTSTYLE_2", "PICTSTYLE_3", "PICTSTYLE_4",
                              "PICTSTYLE_5", "PICTSTYLE_6", "PICTSTYLE_7", "PICTSTYLE_8", "DRIVE_MD", "BODY_NO",
                              "COLOR", "TITLE", "PLACE"};
    const QStringList cellPart = {"KomaColor", "Gyou", "Retu", "RenNo", "RenNo2", "HCount", "VCount", "LTControl"};
    // The keys each kind adds after the common ones, in the order written, for a freshly created
    // element.
    const struct { int kind; QStringList keys; } kinds[] = {
        {100, {"KomaNo", "KousiFlg", "KousiMiri", "KousiColor", "ImageSetMuki", "ImageHCnt", "ImageVCnt", "MlColor",
               "RenCnt", "KomaColor", "ImageWidthMiri", "ImageHeightMiri", "KomaWakuFlg", "KomaWakuMiri",
               "KomaWakuColor", "TitleFlg", "TitleMiri", "TitleWakuFlg", "TitleIchi", "TitleColor", "CaptionFlg",
               "CaptionMiri", "CaptionIchi", "CaptionColor"}},
        {110, QStringList{"KomaNo", "KomaColor"}},
        {120, QStringList{"KomaNo"} + cellPart},
        {130, QStringList{"KomaNo"} + cellPart},
        {210, {"KomaNo", "KomaColor", "Aspect", "Aspect2"}},
        {310, {"KomaColor"}},
        {200, {"KomaNo", "FilmType", "KomaCnt", "BaseColor", "WakuColor", "FilmName", "KomaColor", "FontName",
               "FontColor", "InjiMode", "KomaWakuPrint", "KomaKankaku", "StartKomaNo", "StartParfolationNo"}},
        {300, {"KomaWidthMiri", "KomaHeightMiri", "KomaRatio", "FuchiFlg", "FuchiTopMiri", "FuchiBottomMiri",
               "FuchiRightMiri", "FuchiLeftMiri", "FuchiColor", "CaptionFlg", "CaptionMiri", "CaptionIchi",
               "CaptionFuchiFlg", "CaptionColor"}},
        // "Upright" is ours: turns of a picture made since photos are decoded
        // upright (older readers skip the unknown key).
        {1, QStringList{"FileName", "Upright", "Rotate", "TurnX", "TurnY", "MAKERNM", "LAYOUTTYPE"} + exif},
        {6, {"Color"}},
        {3, {"CalendarType", "BoxType", "YearFlg", "MonthIchi", "English", "Months", "Shift", "FontYearColor",
             "FontMonthColor", "FontDayColor", "FontSunColor", "FontSatColor", "FontHolidayColor",
             "FontKinenbiColor", "YearFontName", "MonthFontName", "DayFontName"}},
        {7, {"LineWidth", "LineColor", "PenStyle"}},
        {4, {"Yoko", "LineWidth", "LineColor", "PenStyle", "ImageCtlNM"}},
        {2, {"Caption", "KM_NM", "HD_KBN", "Transparent", "BackColor", "FontName", "FontColor", "FSize", "fsBold",
             "fsItalic", "fsUnderline", "UnderlineColor", "fsStrikeOut", "WordWrap", "Layout", "Alignment", "Yoko",
             "Gyoukan", "Edit", "Length", "ItemCord", "Format", "ImageCtlNM", "ExifItem", "ExifTitle",
             "ExifCtlNM"}},
    };
    for (const auto &k : kinds) {
        TLayout page;
        page.DesignBase.AddChild(CreateElement(k.kind))->Name = "CT000000001";
        const IniFile body = IniFile::FromBytes(WriteLayoutBody(page, Ctx(), nullptr).Bytes());
        EXPECT_EQ(body.keys("CT000000001"), common + k.keys) << "kind " << k.kind;
    }
    // The switched EXIF titles follow the EXIF values.
    for (const auto &[maker, keys] : {std::pair{"NIKON", QStringList{"ExifTitle_RT_MD", "EXIFTYPE"}},
                                      std::pair{"CANON", QStringList{"ExifTitle_PICTSTYLE_4", "ExifTitle_PICTSTYLE_5"}}}) {
        TLayout page;
        auto *pic = static_cast<TImageWW *>(page.DesignBase.AddChild(CreateElement(1)));
        pic->Name = "CT000000001";
        pic->MAKERNM = maker;
        const IniFile body = IniFile::FromBytes(WriteLayoutBody(page, Ctx(), nullptr).Bytes());
        // The extra title keys come after the common keys, the seven picture keys and the EXIF
        // keys.
        EXPECT_EQ(body.keys("CT000000001").mid(common.size() + 7 + exif.size()), keys) << maker;
    }
}

TEST(LayoutFile, EveryReadKeyIsReadByItsName)
{
    // A section that gives every key of a label a value off its default
    // reads back into a label that writes those values again.
    const QString body = QStringLiteral(
        "[CT000000001]\r\nCtlNo=2\r\nLeft=1\r\nTop=2\r\nWidth=30\r\nHeight=8\r\nParent=DesignCtl\r\nPrint=0\r\n"
        "Template=1\r\nCanMove=0\r\nTateVisible=0\r\nYokoVisible=0\r\nShadow=1\r\nCaption=x\r\nKM_NM=\r\n"
        "HD_KBN=0\r\nTransparent=0\r\nBackColor=5\r\nFontName=IPAGothic\r\nFontColor=6\r\nFSize=12\r\nfsBold=1\r\n"
        "fsItalic=1\r\nfsUnderline=1\r\nUnderlineColor=7\r\nfsStrikeOut=1\r\nWordWrap=1\r\nLayout=2\r\n"
        "Alignment=0\r\nYoko=0\r\nGyoukan=3\r\nEdit=0\r\nLength=40\r\nItemCord=0\r\nFormat=0\r\n"
        "ImageCtlNM=CT000000009\r\nExifItem=ISO\r\nExifTitle=0\r\nExifCtlNM=EX1\r\n");
    auto lay = ReadLayoutBytes(HandMade(350, 1, body + "[Head]\r\nThumbCnt=0\r\n"), Ctx(), nullptr);
    ASSERT_TRUE(lay);
    // Every key in the hand-written section must come back with its value; only Caption is
    // expected back with a leading blank, as " x".
    const IniFile in = IniFile::FromText(body), out = IniFile::FromText(Body(*lay));
    for (const QString &key : in.keys("CT000000001")) {
        const QString expected = key == "Caption" ? QStringLiteral(" x") : in.readString("CT000000001", key);
        EXPECT_EQ(DecodeCaption(out.readString("CT000000001", key), key == "Caption"), expected) << key.toStdString();
    }
}

// ---- older files --------------------------------------------------------------------

TEST(LayoutFile, PlainIniLayoutsOpen)
{
    // A plain INI layout: a page section with APPName, older sections with seven-digit names that
    // give their class as ControlType, newer sections with CtlNo, and a photo with a child.
    const QByteArray file = ToCp932(QStringLiteral(
        "[ZOdoVo]\r\nAPPName=ZOdoVo\r\nBackColor=255\r\nScale=75\r\nPaperSize=256\r\nPWidth=1000\r\nPLength=1480\r\n"
        "[CT0000006]\r\nControlType=TPaintBoxWW\r\nLeft=10\r\nTop=10\r\nWidth=80\r\nHeight=60\r\nColor=65280\r\n"
        "[CT0000007]\r\nControlType=TLabelNW\r\nParent=CT0000006\r\nCaption=旧い~^ラベル\r\n"
        "[CT0000123XY]\r\nControlType=TImageNW\r\nLeft=1\r\nTop=100\r\nWidth=80\r\nHeight=40\r\n"
        "[CT000000010]\r\nCtlNo=4\r\nLeft=5\r\nTop=5\r\nWidth=30\r\n"
        "[PT000000011]\r\nCtlNo=300\r\n"
        "[CT000000012]\r\nCtlNo=352\r\nParent=PT000000011\r\n"));
    EXPECT_EQ(SniffLayout(file).kind, LayoutKind::PlainIni);
    LayoutError err;
    auto lay = ReadLayoutBytes(file, Ctx(), &err);
    ASSERT_TRUE(lay) << err.code.toStdString();
    EXPECT_EQ(lay->DesignBase.BackColor, 255);
    EXPECT_EQ(lay->DesignScale, 75);
    // Without a form name or an orientation key, FormName is empty and orientation is 1.
    EXPECT_EQ(lay->Paper.FormName, "");
    EXPECT_EQ(lay->Paper.Orientation, 1); // portrait without the key
    EXPECT_EQ(lay->Paper.PaperSize, 256);
    EXPECT_EQ(lay->Paper.PaperWidth, 1000);
    EXPECT_EQ(lay->Paper.PaperLength, 1480);

    // Nine characters widen to the prefix, "00" and all seven, parents too.
    auto *panel = FindByName(lay->DesignBase, "CT000000006");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->CtlNo, 6);
    EXPECT_EQ(static_cast<TPaintBoxWW *>(panel)->Color, 65280);
    auto *label = static_cast<TLabelNW *>(FindByName(lay->DesignBase, "CT000000007"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Parent(), panel); // found by its name in the file
    EXPECT_EQ(label->Caption, "旧い\r\nラベル");
    // A ControlType TImageNW section yields a TImageNW with CBoxType 0, and the eleven-character
    // CT0000123XY keeps its name unwidened.
    auto *calendar = dynamic_cast<TImageNW *>(FindByName(lay->DesignBase, "CT0000123XY"));
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->CBoxType, 0);
    EXPECT_EQ(FindByName(lay->DesignBase, "CT000000010")->CtlNo, 4);
    // Photos and what is inside them came later.
    EXPECT_EQ(FindByName(lay->DesignBase, "PT000000011"), nullptr);
    EXPECT_EQ(FindByName(lay->DesignBase, "CT000000012"), nullptr);
    // Counter: by the name for CtlNo sections, the five digits before the
    // suffix for ControlType ones ("CT0000123XY" -> 123).
    EXPECT_EQ(lay->Counter.Value(), 123);
    // Opening an older form does not mark the layout Changed.
    EXPECT_FALSE(lay->Changed);

    // Saved, it is today's container.
    auto again = ReadLayoutBytes(WriteLayoutBytes(*lay, Ctx()), Ctx(), &err);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Version, kLayoutVersionWritten);
    EXPECT_EQ(Body(*again), Body(*lay));
}

TEST(LayoutFile, PlainIniLayoutsThisProgramRefuses)
{
    // All three are refused with E092: a PH_Db key, an APPName other than this program's, or no
    // APPName at all.
    const struct { const char *what; const char *text; } cases[] = {
        {"PH_Db", "[ZOdoVo]\r\nAPPName=ZOdoVo\r\nPH_Db=1\r\n[CT000000001]\r\nCtlNo=6\r\n"},
        {"another program", "[ZOdoVo]\r\nAPPName=Other\r\n[CT000000001]\r\nCtlNo=6\r\n"},
        {"no APPName", "[ZOdoVo]\r\nScale=75\r\n"},
    };
    for (const auto &c : cases) {
        LayoutError err;
        EXPECT_FALSE(ReadLayoutBytes(QByteArray(c.text), Ctx(), &err)) << c.what;
        EXPECT_EQ(err.code, "E092") << c.what;
    }
}

TEST(LayoutFile, OlderContainerVersionsReadLikeTodays)
{
    const QString body = QStringLiteral("[CT0000006]\r\nCtlNo=6\r\n[CT0000007]\r\nCtlNo=2\r\nParent=CT0000006\r\n"
                                        "[Head]\r\nThumbCnt=0\r\n");
    // Versions 300, 350 and 400 each keep their version number and widen seven-digit names in both
    // section headers and Parent.
    for (int version : {300, 350, 400}) {
        auto lay = ReadLayoutBytes(HandMade(version, 1, body), Ctx(), nullptr);
        ASSERT_TRUE(lay) << version;
        EXPECT_EQ(lay->Version, version);
        auto *label = FindByName(lay->DesignBase, "CT000000007");
        ASSERT_TRUE(label) << version;
        EXPECT_EQ(label->Parent(), FindByName(lay->DesignBase, "CT000000006")) << version;
    }
}

TEST(LayoutFile, OlderNamesWidenInTheLinksThatNameThemToo)
{
    // An EXIF title label of an older file names its photo and its value
    // label in the seven-digit form: both links must still find them.
    const QString body = QStringLiteral(
        "[CT0000006]\r\nCtlNo=6\r\n"
        "[CT0000007]\r\nCtlNo=2\r\nImageCtlNM=CT0000006\r\nExifItem=ISO\r\nExifTitle=1\r\nExifCtlNM=CT0000008\r\n"
        "[CT0000008]\r\nCtlNo=2\r\nImageCtlNM=ct0000006\r\nExifItem=ISO\r\nExifTitle=0\r\n"
        "[CT000000009]\r\nCtlNo=2\r\nImageCtlNM=CT000000006\r\nExifItem=DATE\r\nExifTitle=0\r\n"
        "[Head]\r\nThumbCnt=0\r\n");
    auto lay = ReadLayoutBytes(HandMade(350, 1, body), Ctx(), nullptr);
    ASSERT_TRUE(lay);
    const TControl *target = FindByName(lay->DesignBase, "CT000000006");
    ASSERT_TRUE(target);
    auto *title = static_cast<TLabelNW *>(FindByName(lay->DesignBase, "CT000000007"));
    ASSERT_TRUE(title);
    // The link keys ImageCtlNM and ExifCtlNM are widened too, so lookups through them find the
    // eleven-character elements.
    EXPECT_EQ(FindByName(lay->DesignBase, title->ImageCtlName), target);
    EXPECT_EQ(FindByName(lay->DesignBase, title->ExifCtlNM), FindByName(lay->DesignBase, "CT000000008"));
    for (const char *name : {"CT000000008", "CT000000009"}) // any case; already wide
        EXPECT_EQ(FindByName(lay->DesignBase, static_cast<TLabelNW *>(FindByName(lay->DesignBase, name))->ImageCtlName),
                  target)
            << name;
}

TEST(LayoutFile, PaperTemplatesKeepTheCurrentPaper)
{
    LayoutContext ctx = Ctx();
    // The context's paper differs from the header's A4, so the result shows which of the two is
    // used.
    ctx.paper = TPrinterRec{QStringLiteral("Letter"), 2, false, 1, 0, 0};
    auto lay = ReadLayoutBytes(HandMade(350, -1, "[MI000000001]\r\nCtlNo=6\r\n[Head]\r\nThumbCnt=0\r\n",
                                        {}, QByteArray("PDF\0\0\0\0\0", 8)),
                               ctx, nullptr);
    ASSERT_TRUE(lay);
    // With file type -1, the paper comes from the context, and the device mode block in the file
    // is dropped.
    EXPECT_EQ(lay->FileType, -1);
    EXPECT_EQ(lay->Paper.FormName, "Letter"); // not the header's "A4"
    EXPECT_EQ(lay->Paper.PaperSize, 1);
    EXPECT_TRUE(lay->DeviceMode.isEmpty());
}
