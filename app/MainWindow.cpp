#include "app/MainWindow.h"

#include "app/calendar/CalendarPanel.h"
#include "app/captions/CaptionApplier.h"
#include "app/commands/CommandSet.h"
#include "app/pages/ElementToolBar.h"
#include "app/pages/ExifPanel.h"
#include "app/pages/PhotoPage.h"
#include "app/pages/TextToolBar.h"
#include "app/preview/FrmPreview.h"
#include "app/preview/ReachBoxes.h"
#include "platform/reach/PhotoReach.h"
#include "app/dialogs/FrmGetKinenbi.h"
#include "app/dialogs/FrmSetCtlSize.h"
#include "browse/ThumbStrip.h"
#include "core/Color.h"
#include "core/DeviceMode.h"
#include "elements/photo/PhotoLayout.h"
#include "elements/picture/Picture.h"
#include "elements/picture/PictureExif.h"
#include "print/exiflist/ExifListPrint.h"
#include "imaging/ImagingEngine.h"
#include "output/PagePicture.h"
#include "platform/Fonts.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/Units.h"
#include "print/PrintDialogs.h"
#include "print/PrintJob.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QSizePolicy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace moku {

namespace {

const char kPaletteMime[] = "application/x-mokuranta-palette";
const QString kMain = QStringLiteral("Main");

// A palette button starts a drag of its tool as soon as the mouse moves.
class PaletteButton : public QToolButton {
public:
    PaletteButton(DragSource source, QWidget *parent) : QToolButton(parent), source_(source) {}

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        pressAt_ = e->position().toPoint();
        QToolButton::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!(e->buttons() & Qt::LeftButton) || (e->position().toPoint() - pressAt_).manhattanLength() < 4)
            return;
        setDown(false);
        auto *drag = new QDrag(this);
        auto *mime = new QMimeData;
        mime->setData(kPaletteMime, QByteArray::number(static_cast<int>(source_)));
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction);
    }

private:
    DragSource source_;
    QPoint pressAt_;
};

KeyMods ModsOf(Qt::KeyboardModifiers m)
{
    return KeyMods{(m & Qt::ShiftModifier) != 0, (m & Qt::ControlModifier) != 0, (m & Qt::AltModifier) != 0};
}

MouseButton ButtonOf(Qt::MouseButton b)
{
    return b == Qt::RightButton ? MouseButton::Right : b == Qt::MiddleButton ? MouseButton::Middle : MouseButton::Left;
}

QStringList LocalFiles(const QMimeData *mime)
{
    QStringList files;
    if (mime && mime->hasUrls())
        for (const QUrl &u : mime->urls())
            if (u.isLocalFile())
                files << u.toLocalFile().left(4096);
    return files;
}

} // namespace

// ---- construction -------------------------------------------------------------

TFrmMokuranta::TFrmMokuranta(const QStringList &args)
    : layout_(std::make_unique<TLayout>()), captions_(CaptionTable::Open()), startArgs_(args)
{
    setObjectName(QStringLiteral("FrmMokuranta"));
    setMinimumSize(1000, 600);
    setAcceptDrops(true);
    screenDpi_ = QGuiApplication::primaryScreen() ? Nearest(QGuiApplication::primaryScreen()->logicalDotsPerInchY()) : 96;
    if (screenDpi_ <= 0)
        screenDpi_ = 96;
    engine_ = std::make_unique<EditingEngine>(*layout_, factory_, static_cast<EditingHost &>(*this));

    commands_ = new CommandSet(this);
    BindCommands();
    commands_->BuildMenus(menuBar());
    BuildToolBars();
    BuildPanels();
    for (PropertyPage *page : Pages())
        page->onChange = [this] {
            DesignChanged();
            surface_->update();
        };
    ApplyTexts();
    InstallDataErrorBoxes();
    RefreshPropertyPanel();
    FirstTimeCheck();
    RememberDefaultFontName(Message(QStringLiteral("CONSTANT"), QStringLiteral("E050")));
    resize(1200, 800);
}

TFrmMokuranta::~TFrmMokuranta()
{
    if (!noPrinter_)
        SaveWindowPlacement(this, PlacementKind::Main);
}

void TFrmMokuranta::BindCommands()
{
    auto edit = [this](Cmd id, auto op) {
        commands_->Bind(id, [this, op] {
            (engine_.get()->*op)();
            SelectionChanged();
        });
    };
    commands_->Bind(Cmd::New, [this] { CmdNew(); });
    commands_->Bind(Cmd::Open, [this] { CmdOpen(); });
    commands_->Bind(Cmd::Save, [this] { CmdSave(); });
    commands_->Bind(Cmd::SaveAs, [this] { CmdSaveAs(); });
    commands_->Bind(Cmd::PrinterSetup, [this] { CmdPrinterSetup(); });
    commands_->Bind(Cmd::Preview, [this] { CmdPreview(); });
    commands_->Bind(Cmd::Print, [this] { CmdPrint(); });
    commands_->Bind(Cmd::Quit, [this] { close(); });
    edit(Cmd::SelectAll, &EditingEngine::SelectAll);
    edit(Cmd::Deselect, &EditingEngine::DeselectAll);
    edit(Cmd::Cut, &EditingEngine::Cut);
    edit(Cmd::Copy, &EditingEngine::Copy);
    edit(Cmd::Paste, &EditingEngine::Paste);
    edit(Cmd::Front, &EditingEngine::BringToFront);
    edit(Cmd::Back, &EditingEngine::SendToBack);
    edit(Cmd::Delete, &EditingEngine::DeleteSelection);
    // The engine's alignment tags: 1-7 horizontal, 11-17 vertical.
    const std::pair<Cmd, int> aligns[] = {
        {Cmd::AlignLeft, 1},  {Cmd::AlignCenterH, 2},  {Cmd::AlignRight, 3},  {Cmd::ArrangeH, 4},
        {Cmd::PaperCenterH, 5}, {Cmd::PaperCenterH2, 6}, {Cmd::EvenH, 7},    {Cmd::AlignUp, 11},
        {Cmd::AlignCenterV, 12}, {Cmd::AlignDown, 13}, {Cmd::ArrangeV, 14},  {Cmd::PaperCenterV, 15},
        {Cmd::PaperCenterV2, 16}, {Cmd::EvenV, 17}};
    for (auto [id, tag] : aligns)
        commands_->Bind(id, [this, tag = tag] {
            engine_->Align(tag);
            DesignChanged();
            surface_->update();
        });
    commands_->Bind(Cmd::Size, [this] { CmdSize(); });
    commands_->Bind(Cmd::PageColor, [this] { CmdPageColor(); });
    commands_->Bind(Cmd::Help, [this] { CmdHelp(); });
    commands_->Bind(Cmd::About, [this] { CmdAbout(); });
}

void TFrmMokuranta::BuildToolBars()
{
    auto *top = addToolBar(QStringLiteral("PnlTop"));
    top->setObjectName(QStringLiteral("PnlTop"));
    top->setMovable(false);
    const std::initializer_list<Cmd> groups[] = {
        {Cmd::New, Cmd::Open, Cmd::Save},
        {Cmd::Print, Cmd::Preview, Cmd::PrintExif},
        {Cmd::Cut, Cmd::Copy, Cmd::Paste, Cmd::SelectAll, Cmd::Deselect, Cmd::Delete, Cmd::Size, Cmd::Front,
         Cmd::Back}};
    for (const auto &group : groups) {
        for (Cmd id : group)
            commands_->AddTo(top, id);
        top->addSeparator();
    }
    const struct { const char *name; DragSource source; } palette[] = {
        {"BBtnImage", DragSource::BBtnImage},       {"BBtnCalendar", DragSource::BBtnCalendar},
        {"BBtnPanel", DragSource::BBtnPanel},       {"BBtnLabel", DragSource::BBtnLabel},
        {"BBtnLineTate", DragSource::BBtnLineTate}, {"BBtnLineYoko", DragSource::BBtnLineYoko},
    };
    for (auto [name, source] : palette) {
        auto *b = new PaletteButton(source, top);
        b->setObjectName(QLatin1String(name));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        top->addWidget(b);
    }
    top->addSeparator();
    commands_->AddTo(top, Cmd::Quit);

    addToolBarBreak();
    textTools_ = new TTextToolBar(*commands_, this);
    addToolBar(textTools_);
    addToolBarBreak();
    elementTools_ = new TElementToolBar(*commands_, this);
    addToolBar(elementTools_);
    elementTools_->setMode = [this](SelectionMode m) {
        engine_->SetMode(m);
        SelectionChanged();
    };
}

void TFrmMokuranta::BuildPanels()
{
    auto *central = new QWidget(this);
    auto *h = new QHBoxLayout(central);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);

    // Left: property pages of the current element's kind.
    leftPanel_ = new QWidget(central);
    leftPanel_->setObjectName(QStringLiteral("PnlSetControl"));
    auto *lv = new QVBoxLayout(leftPanel_);
    lv->setContentsMargins(2, 2, 2, 2);
    auto *leftFold = new QToolButton(leftPanel_);
    leftFold->setObjectName(QStringLiteral("SBtnToolPnlMainus"));
    leftFold->setCheckable(true);
    leftFold->setArrowType(Qt::LeftArrow);
    connect(leftFold, &QToolButton::toggled, this, [this, leftFold](bool on) {
        leftFold->setArrowType(on ? Qt::RightArrow : Qt::LeftArrow);
        SetPanelCollapsed(true, on);
    });
    lv->addWidget(leftFold, 0, Qt::AlignRight);
    leftBody_ = new QWidget(leftPanel_);
    auto *lbv = new QVBoxLayout(leftBody_);
    lbv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(leftBody_, 1);
    pages_ = new QStackedWidget(leftBody_);
    lbv->addWidget(pages_);

    auto *empty = new QLabel(pages_);
    empty->setObjectName(QStringLiteral("LblNoProperty"));
    pages_->addWidget(empty);

    photoPage_ = new TPhotoPage(*commands_, pages_);
    photoPage_->showError = [this](const QString &text) { ShowError(text); };
    pages_->addWidget(photoPage_);

    calendar_ = new TCalendarPanel(pages_);
    calendar_->setObjectName(QStringLiteral("PnlSetCalendar"));
    connect(calendar_, &TCalendarPanel::monthChanged, this,
            [this](int y, int m) { surface_->SetCalendarMonth(y, m, calendar_->KinenbiKeys()); });
    connect(calendar_, &TCalendarPanel::kinenbiChanged, this, [this](const QSet<QString> &keys) {
        surface_->SetCalendarMonth(calendar_->Year(), calendar_->Month(), keys);
    });
    calendar_->editKinenbi = [this](const TKinenbi *k) { return TFrmGetKinenbi::Ask(k, this); };
    pages_->addWidget(calendar_);
    // Centre: rulers around the scrolling page, the thumbnail strip below.
    auto *centre = new QWidget(central);
    centre->setObjectName(QStringLiteral("PnlCenter"));
    auto *grid = new QGridLayout(centre);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    rulerYoko_ = new RulerWidget(TFramJyougi::Horizontal, screenDpi_, centre);
    rulerYoko_->setObjectName(QStringLiteral("JyougiYoko"));
    rulerTate_ = new RulerWidget(TFramJyougi::Vertical, screenDpi_, centre);
    rulerTate_->setObjectName(QStringLiteral("JyougiTate"));
    scroll_ = new QScrollArea(centre);
    scroll_->setObjectName(QStringLiteral("ScrollBox1"));
    scroll_->setBackgroundRole(QPalette::Dark);
    surface_ = new DesignSurface;
    surface_->setObjectName(QStringLiteral("DesignCtl"));
    surface_->SetLayout(layout_.get());
    surface_->SetEngine(engine_.get());
    surface_->SetPaperColor(ReadEnvPaperWakuColor());
    scroll_->setWidget(surface_);
    grid->addWidget(rulerYoko_, 0, 0, 1, 2);
    grid->addWidget(rulerTate_, 1, 0);
    grid->addWidget(scroll_, 1, 1);
    strip_ = new TFramSBoxImageList(centre);
    strip_->setFixedHeight(std::max(120, ReadEnvPnlImageListHeight()));
    strip_->setVisible(ReadEnvPnlImageListSize());
    grid->addWidget(strip_, 2, 0, 1, 2);
    connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateRulers(); });
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateRulers(); });

    // Right: the shooting-information display.
    rightPanel_ = new QWidget(central);
    rightPanel_->setObjectName(QStringLiteral("PnlSetExif"));
    auto *rv = new QVBoxLayout(rightPanel_);
    rv->setContentsMargins(2, 2, 2, 2);
    auto *rightFold = new QToolButton(rightPanel_);
    rightFold->setObjectName(QStringLiteral("SBtnExifPnlMainus"));
    rightFold->setCheckable(true);
    rightFold->setArrowType(Qt::RightArrow);
    connect(rightFold, &QToolButton::toggled, this, [this, rightFold](bool on) {
        rightFold->setArrowType(on ? Qt::LeftArrow : Qt::RightArrow);
        SetPanelCollapsed(false, on);
    });
    rv->addWidget(rightFold, 0, Qt::AlignLeft);
    rightBody_ = new QWidget(rightPanel_);
    auto *rbv = new QVBoxLayout(rightBody_);
    rbv->setContentsMargins(0, 0, 0, 0);
    exifPanel_ = new TExifPanel(*commands_, rightBody_);
    exifPanel_->print = [this](const std::vector<ExifRow> &rows) { PrintExif(rows); };
    exifPanel_->inform = [this](const QString &code) { Information(code); };
    rbv->addWidget(exifPanel_, 1);
    rv->addWidget(rightBody_, 1);

    // The side panels sit in a splitter whose handles keep their width rules.
    hsplit_ = new QSplitter(Qt::Horizontal, central);
    hsplit_->setHandleWidth(4);
    hsplit_->setChildrenCollapsible(false);
    hsplit_->addWidget(leftPanel_);
    hsplit_->addWidget(centre);
    hsplit_->addWidget(rightPanel_);
    hsplit_->setStretchFactor(1, 1);
    leftWidth_ = std::max(236, ReadEnvToolPnlWidth());
    rightWidth_ = std::clamp(ReadEnvExifPnlWidth(), 230, 410);
    hsplit_->setSizes({leftWidth_, 800, rightWidth_});
    lastSizes_ = hsplit_->sizes();
    connect(hsplit_, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sz = hsplit_->sizes();
        const bool leftOk = !leftBody_->isVisible() || sz[0] >= 230;
        const bool rightOk = !rightBody_->isVisible() || (sz[2] >= 230 && sz[2] <= 410);
        if (!leftOk || !rightOk) {
            hsplit_->setSizes(lastSizes_); // the splitter refuses the new width
            return;
        }
        lastSizes_ = sz;
        if (leftBody_->isVisible())
            leftWidth_ = sz[0];
        if (rightBody_->isVisible())
            rightWidth_ = sz[2];
        SetPaper(false);
    });
    h->addWidget(hsplit_);
    setCentralWidget(central);
    if (!ReadEnvToolPanelSize())
        leftFold->setChecked(true);
    if (!ReadEnvExifPanelSize())
        rightFold->setChecked(true);

    status0_ = new QLabel(this);
    status1_ = new QLabel(this);
    progress_ = new QProgressBar(this);
    progress_->setMaximumWidth(200);
    progress_->setTextVisible(false);
    statusBar()->addWidget(status0_, 1);
    statusBar()->addPermanentWidget(progress_);
    statusBar()->addPermanentWidget(status1_);

    // Design surface events go to the editing engine.
    surface_->listener.press = [this](QMouseEvent *e, QPoint p) {
        engine_->MouseDown(p, ButtonOf(e->button()), ModsOf(e->modifiers()));
        surface_->update();
    };
    surface_->listener.move = [this](QMouseEvent *e, QPoint p) {
        engine_->MouseMove(p, (e->buttons() & Qt::LeftButton) != 0, ModsOf(e->modifiers()));
        surface_->update();
    };
    surface_->listener.release = [this](QMouseEvent *e, QPoint p) {
        engine_->MouseUp(p, ButtonOf(e->button()), ModsOf(e->modifiers()));
        MenuSet();
        UpdateTitle();
        surface_->update();
    };
    surface_->listener.doubleClick = [this](QMouseEvent *, QPoint) {
        if (dynamic_cast<TLabelNW *>(engine_->Current()))
            textTools_->EditText();
    };
    surface_->listener.dragOver = [this](const QMimeData *mime, QPoint p) {
        if (noPrinter_)
            return false;
        if (mime->hasFormat(kPaletteMime))
            return engine_->DragOver(static_cast<DragSource>(mime->data(kPaletteMime).toInt()), p);
        return !LocalFiles(mime).isEmpty();
    };
    surface_->listener.drop = [this](const QMimeData *mime, QPoint p) {
        if (mime->hasFormat(kPaletteMime)) {
            if (engine_->Drop(static_cast<DragSource>(mime->data(kPaletteMime).toInt()), p))
                DesignChanged();
            SelectionChanged();
            surface_->update();
            return;
        }
        const QStringList files = LocalFiles(mime);
        for (const QString &f : files)
            if (IsLayoutFile(f)) {
                if (ConfirmDiscard(QStringLiteral("E093")))
                    OpenLayout(f);
                return;
            }
        QStringList photos;
        for (const QString &f : files)
            if (IsPhotoFile(f))
                photos << f;
        PlacePhotos(photos, p);
    };
}

void TFrmMokuranta::SetPanelCollapsed(bool left, bool collapsed)
{
    QWidget *body = left ? leftBody_ : rightBody_;
    body->setVisible(!collapsed);
    QList<int> sz = hsplit_->sizes();
    const int i = left ? 0 : 2;
    if (collapsed) {
        (left ? leftWidth_ : rightWidth_) = sz[i] > 17 ? sz[i] : (left ? leftWidth_ : rightWidth_);
        (left ? leftPanel_ : rightPanel_)->setMaximumWidth(17 + 8);
        sz[1] += sz[i] - 25;
        sz[i] = 25;
    } else {
        (left ? leftPanel_ : rightPanel_)->setMaximumWidth(QWIDGETSIZE_MAX);
        const int w = left ? leftWidth_ : rightWidth_;
        sz[1] -= w - sz[i];
        sz[i] = w;
    }
    hsplit_->setSizes(sz);
    lastSizes_ = hsplit_->sizes();
    if (shownOnce_)
        SetPaper(false);
}

void TFrmMokuranta::ApplyTexts()
{
    captions_ = CaptionTable::Open();
    ApplyCaptions(this, captions_, {kMain, QStringLiteral("Main_Exif"), QStringLiteral("Main_Photo"),
                                    QStringLiteral("Main_Photot"), QStringLiteral("Main_Calendar")});
    calendar_->ApplyTexts(captions_);
    commands_->ApplyTexts(captions_, kMain);
    // Tool buttons without a caption of their own show their hint.
    for (QToolButton *b : findChildren<QToolButton *>())
        if (b->text().isEmpty())
            b->setText(b->toolTip().isEmpty() ? b->objectName() : b->toolTip());
    UpdateTitle();
}

// ---- printer and page -----------------------------------------------------------

void TFrmMokuranta::StartPrinter()
{
    if (!printer_.SelectDefault()) {
        EnterNoPrinterState();
        return;
    }
    printer_.SetOrientation(2);
    if (auto paper = printer_.ReadPaper())
        layout_->Paper = *paper;
    SetPaper(false);
}

void TFrmMokuranta::EnterNoPrinterState()
{
    noPrinter_ = true;
    ClearCaptions(this);
    // Only File with its Close item stays.
    for (Cmd id : {Cmd::EditMenu, Cmd::ToolsMenu, Cmd::HelpMenu})
        commands_->Action(id)->setVisible(false);
    QMenu *file = commands_->Menu(Cmd::FileMenu);
    for (QAction *a : file->actions())
        if (a != commands_->Action(Cmd::Quit))
            file->removeAction(a);
    const QString fileCaption = captions_.caption(kMain, QStringLiteral("MMenu_File"));
    file->setTitle(fileCaption.isEmpty() ? QStringLiteral("ファイル(&F)") : fileCaption);
    commands_->Action(Cmd::Quit)->setText(QStringLiteral("閉じる(&X)"));
    for (const CommandRow &row : CommandRows())
        if (row.id != Cmd::Quit && row.id != Cmd::FileMenu)
            commands_->Action(row.id)->setEnabled(false); // no shortcut reaches them either
    for (QToolBar *tb : findChildren<QToolBar *>())
        tb->setEnabled(false);
    leftPanel_->setEnabled(false);
    rightPanel_->setEnabled(false);
    rulerYoko_->hide();
    rulerTate_->hide();
    surface_->SetNoPrinter(true);
    QApplication::beep();
    ShowError(ForDisplay(NoPrinterMessage()));
}

void TFrmMokuranta::SetPaper(bool relayout)
{
    if (noPrinter_ || !printer_.HasPrinter())
        return;
    const PrinterMetrics pm = printer_.Metrics();
    const QSize viewport = scroll_->viewport()->size();
    const PageBounds b = ComputePageBounds(pm, screenDpi_, designScale_, viewport);
    if (b.paper.isEmpty())
        return;
    scroll_->horizontalScrollBar()->setValue(0);
    scroll_->verticalScrollBar()->setValue(0);
    surface_->SetPage(b, screenDpi_, designScale_);
    layout_->DesignBase.Bounds = b.designBase;
    engine_->SetMetrics(DesignMetrics{ZoomDpi(screenDpi_, designScale_), b.designBase.topLeft()});
    ApplyOrientation(layout_->DesignBase, layout_->Paper.Orientation);
    if (relayout)
        RelayoutAll();
    UpdateRulers();
    RefreshPropertyPanel(); // the pages work in the new metrics
}

void TFrmMokuranta::RelayoutAll()
{
    const DesignMetrics m = engine_->Metrics();
    FullRelayout(layout_->DesignBase, m);
    // Containers lay their parts out from their own millimetres; pictures
    // redraw at the new size.
    VisitElements(layout_->DesignBase, [&](TControl &el) {
        if (auto *photo = dynamic_cast<TPhoto *>(&el))
            LayoutPhoto(*photo, m);
    });
    VisitElements(layout_->DesignBase, [&](TControl &el) {
        if (auto *pic = dynamic_cast<TImageWW *>(&el)) {
            if (pic->hImage)
                FitPicture(*pic, m);
        }
    });
    surface_->update();
}

void TFrmMokuranta::UpdateRulers()
{
    const PageBounds &b = surface_->Page();
    const int sx = scroll_->horizontalScrollBar()->value();
    const int sy = scroll_->verticalScrollBar()->value();
    rulerYoko_->Ruler().SetDesignScale(designScale_);
    rulerTate_->Ruler().SetDesignScale(designScale_);
    rulerYoko_->Ruler().SetZeroPoint(b.paper.left() - sx + rulerTate_->width() + scroll_->frameWidth());
    rulerTate_->Ruler().SetZeroPoint(b.paper.top() - sy + scroll_->frameWidth());
    rulerYoko_->Changed();
    rulerTate_->Changed();
}

LayoutContext TFrmMokuranta::Context() const
{
    LayoutContext ctx;
    ctx.screenDpi = screenDpi_;
    ctx.design = engine_->Metrics();
    ctx.designSize = layout_->DesignBase.Bounds.size();
    ctx.programDir = ProgramFolder();
    ctx.defaults.fontName = DefaultFontName();
    const PageBounds page = surface_->Page();
    const int screenDpi = screenDpi_, scale = designScale_;
    const DesignMetrics metrics = engine_->Metrics();
    ctx.pictureToPhoto = [metrics](TLayout &l, TImageWW &pic) { PictureToPhoto(l, pic, metrics); };
    ctx.pagePicture = [page, screenDpi, scale](const TLayout &l) {
        PageView v{page.paper.size(), page.designBase.topLeft(), screenDpi, scale};
        return MakePagePicture(const_cast<TLayout &>(l), v);
    };
    return ctx;
}

// ---- showing and closing ----------------------------------------------------

void TFrmMokuranta::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    StartPrinter();
    if (noPrinter_) {
        RestoreWindowPlacement(this, PlacementKind::Main);
        return;
    }
    // The command line: a layout first, then photos sorted by name.
    QStringList photos;
    for (int i = 0; i < startArgs_.size(); ++i) {
        const QString &a = startArgs_[i];
        if (IsLayoutFile(a)) {
            if (i == 0)
                OpenLayout(a);
        } else if (IsPhotoFile(a)) {
            photos << a;
        }
    }
    photos.sort();
    if (!photos.isEmpty())
        PlacePhotos(photos, QPoint(310, 150));
    RestoreWindowPlacement(this, PlacementKind::Main);
    calendar_->LoadKinenbi();
    if (strip_->isVisible())
        strip_->SetFolder(ReadImageFilePath());
    surface_->SetCalendarMonth(calendar_->Year(), calendar_->Month(), calendar_->KinenbiKeys());
    MenuSet();
}

void TFrmMokuranta::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    if (shownOnce_)
        SetPaper(false);
}

void TFrmMokuranta::closeEvent(QCloseEvent *e)
{
    if (noPrinter_) {
        e->accept();
        return;
    }
    if (layout_->Changed) {
        const int r = Ask(ForDisplay(Message(QStringLiteral("E019"))),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (r == QMessageBox::Cancel || (r == QMessageBox::Yes && !CmdSave())) {
            e->ignore();
            return;
        }
    }
    calendar_->SaveKinenbi();
    WriteEnvExifPanelSize(rightPanel_->width() > 100);
    WriteEnvExifPnlWidth(rightWidth_);
    WriteEnvToolPanelSize(leftPanel_->width() > 100);
    WriteEnvToolPnlWidth(leftWidth_);
    WriteEnvPnlImageListSize(strip_->isVisible() && strip_->height() > 100);
    WriteEnvPnlImageListHeight(strip_->height());
    e->accept();
}

void TFrmMokuranta::keyPressEvent(QKeyEvent *e)
{
    QWidget *f = QApplication::focusWidget();
    if (qobject_cast<QAbstractSpinBox *>(f) || qobject_cast<QComboBox *>(f)) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    if (e->key() == Qt::Key_Delete) {
        const bool had = engine_->Current() != nullptr;
        engine_->DeleteSelection();
        if (had)
            DesignChanged();
        SelectionChanged();
        surface_->update();
        return;
    }
    if (e->key() == Qt::Key_F1) {
        CmdHelp();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void TFrmMokuranta::dragEnterEvent(QDragEnterEvent *e)
{
    if (!noPrinter_ && !LocalFiles(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void TFrmMokuranta::dropEvent(QDropEvent *e)
{
    surface_->listener.drop(e->mimeData(), surface_->ToDesign(surface_->mapFrom(this, e->position().toPoint())));
}

// ---- messages -----------------------------------------------------------------

int TFrmMokuranta::Ask(const QString &text, int buttons, int defaultButton)
{
    if (autoAnswer)
        return autoAnswer(text, buttons);
    QMessageBox box(QMessageBox::Question, captions_.mainWindowTexts().appName, text,
                    static_cast<QMessageBox::StandardButtons>(buttons), this);
    box.setDefaultButton(static_cast<QMessageBox::StandardButton>(defaultButton));
    return box.exec();
}

void TFrmMokuranta::ShowError(const QString &text)
{
    if (autoAnswer) {
        autoAnswer(text, QMessageBox::Ok);
        return;
    }
    QMessageBox::critical(this, QStringLiteral("Mokuranta"), text);
}

bool TFrmMokuranta::ConfirmDiscard(const QString &code)
{
    if (!layout_->Changed)
        return true;
    const int r = Ask(ForDisplay(Message(code)), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                      QMessageBox::Yes);
    if (r == QMessageBox::Cancel)
        return false;
    if (r == QMessageBox::Yes)
        return CmdSaveAs();
    return true;
}

void TFrmMokuranta::Beep() { QApplication::beep(); }

void TFrmMokuranta::Information(const QString &code)
{
    if (autoAnswer) {
        autoAnswer(Message(code), QMessageBox::Ok);
        return;
    }
    QMessageBox::information(this, QStringLiteral("Mokuranta"), ForDisplay(Message(code)));
}

void TFrmMokuranta::ShowStatus(const QString &text) { status0_->setText(text); }

void TFrmMokuranta::ShowRulerMarkers(const GroupExtent &x)
{
    if (!x.valid)
        return;
    const int ox = rulerYoko_->Ruler().ZeroPoint(), oy = rulerTate_->Ruler().ZeroPoint();
    rulerYoko_->Ruler().SetMarkers(ox + x.left, ox + x.right, true);
    rulerTate_->Ruler().SetMarkers(oy + x.top, oy + x.bottom, true);
    rulerYoko_->Changed();
    rulerTate_->Changed();
}

void TFrmMokuranta::ResetRulerMarkers()
{
    rulerYoko_->Ruler().ResetMarkers();
    rulerTate_->Ruler().ResetMarkers();
    rulerYoko_->Changed();
    rulerTate_->Changed();
}

bool TFrmMokuranta::ResizeElement(TControl &el, const QRect &bounds)
{
    auto *photo = dynamic_cast<TPhoto *>(&el);
    if (!photo)
        return false;
    // A photo refits its frame to the new outer size.
    const DesignMetrics m = engine_->Metrics();
    TImageWW *pic = PhotoPicture(*photo);
    const bool hasPicture = pic && pic->hImage;
    const double aspect = hasPicture ? PictureAspect(*pic) : 0;
    const bool easy = photoPage_->EasyTrimming();
    const bool portrait = PhotoFramePortrait(*photo, hasPicture, aspect, easy);
    FitPhotoFrameToOuter(*photo, PxToMm(portrait ? bounds.height() : bounds.width(), m.zoomDpi), m.zoomDpi,
                         hasPicture, aspect, easy);
    photo->Bounds.moveTopLeft(bounds.topLeft());
    StoreMillimetres(*photo, m);
    LayoutPhoto(*photo, m);
    if (pic)
        FitPicture(*pic, m);
    return true;
}

void TFrmMokuranta::ElementsPasted(const std::vector<TControl *> &elements)
{
    const DesignMetrics m = engine_->Metrics();
    for (TControl *el : elements)
        if (auto *photo = dynamic_cast<TPhoto *>(el)) {
            LayoutPhoto(*photo, m);
            if (TImageWW *pic = PhotoPicture(*photo))
                FitPicture(*pic, m);
        }
    DesignChanged();
}

void TFrmMokuranta::PrintExif(const std::vector<ExifRow> &rows)
{
    if (!ShowPrintDialog(printer_, this))
        return;
    SetPaper(true);
    QList<ExifListRow> list;
    for (const ExifRow &r : rows)
        list << ExifListRow{r.title, r.value};
    WaitCursor wait;
    const PrintResult r = PrintExifList(printer_, *layout_, list, true);
    if (!r.ok()) {
        QApplication::beep();
        ShowError(ForDisplay(Message(r.code)) + (r.detail.isEmpty() ? QString() : u'\n' + r.detail));
    }
}

void TFrmMokuranta::MenuSet()
{
    if (!noPrinter_)
        commands_->Enable(CommandStateOf(*engine_));
}

void TFrmMokuranta::RefreshPropertyPanel()
{
    TControl *cur = engine_->Current();
    const ElementSet set{cur, engine_->Selection(), engine_->Metrics()};
    for (PropertyPage *page : Pages())
        page->ShowFor(set);
    // The left panel turns to the page of the current element's kind.
    auto *cal = dynamic_cast<TImageNW *>(cur);
    if (TPhotoPage::PhotoOf(cur))
        pages_->setCurrentWidget(photoPage_);
    else if (cal && cal->CBoxType == 0)
        pages_->setCurrentWidget(calendar_);
    else if (cur)
        pages_->setCurrentIndex(0);
}

std::array<PropertyPage *, 5> TFrmMokuranta::Pages() const
{
    return {textTools_, elementTools_, photoPage_, calendar_, exifPanel_};
}

void TFrmMokuranta::ElementsDeleting(const QStringList &)
{
    for (PropertyPage *page : Pages())
        page->Forget(); // no page may keep a freed element
}

void TFrmMokuranta::PagePopupMenu(QPoint designPx)
{
    QMenu menu(this);
    commands_->FillPopup(menu, {PagePopupCommands()});
    menu.exec(surface_->mapToGlobal(surface_->FromDesign(designPx)));
}

void TFrmMokuranta::ElementPopupMenu(TControl &hit, QPoint designPx)
{
    const bool label = dynamic_cast<TLabelNW *>(&hit);
    const bool picture = dynamic_cast<TImageWW *>(&hit) || dynamic_cast<TPhoto *>(&hit) || InPhotoRange(hit.CtlNo);
    QMenu menu(this);
    commands_->FillPopup(menu, {label ? LabelPopupCommands() : std::span<const Cmd>{}, ElementPopupCommands(),
                                picture ? PicturePopupCommands() : std::span<const Cmd>{}});
    menu.exec(surface_->mapToGlobal(surface_->FromDesign(designPx)));
}

void TFrmMokuranta::SelectionChanged()
{
    RefreshPropertyPanel();
    MenuSet();
    elementTools_->ShowMode(engine_->Mode());
    UpdateTitle();
    surface_->update();
}

void TFrmMokuranta::DesignChanged()
{
    layout_->Changed = true;
    MenuSet();
    UpdateTitle();
}

void TFrmMokuranta::UpdateTitle()
{
    const MainWindowTexts t = captions_.mainWindowTexts();
    const QString name = layout_->FileName.isEmpty() ? t.noName : QFileInfo(layout_->FileName).completeBaseName();
    setWindowTitle(t.appName + QStringLiteral(" (") + name + QStringLiteral(")") + (layout_->Changed ? QStringLiteral(" *") : QString()));
}

// ---- files --------------------------------------------------------------------

void TFrmMokuranta::NewLayout()
{
    ElementsDeleting({});
    layout_->DesignBase.ClearChildren();
    layout_->Counter.Reset();
    layout_->FileName.clear();
    layout_->Changed = false;
    layout_->DesignBase.BackColor = kWhite;
    engine_->ResetForNewLayout();
    if (printer_.SelectDefault()) {
        printer_.SetOrientation(2);
        if (auto paper = printer_.ReadPaper())
            layout_->Paper = *paper;
    }
    SetPaper(false);
    SelectionChanged();
}

bool TFrmMokuranta::OpenLayout(const QString &path)
{
    LayoutError err;
    std::unique_ptr<TLayout> read = ReadLayoutFile(path, Context(), &err);
    if (!read) {
        QApplication::beep();
        ShowError(err.code.startsWith(u'E') ? ForDisplay(Message(err.code)) : err.code);
        return false;
    }
    // The page read replaces the current one only now, whole.
    ElementsDeleting({});
    AdoptLayout(*layout_, std::move(*read));
    layout_->FileName = path;
    if (layout_->FileType == 1)
        ApplyLayoutPrinter(printer_, layout_->DeviceMode, layout_->Paper);
    if (auto paper = printer_.ReadPaper())
        layout_->Paper.Borderless = paper->Borderless;
    engine_->ResetForNewLayout();
    SetPaper(true);
    AfterLayoutRead();
    WriteEnvLayoutDir(QFileInfo(path).absolutePath() + u'/');
    layout_->Changed = false;
    SelectionChanged();
    return true;
}

void TFrmMokuranta::AfterLayoutRead()
{
    // Pictures show their stored previews; one without a preview reads its
    // file again.
    const int workingSize = ReadEnvThumbFileSize();
    const DesignMetrics m = engine_->Metrics();
    VisitElements(layout_->DesignBase, [&](TControl &el) {
        auto *pic = dynamic_cast<TImageWW *>(&el);
        if (!pic || !pic->DisplayImage.isNull())
            return;
        if (!pic->DisplayJpeg.isEmpty())
            pic->DisplayImage.loadFromData(pic->DisplayJpeg, "JPEG");
        else if (EnsureWorkingCopy(*pic, workingSize))
            FitPicture(*pic, m);
    });
    surface_->update();
}

bool TFrmMokuranta::SaveLayout(const QString &path, bool saveAs)
{
    layout_->DeviceMode = printer_.DeviceModeBlock();
    if (auto paper = printer_.ReadPaper())
        layout_->Paper = *paper;
    layout_->DesignScale = designScale_;
    layout_->ContactRotate = ReadContactRotate();
    LayoutError err;
    if (!WriteLayoutFile(*layout_, path, Context(), saveAs, &err)) {
        QApplication::beep();
        ShowError(err.code.startsWith(u'E') ? ForDisplay(Message(err.code)) : err.code);
        return false;
    }
    WriteEnvLayoutDir(QFileInfo(path).absolutePath() + u'/');
    UpdateTitle();
    MenuSet();
    return true;
}

void TFrmMokuranta::PlacePhotos(const QStringList &files, QPoint designPx)
{
    if (files.isEmpty())
        return;
    DropContext ctx{layout_->DesignBase, designPx, engine_->Metrics(), designScale_,
                    [this](bool photo) { return layout_->NewName(photo); }};
    std::vector<PaletteFactory::Failure> failures;
    TControl *last = factory_.PlacePhotos(files, ctx, &failures);
    for (const auto &f : failures) {
        QApplication::beep();
        if (f.result == kPlaceScaleFailed)
            ShowError(ForDisplay(Message(QStringLiteral("E052"))));
        else
            ShowError(ForDisplay(UnreadablePictureMessage(f.path, f.why.leadCode == kIKLeadCodeNoHeadline)));
    }
    if (last) {
        engine_->SelectOnly(last);
        DesignChanged();
    }
    SelectionChanged();
}

void TFrmMokuranta::CmdNew()
{
    if (!ConfirmDiscard(QStringLiteral("E093")))
        return;
    NewLayout();
}

void TFrmMokuranta::CmdOpen()
{
    if (!ConfirmDiscard(QStringLiteral("E093")))
        return;
    const QString path = QFileDialog::getOpenFileName(this, QString(), ReadLayoutPath(),
                                                      QStringLiteral("レイアウト(*.cp2)"));
    if (!path.isEmpty())
        OpenLayout(path);
}

bool TFrmMokuranta::CmdSave()
{
    if (layout_->FileName.isEmpty())
        return CmdSaveAs();
    return SaveLayout(layout_->FileName, false);
}

bool TFrmMokuranta::CmdSaveAs()
{
    const QString start = layout_->FileName.isEmpty() ? ReadLayoutPath() : QFileInfo(layout_->FileName).absolutePath();
    QFileDialog dlg(this, QStringLiteral("レイアウトの登録"), start, QStringLiteral("レイアウト(*.cp2)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("cp2"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    return SaveLayout(dlg.selectedFiles().front(), true);
}

// ---- printing -----------------------------------------------------------------

void TFrmMokuranta::CmdPrinterSetup()
{
    if (!ShowPrinterSetupDialog(printer_, this))
        return;
    if (auto paper = printer_.ReadPaper())
        layout_->Paper = *paper;
    SetPaper(true);
    bool movable = false;
    for (const auto &c : layout_->DesignBase.Children())
        movable = movable || c->CanMoveFlg;
    if (movable)
        DesignChanged();
}

RenderOptions TFrmMokuranta::PageOptions() const
{
    RenderOptions o;
    o.screenDpi = screenDpi_;
    o.designScale = designScale_;
    o.calendarYear = calendar_->Year();
    o.calendarMonth = calendar_->Month();
    o.kinenbiKeys = calendar_->KinenbiKeys();
    return o;
}

void TFrmMokuranta::CmdPreview()
{
    SetPaper(true);
    // Preview and export draw the screen copies of the photos.
    const int workingSize = ReadEnvThumbFileSize();
    VisitElements(layout_->DesignBase, [workingSize](TControl &el) {
        if (auto *pic = dynamic_cast<TImageWW *>(&el))
            EnsureWorkingCopy(*pic, workingSize);
    });
    TFrmPreview::Show(*layout_, printer_, PageOptions(), this);
    SetPaper(true);
}

void TFrmMokuranta::CmdPrint()
{
    if (!ShowPrintDialog(printer_, this))
        return;
    SetPaper(true);
    RenderOptions o = PageOptions();
    o.ensureReachable = ReachableHook(MessageBoxReachUi(this));
    o.progress = [this] {
        progress_->setValue((progress_->value() + 5) % 100);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    WaitCursor wait;
    const PrintResult r = PrintPage(printer_, *layout_, o);
    progress_->setValue(0);
    if (!r.ok() && r.status == PrintResult::Failed) {
        QApplication::beep();
        ShowError(ForDisplay(Message(r.code)) + (r.detail.isEmpty() ? QString() : u'\n' + r.detail));
    }
    SetPaper(true);
}

// ---- element commands ---------------------------------------------------------

void TFrmMokuranta::CmdPageColor()
{
    FillCustomColors();
    const QColor c = QColorDialog::getColor(ToQColor(layout_->DesignBase.BackColor), this);
    StoreCustomColors();
    if (!c.isValid())
        return;
    engine_->SetPageColor(FromQColor(c));
    DesignChanged();
    surface_->update();
}

void TFrmMokuranta::CmdSize()
{
    const std::optional<SizeRequest> req = TFrmSetCtlSize::Ask(this);
    if (!req)
        return;
    engine_->ApplySize(*req);
    DesignChanged();
    SelectionChanged();
}

void TFrmMokuranta::CmdHelp() { QDesktopServices::openUrl(QUrl::fromLocalFile(HelpFile())); }

void TFrmMokuranta::CmdAbout()
{
    QMessageBox::about(this, QStringLiteral("Mokuranta"), QStringLiteral("Mokuranta\nVer 5.20"));
}

} // namespace moku
