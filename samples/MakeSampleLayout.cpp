// Builds one sample layout of the easy design wizard from its description:
//
//     MakeSampleLayout DESCRIPTION.ini OUT.cp2
//
// The description is UTF-8 INI text.  Section [Paper] gives the header
// (FormName, Orientation 1 portrait / 2 landscape, PaperSize code, Width and
// Length in millimetres, BackColor); every other section is an element
// section exactly as a layout body holds it, parents before children.  Keys
// left out take the layout reader's defaults, so a description names only
// what makes the design.  A grid's cells and a contact sheet's frames are
// built here: the sheet's section gives KomaCnt and, for this tool only,
// FrameAspect (the aspect code of all its frames); an EXIF label's
// ExifFrame=N, also for this tool only, ties it to the picture of the Nth
// contact frame of the page.  The layout is read back
// before it is written, so a description the program cannot open never
// becomes a sample.

#include "core/LayoutFile.h"
#include "elements/contact/ContactGeometry.h"
#include "elements/contact/ContactSheet.h"
#include "elements/grid/GridParts.h"
#include "output/PageLayout.h"
#include "platform/Cp932.h"
#include "platform/SafeFile.h"
#include "platform/Scramble.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace moku;

namespace {

const QString kPaper = QStringLiteral("Paper");
// Keys of this tool only, never written to the layout.
const QString kFrameAspect = QStringLiteral("FrameAspect");
const QString kExifFrame = QStringLiteral("ExifFrame");

int Fail(const QString &what)
{
    std::fprintf(stderr, "MakeSampleLayout: %s\n", qPrintable(what));
    return 1;
}

int CountElements(const TControl &el)
{
    int n = 0;
    if (const auto *ww = dynamic_cast<const TControlWW *>(&el))
        for (const auto &child : ww->Children())
            n += 1 + CountElements(*child);
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return Fail(QStringLiteral("usage: MakeSampleLayout DESCRIPTION.ini OUT.cp2"));

    // Keys left out read their defaults from the settings store for some
    // kinds: read against an empty one so every build makes the same file.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());

    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(args[1] + QStringLiteral(": cannot be read"));
    const IniFile desc = IniFile::FromText(QString::fromUtf8(in.readAll()));

    IniFile body;
    int elements = 0;
    for (const QString &section : desc.sections()) {
        if (section.compare(kPaper, Qt::CaseInsensitive) == 0)
            continue;
        for (const QString &key : desc.keys(section))
            if (key.compare(kFrameAspect, Qt::CaseInsensitive) != 0 &&
                key.compare(kExifFrame, Qt::CaseInsensitive) != 0)
                body.writeString(section, key, desc.readString(section, key));
        ++elements;
    }
    body.writeInteger(QStringLiteral("Head"), QStringLiteral("ThumbCnt"), 0);
    const QByteArray bodyBytes = Scramble(body.toBytes());

    LayoutHeader h;
    h.formName = desc.readString(kPaper, QStringLiteral("FormName"));
    h.orientation = desc.readInteger(kPaper, QStringLiteral("Orientation"), 1);
    h.paperSize = desc.readInteger(kPaper, QStringLiteral("PaperSize"), 9);
    h.paperWidth = qRound(desc.readFloat(kPaper, QStringLiteral("Width"), 210) * 10);
    h.paperLength = qRound(desc.readFloat(kPaper, QStringLiteral("Length"), 297) * 10);
    h.backColor = desc.readInteger(kPaper, QStringLiteral("BackColor"), 0xFFFFFF);
    h.contactRotate = desc.readBool(kPaper, QStringLiteral("ContactRotate"), true);
    h.bodySize = bodyBytes.size();
    QByteArray out = EncodeLayoutHeader(h);
    out.append(QByteArray(kDeviceModeOffset - kLayoutHeaderSize, '\0'));
    out.append(bodyBytes);

    LayoutError err;
    const std::unique_ptr<TLayout> layout = ReadLayoutBytes(out, LayoutContext{}, &err);
    if (!layout)
        return Fail(args[1] + QStringLiteral(": the layout does not read back (") + err.code + u')');
    if (CountElements(layout->DesignBase) != elements)
        return Fail(args[1] + QStringLiteral(": %1 of %2 elements read back")
                                  .arg(CountElements(layout->DesignBase))
                                  .arg(elements));
    TLayout &page = *layout;
    const GridBuild build{[&page] { return page.NewName(false); }, true, 100};
    const PartNamer names = [&page](bool photo) { return page.NewName(photo); };
    std::vector<TMlKomaBaseWW *> frames; // every contact frame of the page, in order
    for (const auto &child : page.DesignBase.Children()) {
        if (auto *grid = dynamic_cast<TMlImageWW *>(child.get()); grid && grid->Children().empty())
            BuildGridParts(*grid, build);
        if (auto *sheet = dynamic_cast<TContactWW *>(child.get()); sheet && sheet->Children().empty()) {
            SetFrameCount(*sheet, sheet->KomaCnt, names);
            const int aspect = desc.readInteger(sheet->Name, kFrameAspect, kAspectAuto);
            if (!AspectRow(aspect))
                return Fail(args[1] + QStringLiteral(": [%1] FrameAspect %2 is no aspect code")
                                          .arg(sheet->Name)
                                          .arg(aspect));
            for (TMlKomaBaseWW *frame : ContactFrames(*sheet)) {
                SetFrameAspect(*frame, aspect);
                frames.push_back(frame);
            }
        }
    }
    for (const auto &child : page.DesignBase.Children()) {
        auto *label = dynamic_cast<TCustomLabelNW *>(child.get());
        const int n = desc.readInteger(child->Name, kExifFrame, 0);
        if (!label || n == 0)
            continue;
        if (n < 1 || n > static_cast<int>(frames.size()))
            return Fail(args[1] + QStringLiteral(": [%1] ExifFrame %2: the page has %3 frames")
                                      .arg(child->Name)
                                      .arg(n)
                                      .arg(frames.size()));
        label->ImageCtlName = frames[n - 1]->Picture->Name;
    }
    LayOutPage(page.DesignBase, DesignMetrics{});
    const QByteArray written = WriteLayoutBytes(page, LayoutContext{});
    if (!ReadLayoutBytes(written, LayoutContext{}, &err))
        return Fail(args[1] + QStringLiteral(": the written layout does not read back (") + err.code + u')');
    if (!WriteFileAtomically(args[2], written))
        return Fail(args[2] + QStringLiteral(": cannot be written"));
    return 0;
}
