#pragma once
// The built-in default texts of the text catalogue: CH (captions and hints
// of every window, by section and component key) and ER (messages and a
// few constants, by section and error code).  The tables are the one source
// of the default files and of the texts used before the catalogue files are
// in place (headless tools, tests).

#include "platform/IniFile.h"

#include <QString>
#include <span>

namespace moku {

struct CatalogueEntry {
    const char *section; // UTF-8
    const char *key;
    const char *text;
};

// In file order; section "Data" (Ver=340) first.
std::span<const CatalogueEntry> DefaultChEntries();
std::span<const CatalogueEntry> DefaultErEntries();

// The default files' INI text (written to CH.txt / ER.txt as cp932).
QString DefaultChText();
QString DefaultErText();

// Parsed once per run.
const IniFile &BuiltInCh();
const IniFile &BuiltInEr();

// The section an error code lives in, from the built-in table ("" when the
// code is unknown), and its built-in text.
QString MessageSection(const QString &code);
QString DefaultMessage(const QString &code);

} // namespace moku
