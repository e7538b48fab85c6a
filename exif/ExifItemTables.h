#pragma once
// The EXIF display's item table: the three item groups of one maker group
// in memory at a time, the item group chosen per maker group, ticks and row
// moves.  A changed table is written back to its group file when another
// maker group is loaded and at the end; a group file changed on disk is
// read again.

#include "exif/ExifGroupFiles.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

namespace moku {

class ExifItemTables {
public:
    // `folder`: where the group files live (the data folder when empty).
    explicit ExifItemTables(QString folder = {});
    ~ExifItemTables();
    ExifItemTables(const ExifItemTables &) = delete;
    ExifItemTables &operator=(const ExifItemTables &) = delete;

    // MAKERNAME and the nine item-group numbers from the settings; false
    // after "ReadError" (the defaults stay).
    bool ReadSettings();
    bool WriteSettings() const;

    // Shows a maker group: saves the loaded table when it changed, then
    // loads the group's file.  A group without a file changes nothing.
    // Reloads the current group when its file changed on disk.
    void Show(const QString &makerGroup);
    const QString &MakerName() const { return makerName_; }
    const QString &LoadedGroup() const { return loaded_; }

    int CurrentItemGroup() const;
    void SelectItemGroup(int group);
    // Entries of the current item group, in grid order.
    const std::vector<ExifItem> &Items() const;
    std::vector<ExifItem> TickedItems() const;
    int Count() const { return static_cast<int>(Items().size()); }

    void ToggleTick(int row);
    bool CanMoveUp(int row) const { return row > 0 && row < Count(); }
    bool CanMoveDown(int row) const { return row >= 0 && row < Count() - 1; }
    // Swaps the row with its neighbour; returns the neighbour's row (the
    // new current row) or `row` when the move is not possible.
    int MoveUp(int row);
    int MoveDown(int row);
    bool Changed() const { return changed_; }
    // Writes the loaded table back when it changed.
    bool SaveIfChanged();

private:
    void Load(const QString &makerGroup);
    std::optional<QDateTime> StampOfLoaded() const;

    QString folder_;
    QString makerName_ = QStringLiteral("OTHERS");
    QString loaded_;
    ExifItemTable table_;
    QHash<QString, int> selected_; // maker group -> item group 0..2
    bool changed_ = false;
    std::optional<QDateTime> stamp_;
};

} // namespace moku
