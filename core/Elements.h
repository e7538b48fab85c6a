#pragma once
// The page's element model.  Elements are model objects, not widgets: each
// keeps its millimetres (the master geometry), its kind, name and flags, its
// parent and children in z-order, and its pixel bounds in its parent at the
// design resolution (integer pixels many editing rules depend on).
//
// Windowed elements (TControlWW line) may hold children and clip them;
// windowless ones (TControlNW line) are leaves.  Both share one base so every
// walk handles them alike.

#include "core/CtlNo.h"
#include "imaging/HandleTable.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace moku {

class TControlWW;

// Colours are Windows values 0x00BBGGRR.
using TColor = int;

class TControl {
public:
    virtual ~TControl() = default;
    TControl(const TControl &) = delete;
    TControl &operator=(const TControl &) = delete;

    virtual bool IsWindowed() const = 0;

    QString Name;
    int CtlNo = 0;
    double LeftMiri = 0, TopMiri = 0, WidthMiri = 0, HeightMiri = 0;
    TControlWW *MlImageOya = nullptr; // container this element belongs to
    int KomaNo = 0;
    bool PrintFlg = true;
    bool TateVisible = true;
    bool YokoVisible = true;
    bool Template = false;
    bool CanMoveFlg = true;
    bool Shadow = false;
    bool GetFocusFlg = false;
    bool LostFocusFlg = false;
    bool ChangeFlg = false;
    bool ResizeFlg = false;
    bool MoveFlg = false;
    bool Visible = true;

    QRect Bounds;     // pixels in the parent's client area at the design dpi
    QRect LastPlaced; // where it was last placed from millimetres or moved

    TControlWW *Parent() const { return parent_; }

protected:
    TControl() = default;

private:
    friend class TControlWW;
    TControlWW *parent_ = nullptr;
};

// ---- windowless -----------------------------------------------------------

class TControlNW : public TControl {
public:
    bool IsWindowed() const override { return false; }
};

// Calendar (CBoxType 0) and the box element (CBoxType 1).
class TImageNW : public TControlNW {
public:
    int CBoxType = 0;
    // calendar
    int CalendarType = 1;
    int BoxType = 1;
    bool YearFlg = true;
    int MonthIchi = 0;
    bool English = true;
    int Months = 1;
    int Shift = 0;
    TColor FontYearColor = 0, FontMonthColor = 255, FontDayColor = 0, FontSunColor = 255,
           FontSatColor = 0xFF0000, FontHolidayColor = 255, FontKinenbiColor = 255;
    QString YearFontName, MonthFontName, DayFontName;
    // box
    int LineWidth = 1;
    TColor LineColor = 0;
    int PenStyle = 0;
};

class TCustomLabelNW : public TControlNW {
public:
    QString Caption = QStringLiteral("キャプション"); // lines joined by CR LF
    bool Transparent = true;
    TColor BackColor = 0xFFFFFF;
    QString FontName = QStringLiteral("ＭＳ Ｐゴシック");
    TColor FontColor = 0;
    int FSize = 10;
    bool fsBold = false, fsItalic = false, fsStrikeOut = false;
    bool UnderLine = false;
    TColor UnderlineColor = 0;
    bool WordWrap = false;
    int Layout = 1;    // 0 top, 1 centre, 2 bottom
    int Alignment = 2; // 0 left, 1 right, 2 centre
    bool TateYokoKbn = true; // horizontal writing
    int Gyoukan = 0;
    bool EditKbn = true;
    int MaxLength = 255;
    int ItemCord = 0;
    int Format = 0;
    QString ImageCtlName, OldImageCtlName;
    QString ExifItem;
    bool ExifTitle = true;
    QString ExifCtlNM;
    QString KM_NM;
    bool FrameKbn = true;  // thin black frame on the design surface
    bool ScaleFlg = true;  // Bounds are zoomed design pixels
    // The longest line (column) as last laid out on the design surface; the
    // output wraps at its printed width so paper breaks where the screen did.
    QString LongString;
};

class TLabelNW : public TCustomLabelNW {};

class TLineNW : public TControlNW {
public:
    bool Yoko = true;  // horizontal
    int LineWidth = 1; // 1/144 inch
    TColor LineColor = 0;
    int PenStyle = 0;  // 0 solid .. 6 inside-frame
    bool Transparent = true; // stored, no effect on drawing
    QString ImageCtlName, OldImageCtlName;
};

// ---- windowed -------------------------------------------------------------

class TControlWW : public TControl {
public:
    bool IsWindowed() const override { return true; }

    const std::vector<std::unique_ptr<TControl>> &Children() const { return children_; }
    // Takes ownership; the new child goes on top (end of the z-order).
    TControl *AddChild(std::unique_ptr<TControl> child);
    // Releases ownership of a child (nullptr when it is not ours).
    std::unique_ptr<TControl> TakeChild(TControl *child);
    void ClearChildren() { children_.clear(); }

protected:
    // A child is leaving (taken out or freed).
    virtual void ChildRemoved(TControl *child) {}

private:
    std::vector<std::unique_ptr<TControl>> children_;
};

// The design base: the printable area, root of the element tree.  It is not
// an element itself (kind 0) and is saved as "DesignCtl".
class TDesignBase : public TControlWW {
public:
    TColor BackColor = 0xFFFFFF;
};

class TPaintBoxWW : public TControlWW {
public:
    TColor Color = 0xFF0000; // panel: pen and brush colour
};

// One shooting-information value per field code ("---" when absent).
using TExifValues = std::map<QString, QString>;

class TImageWW : public TControlWW {
public:
    TImageWW() = default;
    ~TImageWW() override;

    // The working copy in the imaging engine (0: no picture); owned here.
    IKHandle hImage = 0;
    void SetWorkingCopy(IKHandle image); // frees the old copy
    bool Center = false;
    bool Stretch = true;
    bool Transparent = false;
    QString FileName; // absolute path; stored relative to the program folder
    QString OldImageCtlName;
    int Rotate = 0;
    bool TurnX = false, TurnY = false;
    // Rotate/TurnX/TurnY apply to the photo as the camera meant it (its
    // orientation tag applied).  Pictures of older files recorded them
    // against the stored pixels; they keep that until a new photo goes in.
    bool Upright = true;
    QString MAKERNM = QStringLiteral("OTHERS");
    QString LAYOUTTYPE = QStringLiteral("OTHERS");
    TExifValues Exif;  // field code -> value
    QString ExifTitle_RT_MD, EXIFTYPE;                         // NIKON only
    QString ExifTitle_PICTSTYLE_4, ExifTitle_PICTSTYLE_5;      // CANON only
    // The display image as a JPEG (the layout file's picture record); the
    // decoded image is made from it when first needed.
    QByteArray DisplayJpeg;
    QImage DisplayImage;
    bool HasDisplayImage() const { return !DisplayJpeg.isEmpty() || !DisplayImage.isNull(); }
};

// Sub-part of a container: cell, cell picture area, bands, frames.
class TMlKomaBaseWW : public TPaintBoxWW {
public:
    TColor KomaColor = 16711680;
    int Gyou = 0, Retu = 0, RenNo = 0, RenNo2 = 0, HCount = 0, VCount = 0;
    bool LTControl = false;
    int Aspect = 99;     // contact frame
    double Aspect2 = 0;  // contact frame: the proportion in force
    TImageWW *Picture = nullptr; // first picture placed in this part

protected:
    void ChildRemoved(TControl *child) override
    {
        if (child == Picture)
            Picture = nullptr;
    }
};

class TMlImageWW : public TPaintBoxWW {
public:
    bool KousiFlg = true;
    double KousiMiri = 1;
    TColor KousiColor = 0;
    int ImageSetMuki = 0;
    int ImageHCnt = 2, ImageVCnt = 2;
    TColor MlColor = 0;
    int RenCnt = 0;
    TColor KomaColor = 16777215;
    double ImageWidthMiri = 10, ImageHeightMiri = 10;
    double ImageRatio = 1; // ImageHeightMiri / ImageWidthMiri while the ratio is locked
    bool KomaWakuFlg = false;
    double KomaWakuMiri = 1;
    TColor KomaWakuColor = 0;
    bool TitleFlg = true;
    double TitleMiri = 10;
    bool TitleWakuFlg = true;
    int TitleIchi = 0;
    TColor TitleColor = 0;
    bool CaptionFlg = true;
    double CaptionMiri = 10;
    int CaptionIchi = 0;
    TColor CaptionColor = 16777215;
    QString LeftTopCtl; // name of the first cell of the current merge selection
};

// The highest cell or frame number a layout may give ("KomaNo"); a grid has
// at most 20 x 20 cells, a contact sheet 20 frames.
inline constexpr int kMaxKomaNo = 9999;
// Frame numbers printed on a contact sheet start at most here (three digits).
inline constexpr int kContactMaxStartNo = 999;

class TContactWW : public TPaintBoxWW {
public:
    int FilmType = 0;
    int KomaCnt = 1;
    TColor BaseColor = 16777215, WakuColor = 0;
    QString FilmName;
    TColor KomaColor = 16777215;
    QString FontName;
    TColor FontColor = 255;
    int InjiMode = 3;
    bool KomaWakuPrint = true;
    bool KomaKankaku = true;
    int StartKomaNo = 1;
    int StartParfolationNo = 4;
    // Kept by the drawing: the last number printed and the perforations after it.
    int EndKomaNo = 0;
    int EndParfolationCnt = 0;
};

class TPhoto : public TPaintBoxWW {
public:
    double KomaWidthMiri = 0, KomaHeightMiri = 0, KomaRatio = 0;
    bool FuchiFlg = false;
    double FuchiTopMiri = 0, FuchiBottomMiri = 0, FuchiRightMiri = 0, FuchiLeftMiri = 0;
    TColor FuchiColor = 0;
    bool CaptionFlg = false;
    double CaptionMiri = 10;
    int CaptionIchi = 0;
    bool CaptionFuchiFlg = false;
    TColor CaptionColor = 16777215;
};

// ---- kinds, walks, names ----------------------------------------------------

// The class that holds an element of the given kind (nullptr for kind 0 or an
// unknown kind).  Calendar and box both make a TImageNW.
std::unique_ptr<TControl> CreateElement(int ctlNo);

// Kind of a control: its CtlNo; 0 for anything that is not an element.
int KindOf(const TControl *c);

// Depth-first, parents before children, children in z-order.
void VisitElements(const TControlWW &root, const std::function<void(TControl &)> &fn);
TControl *FindByName(const TControlWW &root, const QString &name); // case-insensitive

// Names of labels and lines whose ImageCtlName is in pictureNames.  Elements
// inside containers are searched only when insideContainers is true.
QStringList CollectBoundItems(const TControlWW &root, const QStringList &pictureNames,
                              bool insideContainers);

// Frees every element named in the list (and with it its children).
void DeleteByNames(TControlWW &root, const QStringList &names);

// The windowed element that owns el's container role: the container itself
// for a container, else the parent's container.
TControlWW *ContainerOf(TControl *el);

// The layout-wide name counter: "CT"/"PT" + nine zero-padded digits,
// skipping numbers already used anywhere under the design base.
class NameCounter {
public:
    QString Next(const TControlWW &root, bool photo);
    void Reset() { value_ = 0; }
    // Raise the counter to the sequence number in a read name (chars 3..11).
    void RaiseTo(const QString &name);
    int Value() const { return value_; }
    void SetValue(int v) { value_ = v; }

private:
    int value_ = 0;
};

// Older files used nine-character names (prefix and seven digits); they
// widen to the prefix, "00" and the seven ("CT1234567" -> "CT001234567").
// Other names are returned unchanged.
QString WidenName(const QString &name);

} // namespace moku
