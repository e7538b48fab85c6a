/*
 * Lays out a scrolled left panel, the centre and a right panel in a horizontal splitter, each side
 * being a grip button above a body. Toggling a grip runs SetFolded, which hides the body, narrows
 * the panel to kFoldedWidth and gives the freed width to the centre, or takes the remembered width
 * back. Dragging a handle runs Moved, which puts back lastSizes_ when an open side leaves its
 * limits. Restore belongs after construction, since it reads the settings and may fold a side.
 */
#include "app/SidePanels.h"

#include "platform/Settings.h"

#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace moku {
namespace {

constexpr int kFoldedWidth = 17 + 8; // the grip and the panel's margins
constexpr int kLeftMin = 230, kRightMin = 230, kRightMax = 410;

} // namespace

TSidePanels::TSidePanels(QWidget *left, QWidget *centre, QWidget *right, QWidget *parent)
    : QSplitter(Qt::Horizontal, parent), leftContents_(left)
{
    setHandleWidth(4);
    setChildrenCollapsible(false);
    // A property page wider than the panel scrolls rather than widening it.
    auto *scroll = new QScrollArea;
    scroll->setWidget(left);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    sides_[0] = MakeSide(scroll, "PnlSetControl", "SBtnToolPnlMainus", true);
    sides_[1] = MakeSide(right, "PnlSetExif", "SBtnExifPnlMainus", false);
    addWidget(sides_[0].panel);
    addWidget(centre);
    addWidget(sides_[1].panel);
    setStretchFactor(1, 1);
    sides_[0].width = 236;
    sides_[1].width = 230;
    connect(this, &QSplitter::splitterMoved, this, [this] { Moved(); });
}

// The toggled handler reaches its button through sides_[index], not s, because s is a local copy
// returned by value.
TSidePanels::Side TSidePanels::MakeSide(QWidget *contents, const char *name, const char *foldName, bool left)
{
    Side s;
    s.panel = new QWidget(this);
    s.panel->setObjectName(QLatin1String(name));
    auto *v = new QVBoxLayout(s.panel);
    v->setContentsMargins(2, 2, 2, 2);
    s.fold = new QToolButton(s.panel);
    s.fold->setObjectName(QLatin1String(foldName));
    s.fold->setCheckable(true);
    const Qt::ArrowType open = left ? Qt::LeftArrow : Qt::RightArrow, folded = left ? Qt::RightArrow : Qt::LeftArrow;
    s.fold->setArrowType(open);
    const int index = left ? 0 : 1;
    connect(s.fold, &QToolButton::toggled, this, [this, index, open, folded](bool on) {
        sides_[index].fold->setArrowType(on ? folded : open);
        SetFolded(index, on);
    });
    v->addWidget(s.fold, 0, left ? Qt::AlignRight : Qt::AlignLeft);
    s.body = new QWidget(s.panel);
    auto *bv = new QVBoxLayout(s.body);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->addWidget(contents, 1);
    v->addWidget(s.body, 1);
    return s;
}

void TSidePanels::Restore()
{
    // The page's own width plus the panel's margins and a vertical scroll bar.
    const int pages = leftContents_->sizeHint().width() + 4 + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // For example, a stored 240 with pages that need 300 opens at 300.
    sides_[0].width = std::max({236, Settings::Env::ToolPnlWidth.Read(), pages});
    // A stored 500 becomes 410, and a stored 100 becomes 230.
    sides_[1].width = std::clamp(Settings::Env::ExifPnlWidth.Read(), kRightMin, kRightMax);
    setSizes({sides_[0].width, 800, sides_[1].width});
    lastSizes_ = sizes();
    // Checking the grip emits toggled, so a side stored as closed folds through SetFolded.
    if (!Settings::Env::ToolPanelSize.Read())
        sides_[0].fold->setChecked(true);
    if (!Settings::Env::ExifPanelSize.Read())
        sides_[1].fold->setChecked(true);
}

void TSidePanels::Save() const
{
    // Open or closed comes from the panel's real width, while the stored widths are the remembered
    // ones, which are kept even while a side is folded.
    Settings::Env::ExifPanelSize.Write(RightPanel()->width() > 100);
    Settings::Env::ExifPnlWidth.Write(sides_[1].width);
    Settings::Env::ToolPanelSize.Write(LeftPanel()->width() > 100);
    Settings::Env::ToolPnlWidth.Write(sides_[0].width);
}

void TSidePanels::Moved()
{
    const QList<int> sz = sizes();
    // A folded side passes whatever its width.
    const bool leftOk = !sides_[0].body->isVisible() || sz[0] >= kLeftMin;
    const bool rightOk = !sides_[1].body->isVisible() || (sz[2] >= kRightMin && sz[2] <= kRightMax);
    if (!leftOk || !rightOk) {
        setSizes(lastSizes_); // the handle refuses the new width
        return;
    }
    lastSizes_ = sz;
    if (sides_[0].body->isVisible())
        sides_[0].width = sz[0];
    if (sides_[1].body->isVisible())
        sides_[1].width = sz[2];
    Announce();
}

void TSidePanels::SetFolded(int side, bool folded)
{
    Side &s = sides_[side];
    s.body->setVisible(!folded);
    QList<int> sz = sizes();
    const int i = side == 0 ? 0 : 2;
    if (folded) {
        // Only a width above the grip's 17 is remembered, so folding a side that is already narrow
        // keeps the earlier width.
        if (sz[i] > 17)
            s.width = sz[i];
        s.panel->setMaximumWidth(kFoldedWidth);
        // Example: a 300-wide side folds to 25, and the centre grows by 275.
        sz[1] += sz[i] - kFoldedWidth;
        sz[i] = kFoldedWidth;
    } else {
        s.panel->setMaximumWidth(QWIDGETSIZE_MAX);
        // Example: reopening to 300 from 25 shrinks the centre by 275.
        sz[1] -= s.width - sz[i];
        sz[i] = s.width;
    }
    setSizes(sz);
    lastSizes_ = sizes();
    Announce();
}

void TSidePanels::Announce() const
{
    if (widthsChanged)
        widthsChanged();
}

} // namespace moku
