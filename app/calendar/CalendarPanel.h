#pragma once
// The calendar page of the main window's property panel: the year and month
// that every calendar on the page shows (the window's state), the
// properties of the current calendar element, and the anniversary list.
//
// The panel writes element properties directly and tells the window through
// its change hook and signals; it keeps no setting of its own.  Dialogs
// (anniversary entry, delete question, colour chooser) are reached through hooks so the window
// decides how they are shown and tests can answer them.

#include "app/pages/PropertyPage.h"
#include "core/Elements.h"
#include "elements/calendar/Kinenbi.h"

#include <QColor>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace moku {

class CaptionTable;

// A calendar with the defaults of the settings store, as a new one gets them.
void FillCalendarDefaults(TImageNW &cal);

class TCalendarPanel : public QWidget, public PropertyPage {
    Q_OBJECT
public:
    static constexpr int kMinYear = 1900, kMaxYear = 2150;
    static constexpr int kMinShift = -12, kMaxShift = 12;

    explicit TCalendarPanel(QWidget *parent = nullptr);

    // Captions and hints of the named components and the radio groups'
    // item texts, from section "Main_Calendar".
    void ApplyTexts(const CaptionTable &table);

    // The calendar the controls edit.  nullptr (or a box element, which has
    // no calendar properties) shows the defaults of the settings store and
    // leaves the element controls disabled.
    void SetCalendar(TImageNW *current);
    TImageNW *Calendar() const { return current_; }
    // A current calendar is shown; anything else leaves the page as it is.
    void ShowFor(const ElementSet &elements) override;
    void Forget() override;

    // Year and month of all calendars; set without a signal.
    int Year() const;
    int Month() const;
    void SetYearMonth(int year, int month);

    // Anniversaries.  Load reads the store (at start), Save writes it back
    // (at close; "WriteError" is shown when that fails).
    void LoadKinenbi();
    bool SaveKinenbi() const;
    QStringList KinenbiEntries() const { return kinenbi_; }
    void SetKinenbiEntries(const QStringList &entries); // the first ten
    // Day keys for the calendar colouring ("5/3").
    QSet<QString> KinenbiKeys() const { return moku::KinenbiKeys(kinenbi_); }

    // Hooks.  editKinenbi shows the anniversary entry dialog: `current` is
    // the entry to edit, nullptr for a new one; nullopt when cancelled.
    std::function<std::optional<TKinenbi>(const TKinenbi *current)> editKinenbi;
    // Unset: the E038 question with caption E039.
    std::function<bool()> confirmDelete;
    // Unset: the colour dialog with the custom colours of the settings.
    std::function<std::optional<QColor>(const QColor &initial)> chooseColor;

    // Commands of the anniversary buttons (also reachable for tests).
    void AddKinenbiEntry();
    void EditKinenbiEntry();
    void DeleteKinenbiEntries();

signals:
    // Every calendar on the page shows a new month.
    void monthChanged(int year, int month);
    // The anniversary list changed; every calendar redraws with the keys.
    void kinenbiChanged(const QSet<QString> &keys);

private:
    void Build();
    void Show(const TImageNW &cal);
    void SetElementControlsEnabled(bool on);
    void ShowKinenbiList();
    void UpdateKinenbiButtons();
    std::optional<QColor> ChooseColor(const QColor &initial);

    // Writes one property of the current calendar, announcing real changes.
    template <typename T> void Write(T TImageNW::*field, T value);

    TImageNW *current_ = nullptr;
    bool updating_ = false;
    QStringList kinenbi_;

    QSpinBox *year_ = nullptr, *month_ = nullptr, *shift_ = nullptr;
    QButtonGroup *type_ = nullptr, *week_ = nullptr, *boxType_ = nullptr, *yearFlg_ = nullptr,
                 *monthIchi_ = nullptr;
    QComboBox *months_ = nullptr;
    QComboBox *yearFont_ = nullptr, *monthFont_ = nullptr, *dayFont_ = nullptr;
    QList<QToolButton *> colorButtons_;
    QList<QWidget *> elementControls_;
    QListWidget *kinenbiList_ = nullptr;
    QPushButton *kinenbiAdd_ = nullptr, *kinenbiEdit_ = nullptr, *kinenbiDel_ = nullptr;
};

} // namespace moku
