#pragma once
// The print set-up's colour page 「カラー管理」: for one printer queue, the
// output profile (an ICC file, with its own description shown), the
// rendering intent and black point compensation.  It sits as a tab in the
// print dialog and stands alone in a small dialog (the preview's button).
// Only profiles that can take an RGB page are accepted; anything else is
// refused with the catalogue's message and the previous choice stays.

#include "platform/Settings.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace moku {

// RGB profiles usable for output in the usual profile folders (the user's
// ~/.local/share/icc and ~/.color/icc, the system's /usr/share/color/icc
// and /usr/local/share/color/icc, colord's /var/lib/colord/icc), each folder
// and its sub-folders one level down, in name order.
QStringList InstalledOutputProfiles(const QStringList &folders = {});

class ColourPage : public QWidget {
    Q_OBJECT
public:
    explicit ColourPage(QWidget *parent = nullptr);

    // Shows the stored settings of a queue.
    void LoadFor(const QString &queue);
    const QString &Queue() const { return queue_; }
    PrinterColour Choice() const;
    // Writes the choice for `queue` (the shown one when empty).
    bool Save(const QString &queue = {});

    // A profile picked from a file: checked, then added and chosen.  False
    // (told through showError, the choice unchanged) when it cannot be used.
    bool ChooseProfile(const QString &path);

    // The file dialog and the error box; tests answer them.
    std::function<QString()> pickFile;
    std::function<void(const QString &message)> showError;

private:
    void ProfileActivated(int index);
    int AddProfile(const QString &path);
    void ShowDescription();

    QString queue_;
    int lastIndex_ = 0;
    QLabel *LblPrinter = nullptr;
    QLabel *LblPrinterName = nullptr;
    QLabel *LblProfile = nullptr;
    QComboBox *CBoxProfile = nullptr;
    QLabel *LblDescription = nullptr;
    QLabel *LblDescriptionText = nullptr;
    QLabel *LblIntent = nullptr;
    QComboBox *CBoxIntent = nullptr;
    QCheckBox *CBoxBpc = nullptr;
};

// The page in a dialog of its own for a queue; true when confirmed and saved.
bool ShowColourDialog(const QString &queue, QWidget *parent);

} // namespace moku
