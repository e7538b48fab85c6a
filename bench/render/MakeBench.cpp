// Material for the render bench.
//
//   bench_render_make photos DIR COUNT [WIDTH HEIGHT]
//       COUNT photos p01.jpg ... of WIDTH x HEIGHT (default 6000 x 4000,
//       24 MP), each with its own colours and fine detail so that the
//       JPEG decoder has real work.
//   bench_render_make layout OUT.cp2 COLUMNS ROWS PHOTO...
//       an A4 landscape layout with one picture element per photo in a
//       COLUMNS x ROWS grid, 10 mm page margins, 3:2 cells centred; prints
//       the cell size in mm on stdout ("cell W H").

#include "core/Elements.h"
#include "core/Layout.h"
#include "core/LayoutFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace moku;

namespace {

int MakePhotos(const QString &dir, int count, int w, int h)
{
    QDir().mkpath(dir);
    for (int i = 1; i <= count; ++i) {
        QImage img(w, h, QImage::Format_RGB888);
        quint32 seed = 2463534242u + i * 7919u;
        for (int y = 0; y < h; ++y) {
            uchar *line = img.scanLine(y);
            for (int x = 0; x < w; ++x) {
                seed ^= seed << 13;
                seed ^= seed >> 17;
                seed ^= seed << 5;
                const int noise = int(seed & 31) - 16;
                line[3 * x + 0] = uchar(std::clamp((x * 255 / w + i * 37) % 256 + noise, 0, 255));
                line[3 * x + 1] = uchar(std::clamp((y * 255 / h + i * 59) % 256 + noise, 0, 255));
                line[3 * x + 2] = uchar(std::clamp(((x + y) / 16 % 2) * 128 + 64 + noise, 0, 255));
            }
        }
        const QString path = QDir(dir).filePath(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        QImageWriter writer(path, "jpeg");
        writer.setQuality(90);
        if (!writer.write(img)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}

int MakeLayout(const QString &out, int cols, int rows, const QStringList &photos)
{
    constexpr double kPaperW = 297, kPaperH = 210, kMargin = 10, kGap = 4;
    TLayout layout;
    layout.Paper.PaperSize = 9; // A4
    layout.Paper.FormName = QStringLiteral("A4");
    layout.Paper.Orientation = 2; // landscape
    const double pitchW = (kPaperW - 2 * kMargin) / cols, pitchH = (kPaperH - 2 * kMargin) / rows;
    double cellW = pitchW - kGap, cellH = cellW * 2 / 3;
    if (cellH > pitchH - kGap) {
        cellH = pitchH - kGap;
        cellW = cellH * 3 / 2;
    }
    for (int i = 0; i < photos.size() && i < cols * rows; ++i) {
        auto *pic = static_cast<TImageWW *>(layout.DesignBase.AddChild(CreateElement(kPicture)));
        pic->Name = layout.NewName(false);
        pic->FileName = QFileInfo(photos[i]).absoluteFilePath();
        pic->Stretch = true;
        pic->LeftMiri = kMargin + (i % cols) * pitchW + (pitchW - cellW) / 2;
        pic->TopMiri = kMargin + (i / cols) * pitchH + (pitchH - cellH) / 2;
        pic->WidthMiri = cellW;
        pic->HeightMiri = cellH;
    }
    LayoutContext ctx;
    LayoutError err;
    if (!WriteLayoutFile(layout, out, ctx, true, &err)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(out), qPrintable(err.code));
        return 1;
    }
    std::printf("cell %.3f %.3f\n", cellW, cellH);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() >= 4 && a[1] == u"photos") {
        const int w = a.size() >= 6 ? a[4].toInt() : 6000, h = a.size() >= 6 ? a[5].toInt() : 4000;
        return MakePhotos(a[2], a[3].toInt(), w, h);
    }
    if (a.size() >= 6 && a[1] == u"layout")
        return MakeLayout(a[2], a[3].toInt(), a[4].toInt(), a.mid(5));
    std::fprintf(stderr, "usage: bench_render_make photos DIR COUNT [W H] | layout OUT.cp2 COLS ROWS PHOTO...\n");
    return 2;
}
