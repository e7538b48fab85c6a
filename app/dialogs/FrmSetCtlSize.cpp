/*
 * Collects a size request for the width and the height: each axis gets a group box with four radio
 * buttons and a text field. Ask runs the dialog modally and, only on OK, returns Request built
 * from the checked buttons and the field texts; Cancel yields nullopt. Typing in a field moves
 * that axis to the value option.
 */
#include "app/dialogs/FrmSetCtlSize.h"

#include "platform/CatalogueCaptions.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace moku {
namespace {

const QString kSection = QStringLiteral("FrmSetCtlSize");

// Button id to option: id 0, and any id outside 1 to 3 such as the -1 checkedId gives when nothing
// is checked, map to None.
SizeOption OptionAt(int id)
{
    switch (id) {
    case 1: return SizeOption::Minimum;
    case 2: return SizeOption::Maximum;
    case 3: return SizeOption::Value;
    default: return SizeOption::None;
    }
}

} // namespace

// Each character is tested, so pasted text with one refused character is rejected whole; the
// result is never Intermediate.
QValidator::State TSizeFieldValidator::validate(QString &input, int &) const
{
    for (QChar c : input)
        if (!SizeFieldAccepts(c))
            return Invalid;
    return Acceptable;
}

TFrmSetCtlSize::TFrmSetCtlSize(QWidget *parent) : TMokuDialog(HelpTopic::ControlSize, parent)
{
    setWindowTitle(QStringLiteral(" サイズ変更"));
    auto *groups = new QHBoxLayout;
    groups->addWidget(Group(QStringLiteral("RGroupWidth"), width_, widthField_, QStringLiteral("EdtWidth")));
    groups->addWidget(Group(QStringLiteral("RGroupHeight"), height_, heightField_, QStringLiteral("EdtHeight")));
    auto *v = new QVBoxLayout(this);
    v->addLayout(groups);
    v->addWidget(MakeOkCancel());
    ApplyTexts(kSection);
}

// Builds one axis; buttons and field are out-parameters filling width_/widthField_ or
// height_/heightField_. Button ids equal the grid rows 0 to 3, row 0 (None) starts checked, and
// the field sits beside row 3, the value option.
QGroupBox *TFrmSetCtlSize::Group(const QString &name, QButtonGroup *&buttons, QLineEdit *&field,
                                 const QString &fieldName)
{
    auto *box = new QGroupBox(this);
    box->setObjectName(name);
    buttons = new QButtonGroup(box);
    const QStringList items = CaptionTable::Open().items(kSection, name);
    auto *grid = new QGridLayout(box);
    for (int i = 0; i < 4; ++i) {
        auto *rb = new QRadioButton(items.value(i), box);
        buttons->addButton(rb, i);
        grid->addWidget(rb, i, 0);
    }
    buttons->button(0)->setChecked(true);
    field = new QLineEdit(box);
    field->setObjectName(fieldName);
    field->setValidator(new TSizeFieldValidator(field));
    field->setMaxLength(10);
    grid->addWidget(field, 3, 1);
    // Typing a value chooses the value option.
    connect(field, &QLineEdit::textEdited, this, [buttons] { buttons->button(3)->setChecked(true); });
    return box;
}

// Both field texts are returned whatever option is checked, so the caller decides whether they
// matter.
SizeRequest TFrmSetCtlSize::Request() const
{
    SizeRequest r;
    r.width = OptionAt(width_->checkedId());
    r.height = OptionAt(height_->checkedId());
    r.widthText = widthField_->text();
    r.heightText = heightField_->text();
    return r;
}

std::optional<SizeRequest> TFrmSetCtlSize::Ask(QWidget *parent)
{
    TFrmSetCtlSize dlg(parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Request();
}

} // namespace moku
