#pragma once
// Recovery files: a modified page written now and then to the user's state
// folder, never beside or over the user's own file, so that a crash or a
// kill loses at most the last few minutes.  Each running program writes its
// own pair of files ("recovery-<pid>-<start>.cp2" with ".ini" holding the
// page's file name) and holds a lock beside them while it runs; files whose
// lock nobody holds were left by a program that ended without removing them.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

class QLockFile;

namespace moku {

// A page some earlier run left behind; its lock is held while this lives,
// so two starts never offer the same page.
class LeftPage {
public:
    LeftPage(QString base, std::unique_ptr<QLockFile> lock);
    LeftPage(LeftPage &&) noexcept;
    LeftPage &operator=(LeftPage &&) noexcept;
    ~LeftPage();

    QString LayoutPath() const; // the page, a layout container
    QString FileName() const;   // the file the page belonged to (empty: none)
    QDateTime Written() const;
    // Removes the page's files (after it was taken over or declined).
    void Discard();

private:
    QString base_;
    std::unique_ptr<QLockFile> lock_;
};

class RecoveryFile {
public:
    // This run's recovery file in `folder` (created when first written).
    explicit RecoveryFile(QString folder);
    ~RecoveryFile(); // keeps the files: only a normal end removes them

    // The page's container bytes and the file it belongs to, each written
    // whole before it replaces the one before.  False when the folder cannot
    // be written (the page itself is untouched).
    bool Write(const QByteArray &layoutBytes, const QString &fileName);
    void Remove();
    bool Exists() const;
    QString LayoutPath() const;

    // Pages left by runs that are over, newest first.
    static std::vector<LeftPage> LeftBehind(const QString &folder);

private:
    QString folder_, base_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace moku
