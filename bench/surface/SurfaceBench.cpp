// A page of 30 photos whose working copies are what the program keeps of a
// 24 MP photo (4096 x 2731): the time of a zoom change (every element placed
// again, every screen copy scaled from its working copy, no decoding) and of
// a repaint of the whole surface after one element moved.  Offscreen, with
// settings in a folder of its own.

#include "app/MainWindow.h"
#include "imaging/HandleTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace moku;

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_DOCUMENTS_DIR"})
        qputenv(var, QFile::encodeName(home.filePath(QLatin1String(var))));
    QApplication app(argc, argv);
    TFrmMokuranta w;
    w.autoAnswer = [](const QString &, int) { return int(QMessageBox::No); };
    w.resize(1600, 1000);
    w.show();
    QApplication::processEvents();
    if (w.NoPrinter()) {
        std::fprintf(stderr, "bench_surface: no printer (start CUPS)\n");
        return 1;
    }
    w.SetZoom(100);
    const QString photo = QStringLiteral(MOKU_SHARED_DIR "/testdata/photos/jpg/Canon_40D.jpg");
    for (int i = 0; i < 30; ++i)
        w.PlacePhotos({photo}, QPoint(20 + (i % 6) * 170, 20 + (i / 6) * 130));
    QImage working(4096, 2731, QImage::Format_RGB32);
    int photos = 0;
    VisitElements(w.Layout().DesignBase, [&](TControl &el) {
        if (auto *pic = dynamic_cast<TImageWW *>(&el)) {
            QImage copy = working.copy();
            copy.fill(QColor::fromHsv(photos++ * 11 % 360, 180, 200));
            pic->SetWorkingCopy(HandleTable::Instance().Add(copy));
        }
    });
    std::printf("page: %d photos with 4096 x 2731 working copies, window 1600 x 1000\n", photos);

    QElapsedTimer t;
    std::vector<double> zoom, paint, moved;
    for (int round = 0; round < 5; ++round)
        for (int percent : {50, 100, 75, 150}) {
            t.start();
            w.SetZoom(percent);
            zoom.push_back(t.nsecsElapsed() / 1e6);
            t.start();
            w.Surface()->repaint();
            paint.push_back(t.nsecsElapsed() / 1e6);
        }
    w.SetZoom(100);
    w.Engine().SelectOnly(w.Layout().DesignBase.Children().front().get());
    for (int i = 0; i < 20; ++i) {
        w.Engine().Nudge(1, 0);
        t.start();
        w.Surface()->repaint();
        moved.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("zoom change (relayout and screen copies): median %.1f ms, worst %.1f ms\n", Median(zoom),
                *std::max_element(zoom.begin(), zoom.end()));
    std::printf("repaint of the whole surface after a zoom: median %.1f ms\n", Median(paint));
    std::printf("repaint after moving one element:        median %.1f ms, worst %.1f ms\n", Median(moved),
                *std::max_element(moved.begin(), moved.end()));
    return 0;
}
