#pragma once
// The preview window: the page as it will print, on a picture of the whole
// sheet at 50 to 125 percent, with printing and the snapshot export.

#include "core/Layout.h"
#include "output/RenderWalk.h"
#include "output/colour/ColourProfile.h"
#include "output/snapshot/SnapShot.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QToolButton;

namespace moku {

class Printer;
class TFrmPreview;

// The paint box: the printable area, drawn through the render walk.
class TPreviewBox : public QWidget {
public:
    explicit TPreviewBox(TFrmPreview &owner, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    TFrmPreview &owner_;
};

class TFrmPreview : public QDialog {
    Q_OBJECT
public:
    // base: the main window's render options (screen resolution, design
    // scale, calendar month, anniversaries, the photo-file check).
    TFrmPreview(TLayout &layout, Printer &printer, const RenderOptions &base, QWidget *parent = nullptr);
    ~TFrmPreview() override;

    // Shows the window modally; the caller lays its paper out again after.
    static void Show(TLayout &layout, Printer &printer, const RenderOptions &base, QWidget *parent = nullptr);

    int PreviewScale() const { return scale_; }
    // Only a scale within 50..125 that differs from the current one is taken.
    void SetScale(int n);
    void ZoomUp() { SetScale(scale_ + kPreviewScaleStep); }
    void ZoomDown() { SetScale(scale_ - kPreviewScaleStep); }

    void BBtnPrintClick();
    void SBtnImgFileOutClick();
    SnapShotResult LastExport() const { return lastExport_; }

    // Renders the page into the paint box's painter (skipped while the
    // preview's own job prints).
    void PaintPreview(QPainter &p, const QSize &box);

    // Message boxes: (text with LF CR breaks, information?).  Tests answer
    // them; unset, real boxes are shown.
    std::function<void(const QString &text, bool information)> messageBox;

    QSize PreviewAreaSize() const;

    // Soft proof: the page shown through the current printer's colour
    // profile (stored in its colour settings), optionally with the colours
    // it cannot print marked.  Without a usable profile the toggle is off
    // and disabled.
    void SetSoftProof(bool on);
    void SetGamutWarning(bool on);
    bool SoftProofShown() const { return softProof_ && proof_.Active(); }
    void SBtnColorClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void BuildUi();
    void LayOutPaper();
    void CentrePaper();
    void UpdateZoomButtons();
    void ShowScale();
    void Tell(const QString &text, bool information);
    RenderOptions PreviewOptions() const;
    void LoadProof();

    TLayout &layout_;
    Printer &printer_;
    RenderOptions base_;
    int scale_ = kPreviewScaleDefault;
    bool PreviewPrinting = false;
    bool started_ = false;
    SnapShotResult lastExport_;
    bool softProof_ = false;
    PageColour proof_; // the printer's profile as a proof; inactive without one

    QWidget *PnlHedder = nullptr;
    QToolButton *SBtnZoomUp = nullptr;
    QToolButton *SBtnZoomDown = nullptr;
    QLabel *LblScale1 = nullptr;
    QLabel *LblScale2 = nullptr;
    QToolButton *SBtnImgFileOut = nullptr;
    QPushButton *BBtnPrint = nullptr;
    QPushButton *BBtnClose = nullptr;
    QPushButton *BitBtnPrinterSet = nullptr;
    QToolButton *SBtnSoftProof = nullptr;
    QCheckBox *CBoxGamut = nullptr;
    QToolButton *SBtnColor = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QWidget *scrollContent_ = nullptr;
    QWidget *PnlPaper = nullptr;
    QWidget *PnlPreview = nullptr;
    TPreviewBox *PBoxPreview = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
};

} // namespace moku
