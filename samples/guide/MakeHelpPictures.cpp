// Takes the user guide's pictures of the program's windows:
//
//     MakeHelpPictures LAYOUTS PHOTOS SAVED OUT      the windows and dialogs
//     MakeHelpPictures --no-printer OUT              the window without a printer
//
// LAYOUTS holds the guide's layouts with empty frames (made by
// MakeSampleLayout from samples/guide/layouts/).  The photos go in as a user
// puts them there: dropped on the page as files, borders and captions set on
// the photo page, shooting information dragged out of the EXIF display.
// Each filled page is saved as SAVED/NAME.cp2 for `--render` (and for the
// file chooser to show), each window as OUT/NAME.png.  Runs on a real display (Xvfb) with private
// settings folders, which it fills with what the pictures show.

#include "app/Icons.h"
#include "app/MainWindow.h"
#include "app/ProgramStart.h"
#include "app/calendar/CalendarPanel.h"
#include "app/pages/PhotoPage.h"
#include "app/dialogs/FrmEditText.h"
#include "app/dialogs/FrmGetKinenbi.h"
#include "app/dialogs/FrmKantanDesign.h"
#include "app/dialogs/FrmMokurantaConfig.h"
#include "app/dialogs/FrmSetCtlSize.h"
#include "app/dialogs/FrmSetLine.h"
#include "app/preview/FrmPreview.h"
#include "browse/TFolderView_Frame.h"
#include "browse/TFramSBoxImageList.h"
#include "browse/TFrmFileGets2.h"
#include "browse/ThumbLoader.h"
#include "core/editing/HitTest.h"
#include "elements/photo/PhotoLayout.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <cstdio>

using namespace moku;

namespace {

// Lets queued work (thumbnails, layout, idle loading of photos) run and
// the windows paint.
void Settle(int ms = 300)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// Where the pictures go; every save is checked, so a picture that could
// not be written stops the run.
class PictureFolder {
public:
    explicit PictureFolder(const QString &dir) : dir_(dir) {}

    void Save(QWidget *w, const QString &name) const
    {
        w->repaint();
        Settle(200);
        Write(w->grab().toImage(), name);
    }
    void Write(const QImage &image, const QString &name) const
    {
        const QString path = dir_ + u'/' + name + QStringLiteral(".png");
        if (image.isNull() || !image.save(path)) {
            std::fprintf(stderr, "MakeHelpPictures: %s could not be written\n", qPrintable(path));
            std::exit(1);
        }
        std::printf("%s\n", qPrintable(path));
    }

private:
    QString dir_;
};

// The main window at the guide's size, driven as a user drives it.
class Session {
public:
    Session(const QString &layouts, const QString &photos, const QString &saved)
        : layouts_(layouts), photos_(photos), saved_(saved)
    {
        window_.autoAnswer = [](const QString &, int) { return int(QMessageBox::No); };
        window_.move(0, 0);
        window_.resize(1280, 800);
        window_.show();
        Settle(800);
    }

    TFrmMokuranta &Window() { return window_; }

    // Opens LAYOUTS/name.cp2.
    void Open(const QString &name)
    {
        if (!window_.OpenLayout(layouts_ + u'/' + name + QStringLiteral(".cp2")))
            Fail(name + QStringLiteral(".cp2 does not open"));
        Settle();
    }
    // Saves the page as SAVED/name.cp2.
    void SaveFilled(const QString &name)
    {
        if (!window_.SaveLayout(saved_ + u'/' + name + QStringLiteral(".cp2"), true))
            Fail(name + QStringLiteral(".cp2 is not saved"));
    }

    // Millimetres from the design base's top-left to design pixels.
    QPoint At(double xMm, double yMm)
    {
        const int dpi = window_.Engine().Metrics().zoomDpi;
        return QPoint(qRound(xMm * dpi / 25.4), qRound(yMm * dpi / 25.4));
    }

    // Photos dropped on the page from a file manager.
    void DropPhotos(const QStringList &names, QPoint designPx)
    {
        QList<QUrl> urls;
        for (const QString &n : names)
            urls << QUrl::fromLocalFile(photos_ + u'/' + n);
        QMimeData mime;
        mime.setUrls(urls);
        if (!window_.Surface()->listener.dragOver(&mime, designPx))
            Fail(QStringLiteral("the page refuses the photos"));
        window_.Surface()->listener.drop(&mime, designPx);
        Settle(500);
    }
    // A tool of the palette or the EXIF display dragged onto the page.
    void DropTool(DragSource tool, QPoint designPx)
    {
        QMimeData mime;
        mime.setData("application/x-mokuranta-palette", QByteArray::number(static_cast<int>(tool)));
        if (!window_.Surface()->listener.dragOver(&mime, designPx))
            Fail(QStringLiteral("the page refuses the tool"));
        window_.Surface()->listener.drop(&mime, designPx);
        Settle();
    }

    // A click on an element, as the design surface hands it on.
    void Click(const TControl &el)
    {
        QPoint p = el.Bounds.center();
        for (const TControl *c = el.Parent(); c && c != &window_.Layout().DesignBase; c = c->Parent())
            p += c->Bounds.topLeft();
        window_.Engine().MouseDown(p, MouseButton::Left, {});
        window_.Engine().MouseUp(p, MouseButton::Left, {});
        Settle();
    }

    TControl &Element(const QString &name)
    {
        TControl *el = FindByName(window_.Layout().DesignBase, name);
        if (!el)
            Fail(QStringLiteral("no element ") + name);
        return *el;
    }
    TControl &Current()
    {
        TControl *el = window_.Engine().Current();
        if (!el)
            Fail(QStringLiteral("nothing is selected"));
        return *el;
    }

    template <typename T> T &Control(const char *name)
    {
        T *c = window_.findChild<T *>(QLatin1String(name));
        if (!c)
            Fail(QStringLiteral("no control ") + QLatin1String(name));
        return *c;
    }

    [[noreturn]] static void Fail(const QString &what)
    {
        std::fprintf(stderr, "MakeHelpPictures: %s\n", qPrintable(what));
        std::exit(1);
    }

private:
    TFrmMokuranta window_;
    QString layouts_, photos_, saved_;
};

// The photo page's controls, set as a user sets them.
void SetPhotoFrame(Session &s, double widthMm, double heightMm)
{
    s.Control<QDoubleSpinBox>("EdtPhotoKomaWidth").setValue(widthMm);
    s.Control<QDoubleSpinBox>("EdtPhotoKomaHeight").setValue(heightMm);
    Settle();
}

// Months from the calendar panel's month (today's) to the next May, whose
// Golden Week shows the holidays.
int ShiftToMay()
{
    const QDate today = QDate::currentDate();
    return (5 - today.month() + 12) % 12;
}

void ShootMainWindow(Session &s, const PictureFolder &out, const QString &saved)
{
    TFrmMokuranta &w = s.Window();

    // A photo with a white border and a caption band, selected.
    s.Open(QStringLiteral("photo"));
    s.DropPhotos({QStringLiteral("DSCN0012.jpg")}, s.At(8, 10));
    if (!TPhotoPage::PhotoOf(&s.Current()))
        Session::Fail(QStringLiteral("the dropped photo is not selected"));
    auto &photo = static_cast<TPhoto &>(*TPhotoPage::PhotoOf(&s.Current()));
    SetPhotoFrame(s, 110, 82.5);
    photo.FuchiColor = 0xFFFFFF; // the colour dialog's choice
    s.Control<QCheckBox>("CBoxPhotoFuchi").setChecked(true);
    for (const char *side : {"EdtPhotoFuchiTop", "EdtPhotoFuchiLeft", "EdtPhotoFuchiRight", "EdtPhotoFuchiBottom"})
        s.Control<QSpinBox>(side).setValue(4);
    s.Control<QCheckBox>("CBoxPhotoCaption").setChecked(true);
    s.Control<QComboBox>("RGroupPhotoCaptionIchi").setCurrentIndex(kCaptionBottom);
    s.Control<QSpinBox>("EdtPhotoCaptionH").setValue(12);
    if (TMlKomaBaseWW *band = PhotoCaptionBand(photo))
        for (const auto &c : band->Children())
            if (auto *label = dynamic_cast<TLabelNW *>(c.get())) {
                label->Caption = QStringLiteral("紅葉の並木道を歩く");
                label->FontName = QStringLiteral("IPAPMincho");
                label->FSize = 12;
            }
    w.DesignChanged();
    s.Click(photo);
    s.SaveFilled(QStringLiteral("photo"));
    out.Save(&w, QStringLiteral("window"));

    // The preview of that page.
    {
        RenderOptions options;
        TFrmPreview preview(w.Layout(), w.CurrentPrinter(), options, &w);
        preview.resize(900, 700);
        preview.show();
        Settle(800);
        out.Save(&preview, QStringLiteral("preview"));
    }
    w.SetPaper(false);

    // A grid filled by dropping six photos on it.
    s.Open(QStringLiteral("grid"));
    const TControl &grid = s.Element(QStringLiteral("CT000000002"));
    s.DropPhotos({QStringLiteral("DSCN0010.jpg"), QStringLiteral("DSCN0021.jpg"), QStringLiteral("DSCN0027.jpg"),
                  QStringLiteral("DSCN0038.jpg"), QStringLiteral("DSCN0040.jpg"), QStringLiteral("DSCN0042.jpg")},
                 grid.Bounds.topLeft() + QPoint(20, 20));
    w.Engine().SelectOnly(&s.Element(QStringLiteral("CT000000002")));
    Settle();
    s.SaveFilled(QStringLiteral("grid"));
    out.Save(&w, QStringLiteral("window-grid"));

    // A contact sheet: four photos dropped on each of its three strips.
    s.Open(QStringLiteral("contact"));
    const char *strips[][5] = {{"CT000000001", "DSCN0010", "DSCN0012", "DSCN0021", "DSCN0025"},
                               {"CT000000002", "DSCN0027", "DSCN0029", "DSCN0038", "DSCN0040"},
                               {"CT000000003", "DSCN0042", "flowers", "valley", "okonomiyaki"}};
    for (const auto &row : strips) {
        QStringList four;
        for (int i = 1; i < 5; ++i)
            four << QLatin1String(row[i]) + QStringLiteral(".jpg");
        s.DropPhotos(four, s.Element(QLatin1String(row[0])).Bounds.topLeft() + QPoint(4, 4));
    }
    w.Engine().SelectOnly(&s.Element(QStringLiteral("CT000000001")));
    Settle();
    s.SaveFilled(QStringLiteral("contact"));
    out.Save(&w, QStringLiteral("window-contact"));

    // A month calendar beside a photo, showing May with an anniversary.
    s.Open(QStringLiteral("calendar"));
    auto &calendar = static_cast<TImageNW &>(s.Element(QStringLiteral("CT000000001")));
    calendar.Shift = ShiftToMay();
    s.DropPhotos({QStringLiteral("flowers.jpg")}, s.At(8, 28));
    SetPhotoFrame(s, 95, 71.25);
    w.DesignChanged();
    s.Click(s.Element(QStringLiteral("CT000000001")));
    s.SaveFilled(QStringLiteral("calendar"));
    out.Save(&w, QStringLiteral("window-calendar"));

    // Vertical text selected: the text tool bar.
    s.Open(QStringLiteral("text"));
    auto &haiku = static_cast<TLabelNW &>(s.Element(QStringLiteral("CT000000002")));
    s.Click(haiku);
    out.Save(&w, QStringLiteral("window-text"));
    {
        TFrmEditText dlg(haiku, w.Engine().Metrics(), &w);
        dlg.show();
        Settle(500);
        out.Save(&dlg, QStringLiteral("dlg-text"));
    }

    // A photo and the shooting information dragged out of the EXIF display.
    s.Open(QStringLiteral("exif"));
    s.DropPhotos({QStringLiteral("DSCN0025.jpg")}, s.At(8, 14));
    SetPhotoFrame(s, 120, 90);
    TControl *exifPhoto = TPhotoPage::PhotoOf(&s.Current());
    s.Click(*exifPhoto);
    s.DropTool(DragSource::BBtnExif, s.At(141, 28));
    s.Click(*exifPhoto);
    s.SaveFilled(QStringLiteral("exif"));
    out.Save(&w, QStringLiteral("window-exif"));
    // The lens list opens with a click on its title.
    QWidget &lens = s.Control<QWidget>("LblLensDB");
    const QPointF mid(lens.width() / 2.0, lens.height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, mid, lens.mapToGlobal(mid), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&lens, &click);
    }
    Settle();
    out.Save(lens.parentWidget(), QStringLiteral("lens-list"));

    // The thumbnail strip on the photo folder beside the folder chooser.
    TFramSBoxImageList *thumbs = w.findChild<TFramSBoxImageList *>();
    thumbs->SetExpanded(true);
    QElapsedTimer wait;
    wait.start();
    bool loaded = false;
    QObject::connect(thumbs->Loader(), &ThumbLoader::allTried, [&loaded] { loaded = true; });
    thumbs->SetFolder(Settings::Env::ImageReadPath.Read());
    while (!loaded && wait.elapsed() < 20000)
        Settle(100);
    thumbs->ClickItem(2, false, false);
    thumbs->ClickItem(4, true, false);
    Settle(500);
    {
        TFrmFileGets2 chooser(TFrmFileGets2::PhotoFolder, &w, Settings::Env::ImageReadPath.Read());
        chooser.move(640, 40);
        chooser.show();
        Settle(500);
        chooser.Tree()->Navigate(Settings::Env::ImageReadPath.Read());
        Settle(1000);
        // One picture of both: the chooser drawn over the window's right side.
        QImage both = w.grab().toImage();
        const QImage tree = chooser.grab().toImage();
        QPainter p(&both);
        const QPoint at(both.width() - tree.width() - 24, 60);
        p.drawImage(at, tree);
        p.setPen(QColor(80, 80, 80));
        p.drawRect(QRect(at, tree.size()).adjusted(-1, -1, 0, 0));
        p.end();
        out.Write(both, QStringLiteral("browse"));
    }

    // The file chooser opening a layout, its preview shown.
    {
        TFrmFileGets2 chooser(TFrmFileGets2::OpenLayout, &w, saved, QStringLiteral("photo.cp2"));
        chooser.resize(860, 520);
        chooser.show();
        Settle(1000);
        out.Save(&chooser, QStringLiteral("chooser"));
    }
}

void ShootDialogs(TFrmMokuranta &w, const PictureFolder &out)
{
    {
        TFrmMokurantaConfig dlg(&w);
        dlg.show();
        Settle(500);
        out.Save(&dlg, QStringLiteral("config"));
    }
    {
        const TKinenbi entry{5, 18, QStringLiteral("結婚記念日")};
        TFrmGetKinenbi dlg(&entry, &w);
        dlg.show();
        Settle();
        out.Save(&dlg, QStringLiteral("dlg-kinenbi"));
    }
    {
        int width = 4;
        TColor color = 0x0000C0;
        TFrmSetLine dlg(width, color, w.Engine().Metrics().zoomDpi, &w);
        dlg.show();
        Settle();
        out.Save(&dlg, QStringLiteral("dlg-line"));
    }
    {
        TFrmSetCtlSize dlg(&w);
        dlg.show();
        Settle();
        out.Save(&dlg, QStringLiteral("dlg-size"));
    }
    {
        TFrmKantanDesign wizard([] { return false; }, [](const QString &) { return false; }, &w);
        wizard.show();
        Settle(500);
        wizard.ShowCategory(kKantanCategoryTags[0]);
        wizard.SelectPanel(2);
        Settle(500);
        out.Save(&wizard, QStringLiteral("wizard"));
    }
}

// What the pictures show lives in the private settings: the wizard does
// not open by itself, the strip shows the photo folder, a few lenses and
// an anniversary are on their lists.
void PrepareSettings(const QString &photos)
{
    FirstTimeCheck(); // the first start is over: the photo folder below stays
    Settings::Env::KantanDesign.Write(true);
    Settings::Env::CaptionLabel.Write(true); // photos get a label on their caption band
    Settings::Env::ImageReadPath.Write(photos + u'/');
    const char *lenses[] = {"AF-S DX 18-55mm f/3.5-5.6G", "AF-S NIKKOR 50mm f/1.8G", "EF 24-105mm f/4L IS USM",
                            "M.ZUIKO DIGITAL 12-40mm F2.8"};
    for (int r = 0; r < 4; ++r)
        WriteLensRow(r, QLatin1String(lenses[r]));
}

// The window in the no-printer state: its message box over it.
int ShootNoPrinter(const PictureFolder &out)
{
    TFrmMokuranta w;
    w.move(0, 0);
    w.resize(1280, 800);
    // The box is modal inside the window's first showing, before the window
    // paints: it is taken while it waits for an answer, then drawn over the
    // window in the middle, where it opens.
    QImage box;
    QTimer::singleShot(1000, [&box] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            box = modal->grab().toImage();
            modal->close();
        }
    });
    w.show();
    Settle(800);
    if (box.isNull())
        Session::Fail(QStringLiteral("the no-printer message did not show"));
    QImage both = w.grab().toImage();
    QPainter p(&both);
    const QPoint at((both.width() - box.width()) / 2, (both.height() - box.height()) / 2);
    p.drawImage(at, box);
    p.setPen(QColor(80, 80, 80));
    p.drawRect(QRect(at, box.size()).adjusted(-1, -1, 0, 0));
    p.end();
    out.Write(both, QStringLiteral("noprinter"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mokuranta"));
    // Japanese throughout and the program's data files, as the program starts.
    QTranslator qtTexts;
    UseJapanese(app, qtTexts);
    UseProgramIcons();
    const TProgramData data(false);

    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--no-printer"))
        return ShootNoPrinter(PictureFolder(args[2]));
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: MakeHelpPictures LAYOUTS PHOTOS SAVED OUT | --no-printer OUT\n");
        return 2;
    }
    const QString layouts = QDir(args[1]).absolutePath(), photos = QDir(args[2]).absolutePath(),
                  saved = QDir(args[3]).absolutePath();
    const PictureFolder out(QDir(args[4]).absolutePath());
    PrepareSettings(photos);
    Session session(layouts, photos, saved);
    if (session.Window().NoPrinter())
        Session::Fail(QStringLiteral("no printer: start CUPS or leave MOKURANTA_NO_PRINTER unset"));
    // The calendar shows an anniversary in May.
    if (auto *panel = session.Window().findChild<TCalendarPanel *>()) {
        panel->SetKinenbiEntries({FormatKinenbi({5, 18, QStringLiteral("結婚記念日")})});
        panel->SaveKinenbi();
    }
    ShootMainWindow(session, out, saved);
    ShootDialogs(session.Window(), out);
    session.Window().Layout().Changed = false;
    return 0;
}
