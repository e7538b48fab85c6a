/*
 * Fills a ReachUi with callbacks that answer through the desktop: a system beep, critical and
 * information boxes, and a Yes/Cancel question that returns true only for Yes; every box takes the
 * application name as its title and shows its text through ForDisplay.
 */
#include "app/preview/ReachBoxes.h"

#include "platform/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace moku {

ReachUi MessageBoxReachUi(QWidget *parent)
{
    // A QPointer turns null once the parent widget is deleted, so a box raised later by a kept
    // callback opens without a parent rather than on a dangling one.
    QPointer<QWidget> owner(parent);
    ReachUi ui;
    ui.beep = [] { QApplication::beep(); };
    ui.error = [owner](const QString &text) {
        QMessageBox::critical(owner, QApplication::applicationName(), ForDisplay(text));
    };
    ui.information = [owner](const QString &text) {
        QMessageBox::information(owner, QApplication::applicationName(), ForDisplay(text));
    };
    ui.askRetry = [owner](const QString &text) {
        QMessageBox box(QMessageBox::Information, QApplication::applicationName(), ForDisplay(text),
                        QMessageBox::Yes | QMessageBox::Cancel, owner);
        return box.exec() == QMessageBox::Yes;
    };
    return ui;
}

} // namespace moku
