#pragma once
// The shooting-information display of the right panel (TFrmExifDisplay)
// and the lens list below it (TFram_LenDB): the items of the current item
// group with their ticks, the values of the linked photo (editable, saved
// back into the photo), the drag sources of EXIF labels, and the printing
// of the list.

#include "app/pages/PropertyPage.h"
#include "elements/exiflabel/ExifLabels.h"
#include "elements/picture/PictureExif.h"
#include "exif/ExifItemTables.h"

#include <QWidget>
#include <memory>

class QLabel;
class QTableWidget;
class QToolButton;

namespace moku {

class CommandSet;

class TExifPanel : public QWidget, public PropertyPage {
public:
    explicit TExifPanel(CommandSet &commands, QWidget *parent = nullptr);
    ~TExifPanel() override;

    void ShowFor(const ElementSet &elements) override;
    void Forget() override;
    const std::vector<ExifRow> &Rows() const { return rows_; }
    // The photo whose values are shown (nullptr: none).
    TImageWW *Picture() const { return picture_; }

    // Writes edited values into the linked photo (and refreshes its labels);
    // true when something changed.
    bool SaveExif();
    // What a drag of BBtnExif (ticked rows) or LblExif (current row) makes.
    ExifLabelRequest LabelRequest(bool tickedRows) const;
    // After labels were made the window drops its link to the photo.
    void Unlink();
    // Writes the lens name into the LZ_NM row.
    void SetLensName(const QString &name);
    // Settings, the group file and the lens list at program end.
    void Close();
    // A value still open in the grid's editor is stored now (before a save,
    // a drop or a print).
    void StorePendingEdit();

    ExifItemTables &Tables() { return *tables_; }
    QTableWidget *Grid() const { return grid_; }

    std::function<void(const std::vector<ExifRow> &rows)> print;
    std::function<void(const QString &code)> inform;

private:
    void Fill();
    void FillValues();
    void SelectGroup(int group);
    void Move(bool up);
    void UpdateMoveButtons();
    void CellEdited(int row, int column);
    void BuildLensList(QWidget *host);

    std::unique_ptr<ExifItemTables> tables_;
    std::vector<ExifRow> rows_;
    TImageWW *picture_ = nullptr;
    std::vector<TControl *> selection_; // lens names go to its LZ_NM labels
    TExif exif_;
    TExifTitle titles_;
    bool filling_ = false;
    QLabel *title_ = nullptr;
    QTableWidget *grid_ = nullptr;
    QToolButton *groupButtons_[kExifItemGroups] = {};
    QToolButton *up_ = nullptr, *down_ = nullptr;
    QTableWidget *lens_ = nullptr;
    QWidget *lensBody_ = nullptr;
    QLabel *lensTitle_ = nullptr;
};

} // namespace moku
