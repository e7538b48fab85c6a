#pragma once
// The one owner of length conversions: millimetres are the master geometry,
// pixels are derived at a device resolution (ZoomDPI on screen, the printer's
// resolution on paper).

#include <cstdint>

namespace moku {

constexpr double kMmPerInch = 25.4;

// Round to the nearest integer, halves to even (the FPU's default mode).
int Nearest(double x);

// a * b / c on 64 bits, rounded half away from zero; -1 when c is 0 or the
// result does not fit 32 bits (the Windows MulDiv contract).
int MulDiv(int a, int b, int c);

// Millimetres to device pixels: Nearest(dpi * mm / 25.4).
int MmToPx(double mm, int dpi);
// Device pixels to millimetres, kept exact: px / dpi * 25.4.
double PxToMm(double px, int dpi);

// Line width in 1/144 inch to device pixels; 0 or less becomes 1.
int LineWidthToPx(int width144, int dpi);

// ZoomDPI = Nearest(ScreenDPI * DesignScale / 100).
int ZoomDpi(int screenDpi, int designScale);

} // namespace moku
