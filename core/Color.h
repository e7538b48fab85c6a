#pragma once
// Windows colour values (0x00BBGGRR, red in the low byte) and Qt colours.

#include <QColor>

namespace moku {

inline QColor ToQColor(int ref)
{
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

inline int FromQColor(const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

constexpr int kWhite = 16777215;
constexpr int kSilver = 12632256;

} // namespace moku
