#pragma once
// The QActions of the command rows, one per command, owned by the window.
// Whoever owns a command binds it; menus, tool bars and context menus show
// the same action, and one call applies the enabling rules of every row.

#include "app/commands/CommandRegistry.h"

#include <QObject>
#include <functional>
#include <span>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class QWidget;

namespace moku {

class CaptionTable;

class CommandSet : public QObject {
public:
    // Actions (and the sub-menus of sub-menu rows) are made for `window`.
    explicit CommandSet(QWidget *window);

    QAction *Action(Cmd id) const { return actions_[static_cast<std::size_t>(id)]; }
    QMenu *Menu(Cmd id) const; // a sub-menu row's menu
    void Bind(Cmd id, std::function<void()> run);

    // The menu bar from the rows, in row order.
    void BuildMenus(QMenuBar *bar);
    // The command's button on `bar`, named by its tool key.
    QToolButton *AddTo(QToolBar *bar, Cmd id);
    // A button elsewhere (a property page) that shows the command.
    QToolButton *MakeButton(Cmd id, QWidget *parent);
    // A context menu from parts of the popup lists.
    void FillPopup(QMenu &menu, std::initializer_list<std::span<const Cmd>> parts) const;

    void Enable(const CommandState &state);
    // The no-printer state: the File menu with its Close item is all that
    // is left, and no other command is reachable, not even by shortcut.
    void KeepOnlyClosing();
    // After the catalogue captions: a command shown in a menu and on a tool
    // bar takes the button's caption and hint too; a button with no caption
    // shows its hint.
    void ApplyTexts(const CaptionTable &table, const QString &section);

private:
    QWidget *window_;
    std::vector<QAction *> actions_;
};

} // namespace moku
