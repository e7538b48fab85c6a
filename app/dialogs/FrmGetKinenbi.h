#pragma once
// The anniversary entry dialog: month, day and name, checked on OK.  The
// calendar panel's list opens it to add or edit an entry.

#include "app/dialogs/DialogCommon.h"
#include "elements/calendar/Kinenbi.h"

#include <optional>

class QLineEdit;

namespace moku {

class TFrmGetKinenbi : public TMokuDialog {
    Q_OBJECT
public:
    // Opens empty, or with `initial` for editing.
    explicit TFrmGetKinenbi(const TKinenbi *initial = nullptr, QWidget *parent = nullptr);

    // The entry on OK (after its checks), nullopt on Cancel.
    static std::optional<TKinenbi> Ask(const TKinenbi *initial, QWidget *parent);

    TKinenbi Entry() const;
    // OK's checks: a failing field beeps, takes the focus and the dialog
    // stays open.
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QLineEdit *month_ = nullptr, *day_ = nullptr, *name_ = nullptr;
};

} // namespace moku
