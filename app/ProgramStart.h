#pragma once
// What every start of the window program sets up before its first window:
// the Japanese texts of Qt's own dialogs, and the data files (the text
// catalogue with the EXIF title and group files) for as long as it runs.

#include "platform/CatalogueFiles.h"

class QApplication;
class QTranslator;

namespace moku {

// The program speaks Japanese whatever the desktop's language: Qt's own
// dialogs and buttons too (qt must outlive the application's use of it).
void UseJapanese(QApplication &app, QTranslator &qt);

// The catalogue, then the EXIF title and group files, through the same
// scheme; their working copies go when this goes.
class TProgramData {
public:
    explicit TProgramData(bool rebuildCatalogue);

private:
    CatalogueSession catalogue_;
};

} // namespace moku
