#include "core/editing/ElementClipboard.h"

#include "core/editing/ElementGeometry.h"
#include "imaging/ImagingEngine.h"

#include <climits>
#include <map>

namespace moku {

namespace {

void CopyCommon(const TControl &s, TControl &d)
{
    d.Name = s.Name;
    d.CtlNo = s.CtlNo;
    d.LeftMiri = s.LeftMiri;
    d.TopMiri = s.TopMiri;
    d.WidthMiri = s.WidthMiri;
    d.HeightMiri = s.HeightMiri;
    d.MlImageOya = s.MlImageOya;
    d.KomaNo = s.KomaNo;
    d.PrintFlg = s.PrintFlg;
    d.TateVisible = s.TateVisible;
    d.YokoVisible = s.YokoVisible;
    d.Template = s.Template;
    d.CanMoveFlg = s.CanMoveFlg;
    d.Shadow = s.Shadow;
    d.Visible = s.Visible;
    d.Bounds = s.Bounds;
    d.LastPlaced = s.Bounds;
}

void CopyOwn(const TControl &src, TControl &dst)
{
    if (auto *s = dynamic_cast<const TCustomLabelNW *>(&src)) {
        auto &d = static_cast<TCustomLabelNW &>(dst);
        d.Caption = s->Caption;
        d.Transparent = s->Transparent;
        d.BackColor = s->BackColor;
        d.FontName = s->FontName;
        d.FontColor = s->FontColor;
        d.FSize = s->FSize;
        d.fsBold = s->fsBold;
        d.fsItalic = s->fsItalic;
        d.fsStrikeOut = s->fsStrikeOut;
        d.UnderLine = s->UnderLine;
        d.UnderlineColor = s->UnderlineColor;
        d.WordWrap = s->WordWrap;
        d.Layout = s->Layout;
        d.Alignment = s->Alignment;
        d.TateYokoKbn = s->TateYokoKbn;
        d.Gyoukan = s->Gyoukan;
        d.EditKbn = s->EditKbn;
        d.MaxLength = s->MaxLength;
        d.ItemCord = s->ItemCord;
        d.Format = s->Format;
        d.ImageCtlName = s->ImageCtlName;
        d.OldImageCtlName = s->OldImageCtlName;
        d.ExifItem = s->ExifItem;
        d.ExifTitle = s->ExifTitle;
        d.ExifCtlNM = s->ExifCtlNM;
        d.KM_NM = s->KM_NM;
        d.FrameKbn = s->FrameKbn;
        d.ScaleFlg = s->ScaleFlg;
        d.LongString = s->LongString;
    } else if (auto *s = dynamic_cast<const TLineNW *>(&src)) {
        auto &d = static_cast<TLineNW &>(dst);
        d.Yoko = s->Yoko;
        d.LineWidth = s->LineWidth;
        d.LineColor = s->LineColor;
        d.PenStyle = s->PenStyle;
        d.Transparent = s->Transparent;
        d.ImageCtlName = s->ImageCtlName;
        d.OldImageCtlName = s->OldImageCtlName;
    } else if (auto *s = dynamic_cast<const TImageNW *>(&src)) {
        auto &d = static_cast<TImageNW &>(dst);
        d.CBoxType = s->CBoxType;
        d.CalendarType = s->CalendarType;
        d.BoxType = s->BoxType;
        d.YearFlg = s->YearFlg;
        d.MonthIchi = s->MonthIchi;
        d.English = s->English;
        d.Months = s->Months;
        d.Shift = s->Shift;
        d.FontYearColor = s->FontYearColor;
        d.FontMonthColor = s->FontMonthColor;
        d.FontDayColor = s->FontDayColor;
        d.FontSunColor = s->FontSunColor;
        d.FontSatColor = s->FontSatColor;
        d.FontHolidayColor = s->FontHolidayColor;
        d.FontKinenbiColor = s->FontKinenbiColor;
        d.YearFontName = s->YearFontName;
        d.MonthFontName = s->MonthFontName;
        d.DayFontName = s->DayFontName;
        d.LineWidth = s->LineWidth;
        d.LineColor = s->LineColor;
        d.PenStyle = s->PenStyle;
    } else if (auto *s = dynamic_cast<const TImageWW *>(&src)) {
        auto &d = static_cast<TImageWW &>(dst);
        d.SetWorkingCopy(s->hImage ? IKCopyImage(s->hImage) : 0);
        d.Center = s->Center;
        d.Stretch = s->Stretch;
        d.Transparent = s->Transparent;
        d.FileName = s->FileName;
        d.OldImageCtlName = s->OldImageCtlName;
        d.Rotate = s->Rotate;
        d.TurnX = s->TurnX;
        d.TurnY = s->TurnY;
        d.MAKERNM = s->MAKERNM;
        d.LAYOUTTYPE = s->LAYOUTTYPE;
        d.Exif = s->Exif;
        d.ExifTitle_RT_MD = s->ExifTitle_RT_MD;
        d.EXIFTYPE = s->EXIFTYPE;
        d.ExifTitle_PICTSTYLE_4 = s->ExifTitle_PICTSTYLE_4;
        d.ExifTitle_PICTSTYLE_5 = s->ExifTitle_PICTSTYLE_5;
        d.DisplayJpeg = s->DisplayJpeg;
        d.DisplayImage = s->DisplayImage;
    } else if (auto *s = dynamic_cast<const TPaintBoxWW *>(&src)) {
        auto &d = static_cast<TPaintBoxWW &>(dst);
        d.Color = s->Color;
        if (auto *sp = dynamic_cast<const TMlKomaBaseWW *>(s)) {
            auto &dp = static_cast<TMlKomaBaseWW &>(dst);
            dp.KomaColor = sp->KomaColor;
            dp.Gyou = sp->Gyou;
            dp.Retu = sp->Retu;
            dp.RenNo = sp->RenNo;
            dp.RenNo2 = sp->RenNo2;
            dp.HCount = sp->HCount;
            dp.VCount = sp->VCount;
            dp.LTControl = sp->LTControl;
            dp.Aspect = sp->Aspect;
            dp.Aspect2 = sp->Aspect2;
        } else if (auto *sg = dynamic_cast<const TMlImageWW *>(s)) {
            auto &dg = static_cast<TMlImageWW &>(dst);
            dg.KousiFlg = sg->KousiFlg;
            dg.KousiMiri = sg->KousiMiri;
            dg.KousiColor = sg->KousiColor;
            dg.ImageSetMuki = sg->ImageSetMuki;
            dg.ImageHCnt = sg->ImageHCnt;
            dg.ImageVCnt = sg->ImageVCnt;
            dg.MlColor = sg->MlColor;
            dg.RenCnt = sg->RenCnt;
            dg.KomaColor = sg->KomaColor;
            dg.ImageWidthMiri = sg->ImageWidthMiri;
            dg.ImageHeightMiri = sg->ImageHeightMiri;
            dg.KomaWakuFlg = sg->KomaWakuFlg;
            dg.KomaWakuMiri = sg->KomaWakuMiri;
            dg.KomaWakuColor = sg->KomaWakuColor;
            dg.TitleFlg = sg->TitleFlg;
            dg.TitleMiri = sg->TitleMiri;
            dg.TitleWakuFlg = sg->TitleWakuFlg;
            dg.TitleIchi = sg->TitleIchi;
            dg.TitleColor = sg->TitleColor;
            dg.CaptionFlg = sg->CaptionFlg;
            dg.CaptionMiri = sg->CaptionMiri;
            dg.CaptionIchi = sg->CaptionIchi;
            dg.CaptionColor = sg->CaptionColor;
        } else if (auto *sc = dynamic_cast<const TContactWW *>(s)) {
            auto &dc = static_cast<TContactWW &>(dst);
            dc.FilmType = sc->FilmType;
            dc.KomaCnt = sc->KomaCnt;
            dc.BaseColor = sc->BaseColor;
            dc.WakuColor = sc->WakuColor;
            dc.FilmName = sc->FilmName;
            dc.KomaColor = sc->KomaColor;
            dc.FontName = sc->FontName;
            dc.FontColor = sc->FontColor;
            dc.InjiMode = sc->InjiMode;
            dc.KomaWakuPrint = sc->KomaWakuPrint;
            dc.KomaKankaku = sc->KomaKankaku;
            dc.StartKomaNo = sc->StartKomaNo;
            dc.StartParfolationNo = sc->StartParfolationNo;
        } else if (auto *sh = dynamic_cast<const TPhoto *>(s)) {
            auto &dh = static_cast<TPhoto &>(dst);
            dh.KomaWidthMiri = sh->KomaWidthMiri;
            dh.KomaHeightMiri = sh->KomaHeightMiri;
            dh.KomaRatio = sh->KomaRatio;
            dh.FuchiFlg = sh->FuchiFlg;
            dh.FuchiTopMiri = sh->FuchiTopMiri;
            dh.FuchiBottomMiri = sh->FuchiBottomMiri;
            dh.FuchiRightMiri = sh->FuchiRightMiri;
            dh.FuchiLeftMiri = sh->FuchiLeftMiri;
            dh.FuchiColor = sh->FuchiColor;
            dh.CaptionFlg = sh->CaptionFlg;
            dh.CaptionMiri = sh->CaptionMiri;
            dh.CaptionIchi = sh->CaptionIchi;
            dh.CaptionFuchiFlg = sh->CaptionFuchiFlg;
            dh.CaptionColor = sh->CaptionColor;
        }
    }
}

using CloneMap = std::map<const TControl *, TControl *>;

std::unique_ptr<TControl> CloneTree(const TControl &src, CloneMap &map)
{
    // A box is a TImageNW of a kind that CreateElement knows; unknown kinds
    // fall back to the class of the source.
    std::unique_ptr<TControl> dst = CreateElement(src.CtlNo);
    if (!dst)
        return nullptr;
    CopyCommon(src, *dst);
    CopyOwn(src, *dst);
    map[&src] = dst.get();
    if (src.IsWindowed())
        for (const auto &child : static_cast<const TControlWW &>(src).Children())
            if (auto copy = CloneTree(*child, map))
                static_cast<TControlWW &>(*dst).AddChild(std::move(copy));
    return dst;
}

void Relink(TControl &el, const CloneMap &map)
{
    // A link out of the copied tree would dangle once the original goes;
    // pasting derives it again from the new parents.
    const auto it = map.find(el.MlImageOya);
    el.MlImageOya = it != map.end() ? static_cast<TControlWW *>(it->second) : nullptr;
    if (auto *part = dynamic_cast<TMlKomaBaseWW *>(&el)) {
        // Find the source part to learn which child was its picture.
        for (const auto &[from, to] : map)
            if (to == &el) {
                auto *srcPart = static_cast<const TMlKomaBaseWW *>(from);
                auto pic = map.find(srcPart->Picture);
                part->Picture = pic != map.end() ? static_cast<TImageWW *>(pic->second) : nullptr;
                break;
            }
    }
    if (el.IsWindowed())
        for (const auto &child : static_cast<TControlWW &>(el).Children())
            Relink(*child, map);
}

} // namespace

std::unique_ptr<TControl> CloneElement(const TControl &src)
{
    CloneMap map;
    auto copy = CloneTree(src, map);
    if (copy)
        Relink(*copy, map);
    return copy;
}

void ElementClipboard::Copy(const std::vector<const TControl *> &elements, int designScale)
{
    records_.clear();
    designScale_ = designScale;
    pasteCounter_ = 0;
    int left = INT_MAX, top = INT_MAX;
    for (const TControl *el : elements) {
        const QPoint p = DesignPos(*el);
        left = std::min(left, p.x());
        top = std::min(top, p.y());
    }
    for (const TControl *el : elements)
        if (auto copy = CloneElement(*el))
            records_.push_back({std::move(copy), DesignPos(*el) - QPoint(left, top)});
}

void ElementClipboard::Clear()
{
    records_.clear();
    pasteCounter_ = 0;
}

} // namespace moku
