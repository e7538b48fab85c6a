/*
 * Checks, before a print job starts, each photo the page would draw, and stops at the first one
 * that is missing, unreadable or rejected by the imaging engine. It also builds the catalogue text
 * that reports such a failure. The check runs through ForEachDrawn with the walk's own options, so
 * the photo it names is the first failing one in the walk's order.
 */
#include "print/PrintPhotos.h"

#include "imaging/ImagingEngine.h"
#include "imaging/ImagingMessages.h"
#include "platform/Messages.h"
#include "platform/SafeFile.h"

#include <QFileInfo>

namespace moku {

std::optional<PhotoFailure> CheckPrintPhotos(TLayout &layout, const RenderOptions &o)
{
    std::optional<PhotoFailure> failure;
    ForEachDrawn(layout, o, [&](TControl &el) {
        auto *pic = dynamic_cast<TImageWW *>(&el);
        // Once a failure is recorded, every later element is skipped, so only the first failing
        // photo is kept. Elements that are not photos, or that have no file name, are passed over.
        if (failure || !pic || pic->FileName.isEmpty())
            return;
        const QString &path = pic->FileName;
        // When the options carry a reach hook, the hook decides, so a photo it can bring back
        // counts as there. Without a hook, only the file's existence counts.
        const bool there = o.ensureReachable ? o.ensureReachable(path) : QFileInfo::exists(path);
        if (!there) {
            failure = PhotoFailure{path, QStringLiteral("E011")};
            return;
        }
        // A folder or a FIFO under the photo's name, no permission, an empty
        // file: nothing the engine could read.
        const std::optional<QByteArray> head = ReadFileHead(path, 1);
        if (!head || head->isEmpty()) {
            failure = PhotoFailure{path, QStringLiteral("E059")};
            return;
        }
        IKFileInfo info;
        // When the engine rejects the file, its error status gives the code; a status with no
        // message code falls back to E059.
        if (!IKFileType(path, &info)) {
            const QString code = ImagingMessageCode(IKGetErrorStatus());
            failure = PhotoFailure{path, code.isEmpty() ? QStringLiteral("E059") : code};
        }
    });
    return failure;
}

QString PhotoFailureMessage(const QString &photo, const QString &code)
{
    const QString lead = Message(QStringLiteral("E004"));
    // The bracket before the photo is added only when the catalogue's E004 text does not already
    // end with one.
    return Message(code) + LineBreaks(2) + lead + (lead.endsWith(u'[') ? QString() : QStringLiteral("[")) + photo +
           u']' + LineBreaks(2) + Message(QStringLiteral("E008"));
}

} // namespace moku
