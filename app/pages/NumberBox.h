#pragma once
// A whole-number field that lets an entry outside its range be typed; what
// such an entry becomes when it is finished (Enter, focus leaving) is the
// subclass's fixup.

#include <QDoubleSpinBox>
#include <QLocale>
#include <QSpinBox>
#include <algorithm>
#include <functional>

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

namespace moku {

// The grid page's entry rule: a finished entry outside the range becomes the
// nearest limit, with a beep; an empty entry becomes the minimum.
inline double ClampEntry(const QString &text, double lo, double hi, bool *beep)
{
    *beep = false;
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        return lo;
    const double c = std::clamp(v, lo, hi);
    *beep = c != v;
    return c;
}

// A field (whole numbers, or millimetres with two decimals) that lets an
// entry outside its range be typed and applies ClampEntry when it is
// finished.
class ClampBox : public QDoubleSpinBox {
public:
    ClampBox(QWidget *parent, double min, double max, int decimals, std::function<void()> beep)
        : QDoubleSpinBox(parent), beep_(std::move(beep))
    {
        setDecimals(decimals);
        setRange(min, max);
        setKeyboardTracking(false);
        setLocale(QLocale::c());
    }

protected:
    QValidator::State validate(QString &text, int &) const override
    {
        const QString t = text.trimmed();
        if (t.isEmpty() || t == u"-" || t == u"+" || t == u".")
            return QValidator::Intermediate;
        bool ok = false;
        const double v = locale().toDouble(t, &ok);
        if (!ok || t.size() > 12)
            return QValidator::Invalid;
        return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    }
    void fixup(QString &text) const override
    {
        bool beep = false;
        text = locale().toString(ClampEntry(text, minimum(), maximum(), &beep), 'f', decimals());
        if (beep && beep_)
            beep_();
    }

private:
    std::function<void()> beep_;
};

} // namespace moku
