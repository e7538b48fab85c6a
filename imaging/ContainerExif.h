#pragma once
// The blocks HEIF, WebP and PNG files carry beside their pixels: the EXIF
// block (as a bare TIFF structure, the way the EXIF reader and the
// orientation test take it) and the embedded ICC profile.  Only the
// container's own structure is walked; every length is checked against the
// bytes there are, and nothing is decoded.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace moku {

// A block larger than this is not believed (JPEG's EXIF is at most 64 KB).
constexpr int kMaxContainerBlockBytes = 16 << 20;

struct ContainerBlocks {
    QByteArray exif;   // TIFF header first; empty when the file has none
    QByteArray icc;    // empty when none (PNG's and HEIF's come from their libraries)
};

// WebP: the "EXIF" and "ICCP" chunks of the RIFF file.
ContainerBlocks ReadWebpBlocks(const std::uint8_t *data, std::size_t size);

// PNG: the eXIf chunk, or else the older "Raw profile type exif" (or "APP1")
// text chunk in hex, whether stored plain (tEXt) or compressed (zTXt, iTXt).
QByteArray ReadPngExif(const std::uint8_t *data, std::size_t size);

// The EXIF block of a HEIF, WebP or PNG file; empty for any other file.
QByteArray ReadContainerExif(const std::uint8_t *data, std::size_t size);

// The TIFF structure of an EXIF payload: a leading "Exif\0\0" is dropped;
// empty when what is left does not start with a TIFF byte-order mark.
QByteArray BareExifBlock(QByteArray payload);

} // namespace moku
