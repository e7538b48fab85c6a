#pragma once
// The user guide's page for each window: F1 opens the page of the window in
// front.  The pages live in the program folder's help/.

#include <QString>
#include <span>

namespace moku {

enum class HelpTopic {
    Contents,    // main window, version box
    Wizard,      // easy design wizard
    Config,      // configuration dialog
    EditText,    // text edit dialog
    Kinenbi,     // anniversary dialog
    ControlSize, // size dialog
    Line,        // line dialog
    Preview,     // preview window
    Browse,      // file and folder choosers
};

struct HelpPage {
    HelpTopic topic;
    const char *page; // file name inside help/
};

// One row per topic.
std::span<const HelpPage> HelpPages();
QString HelpPageName(HelpTopic topic);
// Program folder + "help/" + the topic's page.
QString HelpFile(HelpTopic topic = HelpTopic::Contents);

} // namespace moku
