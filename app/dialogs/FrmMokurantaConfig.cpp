/*
 * Builds a seven-tab settings dialog and moves values between its controls and stored settings
 * through one table, kBindings, that pairs each control's object name with a setting. ReadSettings
 * and WriteSettings walk that table, and Load and Store choose the conversion from the setting's
 * type and the control's kind, so a new setting needs a named control and one row. Tick boxes
 * enable their dependent controls, two sets of controls are reparented to whichever of their two
 * tabs is current, and OK first checks or creates the snapshot folder before storing. Colour
 * picking, folder choice and error display go through replaceable function members.
 */
#include "app/dialogs/FrmMokurantaConfig.h"

#include "app/captions/CaptionApplier.h"
#include "browse/TFrmGetDir.h"
#include "core/Color.h"
#include "elements/line/Lines.h"
#include "platform/CatalogueCaptions.h"
#include "platform/Messages.h"
#include "platform/Paths.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace moku {

namespace S = Settings;

namespace {

const QString kSection = QStringLiteral("FrmMokurantaConfig");
// The colour the paper tab's default button puts into the paper swatch.
constexpr TColor kPaperColorDefault = 10548211;

// Each control and its setting; the kind of control decides how a value is
// shown and taken back (see Load/Store).
const ConfigBinding kBindings[] = {
    {"ShpPaperBackColor", &S::Env::PaperWakuColor},
    {"CBoxThumbSize", &S::Env::ThumbFileSize},
    {"LblImageFileDir", &S::Env::SnapShotDir},
    {"UpDwnMlImageKomaSuuV", &S::MlImage::KomaV},
    {"UpDwnMlImageKomaSuuH", &S::MlImage::KomaH},
    {"CBoxMlImageKousi", &S::MlImage::Kousi},
    {"ShpMlImageKousiColor", &S::MlImage::KousiColor},
    {"CBoxMlImageWaku", &S::MlImage::KomaWaku},
    {"ShpMlImageWakuColor", &S::MlImage::KomaWakuColor},
    {"CBoxMlImageTitle", &S::MlImage::Title},
    {"UpDownMlImageTitleH", &S::MlImage::TitleHeight},
    {"CBoxMlImageCaption", &S::MlImage::Caption},
    {"UpDownMlImageCaptionH", &S::MlImage::CaptionHeight},
    {"CBoxCaptionLabel", &S::Env::CaptionLabel},
    {"ShpContactBaseColor", &S::Contact::BaseColor},
    {"ShpContactKomaWakuColor", &S::Contact::WakuColor},
    {"ShpContactKomaColor", &S::Contact::KomaColor},
    {"UpDwnContactKomaSuu", &S::Contact::KomaCount},
    {"EdtContactFilmName", &S::Contact::FilmName},
    {"CBoxContactFontName", &S::Contact::FontName},
    {"SBtnContactFontColor2", &S::Contact::FontColor},
    {"CBoxRotateMode", &S::Contact::Rotate},
    {"CBoxPhotoFuchi", &S::Photo::Fuchi},
    {"UpDwnPhotoFuchiWidth", &S::Photo::FuchiWidth},
    {"ShpPhotoFuchiColor", &S::Photo::FuchiColor},
    {"CBoxPhotoCaption", &S::Photo::Caption},
    {"UDwnPhotoCaptionH", &S::Photo::CaptionHeight},
    {"RGroupType", &S::Calendar::Type},
    {"RGroupWeek", &S::Calendar::English},
    {"RGroupBoxType", &S::Calendar::Box},
    {"CBoxYFontName", &S::Calendar::YearFontName},
    {"CBoxMFontName", &S::Calendar::MonthFontName},
    {"CBoxDFontName", &S::Calendar::DayFontName},
    {"ShapeYear", &S::Calendar::YearColor},
    {"ShapeMonth", &S::Calendar::MonthColor},
    {"ShapeDay", &S::Calendar::DayColor},
    {"ShapeHoliday", &S::Calendar::HolidayColor},
    {"ShapeKinenbi", &S::Calendar::KinenbiColor},
    {"ShapeSun", &S::Calendar::SunColor},
    {"ShapeSat", &S::Calendar::SatColor},
    {"CBoxExifTitle", &S::Exif::Title},
    {"CBoxExifFileNM", &S::Exif::FilePath},
    {"SBtnExifFontColor2", &S::Exif::TitleFontColor},
    {"ShpExifLabelBackColor", &S::Exif::TitleBackColor},
    {"CBoxExifTransparent", &S::Exif::TitleLabelTransparent},
    {"SBtnExifFontColor2Ex2", &S::Exif::KoumokuFontColor},
    {"ShpExifLabelBackColorEx2", &S::Exif::KoumokuBackColor},
    {"CBoxExifTransparentEx2", &S::Exif::KoumokuTransparent},
    {"CBoxExifDateFormat", &S::Exif::DateFormat},
    {"CBoxExifTimeFormat", &S::Exif::TimeFormat},
    {"CBoxExifULine", &S::Exif::ULine},
    {"ShpExifLineColor", &S::Exif::ULineColor},
    {"CBoxFontName", &S::Label::FontName},
    {"CBoxFontSize", &S::Label::FontSize},
    {"GrpAlignment", &S::Label::Alignment},
    {"GrpLayout", &S::Label::Layout},
    {"SBtnFontColor2", &S::Label::FontColor},
    {"ShpLabelBackColor", &S::Label::BackColor},
    {"CBoxTransparent", &S::Label::Transparent},
    {"ShpPanelColor", &S::Panel::Color},
    {"ShpLineColor", &S::Line::LineColor},
    {"CBoxLineWidth", &S::Line::LineWidth},
};

// Check boxes and the controls that only mean something while they are ticked.
struct Dependency {
    // Object name of the tick box that governs the controls.
    const char *check;
    // Object names of the controls enabled only while that box is ticked; names not found are
    // skipped.
    std::initializer_list<const char *> controls;
};
// UpdateEnabled walks these each time any listed tick box toggles; every check name here must
// exist, as it is dereferenced without a test.
const Dependency kDependencies[] = {
    {"CBoxExifULine", {"LblExifUnderLineColor", "ShpExifLineColor", "SBtnEXifLineColor"}},
    {"CBoxPhotoFuchi", {"UpDwnPhotoFuchiWidth", "ShpPhotoFuchiColor", "SBtnPhotoFuchiColor"}},
    {"CBoxPhotoCaption", {"UDwnPhotoCaptionH"}},
    {"CBoxMlImageKousi", {"ShpMlImageKousiColor", "SBtnMlImageKousiColor"}},
    {"CBoxMlImageWaku", {"ShpMlImageWakuColor", "SBtnMlImageWakuColor"}},
    {"CBoxMlImageTitle", {"UpDownMlImageTitleH"}},
    {"CBoxMlImageCaption", {"UpDownMlImageCaptionH"}},
};

// Lists whose entries are numbers: the entry whose number equals the value
// is selected; none when no entry matches.  Other lists store the entry's
// index; editable lists take any number typed.
constexpr char kNumberList[] = "numberList";
// Dynamic property on plain buttons that holds their TColor, since a button has no colour value of
// its own; ControlColor reads it back.
constexpr char kColorRef[] = "colorRef";

// A colour shown as the text colour of a button ("文字色").
void SetButtonColor(QAbstractButton *b, TColor c)
{
    // The value is kept as a property for ControlColor and shown as the button's text colour.
    b->setProperty(kColorRef, c);
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, ToQColor(c));
    b->setPalette(pal);
}

void SetControlColor(QWidget *w, TColor c)
{
    // Swatches are tested first; any widget that is neither a swatch nor a button is left
    // unchanged.
    if (auto *swatch = qobject_cast<TColorSwatch *>(w))
        swatch->SetColor(c);
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        SetButtonColor(b, c);
}

TColor ControlColor(QWidget *w)
{
    if (auto *swatch = qobject_cast<TColorSwatch *>(w))
        return swatch->Color();
    // A button never given a colour has no property, so this reads as 0.
    return w->property(kColorRef).toInt();
}

void LoadInt(QObject *o, int v)
{
    // A spin box clamps the value to its range, for example 25 into 1..20 becomes 20.
    if (auto *spin = qobject_cast<QSpinBox *>(o)) {
        spin->setValue(v);
    } else if (auto *group = qobject_cast<QButtonGroup *>(o)) {
        // The value is a button id; with no button of that id the group keeps whatever it had
        // checked.
        if (QAbstractButton *b = group->button(v))
            b->setChecked(true);
    } else if (auto *combo = qobject_cast<QComboBox *>(o)) {
        // Editable lists show the number as text; number lists select the entry whose text is the
        // number, so 2048 selects "2048" at index 1 of the thumbnail list and 5000 selects
        // nothing; other lists use the value as an index, none when it is past the end.
        if (combo->isEditable())
            combo->setEditText(QString::number(v));
        else
            combo->setCurrentIndex(combo->property(kNumberList).toBool() ? combo->findText(QString::number(v))
                                                                         : (v < combo->count() ? v : -1));
    }
}

// nullopt: nothing chosen, the stored value stays.
std::optional<int> StoreInt(QObject *o)
{
    // The spin box value always counts as chosen.
    if (auto *spin = qobject_cast<QSpinBox *>(o))
        return spin->value();
    if (auto *group = qobject_cast<QButtonGroup *>(o))
        return group->checkedId() < 0 ? std::nullopt : std::optional<int>(group->checkedId());
    if (auto *combo = qobject_cast<QComboBox *>(o)) {
        bool ok = false;
        if (combo->isEditable()) {
            // Typed text that is blank or not a number keeps the stored value.
            const int v = combo->currentText().trimmed().toInt(&ok);
            return ok ? std::optional<int>(v) : std::nullopt;
        }
        // No selection keeps the stored value.
        if (combo->currentIndex() < 0)
            return std::nullopt;
        // Plain lists store the index; number lists parse the selected entry's text, so "3072"
        // stores 3072.
        if (!combo->property(kNumberList).toBool())
            return combo->currentIndex();
        const int v = combo->currentText().toInt(&ok);
        return ok ? std::optional<int>(v) : std::nullopt;
    }
    return std::nullopt;
}

QObject *Control(QWidget *root, const char *name)
{
    // Button groups are searched first because they are not widgets and RadioGroup gives each the
    // same name as its group box; a widget search would find the box instead.
    const QString n = QString::fromLatin1(name);
    if (auto *group = root->findChild<QButtonGroup *>(n))
        return group;
    return root->findChild<QWidget *>(n);
}

void Load(QObject *o, const S::AnySetting &setting)
{
    // The setting is a variant of pointers; T strips pointer and const so each branch compares
    // with the plain setting type.
    std::visit(
        [o](auto *s) {
            using T = std::remove_cv_t<std::remove_pointer_t<decltype(s)>>;
            if constexpr (std::is_same_v<T, BoolSetting>) {
                // A boolean bound to a radio group checks the button with id 1 for true and id 0
                // for false.
                if (auto *group = qobject_cast<QButtonGroup *>(o))
                    LoadInt(group, s->Read() ? 1 : 0);
                else if (auto *b = qobject_cast<QAbstractButton *>(o))
                    b->setChecked(s->Read());
            } else if constexpr (std::is_same_v<T, IntSetting>) {
                LoadInt(o, s->Read());
            } else if constexpr (std::is_same_v<T, ColorSetting>) {
                SetControlColor(qobject_cast<QWidget *>(o), s->Read());
            } else if constexpr (std::is_same_v<T, FontNameSetting>) {
                SelectFontName(qobject_cast<QComboBox *>(o), s->Read());
            } else if constexpr (std::is_same_v<T, HeightSetting>) {
                // Heights are loaded through the integer path, so a spin box shows the value
                // rounded to an integer.
                LoadInt(o, s->Read().toInt());
            } else if constexpr (std::is_same_v<T, TextSetting>) {
                // A line edit or a label can show a text setting; any other control is left alone.
                if (auto *edit = qobject_cast<QLineEdit *>(o))
                    edit->setText(s->Read());
                else if (auto *label = qobject_cast<QLabel *>(o))
                    label->setText(s->Read());
            }
        },
        setting);
}

void Store(QObject *o, const S::AnySetting &setting)
{
    std::visit(
        [o](auto *s) {
            using T = std::remove_cv_t<std::remove_pointer_t<decltype(s)>>;
            if constexpr (std::is_same_v<T, BoolSetting>) {
                // A radio group's checked id is stored as true when non-zero; with nothing checked
                // the setting stays.
                if (auto *group = qobject_cast<QButtonGroup *>(o)) {
                    if (const std::optional<int> v = StoreInt(group))
                        s->Write(*v != 0);
                } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
                    s->Write(b->isChecked());
                }
            } else if constexpr (std::is_same_v<T, IntSetting>) {
                if (const std::optional<int> v = StoreInt(o))
                    s->Write(*v);
            } else if constexpr (std::is_same_v<T, ColorSetting>) {
                // The colour is read back from the swatch or from the button's colour property.
                s->Write(ControlColor(qobject_cast<QWidget *>(o)));
            } else if constexpr (std::is_same_v<T, FontNameSetting>) {
                s->Write(qobject_cast<QComboBox *>(o)->currentText());
            } else if constexpr (std::is_same_v<T, HeightSetting>) {
                // Heights are edited as integers and written back as doubles.
                if (const std::optional<int> v = StoreInt(o))
                    s->Write(double(*v));
            } else if constexpr (std::is_same_v<T, TextSetting>) {
                if (auto *edit = qobject_cast<QLineEdit *>(o))
                    s->Write(edit->text());
                else if (auto *label = qobject_cast<QLabel *>(o))
                    s->Write(label->text().trimmed());
            }
        },
        setting);
}

// Creates a child of parent with the object name the binding table and captions look it up by.
template <class W> W *Named(QWidget *parent, const QString &name)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    return w;
}

QLabel *Lbl(QWidget *parent, const QString &name) { return Named<QLabel>(parent, name); }
QCheckBox *Check(QWidget *parent, const QString &name) { return Named<QCheckBox>(parent, name); }

QSpinBox *Spin(QWidget *parent, const QString &name, int lo, int hi)
{
    auto *s = Named<QSpinBox>(parent, name);
    // Spin boxes take their range here and are capped at 80 pixels wide.
    s->setRange(lo, hi);
    s->setMaximumWidth(80);
    return s;
}

QComboBox *FontList(QWidget *parent, const QString &name)
{
    auto *c = Named<QComboBox>(parent, name);
    // Every installed font family is listed; SelectFontName picks the stored one on load.
    c->addItems(QFontDatabase::families());
    c->setMinimumWidth(180);
    c->setMaximumWidth(220);
    return c;
}

// A radio group whose button ids are the stored values.
QGroupBox *RadioGroup(QWidget *parent, const QString &name, std::initializer_list<int> ids)
{
    // The group box and its button group share the name, which Control relies on to bind the group
    // rather than the box.
    auto *box = Named<QGroupBox>(parent, name);
    auto *h = new QHBoxLayout(box);
    auto *group = new QButtonGroup(box);
    group->setObjectName(name);
    int i = 0;
    // Button texts come in order from the caption table's items for the group's name; missing
    // items leave a button without text.
    const QStringList items = CaptionTable::Open().items(kSection, name);
    // Ids follow the given order, so {1, 0} puts id 1 on the first button.
    for (int id : ids) {
        auto *r = new QRadioButton(items.value(i++), box);
        h->addWidget(r);
        group->addButton(r, id);
    }
    return box;
}

// A fixed-width column so the shared controls can sit to its right.
QWidget *Body(QWidget *sheet, int width)
{
    // The body has a fixed geometry and is not in a layout, leaving the sheet's right-hand area
    // free for controls that MoveSharedControls places by coordinates; the MlImage body is 460
    // wide and the caption box lands at x 476.
    auto *body = new QWidget(sheet);
    body->setGeometry(8, 8, width, 300);
    return body;
}

} // namespace

// The binding table, exposed read-only.
std::span<const ConfigBinding> ConfigBindings() { return kBindings; }

TFrmMokurantaConfig::TFrmMokurantaConfig(QWidget *parent) : TMokuDialog(HelpTopic::Config, parent)
{
    setObjectName(QStringLiteral("FrmMokurantaConfig"));
    // Default callbacks: the colour picker, a folder chooser that returns an empty string on
    // cancel, and a critical message box.
    pickColor = [this](TColor initial) { return PickColor(initial, this); };
    chooseFolder = [this](const QString &folder) {
        TFrmGetDir dlg(folder, true, this);
        return dlg.exec() == QDialog::Accepted ? dlg.Result() : QString();
    };
    showError = [this](const QString &message) {
        QMessageBox::critical(this, windowTitle(), ForDisplay(message));
    };

    pages_ = Named<QTabWidget>(this, QStringLiteral("PageControl1"));
    const char *sheetNames[] = {"TSheetKihon",    "TSheetMlImage", "TSheetContact", "TSheetPhoto",
                                "TSheetCalendar", "TSheetExif",    "TSheetLabel"};
    // The builders follow the same order as sheetNames, and sheets_ is later indexed by the sheet
    // enumerators (MlImage, Photo, Exif, Label), so the three must stay in step.
    QWidget *(TFrmMokurantaConfig::*builders[])() = {
        &TFrmMokurantaConfig::BuildKihon,    &TFrmMokurantaConfig::BuildMlImage, &TFrmMokurantaConfig::BuildContact,
        &TFrmMokurantaConfig::BuildPhoto,    &TFrmMokurantaConfig::BuildCalendar, &TFrmMokurantaConfig::BuildExif,
        &TFrmMokurantaConfig::BuildLabel};
    // Tabs are added without text; their captions are set below once ApplyTexts has run.
    for (int i = 0; i < 7; ++i) {
        sheets_[i] = (this->*builders[i])();
        sheets_[i]->setObjectName(QString::fromLatin1(sheetNames[i]));
        sheets_[i]->setMinimumSize(700, 316);
        pages_->addTab(sheets_[i], QString());
    }
    BuildShared();

    auto *v = new QVBoxLayout(this);
    v->addWidget(pages_);
    v->addWidget(MakeOkCancel());

    ApplyTexts(kSection);
    const CaptionTable ch = CaptionTable::Open();
    for (int i = 0; i < 7; ++i)
        pages_->setTabText(i, ch.caption(kSection, QString::fromLatin1(sheetNames[i])));
    // The lists are filled before ReadSettings so plain-list indexes land on real entries instead
    // of being dropped as past the end.
    FillLists();
    ReadSettings();

    // Connected after ReadSettings, so loading does not trigger these slots; each is then run once
    // by hand to match the loaded state.
    for (const Dependency &d : kDependencies)
        connect(findChild<QCheckBox *>(QString::fromLatin1(d.check)), &QCheckBox::toggled, this,
                &TFrmMokurantaConfig::UpdateEnabled);
    connect(findChild<QCheckBox *>(QStringLiteral("CBoxRotateMode")), &QCheckBox::toggled, this,
            &TFrmMokurantaConfig::UpdateRotateHint);
    connect(pages_, &QTabWidget::currentChanged, this, &TFrmMokurantaConfig::MoveSharedControls);
    UpdateEnabled();
    UpdateRotateHint();
    // On the first tab neither set of shared controls moves; they stay on the sheets BuildShared
    // created them on until a tab that uses them is shown.
    MoveSharedControls(Kihon);
}

// ---- building ----------------------------------------------------------------

QWidget *TFrmMokurantaConfig::ColorRow(QWidget *parent, const QString &shape, const QString &button)
{
    // A swatch with a "…" button; both open the picker on the same swatch.
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto *swatch = Named<TColorSwatch>(row, shape);
    auto *b = Named<QToolButton>(row, button);
    b->setText(QStringLiteral("…"));
    h->addWidget(swatch);
    h->addWidget(b);
    h->addStretch();
    connect(swatch, &TColorSwatch::clicked, this, [this, swatch] { Pick(swatch); });
    connect(b, &QToolButton::clicked, this, [this, swatch] { Pick(swatch); });
    return row;
}

QWidget *TFrmMokurantaConfig::FontColorButton(QWidget *parent, const QString &name)
{
    // The button itself holds the text colour through the colour property.
    auto *b = Named<QPushButton>(parent, name);
    connect(b, &QPushButton::clicked, this, [this, b] { Pick(b); });
    return b;
}

void TFrmMokurantaConfig::Pick(QWidget *colorControl)
{
    // A cancelled pick returns nothing and leaves the control's colour unchanged.
    if (const std::optional<TColor> c = pickColor(ControlColor(colorControl)))
        SetControlColor(colorControl, *c);
}

QWidget *TFrmMokurantaConfig::BuildKihon()
{
    auto *sheet = new QWidget;
    auto *f = new QFormLayout(Body(sheet, 660));
    auto *color = ColorRow(sheet, QStringLiteral("ShpPaperBackColor"), QStringLiteral("SBtnPaperBackColor"));
    auto *def = Named<QPushButton>(color, QStringLiteral("SBtnPaperColorSetDef"));
    // Index 2 places the default button after the swatch and its "…" button and before the row's
    // stretch.
    static_cast<QHBoxLayout *>(color->layout())->insertWidget(2, def);
    connect(def, &QPushButton::clicked, this, [color] {
        color->findChild<TColorSwatch *>()->SetColor(kPaperColorDefault);
    });
    f->addRow(Lbl(sheet, QStringLiteral("LblPaperBackColor")), color);
    auto *thumb = Named<QComboBox>(sheet, QStringLiteral("CBoxThumbSize"));
    thumb->setProperty(kNumberList, true);
    thumb->setMaximumWidth(100);
    thumb->addItems({QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("3072"), QStringLiteral("4096")});
    // The thumbnail sizes form a number list, so the stored value is the number shown, not its
    // index.
    f->addRow(Lbl(sheet, QStringLiteral("LblThumbSize")), thumb);
    auto *dirRow = new QWidget(sheet);
    auto *h = new QHBoxLayout(dirRow);
    h->setContentsMargins(0, 0, 0, 0);
    snapShotDir_ = Lbl(dirRow, QStringLiteral("LblImageFileDir"));
    snapShotDir_->setFrameShape(QFrame::StyledPanel);
    snapShotDir_->setMinimumWidth(380);
    auto *browse = Named<QToolButton>(dirRow, QStringLiteral("SBtnImageFileDir"));
    browse->setText(QStringLiteral("…"));
    connect(browse, &QToolButton::clicked, this, [this] {
        // The chooser starts from the folder shown; an empty result, as from cancel, keeps it.
        const QString chosen = chooseFolder(snapShotDir_->text().trimmed());
        if (!chosen.isEmpty())
            snapShotDir_->setText(chosen);
    });
    h->addWidget(snapShotDir_, 1);
    h->addWidget(browse);
    f->addRow(Lbl(sheet, QStringLiteral("LblSnapShot")), dirRow);
    // Print resolution and photo-on-photo: kept on the form, hidden, never
    // read or stored.
    for (QWidget *hidden : {static_cast<QWidget *>(Lbl(sheet, QStringLiteral("LblPrintDPI"))),
                            static_cast<QWidget *>(Spin(sheet, QStringLiteral("UpDwnDpi"), 300, 720)),
                            static_cast<QWidget *>(Check(sheet, QStringLiteral("CBoxPOnP")))})
        hidden->hide();
    return sheet;
}

QWidget *TFrmMokurantaConfig::BuildMlImage()
{
    auto *sheet = new QWidget;
    auto *g = new QGridLayout(Body(sheet, 460));
    auto *koma = Named<QGroupBox>(sheet, QStringLiteral("GBoxMlImageKoma"));
    auto *kh = new QHBoxLayout(koma);
    kh->addWidget(Lbl(koma, QStringLiteral("LblMlImageKomaSuuV")));
    kh->addWidget(Spin(koma, QStringLiteral("UpDwnMlImageKomaSuuV"), 1, 20));
    kh->addWidget(Lbl(koma, QStringLiteral("LblMlImageKomaSuuH")));
    kh->addWidget(Spin(koma, QStringLiteral("UpDwnMlImageKomaSuuH"), 1, 20));
    g->addWidget(koma, 0, 0, 1, 3);
    g->addWidget(Check(sheet, QStringLiteral("CBoxMlImageKousi")), 1, 0);
    g->addWidget(ColorRow(sheet, QStringLiteral("ShpMlImageKousiColor"), QStringLiteral("SBtnMlImageKousiColor")), 1, 1);
    g->addWidget(Check(sheet, QStringLiteral("CBoxMlImageWaku")), 2, 0);
    g->addWidget(ColorRow(sheet, QStringLiteral("ShpMlImageWakuColor"), QStringLiteral("SBtnMlImageWakuColor")), 2, 1);
    g->addWidget(Check(sheet, QStringLiteral("CBoxMlImageTitle")), 3, 0);
    g->addWidget(Lbl(sheet, QStringLiteral("LblMlImageTitleH")), 3, 1);
    g->addWidget(Spin(sheet, QStringLiteral("UpDownMlImageTitleH"), 3, 100), 3, 2);
    g->addWidget(Check(sheet, QStringLiteral("CBoxMlImageCaption")), 4, 0);
    g->addWidget(Lbl(sheet, QStringLiteral("LblMlImageCaptionH")), 4, 1);
    g->addWidget(Spin(sheet, QStringLiteral("UpDownMlImageCaptionH"), 3, 100), 4, 2);
    g->setRowStretch(5, 1);
    return sheet;
}

QWidget *TFrmMokurantaConfig::BuildContact()
{
    auto *sheet = new QWidget;
    auto *f = new QFormLayout(Body(sheet, 520));
    f->addRow(Lbl(sheet, QStringLiteral("LblContactBaseColor")),
              ColorRow(sheet, QStringLiteral("ShpContactBaseColor"), QStringLiteral("SBtnContactBaseColor")));
    f->addRow(Lbl(sheet, QStringLiteral("LblContactKomaWakuColor")),
              ColorRow(sheet, QStringLiteral("ShpContactKomaWakuColor"), QStringLiteral("SBtnContactKomaWakuColor")));
    f->addRow(Lbl(sheet, QStringLiteral("LblContactKomaColor")),
              ColorRow(sheet, QStringLiteral("ShpContactKomaColor"), QStringLiteral("SBtnContactKomaColor")));
    f->addRow(Lbl(sheet, QStringLiteral("LblContactKomaSuu")), Spin(sheet, QStringLiteral("UpDwnContactKomaSuu"), 1, 20));
    auto *film = Named<QLineEdit>(sheet, QStringLiteral("EdtContactFilmName"));
    // The film name is limited to 15 characters in the field itself.
    film->setMaxLength(15);
    f->addRow(Lbl(sheet, QStringLiteral("LblContactFilmName")), film);
    auto *fontRow = new QWidget(sheet);
    auto *h = new QHBoxLayout(fontRow);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(FontList(fontRow, QStringLiteral("CBoxContactFontName")));
    h->addWidget(FontColorButton(fontRow, QStringLiteral("SBtnContactFontColor2")));
    h->addStretch();
    f->addRow(Lbl(sheet, QStringLiteral("LblContactFontName")), fontRow);
    f->addRow(Check(sheet, QStringLiteral("CBoxRotateMode")));
    return sheet;
}

QWidget *TFrmMokurantaConfig::BuildPhoto()
{
    auto *sheet = new QWidget;
    auto *g = new QGridLayout(Body(sheet, 400));
    g->addWidget(Check(sheet, QStringLiteral("CBoxPhotoFuchi")), 0, 0);
    g->addWidget(Lbl(sheet, QStringLiteral("LblPhotoFuchiWidth")), 1, 0);
    g->addWidget(Spin(sheet, QStringLiteral("UpDwnPhotoFuchiWidth"), 1, 20), 1, 1);
    g->addWidget(Lbl(sheet, QStringLiteral("LblPhotoFuchiColor")), 2, 0);
    g->addWidget(ColorRow(sheet, QStringLiteral("ShpPhotoFuchiColor"), QStringLiteral("SBtnPhotoFuchiColor")), 2, 1);
    g->addWidget(Check(sheet, QStringLiteral("CBoxPhotoCaption")), 3, 0);
    g->addWidget(Lbl(sheet, QStringLiteral("LblPhotoCaptionH")), 4, 0);
    g->addWidget(Spin(sheet, QStringLiteral("UDwnPhotoCaptionH"), 3, 100), 4, 1);
    g->setRowStretch(5, 1);
    return sheet;
}

QWidget *TFrmMokurantaConfig::BuildCalendar()
{
    auto *sheet = new QWidget;
    auto *g = new QGridLayout(Body(sheet, 680));
    g->addWidget(RadioGroup(sheet, QStringLiteral("RGroupType"), {0, 1}), 0, 0);
    // Loading true for the English setting checks the first button, which carries id 1.
    g->addWidget(RadioGroup(sheet, QStringLiteral("RGroupWeek"), {1, 0}), 1, 0); // English is item 0
    g->addWidget(RadioGroup(sheet, QStringLiteral("RGroupBoxType"), {0, 1, 2}), 2, 0);
    g->setRowStretch(3, 1);
    auto *fonts = Named<QGroupBox>(sheet, QStringLiteral("GBoxCalendarFont"));
    auto *ff = new QFormLayout(fonts);
    // Names are built from the stem, for example "YFontName" gives LblYFontName and CBoxYFontName,
    // matching the binding table.
    for (const char *n : {"YFontName", "MFontName", "DFontName"})
        ff->addRow(Lbl(fonts, QStringLiteral("Lbl") + QLatin1String(n)),
                   FontList(fonts, QStringLiteral("CBox") + QLatin1String(n)));
    g->addWidget(fonts, 0, 1, 3, 1, Qt::AlignTop);
    auto *colors = Named<QGroupBox>(sheet, QStringLiteral("GBoxCalendarColor"));
    auto *cf = new QFormLayout(colors);
    // "Year" gives LblYearColor, ShapeYear and SBtnYearColor; the Shape name is the one bound to
    // the setting.
    for (const char *n : {"Year", "Month", "Day", "Holiday", "Kinenbi", "Sun", "Sat"})
        cf->addRow(Lbl(colors, QStringLiteral("Lbl%1Color").arg(QLatin1String(n))),
                   ColorRow(colors, QStringLiteral("Shape") + QLatin1String(n),
                            QStringLiteral("SBtn%1Color").arg(QLatin1String(n))));
    g->addWidget(colors, 0, 2, 4, 1);
    return sheet;
}

QWidget *TFrmMokurantaConfig::BuildExif()
{
    auto *sheet = new QWidget;
    auto *g = new QGridLayout(Body(sheet, 520));
    g->addWidget(Check(sheet, QStringLiteral("CBoxExifTitle")), 0, 0);
    g->addWidget(Check(sheet, QStringLiteral("CBoxExifFileNM")), 0, 1);
    // One group per EXIF label kind: font colour button, background colour and a transparency box,
    // each named by the caller.
    const auto labelGroup = [&](const QString &box, const QString &font, const QString &backLbl, const QString &shape,
                                const QString &button, const QString &transparent) {
        auto *gb = Named<QGroupBox>(sheet, box);
        auto *h = new QHBoxLayout(gb);
        h->addWidget(FontColorButton(gb, font));
        h->addWidget(Lbl(gb, backLbl));
        h->addWidget(ColorRow(gb, shape, button));
        h->addWidget(Check(gb, transparent));
        return gb;
    };
    g->addWidget(labelGroup(QStringLiteral("GBoxExifTitle"), QStringLiteral("SBtnExifFontColor2"),
                            QStringLiteral("LblExifLabelBackColor"), QStringLiteral("ShpExifLabelBackColor"),
                            QStringLiteral("SBtnExifLabelBackColor"), QStringLiteral("CBoxExifTransparent")),
                 1, 0, 1, 2);
    g->addWidget(labelGroup(QStringLiteral("GBoxExifKoumoku"), QStringLiteral("SBtnExifFontColor2Ex2"),
                            QStringLiteral("LblExifLabelBackColorEx2"), QStringLiteral("ShpExifLabelBackColorEx2"),
                            QStringLiteral("SBtnExifLabelBackColorEx2"), QStringLiteral("CBoxExifTransparentEx2")),
                 2, 0, 1, 2);
    g->addWidget(Lbl(sheet, QStringLiteral("LblExifDateFormat")), 3, 0);
    // The two format lists are empty here and filled from captions by FillLists.
    g->addWidget(Named<QComboBox>(sheet, QStringLiteral("CBoxExifDateFormat")), 3, 1);
    g->addWidget(Lbl(sheet, QStringLiteral("LblExifTimeFormat")), 4, 0);
    g->addWidget(Named<QComboBox>(sheet, QStringLiteral("CBoxExifTimeFormat")), 4, 1);
    g->setRowStretch(5, 1);
    return sheet;
}

QWidget *TFrmMokurantaConfig::BuildLabel()
{
    auto *sheet = new QWidget;
    auto *body = Body(sheet, 680);
    auto *v = new QVBoxLayout(body);
    textGroup_ = Named<QGroupBox>(body, QStringLiteral("GBoxLabel"));
    textGroup_->setMinimumHeight(160);
    auto *left = new QWidget(textGroup_);
    // The text group's contents sit in a fixed 240-wide block, leaving room from x 256 for the
    // EXIF underline controls moved in on this tab.
    left->setGeometry(8, 20, 240, 135);
    auto *f = new QFormLayout(left);
    f->setContentsMargins(0, 0, 0, 0);
    f->addRow(Lbl(left, QStringLiteral("LblFontName")), FontList(left, QStringLiteral("CBoxFontName")));
    auto *size = Named<QComboBox>(left, QStringLiteral("CBoxFontSize"));
    // The size list is editable with a 1 to 999 validator, so the stored value is whatever number
    // is typed or picked, not an index.
    size->setEditable(true);
    size->setMaximumWidth(70);
    size->setValidator(new QIntValidator(1, 999, size));
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        size->addItem(QString::number(s));
    f->addRow(Lbl(left, QStringLiteral("LblFontSize")), size);
    // Button ids are the stored codes: left 0, right 1, centre 2; top 0,
    // centre 1, bottom 2.
    const auto buttons = [&](const QString &groupName, std::initializer_list<std::pair<const char *, int>> rows,
                             const QString &glyphs) {
        auto *row = new QWidget(left);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *group = new QButtonGroup(row);
        group->setObjectName(groupName);
        int i = 0;
        for (const auto &[name, id] : rows) {
            auto *b = Named<QToolButton>(row, QString::fromLatin1(name));
            b->setCheckable(true);
            // Each button gets one glyph from the string in order, so the second alignment button
            // shows "中" and has id 2.
            b->setText(glyphs.mid(i++, 1));
            group->addButton(b, id);
            h->addWidget(b);
        }
        h->addStretch();
        return row;
    };
    f->addRow(buttons(QStringLiteral("GrpAlignment"), {{"SBtnAlLeft", 0}, {"SBtnAlCenter", 2}, {"SBtnAlRight", 1}},
                      QStringLiteral("左中右")));
    f->addRow(buttons(QStringLiteral("GrpLayout"), {{"SBtnTlTop", 0}, {"SBtntlCenter", 1}, {"SBtntlBottom", 2}},
                      QStringLiteral("上中下")));
    auto *colors = new QWidget(left);
    auto *ch = new QHBoxLayout(colors);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->addWidget(FontColorButton(colors, QStringLiteral("SBtnFontColor2")));
    ch->addWidget(Lbl(colors, QStringLiteral("LblLabelBackColor")));
    ch->addWidget(ColorRow(colors, QStringLiteral("ShpLabelBackColor"), QStringLiteral("SBtnLabelBackColor")));
    ch->addWidget(Check(colors, QStringLiteral("CBoxTransparent")));
    f->addRow(colors);
    v->addWidget(textGroup_);

    auto *h = new QHBoxLayout;
    auto *panel = Named<QGroupBox>(body, QStringLiteral("GBoxPanel"));
    auto *pf = new QFormLayout(panel);
    pf->addRow(Lbl(panel, QStringLiteral("LblPanelColor")),
               ColorRow(panel, QStringLiteral("ShpPanelColor"), QStringLiteral("SBtnPanelColor")));
    auto *line = Named<QGroupBox>(body, QStringLiteral("GBoxLine"));
    auto *lf = new QFormLayout(line);
    lf->addRow(Lbl(line, QStringLiteral("LblLineColor")),
               ColorRow(line, QStringLiteral("ShpLineColor"), QStringLiteral("SBtnLineColor")));
    auto *width = Named<QComboBox>(line, QStringLiteral("CBoxLineWidth"));
    width->setProperty(kNumberList, true);
    width->setMaximumWidth(70);
    // Line widths form a number list; a stored width absent from kLineWidths selects nothing.
    for (int w : kLineWidths)
        width->addItem(QString::number(w));
    lf->addRow(Lbl(line, QStringLiteral("LblLineWidth")), width);
    h->addWidget(panel);
    h->addWidget(line);
    v->addLayout(h);
    v->addStretch();
    return sheet;
}

// The caption-text check box and the EXIF underline group are shown on
// two tabs each; they move to whichever of them is active.
void TFrmMokurantaConfig::BuildShared()
{
    // These controls get no layout; MoveSharedControls reparents them and places them by
    // coordinates.
    Check(sheets_[MlImage], QStringLiteral("CBoxCaptionLabel"));
    Check(sheets_[Exif], QStringLiteral("CBoxExifULine"));
    Lbl(sheets_[Exif], QStringLiteral("LblExifUnderLineColor"));
    auto *swatch = Named<TColorSwatch>(sheets_[Exif], QStringLiteral("ShpExifLineColor"));
    swatch->setFixedSize(24, 20);
    auto *b = Named<QToolButton>(sheets_[Exif], QStringLiteral("SBtnEXifLineColor"));
    b->setText(QStringLiteral("…"));
    // The underline swatch opens the picker both by itself and through its "…" button.
    connect(swatch, &TColorSwatch::clicked, this, [this, swatch] { Pick(swatch); });
    connect(b, &QToolButton::clicked, this, [this, swatch] { Pick(swatch); });
}

void TFrmMokurantaConfig::MoveSharedControls(int sheet)
{
    struct Place {
        const char *name;
        // Where the control goes on the EXIF tab and where it goes inside the text group on the
        // label tab.
        QPoint exif, label; // on the EXIF tab / in the "テキスト" group
    };
    static const Place kULine[] = {
        {"CBoxExifULine", {536, 25}, {256, 104}},
        {"LblExifUnderLineColor", {538, 48}, {256, 127}},
        {"ShpExifLineColor", {612, 48}, {332, 127}},
        {"SBtnEXifLineColor", {637, 48}, {357, 127}},
    };
    const auto move = [](QWidget *w, QWidget *parent, QPoint at) {
        // Reparenting hides a widget, so show is always called; adjustSize fits it to its text
        // after the move.
        if (w->parentWidget() != parent)
            w->setParent(parent);
        w->move(at);
        w->adjustSize();
        w->show();
    };
    if (auto *caption = findChild<QCheckBox *>(QStringLiteral("CBoxCaptionLabel"))) {
        // The caption box follows only the MlImage and Photo tabs; on other tabs it stays on
        // whichever of them had it last.
        if (sheet == MlImage)
            move(caption, sheets_[MlImage], {476, 104});
        else if (sheet == Photo)
            move(caption, sheets_[Photo], {422, 28});
    }
    // The underline controls go onto the EXIF sheet or into the label tab's text group; on other
    // tabs they stay where they were.
    if (sheet == Exif || sheet == Label)
        for (const Place &p : kULine)
            if (auto *w = findChild<QWidget *>(QString::fromLatin1(p.name)))
                move(w, sheet == Exif ? sheets_[Exif] : textGroup_, sheet == Exif ? p.exif : p.label);
    // The swatch's 24x20 size is set again after adjustSize has run on it.
    if (auto *swatch = findChild<TColorSwatch *>(QStringLiteral("ShpExifLineColor")))
        swatch->setFixedSize(24, 20);
}

void TFrmMokurantaConfig::FillLists()
{
    const CaptionTable ch = CaptionTable::Open();
    // Each list is cleared and refilled with captions keyed prefix plus a two-digit index, so
    // entry 3 of the date list reads "DateFormat_03".
    const auto fill = [&](const char *name, const QString &prefix, int count) {
        auto *combo = findChild<QComboBox *>(QString::fromLatin1(name));
        combo->clear();
        for (int i = 0; i < count; ++i)
            combo->addItem(ch.text(kSection, prefix + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))));
    };
    // Twelve date formats and six time formats; the stored value is the entry's index.
    fill("CBoxExifDateFormat", QStringLiteral("DateFormat_"), 12);
    fill("CBoxExifTimeFormat", QStringLiteral("TimeFormat_"), 6);
}

// ---- settings ----------------------------------------------------------------

void TFrmMokurantaConfig::ReadSettings()
{
    // Controls missing from the dialog are skipped.
    for (const ConfigBinding &b : kBindings)
        if (QObject *o = Control(this, b.control))
            Load(o, b.setting);
    // The snapshot folder is shown as it would be used; it is made (and
    // stored) only by OK.
    if (snapShotDir_->text().isEmpty())
        snapShotDir_->setText(SnapShotFolder());
}

void TFrmMokurantaConfig::WriteSettings()
{
    for (const ConfigBinding &b : kBindings)
        if (QObject *o = Control(this, b.control))
            Store(o, b.setting);
}

void TFrmMokurantaConfig::UpdateEnabled()
{
    for (const Dependency &d : kDependencies) {
        // Each listed control is enabled exactly while its tick box is checked.
        const bool on = findChild<QCheckBox *>(QString::fromLatin1(d.check))->isChecked();
        for (const char *name : d.controls)
            if (auto *w = findChild<QWidget *>(QString::fromLatin1(name)))
                w->setEnabled(on);
    }
}

void TFrmMokurantaConfig::UpdateRotateHint()
{
    auto *rotate = findChild<QCheckBox *>(QStringLiteral("CBoxRotateMode"));
    const CaptionTable ch = CaptionTable::Open();
    // The ticked and unticked states each have their own hint text.
    const QString key = rotate->isChecked() ? QStringLiteral("CBoxRotateMode_Hint") : QStringLiteral("CBoxRotateMode_Hint2");
    const Hint hint = SplitHint(ch.text(kSection, key));
    // The tooltip is the short hint, or the long one when the short one is blank; the status tip
    // is the long hint.
    rotate->setToolTip(hint.shortText.trimmed().isEmpty() ? hint.longText.trimmed() : hint.shortText);
    rotate->setStatusTip(hint.longText.trimmed());
}

bool TFrmMokurantaConfig::CheckSnapShotFolder()
{
    const QString folder = snapShotDir_->text().trimmed();
    // A blank folder only beeps; no message is shown.
    if (folder.isEmpty()) {
        DialogBeep();
        return false;
    }
    if (QDir(folder).exists())
        return true;
    // A missing folder is created; only a failed creation shows the error.
    if (EnsureFolder(folder))
        return true;
    DialogBeep();
    showError(FolderNotCreatedMessage());
    return false;
}

void TFrmMokurantaConfig::accept()
{
    // A failed check keeps the dialog open and nothing is stored.
    if (!CheckSnapShotFolder())
        return;
    // The folder is stored with a trailing slash, trimmed of surrounding spaces.
    snapShotDir_->setText(WithTrailingSlash(snapShotDir_->text().trimmed()));
    WriteSettings();
    TMokuDialog::accept();
}

} // namespace moku
