#pragma once
// The shooting-information display of the right panel: the EXIF items of
// the photo the current element shows, and the command that prints them as
// a list.

#include "app/pages/PropertyPage.h"
#include "elements/picture/PictureExif.h"

#include <QWidget>

class QTableWidget;

namespace moku {

class CommandSet;

class TExifPanel : public QWidget, public PropertyPage {
public:
    explicit TExifPanel(CommandSet &commands, QWidget *parent = nullptr);

    void ShowFor(const ElementSet &elements) override;
    const std::vector<ExifRow> &Rows() const { return rows_; }

    // Prints the rows (print dialog and job belong to the window).
    std::function<void(const std::vector<ExifRow> &rows)> print;
    // Shows a catalogue message by code.
    std::function<void(const QString &code)> inform;

private:
    std::vector<ExifRow> rows_;
    QTableWidget *grid_ = nullptr;
};

} // namespace moku
