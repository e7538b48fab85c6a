#pragma once
// The main window's body: the left property panel (PnlSetControl), the
// centre and the right EXIF panel (PnlSetExif) in a splitter whose handles
// refuse a left panel narrower than 230 and a right one outside 230..410.
// Each side folds to its grip button and remembers its width meanwhile.

#include <QSplitter>
#include <functional>

class QToolButton;

namespace moku {

class TSidePanels : public QSplitter {
public:
    TSidePanels(QWidget *left, QWidget *centre, QWidget *right, QWidget *parent = nullptr);

    QWidget *LeftPanel() const { return sides_[0].panel; }
    QWidget *RightPanel() const { return sides_[1].panel; }

    // Widths and folding from the settings store, and back at closing (a
    // side counts as open when it is wider than 100).  The left side opens at
    // least as wide as its widest property page asks with this system's
    // fonts, so no field starts cut off.
    void Restore();
    void Save() const;

    // A side was folded, opened or given a new width.
    std::function<void()> widthsChanged;

private:
    struct Side {
        QWidget *panel = nullptr;
        QWidget *body = nullptr;
        QToolButton *fold = nullptr;
        int width = 0; // remembered while folded
    };
    Side MakeSide(QWidget *contents, const char *name, const char *foldName, bool left);
    void SetFolded(int side, bool folded);
    void Moved();
    void Announce() const;

    Side sides_[2];
    QWidget *leftContents_ = nullptr;
    QList<int> lastSizes_;
};

} // namespace moku
