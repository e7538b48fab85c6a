#pragma once
// The widget side of the text catalogue and of the window settings: puts
// captions, hints and list entries on a window's named components, shows
// data-file failures, restores window placement and the colour dialog's
// custom colours.  The look-ups themselves live in platform/.

#include "platform/CatalogueCaptions.h"
#include "platform/Settings.h"

#include <QStringList>

class QObject;
class QWidget;

namespace moku {

// For `root` and every descendant with an object name: caption (text or
// title), hint (tooltip = short part, status tip = long part) and list
// entries (name_Item_0, ... of combo boxes and list widgets), each from the
// first of `sections` that has the key.  A key missing from all sections
// gives empty text.  `root` takes its window title from key "Caption".
void ApplyCaptions(QWidget *root, const CaptionTable &table, const QStringList &sections);

// One component.
void ApplyCaption(QObject *target, const QString &caption);
void ApplyHint(QObject *target, const QString &hint);
// A state-dependent hint: re-read `key` and put it on `target`.
void ApplyStateHint(QObject *target, const CaptionTable &table, const QString &section, const QString &key);

// Empties every caption and hint below `root` (the no-printer state).
void ClearCaptions(QWidget *root);

// The window's face and size from the catalogue (a Windows face becomes its
// Linux counterpart).
void ApplyWindowFont(QWidget *window, const MainWindowTexts &texts);

// Shows "ReadError" / "WriteError" in an error box with one OK button.
void InstallDataErrorBoxes();

// Window placement: the normal rectangle and the show state.
void ApplyWindowPlacement(QWidget *window, const WindowPlacement &p);
WindowPlacement CurrentWindowPlacement(const QWidget *window);
// Read or store the placement of kind `kind` for `window`; a stored text
// that is not ten integers leaves the window as it is.
void RestoreWindowPlacement(QWidget *window, PlacementKind kind);
bool SaveWindowPlacement(const QWidget *window, PlacementKind kind);

// The 16 custom colours of the colour dialog, to and from the store.
void FillCustomColors();
bool StoreCustomColors();

} // namespace moku
