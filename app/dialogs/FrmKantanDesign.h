#pragma once
// The easy design wizard "かんたんデザイン作成": choose one of the sample
// designs, set up the printer for its paper, create the page from its
// layout.  The records come from core/KantanTemplates; the window only
// shows them and keeps the wizard's state.

#include "app/dialogs/DialogCommon.h"
#include "core/KantanTemplates.h"

#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace moku {

class TFrmKantanDesign : public TMokuDialog {
    Q_OBJECT
public:
    enum Step { DesignStep, PrinterStep, CreateStep };

    // printerSetup runs the window's printer set-up and tells whether the
    // user confirmed it; openSample reads a sample layout as the new page.
    TFrmKantanDesign(std::function<bool()> printerSetup, std::function<bool(const QString &)> openSample,
                     QWidget *parent = nullptr);

    // E120 / E121 (a confirmation with OK); a seam for tests.
    std::function<void(const QString &code)> showMessage;

    int CurrentStep() const { return step_; }
    int Tag() const { return tag_; }
    int SelectedPanel() const { return selectedPanel_; }
    QString SamplePath() const { return samplePath_; }
    bool PrinterConfirmed() const { return printerConfirmed_; }
    const KantanTable &Templates() const { return templates_; }
    QFrame *Panel(int k) const { return panels_[k - 1]; }
    QLabel *ErrorLabel(int k) const { return errors_[k - 1]; }

    // The records as the catalogue gives them (read again on each showing).
    void SetTemplates(const KantanTable &table) { templates_ = table; }
    void ShowCategory(int tag);
    void SelectPanel(int k);
    void Next();
    void Previous();
    void SetupPrinter();
    void Create();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void done(int r) override;

private:
    void ShowStep(int step);
    void ClearPanel(int k);

    std::function<bool()> printerSetup_;
    std::function<bool(const QString &)> openSample_;
    KantanTable templates_;
    int step_ = DesignStep;
    int tag_ = 0;
    int selectedPanel_ = 0; // 1..6, 0 none
    QString samplePath_;
    bool printerConfirmed_ = false;

    QStackedWidget *steps_ = nullptr;
    QFrame *panels_[kKantanPanels] = {};
    QLabel *images_[kKantanPanels] = {};
    QLabel *errors_[kKantanPanels] = {};
    QLabel *preview_ = nullptr;
    QLabel *stepTitles_[3] = {};
    QLabel *paperLines_[3] = {};
    QLabel *orientation_ = nullptr;
    QLabel *border_ = nullptr;
    QPushButton *previous_ = nullptr, *next_ = nullptr, *setPrinter_ = nullptr, *pageBuild_ = nullptr;
    QCheckBox *dontShow_ = nullptr;
};

} // namespace moku
