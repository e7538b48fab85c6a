#pragma once
// The file chooser's rules that need no window: the name a layout is saved
// under, and the page picture a layout file carries for the preview.

#include <QImage>
#include <QString>

namespace moku {

struct LayoutPagePicture {
    QImage picture;   // null when the file has none or is not a layout
    QString formName; // the paper's name from the header
};

class FileChooserRules {
public:
    // folder + typed name; ".CP2" is added unless the name already ends in
    // it (in any case).  A typed absolute path stands on its own.
    static QString SaveFileName(const QString &folder, const QString &typed);
    // Reads only the header and the page picture, never more than the
    // header says and the file holds.
    static LayoutPagePicture ReadPagePicture(const QString &layoutPath);
};

} // namespace moku
