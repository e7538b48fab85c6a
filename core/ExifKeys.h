/*
 * Defines one fixed, ordered table of the key names that a picture section is written with.
 * Because the table is inline constexpr in a header, every file that includes it shares a single
 * definition.
 */
#pragma once
// The shooting-information keys a picture section carries, in writing order.

#include <array>

namespace moku {

// The size must match the initializer count. More strings than 51 fail to compile, and fewer leave
// null pointers in the last slots.
inline constexpr std::array<const char *, 51> kExifLayoutKeys = {
    "FILENM",      "C_SPC",       "M_MAKE",      "M_MODEL",     "COMMENT",     "DATETIME",
    "DATE",        "TIME",        "LZ_NM",       "LZ_STN",      "LZ_FNO",      "SYTR",
    "SBR",         "RT_HSI",      "RT_MD",       "SK_MD",       "WHITE_BLC",   "ISO",
    "IMG_SZ",      "FL_SIZE",     "GPS_NS",      "GPS_EW",      "GPS_ALTREF",  "GPS_ALT",
    "GPS_TIME",    "GPS_DIRREF",  "GPS_DIREC",   "AF_MD",       "AF_AREA_MD",  "VR",
    "HEIGH_NR",    "FPNR",        "FLASH_1",     "FLASH_2",     "FLASH_3",     "FLASH_4",
    "QUALITY",     "ACTIV_D",     "PICTSTYLE_1", "PICTSTYLE_2", "PICTSTYLE_3", "PICTSTYLE_4",
    "PICTSTYLE_5", "PICTSTYLE_6", "PICTSTYLE_7", "PICTSTYLE_8", "DRIVE_MD",    "BODY_NO",
    "COLOR",       "TITLE",       "PLACE",
};

} // namespace moku
