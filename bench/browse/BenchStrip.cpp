// Loads one folder into the thumbnail strip, as the window shows it, and
// reports: milliseconds until every thumbnail is made, the longest the GUI
// thread went without running its event loop meanwhile, the peak resident
// memory of the process, and how many photos needed a full decode.
//
//   bench_browse_strip FOLDER
#include "browse/TFramSBoxImageList.h"
#include "browse/ThumbLoader.h"
#include "browse/Thumbnailer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    moku::TFramSBoxImageList strip;
    strip.resize(1200, 115);
    strip.show();
    app.processEvents();

    // A 1 ms timer: the gap between two ticks is how long the loop was busy.
    QElapsedTimer clock;
    qint64 lastTick = 0, worstGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worstGap = std::max(worstGap, now - lastTick);
        lastTick = now;
    });

    qint64 listedNs = 0, doneNs = 0;
    QObject::connect(strip.Loader(), &moku::ThumbLoader::allTried, [&] {
        doneNs = clock.nsecsElapsed();
        app.quit();
    });
    QTimer::singleShot(0, [&] {
        clock.start();
        lastTick = 0;
        ticker.start();
        strip.SetFolder(QString::fromLocal8Bit(argv[1]));
        listedNs = clock.nsecsElapsed();
        worstGap = std::max(worstGap, listedNs);
        lastTick = listedNs;
    });
    app.exec();

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("photos=%d\nall_thumbnails_ms=%.1f\nlisting_ms=%.1f\nworst_gui_gap_ms=%.1f\npeak_rss_mb=%.1f\n"
                "full_decodes=%d\n",
                strip.TotalCount(), doneNs / 1e6, listedNs / 1e6, worstGap / 1e6, ru.ru_maxrss / 1024.0,
                moku::Thumbnailer::FullDecodes());
    return 0;
}
