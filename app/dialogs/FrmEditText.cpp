/*
 * Edits a label's caption and text format inside a modal dialog. All edits go to a private copy of
 * the label, the sample. TSamplePanel paints that sample live, and TLabelTextEdit filters what may
 * be typed, committed by an input method or pasted. Each tool button or spin box writes one sample
 * field and repaints the panel. LoadFromSample goes the other way: it pushes the sample's fields
 * into the widgets while the loading_ flag stops their change signals from writing back. Only
 * done() with Accepted copies the sample's format onto the real label.
 */
#include "app/dialogs/FrmEditText.h"

#include "app/captions/CaptionApplier.h"
#include "core/Color.h"
#include "elements/label/LabelDraw.h"
#include "elements/label/LabelOps.h"
#include "platform/CatalogueCaptions.h"
#include "platform/Fonts.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace moku {
namespace {

// The catalogue section for this dialog's captions and for the state hints of the
// writing-direction button.
const QString kSection = QStringLiteral("FrmEditText");

// Captions keep lines joined by CR LF; the editor uses LF.
QString ToEditorText(const QString &caption)
{
    // Example: "a\r\nb\rc" becomes "a\nb\nc". CR LF is replaced first so that its CR is not turned
    // into a second line break.
    QString t = caption;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

QString ToCaption(const QString &editor)
{
    QString t = editor;
    // QTextEdit's plain text may hold Unicode paragraph and line separators. These become LF, and
    // each LF then becomes CR LF, so "a\nb" is stored as "a\r\nb".
    t.replace(QChar::ParagraphSeparator, u'\n');
    t.replace(QChar::LineSeparator, u'\n');
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t;
}

// The text format of `from` onto a fresh sample (text, font, colours,
// placement, direction, spacing and the editing limits).
void CopyForSample(const TLabelNW &from, TLabelNW &to)
{
    // Bounds, ScaleFlg and FrameKbn are not copied. The constructor and the panel set the sample's
    // own values for these.
    to.Caption = from.Caption;
    to.FontName = from.FontName;
    to.FontColor = from.FontColor;
    to.FSize = from.FSize;
    to.fsBold = from.fsBold;
    to.fsItalic = from.fsItalic;
    to.fsStrikeOut = from.fsStrikeOut;
    to.UnderLine = from.UnderLine;
    to.UnderlineColor = from.UnderlineColor;
    to.Alignment = from.Alignment;
    to.Layout = from.Layout;
    to.TateYokoKbn = from.TateYokoKbn;
    to.Gyoukan = from.Gyoukan;
    to.Transparent = from.Transparent;
    to.BackColor = from.BackColor;
    to.Format = from.Format;
    to.WordWrap = from.WordWrap;
    to.MaxLength = from.MaxLength;
    to.EditKbn = from.EditKbn;
    to.ItemCord = from.ItemCord;
    to.CtlNo = from.CtlNo;
}

QIcon ColorIcon(TColor c, const QString &letter)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // An empty letter draws a plain colour square with a grey border. Otherwise the letter is
    // drawn in the top 15 rows with a 4-pixel colour bar beneath it.
    if (letter.isEmpty()) {
        p.fillRect(2, 2, 16, 16, ToQColor(c));
        p.setPen(Qt::gray);
        p.drawRect(2, 2, 15, 15);
    } else {
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(13);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, 20, 15), Qt::AlignCenter, letter);
        p.fillRect(2, 15, 16, 4, ToQColor(c));
    }
    return QIcon(pm);
}

} // namespace

// ---- editor -----------------------------------------------------------------

TLabelTextEdit::TLabelTextEdit(QWidget *parent) : QTextEdit(parent)
{
    // Rich text is refused so that pasted formatting cannot enter. Tab moves focus rather than
    // inserting a tab character.
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
}

QString TLabelTextEdit::Admit(const QString &text)
{
    QString t = text;
    t.replace(QChar::ParagraphSeparator, u'\n');
    // Removing every CR makes a clipboard CR LF a single LF, so a pasted line break counts as one
    // character.
    t.replace(u'\r', QString()); // CR LF from the clipboard is one line break
    bool refused = t.contains(u',');
    t.remove(u',');
    if (maxLength_ > 0) {
        const int selected = textCursor().selectedText().size();
        // The selection will be replaced, so it is subtracted from the current length. Example: a
        // limit of 10, 8 characters with 2 selected gives room = 10 - (8 - 2) = 4, and a
        // 6-character paste is cut to 4.
        const int room = std::max(0, maxLength_ - (int(toPlainText().size()) - selected));
        if (t.size() > room) {
            int keep = room;
            // If the cut would leave a high surrogate last, keep drops by one more unit. In the
            // example above, keep would fall from 4 to 3.
            if (keep > 0 && t.at(keep - 1).isHighSurrogate())
                --keep; // never half a character
            t.truncate(keep);
            refused = true;
        }
    }
    if (refused)
        DialogBeep();
    return t;
}

void TLabelTextEdit::keyPressEvent(QKeyEvent *e)
{
    QString typed = e->text();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        typed = QStringLiteral("\n");
    // Only printable text, Enter or a surrogate counts as an insertion. Navigation, deletion and
    // keys carrying Ctrl or Alt skip the filter and go to QTextEdit unchanged.
    const bool inserts = !typed.isEmpty() && (typed == QStringLiteral("\n") || typed.at(0).isPrint() ||
                                              typed.at(0).isSurrogate());
    if (!inserts || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QTextEdit::keyPressEvent(e);
        return;
    }
    const QString admitted = Admit(typed);
    // A single keystroke is either taken whole or refused whole, because any change made by Admit
    // means a comma or no room left.
    if (admitted == typed)
        QTextEdit::keyPressEvent(e);
    else
        e->accept(); // refused (and beeped)
}

void TLabelTextEdit::inputMethodEvent(QInputMethodEvent *e)
{
    if (!e->commitString().isEmpty()) {
        const QString admitted = Admit(e->commitString());
        if (admitted != e->commitString()) {
            // A new event carries the same preedit text and attributes with only the commit string
            // trimmed, so the input method's composing state is kept.
            QInputMethodEvent changed(e->preeditString(), e->attributes());
            changed.setCommitString(admitted, e->replacementStart(), e->replacementLength());
            QTextEdit::inputMethodEvent(&changed);
            return;
        }
    }
    QTextEdit::inputMethodEvent(e);
}

// Only text payloads are accepted, so drops and pastes without text are refused before
// insertFromMimeData runs.
bool TLabelTextEdit::canInsertFromMimeData(const QMimeData *source) const { return source->hasText(); }

void TLabelTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText())
        return;
    const QString t = Admit(source->text());
    // The text goes in as plain text at the cursor and replaces any selection. If Admit leaves
    // nothing, the document is not touched.
    if (!t.isEmpty())
        textCursor().insertText(t);
}

// ---- sample panel -----------------------------------------------------------

TSamplePanel::TSamplePanel(TLabelNW &sample, QWidget *parent) : QWidget(parent), sample_(sample)
{
    setObjectName(QStringLiteral("PnlBack"));
    setMinimumSize(120, 60);
    setAutoFillBackground(true);
}

void TSamplePanel::FitSample()
{
    // The sample fills the panel minus a 10-pixel margin on each side, and is at least 1 by 1.
    // Example: a 360 by 150 panel gives a 340 by 130 box.
    sample_.Bounds = QRect(0, 0, std::max(1, width() - 20), std::max(1, height() - 20));
    sample_.LastPlaced = sample_.Bounds;
}

void TSamplePanel::resizeEvent(QResizeEvent *e)
{
    FitSample();
    QWidget::resizeEvent(e);
}

void TSamplePanel::paintEvent(QPaintEvent *)
{
    FitSample(); // a hidden panel gets its resize event only when shown
    QPainter p(this);
    p.translate(10, 10);
    // The translate matches FitSample's margin, and the clip keeps the drawing inside the sample's
    // box.
    p.setClipRect(QRect(QPoint(0, 0), sample_.Bounds.size()));
    // Falls back to 96 when the widget reports no positive logical DPI.
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    PaintLabel(sample_, p, dpi, dpi);
}

// ---- dialog -----------------------------------------------------------------

TFrmEditText::TFrmEditText(TLabelNW &label, const DesignMetrics &m, QWidget *parent)
    : TMokuDialog(HelpTopic::EditText, parent), label_(label), m_(m), sample_(std::make_unique<TLabelNW>())
{
    // The sample starts with the label's format, no scaling, no frame and a 340 by 130 box. The
    // panel resizes that box as soon as it is laid out or painted.
    CopyForSample(label_, *sample_);
    sample_->ScaleFlg = false;
    sample_->FrameKbn = false;
    sample_->Bounds = QRect(0, 0, 340, 130);

    // The defaults open the real modal dialogs. They are only called on a click, so tests can
    // replace them after construction.
    askFont = [this](const QFont &initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, this);
        return ok ? std::optional<QFont>(f) : std::nullopt;
    };
    askColor = [this](TColor initial) { return PickColor(initial, this); };

    // Build must create the widgets before ApplyTexts can find them by name and before
    // LoadFromSample can fill them.
    Build();
    ApplyTexts(kSection);
    LoadFromSample();
}

TFrmEditText::~TFrmEditText() = default;

QToolButton *TFrmEditText::ToolButton(const QString &name, const QString &text, bool checkable)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setCheckable(checkable);
    b->setAutoRaise(false);
    return b;
}

void TFrmEditText::Build()
{
    setWindowTitle(QStringLiteral("テキスト編集"));

    font_ = ToolButton(QStringLiteral("SBtnFont"), QStringLiteral("ﾌｫﾝﾄ設定"), false);
    font_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bold_ = ToolButton(QStringLiteral("SBtnBold"), QStringLiteral("B"), true);
    italic_ = ToolButton(QStringLiteral("SBtnItalic"), QStringLiteral("I"), true);
    uline_ = ToolButton(QStringLiteral("SBtnULine"), QStringLiteral("U"), true);
    {
        QFont f = bold_->font();
        f.setBold(true);
        bold_->setFont(f);
        f = italic_->font();
        f.setItalic(true);
        italic_->setFont(f);
        f = uline_->font();
        f.setUnderline(true);
        uline_->setFont(f);
    }
    // The Windows font dialog also chose the colour; ours does not.
    fontColor_ = ToolButton(QStringLiteral("SBtnFontColor"), QStringLiteral("A"), false);
    ulineColor_ = ToolButton(QStringLiteral("SBtnULineColor"), QString(), false);
    backColor_ = ToolButton(QStringLiteral("SBtnBackColor"), QStringLiteral("ﾊﾞｯｸｶﾗｰ"), false);
    backColor_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    transparent_ = ToolButton(QStringLiteral("SBtnTransparent"), QStringLiteral("透"), true);

    alignment_ = new QButtonGroup(this);
    layout_ = new QButtonGroup(this);
    auto *left = ToolButton(QStringLiteral("SBtnAlignLeft"), QStringLiteral("左"), true);
    auto *centre = ToolButton(QStringLiteral("SBtnAlignCenter"), QStringLiteral("中"), true);
    auto *right = ToolButton(QStringLiteral("SBtnAlignRight"), QStringLiteral("右"), true);
    // The button ids are the values stored in sample_->Alignment: left 0, right 1, centre 2.
    // LoadFromSample looks up the checked button by those same ids.
    alignment_->addButton(left, 0);
    alignment_->addButton(centre, 2);
    alignment_->addButton(right, 1);
    auto *top = ToolButton(QStringLiteral("SBtnLayoutTop"), QStringLiteral("上"), true);
    auto *middle = ToolButton(QStringLiteral("SBtnLayoutCenter"), QStringLiteral("中"), true);
    auto *bottom = ToolButton(QStringLiteral("SBtnLayoutBottom"), QStringLiteral("下"), true);
    layout_->addButton(top, 0);
    layout_->addButton(middle, 1);
    layout_->addButton(bottom, 2);
    tateYoko_ = ToolButton(QStringLiteral("SBtnTitleTateYoko"), QStringLiteral("縦"), true);

    auto *lblGyoukan = new QLabel(QStringLiteral("行間："), this);
    lblGyoukan->setObjectName(QStringLiteral("LblGyoukan"));
    gyoukan_ = new QSpinBox(this);
    gyoukan_->setObjectName(QStringLiteral("EdtGyoukan"));
    // The range 0 to 20 matches the clamp in LoadFromSample, so an out-of-range Gyoukan is shown
    // at the nearest end.
    gyoukan_->setRange(0, 20);
    lblGyoukan->setBuddy(gyoukan_);

    panel_ = new TSamplePanel(*sample_, this);
    edit_ = new TLabelTextEdit(this);
    edit_->setObjectName(QStringLiteral("EdtHensyuu"));
    edit_->setMinimumHeight(80);

    auto *row1 = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(font_), static_cast<QWidget *>(bold_), static_cast<QWidget *>(italic_),
                       static_cast<QWidget *>(uline_), static_cast<QWidget *>(fontColor_),
                       static_cast<QWidget *>(ulineColor_), static_cast<QWidget *>(backColor_),
                       static_cast<QWidget *>(transparent_)})
        row1->addWidget(w);
    row1->addStretch();
    auto *row2 = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(left), static_cast<QWidget *>(centre), static_cast<QWidget *>(right)})
        row2->addWidget(w);
    row2->addSpacing(8);
    for (QWidget *w : {static_cast<QWidget *>(top), static_cast<QWidget *>(middle), static_cast<QWidget *>(bottom)})
        row2->addWidget(w);
    row2->addSpacing(8);
    row2->addWidget(tateYoko_);
    row2->addSpacing(8);
    row2->addWidget(lblGyoukan);
    row2->addWidget(gyoukan_);
    row2->addStretch();

    auto *v = new QVBoxLayout(this);
    v->addLayout(row1);
    v->addLayout(row2);
    v->addWidget(panel_, 1);
    v->addWidget(edit_, 1);
    v->addWidget(MakeOkCancel());

    connect(edit_, &QTextEdit::textChanged, this, [this] {
        // This is skipped while loading, so that setPlainText in LoadFromSample does not rewrite
        // Caption through the CR LF conversion.
        if (loading_)
            return;
        sample_->Caption = ToCaption(edit_->toPlainText());
        SampleChanged();
    });
    connect(font_, &QToolButton::clicked, this, [this] {
        if (const auto f = askFont(InitialFont()))
            ApplyChosenFont(*f);
    });
    connect(bold_, &QToolButton::toggled, this, [this](bool on) {
        if (loading_)
            return;
        sample_->fsBold = on;
        SampleChanged();
    });
    connect(italic_, &QToolButton::toggled, this, [this](bool on) {
        if (loading_)
            return;
        sample_->fsItalic = on;
        SampleChanged();
    });
    connect(uline_, &QToolButton::toggled, this, [this](bool on) {
        if (loading_)
            return;
        sample_->UnderLine = on;
        SampleChanged();
    });
    // The member pointer lets one helper serve the font, underline and background colours. A
    // cancelled colour dialog returns nullopt and leaves the sample unchanged.
    auto colorButton = [this](QToolButton *b, TColor TLabelNW::*field) {
        connect(b, &QToolButton::clicked, this, [this, field] {
            if (const auto c = askColor(sample_.get()->*field)) {
                sample_.get()->*field = *c;
                UpdateColorIcons();
                SampleChanged();
            }
        });
    };
    colorButton(fontColor_, &TLabelNW::FontColor);
    colorButton(ulineColor_, &TLabelNW::UnderlineColor);
    colorButton(backColor_, &TLabelNW::BackColor);
    connect(transparent_, &QToolButton::toggled, this, [this](bool on) {
        // The background colour button is enabled or disabled even while loading, because
        // transparency makes the background colour meaningless.
        backColor_->setEnabled(!on);
        if (loading_)
            return;
        sample_->Transparent = on;
        SampleChanged();
    });
    // idClicked fires only on user clicks, not on setChecked, so these two handlers need no
    // loading_ check.
    connect(alignment_, &QButtonGroup::idClicked, this, [this](int id) {
        sample_->Alignment = id;
        SampleChanged();
    });
    connect(layout_, &QButtonGroup::idClicked, this, [this](int id) {
        sample_->Layout = id;
        SampleChanged();
    });
    connect(tateYoko_, &QToolButton::toggled, this, [this](bool vertical) {
        // The hint follows the button's state even while loading.
        UpdateTateYokoHint();
        if (loading_)
            return;
        // The sample keeps its box; only the writing turns.
        sample_->TateYokoKbn = !vertical;
        SampleChanged();
    });
    connect(gyoukan_, &QSpinBox::valueChanged, this, [this](int v) {
        if (loading_)
            return;
        sample_->Gyoukan = v;
        SampleChanged();
    });
}

void TFrmEditText::LoadFromSample()
{
    // While loading_ is set, the widgets' change handlers do not write back into the sample.
    loading_ = true;
    const TLabelNW &s = *sample_;
    edit_->SetMaxLength(s.MaxLength);
    edit_->setPlainText(ToEditorText(s.Caption));
    // A sample whose EditKbn is false gets a disabled editor; its text is shown but cannot be
    // changed.
    edit_->setEnabled(s.EditKbn);
    bold_->setChecked(s.fsBold);
    italic_->setChecked(s.fsItalic);
    uline_->setChecked(s.UnderLine);
    transparent_->setChecked(s.Transparent);
    backColor_->setEnabled(!s.Transparent);
    // A value with no matching button falls back to button 0.
    if (QAbstractButton *b = alignment_->button(s.Alignment))
        b->setChecked(true);
    else
        alignment_->button(0)->setChecked(true);
    if (QAbstractButton *b = layout_->button(s.Layout))
        b->setChecked(true);
    else
        layout_->button(0)->setChecked(true);
    tateYoko_->setChecked(!s.TateYokoKbn);
    gyoukan_->setValue(std::clamp(s.Gyoukan, 0, 20));
    loading_ = false;
    // The hint and the icons are refreshed after loading, because the toggled handler above does
    // not run when the button state does not change.
    UpdateTateYokoHint();
    UpdateColorIcons();
}

void TFrmEditText::SampleChanged() { panel_->update(); }

void TFrmEditText::UpdateTateYokoHint()
{
    // Down (vertical): the hint offers horizontal writing, and vice versa.
    const QString key = tateYoko_->isChecked() ? QStringLiteral("SBtnTitleYoko_Hint") : QStringLiteral("SBtnTitleTate_Hint");
    ApplyStateHint(tateYoko_, CaptionTable::Open(), kSection, key);
}

void TFrmEditText::UpdateColorIcons()
{
    fontColor_->setIcon(ColorIcon(sample_->FontColor, QStringLiteral("A")));
    ulineColor_->setIcon(ColorIcon(sample_->UnderlineColor, QStringLiteral("U")));
    backColor_->setIcon(ColorIcon(sample_->BackColor, QString()));
}

QFont TFrmEditText::InitialFont() const
{
    QFont f;
    f.setFamilies(FontFamiliesFor(sample_->FontName));
    // Sizes below 1 point are raised to 1 so that the font dialog starts on a valid size.
    f.setPointSize(std::max(1, sample_->FSize));
    f.setBold(sample_->fsBold);
    f.setItalic(sample_->fsItalic);
    f.setStrikeOut(sample_->fsStrikeOut);
    f.setUnderline(sample_->UnderLine);
    return f;
}

void TFrmEditText::ApplyChosenFont(const QFont &f)
{
    TLabelNW &s = *sample_;
    // A face left as it was keeps the name the layout knows it by.
    if (f.family().compare(SubstituteFaceName(s.FontName), Qt::CaseInsensitive) != 0 &&
        f.family().compare(s.FontName, Qt::CaseInsensitive) != 0)
        s.FontName = f.family();
    const double pt = f.pointSizeF();
    // The size is rounded to whole points, so 10.5 becomes 11. A font with no point size, such as
    // a pixel-sized one, keeps the old FSize.
    if (pt > 0)
        s.FSize = std::max(1, static_cast<int>(std::lround(pt)));
    s.fsBold = f.bold();
    s.fsItalic = f.italic();
    s.fsStrikeOut = f.strikeOut();
    s.UnderLine = f.underline(); // the font keeps no underline of its own
    // Reloading puts the widgets in line with the new bold, italic and underline values without
    // their handlers firing again.
    LoadFromSample();
    SampleChanged();
}

void TFrmEditText::done(int r)
{
    if (r == QDialog::Accepted) {
        // The underline fields are copied separately after CopyLabelFormat, and ChangeFlg marks
        // the label as edited. A rejected dialog never touches the label, since all edits went to
        // the sample.
        CopyLabelFormat(*sample_, label_, m_);
        label_.UnderLine = sample_->UnderLine;
        label_.UnderlineColor = sample_->UnderlineColor;
        label_.ChangeFlg = true;
    }
    TMokuDialog::done(r);
}

bool TFrmEditText::Edit(TLabelNW &label, const DesignMetrics &m, QWidget *parent)
{
    // A template label is refused without showing the dialog, and the result is false.
    if (label.Template)
        return false;
    TFrmEditText dlg(label, m, parent);
    return dlg.exec() == QDialog::Accepted;
}

} // namespace moku
