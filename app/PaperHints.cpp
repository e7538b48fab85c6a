/*
 * Builds the paper hint text from a printer record, taking every label from the catalogue's
 * PaperHint section, and returns the same lines twice with different trailing captions.
 */
#include "app/PaperHints.h"

namespace moku {

PaperHints BuildPaperHints(const TPrinterRec &paper, const CaptionTable &table)
{
    const QString s = QStringLiteral("PaperHint");
    auto t = [&](const char *key) { return table.text(s, QLatin1String(key)); };
    QStringList lines;
    lines << t("PaperPaperNm") + paper.FormName;
    lines << t("PaperPrintMuki") + (paper.Orientation == 1 ? t("Vert") : t("Holizont"));
    if (paper.PaperSize == 256) {
        // A user-defined form: its two sides, the labels following the
        // orientation.
        const QString w = QString::number(paper.PaperWidth / 10) + QStringLiteral("mm");
        const QString l = QString::number(paper.PaperLength / 10) + QStringLiteral("mm");
        if (paper.Orientation == 1)
            lines << t("PaperWidth") + w << t("PaperHeight") + l;
        else
            lines << t("PaperHeight") + w << t("PaperWidth") + l;
    }
    lines << t("TitleFuchi") + (paper.Borderless ? t("FuchiNashi") : t("FuchiAri"));
    const QString text = lines.join(QStringLiteral("\r\n"));
    // The lines are joined with CRLF; only the caption after the final separator differs between
    // the two hints.
    return {text + QStringLiteral("| ") + t("PaperYohaku"), text + QStringLiteral("| ") + t("PrintArea")};
}

} // namespace moku
