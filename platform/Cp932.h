#pragma once
// Shift-JIS (Windows code page 932) on disk, QString in memory.

#include <QByteArray>
#include <QString>

namespace moku {

// Characters cp932 cannot hold become '?', as the platform's converter does.
QByteArray ToCp932(const QString &text);
// Undecodable bytes become U+FFFD; the rest of the text survives.
QString FromCp932(const QByteArray &bytes);

} // namespace moku
