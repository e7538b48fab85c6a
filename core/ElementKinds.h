#pragma once
// One table of stored properties per element kind, and one registry from
// kind number to the class that holds it, its table and the few hooks for
// keys whose meaning depends on state.  The layout reader, the writer and
// the element copies all walk the same rows, so each key is spelled once.
//
// A new kind needs its class (Elements.h), its table and one registry row
// (ElementKinds.cpp), and its number in CtlNo.h.

#include "core/Elements.h"
#include "core/LayoutText.h"
#include "platform/IniFile.h"

#include <QString>
#include <memory>

namespace moku {

// What the kind readers and writers need besides the element.
struct KeyContext {
    QString programDir;      // picture paths are stored relative to it
    QString defaultFontName; // contact sheets read without a font name
};

// Keys the layout reader handles itself (it needs them before or after the
// kind's own keys); the writer writes them with the common rows.
inline constexpr char kKeyCtlNo[] = "CtlNo";
inline constexpr char kKeyLeft[] = "Left";
inline constexpr char kKeyTop[] = "Top";
inline constexpr char kKeyWidth[] = "Width";
inline constexpr char kKeyHeight[] = "Height";
inline constexpr char kKeyParent[] = "Parent";
inline constexpr char kKeyKomaNo[] = "KomaNo";
inline constexpr char kKeyBoxControlType[] = "BoxControlType"; // older files' box mark

// The section of an element, named by it: the common keys, then its kind's,
// in writing order.
void WriteElementKeys(const TControl &el, BodyText &body, const KeyContext &ctx);

// A fresh element of the kind with the reading defaults applied (nullptr
// for an unknown kind), its common flags and its kind's keys read from the
// section.  Geometry, parent and "KomaNo" are left to the layout reader.
std::unique_ptr<TControl> ReadElementKeys(int ctlNo, const IniFile &ini, const QString &section,
                                          const KeyContext &ctx);

// The two keys the layout reader takes itself, within their ranges: the kind
// number (0, no kind, when it is out of range) and the cell number.
int ReadCtlNo(const IniFile &ini, const QString &section);
int ReadKomaNo(const IniFile &ini, const QString &section);

// Copies every property of the kind (stored or not) from src to dst, which
// must be of the same class; the common rows included.
void CopyElementFields(const TControl &src, TControl &dst);
// Copies only what a layout body does not give back when read: the rows
// written but never read and those kept out of the file.
void CopyUnstoredFields(const TControl &src, TControl &dst);

// Copies the rows marked as a label's text format (font, colours, placement,
// spacing, background); text and direction are the caller's.
void CopyLabelFormatFields(const TCustomLabelNW &from, TCustomLabelNW &to);

} // namespace moku
