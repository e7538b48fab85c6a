/*
 * Builds the element tool bar and binds its commands to handlers that act on the stored selection.
 * ShowFor keeps the ElementSet and syncs the width combo with the current line. Every handler
 * reports through Done or Changed: a count of zero beeps, and otherwise the edit is recorded under
 * its EditStep. The mode buttons only forward to setMode, and ShowMode checks the button for the
 * engine's mode. The line handlers always send width and colour together to
 * ApplyLineFormatToSelection.
 */
#include "app/pages/ElementToolBar.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/DialogCommon.h"
#include "app/dialogs/FrmSetLine.h"
#include "app/pages/ExifTools.h"
#include "elements/contact/ContactSheet.h"
#include "elements/exiflabel/ExifLabels.h"
#include "elements/line/Lines.h"
#include "elements/photo/PhotoLayout.h"
#include "elements/picture/Picture.h"
#include "elements/picture/PictureExif.h"
#include "elements/picture/PictureSwap.h"
#include "imaging/ImagingMessages.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QMessageBox>

namespace moku {
// Commands appear on the bar in the order they are added. LineSettings and ExifJoin are bound but
// never added here, so the bar has no button for them.
TElementToolBar::TElementToolBar(CommandSet &commands, QWidget *parent) : QToolBar(parent), commands_(commands)
{
    setObjectName(QStringLiteral("PnlThard"));
    setWindowTitle(objectName());
    setMovable(false);

    commands_.Bind(Cmd::PanelColor, [this] { PanelColor(); });
    commands_.AddTo(this, Cmd::PanelColor);
    addSeparator();
    // Angles in hundredths of a degree, counter-clockwise.
    const struct { Cmd id; int angle; bool lr, tb; } turns[] = {
        {Cmd::Rotate90, 27000, false, false}, {Cmd::Rotate180, 18000, false, false},
        {Cmd::Rotate270, 9000, false, false}, {Cmd::TurnX, 0, true, false}, {Cmd::TurnY, 0, false, true}};
    // Rotate90 passes 27000, a counter-clockwise turn of 270 degrees, which is a quarter turn
    // clockwise. The mirror rows pass angle 0 with one flip flag set.
    for (auto t : turns) {
        commands_.Bind(t.id, [this, t] { Rotate(t.angle, t.lr, t.tb); });
        commands_.AddTo(this, t.id);
    }
    addSeparator();
    // The group is exclusive, so one mode button stays checked.
    auto *modes = new QActionGroup(this);
    const struct { Cmd id; SelectionMode mode; } modeRows[] = {
        {Cmd::ModeBody, SelectionMode::Body}, {Cmd::ModeCell, SelectionMode::Cell}, {Cmd::ModePart, SelectionMode::Part}};
    for (auto r : modeRows) {
        modes->addAction(commands_.Action(r.id));
        commands_.Bind(r.id, [this, mode = r.mode] {
            if (setMode)
                setMode(mode);
        });
        commands_.AddTo(this, r.id);
    }
    // Body is checked at start until ShowMode reports the engine's mode.
    commands_.Action(Cmd::ModeBody)->setChecked(true);
    commands_.Bind(Cmd::ClearPicture, [this] { ClearPhotos(); });
    commands_.AddTo(this, Cmd::ClearPicture);
    commands_.Bind(Cmd::Swap, [this] { SwapPhotos(); });
    commands_.AddTo(this, Cmd::Swap);
    addSeparator();
    commands_.Bind(Cmd::LineColor, [this] { LineColor(); });
    commands_.AddTo(this, Cmd::LineColor);
    commands_.Bind(Cmd::LineSettings, [this] { LineSettings(); });
    lineWidth_ = new QComboBox(this);
    lineWidth_->setObjectName(QStringLiteral("CBoxLineWidth"));
    // Six entries; LineWidthIndex and LineWidthAt map between these positions and widths.
    for (const char *t : {"  1：", "  3：", "  5：", "  9：", " 13：", " 17："})
        lineWidth_->addItem(QString::fromUtf8(t));
    addWidget(lineWidth_);
    // activated fires only on a user choice, so ShowFor's setCurrentIndex does not restyle lines.
    connect(lineWidth_, &QComboBox::activated, this, [this](int index) { LineWidth(index); });
    exifTools_ = new TExifTools(commands_, this);
    // LinkExifLabels returns how many labels changed, and Done turns zero into a beep.
    commands_.Bind(Cmd::ExifLink, [this] { Done(LinkExifLabels(shown_.selection), EditStep::Exif); });
    commands_.AddTo(this, Cmd::ExifLink);
    commands_.Bind(Cmd::ExifJoin, [this] { Done(JoinExifLabels(shown_.selection, shown_.metrics), EditStep::Exif); });
}

void TElementToolBar::ShowFor(const ElementSet &elements)
{
    shown_ = elements;
    // With no current line the combo keeps its previous index.
    if (auto *line = dynamic_cast<TLineNW *>(elements.current))
        lineWidth_->setCurrentIndex(LineWidthIndex(line->LineWidth));
}

void TElementToolBar::ShowMode(SelectionMode mode)
{
    commands_.Action(Cmd::ModeBody)->setChecked(mode == SelectionMode::Body);
    commands_.Action(Cmd::ModeCell)->setChecked(mode == SelectionMode::Cell);
    commands_.Action(Cmd::ModePart)->setChecked(mode == SelectionMode::Part);
}

// Zero changes only beep. Otherwise the edit is recorded under step, which defaults to
// EditStep::Picture.
void TElementToolBar::Done(int changedCount, EditStep step)
{
    if (changedCount)
        Changed(step);
    else
        Beep();
}

// Each selected element with a picture and a working copy is turned. A failure with status above 1
// shows that imaging message; status 0 or 1 is skipped silently. Done beeps if nothing turned.
void TElementToolBar::Rotate(int angle, bool lr, bool tb)
{
    const DesignMetrics &m = shown_.metrics;
    int done = 0;
    for (TControl *el : shown_.selection) {
        TImageWW *pic = PictureOf(el); // a cell or frame turns its picture
        TPhoto *photo = dynamic_cast<TPhoto *>(el);
        if (!pic || !HasWorkingCopy(*pic))
            continue;
        int status = 0;
        if (!RotatePicture(*pic, angle, lr, tb, m, &status)) {
            if (status > 1) {
                const QString text = ForDisplay(Message(ImagingMessageCode(status)));
                showError ? showError(text) : void(QMessageBox::critical(window(), QStringLiteral("Mokuranta"), text));
            }
            continue;
        }
        // Only quarter turns of a photo swap the frame's width and height. A ratio of 1.5 becomes
        // 0.667; a ratio of 0 is left as 0.
        if (photo && (angle == 9000 || angle == 27000)) {
            // The frame turns with the photo, around the element's centre.
            const QPoint centre = photo->Bounds.center();
            std::swap(photo->KomaWidthMiri, photo->KomaHeightMiri);
            if (photo->KomaRatio != 0)
                photo->KomaRatio = 1 / photo->KomaRatio;
            // The order matters. The first layout resizes the frame, moveCenter puts it back on
            // the old centre, StoreMillimetres records the moved position, and the second layout
            // works from those values.
            LayoutPhoto(*photo, m);
            photo->Bounds.moveCenter(centre);
            StoreMillimetres(*photo, m);
            LayoutPhoto(*photo, m);
            // The picture is fitted again into the turned frame.
            FitPicture(*pic, m);
        }
        ++done;
    }
    Done(done);
}

void TElementToolBar::ClearPhotos()
{
    int done = 0;
    for (TControl *el : shown_.selection) {
        // A contact sheet empties all its frames.
        std::vector<TImageWW *> pics = ContactPicturesOf(*el);
        if (pics.empty())
            pics = {PictureOf(el)};
        for (TImageWW *pic : pics)
            if (pic && (pic->hImage || !pic->FileName.isEmpty())) {
                ClearPicture(*pic, shown_.metrics);
                FrameFollowsPicture(*pic, shown_.metrics); // an Auto frame goes back to 3:2
                ++done;
            }
    }
    Done(done);
}

void TElementToolBar::SwapPhotos()
{
    // Fails when SwapPair finds no pair or SwapPictures refuses. The thumbnail size comes from the
    // settings.
    const auto pair = SwapPair(shown_.selection);
    if (!pair || !SwapPictures(*(*pair)[0], *(*pair)[1], shown_.metrics, Settings::Env::ThumbFileSize.Read())) {
        Done(0);
        return;
    }
    // Auto contact frames take their new photo's shape; shooting-information
    // labels follow the photo now in their picture.
    for (TImageWW *pic : *pair) {
        FrameFollowsPicture(*pic, shown_.metrics);
        RefreshExifLabels(*pic);
    }
    // A successful swap counts as one change.
    Done(1);
}

void TElementToolBar::PanelColor()
{
    // Only panel kinds qualify. The dialog starts from the current panel's colour, and
    // ApplyPanelColor gets the whole selection.
    if (!shown_.current || !IsPanelKind(shown_.current->CtlNo)) {
        Beep();
        return;
    }
    if (auto c = PickColor(static_cast<TPaintBoxWW *>(shown_.current)->Color, window()))
        if (ApplyPanelColor(shown_.selection, *c))
            Changed();
}

// Elements that are not lines are skipped.
std::vector<TLineNW *> TElementToolBar::SelectedLines() const
{
    std::vector<TLineNW *> lines;
    for (TControl *el : shown_.selection)
        if (auto *l = dynamic_cast<TLineNW *>(el))
            lines.push_back(l);
    return lines;
}

void TElementToolBar::LineColor()
{
    auto *cur = dynamic_cast<TLineNW *>(shown_.current);
    if (!cur) {
        Beep();
        return;
    }
    // The current line's width is passed along with the new colour.
    if (auto c = PickColor(cur->LineColor, window()))
        if (ApplyLineFormatToSelection(SelectedLines(), cur->LineWidth, *c, shown_.metrics))
            Changed();
}

void TElementToolBar::LineSettings()
{
    auto *cur = dynamic_cast<TLineNW *>(shown_.current);
    if (!cur) {
        Beep();
        return;
    }
    // The dialog works on copies. Edit returns false on cancel, and nothing is applied then.
    int width = cur->LineWidth;
    TColor color = cur->LineColor;
    if (!TFrmSetLine::Edit(width, color, shown_.metrics.zoomDpi, window()))
        return;
    if (ApplyLineFormatToSelection(SelectedLines(), width, color, shown_.metrics))
        Changed();
    // The combo follows the dialog's width even when no line changed.
    lineWidth_->setCurrentIndex(LineWidthIndex(width));
}

void TElementToolBar::LineWidth(int index)
{
    // Without a current line the colour comes from the line settings; the width always comes from
    // the chosen entry.
    TColor color = Settings::Line::LineColor.Read();
    if (auto *cur = dynamic_cast<TLineNW *>(shown_.current))
        color = cur->LineColor;
    Done(ApplyLineFormatToSelection(SelectedLines(), LineWidthAt(index), color, shown_.metrics));
}

} // namespace moku
