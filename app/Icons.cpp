/*
 * Maps tool-button component names to icons and sets up the icon theme at start. UseProgramIcons
 * makes Adwaita the fallback theme, and also the theme itself when the desktop names none or only
 * hicolor. It then sets the window icon from the theme or the bundled SVG. ToolIcon walks
 * kToolIcons for the first row whose component matches regardless of case. Names starting with
 * moku- load the bundled SVG of that name; the others come from the current theme.
 */
#include "app/Icons.h"

#include <QApplication>
#include <QFile>

namespace moku {
namespace {

// Component -> icon: a freedesktop name, or "moku-..." for one of ours.
constexpr struct {
    // Component name as the tool buttons are named; several components may share one icon, as
    // SBtn_RL and SBtn_JG do.
    const char *component;
    // A freedesktop theme name, or a moku- name that is looked up only among the bundled SVGs.
    const char *icon;
} kToolIcons[] = {
    {"SBtnNew", "document-new"},           {"SBtnFileRead", "document-open"},
    {"SBtnUpDate", "document-save"},       {"SBtnPrint", "document-print"},
    {"SBtnPreView", "document-print-preview"}, {"SBtnPrintExif", "moku-exif-print"},
    {"SBtnUndo", "edit-undo"},             {"SBtnRedo", "edit-redo"},
    {"SBtnCut", "edit-cut"},               {"SBtnCopy", "edit-copy"},
    {"SBtnPast", "edit-paste"},            {"SBtnSelect", "edit-select-all"},
    {"SBtnUnSelect", "moku-deselect"},     {"SBtnDel", "edit-delete"},
    {"SBtn_RL", "moku-align"},             {"SBtn_JG", "moku-align"},
    {"SBtnSize", "moku-size"},             {"SBtnZenmen", "go-top"},
    {"SBtnHaimen", "go-bottom"},           {"BBtnQuit", "application-exit"},
    {"BBtnMlImage", "moku-grid"},          {"BBtnContact", "moku-contact"},
    {"BBtnImage", "moku-photo"},           {"BBtnCalendar", "moku-calendar"},
    {"BBtnPanel", "moku-panel"},           {"BBtnLabel", "moku-text"},
    {"BBtnLineTate", "moku-line-vertical"}, {"BBtnLineYoko", "moku-line-horizontal"},
    {"BBtnExif", "moku-exif"},
    {"SBtnBold", "format-text-bold"},      {"SBtnItalic", "format-text-italic"},
    {"SBtnUnderLine", "format-text-underline"}, {"SBtnFontColor", "moku-font-color"},
    {"SBtnULineColor", "moku-underline-color"}, {"SBtnBackColor", "moku-back-color"},
    {"SBtnTransparent", "moku-transparent"}, {"SBtnAlLeft", "format-justify-left"},
    {"SBtnAlCenter", "format-justify-center"}, {"SBtnAlRight", "format-justify-right"},
    {"SBtnTlTop", "moku-valign-top"},      {"SBtntlCenter", "moku-valign-center"},
    {"SBtntlBottom", "moku-valign-bottom"}, {"SBtnTateYoko_Tate", "moku-vertical-text"},
    {"SBtnLabelSet", "accessories-text-editor"},
    {"SBtnPanelColor", "moku-panel-color"}, {"SBtnRotate90", "object-rotate-right"},
    {"SBtnRotate180", "moku-rotate-180"},  {"SBtnRotate270", "object-rotate-left"},
    {"SBtnTurnX", "object-flip-horizontal"}, {"SBtnTurnY", "object-flip-vertical"},
    {"SBtnMlImageSelect", "moku-mode-body"}, {"SBtnMlImage_Shift", "moku-mode-cell"},
    {"SBtnMlImage_Alt", "moku-mode-part"}, {"SBtnImageClear", "moku-clear-picture"},
    {"SBtnImageSwap", "moku-swap"},
    {"SBtnLineColor", "moku-line-color"},  {"SBtnNoTrimming", "moku-no-trimming"},
    {"SBtnPhotoTrimming", "moku-easy-trimming"},
};

} // namespace

void UseProgramIcons()
{
    // Adwaita ships with the program's dependencies; a desktop without a
    // theme of its own (or one missing a name) falls back to it.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // An empty theme name or hicolor is replaced; any other desktop theme is kept and only falls
    // back to Adwaita for names it lacks.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    // The theme's mokuranta icon is used when present, otherwise the SVG from the resources.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("mokuranta"), QIcon(QStringLiteral(":/icons/mokuranta.svg"))));
}

QIcon ToolIcon(const QString &component)
{
    for (const auto &row : kToolIcons) {
        // Comparison ignores case, so "sbtnnew" finds the SBtnNew row; the first matching row
        // wins.
        if (component.compare(QLatin1String(row.component), Qt::CaseInsensitive) != 0)
            continue;
        const QString name = QLatin1String(row.icon);
        // moku-grid, for instance, loads :/icons/moku-grid.svg from the resources, whatever the
        // theme.
        if (name.startsWith(QLatin1String("moku-")))
            return QIcon(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"));
        return QIcon::fromTheme(name);
    }
    // A component that is not in the table gets a null QIcon, which callers can test with isNull.
    return {};
}

} // namespace moku
