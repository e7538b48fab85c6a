#pragma once
// The hints of the paper and of its printable area: the paper's form name,
// orientation, its size for a user-defined form, and borderless printing,
// with the catalogue's words (section "PaperHint").

#include "core/PrinterRec.h"
#include "platform/CatalogueCaptions.h"

namespace moku {

struct PaperHints {
    QString margin;    // ... "| 余白"
    QString printArea; // ... "| 印刷範囲"
};

PaperHints BuildPaperHints(const TPrinterRec &paper, const CaptionTable &table);

} // namespace moku
