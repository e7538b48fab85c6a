/*
 * Packs a DeviceModeRec into a zero-filled block of kDeviceModeSize bytes and reads it back. Text
 * fields are CP932-encoded and NUL padded, and numbers are little-endian at fixed offsets. A
 * four-byte marker at offset 32 tells a block of this format from one written by another program.
 * Decoding needs both the full size and the marker, while the name alone is read from any block of
 * 32 bytes or more.
 */
#include "core/DeviceMode.h"

#include "core/LittleEndian.h"
#include "platform/Cp932.h"


namespace moku {
namespace {

constexpr char kMagic[4] = {'M', 'K', 'D', 'M'};

// A NUL-padded text field, cut on a character boundary.
void PutText(QByteArray &out, int offset, int size, const QString &text)
{
    // One byte of the field is kept back, so at least one NUL always ends the text.
    const QByteArray b = ToCp932Prefix(text, size - 1);
    // Only the encoded bytes are replaced; the rest of the field stays NUL from the zero-filled
    // block.
    out.replace(offset, b.size(), b);
}

QString GetText(const QByteArray &in, int offset, int size)
{
    QByteArray b = in.mid(offset, size);
    // The text stops at the first NUL; a field with none is read at its full size.
    const qsizetype nul = b.indexOf('\0');
    if (nul >= 0)
        b.truncate(nul);
    return FromCp932(b);
}

} // namespace

// Layout: 0 name[32] | 32 "MKDM" | 36 version | 38 orientation | 40 paper size
// | 42 length | 46 width | 50 dpi x | 52 dpi y | 54 form name[64] | 118 spare.
QByteArray EncodeDeviceMode(const DeviceModeRec &rec)
{
    // Starts all zero, so the spare area and the padding of every field are NUL.
    QByteArray out(kDeviceModeSize, '\0');
    PutText(out, 0, 32, rec.deviceName);
    out.replace(32, 4, kMagic, 4);
    PutLE16(out, 36, 1);
    PutLE16(out, 38, rec.orientation);
    PutLE16(out, 40, rec.paperSize);
    PutLE32(out, 42, rec.paperLength);
    PutLE32(out, 46, rec.paperWidth);
    PutLE16(out, 50, rec.dpiX);
    PutLE16(out, 52, rec.dpiY);
    PutText(out, 54, 64, rec.formName);
    return out;
}

QString DeviceModeName(const QByteArray &block)
{
    // Reads the name without checking the marker, so it also serves blocks written by other
    // programs.
    if (block.size() < 32)
        return {};
    return GetText(block, 0, 32);
}

std::optional<DeviceModeRec> DecodeDeviceMode(const QByteArray &block)
{
    // The version at offset 36 is written as 1 but not checked here.
    if (block.size() < kDeviceModeSize || block.mid(32, 4) != QByteArray(kMagic, 4))
        return std::nullopt;
    DeviceModeRec r;
    r.deviceName = GetText(block, 0, 32);
    r.orientation = GetLE16(block, 38);
    r.paperSize = GetLE16(block, 40);
    r.paperLength = GetLE32(block, 42);
    r.paperWidth = GetLE32(block, 46);
    r.dpiX = GetLE16(block, 50);
    r.dpiY = GetLE16(block, 52);
    r.formName = GetText(block, 54, 64);
    return r;
}

} // namespace moku
