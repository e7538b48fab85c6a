/*
 * Binds the printer set-up, preview and print commands to a command set and runs them on the page
 * and printer the window lends. The window's callbacks lay the page out for the printer, supply
 * render options, record a design change and show errors. Preview and page printing lay the page
 * out before they start and again when they end.
 */
#include "app/PrintCommands.h"

#include "app/commands/CommandSet.h"
#include "app/preview/FrmPreview.h"
#include "app/preview/ReachBoxes.h"
#include "elements/picture/Picture.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/reach/PhotoReach.h"
#include "print/PrintDialogs.h"
#include "print/PrintJob.h"
#include "print/exiflist/ExifListPrint.h"

#include <QApplication>
#include <QProgressBar>

namespace moku {

TPrintCommands::TPrintCommands(CommandSet &commands, Printer &printer, TLayout &layout, Window window)
    : printer_(printer), layout_(layout), window_(std::move(window))
{
    commands.Bind(Cmd::PrinterSetup, [this] { PrinterSetup(); });
    commands.Bind(Cmd::Preview, [this] { Preview(); });
    commands.Bind(Cmd::Print, [this] { Print(); });
}

bool TPrintCommands::PrinterSetup()
{
    if (!ShowPrinterSetupDialog(printer_, window_.widget))
        return false;
    // Without a readable paper the layout keeps its old one, but the page is still laid out again.
    if (auto paper = printer_.ReadPaper())
        layout_.Paper = *paper;
    window_.setPaper(true);
    // Elements that may move were placed anew on the new paper.
    bool movable = false;
    // Only direct children of the page are checked; the change is recorded when at least one of
    // them may move.
    for (const auto &c : layout_.DesignBase.Children())
        movable = movable || c->CanMoveFlg;
    if (movable)
        window_.designChanged();
    return true;
}

void TPrintCommands::Preview()
{
    window_.setPaper(true);
    // Preview and export draw the screen copies of the photos.
    const int workingSize = Settings::Env::ThumbFileSize.Read();
    VisitElements(layout_.DesignBase, [workingSize](TControl &el) {
        if (auto *pic = dynamic_cast<TImageWW *>(&el))
            EnsureWorkingCopy(*pic, workingSize);
    });
    TFrmPreview::Show(layout_, printer_, window_.pageOptions(), window_.widget);
    window_.setPaper(true);
}

void TPrintCommands::Print()
{
    if (!ShowPrintDialog(printer_, window_.widget))
        return;
    window_.setPaper(true);
    RenderOptions o = window_.pageOptions();
    QProgressBar *bar = window_.progress;
    // Each progress call moves the bar 5 further, wrapping from 95 to 0, and lets paint events
    // through while user input stays blocked.
    o.progress = [bar] {
        bar->setValue((bar->value() + 5) % 100);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    WaitCursor wait;
    const PrintResult r = PrintPageTold(printer_, layout_, o, MessageBoxReachUi(window_.widget));
    bar->setValue(0);
    // Only a Failed status shows an error; other unsuccessful results end without a message.
    if (!r.ok() && r.status == PrintResult::Failed)
        Failed(r.code, r.detail);
    window_.setPaper(true);
}

void TPrintCommands::PrintExif(const std::vector<ExifRow> &rows)
{
    if (!ShowPrintDialog(printer_, window_.widget))
        return;
    window_.setPaper(true);
    QList<ExifListRow> list;
    for (const ExifRow &r : rows)
        list << ExifListRow{r.title, r.value};
    WaitCursor wait;
    const PrintResult r = PrintExifList(printer_, layout_, list, true);
    // Unlike Print, any unsuccessful result is reported here, and the page is not laid out again
    // afterwards.
    if (!r.ok())
        Failed(r.code, r.detail);
}

void TPrintCommands::Failed(const QString &code, const QString &detail)
{
    QApplication::beep();
    window_.showError(ForDisplay(Message(code)) + (detail.isEmpty() ? QString() : u'\n' + detail));
}

} // namespace moku
