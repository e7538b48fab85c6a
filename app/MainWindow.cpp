/*
 * Drives the main window, which owns the layout, editing engine, edit history, recovery file and
 * printer, and wires commands, tool bars and side panels to them. Every edit ends in
 * CommitEngineStep or DesignChanged, which commits a history step, derives the layout's Changed
 * flag from it and refreshes menus and title. The first showEvent runs start-up in order: printer,
 * zoom, history reset, recovery offer, autosave, shell arguments. Zoom changes pass through
 * SetZoom or SetZoomFit to ApplyZoom, then SetPaper, which recomputes page bounds and the engine's
 * metrics. Opening and saving read or write a whole layout and reset or mark the history.
 */
#include "app/MainWindow.h"

#include "app/AboutBox.h"
#include "app/calendar/CalendarPanel.h"
#include "app/Palette.h"
#include "app/LeftPages.h"
#include "app/PageArea.h"
#include "app/PagePictures.h"
#include "app/PaperHints.h"
#include "app/PrintCommands.h"
#include "app/dialogs/FrmKantanDesign.h"
#include "app/dialogs/FrmMokurantaConfig.h"
#include "app/SidePanels.h"
#include "app/StartArguments.h"
#include "app/captions/CaptionApplier.h"
#include "app/commands/CommandSet.h"
#include "core/Color.h"
#include "core/RecoveryFile.h"
#include "elements/exiflabel/ExifLabels.h"
#include "app/pages/ElementToolBar.h"
#include "app/pages/ExifPanel.h"
#include "app/pages/ContactPage.h"
#include "app/pages/GridPage.h"
#include "app/pages/PhotoPage.h"
#include "app/pages/TextToolBar.h"
#include "app/dialogs/DialogCommon.h"
#include "app/dialogs/FrmGetKinenbi.h"
#include "app/dialogs/FrmSetCtlSize.h"
#include "core/editing/HitTest.h"
#include "browse/TFramSBoxImageList.h"
#include "browse/TFrmFileGets2.h"
#include "elements/picture/Picture.h"
#include "output/PagePicture.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/Units.h"
#include "print/PrintDialogs.h"
#include "print/PrintJob.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QWindow>
#include <QLineEdit>
#include <QToolBar>
#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>

namespace moku {

static const QString kMain = QStringLiteral("Main"); // the catalogue section of the window's texts

// ---- construction -------------------------------------------------------------

TFrmMokuranta::TFrmMokuranta(const QStringList &args)
    : layout_(std::make_unique<TLayout>()), captions_(CaptionTable::Open()), startArgs_(args)
{
    setObjectName(QStringLiteral("FrmMokuranta"));
    setMinimumSize(1000, 600);
    setAcceptDrops(true);
    // The screen DPI is the primary screen's logical vertical DPI, rounded; with no screen, or a
    // value of 0 or less, 96 is used.
    screenDpi_ = QGuiApplication::primaryScreen() ? Nearest(QGuiApplication::primaryScreen()->logicalDotsPerInchY()) : 96;
    if (screenDpi_ <= 0)
        screenDpi_ = 96;
    // layout_ is built first in the initialiser list, so the engine and history can hold it; the
    // window itself is the engine's host.
    engine_ = std::make_unique<EditingEngine>(*layout_, factory_, static_cast<EditingHost &>(*this));
    // The history asks for a fresh Context at each use, so snapshots follow the current metrics
    // and paper.
    history_ = std::make_unique<EditHistory>(*layout_, [this] { return Context(); });
    recovery_ = std::make_unique<RecoveryFile>(StateFolder());
    autosave_ = new QTimer(this);
    // After each run the interval is read again from the setting. A setting of 0 still gives
    // max(1, 0) = 1 second, but AutoSaveNow then only removes the recovery file.
    connect(autosave_, &QTimer::timeout, this, [this] {
        AutoSaveNow();
        // A changed setting takes effect at the next write.
        autosave_->setInterval(std::max(1, Settings::Main::AutoSaveSec.Read()) * 1000);
    });
    // Pictures read the engine's metrics lazily; when they change, the page is repainted and the
    // menu states are refreshed.
    pictures_ = new TPagePictures(*layout_, [this] { return engine_->Metrics(); }, this);
    pictures_->changed = [this] { surface_->update(); MenuSet(); };

    // Order matters: commands are bound before menus and tool bars use them, and both tool bars
    // and panels must exist before Pages() and ApplyTexts reach them.
    commands_ = new CommandSet(this);
    BindCommands();
    commands_->BuildMenus(menuBar());
    BuildToolBars();
    BuildPanels();
    for (PropertyPage *page : Pages()) {
        // Every page shows what the change did, whichever page made it.
        page->onChange = [this](EditStep step) {
            // Edits typed into one field in a row are one step.
            QWidget *f = QApplication::focusWidget();
            const bool typing = qobject_cast<QAbstractSpinBox *>(f) || qobject_cast<QLineEdit *>(f) ||
                                qobject_cast<QComboBox *>(f);
            DesignChanged(step, typing ? QString::number(quintptr(f), 16) : QString());
            RefreshPropertyPanel(); // a change on one page shows on the others
            surface_->update();
        };
        // Pages that need a picture's data have it loaded through the shared picture cache.
        page->needPicture = [this](TImageWW &pic) { return pictures_->Ensure(pic); };
    }
    ApplyTexts();
    sides_->Restore(); // after the captions: the left side fits its pages' texts
    InstallDataErrorBoxes();
    RefreshPropertyPanel();
    FirstTimeCheck();
    // The default font name comes from the message catalogue, so it follows the chosen language.
    RememberDefaultFontName(Message(QStringLiteral("CONSTANT"), QStringLiteral("E050")));
    resize(1200, 800);
}

TFrmMokuranta::~TFrmMokuranta()
{
    // The placement is saved only when a printer was found, since without one the window showed a
    // stripped-down state.
    if (!noPrinter_)
        SaveWindowPlacement(this, PlacementKind::Main);
}

void TFrmMokuranta::BindCommands()
{
    // Each edit command first stores an EXIF value still being typed, then calls the engine
    // member, commits its step and refreshes everything that depends on the selection.
    auto edit = [this](Cmd id, auto op) {
        commands_->Bind(id, [this, op] {
            exifPanel_->StorePendingEdit();
            (engine_.get()->*op)();
            CommitEngineStep();
            SelectionChanged();
        });
    };
    commands_->Bind(Cmd::Undo, [this] { Undo(); });
    commands_->Bind(Cmd::FitPage, [this] { SetZoomFit(ZoomFit::Page); });
    commands_->Bind(Cmd::FitWidth, [this] { SetZoomFit(ZoomFit::Width); });
    commands_->Bind(Cmd::Zoom100, [this] { SetZoom(100); });
    commands_->Bind(Cmd::ZoomIn, [this] { SetZoom(StepZoom(designScale_, true)); });
    commands_->Bind(Cmd::ZoomOut, [this] { SetZoom(StepZoom(designScale_, false)); });
    commands_->Bind(Cmd::SoftProof, [this] { RefreshProof(); });
    commands_->Bind(Cmd::Redo, [this] { Redo(); });
    commands_->Bind(Cmd::New, [this] { CmdNew(); });
    commands_->Bind(Cmd::Open, [this] { CmdOpen(); });
    commands_->Bind(Cmd::Save, [this] { CmdSave(); });
    commands_->Bind(Cmd::SaveAs, [this] { CmdSaveAs(); });
    commands_->Bind(Cmd::Quit, [this] { close(); });
    commands_->Bind(Cmd::KantanDesign, [this] { CmdKantanDesign(); });
    commands_->Bind(Cmd::Config, [this] { CmdConfig(); });
    edit(Cmd::SelectAll, &EditingEngine::SelectAll);
    edit(Cmd::Deselect, &EditingEngine::DeselectAll);
    edit(Cmd::Cut, &EditingEngine::Cut);
    edit(Cmd::Copy, &EditingEngine::Copy);
    edit(Cmd::Paste, &EditingEngine::Paste);
    edit(Cmd::Front, &EditingEngine::BringToFront);
    edit(Cmd::Back, &EditingEngine::SendToBack);
    edit(Cmd::Delete, &EditingEngine::DeleteSelection);
    // The engine's alignment tags: 1-7 horizontal, 11-17 vertical, in the
    // order of the rows.
    for (const auto [first, tag0] : {std::pair{Cmd::AlignLeft, 1}, std::pair{Cmd::AlignUp, 11}})
        for (int i = 0; i < 7; ++i)
            commands_->Bind(Cmd(int(first) + i), [this, tag = tag0 + i] {
                engine_->Align(tag);
                CommitEngineStep();
                surface_->update();
            });
    commands_->Bind(Cmd::Size, [this] {
        // A cancelled dialog returns no value and changes nothing; likewise a cancelled colour
        // choice below.
        if (const std::optional<SizeRequest> req = TFrmSetCtlSize::Ask(this)) {
            engine_->ApplySize(*req);
            CommitEngineStep();
            SelectionChanged();
        }
    });
    commands_->Bind(Cmd::PageColor, [this] {
        if (const std::optional<TColor> c = PickColor(layout_->DesignBase.BackColor, this)) {
            engine_->SetPageColor(*c);
            CommitEngineStep();
            surface_->update();
        }
    });
    commands_->Bind(Cmd::Help, [] { OpenHelpFile(HelpTopic::Contents); });
    // The video page is the catalogue's URL or, when that is empty, the local help file.
    commands_->Bind(Cmd::YouTube, [this] { QDesktopServices::openUrl(VideoPageUrl(captions_)); });
    commands_->Bind(Cmd::About, [this] { ShowAboutBox(this); });
}

void TFrmMokuranta::BuildToolBars()
{
    setIconSize(QSize(20, 20)); // three bars of buttons fit 1000 pixels
    auto *top = addToolBar(QStringLiteral("PnlTop"));
    top->setObjectName(QStringLiteral("PnlTop"));
    top->setMovable(false);
    // Each group ends with a separator on the top bar.
    const std::initializer_list<Cmd> groups[] = {
        {Cmd::New, Cmd::Open, Cmd::Save},
        {Cmd::Print, Cmd::Preview, Cmd::PrintExif},
        {Cmd::Undo, Cmd::Redo},
        {Cmd::Cut, Cmd::Copy, Cmd::Paste, Cmd::SelectAll, Cmd::Deselect, Cmd::Delete, Cmd::Size, Cmd::Front,
         Cmd::Back}};
    for (const auto &group : groups) {
        for (Cmd id : group)
            commands_->AddTo(top, id);
        top->addSeparator();
    }
    AddPalette(top);
    top->addSeparator();
    // Item data in the zoom box: 0 fits the page, 1 fits the width, anything else is a percentage
    // (see ShowZoom).
    zoomBox_ = new QComboBox(top);
    zoomBox_->setObjectName(QStringLiteral("CBoxZoom"));
    zoomBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    zoomBox_->setFocusPolicy(Qt::ClickFocus);
    top->addWidget(zoomBox_);
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
        const int value = zoomBox_->itemData(index).toInt();
        // Values of 0 and 1 are fitting modes; larger values are percentages set directly.
        if (value <= 1)
            SetZoomFit(value == 0 ? ZoomFit::Page : ZoomFit::Width);
        else
            SetZoom(value);
        // The focus returns to the page so Delete and the arrow keys act on it again.
        surface_->setFocus();
    });
    top->addSeparator();
    commands_->AddTo(top, Cmd::Quit)->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // Each break starts a new row, so the top, text and element bars lie one under another.
    addToolBarBreak();
    textTools_ = new TTextToolBar(*commands_, this);
    addToolBar(textTools_);
    addToolBarBreak();
    elementTools_ = new TElementToolBar(*commands_, this);
    addToolBar(elementTools_);
    // A new selection mode refreshes the pages, menus and mode buttons through SelectionChanged.
    elementTools_->setMode = [this](SelectionMode m) {
        engine_->SetMode(m);
        SelectionChanged();
    };
}

void TFrmMokuranta::BuildPanels()
{
    // Left: the property page of the current element's kind.
    pages_ = new TLeftPages(*commands_, screenDpi_,
                            {[this](const QString &text) { ShowError(text); },
                             [this](bool photo) { return layout_->NewName(photo); },
                             [this] {
                                 // designScale_ is read each time the hook runs, so a grid built
                                 // after a zoom change uses the current zoom.
                                 return GridBuild{[this] { return layout_->NewName(false); },
                                                  Settings::Env::CaptionLabel.Read(), designScale_};
                             }});
    calendar_ = pages_->Calendar();
    // The surface's calendars repaint with the panel's month and the kinenbi keys current at that
    // moment.
    connect(calendar_, &TCalendarPanel::monthChanged, this,
            [this](int y, int m) { surface_->SetCalendarMonth(y, m, calendar_->KinenbiKeys()); });
    connect(calendar_, &TCalendarPanel::kinenbiChanged, this, [this](const QSet<QString> &keys) {
        surface_->SetCalendarMonth(calendar_->Year(), calendar_->Month(), keys);
    });
    calendar_->editKinenbi = [this](const TKinenbi *k) { return TFrmGetKinenbi::Ask(k, this); };
    // Centre: rulers around the scrolling page, the thumbnail strip below.
    area_ = new TPageArea(screenDpi_);
    surface_ = area_->Surface();
    surface_->SetLayout(layout_.get());
    surface_->SetEngine(engine_.get());
    area_->PutFolderCommandBefore(commands_->Action(Cmd::Save));
    // A taller or shorter thumbnail strip changes the viewport, so a fitting zoom is recomputed.
    connect(area_->Strip(), &TFramSBoxImageList::heightChanged, this, [this] { ViewportChanged(); });

    // Right: the shooting-information display.
    exifPanel_ = new TExifPanel(*commands_);
    exifPanel_->print = [this](const std::vector<ExifRow> &rows) { printing_->PrintExif(rows); };
    exifPanel_->inform = [this](const QString &code) { Information(code); };
    // An EXIF drag takes the panel's current picture; the label request is for the BBtnExif button
    // when that is the drag's source.
    factory_.exifSource = [this](DragSource source) {
        return PaletteFactory::ExifDrag{exifPanel_->Picture(),
                                        exifPanel_->LabelRequest(source == DragSource::BBtnExif)};
    };

    sides_ = new TSidePanels(pages_, area_, exifPanel_, this);
    // Resizing the side panels changes the viewport, handled like a window resize.
    sides_->widthsChanged = [this] { ViewportChanged(); };
    setCentralWidget(sides_);

    status0_ = new QLabel(this);
    status1_ = new QLabel(this);
    progress_ = new QProgressBar(this);
    progress_->setMaximumWidth(200);
    progress_->setTextVisible(false);
    // The first status label stretches over the free width; the progress bar and second label stay
    // at the right.
    statusBar()->addWidget(status0_, 1);
    statusBar()->addPermanentWidget(progress_);
    statusBar()->addPermanentWidget(status1_);
    // The printing commands get the window, the progress bar and callbacks for setting the paper,
    // the page's render options, committing a paper change and showing errors.
    printing_ = std::make_unique<TPrintCommands>(
        *commands_, printer_, *layout_,
        TPrintCommands::Window{this, progress_,
                               [this](bool relayout) {
                                   // Printing and the preview begin here: an EXIF value still
                                   // being typed goes onto the page first.
                                   exifPanel_->StorePendingEdit();
                                   SetPaper(relayout);
                               },
                               [this] { return PageOptions(); }, [this] { DesignChanged(EditStep::Paper); },
                               [this](const QString &text) { ShowError(text); }});

    // Design surface events go to the editing engine.
    area_->RouteMouseTo(*engine_, [this] {
        CommitEngineStep(); // a drag is one step, taken when the button comes up
        MenuSet();
        UpdateTitle();
    }, [this] {
        if (dynamic_cast<TLabelNW *>(engine_->Current()))
            textTools_->EditText();
    });
    surface_->listener.key = [this](QKeyEvent *e) { return PageKey(e); };
    surface_->listener.zoom = [this](bool in, QPoint at) { SetZoom(StepZoom(designScale_, in), at); };
    // Without a printer no drag is accepted; a palette tool asks the engine whether the point can
    // take it, and anything else needs at least one local file.
    surface_->listener.dragOver = [this](const QMimeData *mime, QPoint p) {
        if (noPrinter_)
            return false;
        if (const auto tool = PaletteTool(mime))
            return engine_->DragOver(*tool, p);
        return !LocalFiles(mime).isEmpty();
    };
    surface_->listener.drop = [this](const QMimeData *mime, QPoint p) {
        exifPanel_->StorePendingEdit();
        if (const auto tool = PaletteTool(mime)) {
            engine_->Drop(*tool, p);
            CommitEngineStep();
            SelectionChanged();
            surface_->update();
            return;
        }
        const QStringList files = LocalFiles(mime);
        // The first layout file among the dropped files opens alone, after confirmation, and the
        // other files are ignored.
        for (const QString &f : files)
            if (IsLayoutFile(f)) {
                if (ConfirmDiscard(QStringLiteral("E093")))
                    OpenLayout(f);
                return;
            }
        // Every file goes to the placing, which names each one that holds
        // no photo it can place (a raw file, a film, a broken file) instead
        // of passing over it without a word.
        const bool onGrid = TGridPage::GridOf(ElementAt(layout_->DesignBase, p)) != nullptr;
        const QStringList &photos = files;
        if (!onGrid) {
            PlacePhotos(photos, p);
            return;
        }
        factory_.SetDroppedFiles(photos);
        engine_->Drop(DragSource::Thumbnails, p);
        CommitEngineStep();
        ReportPlaceFailures(factory_.TakeFailures());
        SelectionChanged();
    };
}

void TFrmMokuranta::ApplyTexts()
{
    // The catalogue is reopened, so captions edited since start-up are shown.
    captions_ = CaptionTable::Open();
    ApplyCaptions(this, captions_, {kMain, QStringLiteral("Frame_Exif"), QStringLiteral("Frame_LensDB"),
                                    QStringLiteral("Main_Photo"), QStringLiteral("Main_Photot"),
                                    QStringLiteral("Main_Calendar"), QStringLiteral("Main_MlImage")});
    calendar_->ApplyTexts(captions_);
    commands_->ApplyTexts(captions_, kMain);
    // A button with neither icon nor caption shows its hint.
    for (QToolButton *b : findChildren<QToolButton *>())
        if (b->text().isEmpty() && b->icon().isNull())
            b->setText(b->toolTip());
    ApplyWindowFont(this, captions_.mainWindowTexts());
    UpdateTitle();
    // The paper hints are rebuilt because their texts come from the catalogue just read.
    surface_->SetPaperHints(BuildPaperHints(layout_->Paper, captions_));
}

// ---- printer and page -----------------------------------------------------------

void TFrmMokuranta::StartPrinter()
{
    // With no default printer the window switches to the closing-only state and goes no further.
    if (!printer_.SelectDefault()) {
        EnterNoPrinterState();
        return;
    }
    printer_.SetOrientation(2);
    // The paper is read after the orientation call, so layout_->Paper holds the printer's paper as
    // it stands after that call.
    if (auto paper = printer_.ReadPaper())
        layout_->Paper = *paper;
    // No relayout: there are no pictures yet to place again.
    SetPaper(false);
}

void TFrmMokuranta::EnterNoPrinterState()
{
    // noPrinter_ makes most handlers return early from here on.
    noPrinter_ = true;
    ClearCaptions(this);
    commands_->KeepOnlyClosing();
    const QString fileCaption = captions_.caption(kMain, QStringLiteral("MMenu_File"));
    // The file menu keeps a title even when the catalogue has no caption for it.
    commands_->Menu(Cmd::FileMenu)->setTitle(fileCaption.isEmpty() ? QStringLiteral("ファイル(&F)") : fileCaption);
    for (QToolBar *tb : findChildren<QToolBar *>())
        tb->setEnabled(false);
    sides_->LeftPanel()->setEnabled(false);
    sides_->RightPanel()->setEnabled(false);
    area_->HideRulers();
    surface_->SetNoPrinter(true);
    QApplication::beep();
    ShowError(ForDisplay(NoPrinterMessage()));
}

void TFrmMokuranta::SetPaper(bool relayout)
{
    // Without a printer there are no metrics to lay out the page with.
    if (noPrinter_ || !printer_.HasPrinter())
        return;
    const PrinterMetrics pm = printer_.Metrics();
    const QSize viewport = area_->Viewport();
    // The page bounds follow the printer's metrics, the screen DPI, the zoom and the viewport; an
    // empty paper rect leaves everything as it was.
    const PageBounds b = ComputePageBounds(pm, screenDpi_, designScale_, viewport);
    if (b.paper.isEmpty())
        return;
    // Scrolling goes back to the origin before the surface takes its new size.
    area_->ScrollToOrigin();
    surface_->SetPage(b, screenDpi_, designScale_);
    layout_->DesignBase.Bounds = b.designBase;
    // The engine's metrics carry the zoom DPI and the design base's offset on the paper, both used
    // for every element position.
    engine_->SetMetrics(DesignMetrics{ZoomDpi(screenDpi_, designScale_), b.designBase.topLeft()});
    ApplyOrientation(layout_->DesignBase, layout_->Paper.Orientation);
    // A relayout places every picture again for the new metrics, which a zoom or screen change
    // needs and a plain viewport change does not.
    if (relayout)
        pictures_->RelayoutAll();
    area_->UpdateRulers(designScale_);
    if (surface_->Proofing())
        RefreshProof(); // the printer may be another one now
    RefreshPropertyPanel(); // the pages work in the new metrics
    surface_->SetPaperHints(BuildPaperHints(layout_->Paper, captions_));
}

LayoutContext TFrmMokuranta::Context() const
{
    // The lambdas below capture copies of the page, DPI, scale and metrics, so they use the state
    // at the moment Context was called, not later changes.
    LayoutContext ctx;
    ctx.screenDpi = screenDpi_;
    ctx.design = engine_->Metrics();
    ctx.designSize = layout_->DesignBase.Bounds.size();
    ctx.paper = layout_->Paper;
    ctx.programDir = ProgramFolder();
    ctx.defaultFontName = DefaultFontName();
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
    // Only the first show runs start-up; later shows, for example after minimising, do nothing
    // more.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // Screen copies of photos are made for this screen's device pixels, and
    // again when the window moves to a screen of another density.
    SetScreenCopyScale(devicePixelRatioF());
    if (QWindow *handle = windowHandle())
        connect(handle, &QWindow::screenChanged, this, [this] {
            // Only a real change of device pixel ratio remakes the screen copies and places the
            // pictures again.
            if (devicePixelRatioF() == ScreenCopyScale())
                return;
            SetScreenCopyScale(devicePixelRatioF());
            SetPaper(true);
        });
    StartPrinter();
    // Without a printer only the window's placement is restored; zoom, history, recovery and
    // autosave are skipped.
    if (noPrinter_) {
        RestoreWindowPlacement(this, PlacementKind::Main);
        return;
    }
    // The zoom the user chose last; the whole page only when it would not fit.
    if (const int zoom = Settings::Main::Zoom.Read(); zoom <= 1) {
        const ZoomFit fit = zoom == 0 ? ZoomFit::Page : ZoomFit::Width;
        const int percent = FitZoom(printer_.Metrics(), screenDpi_, area_->Viewport(), fit);
        // A fit that comes to less than 100 % stays a fit mode. A fit of 140 %, for example, turns
        // fitting off and shows the page at 100 %.
        zoomFit_ = percent < 100 ? fit : ZoomFit::None;
        ApplyZoom(std::min(percent, 100), std::nullopt);
    } else {
        ApplyZoom(zoom, std::nullopt);
    }
    ShowZoom();
    // The history starts from the page as shown at the chosen zoom.
    ResetHistory();
    // Recovery is offered before the shell's files, so a recovered page is open when photos are
    // placed on it.
    OfferRecovery();
    autosave_->start(std::max(1, Settings::Main::AutoSaveSec.Read()) * 1000);
    OpenFromShell(startArgs_); // photos as if dropped from the shell
    RestoreWindowPlacement(this, PlacementKind::Main);
    calendar_->LoadKinenbi();
    area_->Strip()->SetFolder(ReadImageFilePath());
    surface_->SetCalendarMonth(calendar_->Year(), calendar_->Month(), calendar_->KinenbiKeys());
    MenuSet();
}

void TFrmMokuranta::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    ViewportChanged();
}

void TFrmMokuranta::ViewportChanged()
{
    // Before the first show there is no printer state or viewport to fit.
    if (!shownOnce_)
        return;
    if (zoomFit_ != ZoomFit::None && !noPrinter_ && printer_.HasPrinter()) {
        const int fit = FitZoom(printer_.Metrics(), screenDpi_, area_->Viewport(), zoomFit_);
        // A changed fit percentage goes through ApplyZoom, which sets the paper itself, so the
        // return avoids doing it twice.
        if (fit != designScale_) {
            ApplyZoom(fit, std::nullopt);
            return;
        }
    }
    SetPaper(false);
}

void TFrmMokuranta::SetZoomFit(ZoomFit fit)
{
    zoomFit_ = fit;
    // The fit mode is stored as 0 or 1 even without a printer, so it applies at the next start.
    Settings::Main::Zoom.Write(fit == ZoomFit::Page ? 0 : 1);
    if (noPrinter_ || !printer_.HasPrinter())
        return;
    ApplyZoom(FitZoom(printer_.Metrics(), screenDpi_, area_->Viewport(), fit), std::nullopt);
}

void TFrmMokuranta::SetZoom(int percent, std::optional<QPoint> anchor)
{
    zoomFit_ = ZoomFit::None;
    // Any percentage, from a step or the wheel, is held between kZoomMin and kZoomMax before it is
    // stored and applied.
    percent = std::clamp(percent, kZoomMin, kZoomMax);
    Settings::Main::Zoom.Write(percent);
    ApplyZoom(percent, anchor);
}

void TFrmMokuranta::ApplyZoom(int percent, std::optional<QPoint> anchor)
{
    // The same percentage only refreshes the zoom box, for example to update a fit entry's label.
    if (percent == designScale_) {
        ShowZoom();
        return;
    }
    // Where the anchor is in the viewport, and the millimetres under it.
    const QPoint inViewport = anchor ? *anchor - area_->ScrollOffset() : QPoint();
    const QPointF mm = anchor ? QPointF(surface_->ToDesign(*anchor)) * 25.4 / engine_->Metrics().zoomDpi : QPointF();
    designScale_ = percent;
    layout_->DesignScale = percent; // the engine's sizes follow the same zoom
    SetPaper(true);                 // every element placed from its millimetres again
    if (anchor) {
        const int dpi = engine_->Metrics().zoomDpi;
        const QPoint now = surface_->FromDesign(QPoint(Nearest(mm.x() * dpi / 25.4), Nearest(mm.y() * dpi / 25.4)));
        area_->ScrollTo(now - inViewport);
    }
    // The status line shows the current element's position in the new zoom's terms.
    if (engine_->Current())
        ShowStatus(engine_->CurrentPositionText());
    ShowZoom();
    surface_->update();
}

void TFrmMokuranta::ShowZoom()
{
    if (!zoomBox_)
        return;
    // No signal of the box fires while its items are rebuilt.
    const QSignalBlocker quiet(zoomBox_);
    const auto text = [this](const char *key) { return captions_.textOrDefault(kMain, QLatin1String(key)); };
    zoomBox_->clear();
    // The fitting entries say the percent they come to now.
    const QString now = QStringLiteral(" (%1%)").arg(designScale_);
    zoomBox_->addItem(text("CBoxZoom_FitPage") + (zoomFit_ == ZoomFit::Page ? now : QString()), 0);
    zoomBox_->addItem(text("CBoxZoom_FitWidth") + (zoomFit_ == ZoomFit::Width ? now : QString()), 1);
    // A fit mode selects item 0 or 1; otherwise the matching percentage is found below, and -1
    // means none is found yet.
    int current = zoomFit_ == ZoomFit::Page ? 0 : zoomFit_ == ZoomFit::Width ? 1 : -1;
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it) {
        // A percentage that is not a step goes just before the first listed step below it. For
        // instance, 120 goes before 100 when the list runs 150, 100. findData stops it being added
        // twice.
        if (current < 0 && *it < designScale_ && zoomBox_->findData(designScale_) < 0) {
            zoomBox_->addItem(QStringLiteral("%1%").arg(designScale_), designScale_);
            current = zoomBox_->count() - 1;
        }
        zoomBox_->addItem(QStringLiteral("%1%").arg(*it), *it);
        if (current < 0 && *it == designScale_)
            current = zoomBox_->count() - 1;
    }
    // A percentage below every step is appended last.
    if (current < 0) {
        zoomBox_->addItem(QStringLiteral("%1%").arg(designScale_), designScale_);
        current = zoomBox_->count() - 1;
    }
    zoomBox_->setCurrentIndex(current);
}

void TFrmMokuranta::closeEvent(QCloseEvent *e)
{
    // Without a printer nothing was edited, so the window closes at once.
    if (noPrinter_) {
        e->accept();
        return;
    }
    if (layout_->Changed) {
        const int r = Ask(ForDisplay(Message(QStringLiteral("E019"))),
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        // Cancel, or Yes with a save that fails or is cancelled, keeps the window open; No closes
        // without saving.
        if (r == QMessageBox::Cancel || (r == QMessageBox::Yes && !CmdSave())) {
            e->ignore();
            return;
        }
    }
    recovery_->Remove(); // a normal end leaves nothing to recover
    calendar_->SaveKinenbi();
    exifPanel_->Close();
    sides_->Save();
    // The strip's state is stored as a flag, expanded when it is taller than 100 pixels, beside
    // its expanded height.
    Settings::Env::PnlImageListSize.Write(area_->Strip()->height() > 100);
    Settings::Env::PnlImageListHeight.Write(area_->Strip()->ExpandedHeight());
    e->accept();
}

bool TFrmMokuranta::PageKey(QKeyEvent *e)
{
    if (noPrinter_)
        return false;
    // Delete first stores an EXIF value still being typed, so it is not lost with the selection.
    if (e->key() == Qt::Key_Delete) {
        exifPanel_->StorePendingEdit();
        engine_->DeleteSelection();
        CommitEngineStep();
        SelectionChanged();
        return true;
    }
    // Arrow keys move the selection one pixel, ten with Shift.
    const int step = e->modifiers() & Qt::ShiftModifier ? 10 : 1;
    QPoint d;
    switch (e->key()) {
    case Qt::Key_Left: d = {-step, 0}; break;
    case Qt::Key_Right: d = {step, 0}; break;
    case Qt::Key_Up: d = {0, -step}; break;
    case Qt::Key_Down: d = {0, step}; break;
    // Other keys return false so the surface hands them to QWidget.
    default: return false;
    }
    // Only a real move becomes a history step, but the arrow key is used up either way.
    if (engine_->Nudge(d.x(), d.y())) {
        CommitEngineStep();
        surface_->update();
    }
    return true;
}

void TFrmMokuranta::keyPressEvent(QKeyEvent *e)
{
    // Keys that no field, list or grid took act on the page only when the
    // focus is nowhere in particular: a Delete in the EXIF grid, the lens
    // list or a property field never deletes an element.
    QWidget *f = QApplication::focusWidget();
    // The page counts as focused when no widget has focus, or the window, the surface or one of
    // its ancestors does, or a tool bar or button does.
    const bool onPage = !f || f == this || f == surface_ || f->isAncestorOf(surface_) ||
                        qobject_cast<QToolBar *>(f) || qobject_cast<QAbstractButton *>(f);
    // Only Delete is handled here; arrow keys reach PageKey only through the surface's own key
    // listener.
    if (e->key() == Qt::Key_Delete && onPage && PageKey(e))
        return;
    if (e->key() == Qt::Key_F1) {
        OpenHelpFile(HelpTopic::Contents);
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void TFrmMokuranta::dragEnterEvent(QDragEnterEvent *e)
{
    // The window accepts drags of local files only; palette tools are handled by the surface.
    if (!noPrinter_ && !LocalFiles(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void TFrmMokuranta::dropEvent(QDropEvent *e)
{
    // A drop beside the page is converted from window to surface coordinates, then to design-base
    // pixels, and handled as if it were dropped on the surface at that point.
    surface_->listener.drop(e->mimeData(), surface_->ToDesign(surface_->mapFrom(this, e->position().toPoint())));
}

// ---- messages -----------------------------------------------------------------

int TFrmMokuranta::Ask(const QString &text, int buttons, int defaultButton)
{
    // When autoAnswer is set, it answers instead of a box being shown, and its return value is the
    // button.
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
    // An unchanged page is discarded without asking.
    if (!layout_->Changed)
        return true;
    const int r = Ask(ForDisplay(Message(code)), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                      QMessageBox::Yes);
    if (r == QMessageBox::Cancel)
        return false;
    // Yes always asks for a file name through Save As, even when the page has one, and the page is
    // discarded only if that save succeeds.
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
void TFrmMokuranta::ShowRulerMarkers(const GroupExtent &x) { area_->ShowRulerMarkers(x); }
void TFrmMokuranta::ResetRulerMarkers() { area_->ResetRulerMarkers(); }

bool TFrmMokuranta::ResizeElement(TControl &el, const QRect &bounds)
{
    // Contact sheets, grids and photos are resized by their pages; false tells the engine this
    // window resized nothing.
    if (auto *sheet = dynamic_cast<TContactWW *>(&el)) {
        pages_->Contact()->ResizeTo(*sheet, bounds, engine_->Metrics());
        return true;
    }
    if (auto *grid = dynamic_cast<TMlImageWW *>(&el)) {
        // A grid is held inside the design base's own rectangle, and the pages then show its new
        // size.
        pages_->Grid()->ResizeTo(*grid, bounds, QRect(QPoint(0, 0), layout_->DesignBase.Bounds.size()), engine_->Metrics());
        RefreshPropertyPanel();
        return true;
    }
    auto *photo = dynamic_cast<TPhoto *>(&el);
    if (!photo)
        return false;
    pages_->Photo()->ResizeTo(*photo, bounds, engine_->Metrics());
    return true;
}

void TFrmMokuranta::ElementsPasted(const std::vector<TControl *> &elements)
{
    pictures_->LayOutPasted(elements);
}

void TFrmMokuranta::MenuSet()
{
    if (noPrinter_)
        return;
    // Enable states come from the engine's selection, with undo and redo from the history.
    CommandState state = CommandStateOf(*engine_);
    state.undo = history_->CanUndo();
    state.redo = history_->CanRedo();
    commands_->Enable(state);
    // The items say what they would undo or redo (a catalogue kept from an
    // older version lacks these texts: the built-in ones stand in).
    const auto text = [this](const QString &key) { return captions_.textOrDefault(kMain, key); };
    // With a step, the item reads the menu key's "_Step" text with %1 replaced by that step's
    // text; with no step, it reads the "_Caption" text.
    const auto caption = [&text, this](Cmd id, std::optional<EditStep> step) {
        const QString key = QLatin1String(RowOf(id).menuKey);
        commands_->Action(id)->setText(step ? text(key + QLatin1String("_Step")).arg(text(QLatin1String(EditStepKey(*step))))
                                            : text(key + QLatin1String("_Caption")));
    };
    caption(Cmd::Undo, history_->UndoStep());
    caption(Cmd::Redo, history_->RedoStep());
}

void TFrmMokuranta::RefreshPropertyPanel()
{
    TControl *cur = engine_->Current();
    // Every page sees the same set of current element, selection and metrics, so a change on one
    // page shows on the others.
    const ElementSet set{cur, engine_->Selection(), engine_->Metrics()};
    for (PropertyPage *page : Pages())
        page->ShowFor(set);
    // The engine learns the EXIF panel's picture before the left stack turns its page.
    engine_->SetExifPicture(exifPanel_->Picture());
    pages_->TurnTo(cur);
}

std::array<PropertyPage *, 7> TFrmMokuranta::Pages() const
{
    // The order is fixed; each of these pages gets onChange, ShowFor and Forget.
    return {textTools_, elementTools_, pages_->Photo(), pages_->Grid(), pages_->Contact(), calendar_, exifPanel_};
}

void TFrmMokuranta::StorePendingExifEdits() { exifPanel_->StorePendingEdit(); }

void TFrmMokuranta::ElementsDeleting(const QStringList &)
{
    for (PropertyPage *page : Pages())
        page->Forget(); // no page may keep a freed element
}

void TFrmMokuranta::PagePopupMenu(QPoint designPx) { Popup({PagePopupCommands()}, designPx); }

void TFrmMokuranta::ElementPopupMenu(TControl &hit, QPoint designPx)
{
    // The element's own menu: its kind's commands around the edit commands.
    const std::span<const Cmd> none;
    // Grids and contact sheets count as picture elements for the menu as well as anything
    // ShowsPicture accepts.
    const bool picture = ShowsPicture(&hit) || hit.CtlNo == kMlImage || hit.CtlNo == kContact;
    // The menu is built from parts: label commands, the edit commands, picture, line and panel
    // commands; a kind that does not apply gives an empty part.
    Popup({dynamic_cast<TLabelNW *>(&hit) ? LabelPopupCommands() : none, ElementPopupCommands(),
           picture ? PicturePopupCommands() : none, dynamic_cast<TLineNW *>(&hit) ? LinePopupCommands() : none,
           IsPanelKind(hit.CtlNo) ? PanelPopupCommands() : none},
          designPx);
}

void TFrmMokuranta::Popup(std::initializer_list<std::span<const Cmd>> parts, QPoint designPx)
{
    MenuSet(); // the context menu follows the same rules as the menu bar
    QMenu menu(this);
    commands_->FillPopup(menu, parts);
    // The design point goes to surface coordinates, then to the screen, so the menu opens at the
    // click.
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

void TFrmMokuranta::DesignChanged(EditStep step, const QString &mergeKey)
{
    // A pending engine step is always taken. A generic Change takes the engine's more specific
    // step, so the history names it.
    const std::optional<EditStep> engineStep = engine_->TakeStep();
    if (step == EditStep::Change && engineStep)
        step = *engineStep;
    history_->Commit(step, mergeKey);
    // The file holds exactly what the history compares, so the page is
    // modified exactly when it is not the state last saved.
    layout_->Changed = !history_->AtSaved();
    MenuSet();
    UpdateTitle();
}

void TFrmMokuranta::CommitEngineStep()
{
    // Nothing is committed when the engine has no pending step.
    if (const std::optional<EditStep> step = engine_->TakeStep())
        DesignChanged(*step);
}

void TFrmMokuranta::ResetHistory()
{
    // A pending step is dropped, not committed: the current state becomes the history's start.
    engine_->TakeStep();
    // Reset is told whether the current state counts as saved; an unchanged page also clears any
    // recovery file.
    history_->Reset(!layout_->Changed);
    if (!layout_->Changed)
        recovery_->Remove();
    MenuSet();
    UpdateTitle();
}

void TFrmMokuranta::AutoSaveNow()
{
    if (noPrinter_)
        return;
    // An EXIF value still being typed goes into the page before it is written.
    exifPanel_->StorePendingEdit();
    // An unchanged page or an autosave setting of 0 leaves no recovery file.
    if (!layout_->Changed || Settings::Main::AutoSaveSec.Read() == 0) {
        recovery_->Remove();
        return;
    }
    // The same revision already written, and still on disk, is not written again.
    if (history_->Revision() == autosaved_ && recovery_->Exists())
        return;
    LayoutContext ctx = Context();
    ctx.pagePicture = nullptr; // the page's picture is made when the user saves
    // The revision is recorded only when the write succeeds, so a failed write is tried again next
    // time.
    if (recovery_->Write(WriteLayoutBytes(*layout_, ctx), layout_->FileName))
        autosaved_ = history_->Revision();
}

void TFrmMokuranta::OfferRecovery()
{
    std::vector<LeftPage> left = RecoveryFile::LeftBehind(StateFolder());
    if (left.empty())
        return;
    // The newest page is offered; older ones wait for later starts.
    LeftPage &page = left.front();
    const QString fileName = page.FileName();
    const QString shown = fileName.isEmpty() ? captions_.mainWindowTexts().noName : fileName;
    // The question holds message E140, the page's file name (or the no-name text) with the time it
    // was written, then message E141.
    const QString text = Message(QStringLiteral("E140")) + QStringLiteral("\n\n[ ") + shown + QStringLiteral("  ") +
                         QLocale().toString(page.Written(), QLocale::ShortFormat) + QStringLiteral(" ]\n\n") +
                         Message(QStringLiteral("E141"));
    // Any answer but Yes discards the left-behind page.
    if (Ask(ForDisplay(text), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes) {
        page.Discard();
        return;
    }
    const QString layoutDir = Settings::Env::LayoutDir.Read();
    const bool read = OpenLayout(page.LayoutPath());
    Settings::Env::LayoutDir.Write(layoutDir); // the state folder is not where layouts live
    if (!read)
        return; // the message said why; the file stays for another try
    page.Discard();
    recovered_ = true;
    // The page is what it was: its own file's, and not saved there yet.
    layout_->FileName = fileName;
    layout_->Changed = true;
    // With Changed set, the reset history does not count the recovered page as saved, and
    // AutoSaveNow writes a recovery file for this run at once.
    ResetHistory();
    AutoSaveNow();
}

void TFrmMokuranta::RefreshProof()
{
    QAction *toggle = commands_->Action(Cmd::SoftProof);
    PageColour proof;
    // Turned off, the surface gets an inactive proof and shows the page as it is.
    if (toggle->isChecked()) {
        QString code, path;
        const std::optional<PageColour> stored = StoredPrinterColour(printer_.Name(), &code, &path);
        if (!stored) {
            QApplication::beep();
            ShowError(ForDisplay(ProfileFailureMessage(code, path)));
        } else if (!stored->Active()) {
            QApplication::beep(); // the printer has no profile to proof through (プリンター設定 › カラー管理)
        } else {
            proof = AsProof(*stored, Settings::Preview::GamutWarning.Read());
        }
        // The toggle is turned back off whenever no active proof came of it.
        toggle->setChecked(proof.Active());
    }
    surface_->SetProof(proof);
}

void TFrmMokuranta::Undo() { StepHistory(false); }
void TFrmMokuranta::Redo() { StepHistory(true); }

void TFrmMokuranta::StepHistory(bool redo)
{
    exifPanel_->StorePendingEdit();
    DesignChanged(); // what is not a step yet becomes one first
    if (redo ? !history_->CanRedo() : !history_->CanUndo())
        return;
    // The paper and device block from before the step are kept, to compare with the state the step
    // brings back.
    const TPrinterRec paper = layout_->Paper;
    const QByteArray deviceMode = layout_->DeviceMode;
    ElementsDeleting({}); // the pages let go of the elements about to be replaced
    // The history returns the names of the elements the step touched, or nothing.
    const std::optional<QStringList> touched = redo ? history_->Redo() : history_->Undo();
    layout_->Changed = !history_->AtSaved();
    // A step that changed the paper changes the printer back with it.
    const TPrinterRec &now = layout_->Paper;
    if (layout_->DeviceMode != deviceMode || now.Orientation != paper.Orientation || now.PaperSize != paper.PaperSize ||
        now.PaperWidth != paper.PaperWidth || now.PaperLength != paper.PaperLength || now.FormName != paper.FormName) {
        // The printer takes the paper the state was made with (its stored
        // block may be older than the paper chosen since).
        printer_.WritePaper(layout_->Paper);
        // The viewport pass fits the zoom again and sets up the paper from the printer just
        // changed.
        ViewportChanged();
    }
    // The touched elements become the selection; without names, an empty list is passed.
    engine_->SelectAfterHistory(touched.value_or(QStringList()));
    UpdateTitle();
    surface_->update();
}

void TFrmMokuranta::UpdateTitle()
{
    const MainWindowTexts t = captions_.mainWindowTexts();
    // The title shows the file's name without folder and last extension ("a.b.mkl" gives "a.b"),
    // then " *" while the page is changed.
    const QString name = layout_->FileName.isEmpty() ? t.noName : QFileInfo(layout_->FileName).completeBaseName();
    setWindowTitle(t.appName + QStringLiteral(" (") + name + QStringLiteral(")") + (layout_->Changed ? QStringLiteral(" *") : QString()));
}

// ---- files --------------------------------------------------------------------

void TFrmMokuranta::NewLayout()
{
    // The pages let go of the elements before the design base's children are cleared.
    ElementsDeleting({});
    layout_->DesignBase.ClearChildren();
    layout_->Counter.Reset();
    layout_->FileName.clear();
    layout_->Changed = false;
    layout_->DesignBase.BackColor = kWhite;
    engine_->ResetForNewLayout();
    // The new page takes the default printer's paper, orientation set first; without a default
    // printer the previous paper stays.
    if (printer_.SelectDefault()) {
        printer_.SetOrientation(2);
        if (auto paper = printer_.ReadPaper())
            layout_->Paper = *paper;
    }
    layout_->DesignScale = designScale_;
    ViewportChanged(); // a fitting zoom fits the new paper
    ResetHistory();
    SelectionChanged();
}

bool TFrmMokuranta::OpenLayout(const QString &path)
{
    LayoutError err;
    // The file is read into a separate layout, so a failure leaves the current page untouched.
    std::unique_ptr<TLayout> read = ReadLayoutFile(path, Context(), &err);
    if (!read) {
        QApplication::beep();
        // A code starting with E is looked up in the messages; any other text is shown as it
        // stands.
        ShowError(err.code.startsWith(u'E') ? ForDisplay(Message(err.code)) : err.code);
        return false;
    }
    // The page read replaces the current one only now, whole.
    const LayoutDamage damage = read->Damage;
    ElementsDeleting({});
    AdoptLayout(*layout_, std::move(*read));
    layout_->FileName = path;
    // Only layouts whose FileType is 1 set the printer from their stored device block and paper.
    if (layout_->FileType == 1)
        ApplyLayoutPrinter(printer_, layout_->DeviceMode, layout_->Paper);
    // Only the borderless flag is taken from the printer's paper.
    if (auto paper = printer_.ReadPaper())
        layout_->Paper.Borderless = paper->Borderless;
    engine_->ResetForNewLayout();
    // A plain INI layout brings its zoom ("Scale"); else the window keeps
    // the user's, fitted again to the page just read.
    if (layout_->Version == 0) {
        zoomFit_ = ZoomFit::None;
        designScale_ = std::clamp(layout_->DesignScale, kZoomMin, kZoomMax);
    } else if (zoomFit_ != ZoomFit::None && printer_.HasPrinter()) {
        designScale_ = FitZoom(printer_.Metrics(), screenDpi_, area_->Viewport(), zoomFit_);
    }
    layout_->DesignScale = designScale_;
    // SetPaper with relayout places every picture for the metrics just chosen.
    SetPaper(true);
    ShowZoom();
    pictures_->AfterLayoutRead();
    surface_->update();
    Settings::Env::LayoutDir.Write(QFileInfo(path).absolutePath() + u'/');
    layout_->Changed = damage.Any(); // saving then writes a sound file
    ResetHistory();
    SelectionChanged();
    if (damage.Any())
        ShowError(DamageMessage(damage));
    return true;
}

bool TFrmMokuranta::OpenSample(const QString &path)
{
    // The layout folder setting is kept so that opening the sample does not change it.
    const QString layoutDir = Settings::Env::LayoutDir.Read();
    if (!OpenLayout(path))
        return false;
    // The program folder is not where the user keeps layouts.
    Settings::Env::LayoutDir.Write(layoutDir);
    // Without a file name, saving a sample asks for a new name instead of writing over it.
    layout_->FileName.clear();
    ResetHistory();
    return true;
}

bool TFrmMokuranta::WizardAtStart() const
{
    // Without a printer the window offers nothing but closing.
    // A page brought back from a crash is what the user was working on.
    return !noPrinter_ && !Settings::Env::KantanDesign.Read() && startArgs_.isEmpty() && !recovered_;
}

void TFrmMokuranta::CmdKantanDesign()
{
    // The wizard gets the printer setup and a way to open its chosen sample in place of the
    // current page.
    TFrmKantanDesign wizard([this] { return printing_->PrinterSetup(); },
                            [this](const QString &path) {
                                // The wizard's page replaces this one: a modified page is asked about first.
                                return ConfirmDiscard(QStringLiteral("E093")) && OpenSample(path);
                            }, this);
    wizard.exec();
    MenuSet();
}

void TFrmMokuranta::CmdConfig()
{
    // The formats are read before the dialog so a change can be detected afterwards.
    const int dateFormat = Settings::Exif::DateFormat.Read();
    const int timeFormat = Settings::Exif::TimeFormat.Read();
    TFrmMokurantaConfig dlg(this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    surface_->SetPaperColor(Settings::Env::PaperWakuColor.Read());
    // The EXIF display and every EXIF label on the page show dates and
    // times in the chosen formats.
    if (dateFormat != Settings::Exif::DateFormat.Read() || timeFormat != Settings::Exif::TimeFormat.Read()) {
        RefreshAllExifLabels(layout_->DesignBase);
        RefreshPropertyPanel();
        surface_->update();
    }
    MenuSet();
}

bool TFrmMokuranta::SaveLayout(const QString &path, bool saveAs)
{
    exifPanel_->StorePendingEdit();
    DesignChanged(); // the page saved is a state of the history
    // The file stores the printer's current device block and paper, the current zoom and the
    // contact rotation setting.
    layout_->DeviceMode = printer_.DeviceModeBlock();
    if (auto paper = printer_.ReadPaper())
        layout_->Paper = *paper;
    layout_->DesignScale = designScale_;
    layout_->ContactRotate = Settings::Contact::Rotate.Read();
    LayoutError err;
    // On failure the history is not marked saved and the recovery file stays.
    if (!WriteLayoutFile(*layout_, path, Context(), saveAs, &err)) {
        QApplication::beep();
        ShowError(err.code.startsWith(u'E') ? ForDisplay(Message(err.code)) : err.code);
        return false;
    }
    Settings::Env::LayoutDir.Write(QFileInfo(path).absolutePath() + u'/');
    // Marking the saved revision makes later DesignChanged calls compare against this state.
    history_->MarkSaved();
    recovery_->Remove();
    UpdateTitle();
    MenuSet();
    return true;
}

void TFrmMokuranta::PlacePhotos(const QStringList &files, QPoint designPx)
{
    // An empty list changes nothing, not even the selection.
    if (files.isEmpty())
        return;
    DropContext ctx{layout_->DesignBase, designPx, engine_->Metrics(), designScale_,
                    [this](bool photo) { return layout_->NewName(photo); }};
    std::vector<PaletteFactory::Failure> failures;
    // The element under the point is passed as the target. Failures are collected so each one can
    // be named; the last photo placed, if any, becomes the only selection and one Photos step.
    TControl *last = factory_.PlaceDroppedPhotos(ElementAt(layout_->DesignBase, designPx), files, ctx, &failures);
    ReportPlaceFailures(failures);
    if (last) {
        engine_->SelectOnly(last);
        DesignChanged(EditStep::Photos);
    }
    SelectionChanged();
}

void TFrmMokuranta::ReportPlaceFailures(const std::vector<PlaceFileFailure> &failures)
{
    for (const auto &f : failures) {
        QApplication::beep();
        // A scaling failure gets message E052; any other failure names the file, with a flag when
        // its lead code is kIKLeadCodeNoHeadline.
        if (f.result == kPlaceScaleFailed)
            ShowError(ForDisplay(Message(QStringLiteral("E052"))));
        else
            ShowError(ForDisplay(UnreadablePictureMessage(f.path, f.why.leadCode == kIKLeadCodeNoHeadline)));
    }
}

void TFrmMokuranta::OpenFromShell(const QStringList &files)
{
    const StartFiles start = ReadStartArguments(files);
    // A layout among the start arguments opens only if the current page may be discarded; the
    // photos are placed either way.
    if (!start.layout.isEmpty() && ConfirmDiscard(QStringLiteral("E093")))
        OpenLayout(start.layout);
    // The start point is in pixels at 100 %: the same millimetres at any zoom.
    PlacePhotos(start.photos, QPoint(MulDiv(310, designScale_, 100), MulDiv(150, designScale_, 100)));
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
    const QString path = TFrmFileGets2::AskOpenLayout(this);
    if (!path.isEmpty())
        OpenLayout(path);
}

bool TFrmMokuranta::CmdSave()
{
    // A page without a file name goes through Save As.
    if (layout_->FileName.isEmpty())
        return CmdSaveAs();
    return SaveLayout(layout_->FileName, false);
}

bool TFrmMokuranta::CmdSaveAs()
{
    // Save As starts in the page's own folder, or the stored layout folder for an unnamed page.
    const QString start = layout_->FileName.isEmpty() ? ReadLayoutPath() : QFileInfo(layout_->FileName).absolutePath();
    const QString path = TFrmFileGets2::AskSaveLayout(this, start, QString());
    // An empty path, from a cancelled dialog, counts as not saved.
    return !path.isEmpty() && SaveLayout(path, true);
}

// ---- printing -----------------------------------------------------------------

RenderOptions TFrmMokuranta::PageOptions() const
{
    // Unlike the surface's design view, these options leave Design unset and take the calendar
    // month and kinenbi keys straight from the panel.
    RenderOptions o;
    o.screenDpi = screenDpi_;
    o.designScale = designScale_;
    o.calendarYear = calendar_->Year();
    o.calendarMonth = calendar_->Month();
    o.kinenbiKeys = calendar_->KinenbiKeys();
    return o;
}

} // namespace moku
