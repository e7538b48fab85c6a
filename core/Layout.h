#pragma once
// The page document: the design base with its element tree, the paper record
// the page was laid out for, and the file it belongs to.

#include "core/Elements.h"
#include "core/PrinterRec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace moku {

// What reading a damaged file could not take over, one line each (empty
// for a sound file).  The page holds everything else that was readable.
struct LayoutDamage {
    QStringList skipped;
    bool Any() const { return !skipped.isEmpty(); }
};

class TLayout {
public:
    TDesignBase DesignBase;
    NameCounter Counter;
    TPrinterRec Paper;
    int DesignScale = 100;
    bool ContactRotate = true;   // the contact sheet's rotation setting
    QByteArray DeviceMode;       // the printer's device-mode block, as stored
    QByteArray PagePicture;      // JPEG of the page, longer side 160 px
    int Version = 350;           // container version read (300, 350, 400)
    int FileType = 1;            // 1 layout, -1 paper template
    QString FileName;            // empty for a new layout
    bool Changed = false;
    LayoutDamage Damage;         // of the file just read; not adopted

    QString NewName(bool photo) { return Counter.Next(DesignBase, photo); }
};

// Replaces everything in `into` by what `from` holds (elements move over
// whole); `into` keeps its identity for those who refer to it.
void AdoptLayout(TLayout &into, TLayout &&from);

} // namespace moku
