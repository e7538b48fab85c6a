#pragma once
// Our device-mode block: what a layout file keeps of the printer it was made
// for.  The first 32 bytes are the printer's name (NUL padded), as readers of
// the container expect; the rest is our own record.  A block written by
// another program is kept whole and only its name is read.

#include <QByteArray>
#include <QString>
#include <optional>

namespace moku {

struct DeviceModeRec {
    QString deviceName;  // the queue name, at most 31 bytes kept
    int orientation = 2; // 1 portrait, 2 landscape
    int paperSize = 9;   // Windows paper-size code, 256 user-defined
    int paperLength = 0; // 0.1 mm
    int paperWidth = 0;  // 0.1 mm
    QString formName;
    int dpiX = 0, dpiY = 0;
};

constexpr int kDeviceModeSize = 128;

QByteArray EncodeDeviceMode(const DeviceModeRec &rec);
// The printer name of any block of at least 32 bytes.
QString DeviceModeName(const QByteArray &block);
// Our full record, when the block is one of ours.
std::optional<DeviceModeRec> DecodeDeviceMode(const QByteArray &block);

} // namespace moku
