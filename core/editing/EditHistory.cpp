/*
 * Keeps the page's undo history as a list of snapshots. Each snapshot is the layout body split
 * into element sections, plus the page's own fields and decoded pictures. Capture writes the body
 * and reuses every section whose text equals the previous state's, so equal sections share one
 * string; it also keeps, on a fresh element of the same kind, what the text does not carry. Commit
 * appends, merges or refreshes the top snapshot and drops the oldest past maxSteps. Undo and Redo
 * move index_, and Restore reads the chosen snapshot into a new TLayout, reattaches pictures
 * without decoding them again and adopts it into the live layout.
 */
#include "core/editing/EditHistory.h"

#include "core/ElementKinds.h"
#include "imaging/HandleTable.h"

#include <QHash>
#include <unordered_set>

namespace moku {

const char *EditStepKey(EditStep step)
{
    // Indexed by int(step), so the entries must stay in the enum's declaration order, with exactly
    // kEditStepCount of them.
    static const char *const keys[kEditStepCount] = {
        "UNDO_CHANGE", "UNDO_DROP",      "UNDO_PHOTOS", "UNDO_PASTE", "UNDO_CUT",  "UNDO_DELETE",   "UNDO_MOVE",
        "UNDO_RESIZE", "UNDO_NUDGE",     "UNDO_FRONT",  "UNDO_BACK",  "UNDO_ALIGN", "UNDO_SIZE",    "UNDO_PAGECOLOR",
        "UNDO_PROPERTY", "UNDO_PICTURE", "UNDO_CELLS",  "UNDO_EXIF",  "UNDO_PAPER", "UNDO_TEXT",
    };
    return keys[int(step)];
}

struct EditHistory::State {
    struct Section {
        // Section names are lower-cased both when captured and when looked up, so matching between
        // states ignores case.
        QString name; // lower-cased
        QString text; // "[name]\r\n" and its key lines
        // What reading the text does not give back (rows written but not
        // read, fields kept out of the file), on an element of the kind.
        std::shared_ptr<const TControl> unstored;
    };
    struct Picture {
        QString name;
        QString fileName;
        int rotate = 0;
        bool turnX = false, turnY = false, upright = true;
        QImage working;
        QByteArray displayJpeg;
        QImage displayImage;
        // A kept decode fits a picture only when the file and all four turn settings match; any
        // difference means the photo must be decoded again.
        bool SameSource(const TImageWW &p) const
        {
            return p.FileName == fileName && p.Rotate == rotate && p.TurnX == turnX && p.TurnY == turnY &&
                   p.Upright == upright;
        }
    };

    std::vector<Section> sections;
    TColor backColor = 0xFFFFFF;
    TPrinterRec paper;
    QByteArray deviceMode;
    bool contactRotate = true;
    int fileType = 1;
    int version = 350;
    int counter = 0;
    std::vector<Picture> pictures;
    EditStep step = EditStep::Change; // what led here
    QString mergeKey;

    // Compares the page fields and the section texts in order, so a change of stacking order is a
    // difference. The counter, the version and the pictures are not compared, so a change to them
    // alone never makes a step.
    bool SamePage(const State &o) const
    {
        if (sections.size() != o.sections.size() || backColor != o.backColor || deviceMode != o.deviceMode ||
            contactRotate != o.contactRotate || fileType != o.fileType ||
            paper.FormName != o.paper.FormName || paper.Orientation != o.paper.Orientation ||
            paper.Borderless != o.paper.Borderless || paper.PaperSize != o.paper.PaperSize ||
            paper.PaperLength != o.paper.PaperLength || paper.PaperWidth != o.paper.PaperWidth)
            return false;
        for (size_t i = 0; i < sections.size(); ++i)
            if (sections[i].text != o.sections[i].text)
                return false;
        return true;
    }
};

namespace {

// Splits the body at its section heads; "Head" (the picture count) is
// derived and left out.
template <class Fn>
void ForEachSection(const QString &body, Fn fn)
{
    // Each section runs from its '[' up to and including the "\r\n" before the next "\r\n[". For
    // "[a]\r\nx=1\r\n[b]\r\n" the first section is "[a]\r\nx=1\r\n" (next = 8 + 2 = 10), and the
    // second is "[b]\r\n" up to the end.
    qsizetype at = 0;
    while (at < body.size()) {
        qsizetype next = body.indexOf(QLatin1String("\r\n["), at);
        next = next < 0 ? body.size() : next + 2;
        const qsizetype close = body.indexOf(u']', at);
        // When no ']' follows, close - at - 1 is negative and std::max turns it into an empty name
        // rather than a negative length.
        const QString name = body.mid(at + 1, std::max<qsizetype>(0, close - at - 1)).toLower();
        if (name != QLatin1String("head"))
            fn(name, body.mid(at, next - at));
        at = next;
    }
}

} // namespace

// maxSteps_ is at least 1, so the trimming in Commit always keeps the state before the newest
// step.
EditHistory::EditHistory(TLayout &layout, ContextFn context, int maxSteps)
    : layout_(layout), context_(std::move(context)), maxSteps_(std::max(1, maxSteps))
{
}

EditHistory::~EditHistory() = default;

QString EditHistory::BodyOf(const TLayout &layout, const LayoutContext &ctx)
{
    return WriteLayoutBody(layout, ctx, nullptr).Str();
}

std::shared_ptr<const EditHistory::State> EditHistory::Capture(const State *previous) const
{
    auto s = std::make_shared<State>();
    QHash<QString, const State::Section *> before;
    if (previous)
        for (const State::Section &sec : previous->sections)
            before.insert(sec.name, &sec);
    QHash<QString, const TControl *> elements;
    VisitElements(layout_.DesignBase, [&elements](TControl &el) { elements.insert(el.Name.toLower(), &el); });
    ForEachSection(BodyOf(layout_, context_()), [&](const QString &name, QString text) {
        // An unchanged section shares what was kept before.
        if (const State::Section *old = before.value(name); old && old->text == text) {
            s->sections.push_back(*old);
            return;
        }
        std::shared_ptr<TControl> unstored;
        // Only sections named after an element get an unstored copy. A section naming no element,
        // or a kind CreateElement cannot make, keeps none.
        if (const TControl *el = elements.value(name)) {
            unstored = CreateElement(el->CtlNo);
            if (unstored)
                CopyUnstoredFields(*el, *unstored);
        }
        s->sections.push_back({name, std::move(text), std::move(unstored)});
    });
    s->backColor = layout_.DesignBase.BackColor;
    s->paper = layout_.Paper;
    s->deviceMode = layout_.DeviceMode;
    s->contactRotate = layout_.ContactRotate;
    s->fileType = layout_.FileType;
    s->version = layout_.Version;
    s->counter = layout_.Counter.Value();
    VisitElements(layout_.DesignBase, [&](TControl &el) {
        auto *pic = dynamic_cast<TImageWW *>(&el);
        // Pictures with neither a working copy nor a display image are not kept; Restore then
        // looks for them on the live page, or leaves them to be read again.
        if (!pic || (!pic->hImage && !pic->HasDisplayImage()))
            return;
        State::Picture p{pic->Name, pic->FileName, pic->Rotate, pic->TurnX, pic->TurnY, pic->Upright, {},
                         pic->DisplayJpeg, pic->DisplayImage};
        if (pic->hImage)
            p.working = HandleTable::Instance().Get(pic->hImage).value_or(QImage());
        s->pictures.push_back(std::move(p));
    });
    return s;
}

void EditHistory::Reset(bool atSaved)
{
    states_.clear();
    states_.push_back(Capture(nullptr));
    index_ = 0;
    saved_ = atSaved ? std::optional<size_t>(0) : std::nullopt;
    mergeOpen_ = false;
    ++revision_;
}

bool EditHistory::Commit(EditStep step, const QString &mergeKey)
{
    // A Commit before any Reset only starts the history, using the page's Changed flag to decide
    // whether it sits at the saved state. It reports no step.
    if (states_.empty()) {
        Reset(!layout_.Changed);
        return false;
    }
    auto next = Capture(states_[index_].get());
    // The top state is held const, so a copy carrying the new pictures replaces it; the page
    // itself has not changed and no step is made.
    if (next->SamePage(*states_[index_])) {
        // Pictures that got their working copies since are kept with the
        // state, so going back to it never decodes them again.
        auto refreshed = std::make_shared<State>(*states_[index_]);
        refreshed->pictures = next->pictures;
        states_[index_] = std::move(refreshed);
        return false;
    }
    auto state = std::const_pointer_cast<State>(next);
    state->step = step;
    state->mergeKey = mergeKey;
    const State &top = *states_[index_];
    // A merge needs an open merge window (closed by undo, redo and save), a top that is not the
    // first state, and the same step and key. The step must also be a nudge or carry a key, and
    // the top must not be the saved state. Three arrow presses in a row therefore leave one step.
    const bool merge = mergeOpen_ && index_ > 0 && top.step == step && top.mergeKey == mergeKey &&
                       (step == EditStep::Nudge || !mergeKey.isEmpty()) && saved_ != index_;
    if (merge) {
        states_[index_] = std::move(state);
    } else {
        states_.resize(index_ + 1); // what was undone cannot be redone now
        // The saved state was among the discarded redo states, so no kept state matches the file
        // any more.
        if (saved_ && *saved_ > index_)
            saved_.reset();
        states_.push_back(std::move(state));
        ++index_;
        // With maxSteps 100, a 102nd state drops the oldest one. The saved index shifts down with
        // it, and is lost if it pointed at the dropped state.
        if (states_.size() > maxSteps_ + 1) {
            states_.erase(states_.begin());
            --index_;
            if (saved_)
                saved_ = *saved_ == 0 ? std::nullopt : std::optional<size_t>(*saved_ - 1);
        }
    }
    mergeOpen_ = true;
    ++revision_;
    return true;
}

std::optional<EditStep> EditHistory::UndoStep() const
{
    // The state at index_ records the step that led to it, which is what an undo takes back; a
    // redo names the step of the state above.
    return CanUndo() ? std::optional(states_[index_]->step) : std::nullopt;
}

std::optional<EditStep> EditHistory::RedoStep() const
{
    return CanRedo() ? std::optional(states_[index_ + 1]->step) : std::nullopt;
}

std::optional<QStringList> EditHistory::Undo()
{
    if (!CanUndo())
        return std::nullopt;
    --index_;
    mergeOpen_ = false;
    ++revision_;
    // index_ already points at the target before Restore, so Restore's AtSaved() sees the state
    // being restored.
    return Restore(*states_[index_], *states_[index_ + 1]);
}

std::optional<QStringList> EditHistory::Redo()
{
    if (!CanRedo())
        return std::nullopt;
    ++index_;
    mergeOpen_ = false;
    ++revision_;
    return Restore(*states_[index_], *states_[index_ - 1]);
}

void EditHistory::MarkSaved()
{
    if (states_.empty()) {
        Reset(true);
        return;
    }
    // Saving takes the printer's paper into the page: the state is the page
    // as written.
    auto fresh = std::const_pointer_cast<State>(Capture(states_[index_].get()));
    fresh->step = states_[index_]->step;
    fresh->mergeKey = states_[index_]->mergeKey;
    states_[index_] = std::move(fresh);
    saved_ = index_;
    // Closes the merge window, so the next edit after saving starts a step of its own.
    mergeOpen_ = false;
}

QStringList EditHistory::Restore(const State &to, const State &from)
{
    const LayoutContext ctx = context_();
    TLayout page;
    page.Paper = to.paper;
    QString body;
    for (const State::Section &sec : to.sections)
        body += sec.text;
    ReadLayoutBody(body, ctx, page);
    QHash<QString, const TControl *> unstored;
    for (const State::Section &sec : to.sections)
        if (sec.unstored)
            unstored.insert(sec.name, sec.unstored.get());
    // Unstored fields are copied only onto an element of the same kind, since a name may belong to
    // another kind in the restored page.
    VisitElements(page.DesignBase, [&unstored](TControl &el) {
        if (const TControl *kept = unstored.value(el.Name.toLower()); kept && kept->CtlNo == el.CtlNo)
            CopyUnstoredFields(*kept, el);
    });

    // Pictures: the state's own, else the page's current copy of the same
    // photo turned the same way; only a picture neither holds is read again.
    QHash<QString, const State::Picture *> kept;
    for (const State::Picture &p : to.pictures)
        kept.insert(p.name, &p);
    QHash<QString, TImageWW *> live;
    VisitElements(layout_.DesignBase, [&](TControl &el) {
        if (auto *pic = dynamic_cast<TImageWW *>(&el))
            live.insert(pic->Name, pic);
    });
    VisitElements(page.DesignBase, [&](TControl &el) {
        auto *pic = dynamic_cast<TImageWW *>(&el);
        if (!pic)
            return;
        const State::Picture *p = kept.value(pic->Name);
        // The state's own decode is used when it matches the picture. Its display images are
        // always taken, but a missing working copy still falls through to the live page.
        if (p && p->SameSource(*pic)) {
            pic->DisplayJpeg = p->displayJpeg;
            pic->DisplayImage = p->displayImage;
            if (!p->working.isNull()) {
                pic->SetWorkingCopy(HandleTable::Instance().Add(p->working));
                return;
            }
        }
        TImageWW *now = live.value(pic->Name);
        // Otherwise the live page's decode is borrowed when it shows the same non-empty file
        // turned the same way; this happens after a redo across states captured before decoding.
        if (now && now->hImage && !pic->FileName.isEmpty() && now->FileName == pic->FileName &&
            now->Rotate == pic->Rotate && now->TurnX == pic->TurnX && now->TurnY == pic->TurnY &&
            now->Upright == pic->Upright) {
            if (auto image = HandleTable::Instance().Get(now->hImage))
                pic->SetWorkingCopy(HandleTable::Instance().Add(*image));
            // When the state had its own record, its display images were already set above and are
            // not overwritten.
            if (!p) {
                pic->DisplayJpeg = now->DisplayJpeg;
                pic->DisplayImage = now->DisplayImage;
            }
        }
    });

    page.DesignBase.BackColor = to.backColor;
    page.Counter.SetValue(to.counter);
    // Fields belonging to the window or the open file come from the live layout, not from the
    // state, so undo never changes zoom, file name or page picture.
    page.DesignScale = layout_.DesignScale; // the zoom is the window's, not a step
    page.ContactRotate = to.contactRotate;
    page.DeviceMode = to.deviceMode;
    page.FileType = to.fileType;
    page.Version = to.version;
    page.PagePicture = layout_.PagePicture;
    page.FileName = layout_.FileName;
    page.Changed = !AtSaved();
    AdoptLayout(layout_, std::move(page));

    // What the step touched: sections that differ; for a change of order
    // only, those that moved.
    QHash<QString, const QString *> other;
    for (const State::Section &sec : from.sections)
        other.insert(sec.name, &sec.text);
    QStringList touched, moved;
    for (size_t i = 0; i < to.sections.size(); ++i) {
        const State::Section &sec = to.sections[i];
        const QString *o = other.value(sec.name);
        // A section whose text differs is touched. One with equal text at a different index has
        // only moved: swapping a and b in a, b, c moves both and touches nothing. Moved names are
        // returned only when nothing was touched.
        if (!o || *o != sec.text)
            touched << sec.name;
        else if (i >= from.sections.size() || from.sections[i].name != sec.name)
            moved << sec.name;
    }
    return touched.isEmpty() ? moved : touched;
}

size_t EditHistory::TextBytes() const
{
    // Strings shared between states have the same data pointer, so each distinct buffer is counted
    // once, at two bytes per QChar.
    std::unordered_set<const void *> seen;
    size_t bytes = 0;
    for (const auto &s : states_)
        for (const State::Section &sec : s->sections)
            if (seen.insert(sec.text.constData()).second)
                bytes += size_t(sec.text.size()) * sizeof(QChar);
    return bytes;
}

} // namespace moku
