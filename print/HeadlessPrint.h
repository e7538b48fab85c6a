#pragma once
// The command line's printing commands, run without a window.  Each returns
// the process exit code (0 done, 1 failed, 2 bad arguments) and writes its
// errors, in the catalogue's words, to err.
//
//   --render LAYOUT --output OUT.(pdf|png|jpg) [--dpi N]
//       the print path onto a PDF (QPrinter's PDF output) or a picture of the
//       whole sheet; paper from the layout; photos read again at print
//       resolution.  N defaults to 600 for PDF, 300 for pictures.
//   --print LAYOUT [--printer NAME]
//       prints on the named printer, else on the layout's stored printer
//       when installed, else on the default printer.
//
// Both take [--output-profile FILE.icc | --proof-profile FILE.icc]
// [--intent perceptual|relative|saturation|absolute] [--bpc | --no-bpc]:
// the page converted into an RGB output profile (pictures and PDFs then
// carry it), or its soft proof in sRGB through any device profile.  --print
// without them uses the queue's stored colour settings.

#include "core/LayoutFile.h"
#include "output/RenderWalk.h"

#include <QImage>
#include <optional>
#include <QStringList>
#include <QTextStream>

namespace moku {

// page: the calendar month and the anniversaries (as the window has them).
int RenderCommand(const QStringList &args, QTextStream &out, QTextStream &err, LayoutContext ctx = {},
                  const RenderOptions &page = {});
int PrintCommand(const QStringList &args, QTextStream &out, QTextStream &err, LayoutContext ctx = {},
                 const RenderOptions &page = {});

// A layout file's bytes for the command line: its first bytes are sniffed
// and a file that is no layout is refused ("E092") without reading it whole;
// a file that is not regular (FIFO, device), unreadable or larger than any
// layout gives "ReadError".
std::optional<QByteArray> ReadLayoutInput(const QString &path, QString *code);

// The whole sheet of the layout's paper at dpi, rendered as printed.  A null
// image when a photo failed (state says why) or the picture is too large.
QImage RenderSheet(TLayout &layout, int dpi, const RenderOptions &base, RenderState &state);

} // namespace moku
