#pragma once
// Reading folders for the tree and the file lists, without widgets: the
// visible subfolders of a folder (with whether each has visible subfolders
// of its own) and the files of one kind.  Everything here may run on a
// worker thread.  A folder that cannot be read lists as empty.
//
// Hidden entries (names beginning with ".") are left out, and so are names
// that do not survive the round trip through the file-name encoding (bytes
// that are not valid UTF-8): such a path could not be opened again.

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

namespace moku {

struct SubFolder {
    QString name;
    bool hasChildren = false; // it has at least one visible subfolder
};

// Which files a list takes (by upper-cased extension).
enum class FileKind {
    Photos,   // IsPhotoFile: JPEG, TIFF, HEIF/AVIF, WebP, PNG names
    Layouts,  // .CP2
    Templates // .CP0
};

class FolderListing {
public:
    // The visible subfolders of `folder`, sorted by name as people read it;
    // with stop set the listing ends early (what was found is returned).
    static QList<SubFolder> SubFolders(const QString &folder, const std::atomic_bool *stop = nullptr);
    static bool HasSubFolder(const QString &folder);
    // Plain files of the kind, in the order the file system gives them.
    static QStringList Files(const QString &folder, FileKind kind);
    static bool Matches(const QString &name, FileKind kind);
};

// "/a/b" -> "/a/b/"
QString WithTrailingSlashPath(const QString &folder);

} // namespace moku
