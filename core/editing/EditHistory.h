#pragma once
// The page's history of changes.  Every change to the page, whatever made
// it (the mouse, a command, a property page, a dialog, a drop), ends in
// Commit(), which keeps the page as it now is when it differs from the last
// state kept; Undo() and Redo() put a kept state back into the same
// TLayout object.
//
// A state is the element body as the layout file writes it, the page's own
// fields and the pictures.  States share what did not change: an element
// section equal to the one before is kept once, and the decoded pictures
// (working copies and display images) are implicitly shared images, so a
// step never copies or decodes a photo again.

#include "core/Layout.h"
#include "core/LayoutFile.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace moku {

// What a step did: names the step in the Edit menu ("元に戻す：移動").
enum class EditStep {
    Change,    // anything without a name of its own
    Drop,      // an element from the palette
    Photos,    // photos dropped or given to the program
    Paste,
    Cut,
    Delete,
    Move,
    Resize,
    Nudge,     // arrow keys; a run of them is one step
    Front,
    Back,
    Align,
    Size,
    PageColor,
    Property,  // a property page or tool bar; one step per field edited
    Picture,   // rotate, mirror, clear, swap, fill
    Cells,     // merge and unmerge
    Exif,      // EXIF labels and values, lens names
    Paper,     // printer and paper
    Text,      // text edits
};
constexpr int kEditStepCount = int(EditStep::Text) + 1;

// The catalogue key of a step's name (section "Main").
const char *EditStepKey(EditStep step);

class EditHistory {
public:
    // How the page is written and read back: the current metrics and folders.
    using ContextFn = std::function<LayoutContext()>;
    EditHistory(TLayout &layout, ContextFn context, int maxSteps = 100);
    ~EditHistory();

    // A new, opened or restored page: the history starts again from it.
    // atSaved: the page is what its file holds (false for a damaged file or
    // a recovered page).
    void Reset(bool atSaved = true);

    // Keeps the page as it now is as a new step when it differs from the
    // last state.  A step with the same step and merge key as the one before
    // (and nothing undone or saved in between) replaces it: a run of nudges
    // or of edits in one field is one step.  True when the page had changed.
    bool Commit(EditStep step, const QString &mergeKey = {});

    bool CanUndo() const { return index_ > 0; }
    bool CanRedo() const { return index_ + 1 < states_.size(); }
    std::optional<EditStep> UndoStep() const;
    std::optional<EditStep> RedoStep() const;

    // Puts the state before (after) the step back.  Returns the names of the
    // elements the step touched that exist afterwards (what to select), or
    // nothing when there was no step.
    std::optional<QStringList> Undo();
    std::optional<QStringList> Redo();

    // The page as it now is was written to its file.
    void MarkSaved();
    bool AtSaved() const { return saved_ && *saved_ == index_; }

    // Counts every change of the page through the history (commits, undo,
    // redo, reset): autosave writes only when it moved on.
    unsigned long long Revision() const { return revision_; }

    // For tests and the bench: steps kept and the bytes their texts hold
    // beyond what is shared.
    size_t StateCount() const { return states_.size(); }
    size_t Index() const { return index_; }
    size_t TextBytes() const;

    // The page's body as a kept state holds it (tests compare pages by it).
    static QString BodyOf(const TLayout &layout, const LayoutContext &ctx);

private:
    struct State;
    std::shared_ptr<const State> Capture(const State *previous) const;
    QStringList Restore(const State &to, const State &from);

    TLayout &layout_;
    ContextFn context_;
    size_t maxSteps_;
    std::vector<std::shared_ptr<const State>> states_; // states_[index_] is the page
    size_t index_ = 0;
    std::optional<size_t> saved_;
    bool mergeOpen_ = false; // the top step may still take a merge
    unsigned long long revision_ = 0;
};

} // namespace moku
