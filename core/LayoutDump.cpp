/*
 * Produces a text listing of a layout for inspection: header fields first, then each element
 * indented by nesting depth, followed by the keys its section would be written with. Those keys
 * come from serialising the body with WriteLayoutBody and parsing it back as an IniFile. The
 * listing therefore shows what saving writes, except for the common keys already printed on each
 * element's line.
 */
#include "core/LayoutDump.h"

#include "core/DeviceMode.h"

#include <QTextStream>

namespace moku {
namespace {

// These keys are printed on the element's own line, as kind, parent and millimetre geometry, so
// they are left out of its key list.
const QStringList kCommonKeys = {"CtlNo", "Left", "Top", "Width", "Height", "Parent"};

int Depth(const TControl &el)
{
    int d = 0;
    // Counts ancestors up to the design base but not including it. A direct child of the design
    // base gets 0 and is not indented.
    for (const TControlWW *p = el.Parent(); p && !dynamic_cast<const TDesignBase *>(p); p = p->Parent())
        ++d;
    return d;
}

} // namespace

QString DumpLayout(const TLayout &layout, const LayoutContext &ctx)
{
    QString out;
    QTextStream s(&out);
    const TPrinterRec &p = layout.Paper;
    s << "version: " << layout.Version << '\n'
      << "type: " << layout.FileType << '\n'
      << "form name: " << p.FormName << '\n'
      << "orientation: " << p.Orientation << '\n'
      << "paper size: " << p.PaperSize << '\n'
      << "paper width: " << p.PaperWidth << '\n'
      << "paper length: " << p.PaperLength << '\n'
      << "back color: " << layout.DesignBase.BackColor << '\n'
      << "contact rotate: " << (layout.ContactRotate ? 1 : 0) << '\n'
      << "device mode: " << layout.DeviceMode.size() << " bytes";
    if (!layout.DeviceMode.isEmpty())
        s << ", printer \"" << DeviceModeName(layout.DeviceMode) << '"';
    s << '\n' << "page picture: " << layout.PagePicture.size() << " bytes\n";

    std::vector<const TImageWW *> pictures;
    // The out-parameter yields the pictures that saving would append as records, and the count
    // printed below comes from it.
    const IniFile body = IniFile::FromText(WriteLayoutBody(layout, ctx, &pictures).Str());
    int count = 0;
    VisitElements(layout.DesignBase, [&count](TControl &) { ++count; });
    s << "picture records: " << pictures.size() << '\n' << "elements: " << count << '\n';

    VisitElements(layout.DesignBase, [&](TControl &el) {
        // Two spaces per level. An element whose parent sits directly on the design base has depth
        // 1 and gets two spaces, and its keys get four more.
        const QString indent(2 * Depth(el), u' ');
        const TControlWW *parent = el.Parent();
        // Elements placed directly on the design base show parent=DesignCtl instead of the base's
        // own name.
        s << indent << el.Name << " kind=" << el.CtlNo << " parent="
          << (dynamic_cast<const TDesignBase *>(parent) ? QStringLiteral("DesignCtl") : parent->Name)
          << " left=" << IniFile::FormatFloat(el.LeftMiri) << " top=" << IniFile::FormatFloat(el.TopMiri)
          << " width=" << IniFile::FormatFloat(el.WidthMiri) << " height=" << IniFile::FormatFloat(el.HeightMiri);
        if (auto *pic = dynamic_cast<const TImageWW *>(&el))
            s << " preview=" << (pic->HasDisplayImage() ? "yes" : "no");
        s << '\n';
        // An element's name is also its section name in the written body, so its keys are found by
        // name.
        for (const QString &key : body.keys(el.Name))
            if (!kCommonKeys.contains(key))
                s << indent << "    " << key << '=' << body.readString(el.Name, key) << '\n';
    });
    return out;
}

} // namespace moku
