#include "cli/Cli.h"

#include "core/LayoutDump.h"
#include "core/LayoutFile.h"
#include "elements/calendar/Holidays.h"
#include "exif/ExifDump.h"
#include "platform/Messages.h"
#include "print/HeadlessPrint.h"

#include <QCoreApplication>
#include <QTextStream>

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
         "       mokuranta --render LAYOUT.cp2 --output OUT.(pdf|png|jpg) [--dpi N]\n"
         "                                                      render the page as printed\n"
         "       mokuranta --print LAYOUT.cp2 [--printer NAME]  print the page\n"
         "       mokuranta --exif PHOTO...                      the shooting information of photos\n"
         "       mokuranta --holidays YEAR                      the dates a calendar colours as holidays\n"
         "       mokuranta --help\n";
    s.flush();
    return code;
}

LayoutContext HeadlessContext()
{
    LayoutContext ctx;
    ctx.programDir = QCoreApplication::applicationDirPath();
    return ctx;
}

int DumpLayoutCommand(const QStringList &args)
{
    if (args.size() != 2)
        return Usage(2);
    LayoutError err;
    const LayoutContext ctx = HeadlessContext();
    auto layout = ReadLayoutFile(args[1], ctx, &err);
    if (!layout) {
        Err() << args[1] << ": " << ErrorText(err.code) << '\n';
        Err().flush();
        return 1;
    }
    Out() << "file: " << args[1] << '\n' << DumpLayout(*layout, ctx);
    Out().flush();
    return 0;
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
    if (cmd == QLatin1String("--holidays"))
        return HolidaysCommand(args);
    if (cmd == QLatin1String("--exif")) {
        if (args.size() < 2)
            return Usage(2);
        const int rc = RunExifDump(args.mid(1), Out(), Err());
        Out().flush();
        Err().flush();
        return rc;
    }
    if (cmd == QLatin1String("--render") || cmd == QLatin1String("--print")) {
        LayoutContext ctx = HeadlessContext();
        const int rc = cmd == QLatin1String("--render") ? RenderCommand(args, Out(), Err(), ctx)
                                                         : PrintCommand(args, Out(), Err(), ctx);
        Out().flush();
        Err().flush();
        return rc;
    }
    Err() << "unknown option " << cmd << '\n';
    return Usage(2);
}

} // namespace moku
