#include "app/MainWindow.h"

#include "app/calendar/CalendarPanel.h"
#include "app/captions/CaptionApplier.h"
#include "app/preview/FrmPreview.h"
#include "app/preview/ReachBoxes.h"
#include "platform/reach/PhotoReach.h"
#include "app/dialogs/FrmEditText.h"
#include "app/dialogs/FrmGetKinenbi.h"
#include "app/dialogs/FrmSetCtlSize.h"
#include "app/dialogs/FrmSetLine.h"
#include "browse/TFramSBoxImageList.h"
#include "browse/TFrmFileGets2.h"
#include "core/Color.h"
#include "core/DeviceMode.h"
#include "elements/label/LabelOps.h"
#include "elements/line/Lines.h"
#include "elements/photo/PhotoLayout.h"
#include "elements/picture/Picture.h"
#include "elements/picture/PictureExif.h"
#include "print/exiflist/ExifListPrint.h"
#include "imaging/ImagingEngine.h"
#include "imaging/ImagingMessages.h"
#include "output/PagePicture.h"
#include "platform/Fonts.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/Units.h"
#include "print/PrintDialogs.h"
#include "print/PrintJob.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QDrag>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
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
#include <QSpinBox>
#include <QSplitter>
#include <QHeaderView>
#include <QTableWidget>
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

    BuildMenus();
    BuildToolBars();
    BuildPanels();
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

QAction *TFrmMokuranta::Act(const QString &name, QMenu *menu, std::function<void()> fn, const QKeySequence &key)
{
    auto *a = new QAction(name, this);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    connect(a, &QAction::triggered, this, [fn] { fn(); });
    menu->addAction(a);
    return a;
}

QToolButton *TFrmMokuranta::Btn(const QString &name, QWidget *bar, std::function<void()> fn, bool checkable)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, [fn] { fn(); });
    if (auto *tb = qobject_cast<QToolBar *>(bar))
        tb->addWidget(b);
    return b;
}

void TFrmMokuranta::BuildMenus()
{
    QMenuBar *mb = menuBar();
    QMenu *file = mb->addMenu(QString());
    file->setObjectName(QStringLiteral("MMenu_File"));
    Act("MMenu_File_ControlsAddNew", file, [this] { CmdNew(); }, QKeySequence::New);
    Act("MMenu_File_ControlsRead", file, [this] { CmdOpen(); }, QKeySequence::Open);
    file->addSeparator();
    Act("MMenu_File_ControlsUpdate", file, [this] { CmdSave(); }, QKeySequence::Save);
    Act("MMenu_File_ControlsNameUpDate", file, [this] { CmdSaveAs(); });
    file->addSeparator();
    Act("MMenu_File_Printer", file, [this] { CmdPrinterSetup(); });
    Act("MMenu_File_Preview", file, [this] { CmdPreview(); });
    Act("MMenu_File_Print", file, [this] { CmdPrint(); }, QKeySequence::Print);
    Act("MMenu_File_PrintExif", file, [this] { CmdPrintExif(); });
    file->addSeparator();
    Act("MMenu_File_End", file, [this] { close(); });

    QMenu *edit = mb->addMenu(QString());
    edit->setObjectName(QStringLiteral("MMenu_Edit"));
    auto editAct = [&](const char *name, std::function<void()> fn, QKeySequence key = {}) {
        QAction *a = Act(QLatin1String(name), edit, [this, fn] { fn(); SelectionChanged(); surface_->update(); }, key);
        editActions_ << a;
        return a;
    };
    editAct("MMenu_Edit_SelectAll", [this] { engine_->SelectAll(); }, QKeySequence::SelectAll);
    editAct("MMenu_Edit_Cut", [this] { engine_->Cut(); }, QKeySequence::Cut);
    editAct("MMenu_Edit_Copy", [this] { engine_->Copy(); }, QKeySequence::Copy);
    pasteAct_ = editAct("MMenu_Edit_Paste", [this] { engine_->Paste(); }, QKeySequence::Paste);
    edit->addSeparator();
    editAct("MMenu_Edit_Zenmen", [this] { engine_->BringToFront(); });
    editAct("MMenu_Edit_Haimen", [this] { engine_->SendToBack(); });
    QMenu *rl = edit->addMenu(QString());
    rl->setObjectName(QStringLiteral("MMenu_Edit_RL"));
    QMenu *jg = edit->addMenu(QString());
    jg->setObjectName(QStringLiteral("MMenu_Edit_JG"));
    const struct { const char *name; int tag; } rlItems[] = {
        {"MMenu_Edit_RL_Left", 1}, {"MMenu_Edit_RL_Center", 2}, {"MMenu_Edit_RL_Right", 3},
        {"MMenu_Edit_RL_Seiretu", 4}, {"MMenu_Edit_RL_PCenter", 5}, {"MMenu_Edit_RL_PCenter2", 6},
        {"MMenu_Edit_RL_Tou", 7}},
                 jgItems[] = {
        {"MMenu_Edit_JG_Up", 11}, {"MMenu_Edit_JG_Center", 12}, {"MMenu_Edit_JG_Down", 13},
        {"MMenu_Edit_JG_Seiretu", 14}, {"MMenu_Edit_JG_PCenter", 15}, {"MMenu_Edit_JG_PCenter2", 16},
        {"MMenu_Edit_JG_Tou", 17}};
    for (auto [name, tag] : rlItems) {
        if (tag == 5)
            rl->addSeparator();
        Act(QLatin1String(name), rl, [this, tag = tag] { engine_->Align(tag); DesignChanged(); surface_->update(); });
    }
    for (auto [name, tag] : jgItems) {
        if (tag == 15)
            jg->addSeparator();
        Act(QLatin1String(name), jg, [this, tag = tag] { engine_->Align(tag); DesignChanged(); surface_->update(); });
    }
    editAct("MMenu_Edit_Size", [this] { CmdSize(); });
    edit->addSeparator();
    Act("MMenu_Edit_SetBackColor", edit, [this] { CmdPageColor(); });
    edit->addSeparator();
    editAct("MMenu_Edit_Delete", [this] { engine_->DeleteSelection(); });

    QMenu *tools = mb->addMenu(QString());
    tools->setObjectName(QStringLiteral("MMenu_Syoshiki"));
    Act("MMenu_Syoshiki_Image_Clear", tools, [this] { CmdClearPicture(); });
    QMenu *rot = tools->addMenu(QString());
    rot->setObjectName(QStringLiteral("MMenu_Syoshiki_Image_Rotate"));
    Act("MMenu_Syoshiki_Image_Rotate_Rotate90", rot, [this] { CmdRotate(27000, false, false); });
    Act("MMenu_Syoshiki_Image_Rotate_Rotate180", rot, [this] { CmdRotate(18000, false, false); });
    Act("MMenu_Syoshiki_Image_Rotate_Rotate270", rot, [this] { CmdRotate(9000, false, false); });
    Act("MMenu_Syoshiki_Image_Rotate_TurnX", rot, [this] { CmdRotate(0, true, false); });
    Act("MMenu_Syoshiki_Image_Rotate_TurnY", rot, [this] { CmdRotate(0, false, true); });
    tools->addSeparator();
    Act("MMenu_Syoshiki_Settei", tools, [this] { CmdEditText(); });
    QMenu *ty = tools->addMenu(QString());
    ty->setObjectName(QStringLiteral("MMenu_Syoshiki_TY"));
    Act("MMenu_Syoshiki_TY_Yoko", ty, [this] { LabelToolDone(SetLabelsTateYoko(SelectedLabels(), true, engine_->Metrics())); });
    Act("MMenu_Syoshiki_TY_Tate", ty, [this] { LabelToolDone(SetLabelsTateYoko(SelectedLabels(), false, engine_->Metrics())); });
    tools->addSeparator();
    Act("MMenu_Syoshiki_PanelColor", tools, [this] { CmdPanelColor(); });
    Act("MMenu_Syoshiki_LineColor", tools, [this] { CmdLineSettings(); });

    QMenu *help = mb->addMenu(QString());
    help->setObjectName(QStringLiteral("MMenu_Help"));
    Act("MMenu_Help_Help", help, [this] { CmdHelp(); });
    help->addSeparator();
    Act("MMenu_Help_About", help, [this] { CmdAbout(); });
}

void TFrmMokuranta::BuildToolBars()
{
    auto *top = addToolBar(QStringLiteral("PnlTop"));
    top->setObjectName(QStringLiteral("PnlTop"));
    top->setMovable(false);
    Btn("SBtnNew", top, [this] { CmdNew(); });
    Btn("SBtnFileRead", top, [this] { CmdOpen(); });
    Btn("SBtnUpDate", top, [this] { CmdSave(); });
    top->addSeparator();
    Btn("SBtnPrint", top, [this] { CmdPrint(); });
    Btn("SBtnPreView", top, [this] { CmdPreview(); });
    Btn("SBtnPrintExif", top, [this] { CmdPrintExif(); });
    top->addSeparator();
    auto edit = [this](std::function<void()> fn) {
        return [this, fn] {
            fn();
            SelectionChanged();
            surface_->update();
        };
    };
    Btn("SBtnCut", top, edit([this] { engine_->Cut(); }));
    Btn("SBtnCopy", top, edit([this] { engine_->Copy(); }));
    Btn("SBtnPast", top, edit([this] { engine_->Paste(); }));
    Btn("SBtnSelect", top, edit([this] { engine_->SelectAll(); }));
    Btn("SBtnUnSelect", top, edit([this] { engine_->DeselectAll(); }));
    Btn("SBtnDel", top, edit([this] { engine_->DeleteSelection(); }));
    Btn("SBtnSize", top, [this] { CmdSize(); });
    Btn("SBtnZenmen", top, edit([this] { engine_->BringToFront(); }));
    Btn("SBtnHaimen", top, edit([this] { engine_->SendToBack(); }));
    top->addSeparator();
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
    Btn("BBtnQuit", top, [this] { close(); });

    addToolBarBreak();
    auto *second = addToolBar(QStringLiteral("PnlScond"));
    second->setObjectName(QStringLiteral("PnlScond"));
    second->setMovable(false);
    fontName_ = new QComboBox(second);
    fontName_->setObjectName(QStringLiteral("CBoxFontName"));
    fontName_->setMinimumWidth(180);
    fontName_->addItems(ScreenFontFamilies());
    second->addWidget(fontName_);
    connect(fontName_, &QComboBox::textActivated, this, [this](const QString &name) {
        LabelToolDone(SetLabelsFontName(SelectedLabels(), name, engine_->Metrics()));
    });
    fontSize_ = new QComboBox(second);
    fontSize_->setObjectName(QStringLiteral("CBoxFontSize"));
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        fontSize_->addItem(QString::number(s));
    second->addWidget(fontSize_);
    connect(fontSize_, &QComboBox::textActivated, this, [this](const QString &t) {
        LabelToolDone(SetLabelsFontSize(SelectedLabels(), t.toInt(), engine_->Metrics()));
    });
    bold_ = Btn("SBtnBold", second, [this] { LabelToolDone(SetLabelsBold(SelectedLabels(), bold_->isChecked(), engine_->Metrics())); }, true);
    italic_ = Btn("SBtnItalic", second, [this] { LabelToolDone(SetLabelsItalic(SelectedLabels(), italic_->isChecked(), engine_->Metrics())); }, true);
    underline_ = Btn("SBtnUnderLine", second, [this] { LabelToolDone(SetLabelsUnderLine(SelectedLabels(), underline_->isChecked())); }, true);
    auto colorTool = [this](const QString &name, std::function<LabelToolResult(TColor)> apply) {
        return Btn(name, findChild<QToolBar *>(QStringLiteral("PnlScond")), [this, apply] {
            const QColor c = QColorDialog::getColor(Qt::black, this);
            if (c.isValid())
                LabelToolDone(apply(FromQColor(c)));
        });
    };
    colorTool("SBtnFontColor", [this](TColor c) { return SetLabelsFontColor(SelectedLabels(), c); });
    colorTool("SBtnULineColor", [this](TColor c) { return SetLabelsUnderlineColor(SelectedLabels(), c); });
    colorTool("SBtnBackColor", [this](TColor c) { return SetLabelsBackColor(SelectedLabels(), c); });
    transparent_ = Btn("SBtnTransparent", second, [this] { LabelToolDone(SetLabelsTransparent(SelectedLabels(), transparent_->isChecked())); }, true);
    second->addSeparator();
    Btn("SBtnAlLeft", second, [this] { LabelToolDone(SetLabelsAlignment(SelectedLabels(), 0)); });
    Btn("SBtnAlCenter", second, [this] { LabelToolDone(SetLabelsAlignment(SelectedLabels(), 2)); });
    Btn("SBtnAlRight", second, [this] { LabelToolDone(SetLabelsAlignment(SelectedLabels(), 1)); });
    Btn("SBtnTlTop", second, [this] { LabelToolDone(SetLabelsLayout(SelectedLabels(), 0)); });
    Btn("SBtntlCenter", second, [this] { LabelToolDone(SetLabelsLayout(SelectedLabels(), 1)); });
    Btn("SBtntlBottom", second, [this] { LabelToolDone(SetLabelsLayout(SelectedLabels(), 2)); });
    vertical_ = Btn("SBtnTateYoko_Tate", second, [this] {
        LabelToolDone(SetLabelsTateYoko(SelectedLabels(), !vertical_->isChecked(), engine_->Metrics()));
    }, true);
    gyoukan_ = new QSpinBox(second);
    gyoukan_->setObjectName(QStringLiteral("EdtGyoukan"));
    gyoukan_->setRange(0, 20);
    second->addWidget(gyoukan_);
    connect(gyoukan_, &QSpinBox::valueChanged, this, [this](int v) {
        if (!updatingPanel_)
            LabelToolDone(SetLabelsGyoukan(SelectedLabels(), v));
    });
    Btn("SBtnLabelSet", second, [this] { CmdEditText(); });

    addToolBarBreak();
    auto *third = addToolBar(QStringLiteral("PnlThard"));
    third->setObjectName(QStringLiteral("PnlThard"));
    third->setMovable(false);
    Btn("SBtnPanelColor", third, [this] { CmdPanelColor(); });
    third->addSeparator();
    Btn("SBtnRotate90", third, [this] { CmdRotate(27000, false, false); });
    Btn("SBtnRotate180", third, [this] { CmdRotate(18000, false, false); });
    Btn("SBtnRotate270", third, [this] { CmdRotate(9000, false, false); });
    Btn("SBtnTurnX", third, [this] { CmdRotate(0, true, false); });
    Btn("SBtnTurnY", third, [this] { CmdRotate(0, false, true); });
    third->addSeparator();
    auto mode = [this](SelectionMode m) {
        return [this, m] {
            engine_->SetMode(m);
            SelectionChanged();
        };
    };
    modeBody_ = Btn("SBtnMlImageSelect", third, mode(SelectionMode::Body), true);
    modeCell_ = Btn("SBtnMlImage_Shift", third, mode(SelectionMode::Cell), true);
    modePart_ = Btn("SBtnMlImage_Alt", third, mode(SelectionMode::Part), true);
    modeBody_->setAutoExclusive(true);
    modeCell_->setAutoExclusive(true);
    modePart_->setAutoExclusive(true);
    modeBody_->setChecked(true);
    Btn("SBtnImageClear", third, [this] { CmdClearPicture(); });
    third->addSeparator();
    Btn("SBtnLineColor", third, [this] { CmdLineColor(); });
    lineWidth_ = new QComboBox(third);
    lineWidth_->setObjectName(QStringLiteral("CBoxLineWidth"));
    for (const char *t : {"  1：", "  3：", "  5：", "  9：", " 13：", " 17："})
        lineWidth_->addItem(QString::fromUtf8(t));
    third->addWidget(lineWidth_);
    connect(lineWidth_, &QComboBox::activated, this, [this](int index) {
        std::vector<TLineNW *> lines;
        TColor color = Settings::Line::LineColor.Read();
        if (auto *cur = dynamic_cast<TLineNW *>(engine_->Current()))
            color = cur->LineColor;
        for (TControl *c : engine_->Selection())
            if (auto *l = dynamic_cast<TLineNW *>(c))
                lines.push_back(l);
        if (ApplyLineFormatToSelection(lines, LineWidthAt(index), color, engine_->Metrics()) == 0)
            Beep();
        else
            DesignChanged();
        surface_->update();
    });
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

    auto *photo = new QWidget(pages_);
    photo->setObjectName(QStringLiteral("PnlSetImage"));
    auto *pf = new QFormLayout(photo);
    auto dspin = [&](const char *name, double lo, double hi) {
        auto *s = new QDoubleSpinBox(photo);
        s->setObjectName(QLatin1String(name));
        s->setRange(lo, hi);
        s->setDecimals(2);
        s->setKeyboardTracking(false);
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { PhotoPanelChanged(); });
        return s;
    };
    auto ispin = [&](const char *name, int lo, int hi) {
        auto *s = new QSpinBox(photo);
        s->setObjectName(QLatin1String(name));
        s->setRange(lo, hi);
        s->setKeyboardTracking(false);
        connect(s, &QSpinBox::valueChanged, this, [this] { PhotoPanelChanged(); });
        return s;
    };
    auto check = [&](const char *name) {
        auto *c = new QCheckBox(photo);
        c->setObjectName(QLatin1String(name));
        connect(c, &QCheckBox::toggled, this, [this] { PhotoPanelChanged(); });
        return c;
    };
    photoKomaH_ = dspin("EdtPhotoKomaHeight", 1, 1200);
    photoKomaW_ = dspin("EdtPhotoKomaWidth", 1, 1200);
    photoFuchi_ = check("CBoxPhotoFuchi");
    photoFuchiT_ = ispin("EdtPhotoFuchiTop", 0, 50);
    photoFuchiB_ = ispin("EdtPhotoFuchiBottom", 0, 50);
    photoFuchiL_ = ispin("EdtPhotoFuchiLeft", 0, 50);
    photoFuchiR_ = ispin("EdtPhotoFuchiRight", 0, 50);
    photoCaption_ = check("CBoxPhotoCaption");
    photoCaptionSide_ = new QComboBox(photo);
    photoCaptionSide_->setObjectName(QStringLiteral("RGroupPhotoCaptionIchi"));
    photoCaptionSide_->addItems({QStringLiteral("Top"), QStringLiteral("Right"), QStringLiteral("Bottom"), QStringLiteral("Left")});
    connect(photoCaptionSide_, &QComboBox::currentIndexChanged, this, [this] { PhotoPanelChanged(); });
    photoCaptionH_ = ispin("EdtPhotoCaptionH", 3, 500);
    photoCaptionFuchi_ = check("CBoxPhotoCaptionFuchi");
    pf->addRow(QStringLiteral("高さ (mm)"), photoKomaH_);
    pf->addRow(QStringLiteral("幅 (mm)"), photoKomaW_);
    pf->addRow(QStringLiteral("フチ"), photoFuchi_);
    pf->addRow(QStringLiteral("上"), photoFuchiT_);
    pf->addRow(QStringLiteral("下"), photoFuchiB_);
    pf->addRow(QStringLiteral("左"), photoFuchiL_);
    pf->addRow(QStringLiteral("右"), photoFuchiR_);
    pf->addRow(QStringLiteral("キャプション"), photoCaption_);
    pf->addRow(QStringLiteral("位置"), photoCaptionSide_);
    pf->addRow(QStringLiteral("高さ"), photoCaptionH_);
    pf->addRow(QStringLiteral("キャプションのフチ"), photoCaptionFuchi_);
    QToolButton *noTrim = Btn("SBtnNoTrimming", photo, [this] {
        int done = 0;
        for (TControl *el : engine_->Selection())
            if (auto *ph = dynamic_cast<TPhoto *>(el))
                if (TImageWW *pic = PhotoPicture(*ph); pic && pic->hImage) {
                    NoTrimming(*ph, PictureAspect(*pic), engine_->Metrics());
                    FitPicture(*pic, engine_->Metrics());
                    ++done;
                }
        if (!done)
            Beep();
        else
            DesignChanged();
        RefreshPropertyPanel();
        surface_->update();
    });
    easyTrim_ = Btn("SBtnPhotoTrimming", photo, [this] {
        // While on, the frame keeps the picture's proportion.
        photoKomaH_->setEnabled(!easyTrim_->isChecked());
        photoKomaW_->setEnabled(!easyTrim_->isChecked());
    }, true);
    pf->addRow(noTrim, easyTrim_);
    pages_->addWidget(photo);

    calendar_ = new TCalendarPanel(pages_);
    calendar_->setObjectName(QStringLiteral("PnlSetCalendar"));
    connect(calendar_, &TCalendarPanel::changed, this, [this] {
        DesignChanged();
        surface_->update();
    });
    connect(calendar_, &TCalendarPanel::monthChanged, this,
            [this](int y, int m) { surface_->SetCalendarMonth(y, m, calendar_->KinenbiKeys()); });
    connect(calendar_, &TCalendarPanel::kinenbiChanged, this, [this](const QSet<QString> &keys) {
        surface_->SetCalendarMonth(calendar_->Year(), calendar_->Month(), keys);
    });
    calendar_->beep = [] { QApplication::beep(); };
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
    surface_->SetPaperColor(Settings::Env::PaperWakuColor.Read());
    scroll_->setWidget(surface_);
    grid->addWidget(rulerYoko_, 0, 0, 1, 2);
    grid->addWidget(rulerTate_, 1, 0);
    grid->addWidget(scroll_, 1, 1);
    strip_ = new TFramSBoxImageList(centre);
    strip_->SetExpandedHeight(Settings::Env::PnlImageListHeight.Read());
    strip_->SetExpanded(Settings::Env::PnlImageListSize.Read());
    connect(strip_, &TFramSBoxImageList::heightChanged, this, [this] { if (shownOnce_) SetPaper(false); });
    if (auto *file = findChild<QMenu *>(QStringLiteral("MMenu_File"))) { // "-, SelectFolda, -" before the save items
        QAction *save = findChild<QAction *>(QStringLiteral("MMenu_File_ControlsUpdate"));
        file->insertAction(save, strip_->FolderAction());
        file->insertSeparator(save);
    }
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
    auto *exifLabel = new QLabel(rightBody_);
    exifLabel->setObjectName(QStringLiteral("LblExif"));
    exifLabel->setWordWrap(true);
    rbv->addWidget(exifLabel);
    exifGrid_ = new QTableWidget(0, 2, rightBody_);
    exifGrid_->setObjectName(QStringLiteral("GridExif"));
    exifGrid_->horizontalHeader()->setVisible(false);
    exifGrid_->verticalHeader()->setVisible(false);
    exifGrid_->horizontalHeader()->setStretchLastSection(true);
    exifGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    exifGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    rbv->addWidget(exifGrid_, 1);
    rv->addWidget(rightBody_, 1);

    // The side panels sit in a splitter whose handles keep their width rules.
    hsplit_ = new QSplitter(Qt::Horizontal, central);
    hsplit_->setHandleWidth(4);
    hsplit_->setChildrenCollapsible(false);
    hsplit_->addWidget(leftPanel_);
    hsplit_->addWidget(centre);
    hsplit_->addWidget(rightPanel_);
    hsplit_->setStretchFactor(1, 1);
    leftWidth_ = std::max(236, Settings::Env::ToolPnlWidth.Read());
    rightWidth_ = std::clamp(Settings::Env::ExifPnlWidth.Read(), 230, 410);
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
    if (!Settings::Env::ToolPanelSize.Read())
        leftFold->setChecked(true);
    if (!Settings::Env::ExifPanelSize.Read())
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
            CmdEditText();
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
    for (QMenu *m : menuBar()->findChildren<QMenu *>())
        if (m->objectName() != QLatin1String("MMenu_File"))
            m->menuAction()->setVisible(false);
    for (QAction *a : findChildren<QAction *>())
        if (a->objectName() != QLatin1String("MMenu_File_End") && a->objectName().startsWith(QLatin1String("MMenu_File_")))
            a->setVisible(false);
    if (auto *file = menuBar()->findChild<QMenu *>(QStringLiteral("MMenu_File")))
        file->setTitle(captions_.caption(kMain, QStringLiteral("MMenu_File")).isEmpty()
                           ? QStringLiteral("ファイル(&F)")
                           : captions_.caption(kMain, QStringLiteral("MMenu_File")));
    if (auto *end = findChild<QAction *>(QStringLiteral("MMenu_File_End")))
        end->setText(QStringLiteral("閉じる(&X)"));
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
    Settings::Env::ExifPanelSize.Write(rightPanel_->width() > 100);
    Settings::Env::ExifPnlWidth.Write(rightWidth_);
    Settings::Env::ToolPanelSize.Write(leftPanel_->width() > 100);
    Settings::Env::ToolPnlWidth.Write(leftWidth_);
    Settings::Env::PnlImageListSize.Write(strip_->height() > 100);
    Settings::Env::PnlImageListHeight.Write(strip_->ExpandedHeight());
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

void TFrmMokuranta::PagePopupMenu(QPoint designPx)
{
    QMenu menu(this);
    for (const char *name : {"MMenu_Edit_Paste", "MMenu_Edit_SelectAll", "MMenu_Edit_SetBackColor"})
        if (auto *a = findChild<QAction *>(QLatin1String(name)))
            menu.addAction(a);
    menu.exec(surface_->mapToGlobal(surface_->FromDesign(designPx)));
}

void TFrmMokuranta::ElementPopupMenu(TControl &hit, QPoint designPx)
{
    QMenu menu(this);
    QStringList names = {"MMenu_Edit_Cut", "MMenu_Edit_Copy", "MMenu_Edit_Paste", "MMenu_Edit_Zenmen",
                         "MMenu_Edit_Haimen", "MMenu_Edit_Delete"};
    if (dynamic_cast<TLabelNW *>(&hit))
        names.prepend("MMenu_Syoshiki_Settei");
    if (dynamic_cast<TImageWW *>(&hit) || dynamic_cast<TPhoto *>(&hit) || InPhotoRange(hit.CtlNo))
        names << "MMenu_Syoshiki_Image_Rotate_Rotate90" << "MMenu_Syoshiki_Image_Rotate_Rotate270"
              << "MMenu_Syoshiki_Image_Clear";
    for (const QString &n : names)
        if (auto *a = findChild<QAction *>(n))
            menu.addAction(a);
    menu.exec(surface_->mapToGlobal(surface_->FromDesign(designPx)));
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
    const bool easy = easyTrim_->isChecked();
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

void TFrmMokuranta::ElementsDeleting(const QStringList &)
{
    calendar_->SetCalendar(nullptr); // the panel must not keep a freed element
}

void TFrmMokuranta::ShowExif()
{
    // The shooting information of the photo the current element shows.
    const TImageWW *pic = PictureOf(engine_->Current());
    const std::vector<ExifRow> rows = pic ? PictureExifRows(*pic) : std::vector<ExifRow>{};
    exifGrid_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        exifGrid_->setItem(r, 0, new QTableWidgetItem(rows[r].title));
        exifGrid_->setItem(r, 1, new QTableWidgetItem(rows[r].value));
    }
    exifGrid_->resizeColumnToContents(0);
    if (auto *b = findChild<QToolButton *>(QStringLiteral("SBtnPrintExif")))
        b->setEnabled(!rows.empty());
    if (auto *a = findChild<QAction *>(QStringLiteral("MMenu_File_PrintExif")))
        a->setEnabled(!rows.empty());
}

void TFrmMokuranta::CmdPrintExif()
{
    const TImageWW *pic = PictureOf(engine_->Current());
    const std::vector<ExifRow> rows = pic ? PictureExifRows(*pic) : std::vector<ExifRow>{};
    if (rows.empty()) {
        QApplication::beep();
        Information(QStringLiteral("E122"));
        return;
    }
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

void TFrmMokuranta::SelectionChanged()
{
    RefreshPropertyPanel();
    ShowExif();
    MenuSet();
    modeBody_->setChecked(engine_->Mode() == SelectionMode::Body);
    modeCell_->setChecked(engine_->Mode() == SelectionMode::Cell);
    modePart_->setChecked(engine_->Mode() == SelectionMode::Part);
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

void TFrmMokuranta::MenuSet()
{
    if (noPrinter_)
        return;
    const MenuState s = engine_->ComputeMenuState();
    auto set = [this](const char *name, bool on) {
        if (auto *a = findChild<QAction *>(QLatin1String(name)))
            a->setEnabled(on);
        if (auto *b = findChild<QToolButton *>(QLatin1String(name)))
            b->setEnabled(on);
    };
    set("MMenu_Edit_SelectAll", s.selectAll);
    set("SBtnSelect", s.selectAll);
    set("SBtnUnSelect", s.deselect);
    set("MMenu_Edit_Cut", s.cut);
    set("SBtnCut", s.cut);
    set("MMenu_Edit_Copy", s.copy);
    set("SBtnCopy", s.copy);
    set("MMenu_Edit_Paste", s.paste);
    set("SBtnPast", s.paste);
    set("MMenu_Edit_Zenmen", s.front);
    set("SBtnZenmen", s.front);
    set("MMenu_Edit_Haimen", s.back);
    set("SBtnHaimen", s.back);
    set("MMenu_Edit_Size", s.size);
    set("SBtnSize", s.size);
    set("MMenu_Edit_Delete", s.del);
    set("SBtnDel", s.del);
    if (auto *m = findChild<QMenu *>(QStringLiteral("MMenu_Edit_RL")))
        m->setEnabled(s.alignHorizontal);
    if (auto *m = findChild<QMenu *>(QStringLiteral("MMenu_Edit_JG")))
        m->setEnabled(s.alignVertical);
    TControl *cur = engine_->Current();
    const bool label = dynamic_cast<TLabelNW *>(cur) != nullptr;
    set("MMenu_Syoshiki_Settei", label);
    set("SBtnLabelSet", label);
    const bool picture = cur && (dynamic_cast<TImageWW *>(cur) || dynamic_cast<TPhoto *>(cur) || InPhotoRange(cur->CtlNo));
    for (const char *n : {"SBtnRotate90", "SBtnRotate180", "SBtnRotate270", "SBtnTurnX", "SBtnTurnY", "SBtnImageClear",
                          "MMenu_Syoshiki_Image_Clear"})
        set(n, picture);
    set("MMenu_Syoshiki_LineColor", dynamic_cast<TLineNW *>(cur) != nullptr);
}

void TFrmMokuranta::RefreshPropertyPanel()
{
    TControl *cur = engine_->Current();
    updatingPanel_ = true;
    if (auto *label = dynamic_cast<TLabelNW *>(cur)) {
        fontName_->setCurrentText(label->FontName);
        fontSize_->setCurrentText(QString::number(label->FSize));
        bold_->setChecked(label->fsBold);
        italic_->setChecked(label->fsItalic);
        underline_->setChecked(label->UnderLine);
        vertical_->setChecked(!label->TateYokoKbn);
        transparent_->setChecked(label->Transparent);
        gyoukan_->setValue(label->Gyoukan);
    } else if (!cur) {
        const LabelToolDefaults d = CurrentLabelToolDefaults();
        fontName_->setCurrentText(d.fontName);
        fontSize_->setCurrentText(QString::number(d.fontSize));
        bold_->setChecked(false);
        italic_->setChecked(false);
        vertical_->setChecked(false);
        transparent_->setChecked(d.transparent);
        gyoukan_->setValue(0);
    }
    if (auto *line = dynamic_cast<TLineNW *>(cur))
        lineWidth_->setCurrentIndex(LineWidthIndex(line->LineWidth));
    if (TPhoto *photo = CurrentPhoto()) {
        photoKomaH_->setValue(photo->KomaHeightMiri);
        photoKomaW_->setValue(photo->KomaWidthMiri);
        photoFuchi_->setChecked(photo->FuchiFlg);
        photoFuchiT_->setValue(Nearest(photo->FuchiTopMiri));
        photoFuchiB_->setValue(Nearest(photo->FuchiBottomMiri));
        photoFuchiL_->setValue(Nearest(photo->FuchiLeftMiri));
        photoFuchiR_->setValue(Nearest(photo->FuchiRightMiri));
        photoCaption_->setChecked(photo->CaptionFlg);
        photoCaptionSide_->setCurrentIndex(std::clamp(photo->CaptionIchi, 0, 3));
        photoCaptionH_->setValue(Nearest(photo->CaptionMiri));
        photoCaptionFuchi_->setChecked(photo->CaptionFuchiFlg);
        pages_->setCurrentIndex(1);
    } else if (auto *cal = dynamic_cast<TImageNW *>(cur); cal && cal->CBoxType == 0) {
        calendar_->SetCalendar(cal);
        pages_->setCurrentIndex(2);
    } else if (cur) {
        pages_->setCurrentIndex(0);
    }
    updatingPanel_ = false;
}

TPhoto *TFrmMokuranta::CurrentPhoto() const
{
    TControl *cur = engine_->Current();
    if (auto *photo = dynamic_cast<TPhoto *>(cur))
        return photo;
    if (cur && InPhotoRange(cur->CtlNo))
        return dynamic_cast<TPhoto *>(cur->MlImageOya);
    return nullptr;
}

void TFrmMokuranta::PhotoPanelChanged()
{
    if (updatingPanel_)
        return;
    TPhoto *photo = CurrentPhoto();
    if (!photo)
        return;
    const DesignMetrics m = engine_->Metrics();
    TImageWW *pic = PhotoPicture(*photo);
    const double minMiri = PhotoFrameMinMiri(m.zoomDpi);
    double h = std::clamp(photoKomaH_->value(), minMiri, kPhotoFrameMaxMiri);
    double w = std::clamp(photoKomaW_->value(), minMiri, kPhotoFrameMaxMiri);
    // With a picture the other side follows the picture's proportion.
    if (pic && pic->hImage) {
        const double a = photo->KomaRatio != 0 ? photo->KomaRatio : PictureAspect(*pic);
        if (h != photo->KomaHeightMiri)
            w = h / a;
        else if (w != photo->KomaWidthMiri)
            h = w * a;
    }
    photo->KomaHeightMiri = h;
    photo->KomaWidthMiri = w;
    photo->FuchiFlg = photoFuchi_->isChecked();
    photo->FuchiTopMiri = photoFuchiT_->value();
    photo->FuchiBottomMiri = photoFuchiB_->value();
    photo->FuchiLeftMiri = photoFuchiL_->value();
    photo->FuchiRightMiri = photoFuchiR_->value();
    photo->CaptionFlg = photoCaption_->isChecked();
    photo->CaptionIchi = photoCaptionSide_->currentIndex();
    photo->CaptionMiri = photoCaptionH_->value();
    photo->CaptionFuchiFlg = photoCaptionFuchi_->isChecked();
    if (!LayoutPhoto(*photo, m)) {
        ShowError(Message(QStringLiteral("E051")));
        return;
    }
    if (pic)
        FitPicture(*pic, m);
    RefreshPropertyPanel();
    DesignChanged();
    surface_->update();
}

// ---- files --------------------------------------------------------------------

void TFrmMokuranta::NewLayout()
{
    calendar_->SetCalendar(nullptr);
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
    calendar_->SetCalendar(nullptr);
    AdoptLayout(*layout_, std::move(*read));
    layout_->FileName = path;
    if (layout_->FileType == 1)
        ApplyLayoutPrinter(printer_, layout_->DeviceMode, layout_->Paper);
    if (auto paper = printer_.ReadPaper())
        layout_->Paper.Borderless = paper->Borderless;
    engine_->ResetForNewLayout();
    SetPaper(true);
    AfterLayoutRead();
    Settings::Env::LayoutDir.Write(QFileInfo(path).absolutePath() + u'/');
    layout_->Changed = false;
    SelectionChanged();
    return true;
}

void TFrmMokuranta::AfterLayoutRead()
{
    // Pictures show their stored previews; one without a preview reads its
    // file again.
    const int workingSize = Settings::Env::ThumbFileSize.Read();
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
    layout_->ContactRotate = Settings::Contact::Rotate.Read();
    LayoutError err;
    if (!WriteLayoutFile(*layout_, path, Context(), saveAs, &err)) {
        QApplication::beep();
        ShowError(err.code.startsWith(u'E') ? ForDisplay(Message(err.code)) : err.code);
        return false;
    }
    Settings::Env::LayoutDir.Write(QFileInfo(path).absolutePath() + u'/');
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
    const QString path = TFrmFileGets2::AskOpenLayout(this);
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
    const QString path = TFrmFileGets2::AskSaveLayout(this, start, QString());
    return !path.isEmpty() && SaveLayout(path, true);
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
    const int workingSize = Settings::Env::ThumbFileSize.Read();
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
    o.progress = [this] {
        progress_->setValue((progress_->value() + 5) % 100);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    WaitCursor wait;
    const PrintResult r = PrintPageTold(printer_, *layout_, o, MessageBoxReachUi(this));
    progress_->setValue(0);
    if (!r.ok() && r.status == PrintResult::Failed) {
        QApplication::beep();
        ShowError(ForDisplay(Message(r.code)) + (r.detail.isEmpty() ? QString() : u'\n' + r.detail));
    }
    SetPaper(true);
}

// ---- element commands ---------------------------------------------------------

void TFrmMokuranta::CmdRotate(int angle, bool lr, bool tb)
{
    const DesignMetrics m = engine_->Metrics();
    int done = 0;
    for (TControl *el : engine_->Selection()) {
        TImageWW *pic = dynamic_cast<TImageWW *>(el);
        TPhoto *photo = dynamic_cast<TPhoto *>(el);
        if (photo)
            pic = PhotoPicture(*photo);
        if (!pic || !pic->hImage)
            continue;
        int status = 0;
        if (!RotatePicture(*pic, angle, lr, tb, m, &status)) {
            if (status > 1)
                ShowError(ForDisplay(Message(ImagingMessageCode(status))));
            continue;
        }
        if (photo && (angle == 9000 || angle == 27000)) {
            // The frame turns with the photo, around the element's centre.
            const QPoint centre = photo->Bounds.center();
            std::swap(photo->KomaWidthMiri, photo->KomaHeightMiri);
            if (photo->KomaRatio != 0)
                photo->KomaRatio = 1 / photo->KomaRatio;
            LayoutPhoto(*photo, m);
            photo->Bounds.moveCenter(centre);
            StoreMillimetres(*photo, m);
            LayoutPhoto(*photo, m);
            FitPicture(*pic, m);
        }
        ++done;
    }
    if (!done)
        Beep();
    else
        DesignChanged();
    surface_->update();
}

void TFrmMokuranta::CmdClearPicture()
{
    const DesignMetrics m = engine_->Metrics();
    int done = 0;
    for (TControl *el : engine_->Selection()) {
        TImageWW *pic = dynamic_cast<TImageWW *>(el);
        if (auto *photo = dynamic_cast<TPhoto *>(el))
            pic = PhotoPicture(*photo);
        if (pic && (pic->hImage || !pic->FileName.isEmpty())) {
            ClearPicture(*pic, m);
            ++done;
        }
    }
    if (done)
        DesignChanged();
    else
        Beep();
    surface_->update();
}

std::vector<TLabelNW *> TFrmMokuranta::SelectedLabels() const
{
    std::vector<TLabelNW *> out;
    if (!dynamic_cast<TLabelNW *>(engine_->Current()))
        return out;
    for (TControl *c : engine_->Selection())
        if (auto *l = dynamic_cast<TLabelNW *>(c))
            out.push_back(l);
    return out;
}

void TFrmMokuranta::LabelToolDone(const LabelToolResult &r)
{
    if (r.nothingApplies) {
        Beep();
        return;
    }
    if (r.PageChanged())
        DesignChanged();
    surface_->update();
}

void TFrmMokuranta::CmdEditText()
{
    auto *label = dynamic_cast<TLabelNW *>(engine_->Current());
    if (!label || label->Template) {
        Beep();
        return;
    }
    if (!TFrmEditText::Edit(*label, engine_->Metrics(), this))
        return;
    // The same format goes to every other selected label.
    std::vector<TLabelNW *> others;
    for (TLabelNW *l : SelectedLabels())
        if (l != label)
            others.push_back(l);
    if (!others.empty())
        CopyFormatToLabels(*label, others, engine_->Metrics());
    DesignChanged();
    surface_->update();
}

void TFrmMokuranta::CmdPanelColor()
{
    std::vector<TControl *> sel = engine_->Selection();
    if (!engine_->Current() || !IsPanelKind(engine_->Current()->CtlNo)) {
        Beep();
        return;
    }
    FillCustomColors();
    const QColor c = QColorDialog::getColor(ToQColor(static_cast<TPaintBoxWW *>(engine_->Current())->Color), this);
    StoreCustomColors();
    if (!c.isValid())
        return;
    if (ApplyPanelColor(sel, FromQColor(c)))
        DesignChanged();
    surface_->update();
}

void TFrmMokuranta::CmdLineColor()
{
    auto *cur = dynamic_cast<TLineNW *>(engine_->Current());
    if (!cur) {
        Beep();
        return;
    }
    FillCustomColors();
    const QColor c = QColorDialog::getColor(ToQColor(cur->LineColor), this);
    StoreCustomColors();
    if (!c.isValid())
        return;
    std::vector<TLineNW *> lines;
    for (TControl *el : engine_->Selection())
        if (auto *l = dynamic_cast<TLineNW *>(el))
            lines.push_back(l);
    if (ApplyLineFormatToSelection(lines, cur->LineWidth, FromQColor(c), engine_->Metrics()))
        DesignChanged();
    surface_->update();
}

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

void TFrmMokuranta::CmdLineSettings()
{
    auto *cur = dynamic_cast<TLineNW *>(engine_->Current());
    if (!cur) {
        Beep();
        return;
    }
    int width = cur->LineWidth;
    TColor color = cur->LineColor;
    if (!TFrmSetLine::Edit(width, color, engine_->Metrics().zoomDpi, this))
        return;
    std::vector<TLineNW *> lines;
    for (TControl *el : engine_->Selection())
        if (auto *l = dynamic_cast<TLineNW *>(el))
            lines.push_back(l);
    if (ApplyLineFormatToSelection(lines, width, color, engine_->Metrics()))
        DesignChanged();
    lineWidth_->setCurrentIndex(LineWidthIndex(width));
    surface_->update();
}

void TFrmMokuranta::CmdHelp() { QDesktopServices::openUrl(QUrl::fromLocalFile(HelpFile())); }

void TFrmMokuranta::CmdAbout()
{
    QMessageBox::about(this, QStringLiteral("Mokuranta"), QStringLiteral("Mokuranta\nVer 5.20"));
}

} // namespace moku
