/*
 * Builds one QAction per command row and hands them out by command id, so that menus, tool bars,
 * property-page buttons and context menus all show the same action and share its enabled state,
 * shortcut and texts. The constructor must run first. It fills the action list in row order and
 * creates each sub-menu row's QMenu as a direct child of the window. BuildMenus later finds those
 * menus again by object name. Enable, KeepOnlyClosing and ApplyTexts then walk the same rows to
 * change the actions in place.
 */
#include "app/commands/CommandSet.h"

#include "app/Icons.h"
#include "platform/CatalogueCaptions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace moku {

CommandSet::CommandSet(QWidget *window) : QObject(window), window_(window)
{
    // Action(id) indexes this list by the id's numeric value, so the rows must be listed in Cmd
    // order with no gaps: row i must carry the id whose value is i.
    for (const CommandRow &row : CommandRows()) {
        QAction *a = nullptr;
        // A sub-menu row's action is the menu's own menuAction, so hiding or adding that action
        // hides or places the whole menu.
        if (row.submenu) {
            auto *m = new QMenu(window);
            m->setObjectName(QLatin1String(row.menuKey));
            a = m->menuAction();
        } else {
            a = new QAction(window);
            a->setObjectName(QLatin1String(row.menuKey ? row.menuKey : row.toolKey));
            a->setCheckable(row.checkable);
            // The shortcut is chosen in order: a standard key, with Redo given two sequences; then
            // an explicit key combination; otherwise the action gets no shortcut. A combination
            // whose combined value is 0 counts as none.
            if (row.shortcut == QKeySequence::Redo) // both the desktop's keys and Ctrl+Y
                a->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
            else if (row.shortcut != QKeySequence::UnknownKey)
                a->setShortcut(row.shortcut);
            else if (row.key.toCombined() != 0)
                a->setShortcut(QKeySequence(row.key));
            if (row.toolKey)
                a->setIcon(ToolIcon(QLatin1String(row.toolKey)));
        }
        actions_.push_back(a);
    }
}

QMenu *CommandSet::Menu(Cmd id) const { return Action(id)->menu(); }

void CommandSet::Bind(Cmd id, std::function<void()> run)
{
    // The callable is moved into the lambda. The connection is made with this CommandSet as
    // context, so it ends when the set is destroyed.
    connect(Action(id), &QAction::triggered, this, [run = std::move(run)] { run(); });
}

void CommandSet::BuildMenus(QMenuBar *bar)
{
    for (const CommandRow &row : CommandRows()) {
        if (!row.menu)
            continue;
        QAction *a = Action(row.id);
        // Rows whose menu is "MMenu" are the top-level menus and go straight onto the bar. Every
        // other row is appended to the window's direct-child QMenu whose object name matches, in
        // row order.
        if (qstrcmp(row.menu, "MMenu") == 0) {
            bar->addAction(a);
            continue;
        }
        QMenu *parent = window_->findChild<QMenu *>(QLatin1String(row.menu), Qt::FindDirectChildrenOnly);
        if (row.separatorBefore)
            parent->addSeparator();
        parent->addAction(a);
    }
}

QToolButton *CommandSet::AddTo(QToolBar *bar, Cmd id)
{
    QAction *a = Action(id);
    bar->addAction(a);
    // The tool bar makes its own widget for the action. The object name is set only when that
    // widget is a QToolButton, and null is returned otherwise.
    auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a));
    if (b)
        b->setObjectName(QLatin1String(RowOf(id).toolKey));
    return b;
}

QToolButton *CommandSet::MakeButton(Cmd id, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(RowOf(id).toolKey));
    b->setAutoRaise(true);
    b->setDefaultAction(Action(id));
    return b;
}

void CommandSet::FillPopup(QMenu &menu, std::initializer_list<std::span<const Cmd>> parts) const
{
    for (std::span<const Cmd> part : parts)
        for (Cmd id : part)
            menu.addAction(Action(id));
}

void CommandSet::Enable(const CommandState &state)
{
    for (const CommandRow &row : CommandRows())
        if (row.enabledBy)
            Action(row.id)->setEnabled(state.*row.enabledBy);
}

void CommandSet::KeepOnlyClosing()
{
    // Hiding a top-level menu's action hides the whole menu on the bar.
    for (Cmd id : {Cmd::EditMenu, Cmd::ToolsMenu, Cmd::HelpMenu})
        Action(id)->setVisible(false);
    QMenu *file = Menu(Cmd::FileMenu);
    for (QAction *a : file->actions())
        if (a != Action(Cmd::Quit))
            file->removeAction(a);
    // Disabled actions do not fire their shortcuts either. FileMenu stays enabled so that its
    // remaining item can still be opened.
    for (const CommandRow &row : CommandRows())
        if (row.id != Cmd::Quit && row.id != Cmd::FileMenu)
            Action(row.id)->setEnabled(false);
    Action(Cmd::Quit)->setText(QStringLiteral("閉じる(&X)"));
}

void CommandSet::ApplyTexts(const CaptionTable &table, const QString &section)
{
    for (const CommandRow &row : CommandRows()) {
        if (!row.toolKey)
            continue;
        QAction *a = Action(row.id);
        const QString key = QLatin1String(row.toolKey);
        const QString caption = table.caption(section, key);
        const Hint hint = table.hint(section, key);
        // The button's hint is the tooltip and the status-bar text; the
        // menu item keeps its own caption.
        a->setToolTip(!hint.shortText.isEmpty() ? hint.shortText : caption);
        // A status tip that is already set is kept, and only an empty one takes the hint's long
        // text.
        if (a->statusTip().isEmpty())
            a->setStatusTip(hint.longText);
        // A row that also has a menu item shows the button's caption. A tool-only row keeps the
        // text it already had.
        const QString shown = row.menuKey ? caption : a->text();
        // A missing text stays empty: a component's name is no caption.
        a->setIconText(!shown.isEmpty() ? shown : hint.shortText);
    }
}

} // namespace moku
