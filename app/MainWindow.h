#pragma once
// The main window TFrmMokuranta: tool bars, menus, the property panel, the
// rulers and the design surface over one page, the status bar, and the file,
// print and edit commands.  The rules live below (core/, elements/,
// output/, print/); this class turns user actions into calls and shows the
// results.

#include "app/DesignSurface.h"
#include "app/commands/CommandRegistry.h"
#include "elements/picture/PictureExif.h"
#include "core/LayoutFile.h"
#include "core/PageGeometry.h"
#include "output/RenderWalk.h"
#include "core/editing/EditHistory.h"
#include "core/editing/EditingEngine.h"
#include "elements/palette/PaletteFactory.h"
#include "platform/CatalogueCaptions.h"
#include "print/Printer.h"

#include <QMainWindow>
#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QStackedWidget;

namespace moku {

class CommandSet;
class PropertyPage;
class TCalendarPanel;
class TElementToolBar;
class TExifPanel;
class TContactPage;
class TPhotoPage;
class TGridPage;
class TTextToolBar;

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
    // A sample layout read as a new page: it keeps no file name, so saving
    // asks for one and never writes over the sample.
    bool OpenSample(const QString &path);
    // The easy design wizard: opens after start-up unless the user ticked
    // "次回から表示しない" or the program was started with files (asked once
    // the window is shown).
    bool WizardAtStart() const;
    void CmdKantanDesign();
    // The configuration dialog; after OK the window takes the new values.
    void CmdConfig();
    // Photos placed as if dropped on the page at a design-base point.
    void ReportPlaceFailures(const std::vector<PlaceFileFailure> &failures);
    void PlacePhotos(const QStringList &files, QPoint designPx);
    // Files handed over by a later start of the program: a layout only as
    // the first of them (asking first when the page is modified), photos
    // by name.
    void OpenFromShell(const QStringList &files);
    // The pictures of the page and their working copies.
    class TPagePictures &Pictures() { return *pictures_; }
    // Lays the page out for the current printer (relayout: place every
    // element from its millimetres again).
    void SetPaper(bool relayout);
    // The page was changed: the change becomes a step of the history (named
    // by `step`, else by what the editing engine did), and the modified mark
    // follows the history.  Edits in one field in a row (mergeKey) are one
    // step.
    void DesignChanged(EditStep step = EditStep::Change, const QString &mergeKey = {});
    EditHistory &History() { return *history_; }
    void Undo();
    void Redo();
    // The zoom of the design surface (never a change of the page): a fixed
    // percent, or the one that fits the page or its width into the window
    // (kept fitting as the window changes).  `anchor`, a point of the
    // surface, keeps the millimetres under it where they are.
    void SetZoom(int percent, std::optional<QPoint> anchor = std::nullopt);
    void SetZoomFit(ZoomFit fit);
    int Zoom() const { return designScale_; }
    // Writes a modified page to this run's recovery file now (the timer does
    // it every AutoSaveSec seconds); a page as saved leaves none.
    void AutoSaveNow();
    class RecoveryFile &Recovery() { return *recovery_; }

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
    void StorePendingExifEdits() override;

    void BindCommands();
    void BuildToolBars();
    void BuildPanels();
    void ApplyTexts();
    void StartPrinter();
    void EnterNoPrinterState();
    void UpdateTitle();
    void MenuSet();
    void RefreshPropertyPanel();
    // What the editing engine changed since it was last asked becomes a step.
    void CommitEngineStep();
    // Undo or redo, and the page shown as the state holds it.
    void StepHistory(bool redo);
    // Keys on the page: Delete and the arrow keys.
    bool PageKey(QKeyEvent *e);
    // The history's start: a new, opened or restored page.
    void ResetHistory();
    // At start: a page an earlier run left unsaved is offered back.
    void OfferRecovery();
    // The window or its panels changed size: a fitting zoom follows.
    void ViewportChanged();
    void ApplyZoom(int percent, std::optional<QPoint> anchor);
    void ShowZoom();
    // The View menu's soft proof: the design surface in the printer's profile.
    void RefreshProof();
    LayoutContext Context() const;
    int Ask(const QString &text, int buttons, int defaultButton);
    void ShowError(const QString &text);
    bool ConfirmDiscard(const QString &code); // E093 / E019: false = cancel

    // Commands the window owns; the pages own theirs.
    void CmdNew();
    void CmdOpen();
    bool CmdSave();
    bool CmdSaveAs();
    RenderOptions PageOptions() const;

    std::array<PropertyPage *, 7> Pages() const;
    void Popup(std::initializer_list<std::span<const Cmd>> parts, QPoint designPx);

    std::unique_ptr<TLayout> layout_;
    PaletteFactory factory_;
    std::unique_ptr<EditingEngine> engine_;
    std::unique_ptr<EditHistory> history_;
    std::unique_ptr<class RecoveryFile> recovery_;
    class QTimer *autosave_ = nullptr;
    unsigned long long autosaved_ = 0; // the history's revision last written
    Printer printer_;
    CaptionTable captions_;
    bool noPrinter_ = false;
    int screenDpi_ = 96;
    int designScale_ = 100;
    ZoomFit zoomFit_ = ZoomFit::None;
    QComboBox *zoomBox_ = nullptr;
    bool shownOnce_ = false;
    bool recovered_ = false; // a page left by a crash was taken over at start
    QStringList startArgs_;

    DesignSurface *surface_ = nullptr;
    class TPageArea *area_ = nullptr;
    QLabel *status0_ = nullptr;
    QLabel *status1_ = nullptr;
    QProgressBar *progress_ = nullptr;
    class TLeftPages *pages_ = nullptr;
    class TSidePanels *sides_ = nullptr;

    CommandSet *commands_ = nullptr;
    std::unique_ptr<class TPrintCommands> printing_;
    class TPagePictures *pictures_ = nullptr;
    TTextToolBar *textTools_ = nullptr;
    TElementToolBar *elementTools_ = nullptr;
    TCalendarPanel *calendar_ = nullptr;
    TExifPanel *exifPanel_ = nullptr;
};

} // namespace moku
