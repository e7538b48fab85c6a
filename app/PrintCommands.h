#pragma once
// The window's print commands: printer set-up, preview, printing the page
// and printing a photo's EXIF list.  The window lends the printer, the page
// and a few of its own steps (laying the page out for the printer, the
// calendar month, error boxes).

#include "core/Layout.h"
#include "elements/picture/PictureExif.h"
#include "output/RenderWalk.h"

#include <functional>

class QProgressBar;
class QWidget;

namespace moku {

class CommandSet;
class Printer;

class TPrintCommands {
public:
    struct Window {
        QWidget *widget = nullptr;
        QProgressBar *progress = nullptr;
        std::function<void(bool relayout)> setPaper;
        std::function<RenderOptions()> pageOptions;
        std::function<void()> designChanged;
        std::function<void(const QString &text)> showError;
    };

    TPrintCommands(CommandSet &commands, Printer &printer, TLayout &layout, Window window);

    void PrintExif(const std::vector<ExifRow> &rows);
    // The printer set-up dialog; true when the user confirmed it.
    bool PrinterSetup();

private:
    void Preview();
    void Print();
    void Failed(const QString &code, const QString &detail);

    Printer &printer_;
    TLayout &layout_;
    Window window_;
};

} // namespace moku
