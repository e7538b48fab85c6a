#pragma once
// The per-user settings store: one INI-like text file in the settings
// folder, a section per group ("Env", "MlImage", ...), every value a string.
// Section and value names compare without case.  Nothing is cached: every
// read opens the file at that moment, every write reads it, changes one
// value and replaces the file atomically.  The file is UTF-8 so that any
// folder name survives; it appears only with the first value written.

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace moku {

class SettingsStore {
public:
    // The store in `folder` (defaults to SettingsFolder() at each call).
    SettingsStore() = default;
    explicit SettingsStore(QString folder) : folder_(std::move(folder)) {}

    QString filePath() const;

    struct ReadResult {
        std::optional<QString> value; // absent: no such section or value
        bool ioError = false;          // the file exists but cannot be read
    };
    ReadResult read(const QString &section, const QString &name) const;
    // The value, or nullopt when it is missing or unreadable.
    std::optional<QString> value(const QString &section, const QString &name) const
    {
        return read(section, name).value;
    }
    // False when the folder or file cannot be written; the old file stays.
    bool write(const QString &section, const QString &name, const QString &value) const;
    // Deletes the named values of a section (every copy) and writes the new
    // ones, in one atomic replacement of the file.  Nothing is written when
    // the store does not exist and there is nothing to store.
    bool replace(const QString &section, const QStringList &names,
                 const std::vector<std::pair<QString, QString>> &values) const;

private:
    QString folder() const;
    QString folder_;
};

} // namespace moku
