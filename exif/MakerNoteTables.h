#pragma once
// Maker-note tags that only turn one value into one field's text: a row per
// tag, in one table per IFD of a maker's note.  The decoders apply the rows
// and keep code only for the tags whose meaning depends on other tags.

#include "exif/ExifRecord.h"

#include <QtGlobal>
#include <span>

namespace moku {

// How a row reads its entry's value.
enum class MakerValue : quint8 {
    Number,   // first value, unsigned
    Signed16, // first value taken as a signed 16-bit number
    Signed32, // first value taken as a signed 32-bit number
    Byte,     // one byte of the value bytes, at `at`
    LowBit,   // lowest bit of the first value
    Hex4,     // first value as four upper-case hexadecimal digits
    Upper,    // value text, upper-cased
    Text,     // value text
    OnOff,    // "OFF" for 0, else "ON"
};

struct MakerTagRow {
    quint16 tag;
    QString TExif::*field;
    const char *table; // label table the value is looked up in; nullptr: the
                       // value itself is shown, signed numbers with "+"
    MakerValue value;
    quint8 at = 0;     // byte index for MakerValue::Byte
};

struct MakerTagTable {
    const char *name;  // maker group, and the sub-IFD tag where there is one
    quint16 subIfd;    // OLYMPUS sub-IFD the rows belong to; 0: the note's IFD
    std::span<const MakerTagRow> rows;

    const MakerTagRow *find(quint16 tag) const
    {
        for (const MakerTagRow &r : rows)
            if (r.tag == tag)
                return &r;
        return nullptr;
    }
};

extern const MakerTagTable kNikonTags;
extern const MakerTagTable kPentaxTags;
extern const MakerTagTable kSonyTags;
extern const MakerTagTable kPanasonicTags;
extern const MakerTagTable kOlympusTags;
extern const MakerTagTable kOlympusSubTags[4]; // 2010, 2020, 2031, 2040
extern const MakerTagTable kFujifilmTags;

// Every table above, for the tests that walk them.
std::span<const MakerTagTable *const> MakerTagTables();

} // namespace moku
