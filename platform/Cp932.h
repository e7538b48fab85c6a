#pragma once
// Shift-JIS (Windows code page 932) on disk, QString in memory.

#include <QByteArray>
#include <QString>

namespace moku {

// Characters cp932 cannot hold become '?', as the platform's converter does.
QByteArray ToCp932(const QString &text);
// The longest start of the text whose cp932 bytes fit in maxBytes, never
// cutting a double-byte character in half.
QByteArray ToCp932Prefix(const QString &text, int maxBytes);
// Undecodable bytes become U+FFFD; the rest of the text survives.
QString FromCp932(const QByteArray &bytes);

} // namespace moku
