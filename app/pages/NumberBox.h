#pragma once
// A whole-number field that lets an entry outside its range be typed; what
// such an entry becomes when it is finished (Enter, focus leaving) is the
// subclass's fixup.

#include <QSpinBox>

namespace moku {

class NumberBox : public QSpinBox {
public:
    NumberBox(QWidget *parent, int min, int max) : QSpinBox(parent)
    {
        setRange(min, max);
        setKeyboardTracking(false); // one signal per finished entry, not per key
    }

protected:
    QValidator::State validate(QString &text, int &) const override
    {
        const QString t = text.trimmed();
        if (t.isEmpty() || t == u"-" || t == u"+")
            return QValidator::Intermediate;
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        if (!ok || t.size() > 12)
            return QValidator::Invalid;
        return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    }
};

} // namespace moku
