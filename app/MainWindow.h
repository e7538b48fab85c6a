#pragma once
// The main window TFrmMokuranta: tool bars, menus, the property panel, the
// rulers and the design surface over one page, the status bar, and the file,
// print and edit commands.  The rules live below (core/, elements/,
// output/, print/); this class turns user actions into calls and shows the
// results.

#include "app/DesignSurface.h"
#include "app/RulerWidget.h"
#include "core/LayoutFile.h"
#include "output/RenderWalk.h"
#include "core/editing/EditingEngine.h"
#include "elements/palette/PaletteFactory.h"
#include "platform/CatalogueCaptions.h"
#include "print/Printer.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QScrollArea;
class QSpinBox;
class QDoubleSpinBox;
class QCheckBox;
class QStackedWidget;
class QToolButton;
class QMenu;
class QSplitter;
class QTableWidget;

namespace moku {

class TFrmMokuranta : public QMainWindow, private EditingHost {
    Q_OBJECT
public:
    explicit TFrmMokuranta(const QStringList &args = {});
    ~TFrmMokuranta() override;

    bool NoPrinter() const { return noPrinter_; }
    TLayout &Layout() { return *layout_; }
    EditingEngine &Engine() { return *engine_; }
    DesignSurface *Surface() const { return surface_; }
    Printer &CurrentPrinter() { return printer_; }

    // File commands without dialogs (also used by the command line and tests).
    bool OpenLayout(const QString &path);
    bool SaveLayout(const QString &path, bool saveAs);
    void NewLayout();
    // Photos placed as if dropped on the page at a design-base point.
    void PlacePhotos(const QStringList &files, QPoint designPx);
    // Lays the page out for the current printer (relayout: place every
    // element from its millimetres again).
    void SetPaper(bool relayout);
    void DesignChanged();

    // Answers for message boxes in tests: when set, boxes are not shown and
    // this answers (QMessageBox::StandardButton).
    std::function<int(const QString &text, int buttons)> autoAnswer;

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    // EditingHost
    void Beep() override;
    void Information(const QString &code) override;
    void SelectionChanged() override;
    void ShowStatus(const QString &text) override;
    void ShowRulerMarkers(const GroupExtent &extent) override;
    void ResetRulerMarkers() override;
    void PagePopupMenu(QPoint designPx) override;
    void ElementPopupMenu(TControl &hit, QPoint designPx) override;
    bool ResizeElement(TControl &el, const QRect &bounds) override;
    void ElementsPasted(const std::vector<TControl *> &elements) override;
    void ElementsDeleting(const QStringList &names) override;

    void BuildMenus();
    void BuildToolBars();
    void BuildPanels();
    void ApplyTexts();
    void StartPrinter();
    void EnterNoPrinterState();
    void UpdateRulers();
    void UpdateTitle();
    void MenuSet();
    void RefreshPropertyPanel();
    LayoutContext Context() const;
    int Ask(const QString &text, int buttons, int defaultButton);
    void ShowError(const QString &text);
    bool ConfirmDiscard(const QString &code); // E093 / E019: false = cancel
    void AfterLayoutRead();
    void RelayoutAll();

    // Commands
    void CmdNew();
    void CmdOpen();
    bool CmdSave();
    bool CmdSaveAs();
    void CmdPrint();
    void CmdPreview();
    RenderOptions PageOptions() const;
    void CmdPrinterSetup();
    void CmdRotate(int angle, bool lr, bool tb);
    void CmdClearPicture();
    void CmdEditText();
    void CmdPanelColor();
    void CmdLineColor();
    void CmdLineSettings();
    void CmdPageColor();
    void CmdSize();
    void CmdHelp();
    void CmdAbout();

    // Text tools
    std::vector<TLabelNW *> SelectedLabels() const;
    void LabelToolDone(const struct LabelToolResult &r);
    // Photo panel
    void PhotoPanelChanged();
    TPhoto *CurrentPhoto() const;

    QAction *Act(const QString &name, QMenu *menu, std::function<void()> fn, const QKeySequence &key = {});
    QToolButton *Btn(const QString &name, QWidget *bar, std::function<void()> fn, bool checkable = false);

    std::unique_ptr<TLayout> layout_;
    PaletteFactory factory_;
    std::unique_ptr<EditingEngine> engine_;
    Printer printer_;
    CaptionTable captions_;
    bool noPrinter_ = false;
    int screenDpi_ = 96;
    int designScale_ = 100;
    bool shownOnce_ = false;
    QStringList startArgs_;

    DesignSurface *surface_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    RulerWidget *rulerYoko_ = nullptr;
    RulerWidget *rulerTate_ = nullptr;
    QLabel *status0_ = nullptr;
    QLabel *status1_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QWidget *leftPanel_ = nullptr;
    QWidget *rightPanel_ = nullptr;
    QStackedWidget *pages_ = nullptr;
    QSplitter *hsplit_ = nullptr;
    class TFramSBoxImageList *strip_ = nullptr;
    QWidget *leftBody_ = nullptr, *rightBody_ = nullptr;
    int leftWidth_ = 236, rightWidth_ = 230; // remembered while collapsed
    QList<int> lastSizes_;
    void SetPanelCollapsed(bool left, bool collapsed);

    // tool bar 2: text
    QComboBox *fontName_ = nullptr;
    QComboBox *fontSize_ = nullptr;
    QSpinBox *gyoukan_ = nullptr;
    QToolButton *bold_ = nullptr, *italic_ = nullptr, *underline_ = nullptr, *vertical_ = nullptr,
                *transparent_ = nullptr;
    // tool bar 3: modes, lines
    QToolButton *modeBody_ = nullptr, *modeCell_ = nullptr, *modePart_ = nullptr;
    QComboBox *lineWidth_ = nullptr;
    // photo page
    QDoubleSpinBox *photoKomaW_ = nullptr, *photoKomaH_ = nullptr;
    QCheckBox *photoFuchi_ = nullptr, *photoCaption_ = nullptr, *photoCaptionFuchi_ = nullptr;
    QSpinBox *photoFuchiT_ = nullptr, *photoFuchiB_ = nullptr, *photoFuchiL_ = nullptr, *photoFuchiR_ = nullptr,
             *photoCaptionH_ = nullptr;
    QComboBox *photoCaptionSide_ = nullptr;
    QToolButton *easyTrim_ = nullptr;
    QTableWidget *exifGrid_ = nullptr;
    void ShowExif();
    void CmdPrintExif();
    class TCalendarPanel *calendar_ = nullptr;
    bool updatingPanel_ = false;

    QList<QAction *> editActions_;
    QAction *pasteAct_ = nullptr;
};

} // namespace moku
