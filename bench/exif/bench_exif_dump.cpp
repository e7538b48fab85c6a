// Bench driver: the --exif dump over the photos given on the command line,
// as the program's own command line prints it.
#include "exif/ExifDump.h"

#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    QStringList files;
    for (int i = 1; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout), err(stderr);
    return moku::RunExifDump(files, out, err);
}
