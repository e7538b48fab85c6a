#pragma once
// The second print command: the current photo's EXIF items as a two-column
// list (title, value) under a centred heading, one page.

#include "core/Layout.h"
#include "print/PrintJob.h"
#include "print/Printer.h"

#include <QList>
#include <QPoint>
#include <QString>

class QPainter;

namespace moku {

// The list always has the EXIF grid's 44 rows, empty ones included.
constexpr int kExifListRows = 44;

struct ExifListRow {
    QString title;
    QString value;
};

// Where the list went on the page, in printer pixels.
struct ExifListGeometry {
    int lineHeight = 0;  // h
    QPoint heading;      // top-left of the heading's text
    int margin = 0;      // x of the title column
    int valueX = 0;      // x of the value column
    QList<int> rowY;     // top of each row's text, 44 entries
};

// Draws the heading (E040, 12 pt) and the 44 rows (10 pt) on a page
// `pageWidth` printer pixels wide at `dpi`.  Rows beyond 44 are left out,
// missing ones print empty.
ExifListGeometry DrawExifList(QPainter &p, const QList<ExifListRow> &rows, int pageWidth, int dpi);

// Prints the list on the current printer (the caller has shown the print
// dialog and laid the page out).  With no photo nothing is printed and the
// result carries E122 (told in an information box).  The job's title is the
// page's print title.
PrintResult PrintExifList(Printer &printer, const TLayout &layout, const QList<ExifListRow> &rows, bool hasPhoto);

} // namespace moku
