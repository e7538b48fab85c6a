/*
 * Declares, per maker and per IFD of its note, the maker-note tags whose value maps straight to
 * one TExif field. Each row names the tag, the field it writes, an optional label table and the
 * MakerValue form in which the value is read. The decoders hand each walked entry to applyTagRow
 * with one of these tables, and only entries without a row reach their hand-written code. The
 * OLYMPUS rows are split by the sub-IFD tag that holds them, and MakerTagTables gathers pointers
 * to all ten tables.
 */
#include "exif/MakerNoteTables.h"

namespace moku {

namespace {

using V = MakerValue;
using X = TExif;

// NIKON note IFD. Upper rows look their text up in the label table after upper-casing, VR takes
// the fifth byte (index 4) of its value block, and Active D-Lighting is looked up as four hex
// digits, e.g. 3 as "0003".
const MakerTagRow kNikonRows[] = {
    {0x0004, &X::Quality, nullptr, V::Text},
    {0x0005, &X::WhiteBalance, "N02", V::Upper},
    {0x0006, &X::PictStyle6, "N16", V::Upper},        // sharpening
    {0x0007, &X::AfMode, nullptr, V::Text},
    {0x001F, &X::Vr, "N21", V::Byte, 4},              // VR byte of the VR block
    {0x0022, &X::ActiveD, "N13", V::Hex4},            // Active D-Lighting
    {0x0081, &X::PictStyle3, "N17", V::Upper},        // tone compensation
    {0x0095, &X::LongExpNr, "N20", V::Upper},
    {0x00AA, &X::PictStyle5, "N18", V::Upper},        // saturation
    {0x00B1, &X::HighIsoNr, "N19", V::Number},
};

// PENTAX rows are nearly all plain numbers looked up in label tables. Several tone fields share
// the "P17" table, and the Byte rows with at 0 take the first value byte.
const MakerTagRow kPentaxRows[] = {
    {0x0008, &X::Quality, "P15", V::Number},
    {0x000C, &X::Flash1, "P13", V::Number},
    {0x000D, &X::AfMode, "P08", V::Number},
    {0x000E, &X::AfAreaMode, "P09", V::Number},
    {0x0018, &X::Etc1, "P07", V::Number},             // auto bracketing
    {0x0019, &X::WhiteBalance, "P01", V::Number},
    {0x001F, &X::PictStyle5, "P17", V::Number},       // saturation
    {0x0020, &X::PictStyle8, "P17", V::Number},       // contrast
    {0x0021, &X::PictStyle6, "P17", V::Number},       // sharpness
    {0x0049, &X::LongExpNr, "P06", V::Number},
    {0x004F, &X::PictStyle1, "P16", V::Number},       // image tone
    {0x0067, &X::PictStyle2, "P17", V::Number},       // hue
    {0x0069, &X::ActiveD, "P06", V::Byte, 0},         // dynamic-range expansion
    {0x0070, &X::PictStyle7, "P06", V::Byte, 0},      // fine sharpness
    {0x0071, &X::HighIsoNr, "P05", V::Byte, 0},
    {0x0073, &X::PictStyle4, "P18", V::Number},       // monochrome filter
    {0x0074, &X::PictStyle3, "P19", V::Number},       // toning
};

// The three Signed32 rows have no label table, so their value is shown as a signed number: 1 gives
// "+1", -2 gives "-2" and 0 gives "0".
const MakerTagRow kSonyRows[] = {
    {0x0102, &X::Quality, "S09", V::Number},
    {0x2004, &X::PictStyle3, nullptr, V::Signed32},   // contrast
    {0x2005, &X::PictStyle2, nullptr, V::Signed32},   // saturation
    {0x2006, &X::PictStyle4, nullptr, V::Signed32},   // sharpness
    {0x2008, &X::LongExpNr, "S12", V::Number},
    {0x2009, &X::HighIsoNr, "S11", V::Number},
    {0x200A, &X::PictStyle5, "S06", V::Number},       // auto HDR
    {0x200E, &X::PictStyle6, "S13", V::Number},       // picture effect
    {0xB023, &X::PictStyle7, "S02", V::Number},       // scene selection
    {0xB025, &X::ActiveD, "S05", V::Number},          // D-range optimiser
    {0xB026, &X::Vr, "S10", V::Number},
    {0xB029, &X::PictStyle1, "S07", V::Number},       // creative style
};

// Tag 0x0051 copies the lens name text directly; the Signed16 rows reinterpret the first value as
// 16-bit, so 0xFFFF shows as "-1".
const MakerTagRow kPanasonicRows[] = {
    {0x0003, &X::WhiteBalance, "PAN01", V::Number},
    {0x0007, &X::AfMode, "PAN05", V::Number},
    {0x001A, &X::Vr, "PAN18", V::Number},
    {0x0024, &X::Flash3, "PAN22", V::Signed16},       // flash output
    {0x0048, &X::Flash2, "PAN21", V::Number},         // flash curtain
    {0x0049, &X::LongExpNr, "PAN24", V::Number},
    {0x0051, &X::LensName, nullptr, V::Text},
    {0x005A, &X::PictStyle3, nullptr, V::Signed16},   // custom-colour vividness
    {0x005B, &X::PictStyle1, nullptr, V::Signed16},   // light colour
    {0x005C, &X::PictStyle2, nullptr, V::Signed16},   // brightness
    {0x005D, &X::ActiveD, "PAN23", V::Number},        // shadow correction
    {0x0070, &X::PictStyle4, "PAN23", V::Number},     // super resolution
    {0x00D2, &X::Etc1, "PAN35", V::Number},           // grain
};

// The old form's own IFD.
const MakerTagRow kOlympusRows[] = {
    {0x0201, &X::Quality, "OLY03", V::Number},
};

// Rows of the 0x2010 sub-IFD of the newer OLYMPUS form.
const MakerTagRow kOlympusEquipmentRows[] = {
    {0x0203, &X::LensName, nullptr, V::Text},
};

// Rows of the 0x2020 sub-IFD. Noise reduction keeps only bit 0, so it can be looked up only as 0
// or 1.
const MakerTagRow kOlympusSettingsRows[] = {
    {0x0202, &X::MeteringMode, "OLY16", V::Number},
    {0x0301, &X::AfMode, "OLY15", V::Number},
    {0x0400, &X::Flash1, "OLY07", V::Number},
    {0x0500, &X::WhiteBalance, "OLY01", V::Number},
    {0x050A, &X::LongExpNr, "OLY14", V::LowBit},      // bit 0: noise reduction
    {0x050F, &X::PictStyle7, "OLY09", V::Signed16},   // gradation
    {0x0520, &X::PictStyle2, "OLY08", V::Number},     // picture mode
    {0x0521, &X::PictStyle5, nullptr, V::Signed16},   // saturation
    {0x0523, &X::PictStyle4, nullptr, V::Signed16},   // contrast
    {0x0524, &X::PictStyle6, nullptr, V::Signed16},   // sharpness
    {0x0525, &X::PictStyle8, "OLY10", V::Number},     // monochrome filter
    {0x0526, &X::Etc1, "OLY11", V::Number},           // toning
    {0x0527, &X::HighIsoNr, "OLY13", V::Signed16},    // noise filter
    {0x0600, &X::DriveMode, "OLY12", V::Number},
    {0x0604, &X::Vr, "OLY06", V::Number},
};

// Settings of a picture developed in the camera.
const MakerTagRow kOlympusDevelopRows[] = {
    {0x010D, &X::PictStyle2, "OLY08", V::Number},
    {0x010E, &X::PictStyle5, nullptr, V::Signed16},
    {0x010F, &X::PictStyle4, nullptr, V::Signed16},
    {0x0110, &X::PictStyle6, nullptr, V::Signed16},
    {0x0111, &X::PictStyle8, "OLY10", V::Number},
    {0x0112, &X::Etc1, "OLY11", V::Number},
    {0x0113, &X::PictStyle7, "OLY09", V::Signed16},
    {0x0120, &X::HighIsoNr, "OLY13", V::Signed16},
};

// Rows of the 0x2040 sub-IFD; its single tag fills ImageSize.
const MakerTagRow kOlympusAspectRows[] = {
    {0x1112, &X::ImageSize, "OLY17", V::Number},
};

// Two tags, 0x1010 and 0x1030, both fill Flash1 through different label tables. The OnOff rows
// have no table, so "ON" or "OFF" is written directly.
const MakerTagRow kFujifilmRows[] = {
    {0x1000, &X::Quality, nullptr, V::Text},
    {0x1001, &X::PictStyle5, "FUJ06", V::Number},     // sharpness
    {0x100E, &X::HighIsoNr, "FUJ04", V::Number},
    {0x1010, &X::Flash1, "FUJ12", V::Number},
    {0x1020, &X::Etc1, nullptr, V::OnOff},            // macro
    {0x1021, &X::AfMode, "FUJ09", V::Number},
    {0x1022, &X::AfAreaMode, "FUJ10", V::Number},
    {0x1030, &X::Flash1, "FUJ13", V::Number},
    {0x1032, &X::PictStyle2, "FUJ03", V::Number},
    {0x1040, &X::PictStyle7, "FUJ07", V::Signed32},   // shadow tone
    {0x1041, &X::PictStyle6, "FUJ07", V::Signed32},   // highlight tone
    {0x1045, &X::PictStyle8, nullptr, V::OnOff},      // lens modulation optimiser
    {0x1047, &X::Flash3, "FUJ14", V::Number},         // grain effect
    {0x1048, &X::ActiveD, "FUJ15", V::Number},        // colour chrome
    {0x1401, &X::PictStyle1, "FUJ01", V::Number},     // film simulation
};

} // namespace

// Tables of the note's own IFD carry subIfd 0.
const MakerTagTable kNikonTags{"NIKON", 0, kNikonRows};
const MakerTagTable kPentaxTags{"PENTAX", 0, kPentaxRows};
const MakerTagTable kSonyTags{"SONY", 0, kSonyRows};
const MakerTagTable kPanasonicTags{"PANASONIC", 0, kPanasonicRows};
const MakerTagTable kOlympusTags{"OLYMPUS", 0, kOlympusRows};
// Order must match the header's "2010, 2020, 2031, 2040", and each entry's subIfd names the
// OLYMPUS sub-IFD its rows come from.
const MakerTagTable kOlympusSubTags[4] = {
    {"OLYMPUS", 0x2010, kOlympusEquipmentRows},
    {"OLYMPUS", 0x2020, kOlympusSettingsRows},
    {"OLYMPUS", 0x2031, kOlympusDevelopRows},
    {"OLYMPUS", 0x2040, kOlympusAspectRows},
};
const MakerTagTable kFujifilmTags{"FUJIFILM", 0, kFujifilmRows};

// The array is a function-local static, so the returned span stays valid for the program's life;
// it holds the seven single tables and the four OLYMPUS sub-tables, ten pointers in all.
std::span<const MakerTagTable *const> MakerTagTables()
{
    static const MakerTagTable *const all[] = {
        &kNikonTags,         &kPentaxTags,        &kSonyTags,          &kPanasonicTags,
        &kOlympusTags,       &kOlympusSubTags[0], &kOlympusSubTags[1], &kOlympusSubTags[2],
        &kOlympusSubTags[3], &kFujifilmTags};
    return all;
}

} // namespace moku
