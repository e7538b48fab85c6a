#pragma once
// Paper sizes as the layout file and the paper record know them: Windows
// paper-size codes, 256 for a user-defined size with its width and length
// in tenths of a millimetre.

#include "core/PrinterRec.h"

#include <QPageLayout>
#include <QPageSize>

namespace moku {

// The Windows code of a page size; 256 for any size without one.
int PaperSizeCode(const QPageSize &size);

// The page size a record asks for: the code's size, or the record's width and
// length for 256.  Invalid when the code is unknown or the custom size empty.
QPageSize PageSizeFor(const TPrinterRec &rec);

// The record of a page layout (Borderless is left to the caller, who knows the
// printing offset).  Code 256 takes E077's text as its form name.
TPrinterRec PaperRecordFor(const QPageLayout &layout);

// The paper's numbers for a page layout at a resolution, in printer pixels.
PrinterMetrics MetricsFor(const QPageLayout &layout, int dpi);

} // namespace moku
