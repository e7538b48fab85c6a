/*
 * Shows a modal print preview of one layout, with zoom, soft proofing, printing and snapshot
 * export. Show builds the dialog on the stack and runs it. The first showEvent loads the captions,
 * window placement, stored scale and colour proof, and the destructor writes those settings back
 * only if that load happened. The cream paper panel sits inside a scroll area and holds the
 * printable panel, whose TPreviewBox paints through PaintPreview. PaintPreview renders the layout
 * with PrintForm at the preview resolution and, when soft proofing, converts the finished page
 * image first.
 */
#include "app/preview/FrmPreview.h"

#include "app/captions/CaptionApplier.h"
#include "app/dialogs/DialogCommon.h"
#include "app/preview/ReachBoxes.h"
#include "core/Color.h"
#include "imaging/ImagingMessages.h"
#include "platform/CatalogueCaptions.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "print/ColourPage.h"
#include "print/PrintDialogs.h"
#include "print/PrintJob.h"
#include "print/Printer.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace moku {

namespace {

constexpr int kHeaderHeight = 28;
constexpr int kCloseRightGap = 4;
constexpr int kSheetColor = 13695481; // the paper's cream
constexpr int kFrameColor = 12632256; // silver

} // namespace

TPreviewBox::TPreviewBox(TFrmPreview &owner, QWidget *parent) : QWidget(parent), owner_(owner)
{
    setObjectName(QStringLiteral("PBoxPreview"));
}

// Painting is delegated to the dialog, which holds all the preview state.
void TPreviewBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    owner_.PaintPreview(p, size());
}

TFrmPreview::TFrmPreview(TLayout &layout, Printer &printer, const RenderOptions &base, QWidget *parent)
    : QDialog(parent), layout_(layout), printer_(printer), base_(base)
{
    setObjectName(QStringLiteral("FrmPreview"));
    BuildUi();
}

TFrmPreview::~TFrmPreview()
{
    // A dialog that was never shown still holds its defaults, so it writes no settings.
    if (started_) {
        Settings::Preview::Scale.Write(scale_);
        Settings::Preview::SoftProof.Write(softProof_);
        Settings::Preview::GamutWarning.Write(proof_.gamutWarning);
        SaveWindowPlacement(this, PlacementKind::Preview);
    }
}

void TFrmPreview::Show(TLayout &layout, Printer &printer, const RenderOptions &base, QWidget *parent)
{
    // exec blocks until the dialog closes, and the destructor then saves the settings as w leaves
    // scope.
    TFrmPreview w(layout, printer, base, parent);
    w.exec();
}

void TFrmPreview::BuildUi()
{
    resize(957, 670);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    PnlHedder = new QWidget(this);
    PnlHedder->setObjectName(QStringLiteral("PnlHedder"));
    PnlHedder->setFixedHeight(kHeaderHeight);
    auto *head = new QHBoxLayout(PnlHedder);
    head->setContentsMargins(4, 1, kCloseRightGap, 1);
    SBtnZoomUp = new QToolButton(PnlHedder);
    SBtnZoomUp->setObjectName(QStringLiteral("SBtnZoomUp"));
    SBtnZoomUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    SBtnZoomDown = new QToolButton(PnlHedder);
    SBtnZoomDown->setObjectName(QStringLiteral("SBtnZoomDown"));
    SBtnZoomDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    LblScale1 = new QLabel(PnlHedder);
    LblScale1->setObjectName(QStringLiteral("LblScale1"));
    LblScale2 = new QLabel(PnlHedder);
    LblScale2->setObjectName(QStringLiteral("LblScale2"));
    SBtnImgFileOut = new QToolButton(PnlHedder);
    SBtnImgFileOut->setObjectName(QStringLiteral("SBtnImgFileOut"));
    SBtnImgFileOut->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BBtnPrint = new QPushButton(PnlHedder);
    BBtnPrint->setObjectName(QStringLiteral("BBtnPrint"));
    BBtnClose = new QPushButton(PnlHedder);
    BBtnClose->setObjectName(QStringLiteral("BBtnClose"));
    BitBtnPrinterSet = new QPushButton(PnlHedder);
    BitBtnPrinterSet->setObjectName(QStringLiteral("BitBtnPrinterSet"));
    BitBtnPrinterSet->hide();
    SBtnSoftProof = new QToolButton(PnlHedder);
    SBtnSoftProof->setObjectName(QStringLiteral("SBtnSoftProof"));
    SBtnSoftProof->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SBtnSoftProof->setCheckable(true);
    CBoxGamut = new QCheckBox(PnlHedder);
    CBoxGamut->setObjectName(QStringLiteral("CBoxGamut"));
    SBtnColor = new QToolButton(PnlHedder);
    SBtnColor->setObjectName(QStringLiteral("SBtnColor"));
    SBtnColor->setToolButtonStyle(Qt::ToolButtonTextOnly);
    head->addWidget(SBtnZoomUp);
    head->addWidget(SBtnZoomDown);
    head->addSpacing(8);
    head->addWidget(LblScale1);
    head->addWidget(LblScale2);
    head->addSpacing(16);
    head->addWidget(SBtnImgFileOut);
    head->addWidget(BBtnPrint);
    head->addSpacing(16);
    head->addWidget(SBtnSoftProof);
    head->addWidget(CBoxGamut);
    head->addWidget(SBtnColor);
    head->addStretch(1);
    // The layout keeps Close at the header's right edge on every resize.
    head->addWidget(BBtnClose);
    outer->addWidget(PnlHedder);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The scroll area does not resize the content widget. CentrePaper sets its size instead, so
    // the scroll bars follow the paper.
    ScrollBox1->setWidgetResizable(false);
    scrollContent_ = new QWidget;
    PnlPaper = new QWidget(scrollContent_);
    PnlPaper->setObjectName(QStringLiteral("PnlPaper"));
    PnlPaper->setAutoFillBackground(true);
    QPalette pal = PnlPaper->palette();
    pal.setColor(QPalette::Window, ToQColor(kSheetColor));
    PnlPaper->setPalette(pal);
    PnlPreview = new QWidget(PnlPaper);
    PnlPreview->setObjectName(QStringLiteral("PnlPreview"));
    PnlPreview->setAutoFillBackground(true);
    pal.setColor(QPalette::Window, Qt::white);
    PnlPreview->setPalette(pal);
    PBoxPreview = new TPreviewBox(*this, PnlPreview);
    ScrollBox1->setWidget(scrollContent_);
    // The filter re-centres the paper whenever the viewport changes size.
    ScrollBox1->viewport()->installEventFilter(this);
    outer->addWidget(ScrollBox1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumWidth(200);
    StatusBar1->addWidget(ProgressBar1);
    auto *panel1 = new QLabel(StatusBar1);
    panel1->setMinimumWidth(150);
    StatusBar1->addPermanentWidget(panel1);
    outer->addWidget(StatusBar1);

    connect(SBtnZoomUp, &QToolButton::clicked, this, [this] { ZoomUp(); });
    connect(SBtnZoomDown, &QToolButton::clicked, this, [this] { ZoomDown(); });
    connect(SBtnImgFileOut, &QToolButton::clicked, this, [this] { SBtnImgFileOutClick(); });
    connect(BBtnPrint, &QPushButton::clicked, this, [this] { BBtnPrintClick(); });
    connect(BBtnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(SBtnSoftProof, &QToolButton::toggled, this, [this](bool on) { SetSoftProof(on); });
    connect(CBoxGamut, &QCheckBox::toggled, this, [this](bool on) { SetGamutWarning(on); });
    connect(SBtnColor, &QToolButton::clicked, this, [this] { SBtnColorClick(); });
}

void TFrmPreview::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // showEvent runs on every show, but the setup below must run only once. started_ also tells
    // the destructor to save the settings.
    if (started_)
        return;
    started_ = true;
    const CaptionTable captions = CaptionTable::Open();
    ApplyCaptions(this, captions, {QStringLiteral("FrmPreview")});
    // Newer than the catalogue a user may keep: the built-in texts stand in.
    for (QWidget *w : std::initializer_list<QWidget *>{SBtnSoftProof, CBoxGamut, SBtnColor}) {
        ApplyCaption(w, captions.textOrDefault(QStringLiteral("FrmPreview"), w->objectName() + QStringLiteral("_Caption")));
        ApplyHint(w, captions.textOrDefault(QStringLiteral("FrmPreview"), w->objectName() + QStringLiteral("_Hint")));
    }
    setWindowTitle(JobTitle(layout_));
    RestoreWindowPlacement(this, PlacementKind::Preview);
    const int stored = Settings::Preview::Scale.Read();
    if (IsPreviewScale(stored))
        scale_ = stored; // an odd stored value leaves the window at 100 %
    proof_.gamutWarning = Settings::Preview::GamutWarning.Read();
    softProof_ = Settings::Preview::SoftProof.Read();
    // The proof is loaded before the first paint. LayOutPaper must run before CentrePaper, which
    // reads the paper's new size.
    LoadProof();
    ShowScale();
    LayOutPaper();
    CentrePaper();
}

void TFrmPreview::SetScale(int n)
{
    // The same scale or an unsupported one is ignored, so the zoom buttons do nothing at a limit.
    if (n == scale_ || !IsPreviewScale(n))
        return;
    scale_ = n;
    ShowScale();
    LayOutPaper();
    CentrePaper();
}

void TFrmPreview::ShowScale()
{
    LblScale2->setText(QString::number(scale_) + u'%');
    UpdateZoomButtons();
}

void TFrmPreview::UpdateZoomButtons()
{
    SBtnZoomUp->setEnabled(scale_ < kPreviewScaleMax);
    SBtnZoomDown->setEnabled(scale_ > kPreviewScaleMin);
}

void TFrmPreview::LayOutPaper()
{
    // PreviewPaper gives the whole sheet's size and the printable rectangle within it. The box
    // fills that rectangle from its origin.
    const PreviewPaper paper = LayOutPreviewPaper(printer_.Metrics(), base_.screenDpi, scale_);
    PnlPaper->resize(paper.paper);
    PnlPreview->setGeometry(paper.printable);
    PBoxPreview->setGeometry(QRect(QPoint(0, 0), paper.printable.size()));
    PBoxPreview->update();
}

void TFrmPreview::CentrePaper()
{
    const QSize client = ScrollBox1->viewport()->size();
    const QSize paper = PnlPaper->size();
    // A side smaller than the viewport is centred, and a larger one starts at 0. A 500x700 paper
    // in an 800x600 viewport sits at (150, 0), and the content grows to 800x700, so only a
    // vertical scroll bar appears.
    const int left = paper.width() < client.width() ? (client.width() - paper.width()) / 2 : 0;
    const int top = paper.height() < client.height() ? (client.height() - paper.height()) / 2 : 0;
    scrollContent_->resize(std::max(client.width(), paper.width()), std::max(client.height(), paper.height()));
    PnlPaper->move(left, top);
}

bool TFrmPreview::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == ScrollBox1->viewport() && e->type() == QEvent::Resize)
        CentrePaper();
    // Returning the base result lets the resize event reach the viewport as usual.
    return QDialog::eventFilter(watched, e);
}

void TFrmPreview::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        OpenHelpFile(HelpTopic::Preview);
        return;
    }
    // Other keys, Escape included, keep the dialog's usual handling.
    QDialog::keyPressEvent(e);
}

QSize TFrmPreview::PreviewAreaSize() const { return PBoxPreview->size(); }

RenderOptions TFrmPreview::PreviewOptions() const
{
    RenderOptions o = base_;
    // Only the resolution follows the scale, and the printing, render-all and design modes are
    // switched off for the screen.
    o.dpi = PreviewDpi(base_.screenDpi, scale_);
    o.Printing = false;
    o.RenderAll = false;
    o.Design = false;
    return o;
}

void TFrmPreview::PaintPreview(QPainter &p, const QSize &box)
{
    // Painting is skipped while printing, because the print progress callback processes events
    // that may trigger a repaint.
    if (PreviewPrinting)
        return;
    UpdateZoomButtons();
    const auto draw = [&](QPainter &q) {
        q.fillRect(QRect(QPoint(0, 0), box), Qt::white);
        q.save();
        // A zero-width cosmetic pen draws one pixel, and the -1 adjustment keeps the right and
        // bottom edges inside the box.
        q.setPen(QPen(ToQColor(kFrameColor), 0));
        q.setBrush(Qt::NoBrush);
        q.drawRect(QRect(QPoint(0, 0), box).adjusted(0, 0, -1, -1));
        q.restore();
        RenderState state;
        PrintForm(q, layout_, PreviewOptions(), state);
    };
    if (!SoftProofShown()) {
        draw(p);
        return;
    }
    // The proof converts the finished page picture, as printing does.
    QImage page(box, QImage::Format_RGB32);
    {
        // The inner scope ends this painter before the image is converted.
        QPainter q(&page);
        draw(q);
    }
    // If the conversion fails, the page is drawn directly without proofing.
    if (!ApplyPageColour(page, proof_)) {
        draw(p);
        return;
    }
    p.drawImage(QPoint(0, 0), page);
}

void TFrmPreview::LoadProof()
{
    QString code, profile;
    const std::optional<PageColour> stored = StoredPrinterColour(printer_.Name(), &code, &profile);
    // The gamut warning is a user choice that survives reloading the proof from the printer's
    // stored colour settings. With no stored settings, a default PageColour is used.
    const bool warning = proof_.gamutWarning;
    proof_ = AsProof(stored.value_or(PageColour{}), warning);
    const bool usable = proof_.Active();
    // Blocking signals stops the setChecked calls below from re-entering SetSoftProof or
    // SetGamutWarning, each of which calls LoadProof.
    const QSignalBlocker b1(SBtnSoftProof), b2(CBoxGamut);
    SBtnSoftProof->setEnabled(usable);
    // softProof_ keeps the user's choice even when the proof is unusable, so that choice is saved
    // and takes effect once a usable proof loads.
    SBtnSoftProof->setChecked(usable && softProof_);
    // The gamut box can be changed only while a proof is active and shown, but its check mark
    // always shows the stored choice.
    CBoxGamut->setEnabled(usable && softProof_);
    CBoxGamut->setChecked(warning);
    PBoxPreview->update();
}

void TFrmPreview::SetSoftProof(bool on)
{
    softProof_ = on;
    LoadProof();
}

void TFrmPreview::SetGamutWarning(bool on)
{
    proof_.gamutWarning = on;
    LoadProof();
}

void TFrmPreview::SBtnColorClick()
{
    // The proof is reloaded only when the colour dialog reports success.
    if (ShowColourDialog(printer_.Name(), this))
        LoadProof();
}

void TFrmPreview::Tell(const QString &text, bool information)
{
    // A set messageBox replaces both kinds of message box.
    if (messageBox) {
        messageBox(text, information);
        return;
    }
    if (information)
        QMessageBox::information(this, windowTitle(), ForDisplay(text));
    else
        QMessageBox::critical(this, windowTitle(), ForDisplay(text));
}

void TFrmPreview::BBtnPrintClick()
{
    // Set before the print dialog opens, so the preview stops painting until printing ends.
    PreviewPrinting = true;
    if (ShowPrintDialog(printer_, this)) {
        RenderOptions o = base_;
        o.progress = [this] {
            // The bar cycles in steps of 5, with 95 wrapping to 0. Events are processed so the
            // window keeps repainting, but user input is held back during the job.
            ProgressBar1->setValue((ProgressBar1->value() + 5) % 100);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        PrintResult r;
        {
            // The wait cursor lasts only for the print call, so it is gone before any error box
            // appears.
            WaitCursor wait;
            r = PrintPageTold(printer_, layout_, o, MessageBoxReachUi(this));
        }
        ProgressBar1->setValue(0);
        if (r.status == PrintResult::Failed) {
            QApplication::beep();
            // Any detail follows the coded message after a line break.
            Tell(Message(r.code) + (r.detail.isEmpty() ? QString() : LineBreaks(1) + r.detail), false);
        }
    }
    PreviewPrinting = false;
    PBoxPreview->update();
}

void TFrmPreview::SBtnImgFileOutClick()
{
    SnapShotRequest req;
    req.folder = ReadSnapShotDir();
    // The snapshot uses the current preview area and scale.
    req.area = PBoxPreview->size();
    req.scale = scale_;
    req.render = base_;
    {
        WaitCursor wait;
        lastExport_ = ExportSnapShot(layout_, req);
    }
    QApplication::beep();
    // A thumbnail failure with an engine status above 1 gets its own imaging message and a second
    // beep before the general result.
    if (lastExport_.status == SnapShotResult::ThumbnailFailed && lastExport_.engineStatus > 1) {
        Tell(Message(ImagingMessageCode(lastExport_.engineStatus)), ImagingStatusIsInformation(lastExport_.engineStatus));
        QApplication::beep();
    }
    // The export result message always follows, whatever the status.
    Tell(lastExport_.message(), lastExport_.information());
}

} // namespace moku
