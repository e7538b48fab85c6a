#pragma once
// The configuration dialog "環境設定": the defaults new elements take and a
// few program-wide settings, on seven tabs.  Every control is bound to its
// setting through one table (kConfigBindings): read when the dialog is made,
// written only by OK; Cancel writes nothing.

#include "app/dialogs/DialogCommon.h"
#include "platform/Settings.h"

#include <functional>
#include <optional>
#include <span>

class QTabWidget;
class QLabel;

namespace moku {

// A control (by component name) and the setting it edits.
struct ConfigBinding {
    const char *control;
    Settings::AnySetting setting;
};
std::span<const ConfigBinding> ConfigBindings();

class TFrmMokurantaConfig : public TMokuDialog {
    Q_OBJECT
public:
    enum Sheet { Kihon, MlImage, Contact, Photo, Calendar, Exif, Label };

    explicit TFrmMokurantaConfig(QWidget *parent = nullptr);

    QTabWidget *PageControl() const { return pages_; }

    // Seams for tests; by default the colour dialog, the folder chooser in
    // its snapshot mode and an error box.
    std::function<std::optional<TColor>(TColor initial)> pickColor;
    std::function<QString(const QString &folder)> chooseFolder;
    std::function<void(const QString &message)> showError;

public slots:
    void accept() override;

private:
    QWidget *BuildKihon();
    QWidget *BuildMlImage();
    QWidget *BuildContact();
    QWidget *BuildPhoto();
    QWidget *BuildCalendar();
    QWidget *BuildExif();
    QWidget *BuildLabel();
    void BuildShared();
    QWidget *ColorRow(QWidget *parent, const QString &shape, const QString &button);
    QWidget *FontColorButton(QWidget *parent, const QString &name);
    void FillLists();
    void ReadSettings();
    void WriteSettings();
    void UpdateEnabled();
    void UpdateRotateHint();
    void MoveSharedControls(int sheet);
    bool CheckSnapShotFolder();
    void Pick(QWidget *colorControl);

    QTabWidget *pages_ = nullptr;
    QWidget *sheets_[7] = {};
    QWidget *textGroup_ = nullptr; // "テキスト" of the other-tools tab
    QLabel *snapShotDir_ = nullptr;
};

} // namespace moku
