/*
 * Implements ownership and walks for the element tree. Windowed elements own their children
 * through unique pointers. Adding a child sets its parent; taking one out runs the ChildRemoved
 * hook and then clears the parent. The recursive walks descend only into windowed elements, in
 * z-order. It also frees imaging-engine working copies and makes and widens the "CT"/"PT" names.
 */
#include "core/Elements.h"

#include "imaging/ImagingEngine.h"

#include <QStringList>
#include <algorithm>

namespace moku {

TControl *TControlWW::AddChild(std::unique_ptr<TControl> child)
{
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

// ChildRemoved runs before parent_ is cleared, so an override such as TMlKomaBaseWW's still sees
// the child attached. A pointer that is not one of our children gives nullptr.
std::unique_ptr<TControl> TControlWW::TakeChild(TControl *child)
{
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto &p) { return p.get() == child; });
    if (it == children_.end())
        return nullptr;
    std::unique_ptr<TControl> out = std::move(*it);
    children_.erase(it);
    ChildRemoved(out.get());
    out->parent_ = nullptr;
    return out;
}

TImageWW::~TImageWW()
{
    if (hImage)
        IKFreeMemory(hImage);
}

// Passing the handle already held keeps it rather than freeing it, so setting the current copy
// again leaves hImage valid.
void TImageWW::SetWorkingCopy(IKHandle image)
{
    if (hImage && hImage != image)
        IKFreeMemory(hImage);
    hImage = image;
}

// CreateElement lives with the kind registry (ElementKinds.cpp).

int KindOf(const TControl *c) { return c ? c->CtlNo : 0; }

void VisitElements(const TControlWW &root, const std::function<void(TControl &)> &fn)
{
    for (const auto &child : root.Children()) {
        fn(*child);
        if (child->IsWindowed())
            VisitElements(static_cast<const TControlWW &>(*child), fn);
    }
}

// The search is pre-order: a matching child is returned before its subtree is searched, and the
// first match in z-order wins.
TControl *FindByName(const TControlWW &root, const QString &name)
{
    for (const auto &child : root.Children()) {
        if (child->Name.compare(name, Qt::CaseInsensitive) == 0)
            return child.get();
        if (child->IsWindowed())
            if (TControl *hit = FindByName(static_cast<const TControlWW &>(*child), name))
                return hit;
    }
    return nullptr;
}

namespace {

void CollectBound(const TControlWW &parent, const QStringList &pictures, bool inside, QStringList &out)
{
    for (const auto &child : parent.Children()) {
        const TControl *c = child.get();
        QString bound;
        if (auto *label = dynamic_cast<const TCustomLabelNW *>(c))
            bound = label->ImageCtlName;
        else if (auto *line = dynamic_cast<const TLineNW *>(c))
            bound = line->ImageCtlName;
        if (!bound.isEmpty() && pictures.contains(bound, Qt::CaseInsensitive))
            out << c->Name;
        // Elements whose kind IsContainer accepts are entered only when inside is true; other
        // windowed elements are always descended.
        if (c->IsWindowed() && (inside || !IsContainer(c->CtlNo)))
            CollectBound(static_cast<const TControlWW &>(*c), pictures, inside, out);
    }
}

} // namespace

QStringList CollectBoundItems(const TControlWW &root, const QStringList &pictureNames, bool insideContainers)
{
    QStringList out;
    CollectBound(root, pictureNames, insideContainers, out);
    return out;
}

void DeleteByNames(TControlWW &root, const QStringList &names)
{
    // Matches are gathered first and taken out afterwards, because TakeChild erases from the
    // vector being iterated. The recursion then visits only survivors, so a deleted subtree is
    // freed, not searched.
    std::vector<TControl *> doomed;
    for (const auto &child : root.Children())
        if (names.contains(child->Name, Qt::CaseInsensitive))
            doomed.push_back(child.get());
    for (TControl *c : doomed)
        root.TakeChild(c); // unique_ptr frees it and its subtree
    for (const auto &child : root.Children())
        if (child->IsWindowed())
            DeleteByNames(static_cast<TControlWW &>(*child), names);
}

TControlWW *ContainerOf(TControl *el)
{
    if (!el)
        return nullptr;
    if (IsContainer(el->CtlNo))
        return static_cast<TControlWW *>(el);
    return el->MlImageOya;
}

// Each call advances value_ at least once and skips used names. For example, with value_ 4 and
// CT000000005 present, the result is CT000000006.
QString NameCounter::Next(const TControlWW &root, bool photo)
{
    const QString prefix = photo ? QStringLiteral("PT") : QStringLiteral("CT");
    QString name;
    do {
        ++value_;
        name = prefix + QStringLiteral("%1").arg(value_, 9, 10, QLatin1Char('0'));
    } while (FindByName(root, name));
    return name;
}

void NameCounter::RaiseTo(const QString &name)
{
    bool ok = false;
    // This reads the nine digits after the prefix. "PT000000042" raises a lower counter to 42,
    // while unparsable digits leave it unchanged.
    const int n = name.mid(2, 9).toInt(&ok);
    if (ok && n > value_)
        value_ = n;
}

QString WidenName(const QString &name)
{
    if (name.size() != 9)
        return name;
    // All seven characters stay: dropping any would make CT0000006 and
    // CT0000007 one name and lose an element.
    return name.left(2) + QStringLiteral("00") + name.mid(2);
}

} // namespace moku
