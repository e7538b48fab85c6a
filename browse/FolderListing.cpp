#include "browse/FolderListing.h"

#include "imaging/ImagingEngine.h"
#include "platform/Paths.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace moku {
namespace {

// Sorts items by name in the order a person reads them: case ignored,
// digits by value, kana and kanji as a Japanese reader expects, whatever the
// process locale.  One collation key per name, so a folder of thousands of
// photos sorts in a few milliseconds on the window's thread.
template <typename T, typename NameOf>
void SortByName(QList<T> &items, NameOf nameOf)
{
    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(items.size());
    for (const T &item : items)
        keys.push_back(collator.sortKey(nameOf(item)));
    std::vector<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return keys[a].compare(keys[b]) < 0; });
    QList<T> sorted;
    sorted.reserve(items.size());
    for (qsizetype i : order)
        sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

struct DirCloser {
    void operator()(DIR *d) const { ::closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

enum class EntryType { Other, Folder, File };

// d_type saves a stat per entry on most file systems; links and unknown
// types are resolved with stat so a link to a folder counts as a folder.
EntryType TypeOf(const QByteArray &dir, const dirent *e)
{
    switch (e->d_type) {
    case DT_DIR: return EntryType::Folder;
    case DT_REG: return EntryType::File;
    case DT_LNK:
    case DT_UNKNOWN: {
        struct stat st {};
        if (::stat((dir + e->d_name).constData(), &st) != 0)
            return EntryType::Other;
        return S_ISDIR(st.st_mode) ? EntryType::Folder : S_ISREG(st.st_mode) ? EntryType::File : EntryType::Other;
    }
    default: return EntryType::Other;
    }
}

// Calls fn(name, type) for every visible entry with a usable name; fn
// returns false to stop.
template <typename Fn>
void ForEachEntry(const QString &folder, Fn fn)
{
    const QByteArray dir = QFile::encodeName(WithTrailingSlashPath(folder));
    DirHandle d(::opendir(dir.constData()));
    if (!d)
        return;
    while (const dirent *e = ::readdir(d.get())) {
        if (e->d_name[0] == '.')
            continue;
        const QByteArray raw(e->d_name);
        const QString name = QFile::decodeName(raw);
        if (QFile::encodeName(name) != raw)
            continue;
        const EntryType type = TypeOf(dir, e);
        if (type != EntryType::Other && !fn(name, type))
            return;
    }
}

} // namespace

QString WithTrailingSlashPath(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QList<SubFolder> FolderListing::SubFolders(const QString &folder, const std::atomic_bool *stop)
{
    QList<SubFolder> out;
    ForEachEntry(folder, [&](const QString &name, EntryType type) {
        if (stop && stop->load(std::memory_order_relaxed))
            return false;
        if (type == EntryType::Folder)
            out << SubFolder{name, false};
        return true;
    });
    const QString base = WithTrailingSlashPath(folder);
    for (SubFolder &s : out) {
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        s.hasChildren = HasSubFolder(base + s.name);
    }
    SortByName(out, [](const SubFolder &s) { return s.name; });
    return out;
}

bool FolderListing::HasSubFolder(const QString &folder)
{
    bool found = false;
    ForEachEntry(folder, [&](const QString &, EntryType type) {
        found = type == EntryType::Folder;
        return !found;
    });
    return found;
}

QStringList FolderListing::Files(const QString &folder, FileKind kind)
{
    QStringList out;
    ForEachEntry(folder, [&](const QString &name, EntryType type) {
        if (type == EntryType::File && Matches(name, kind))
            out << name;
        return true;
    });
    // The directory's own order is no order on Linux file systems; people
    // expect a camera's DSC_0009 before DSC_0010, as their file manager shows.
    SortByName(out, [](const QString &name) { return name; });
    return out;
}

bool FolderListing::Matches(const QString &name, FileKind kind)
{
    switch (kind) {
    case FileKind::Photos: return IsPhotoFile(name);
    case FileKind::Layouts: return IsLayoutFile(name);
    case FileKind::Templates: return name.toUpper().endsWith(QLatin1String(".CP0"));
    }
    return false;
}

} // namespace moku
