/*
 * Scramble adds kScrambleShift to each byte and Unscramble subtracts it, wrapping modulo 256, so
 * Unscramble(Scramble(b)) returns b.
 */
#include "platform/Scramble.h"

namespace moku {

QByteArray Scramble(QByteArray bytes)
{
    for (char &c : bytes)
        c = static_cast<char>(static_cast<unsigned char>(c) + kScrambleShift);
    return bytes;
}

QByteArray Unscramble(QByteArray bytes)
{
    for (char &c : bytes)
        c = static_cast<char>(static_cast<unsigned char>(c) - kScrambleShift);
    return bytes;
}

} // namespace moku
