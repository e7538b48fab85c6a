/*
 * Runs a three-step wizard in one dialog: a stacked widget holds the design, printer and create
 * pages, and ShowStep switches page, step-title emphasis and which buttons show. Category buttons
 * call ShowCategory, which fills the panels with template pictures; a mouse press on a panel
 * reaches SelectPanel through the event filter, which sets the preview, the highlight and
 * samplePath_. Next moves on only when samplePath_ is set and, from the printer step, when the
 * printerSetup callback has confirmed; Create hands samplePath_ to openSample before accepting.
 * The do-not-show tick box is written to settings however the dialog closes.
 */
#include "app/dialogs/FrmKantanDesign.h"

#include "platform/CatalogueCaptions.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/Units.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace moku {

namespace {

const QString kSection = QStringLiteral("FrmKantanDesign");
// Object names of the category buttons; entry i is paired with kKantanCategoryTags[i] in the
// constructor, so both arrays must stay in the same order.
const char *const kCategoryButtons[] = {"SBtnPhoto", "SBtnMlImage", "SBtnContact32", "SBtnContact43", "SBtnHagaki"};
// Used both as each panel's fixed size and as the box FitPicture scales into, so the picture fills
// the frame exactly.
constexpr QSize kPanelSize(150, 112);
constexpr QSize kPreviewSize(240, 200);

// The picture fitted into a frame of `box` with a 2-pixel margin, centred
// on the other axis; a null pixmap when the file cannot be read.
QPixmap FitPicture(const QString &path, QSize box)
{
    // Auto-transform applies the orientation stored in the file, so pictures saved rotated come
    // out upright before their shape is measured.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage img = reader.read();
    if (img.isNull() || img.width() <= 0)
        return {};
    // x is height over width; above 1 the picture is taller than wide and takes the box height
    // less 4, otherwise it takes the box width less 4.
    const double x = double(img.height()) / img.width();
    QRect r;
    if (x > 1) {
        // For a 1000x1500 picture in a 150x112 box: x = 1.5, h = 108, w = 72, left edge = (150 -
        // 72 - 2) / 2 = 38, top = 2.
        const int h = box.height() - 4;
        const int w = Nearest(h / x);
        r = QRect(Nearest((box.width() - w - 2) / 2.0), 2, w, h);
    } else {
        // For a 1000x600 picture in a 150x112 box: x = 0.6, w = 146, h = 88, top edge = (112 - 88
        // - 2) / 2 = 11, left = 2.
        const int w = box.width() - 4;
        const int h = Nearest(x * w);
        r = QRect(2, Nearest((box.height() - h - 2) / 2.0), w, h);
    }
    // The transparent fill leaves the margins and the unused strip on the short axis see-through
    // over the panel's background.
    QPixmap pm(box);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(r, img);
    return pm;
}

// Word-wrapped and created without text; the caller places it and gives it an object name.
QLabel *Lbl(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

} // namespace

TFrmKantanDesign::TFrmKantanDesign(std::function<bool()> printerSetup, std::function<bool(const QString &)> openSample,
                                   QWidget *parent)
    : TMokuDialog(HelpTopic::Wizard, parent), printerSetup_(std::move(printerSetup)), openSample_(std::move(openSample))
{
    setObjectName(QStringLiteral("FrmKantanDesign"));
    // Default message display: the catalogue message for the code, shown in an information box
    // titled like the window.
    showMessage = [this](const QString &code) {
        QMessageBox::information(this, windowTitle(), ForDisplay(Message(code)), QMessageBox::Ok);
    };

    // Left: the three steps and the chosen design.
    auto *left = new QVBoxLayout;
    // Step titles LblStep1 to LblStep3; ShowStep bolds and enables only the current one.
    for (int i = 0; i < 3; ++i) {
        stepTitles_[i] = Lbl(this, QStringLiteral("LblStep%1").arg(i + 1));
        left->addWidget(stepTitles_[i]);
    }
    auto *pnl99 = new QFrame(this);
    pnl99->setObjectName(QStringLiteral("Pnl99"));
    pnl99->setFrameShape(QFrame::StyledPanel);
    pnl99->setFixedSize(kPreviewSize);
    // The preview label covers its frame at exactly kPreviewSize, the box SelectPanel fits the
    // chosen picture into.
    preview_ = new QLabel(pnl99);
    preview_->setObjectName(QStringLiteral("Image99"));
    preview_->setGeometry(QRect(QPoint(0, 0), kPreviewSize));
    left->addSpacing(12);
    left->addWidget(pnl99);
    left->addStretch();

    // Step 0: categories and six pictures.
    steps_ = new QStackedWidget(this);
    auto *design = new QWidget;
    design->setObjectName(QStringLiteral("PnlDesignSelect2"));
    auto *dv = new QVBoxLayout(design);
    dv->addWidget(Lbl(design, QStringLiteral("LblDesignSelect")));
    auto *cats = new QHBoxLayout;
    // Checkable and auto-exclusive, the category buttons behave as one radio set; each click
    // reloads the panels for its tag.
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton(design);
        b->setObjectName(QString::fromLatin1(kCategoryButtons[i]));
        b->setProperty("tag", kKantanCategoryTags[i]);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, i] { ShowCategory(kKantanCategoryTags[i]); });
        cats->addWidget(b);
    }
    dv->addLayout(cats);
    auto *grid = new QGridLayout;
    // The image label covers its whole frame, so presses usually land on the label; both get the
    // event filter so either selects the panel.
    for (int k = 0; k < kKantanPanels; ++k) {
        auto *pnl = new QFrame(design);
        pnl->setObjectName(QStringLiteral("Pnl%1").arg(k + 1));
        pnl->setFixedSize(kPanelSize);
        pnl->setFrameShape(QFrame::Box);
        pnl->setAutoFillBackground(true);
        pnl->installEventFilter(this);
        auto *img = new QLabel(pnl);
        img->setObjectName(QStringLiteral("Image%1").arg(k + 1));
        img->setGeometry(QRect(QPoint(0, 0), kPanelSize));
        img->installEventFilter(this);
        auto *err = new QLabel(pnl);
        err->setObjectName(QStringLiteral("LblError%1").arg(k + 1));
        // The error label sits over the picture's corner and stays hidden until a picture cannot
        // be shown.
        err->setGeometry(8, 8, 80, 20);
        err->setStyleSheet(QStringLiteral("color: red"));
        err->hide();
        panels_[k] = pnl;
        images_[k] = img;
        errors_[k] = err;
        // Three panels per row: panel index 4 goes to row 1, column 1.
        grid->addWidget(pnl, k / 3, k % 3);
    }
    dv->addLayout(grid);
    dv->addStretch();
    steps_->addWidget(design);

    // Step 1: the paper the printer is to be set to.
    auto *printer = new QWidget;
    printer->setObjectName(QStringLiteral("PnlPrinter2"));
    auto *pg = new QGridLayout(printer);
    pg->addWidget(Lbl(printer, QStringLiteral("LblPrinter")), 0, 0, 1, 2);
    pg->addWidget(Lbl(printer, QStringLiteral("LblPrinterHint")), 1, 0, 1, 2);
    pg->addWidget(Lbl(printer, QStringLiteral("LblPaper")), 2, 0, Qt::AlignTop);
    auto *paper = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        paperLines_[i] = Lbl(printer, QStringLiteral("LblPaperSize%1").arg(i + 1));
        paper->addWidget(paperLines_[i]);
    }
    pg->addLayout(paper, 2, 1);
    pg->addWidget(Lbl(printer, QStringLiteral("LblOrientation")), 3, 0);
    orientation_ = Lbl(printer, QStringLiteral("LblOrientationText"));
    pg->addWidget(orientation_, 3, 1);
    pg->addWidget(Lbl(printer, QStringLiteral("LblBorder")), 4, 0);
    border_ = Lbl(printer, QStringLiteral("LblBorderText"));
    pg->addWidget(border_, 4, 1);
    pg->setRowStretch(5, 1);
    pg->setColumnStretch(1, 1);
    steps_->addWidget(printer);

    // Step 2: create.
    auto *make = new QWidget;
    make->setObjectName(QStringLiteral("PnlPageMake2"));
    auto *mv = new QVBoxLayout(make);
    for (const char *n : {"LblMake1", "LblPageMake_Hint1", "LblHint", "LblPageMake_Hint2"}) {
        QLabel *l = Lbl(make, QString::fromLatin1(n));
        // Only LblHint gets extra space above it and a bold font, setting it apart from the other
        // hint lines.
        if (l->objectName() == QLatin1String("LblHint")) {
            mv->addSpacing(12);
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        mv->addWidget(l);
    }
    mv->addStretch();
    steps_->addWidget(make);

    auto *body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(steps_, 1);

    auto *buttons = new QHBoxLayout;
    dontShow_ = new QCheckBox(this);
    dontShow_->setObjectName(QStringLiteral("CBoxKantanDesign"));
    buttons->addWidget(dontShow_);
    buttons->addStretch();
    // Each navigation button calls its member slot; ShowStep later decides which of them are
    // visible.
    const auto button = [&](const char *name, void (TFrmKantanDesign::*slot)()) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    previous_ = button("SBtnPrevious", &TFrmKantanDesign::Previous);
    next_ = button("SBtnNext", &TFrmKantanDesign::Next);
    setPrinter_ = button("SBtnSetPrinter", &TFrmKantanDesign::SetupPrinter);
    pageBuild_ = button("SBtnPageBuild", &TFrmKantanDesign::Create);
    auto *cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("SBtnCansel"));
    // Cancel goes through reject, which still reaches done, so the tick box is saved here too.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);

    auto *v = new QVBoxLayout(this);
    v->addLayout(body, 1);
    v->addLayout(buttons);

    dontShow_->setChecked(Settings::Env::KantanDesign.Read());
    ApplyTexts(kSection);
    const CaptionTable ch = CaptionTable::Open();
    // Every panel's error label shows the same caption text.
    for (QLabel *err : errors_)
        err->setText(ch.text(kSection, QStringLiteral("LblError_Caption")));
    // The templates must be read before ShowCategory(0) indexes them; ShowStep runs first so the
    // wizard starts on the design page.
    templates_ = ReadKantanTemplates(ch);
    ShowStep(DesignStep);
    ShowCategory(0);
}

// k is 1-based. Resetting the palette to the dialog's and "tag" to 0 removes any blue highlight
// SelectPanel gave the panel.
void TFrmKantanDesign::ClearPanel(int k)
{
    images_[k - 1]->clear();
    images_[k - 1]->setToolTip({});
    errors_[k - 1]->hide();
    panels_[k - 1]->setProperty("tag", 0);
    panels_[k - 1]->setPalette(palette());
}

void TFrmKantanDesign::ShowCategory(int tag)
{
    tag_ = tag;
    // Only buttons carrying a "tag" property, the category buttons, are touched; this also checks
    // the right button when the call comes from code rather than a click.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->property("tag").isValid())
            b->setChecked(b->property("tag").toInt() == tag);
    // Reset to 0 so the following SelectPanel(1) is not skipped as a repeat and does not try to
    // unhighlight a panel ClearPanel has already reset.
    selectedPanel_ = 0;
    for (int k = 1; k <= kKantanPanels; ++k) {
        ClearPanel(k);
        // With a category tag of t, panel 1 reads entry t and panel 6 entry t + 5, so the table
        // needs at least tag + kKantanPanels entries.
        const KantanTemplate &t = templates_[tag + k - 1];
        QFrame *pnl = panels_[k - 1];
        // A template with no picture disables its panel without showing an error; SelectPanel then
        // refuses it.
        if (t.pictureName.isEmpty()) {
            pnl->setEnabled(false);
            continue;
        }
        pnl->setEnabled(true);
        const QString path = SampleLayoutFolder() + t.pictureName;
        // A missing or unreadable picture shows the error label but leaves the panel enabled.
        if (!QFileInfo::exists(path)) {
            errors_[k - 1]->show();
            continue;
        }
        const QPixmap pm = FitPicture(path, kPanelSize);
        if (pm.isNull()) {
            errors_[k - 1]->show();
            continue;
        }
        images_[k - 1]->setPixmap(pm);
        const Hint hint = SplitHint(t.hint);
        // The tooltip is the short hint, or the long hint when the short one is blank; the status
        // tip is always the long hint.
        images_[k - 1]->setToolTip(hint.shortText.trimmed().isEmpty() ? hint.longText.trimmed() : hint.shortText);
        images_[k - 1]->setStatusTip(hint.longText.trimmed());
    }
    SelectPanel(1);
}

void TFrmKantanDesign::SelectPanel(int k)
{
    // Same panel, out of range or disabled: nothing changes, so reselecting the current design
    // keeps its printer confirmation.
    if (k == selectedPanel_ || k < 1 || k > kKantanPanels || !panels_[k - 1]->isEnabled())
        return;
    // A new design clears the path and the printer confirmation, so the printer step must be
    // confirmed again for the new paper.
    samplePath_.clear();
    printerConfirmed_ = false;
    preview_->clear();
    const KantanTemplate &t = templates_[tag_ + k - 1];
    QString path;
    if (!t.pictureName.isEmpty()) {
        const QString file = SampleLayoutFolder() + t.pictureName;
        // A missing file is treated the same as an unreadable one: null pixmap, error label, no
        // path.
        const QPixmap pm = QFileInfo::exists(file) ? FitPicture(file, kPreviewSize) : QPixmap();
        if (pm.isNull()) {
            errors_[k - 1]->show();
        } else {
            preview_->setPixmap(pm);
            path = file;
        }
    }
    if (selectedPanel_ > 0) {
        panels_[selectedPanel_ - 1]->setProperty("tag", 0);
        panels_[selectedPanel_ - 1]->setPalette(palette());
    }
    // Only a picture that was shown yields a sample path and the blue highlight; selectedPanel_
    // still becomes k, so Next then reports E120.
    if (!path.isEmpty()) {
        samplePath_ = KantanLayoutPath(path);
        QPalette blue = panels_[k - 1]->palette();
        blue.setColor(QPalette::Window, Qt::blue);
        panels_[k - 1]->setPalette(blue);
        panels_[k - 1]->setProperty("tag", 1);
    }
    selectedPanel_ = k;
}

void TFrmKantanDesign::ShowStep(int step)
{
    step_ = step;
    steps_->setCurrentIndex(step);
    // Only the current step's title is bold and enabled; the other two look greyed.
    for (int i = 0; i < 3; ++i) {
        QFont f = stepTitles_[i]->font();
        f.setBold(i == step);
        stepTitles_[i]->setFont(f);
        stepTitles_[i]->setEnabled(i == step);
    }
    // Previous is hidden on the first step, Next on the last, printer set-up only on the printer
    // step and page creation only on the last.
    previous_->setVisible(step > DesignStep);
    next_->setVisible(step < CreateStep);
    setPrinter_->setVisible(step == PrinterStep);
    pageBuild_->setVisible(step == CreateStep);
    // The printer page shows the selected template's three paper lines, orientation and border;
    // with no panel selected the labels keep their previous text.
    if (step == PrinterStep && selectedPanel_ > 0) {
        const KantanTemplate &t = templates_[tag_ + selectedPanel_ - 1];
        for (int i = 0; i < 3; ++i)
            paperLines_[i]->setText(t.paperLines[i]);
        orientation_->setText(t.orientation);
        border_->setText(t.border);
    }
}

void TFrmKantanDesign::Next()
{
    if (step_ == DesignStep) {
        // A design counts as chosen only when its picture could be shown.
        if (samplePath_.isEmpty())
            showMessage(QStringLiteral("E120"));
        else
            ShowStep(PrinterStep);
    } else if (step_ == PrinterStep) {
        // printerConfirmed_ becomes true only through SetupPrinter, so E121 appears until the
        // set-up callback has reported confirmation.
        if (!printerConfirmed_)
            showMessage(QStringLiteral("E121"));
        else
            ShowStep(CreateStep);
    }
}

void TFrmKantanDesign::Previous()
{
    // Going back keeps the selection and the printer confirmation.
    if (step_ > DesignStep)
        ShowStep(step_ - 1);
}

void TFrmKantanDesign::SetupPrinter()
{
    // The callback's result replaces the flag, so a set-up the user cancels clears an earlier
    // confirmation.
    if (step_ == PrinterStep && printerSetup_)
        printerConfirmed_ = printerSetup_();
}

void TFrmKantanDesign::Create()
{
    if (step_ != CreateStep)
        return;
    // A sample that cannot be read leaves the wizard open on this step; the
    // window has already said why.
    if (!samplePath_.isEmpty() && openSample_ && !openSample_(samplePath_))
        return;
    // Cleared before closing so a later showing of the dialog starts unconfirmed.
    printerConfirmed_ = false;
    accept();
}

bool TFrmKantanDesign::eventFilter(QObject *watched, QEvent *e)
{
    // A press on a panel frame or its picture selects it and is consumed; other events go to the
    // base filter.
    if (e->type() == QEvent::MouseButtonPress)
        for (int k = 0; k < kKantanPanels; ++k)
            if (watched == panels_[k] || watched == images_[k]) {
                SelectPanel(k + 1);
                return true;
            }
    return TMokuDialog::eventFilter(watched, e);
}

void TFrmKantanDesign::done(int r)
{
    // done runs for accept, reject and window close alike, so the tick box is saved however the
    // wizard ends.
    Settings::Env::KantanDesign.Write(dontShow_->isChecked());
    TMokuDialog::done(r);
}

} // namespace moku
