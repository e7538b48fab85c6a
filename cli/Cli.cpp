#include "cli/Cli.h"

#include "cli/ContactSheetCommand.h"

#include "elements/calendar/KinenbiSettings.h"
#include "core/LayoutDump.h"
#include "core/LayoutFile.h"
#include "elements/calendar/Holidays.h"
#include "elements/calendar/Kinenbi.h"
#include "exif/ExifDump.h"
#include "imaging/ImagingEngine.h"
#include "imaging/ImagingMessages.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "print/HeadlessPrint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <optional>
#include <vector>
#include <sys/stat.h>

namespace moku {
namespace {

QTextStream &Out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &Err()
{
    static QTextStream s(stderr);
    return s;
}

// "ReadError"/"WriteError" are shown as they are; codes by their message.
QString ErrorText(const QString &code)
{
    if (!code.startsWith(u'E') || code.size() != 4)
        return code;
    const QString text = ForDisplay(Message(code));
    return text.isEmpty() ? code : text;
}

int Usage(int code)
{
    QTextStream &s = code == 0 ? Out() : Err();
    s << "usage: mokuranta [LAYOUT.cp2] [PHOTO ...]            open the window\n"
         "       mokuranta --dump-layout LAYOUT.cp2             list a layout's header and elements\n"
         "       mokuranta --render LAYOUT.cp2 --output OUT.(pdf|png|jpg) [--dpi N] [COLOUR]\n"
         "                                                      render the page as printed\n"
         "       mokuranta --print LAYOUT.cp2 [--printer NAME] [COLOUR]  print the page\n"
         "       mokuranta --upgrade-layout FILE... --output-dir DIR\n"
         "                                                      older layouts rewritten in today's container\n"
         "       mokuranta --exif PHOTO...                      the shooting information of photos\n"
         "       mokuranta --holidays YEAR                      the dates a calendar colours as holidays\n"
         "       mokuranta --contact-sheet FOLDER_OR_PHOTOS... --output OUT.(pdf|png|jpg) [--paper A4|A3|Letter|はがき]\n"
         "                 [--landscape] [--frames N] [--film-name TEXT] [--dpi N]\n"
         "                                                      index prints of photos on film strips\n"
         "       mokuranta --help\n"
         "COLOUR: [--output-profile FILE.icc | --proof-profile FILE.icc]\n"
         "        [--intent perceptual|relative|saturation|absolute] [--bpc | --no-bpc]\n";
    s.flush();
    return code;
}

LayoutContext HeadlessContext()
{
    LayoutContext ctx;
    // The same folder the window saves picture paths against, or a layout
    // saved by one would lose its photos when rendered by the other.
    ctx.programDir = ProgramFolder();
    return ctx;
}

int DumpLayoutCommand(const QStringList &args)
{
    if (args.size() != 2)
        return Usage(2);
    LayoutError err;
    const LayoutContext ctx = HeadlessContext();
    std::unique_ptr<TLayout> layout;
    if (const std::optional<QByteArray> bytes = ReadLayoutInput(args[1], &err.code))
        layout = ReadLayoutBytes(*bytes, ctx, &err);
    if (!layout) {
        Err() << args[1] << ": " << ErrorText(err.code) << '\n';
        Err().flush();
        return 1;
    }
    Out() << "file: " << args[1] << '\n' << DumpLayout(*layout, ctx);
    Out().flush();
    return 0;
}

// The identity of the file a path finally names (links followed), so that
// a link, a second hard link or another spelling of an input is known as it.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId &) const = default;
};

std::optional<FileId> IdOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// Rewrites older layouts in today's container, one report line per file
// (and one per thing a damaged file lost).  A file that cannot be read or
// written fails the command.  No output is ever written over an input: an
// output that is an input, or a link to one, is refused, and inputs of one
// name from different folders are refused together, naming each other,
// rather than one output replacing the other.
int UpgradeLayoutCommand(const QStringList &args)
{
    QStringList inputs;
    QString outDir;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--output-dir") && i + 1 < args.size())
            outDir = args[++i];
        else
            inputs << args[i];
    }
    if (inputs.isEmpty() || outDir.isEmpty())
        return Usage(2);
    if (!QDir().mkpath(outDir)) {
        Err() << outDir << ": cannot create the folder\n";
        Err().flush();
        return 1;
    }
    std::vector<std::optional<FileId>> ids;
    for (const QString &path : inputs)
        ids.push_back(IdOf(path));
    const auto targetOf = [&](const QString &path) { return QDir(outDir).filePath(QFileInfo(path).fileName()); };

    const LayoutContext ctx = HeadlessContext();
    int rc = 0;
    for (qsizetype n = 0; n < inputs.size(); ++n) {
        const QString &path = inputs[n];
        const QString target = targetOf(path);
        // The same file given twice is written once.
        bool repeated = false;
        for (qsizetype m = 0; m < n && !repeated; ++m)
            repeated = ids[n] && ids[m] == ids[n];
        if (repeated)
            continue;
        QStringList sameName;
        for (qsizetype m = 0; m < inputs.size(); ++m)
            if (m != n && targetOf(inputs[m]) == target && !(ids[n] && ids[m] == ids[n]))
                sameName << inputs[m];
        if (!sameName.isEmpty()) {
            Err() << path << ": refused: " << sameName.join(QStringLiteral(", "))
                  << " has the same name; both would be written to " << target << '\n';
            rc = 1;
            continue;
        }
        // Whatever the output is or points to must be no input.
        const std::optional<FileId> out = IdOf(target);
        if (out && std::find(ids.begin(), ids.end(), out) != ids.end()) {
            Err() << path << ": refused: " << target << " is an input or a link to one; the output would replace the input\n";
            rc = 1;
            continue;
        }
        LayoutError err;
        std::unique_ptr<TLayout> layout = ReadLayoutFile(path, ctx, &err);
        if (!layout) {
            Err() << path << ": refused: " << ErrorText(err.code) << '\n';
            rc = 1;
            continue;
        }
        int elements = 0;
        VisitElements(layout->DesignBase, [&elements](TControl &) { ++elements; });
        if (!WriteLayoutFile(*layout, target, ctx, true, &err)) {
            Err() << path << ": " << target << ": " << ErrorText(err.code) << '\n';
            rc = 1;
            continue;
        }
        Out() << path << ": read " << elements << " elements, written to " << target << '\n';
        for (const QString &lost : layout->Damage.skipped)
            Out() << path << ": skipped: " << lost << '\n';
    }
    Out().flush();
    Err().flush();
    return rc;
}

// The page as the window shows it after start: the calendar panel at this
// month, the stored anniversaries.
RenderOptions WindowPage()
{
    RenderOptions page;
    page.kinenbiKeys = KinenbiKeys(ReadKinenbiEntries());
    return page;
}

// The catalogue's code when path is not a photo the engine reads; empty
// when it is.
QString NotAPhoto(const QString &path)
{
    const std::optional<QByteArray> head = ReadFileHead(path, 1);
    if (!head || head->isEmpty())
        return QStringLiteral("E059");
    IKFileInfo info;
    if (IKFileType(path, &info))
        return {};
    const QString code = ImagingMessageCode(IKGetErrorStatus());
    return code.isEmpty() ? QStringLiteral("E059") : code;
}

// Lists every photo that can be read; any other file is named with the
// reason and fails the command.
int ExifCommand(const QStringList &args)
{
    if (args.size() < 2)
        return Usage(2);
    QStringList photos;
    int rc = 0;
    for (const QString &path : args.mid(1)) {
        const QString code = NotAPhoto(path);
        if (code.isEmpty()) {
            photos << path;
            continue;
        }
        Err() << path << ": " << ErrorText(code) << '\n';
        rc = 1;
    }
    if (!photos.isEmpty())
        rc = std::max(rc, RunExifDump(photos, Out(), Err()));
    Out().flush();
    Err().flush();
    return rc;
}

int HolidaysCommand(const QStringList &args)
{
    bool ok = false;
    const int year = args.size() == 2 ? args[1].toInt(&ok) : 0;
    // The calendar panel offers the years 1900 to 2150.
    if (!ok || year < 1900 || year > 2150) {
        Err() << "--holidays needs a year from 1900 to 2150\n";
        Err().flush();
        return 2;
    }
    for (const QString &d : HolidayDates(year))
        Out() << d << '\n';
    Out().flush();
    return 0;
}

} // namespace

bool IsHeadlessCommand(const QStringList &args)
{
    return !args.isEmpty() && args.front().startsWith(QStringLiteral("--"));
}

int RunHeadless(const QStringList &args)
{
    const QString cmd = args.front();
    if (cmd == QLatin1String("--help") || cmd == QLatin1String("-h"))
        return Usage(0);
    if (cmd == QLatin1String("--dump-layout"))
        return DumpLayoutCommand(args);
    if (cmd == QLatin1String("--upgrade-layout"))
        return UpgradeLayoutCommand(args);
    if (cmd == QLatin1String("--holidays"))
        return HolidaysCommand(args);
    if (cmd == QLatin1String("--exif"))
        return ExifCommand(args);
    if (cmd == QLatin1String("--contact-sheet")) {
        const int rc = ContactSheetCommand(args, Out(), Err());
        Out().flush();
        Err().flush();
        return rc;
    }
    if (cmd == QLatin1String("--render") || cmd == QLatin1String("--print")) {
        LayoutContext ctx = HeadlessContext();
        const RenderOptions page = WindowPage();
        const int rc = cmd == QLatin1String("--render") ? RenderCommand(args, Out(), Err(), ctx, page)
                                                         : PrintCommand(args, Out(), Err(), ctx, page);
        Out().flush();
        Err().flush();
        return rc;
    }
    Err() << "unknown option " << cmd << '\n';
    return Usage(2);
}

} // namespace moku
