/*
 * Splits command-line arguments into the layout to open and the photos: a layout file counts only
 * in first place, and every argument that passes either photo test is kept, sorted by name.
 */
#include "app/StartArguments.h"

#include "imaging/ImagingEngine.h"
#include "platform/Paths.h"

namespace moku {

StartFiles ReadStartArguments(const QStringList &args)
{
    StartFiles files;
    for (int i = 0; i < args.size(); ++i) {
        if (IsLayoutFile(args[i])) {
            if (i == 0)
                files.layout = args[i];
        } else if (IsPhotoFile(args[i]) || HoldsPhoto(args[i])) {
            files.photos << args[i];
        }
    }
    files.photos.sort();
    return files;
}

} // namespace moku
