/*
 * Maps each help topic to a page file through a fixed table and builds that page's path inside the
 * program folder's help/ directory.
 */
#include "platform/HelpTopics.h"

#include "platform/Paths.h"

#include <algorithm>

namespace moku {
namespace {

constexpr HelpPage kPages[] = {
    {HelpTopic::Contents, "Mokuranta.html"}, {HelpTopic::Wizard, "start.html"},
    {HelpTopic::Config, "config.html"},      {HelpTopic::EditText, "text.html"},
    {HelpTopic::Kinenbi, "calendar.html"},   {HelpTopic::ControlSize, "edit.html"},
    {HelpTopic::Line, "line_panel.html"},    {HelpTopic::Preview, "preview.html"},
    {HelpTopic::Browse, "browse.html"},
};

} // namespace

std::span<const HelpPage> HelpPages() { return kPages; }

QString HelpPageName(HelpTopic topic)
{
    // Linear search; the first row with the topic wins. The fallback relies on Contents staying
    // the first row.
    const auto *row = std::find_if(std::begin(kPages), std::end(kPages),
                                   [topic](const HelpPage &p) { return p.topic == topic; });
    // A topic without a row falls back to the contents page.
    return QString::fromLatin1(row != std::end(kPages) ? row->page : kPages[0].page);
}

QString HelpFile(HelpTopic topic) { return ProgramFolder() + QStringLiteral("help/") + HelpPageName(topic); }

} // namespace moku
