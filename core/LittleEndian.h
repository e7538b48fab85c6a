#pragma once
// Little-endian integer fields of the layout container and of the
// device-mode block inside it, at byte offsets of a buffer the caller sized.

#include <QByteArray>
#include <QtEndian>

namespace moku {

inline void PutLE16(QByteArray &b, int at, int v) { qToLittleEndian<qint16>(static_cast<qint16>(v), b.data() + at); }
inline void PutLE32(QByteArray &b, int at, qint64 v) { qToLittleEndian<qint32>(static_cast<qint32>(v), b.data() + at); }
inline int GetLEU16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
inline int GetLE16(const QByteArray &b, int at) { return qFromLittleEndian<qint16>(b.constData() + at); }
inline qint32 GetLE32(const QByteArray &b, int at) { return qFromLittleEndian<qint32>(b.constData() + at); }

} // namespace moku
