/*
 * Holds one maker group's three item groups in memory and tracks which item group is chosen for
 * each maker group, with tick and row-move edits marking the table changed. Show is the entry
 * point: it saves pending edits of the previous group through SaveIfChanged, then Load reads the
 * new group's file, creating it first when absent. A modification stamp taken after each load and
 * each save lets Show tell an outside edit of the file from the program's own write.
 */
#include "exif/ExifItemTables.h"

#include "platform/Messages.h"
#include "platform/Settings.h"

#include <QFileInfo>
#include <algorithm>

namespace moku {

ExifItemTables::ExifItemTables(QString folder) : folder_(std::move(folder)) {}

ExifItemTables::~ExifItemTables() = default;

bool ExifItemTables::ReadSettings()
{
    bool failed = false;
    makerName_ = Settings::Exif::MakerName.Read();
    for (const QString &g : ExifMakerGroups()) {
        bool ioError = false;
        // Stored numbers outside 0..2 are pulled into range, so CurrentItemGroup can index the
        // three groups directly; a group whose read failed still gets a clamped value.
        selected_[g] = std::clamp(ReadExifMakerGroup(g, &ioError), 0, kExifItemGroups - 1);
        failed = failed || ioError;
    }
    // Failures of all groups are gathered first, so at most one ReadError is reported.
    if (failed)
        ReportDataError(QStringLiteral("ReadError"));
    return !failed;
}

bool ExifItemTables::WriteSettings() const
{
    bool ok = Settings::Exif::MakerName.Write(makerName_);
    // Once a write fails, ok stays false and the && skips the remaining groups' writes.
    for (const QString &g : ExifMakerGroups())
        ok = ok && WriteExifMakerGroup(g, selected_.value(g, 0));
    if (!ok)
        ReportDataError(QStringLiteral("WriteError"));
    return ok;
}

std::optional<QDateTime> ExifItemTables::StampOfLoaded() const
{
    QFileInfo info(ExifGroupDataFile(loaded_, folder_).workingPath());
    // With caching off every call reads the file's state anew, which the outside-edit check in
    // Show depends on.
    info.setCaching(false);
    if (!info.exists())
        return std::nullopt;
    return info.lastModified();
}

void ExifItemTables::Load(const QString &makerGroup)
{
    loaded_ = makerGroup;
    table_ = {};
    changed_ = false;
    // A first start (or a removed copy) gets the group's defaults made.
    const DataFile file = ExifGroupDataFile(makerGroup, folder_);
    // When the copy is missing and make() fails, nothing is read and table_ stays empty, so every
    // item group shows no rows.
    if (QFileInfo::exists(file.workingPath()) || file.make())
        ReadExifSelect(file, table_);
    stamp_ = StampOfLoaded();
}

void ExifItemTables::Show(const QString &makerGroup)
{
    if (GroupFileBaseName(makerGroup).isEmpty())
        return;
    makerName_ = makerGroup;
    if (makerGroup == loaded_) {
        // Edited outside the program while shown: the file wins unless the
        // user has unsaved changes of their own.
        if (!changed_ && StampOfLoaded() != stamp_)
            Load(makerGroup);
        return;
    }
    SaveIfChanged();
    Load(makerGroup);
}

int ExifItemTables::CurrentItemGroup() const { return selected_.value(makerName_, 0); }

void ExifItemTables::SelectItemGroup(int group)
{
    selected_[makerName_] = std::clamp(group, 0, kExifItemGroups - 1);
}

const std::vector<ExifItem> &ExifItemTables::Items() const
{
    static const std::vector<ExifItem> none;
    // Before any Load there is no table to index, so a shared empty list is returned.
    return loaded_.isEmpty() ? none : table_.groups[CurrentItemGroup()];
}

std::vector<ExifItem> ExifItemTables::TickedItems() const
{
    std::vector<ExifItem> ticked;
    std::copy_if(Items().begin(), Items().end(), std::back_inserter(ticked),
                 [](const ExifItem &i) { return i.ticked; });
    return ticked;
}

void ExifItemTables::ToggleTick(int row)
{
    if (row < 0 || row >= Count())
        return;
    auto &item = table_.groups[CurrentItemGroup()][row];
    item.ticked = !item.ticked;
    changed_ = true;
}

int ExifItemTables::MoveUp(int row)
{
    if (!CanMoveUp(row))
        return row;
    auto &items = table_.groups[CurrentItemGroup()];
    std::swap(items[row], items[row - 1]);
    changed_ = true;
    return row - 1;
}

int ExifItemTables::MoveDown(int row)
{
    if (!CanMoveDown(row))
        return row;
    auto &items = table_.groups[CurrentItemGroup()];
    std::swap(items[row], items[row + 1]);
    changed_ = true;
    return row + 1;
}

bool ExifItemTables::SaveIfChanged()
{
    if (!changed_ || loaded_.isEmpty())
        return true;
    const DataFile file = ExifGroupDataFile(loaded_, folder_);
    if (!WriteExifSelect(file, table_))
        return false;
    changed_ = false;
    // Taking the stamp after the program's own write keeps Show from seeing this save as an
    // outside change and reloading.
    stamp_ = StampOfLoaded();
    return true;
}

} // namespace moku
