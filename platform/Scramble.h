#pragma once
// The byte scramble of the program's own data files and layout bodies:
// every byte + 89 (mod 256) on disk, − 89 when read back.

#include <QByteArray>

namespace moku {

constexpr unsigned char kScrambleShift = 89;

QByteArray Scramble(QByteArray bytes);
QByteArray Unscramble(QByteArray bytes);

} // namespace moku
