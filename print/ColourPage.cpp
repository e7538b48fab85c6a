/*
 * Builds and runs the colour page of the print set-up. The profile combo holds a none entry first,
 * installed and stored profiles in between, and a file entry last; each profile row keeps its
 * absolute path as item data, which AddProfile uses to avoid repeats. LoadFor fills the widgets
 * from a queue's stored PrinterColour, Choice reads them back and Save writes them. lastIndex_
 * remembers the last real selection so a cancelled or refused file pick can put the combo back.
 */
#include "print/ColourPage.h"

#include "output/colour/ColourProfile.h"
#include "platform/CatalogueCaptions.h"
#include "platform/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QVBoxLayout>

namespace moku {

namespace {

constexpr char kSection[] = "FrmColorManagement";
// Four intent entries; the combo index is what Choice stores as the intent number.
constexpr int kIntents = 4;
// The combo's entries: none first, then profiles, then "choose a file".
constexpr int kNoneIndex = 0;
// The absolute profile path; empty for the none entry and absent for the file entry, so both read
// back as an empty string.
constexpr int kPathRole = Qt::UserRole;
// True only on the file entry, which is how AddProfile and ProfileActivated find it.
constexpr int kFileEntryRole = Qt::UserRole + 1;

// The user's catalogue may be older than these texts.
QString Text(const CaptionTable &table, const QString &key)
{
    return table.textOrDefault(QLatin1String(kSection), key);
}

QString ProfileLabel(const QString &path, const QString &description)
{
    const QString file = QFileInfo(path).fileName();
    // E.g. "/usr/share/color/icc/x.icc" described as "Printer A" shows as "Printer A (x.icc)";
    // without a description only "x.icc".
    return description.isEmpty() ? file : description + QStringLiteral(" (") + file + u')';
}

QStringList DefaultProfileFolders()
{
    return {QDir::homePath() + QStringLiteral("/.local/share/icc"), QDir::homePath() + QStringLiteral("/.color/icc"),
            QStringLiteral("/usr/share/color/icc"), QStringLiteral("/usr/local/share/color/icc"),
            QStringLiteral("/var/lib/colord/icc")};
}

} // namespace

QStringList InstalledOutputProfiles(const QStringList &folders)
{
    QStringList found;
    const QStringList filters = {QStringLiteral("*.icc"), QStringLiteral("*.icm")};
    const auto scan = [&](const QString &folder) {
        const QDir dir(folder);
        // Only readable files, in case-insensitive name order; each is loaded as an RGB output
        // profile and files that fail are left out without a message.
        for (const QFileInfo &f : dir.entryInfoList(filters, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase)) {
            QString code;
            if (ColourProfile::Load(f.absoluteFilePath(), ColourProfile::Use::RgbOutput, &code))
                found << f.absoluteFilePath();
        }
    };
    // An empty list means the default folders; each folder's own files come before those of its
    // sub-folders one level down. A file found twice stays twice here; AddProfile drops the
    // repeat.
    for (const QString &folder : folders.isEmpty() ? DefaultProfileFolders() : folders) {
        scan(folder);
        for (const QFileInfo &sub : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            scan(sub.absoluteFilePath());
    }
    return found;
}

ColourPage::ColourPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QLatin1String(kSection));
    const CaptionTable table = CaptionTable::Open();
    setWindowTitle(Text(table, QStringLiteral("Caption")));

    auto *form = new QFormLayout(this);
    LblPrinter = new QLabel(Text(table, QStringLiteral("LblPrinter_Caption")), this);
    LblPrinterName = new QLabel(this);
    form->addRow(LblPrinter, LblPrinterName);

    LblProfile = new QLabel(Text(table, QStringLiteral("LblProfile_Caption")), this);
    CBoxProfile = new QComboBox(this);
    CBoxProfile->setObjectName(QStringLiteral("CBoxProfile"));
    CBoxProfile->setToolTip(SplitHint(Text(table, QStringLiteral("CBoxProfile_Hint"))).shortText);
    CBoxProfile->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBoxProfile->setMinimumContentsLength(32);
    form->addRow(LblProfile, CBoxProfile);

    LblDescription = new QLabel(Text(table, QStringLiteral("LblDescription_Caption")), this);
    LblDescriptionText = new QLabel(this);
    LblDescriptionText->setObjectName(QStringLiteral("LblDescriptionText"));
    LblDescriptionText->setWordWrap(true);
    LblDescriptionText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(LblDescription, LblDescriptionText);

    LblIntent = new QLabel(Text(table, QStringLiteral("LblIntent_Caption")), this);
    CBoxIntent = new QComboBox(this);
    CBoxIntent->setObjectName(QStringLiteral("CBoxIntent"));
    for (int i = 0; i < kIntents; ++i)
        CBoxIntent->addItem(Text(table, QStringLiteral("CBoxIntent_Item_") + QString::number(i)));
    CBoxIntent->setToolTip(SplitHint(Text(table, QStringLiteral("CBoxIntent_Hint"))).shortText);
    form->addRow(LblIntent, CBoxIntent);

    CBoxBpc = new QCheckBox(Text(table, QStringLiteral("CBoxBpc_Caption")), this);
    CBoxBpc->setObjectName(QStringLiteral("CBoxBpc"));
    CBoxBpc->setToolTip(SplitHint(Text(table, QStringLiteral("CBoxBpc_Hint"))).shortText);
    form->addRow(QString(), CBoxBpc);

    // The none entry must be added before any profile so that kNoneIndex stays 0.
    CBoxProfile->addItem(Text(table, QStringLiteral("CBoxProfile_Item_None")), QString());
    for (const QString &path : InstalledOutputProfiles())
        AddProfile(path);
    CBoxProfile->addItem(Text(table, QStringLiteral("CBoxProfile_Item_File")));
    // Marks the last entry; AddProfile inserts before it so it stays last.
    CBoxProfile->setItemData(CBoxProfile->count() - 1, true, kFileEntryRole);

    // The caption table is captured by value, so the dialog texts come from the catalogue opened
    // here.
    pickFile = [this, table] {
        return QFileDialog::getOpenFileName(this, Text(table, QStringLiteral("OpenDialog_Caption")),
                                            QStringLiteral("/usr/share/color/icc"),
                                            Text(table, QStringLiteral("OpenDialog_Filter")));
    };
    showError = [this](const QString &message) {
        QMessageBox::critical(this, windowTitle(), ForDisplay(message));
    };
    // activated fires only on a user's pick, where the file entry must open the dialog;
    // currentIndexChanged also fires on setCurrentIndex, so the description follows every change.
    connect(CBoxProfile, qOverload<int>(&QComboBox::activated), this, &ColourPage::ProfileActivated);
    connect(CBoxProfile, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ShowDescription(); });
    // Leaves the page in a consistent state before a caller's own LoadFor.
    LoadFor(QString());
}

int ColourPage::AddProfile(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // An existing row with the same absolute path is reused, so repeated loads never grow the
    // list.
    for (int i = 0; i < CBoxProfile->count(); ++i)
        if (CBoxProfile->itemData(i, kPathRole).toString() == absolute)
            return i;
    QString code;
    const std::optional<ColourProfile> p = ColourProfile::Load(absolute, ColourProfile::Use::RgbOutput, &code);
    // Before the file entry, which stays last.
    int at = CBoxProfile->count();
    if (at > 0 && CBoxProfile->itemData(at - 1, kFileEntryRole).toBool())
        --at;
    // A profile that cannot be loaded is still listed, labelled by its file name only.
    CBoxProfile->insertItem(at, ProfileLabel(absolute, p ? p->Description() : QString()), absolute);
    return at;
}

void ColourPage::LoadFor(const QString &queue)
{
    queue_ = queue;
    LblPrinterName->setText(queue);
    const PrinterColour c = ReadPrinterColour(queue);
    // A stored profile outside the scanned folders is added here; if it no longer loads,
    // ShowDescription shows the failure text.
    CBoxProfile->setCurrentIndex(c.profile.isEmpty() ? kNoneIndex : AddProfile(c.profile));
    // The loaded choice becomes the one a cancelled file pick returns to.
    lastIndex_ = CBoxProfile->currentIndex();
    CBoxIntent->setCurrentIndex(int(IntentFromNumber(c.intent)));
    CBoxBpc->setChecked(c.bpc);
    ShowDescription();
}

PrinterColour ColourPage::Choice() const
{
    PrinterColour c;
    c.profile = CBoxProfile->currentData(kPathRole).toString();
    c.intent = CBoxIntent->currentIndex();
    c.bpc = CBoxBpc->isChecked();
    return c;
}

// An empty queue argument writes to the queue last shown by LoadFor.
bool ColourPage::Save(const QString &queue) { return WritePrinterColour(queue.isEmpty() ? queue_ : queue, Choice()); }

bool ColourPage::ChooseProfile(const QString &path)
{
    QString code;
    if (!ColourProfile::Load(path, ColourProfile::Use::RgbOutput, &code)) {
        // The combo is put back first so it does not stay on the file entry while the error is
        // shown.
        CBoxProfile->setCurrentIndex(lastIndex_);
        if (showError)
            showError(ProfileFailureMessage(code, path));
        return false;
    }
    CBoxProfile->setCurrentIndex(AddProfile(path));
    lastIndex_ = CBoxProfile->currentIndex();
    return true;
}

void ColourPage::ProfileActivated(int index)
{
    // Any entry but the file entry becomes the remembered choice.
    if (!CBoxProfile->itemData(index, kFileEntryRole).toBool()) {
        lastIndex_ = index;
        return;
    }
    // Without a picker the pick counts as cancelled.
    const QString path = pickFile ? pickFile() : QString();
    if (path.isEmpty())
        CBoxProfile->setCurrentIndex(lastIndex_);
    else
        ChooseProfile(path);
}

void ColourPage::ShowDescription()
{
    const QString path = CBoxProfile->currentData(kPathRole).toString();
    if (path.isEmpty()) {
        LblDescriptionText->clear();
        return;
    }
    QString code;
    const std::optional<ColourProfile> p = ColourProfile::Load(path, ColourProfile::Use::RgbOutput, &code);
    // A usable profile shows its description and path on two lines; otherwise the catalogue's
    // failure message.
    LblDescriptionText->setText(p ? p->Description() + u'\n' + path : ForDisplay(ProfileFailureMessage(code, path)));
}

bool ShowColourDialog(const QString &queue, QWidget *parent)
{
    QDialog dialog(parent);
    auto *page = new ColourPage(&dialog);
    page->LoadFor(queue);
    dialog.setWindowTitle(page->windowTitle());
    auto *box = new QVBoxLayout(&dialog);
    box->addWidget(page);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    box->addWidget(buttons);
    // Save runs only after OK, because && stops at a cancelled dialog.
    return dialog.exec() == QDialog::Accepted && page->Save();
}

} // namespace moku
