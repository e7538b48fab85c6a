/*
 * Puts catalogue texts on Qt components and moves window settings between the store and the
 * widgets. ApplyCaptions walks the named descendants of a window and asks the sections for each
 * key in list order, so an earlier section overrides a later one. The texts go through
 * ApplyCaption, ApplyHint and SetListEntries, which pick a setter by the object's Qt type, and
 * ClearCaptions blanks texts through the same setters. The placement functions turn stored
 * rectangles and show codes into Qt geometry and back, clamping to the screen on restore.
 */
#include "app/captions/CaptionApplier.h"

#include "core/Color.h"

#include "platform/Fonts.h"
#include "platform/Messages.h"

#include <QAbstractButton>
#include <QAction>
#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTabWidget>
#include <QWidget>

namespace moku {
namespace {

// The first section of `sections` holding `key`; empty when none does.
QString FirstSectionWith(const CaptionTable &table, const QStringList &sections, const QString &key)
{
    for (const QString &s : sections)
        if (table.has(s, key))
            return s;
    return {};
}

// Gives empty text both when no section has the key and when its text is empty; callers that must
// tell these apart test FirstSectionWith first.
QString Lookup(const CaptionTable &table, const QStringList &sections, const QString &key)
{
    const QString s = FirstSectionWith(table, sections, key);
    return s.isEmpty() ? QString() : table.text(s, key);
}

void SetListEntries(QObject *target, const QStringList &items)
{
    // An empty list leaves the control's entries as they are. Existing rows are renamed in place
    // and missing ones appended, but rows past the list's end stay: a combo with 5 entries given 3
    // items keeps its last 2.
    if (items.isEmpty())
        return;
    if (auto *combo = qobject_cast<QComboBox *>(target)) {
        for (int i = 0; i < items.size(); ++i) {
            if (i < combo->count())
                combo->setItemText(i, items[i]);
            else
                combo->addItem(items[i]);
        }
    } else if (auto *list = qobject_cast<QListWidget *>(target)) {
        for (int i = 0; i < items.size(); ++i) {
            if (i < list->count())
                list->item(i)->setText(items[i]);
            else
                list->addItem(items[i]);
        }
    }
}

QList<QObject *> NamedObjects(QWidget *root)
{
    QList<QObject *> out;
    // findChildren searches recursively, so nested components are included, but root itself is not
    // in the result; unnamed objects are skipped because every key is built from the name.
    for (QObject *o : root->findChildren<QObject *>())
        if (!o->objectName().isEmpty())
            out << o;
    return out;
}

} // namespace

void ApplyCaption(QObject *target, const QString &caption)
{
    // QMenu and the other widget classes are all QWidgets, so the plain QWidget branch must stay
    // last or every widget would be treated as a possible tab page.
    if (auto *action = qobject_cast<QAction *>(target))
        action->setText(caption);
    else if (auto *menu = qobject_cast<QMenu *>(target))
        menu->setTitle(caption);
    else if (auto *button = qobject_cast<QAbstractButton *>(target))
        button->setText(caption);
    else if (auto *label = qobject_cast<QLabel *>(target))
        label->setText(caption);
    else if (auto *box = qobject_cast<QGroupBox *>(target))
        box->setTitle(caption);
    else if (auto *edit = qobject_cast<QLineEdit *>(target))
        edit->setText(caption);
    else if (auto *w = qobject_cast<QWidget *>(target)) {
        // A tab page takes its caption on its tab.
        QWidget *stack = w->parentWidget();
        // QTabWidget keeps its pages inside an internal stack, so a page's grandparent is the tab
        // widget; indexOf rejects widgets two levels below it that are not pages.
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(w) >= 0)
            tabs->setTabText(tabs->indexOf(w), caption);
    }
}

void ApplyHint(QObject *target, const QString &hint)
{
    const Hint h = SplitHint(hint);
    if (auto *action = qobject_cast<QAction *>(target)) {
        action->setToolTip(h.shortText);
        action->setStatusTip(h.longText);
    } else if (auto *w = qobject_cast<QWidget *>(target)) {
        w->setToolTip(h.shortText);
        w->setStatusTip(h.longText);
    }
}

void ApplyStateHint(QObject *target, const CaptionTable &table, const QString &section, const QString &key)
{
    ApplyHint(target, table.text(section, key));
}

void ApplyCaptions(QWidget *root, const CaptionTable &table, const QStringList &sections)
{
    if (!root)
        return;
    // The title is set only when a section holds "Caption", so a window without the key keeps its
    // own.
    if (!FirstSectionWith(table, sections, QStringLiteral("Caption")).isEmpty())
        root->setWindowTitle(Lookup(table, sections, QStringLiteral("Caption")));
    for (QObject *o : NamedObjects(root)) {
        const QString name = o->objectName();
        const QString captionKey = name + QStringLiteral("_Caption");
        const QString captionSection = FirstSectionWith(table, sections, captionKey);
        // The main menu's first entries keep a caption with no catalogue.
        const QString caption = table.caption(captionSection.isEmpty() ? sections.value(0) : captionSection, name);
        // With no section holding name_Caption, the first section (empty when the list is) is
        // still asked; text is applied only if a section held the key or that call gave text, so a
        // component with neither keeps its design-time text.
        if (!captionSection.isEmpty() || !caption.isEmpty())
            ApplyCaption(o, caption);
        const QString hintKey = name + QStringLiteral("_Hint");
        if (!FirstSectionWith(table, sections, hintKey).isEmpty())
            ApplyHint(o, Lookup(table, sections, hintKey));
        // Entries come from the first section with a non-empty list for the name; later sections
        // are not merged in.
        for (const QString &s : sections) {
            const QStringList items = table.items(s, name);
            if (!items.isEmpty()) {
                SetListEntries(o, items);
                break;
            }
        }
    }
}

void ClearCaptions(QWidget *root)
{
    if (!root)
        return;
    for (QObject *o : NamedObjects(root)) {
        if (qobject_cast<QLineEdit *>(o))
            continue; // an edit's text is the user's, not a caption
        if (qobject_cast<QAction *>(o) || qobject_cast<QMenu *>(o) || qobject_cast<QAbstractButton *>(o) ||
            qobject_cast<QLabel *>(o) || qobject_cast<QGroupBox *>(o))
            ApplyCaption(o, QString());
        ApplyHint(o, QStringLiteral("|"));
    }
}

void ApplyWindowFont(QWidget *window, const MainWindowTexts &texts)
{
    // Starts from the window's current font, so an unknown face keeps the family and a size of
    // zero or less keeps the point size.
    QFont f = window->font();
    const QStringList families = FontFamiliesFor(texts.fontName);
    if (!families.isEmpty())
        f.setFamilies(families);
    if (texts.fontSize > 0)
        f.setPointSize(texts.fontSize);
    window->setFont(f);
}

void InstallDataErrorBoxes()
{
    SetDataErrorHandler([](const QString &word) {
        QMessageBox::critical(nullptr, QString(), word, QMessageBox::Ok);
    });
}

void ApplyWindowPlacement(QWidget *window, const WindowPlacement &p)
{
    if (!window)
        return;
    // Stored right and bottom lie one past the rectangle while QRect's two-point form is
    // inclusive: left 100, right 900 gives width 800, matching CurrentWindowPlacement's right =
    // left + width.
    QRect r(QPoint(p.left, p.top), QPoint(p.right - 1, p.bottom - 1));
    if (r.width() > 0 && r.height() > 0) {
        // Keep the window reachable when the screens have changed since (or
        // the stored size was made for a larger screen): no larger than the
        // screen's free area, and on it.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect avail = screen->availableVirtualGeometry();
            if (!avail.isEmpty()) {
                // The size is capped by the free area, then raised to the window's minimum, which
                // therefore wins; left and top are fixed last so the top-left corner stays
                // visible. Example: free area 0,0 to 1919,1039, stored 1800,100 size 800x600:
                // right 2599 is past 1919, so left becomes 1120.
                r.setSize(r.size().boundedTo(avail.size()).expandedTo(window->minimumSize()));
                if (!avail.intersects(r))
                    r.moveTopLeft(avail.topLeft());
                if (r.right() > avail.right())
                    r.moveRight(avail.right());
                if (r.bottom() > avail.bottom())
                    r.moveBottom(avail.bottom());
                if (r.left() < avail.left())
                    r.moveLeft(avail.left());
                if (r.top() < avail.top())
                    r.moveTop(avail.top());
            }
        }
        window->move(r.topLeft());
        window->resize(r.size());
    }
    // A window closed minimised comes back normal (or maximised when it
    // was to be restored maximised): starting as an icon helps nobody.
    const bool maximised = p.showCmd == 3 || (p.showCmd == 2 && (p.flags & 2));
    // Show code 3 is maximised and 2 minimised, where flag 2 records that it was maximised before;
    // every other code restores a normal window.
    window->setWindowState(maximised ? Qt::WindowMaximized : Qt::WindowNoState);
}

WindowPlacement CurrentWindowPlacement(const QWidget *window)
{
    WindowPlacement p;
    const bool maximised = window->isMaximized();
    const bool minimised = window->isMinimized();
    p.flags = maximised ? 2 : 0;
    p.showCmd = minimised ? 2 : (maximised ? 3 : 1);
    // While maximised or minimised the normal geometry is stored, so the restore size survives; a
    // normal window stores pos(), the frame's origin, with the client size, the same pair move()
    // and resize() take on restore.
    const QRect g = (maximised || minimised) ? window->normalGeometry() : window->geometry();
    const QPoint topLeft = (maximised || minimised) ? g.topLeft() : window->pos();
    p.left = topLeft.x();
    p.top = topLeft.y();
    p.right = p.left + g.width();
    p.bottom = p.top + g.height();
    return p;
}

void RestoreWindowPlacement(QWidget *window, PlacementKind kind)
{
    if (const auto p = ReadWindowPlacement(kind))
        ApplyWindowPlacement(window, *p);
}

bool SaveWindowPlacement(const QWidget *window, PlacementKind kind)
{
    return WriteWindowPlacement(kind, CurrentWindowPlacement(window));
}

void FillCustomColors()
{
    const auto hex = ReadCustomColors();
    for (int i = 0; i < kCustomColors; ++i)
        QColorDialog::setCustomColor(i, ToQColor(ColorFromHex(hex[i]).value_or(0xFFFFFF)));
}

bool StoreCustomColors()
{
    std::array<QString, kCustomColors> hex;
    for (int i = 0; i < kCustomColors; ++i)
        hex[i] = HexFromColor(FromQColor(QColorDialog::customColor(i)));
    return WriteCustomColors(hex);
}

} // namespace moku
