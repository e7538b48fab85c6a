#pragma once
// EXIF labels on the page: text labels that print a photo's shooting
// information and follow the photo they name in ImageCtlName.  Made by
// dragging from the EXIF display, refreshed whenever their photo changes.

#include "core/Elements.h"
#include "core/Placement.h"
#include "exif/ExifRecord.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace moku {

// How new EXIF labels look (the Exif settings and the two width fields).
struct ExifLabelStyle {
    bool titles = true;      // Title
    bool oneLine = false;    // 1Gyou
    bool autoWidth = false;  // Width_Auto
    bool underline = true;   // ULine
    TColor underlineColor = 0;
    TColor titleFont = 0, titleBack = 0xFF8080;
    bool titleTransparent = true;
    TColor valueFont = 0, valueBack = 0xC0C0C0;
    bool valueTransparent = true;
    int titleWidthMm = 29, valueWidthMm = 38;
};
ExifLabelStyle ExifLabelStyleFromSettings(int titleWidthMm, int valueWidthMm);

struct ExifLabelRequest {
    QStringList codes; // items, in grid order
    // Title and value cells of the display measured for automatic widths
    // (the ticked rows, or every row when dragging the title label).
    std::vector<std::pair<QString, QString>> measured;
    ExifLabelStyle style;
};

struct ExifLabelPlace {
    TControlWW &parent;  // where the labels go
    QPoint point;        // drop point in parent's client pixels
    DesignMetrics metrics;
    int designScale = 100;
    std::function<QString()> newName;
};

// Makes the labels for `picture` at the drop point.  A picture inside a
// multi-cell element gets one label set in every cell that holds a photo,
// at the same offset from the cell's corner, each linked to that cell's
// picture.  Returns every label made (the last one is the one to select).
std::vector<TLabelNW *> CreateExifLabels(const TImageWW &picture, const ExifLabelRequest &request,
                                         const ExifLabelPlace &place);

// Column widths in design pixels: measured (automatic) or from millimetres.
std::pair<int, int> ExifColumnWidths(const ExifLabelRequest &request, const DesignMetrics &m);

// Every label under `root` linked to the picture shows its new values.
// Returns the number of labels refreshed.
int RefreshExifLabels(TControlWW &root, const TImageWW &picture);
// The same from the picture's own page (walks up to the design base).
int RefreshExifLabels(const TImageWW &picture);
// Every picture's labels under root (after the date or time format changed).
void RefreshAllExifLabels(TControlWW &root);

// Link: the EXIF labels among `selection` take the selected photo (the one
// picture found among it) as theirs and show its values.  Returns the
// number of labels linked; 0 when the selection holds no single photo or
// no EXIF label.
int LinkExifLabels(const std::vector<TControl *> &selection);

// The lens list's choice: the selected lens-name value labels show `name`.
// Returns the number of labels changed.
int SetLensNameOnLabels(const std::vector<TControl *> &selection, const QString &name);

// Join: every selected title label's value label (ExifCtlNM) moves to the
// title's right edge on the title's row.  Returns the number moved.
int JoinExifLabels(const std::vector<TControl *> &selection, const DesignMetrics &m);

} // namespace moku
