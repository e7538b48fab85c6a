/*
 * Plays the page's beep hook when one is set, otherwise the system beep.
 */
#include "app/pages/PropertyPage.h"

#include <QApplication>

namespace moku {

void PropertyPage::Beep() const
{
    if (beep)
        beep();
    else
        QApplication::beep();
}

} // namespace moku
