#pragma once
// The default tables of the catalogue, one per source file; Catalogue.cpp
// joins them in file order.

#include "platform/Catalogue.h"

namespace moku::catalogue {

std::span<const CatalogueEntry> MainEntries();     // Data, Main, ALL
std::span<const CatalogueEntry> PanelEntries();    // property panels, strip, paper, EXIF frames
std::span<const CatalogueEntry> ConfigEntries();   // FrmMokurantaConfig
std::span<const CatalogueEntry> KantanEntries();   // FrmKantanDesign
std::span<const CatalogueEntry> DialogEntries();   // the other dialogs
std::span<const CatalogueEntry> MessageEntries();  // ER
std::span<const CatalogueEntry> ColourEntries();         // colour management (CH)
std::span<const CatalogueEntry> ColourMessageEntries();  // colour management (ER)

} // namespace moku::catalogue
