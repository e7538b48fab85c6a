/*
 * Builds a small modal form with month, day and name fields, prefilled from an existing
 * anniversary when one is given. Ask is the usual entry point: it runs the dialog and reads Entry
 * only after exec reports Accepted, which happens only once accept has passed CheckKinenbi. Return
 * or Enter inside any of the three fields moves the focus forward instead of closing, so the last
 * Enter lands on OK rather than submitting half-filled fields.
 */
#include "app/dialogs/FrmGetKinenbi.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace moku {

TFrmGetKinenbi::TFrmGetKinenbi(const TKinenbi *initial, QWidget *parent) : TMokuDialog(HelpTopic::Kinenbi, parent)
{
    setWindowTitle(QStringLiteral("記念日の入力"));
    auto label = [this](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto *lblMonth = label("LblMonth", "月");
    auto *lblDay = label("LblDay", "日");
    auto *lblName = label("LblKinenbiName", "記念日名");

    // One validator serves both number fields and admits only up to two digits or nothing, so "0"
    // or "99" get through and range checks are left to CheckKinenbi at OK time.
    const auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), this);
    month_ = new QLineEdit(this);
    month_->setObjectName(QStringLiteral("EdtMonth"));
    month_->setValidator(digits);
    month_->setMaxLength(2);
    month_->setFixedWidth(40);
    day_ = new QLineEdit(this);
    day_->setObjectName(QStringLiteral("EdtDay"));
    day_->setValidator(digits);
    day_->setMaxLength(2);
    day_->setFixedWidth(40);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("EdtKinenbiName"));
    name_->setMaxLength(kKinenbiNameMax);
    lblMonth->setBuddy(month_);
    lblDay->setBuddy(day_);
    lblName->setBuddy(name_);

    auto *row = new QHBoxLayout;
    row->addWidget(month_);
    row->addWidget(lblMonth);
    row->addWidget(day_);
    row->addWidget(lblDay);
    row->addStretch();
    auto *grid = new QGridLayout;
    grid->addLayout(row, 0, 0, 1, 2);
    grid->addWidget(lblName, 1, 0);
    grid->addWidget(name_, 1, 1);
    auto *v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addWidget(MakeOkCancel());

    for (QLineEdit *e : {month_, day_, name_})
        e->installEventFilter(this);

    if (initial) {
        month_->setText(QString::number(initial->month));
        day_->setText(QString::number(initial->day));
        // A stored name longer than kKinenbiNameMax is cut here to match the field's maximum
        // length set above.
        name_->setText(initial->name.left(kKinenbiNameMax));
    }
    ApplyTexts(QStringLiteral("FrmGetKinenbi"));
    month_->setFocus();
}

bool TFrmGetKinenbi::eventFilter(QObject *watched, QEvent *e)
{
    // Enter in a field moves on to the next one instead of closing.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Focus order is month, then day, then name, then the child named BBtnOk.
            if (watched == month_)
                day_->setFocus();
            else if (watched == day_)
                name_->setFocus();
            else if (QWidget *ok = findChild<QWidget *>(QStringLiteral("BBtnOk")))
                ok->setFocus();
            // Consuming the key stops the dialog's default-button handling from running accept;
            // the key is swallowed even when no BBtnOk child is found.
            return true;
        }
    }
    return TMokuDialog::eventFilter(watched, e);
}

TKinenbi TFrmGetKinenbi::Entry() const
{
    TKinenbi k;
    // Empty or non-numeric text converts to 0; Entry does no range checking of its own and relies
    // on accept having run first.
    k.month = month_->text().trimmed().toInt();
    k.day = day_->text().trimmed().toInt();
    k.name = name_->text().trimmed().left(kKinenbiNameMax);
    return k;
}

void TFrmGetKinenbi::accept()
{
    QLineEdit *bad = nullptr;
    // The raw, untrimmed texts are checked; each failure code maps to the one field the user must
    // correct.
    switch (CheckKinenbi(month_->text(), day_->text(), name_->text())) {
    case TKinenbiCheck::Ok: break;
    case TKinenbiCheck::BadMonth: bad = month_; break;
    case TKinenbiCheck::BadDay: bad = day_; break;
    case TKinenbiCheck::BadName: bad = name_; break;
    }
    // Selecting all lets the next keystroke replace the bad value; returning before the base
    // accept keeps the dialog open.
    if (bad) {
        DialogBeep();
        bad->setFocus();
        bad->selectAll();
        return;
    }
    TMokuDialog::accept();
}

std::optional<TKinenbi> TFrmGetKinenbi::Ask(const TKinenbi *initial, QWidget *parent)
{
    TFrmGetKinenbi dlg(initial, parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Entry();
}

} // namespace moku
