#pragma once
// Where the program keeps and finds its files.  Every folder path ends in
// "/".  The base folders follow the XDG variables of the environment, read
// at each call, so a test (or a portable set-up) can point them elsewhere:
//   data folder       $XDG_DATA_HOME/Mokuranta/   (~/.local/share/Mokuranta/)
//   documents folder  $XDG_DOCUMENTS_DIR, else the user-dirs documents folder
//   settings folder   $XDG_CONFIG_HOME/Tarvo/Mokuranta/   (~/.config/...)
//   program folder    $MOKURANTA_PROGRAM_DIR, else the executable's folder

#include <QString>

namespace moku {

// Appends "/" when missing (an empty path stays empty).
QString WithTrailingSlash(const QString &path);

QString DataFolder();       // catalogue and EXIF title files
QString DocumentsFolder();  // the user's documents
QString SettingsFolder();   // the per-user settings store
QString StateFolder();      // $XDG_STATE_HOME/Mokuranta/: recovery files of unsaved pages
QString ProgramFolder();    // holds Paper/, SampleLayOut/, SampleImage/, help/

QString ExifFolder();          // documents + "Kobalter/Exif/"
QString SnapShotFolder();      // documents + "Mokuranta/SnapShot/"
QString LayoutFolder();        // documents + "Mokuranta/Layout/"
QString ImageFolder();         // documents + "Mokuranta/Image/"
QString PaperFolder();         // program + "Paper/"
QString SampleLayoutFolder();  // program + "SampleLayOut/"
QString SampleImageFolder();   // program + "SampleImage/"

// Creates the folder with all missing parents; true when it exists after.
bool EnsureFolder(const QString &path);

// The system temporary folder + the file's name with its extension
// replaced by ".tmp".
QString TempFileName(const QString &file);

// Extension tests on the upper-cased name.
// (Whether a file is a photo is the imaging engine's rule: IsPhotoFile.)
bool IsLayoutFile(const QString &file);     // .CP2
bool IsTempFile(const QString &file);       // .TMP

} // namespace moku
