#pragma once
// The paper record taken from the printer, and the printer's page numbers
// that the page geometry is computed from.

#include <QString>

namespace moku {

struct TPrinterRec {
    QString FormName;      // the driver's form name (E077's text for code 256)
    int Orientation = 2;   // 1 portrait, 2 landscape
    bool Borderless = false;
    int PaperSize = 9;     // Windows paper-size code; 256 user-defined
    int PaperLength = 0;   // 0.1 mm, only for code 256
    int PaperWidth = 0;    // 0.1 mm, only for code 256
};

constexpr int kPaperUserDefined = 256;

// What the printer tells about its page, all in printer pixels.
struct PrinterMetrics {
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;      // printing offset from the sheet's left edge
    int offsetY = 0;      // printing offset from the sheet's top edge
    int printableWidth = 0;
    int printableHeight = 0;
    int dpiX = 0;
    int dpiY = 0;
};

// Borderless when the printing offset is at most 2 printer pixels both ways.
inline bool IsBorderless(const PrinterMetrics &m) { return m.offsetX <= 2 && m.offsetY <= 2; }

} // namespace moku
