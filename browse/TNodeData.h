#pragma once
// What a folder-tree node knows about itself; stored on the node, so it
// goes when the node goes.

#include <QMetaType>
#include <QString>

namespace moku {

struct TNodeData {
    qint32 level = 0;   // depth in the tree; roots are 0
    QString path;       // the folder, ending in "/"; empty for roots and servers
    quint8 network = 0; // 0 under the computer root, 1 under the network root
};

} // namespace moku

Q_DECLARE_METATYPE(moku::TNodeData)
