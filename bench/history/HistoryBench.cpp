// A page of 500 elements holding 30 photos whose working copies are what the
// program keeps of a 24 MP photo (longer side 4096 px, 44 MB each): times a
// step kept (commit), undone and redone, for a move of one label and for a
// delete of everything, and the memory that 100 kept steps cost.

#include "core/LayoutFile.h"
#include "core/editing/EditHistory.h"
#include "imaging/HandleTable.h"
#include "platform/Cp932.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace moku;

namespace {

// Scans the process status file for the first line that starts with field and returns the number
// after it, in kB: "VmRSS:   123456 kB" gives 123456, because stol skips the spaces and stops at "
// kB"; -1 when no line matches.
long RssKb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// Sections [from, to) of the golden every-kind body, renamed for copy k.
QString Block(const QString &body, const QString &first, const QString &end, int k)
{
    const qsizetype a = body.indexOf(QLatin1Char('[') + first + QLatin1Char(']'));
    const qsizetype b = body.indexOf(QLatin1Char('[') + end + QLatin1Char(']'));
    QString text = body.mid(a, b - a);
    // The seven zeros of each PT or CT name are replaced by k padded to seven digits, so for k =
    // 31 the label CT000000038 becomes CT000003138, the one moved below.
    static const QRegularExpression name(QStringLiteral("(PT|CT)0000000(\\d\\d)"));
    return text.replace(name, QStringLiteral("\\1%1\\2").arg(k, 7, 10, QLatin1Char('0')));
}

double Ms(QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

} // namespace

int main()
{
    QFile f(QStringLiteral(MOKU_SOURCE_DIR "/tests/core/golden_every_kind.ini"));
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    // The golden file is stored in CP932, so its bytes are decoded before the section markers are
    // searched.
    const QString golden = FromCp932(f.readAll());
    QString body;
    for (int k = 1; k <= 30; ++k) // a photo with its frame, picture, band and caption
        body += Block(golden, QStringLiteral("PT000000023"), QStringLiteral("CT000000028"), k);
    for (int k = 31; k <= 380; ++k) // labels
        body += Block(golden, QStringLiteral("CT000000038"), QStringLiteral("Head"), k);

    LayoutContext ctx;
    ctx.design = DesignMetrics{96, QPoint(16, 16)};
    ctx.designSize = QSize(1100, 760);
    TLayout page;
    // The page is built from one long text of 30 photo blocks followed by 350 label blocks, with
    // no file in between.
    ReadLayoutBody(body, ctx, page);
    int elements = 0, photos = 0;
    QImage working(4096, 2731, QImage::Format_RGB32);
    VisitElements(page.DesignBase, [&](TControl &el) {
        ++elements;
        if (auto *pic = dynamic_cast<TImageWW *>(&el)) {
            QImage copy = working.copy(); // each photo its own pixels
            // The hue steps 11 degrees per photo, modulo 360: photo 0 at 0, photo 1 at 11, photo
            // 29 at 319.
            copy.fill(QColor::fromHsv(photos * 11 % 360, 180, 200));
            pic->SetWorkingCopy(HandleTable::Instance().Add(copy));
            ++photos;
        }
    });
    // Read after every working copy exists, so the later increase over this baseline counts only
    // what the history adds.
    const long baseKb = RssKb("VmRSS:");
    std::printf("page: %d elements, %d photos with 4096 x 2731 working copies; %ld MB resident\n", elements, photos,
                baseKb / 1024);

    EditHistory history(page, [&ctx] { return ctx; }, 100);
    QElapsedTimer t;
    t.start();
    // The first kept state is timed on its own, apart from the per-step commits.
    history.Reset();
    std::printf("first state kept:           %7.2f ms\n", Ms(t));

    std::vector<double> commit, undo, redo;
    TControl *label = FindByName(page.DesignBase, QStringLiteral("CT000003138"));
    for (int i = 0; i < 120; ++i) {
        // The label is found again on every pass rather than reusing the pointer across a Commit.
        label = FindByName(page.DesignBase, QStringLiteral("CT000003138"));
        label->LeftMiri += 1;
        t.restart();
        history.Commit(EditStep::Move);
        commit.push_back(Ms(t));
    }
    // Each undo is followed at once by its redo, so after 20 pairs the history is back at its
    // newest state.
    for (int i = 0; i < 20; ++i) {
        t.restart();
        history.Undo();
        undo.push_back(Ms(t));
        t.restart();
        history.Redo();
        redo.push_back(Ms(t));
    }
    // Taking the vector by value keeps the caller's order; for 120 times it returns index 60, the
    // upper of the two middle values.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    auto worst = [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("move one label: commit %7.2f ms (worst %.2f), undo %7.2f ms (worst %.2f), redo %7.2f ms (worst %.2f)\n",
                median(commit), worst(commit), median(undo), worst(undo), median(redo), worst(redo));

    // Everything deleted, then undone and redone.
    page.DesignBase.ClearChildren();
    t.restart();
    history.Commit(EditStep::Delete);
    const double delCommit = Ms(t);
    t.restart();
    history.Undo();
    const double delUndo = Ms(t);
    t.restart();
    history.Redo();
    const double delRedo = Ms(t);
    t.restart();
    // This undo is not timed; it brings the page back before memory is read.
    history.Undo();
    std::printf("delete all:     commit %7.2f ms, undo %7.2f ms, redo %7.2f ms\n", delCommit, delUndo, delRedo);

    // StateCount minus one leaves out the first state kept by Reset; VmHWM is the peak resident
    // size, VmRSS the current one.
    std::printf("steps kept: %zu; their texts: %.2f MB; resident now %ld MB (+%ld MB over the page), peak %ld MB\n",
                history.StateCount() - 1, history.TextBytes() / 1048576.0, RssKb("VmRSS:") / 1024,
                (RssKb("VmRSS:") - baseKb) / 1024, RssKb("VmHWM:") / 1024);
    return 0;
}
