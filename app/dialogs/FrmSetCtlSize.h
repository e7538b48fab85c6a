#pragma once
// The size dialog: per axis no change, the smallest or largest size of the
// selection, or a value in millimetres.  It only collects the request; the
// design editing works out the sizes.

#include "app/dialogs/DialogCommon.h"
#include "core/editing/SizeDialog.h"

#include <QLineEdit>
#include <QValidator>
#include <optional>

class QButtonGroup;
class QGroupBox;

namespace moku {

// Accepts text made only of ".0123456789" (typed or pasted).
class TSizeFieldValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

class TFrmSetCtlSize : public TMokuDialog {
    Q_OBJECT
public:
    explicit TFrmSetCtlSize(QWidget *parent = nullptr);

    // The request on OK, nullopt on Cancel.
    static std::optional<SizeRequest> Ask(QWidget *parent);

    SizeRequest Request() const;

private:
    QGroupBox *Group(const QString &name, QButtonGroup *&buttons, QLineEdit *&field, const QString &fieldName);

    QButtonGroup *width_ = nullptr, *height_ = nullptr;
    QLineEdit *widthField_ = nullptr, *heightField_ = nullptr;
};

} // namespace moku
