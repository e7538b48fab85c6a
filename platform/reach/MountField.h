#pragma once
// A field of the kernel's mount tables (/proc/self/mounts, mountinfo), its
// "\040"-style escapes of blanks, tabs, newlines and backslashes undone.

#include <QByteArray>
#include <QString>

namespace moku {

QString DecodeMountField(const QByteArray &field);

} // namespace moku
