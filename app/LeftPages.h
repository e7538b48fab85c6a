#pragma once
// The left panel: the property page of the current element's kind (photo,
// contact sheet, grid, calendar) on a stack, with an empty page for kinds
// without one.  The window gives it its hooks and the current element.

#include "core/Elements.h"
#include "elements/grid/GridParts.h"

#include <QStackedWidget>
#include <functional>

namespace moku {

class CommandSet;
class TCalendarPanel;
class TContactPage;
class TGridPage;
class TPhotoPage;

class TLeftPages : public QStackedWidget {
public:
    struct Hooks {
        std::function<void(const QString &)> showError;
        std::function<QString(bool photo)> newName;
        std::function<GridBuild()> gridBuild;
    };
    TLeftPages(CommandSet &commands, int screenDpi, const Hooks &hooks, QWidget *parent = nullptr);

    TPhotoPage *Photo() const { return photo_; }
    TContactPage *Contact() const { return contact_; }
    TGridPage *Grid() const { return grid_; }
    TCalendarPanel *Calendar() const { return calendar_; }

    // Turns to the page of cur's kind; nothing current keeps the page shown.
    void TurnTo(TControl *cur);

private:
    TPhotoPage *photo_ = nullptr;
    TContactPage *contact_ = nullptr;
    TGridPage *grid_ = nullptr;
    TCalendarPanel *calendar_ = nullptr;
};

} // namespace moku
