#pragma once
// Kind numbers of page elements.  The seven free kinds get 150 added inside a
// multi-image cell, 250 inside a contact frame and 350 inside a photo.

#include <initializer_list>

namespace moku {

enum CtlKind : int {
    kNone = 0,
    kPicture = 1,
    kLabel = 2,
    kCalendar = 3,
    kLineYoko = 4,
    kLineTate = 5,
    kPanel = 6,
    kBox = 7,
    kMlImage = 100,
    kMlTitle = 110,
    kMlTitleLabel = 111,
    kMlCaption = 120,
    kMlCaptionLabel = 121,
    kMlKoma = 130,
    kMlKomaImage = 131,
    kMlGutterH = 141,
    kMlGutterV = 142,
    kContact = 200,
    kContactKoma = 210,
    kPhoto = 300,
    kPhotoFrame = 310,
    kPhotoCaption = 320,
    kPhotoCaptionLabel = 321,
};

constexpr int kInMlOffset = 150;
constexpr int kInContactOffset = 250;
constexpr int kInPhotoOffset = 350;

// The highest kind number there is; a layout's "CtlNo" is read within
// 0..kMaxCtlNo, so kind arithmetic never meets a number near the int limits.
constexpr int kMaxCtlNo = 399;

// The free kind (1..7) of a kind number, or 0 for containers and their parts.
// Compared, not subtracted first: any int is safe here.
constexpr int FreeKind(int ctlNo)
{
    for (int off : {0, kInMlOffset, kInContactOffset, kInPhotoOffset})
        if (ctlNo >= off + 1 && ctlNo <= off + 7)
            return ctlNo - off;
    return 0;
}

constexpr bool InMlImageRange(int k) { return k >= 100 && k <= 199; }
constexpr bool InContactRange(int k) { return k >= 200 && k <= 299; }
constexpr bool InPhotoRange(int k) { return k >= 300 && k <= 399; }
constexpr bool IsContainer(int k) { return k == kMlImage || k == kContact || k == kPhoto; }
constexpr bool IsPictureKind(int k) { return FreeKind(k) == kPicture; }
constexpr bool IsLabelKind(int k)
{
    return FreeKind(k) == kLabel || k == kMlTitleLabel || k == kMlCaptionLabel || k == kPhotoCaptionLabel;
}
constexpr bool IsLineKind(int k) { return FreeKind(k) == kLineYoko || FreeKind(k) == kLineTate; }
constexpr bool IsPanelKind(int k) { return FreeKind(k) == kPanel; }
constexpr bool IsCalendarKind(int k) { return FreeKind(k) == kCalendar; }
constexpr bool IsBoxKind(int k) { return FreeKind(k) == kBox; }
constexpr bool IsKomaPartKind(int k)
{
    return k == kMlTitle || k == kMlCaption || k == kMlKoma || k == kMlKomaImage || k == kMlGutterH ||
           k == kMlGutterV || k == kContactKoma || k == kPhotoFrame || k == kPhotoCaption;
}
// Every kind a layout file may carry.
constexpr bool IsKnownKind(int k)
{
    return FreeKind(k) != 0 || IsContainer(k) || IsKomaPartKind(k) || k == kMlTitleLabel ||
           k == kMlCaptionLabel || k == kPhotoCaptionLabel;
}
// KomaNo is stored for grid and contact-sheet kinds.
constexpr bool StoresKomaNo(int k) { return k >= 100 && k <= 299; }

} // namespace moku
