#pragma once
// The ".cp2" layout container (and the ".cp0" paper template read the same
// way): a 256-byte header area, the printer's device-mode block, a JPEG of
// the page, the element body as scrambled cp932 INI text, and one preview
// JPEG per picture element.

#include "core/Layout.h"
#include "core/LayoutText.h"
#include "core/Placement.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace moku {

constexpr int kLayoutHeaderSize = 108;
constexpr int kDeviceModeOffset = 256;
constexpr int kLayoutVersionWritten = 350;

enum class LayoutKind { Container, PlainIni, Unknown };

struct LayoutSniff {
    LayoutKind kind = LayoutKind::Unknown;
    int version = 0;
    int type = 0;
    // A file the reader takes: a plain INI layout, or a container of
    // version 300/350/400 with type 1, or type -1.
    bool Readable() const
    {
        return kind == LayoutKind::PlainIni ||
               (kind == LayoutKind::Container && (version == 300 || version == 350 || version == 400) &&
                (type == 1 || type == -1));
    }
};
LayoutSniff SniffLayout(const QByteArray &firstBytes);

struct LayoutHeader {
    int version = kLayoutVersionWritten;
    int type = 1;
    int deviceModeSize = 0;
    qint64 pagePictureSize = 0;
    QString formName;
    int backColor = 0xFFFFFF;
    int zoom = 100;
    int orientation = 2;
    int paperSize = 9;
    int paperWidth = 0;
    int paperLength = 0;
    bool contactRotate = true;
    qint64 bodySize = 0;
};
QByteArray EncodeLayoutHeader(const LayoutHeader &h); // 108 bytes
bool DecodeLayoutHeader(const QByteArray &bytes, LayoutHeader &h);

struct LayoutContext {
    int screenDpi = 96;
    DesignMetrics design;        // where the design base sits on the paper
    QSize designSize{1000, 700}; // the design base's size in pixels at zoom
    QString programDir;          // picture paths are stored relative to it
    QString defaultFontName = QStringLiteral("ＭＳ Ｐゴシック"); // contact sheets read without one
    TPrinterRec paper;           // the current paper: paper templates keep it
    // Makes the page picture for a layout being written (empty = none).
    std::function<QByteArray(const TLayout &)> pagePicture;
    // Re-creates a free picture read from a file as a photo element (called
    // after the whole body is read); the photo element provides it.  Unset:
    // pictures stay as read.
    std::function<void(TLayout &, TImageWW &)> pictureToPhoto;
};

struct LayoutError {
    QString code; // "E092", "ReadError", "WriteError", "E001"
};

// Reads a layout (container or plain INI) from its bytes into a new
// document; nothing is touched on failure.  A damaged file gives back every
// element that could be read: the layout's Damage lists what was lost and
// the layout counts as changed, so that saving writes a sound file.
std::unique_ptr<TLayout> ReadLayoutBytes(const QByteArray &bytes, const LayoutContext &ctx, LayoutError *err);
std::unique_ptr<TLayout> ReadLayoutFile(const QString &path, const LayoutContext &ctx, LayoutError *err);

// The container bytes of a layout (type 1, version 350).
QByteArray WriteLayoutBytes(const TLayout &layout, const LayoutContext &ctx);
// Saves to path: the old file is kept as "<name>.tmp" until the new one is
// safely on disk, then the backup is removed.  On failure the old file is
// untouched and err says "WriteError" (saveAs: "E001").
bool WriteLayoutFile(TLayout &layout, const QString &path, const LayoutContext &ctx, bool saveAs,
                     LayoutError *err);

// Element sections of the body, in tree order, then "Head"; the pictures
// that get a preview record, in order.
BodyText WriteLayoutBody(const TLayout &layout, const LayoutContext &ctx,
                         std::vector<const TImageWW *> *pictureRecords);

// Reads an element body as WriteLayoutBody wrote it into `into` (a page
// with no elements whose Paper is set): no picture records, no conversion of
// older pictures.  The editing history puts its states back with it.
void ReadLayoutBody(const QString &bodyText, const LayoutContext &ctx, TLayout &into);

// Parent chains deeper than this are cut: the element goes on the page, so
// that no walk over the tree can run out of stack.
constexpr int kMaxNesting = 64;

// The one message for the user about a damaged file.
QString DamageMessage(const LayoutDamage &damage);

} // namespace moku
