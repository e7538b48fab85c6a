#pragma once
// One photo's thumbnail, made off the GUI thread: the embedded EXIF
// thumbnail when the JPEG has one (the photo itself is then not decoded),
// else a DCT-scaled decode fitted to the size asked for.

#include <QImage>
#include <QRect>
#include <QString>

#include <atomic>

namespace moku {

struct Thumbnail {
    enum class Status { Ok, Missing, Unreadable };
    Status status = Status::Unreadable;
    QImage image;          // at most side x side (EXIF thumbnails as stored)
    QSize photoSize;       // the photo's own size, for the aspect ratio
    bool fromExif = false;
};

class Thumbnailer {
public:
    static Thumbnail Make(const QString &path, int side);

    // How many times Make had to decode a whole photo (for tests and the
    // benchmark: EXIF thumbnails must not count).
    static int FullDecodes() { return fullDecodes_.load(); }

    // Where a w x h picture goes in a square item of side `item`: inset
    // 2 px, fitted, centred (round to nearest, halves to even).
    static QRect FitInItem(int item, QSize picture);

private:
    static std::atomic_int fullDecodes_;
};

} // namespace moku
