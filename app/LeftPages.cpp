/*
 * Stacks the empty page at index 0, then the photo, contact, grid and calendar pages, handing each
 * page the window hooks it uses. TurnTo picks the page for the current element by testing its kind
 * in a fixed order.
 */
#include "app/LeftPages.h"

#include "app/calendar/CalendarPanel.h"
#include "app/pages/ContactPage.h"
#include "app/pages/GridPage.h"
#include "app/pages/PhotoPage.h"

#include <QLabel>

namespace moku {

TLeftPages::TLeftPages(CommandSet &commands, int screenDpi, const Hooks &hooks, QWidget *parent)
    : QStackedWidget(parent)
{
    auto *empty = new QLabel(this);
    empty->setObjectName(QStringLiteral("LblNoProperty"));
    addWidget(empty);

    photo_ = new TPhotoPage(commands, this);
    photo_->showError = hooks.showError;
    addWidget(photo_);
    contact_ = new TContactPage(commands, this);
    contact_->showError = hooks.showError;
    contact_->newName = hooks.newName;
    addWidget(contact_);
    grid_ = new TGridPage(commands, screenDpi, this);
    grid_->showError = hooks.showError;
    grid_->build = hooks.gridBuild;
    addWidget(grid_);
    calendar_ = new TCalendarPanel(this);
    calendar_->setObjectName(QStringLiteral("PnlSetCalendar"));
    addWidget(calendar_);
}

void TLeftPages::TurnTo(TControl *cur)
{
    auto *cal = dynamic_cast<TImageNW *>(cur);
    // The first test that matches wins, so an element the photo page claims never reaches the
    // later tests.
    if (TPhotoPage::PhotoOf(cur))
        setCurrentWidget(photo_);
    else if (TContactPage::SheetFor(cur))
        setCurrentWidget(contact_);
    else if (TGridPage::GridOf(cur))
        setCurrentWidget(grid_);
    else if (cal && cal->CBoxType == 0)
        setCurrentWidget(calendar_);
    else if (cur || currentWidget() != calendar_)
        setCurrentIndex(0); // no page keeps showing an element that is gone
}

} // namespace moku
