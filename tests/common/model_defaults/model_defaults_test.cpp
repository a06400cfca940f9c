// The model's defaults in the default private settings, the default
// per-page row and the cover lists: each case builds a small model file,
// fills a fresh copy of the compiled-in template and checks the fields the
// case is about.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "common/model_defaults.h"
#include "common/option_catalogue.h"
#include "common/tray_sections.h"
#include "platform/win_locale.h"
#include "tests/common/model_defaults/model_defaults_fixture.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/framework/default_per_page_row.h"
#include "uiproc/framework/user_locale.h"
#include "uiproc/startup/model_default_settings.h"

namespace quarten_test {
namespace {

// ---- every field the defaults write sits at the offset the loader uses ----

struct FieldOffset {
  const char* field;
  size_t offset;    // in the OEMDEV header
  size_t expected;  // where the model defaults write it
};
// The member path is used twice, as text for the failure message and in offsetof, so a label
// cannot drift away from the member it names. The number is written by hand and is the side that
// stays fixed when the structure changes.
#define FIELD(f, n) \
  { #f, offsetof(OEMDEV, f), n }
// Many offsets are odd, such as 89, 3169 and 5509, so OEMDEV has to stay packed without alignment
// gaps. The spacing also fixes widths: the MM sizes have cx and cy 2 bytes apart, the IN sizes 4.
// Inserting or widening a member shifts each entry behind it.
const FieldOffset kWrittenFields[] = {
    FIELD(nOrientation, 72),
    FIELD(nPaperSize, 74),
    FIELD(sizPaper.cx, 76),
    FIELD(sizPaper.cy, 78),
    FIELD(rcMargin.left, 80),
    FIELD(rcMargin.top, 82),
    FIELD(rcMargin.right, 84),
    FIELD(rcMargin.bottom, 86),
    FIELD(sizInUserDefPaperMM.cx, 89),
    FIELD(sizInUserDefPaperMM.cy, 91),
    FIELD(sizInUserDefPaperIN.cx, 96),
    FIELD(sizInUserDefPaperIN.cy, 100),
    FIELD(nOutPaperSize, 104),
    FIELD(sizOutPaper.cx, 106),
    FIELD(sizOutPaper.cy, 108),
    FIELD(sizOutUserDefPaperMM.cx, 111),
    FIELD(sizOutUserDefPaperMM.cy, 113),
    FIELD(sizOutUserDefPaperIN.cx, 116),
    FIELD(sizOutUserDefPaperIN.cy, 120),
    FIELD(bScaleAuto, 124),
    FIELD(nScale, 126),
    FIELD(nDefaultSource, 128),
    FIELD(nMediaType, 130),
    FIELD(nFeedDirection, 132),
    FIELD(byDocWeightUnit, 134),
    FIELD(PTInfoAuto.nPaperType2, 171),
    FIELD(PTInfoAuto.nPaperWeight, 173),
    FIELD(PTInfoAuto.nPaperColor, 177),
    FIELD(PTInfoAuto.nPaperPrePunched, 179),
    FIELD(PTInfoEach, 180),
    FIELD(nCopies, 826),
    FIELD(bCollate, 828),
    FIELD(nPrintPosition, 830),
    FIELD(bHDDSave, 1038),
    FIELD(bPopupDocNameDlg, 1039),
    FIELD(bPaperOption1, 1560),
    FIELD(bPaperOption2, 1561),
    FIELD(nDuplex, 3152),
    FIELD(nBinding, 3169),
    FIELD(bBindingSame, 3170),
    FIELD(nBindingUp, 3172),
    FIELD(nBindingDown, 3174),
    FIELD(nBindingUp_Inch, 3176),
    FIELD(nBindingDown_Inch, 3178),
    FIELD(nStapleMode, 3245),
    FIELD(nStapleWidth, 3246),
    FIELD(nPunchNum, 3248),
    FIELD(nOutBin, 3250),
    FIELD(nOutputMode, 3252),
    FIELD(nFoldingMode, 3256),
    FIELD(nLayoutMode, 3259),
    FIELD(nPageLoopNum, 3262),
    FIELD(nTabPaperEjection, 3266),
    FIELD(bPaperArrangement, 3274),
    FIELD(nCoverTray, 3276),
    FIELD(PBCoverPPFValue.nPPFIndex, 3405),
    FIELD(byPB_UserPaperUnit, 3428),
    FIELD(sizPB_UserPaperMM.cx, 3429),
    FIELD(sizPB_UserPaperMM.cy, 3431),
    FIELD(sizPB_UserPaperIN.cx, 3436),
    FIELD(sizPB_UserPaperIN.cy, 3440),
    FIELD(nFrontCoverMode, 3453),
    FIELD(nFrontCoverTray, 3454),
    FIELD(nBackCoverMode, 3608),
    FIELD(nBackCoverTray, 3610),
    FIELD(nOHPMode, 3764),
    FIELD(nOHPTray, 3766),
    FIELD(CoverMFP.nPIFCoverTray, 3769),
    FIELD(CoverMFP.nPIFCoverNum, 3771),
    FIELD(CoverMFP.nPIBCoverTray, 3774),
    FIELD(CoverMFP.nPIBCoverNum, 3776),
    FIELD(wWmkListPos, 3792),
    FIELD(WmkInfo.szWmkTitle, 3826),
    FIELD(WmkInfo.szWmkStr, 3890),
    FIELD(WmkInfo.szFontName, 4148),
    FIELD(WmkInfo.nStyle, 4212),
    FIELD(WmkInfo.wSize, 4214),
    FIELD(WmkInfo.crColor, 4216),
    FIELD(WmkInfo.nAngle, 4220),
    FIELD(WmkInfo.ptWmkPos.x, 4222),
    FIELD(WmkInfo.ptWmkPos.y, 4226),
    FIELD(WmkInfo.wFrame, 4238),
    FIELD(nNumberingDensity, 4246),
    FIELD(nNumberingStartNum, 4250),
    FIELD(nHFE_HeaderPos, 4276),
    FIELD(nHFE_FooterPos, 4277),
    FIELD(nCSE_CopyProtectOp, 4279),
    FIELD(nStampType, 4357),
    FIELD(nFixedStamp, 4358),
    FIELD(nRecordStamp, 4359),
    FIELD(nBackPattern, 4374),
    FIELD(nCPE_CP_Density, 4378),
    FIELD(nCPE_SS_Density, 4384),
    FIELD(DateTimePageNo.nPN_PrintCover, 4410),
    FIELD(dwOvlSrcType, 4672),
    FIELD(nCM_CornerLength, 4700),
    FIELD(nCM_OffsetX, 4702),
    FIELD(nCM_OffsetY, 4704),
    FIELD(nColAdj_ScrImage, 4710),
    FIELD(nColAdj_ScrTextGraph, 4712),
    FIELD(ColAdj_ColConfInfo.nIndex, 4714),
    FIELD(nCCD_RGBConv, 4910),
    FIELD(nCCD_RGBRender_Img, 5010),
    FIELD(nCCD_RGBRender_Graph, 5012),
    FIELD(nCCD_RGBRender_Text, 5014),
    FIELD(bCCD_AltCol, 5508),
    FIELD(nColorMode, 5509),
    FIELD(nColorMatch, 5510),
    FIELD(ColorAdjustMFP.OthersAll.nPureBlack, 5525),
    FIELD(ColorAdjustMFP.EachText.Others.nPureBlack, 5536),
    FIELD(ColorAdjustMFP.EachPhoto.Others.nPureBlack, 5547),
    FIELD(ColorAdjustMFP.EachEtcType2.Others.nPureBlack, 5560),
    FIELD(nMonoDensity, 5563),
    FIELD(nMonoBrightness, 5564),
    FIELD(nMonoContrast, 5565),
    FIELD(byResolution, 5569),
    FIELD(nResoH, 5570),
    FIELD(nResoV, 5572),
    FIELD(nResoHV, 5574),
    FIELD(nBitsPixel, 5576),
    FIELD(bSmoothing, 5585),
    FIELD(nSmoothing, 5586),
    FIELD(bThinning, 5588),
    FIELD(nThinning, 5589),
    FIELD(nPrintBlack, 5591),
    FIELD(bEdgeType, 5592),
    FIELD(nEdgeType, 5593),
    FIELD(bAutoTrapping, 5594),
    FIELD(ColorImage.nColorChg, 5597),
    FIELD(ColorImage.nScreen, 5598),
    FIELD(ColorImage.nMkBlack, 5599),
    FIELD(ColorChar.nColorChg, 5601),
    FIELD(ColorChar.nScreen, 5602),
    FIELD(ColorChar.nMkBlack, 5603),
    FIELD(ColorGraphics.nColorChg, 5605),
    FIELD(ColorGraphics.nScreen, 5606),
    FIELD(ColorGraphics.nMkBlack, 5607),
    FIELD(nColorGraphics, 5609),
    FIELD(nSimProfileMode, 5610),
    FIELD(SimProfile.dwSrcType, 5776),
    FIELD(nDestProfileMode, 5784),
    FIELD(DestProfile.dwSrcType, 5950),
    FIELD(nCommonRGBColor, 5964),
    FIELD(nImageRGBColor, 5966),
    FIELD(nCharRGBColor, 5968),
    FIELD(nGraphicsRGBColor, 5970),
    FIELD(CharRGBSc.szProfileName, 5972),
    FIELD(CharRGBSc.dwSrcType, 6136),
    FIELD(ImageRGBSc.szProfileName, 6144),
    FIELD(ImageRGBSc.dwSrcType, 6308),
    FIELD(GraphRGBSc.szProfileName, 6316),
    FIELD(GraphRGBSc.dwSrcType, 6480),
    FIELD(nCharDestColor, 6488),
    FIELD(nImageDestColor, 6490),
    FIELD(nGraphDestColor, 6492),
    FIELD(bImageEdgeEnhance, 7010),
    FIELD(bCharEdgeEnhance, 7011),
    FIELD(bGraphEdgeEnhance, 7012),
    FIELD(bMatchPaperColor, 7013),
    FIELD(nSimCMYKGray, 7014),
    FIELD(nTTFont, 7018),
    FIELD(nFontDownLoad, 7019),
    FIELD(nOutlineArea, 8888),
    FIELD(bRectOutMode, 8896),
    FIELD(bChkBlankRatio, 8898),
    FIELD(nChkBlankRatio, 8899),
    FIELD(sizServerPaper.cx, 9566),
    FIELD(sizServerPaper.cy, 9568),
    FIELD(nThinningArea, 11329),
};
#undef FIELD

TEST(ModelDefaultFields, every_written_field_lies_at_its_loader_offset) {
  // EXPECT lets the loop go on after a mismatch. The first field reported then shows where the
  // layout began to shift.
  for (const FieldOffset& f : kWrittenFields) EXPECT_EQ(f.offset, f.expected) << f.field;
}

// ---- the template, per-page row and cover lists filled from a model ----

struct Filled {
  // The template under test, a private copy, so a case cannot disturb the library's own template.
  OEMDEV t;
  // The per-page row is kept as raw bytes and read through the KPD_PPROW offsets, the way the fill
  // addresses it.
  std::array<BYTE, KPD_PPROW_SIZE> row;
  // The two list pointers refer to rows owned elsewhere, or are null when no list applies. Nothing
  // here frees them.
  BYTE* front;
  BYTE* back;
  // Copied from the device configuration after the fill, so that check needs only this one
  // structure.
  int32_t excelJobCtrl;

  template <typename T>
  T RowAt(size_t at) const {
    // Copying the bytes avoids a misaligned or wrongly typed access, since an offset in the row
    // need not suit T. The caller has to name the field's real width: a wider T would take in the
    // neighbouring bytes.
    T v;
    std::memcpy(&v, row.data() + at, sizeof(v));
    return v;
  }
};

// One row of the table below. A null function skips its step, and check is the only one a case
// must supply. Since start works on a copy of the compiled-in template, a case can plant a value
// and then see whether the fill replaced or kept it.
struct Case {
  const char* name;
  std::function<void(Model&)> model;
  std::function<void(Cfg_DeviceConfig&)> config;  // switches set on the built record
  std::function<void(OEMDEV&)> start;             // changes to the compiled-in template
  // Null takes the model's default paper. A key that names no paper does the same.
  const char* paperKey;
  // Stands in for the locale's answer, so these cases do not depend on the user's settings.
  bool usMeasure;
  std::function<void(const Filled&)> check;
};

// Paper sizes are in tenths of a millimetre: A4 is 210 by 297 mm, hence 2100 by 2970.
const Paper kA4 = {"A4", 9, 2100, 2970};
const Paper kA3 = {"A3", 8, 2970, 4200};

// A4 is the default and A3 the alternative, so a test can tell from the size whether a paper key
// was followed.
void Papers(Model& m) {
  AddPapers(m, {kA4, kA3}, 0);
}

// This switch decides the scale of the inch fields: thousandths of an inch with it, hundredths
// without. The first two cases show the same paper under both settings.
void Mfp(Cfg_DeviceConfig& c) {
  c.FigureTypeMFP = 1;
}

// Compares up to the first zero unit, so the field must be terminated. What follows the terminator
// is not looked at.
void ExpectWide(const WCHAR* field, const std::u16string& expected) {
  EXPECT_EQ(std::u16string(field), expected);
}

// An 80-byte watermark record.
kpdw::Block WatermarkRecord(const std::string& key, const std::u16string& title, uint32_t colour,
                            int32_t x) {
  // The fields land at these offsets: keyword 0, title 20, text 32, font 44, style 48, size 52,
  // colour 56, angle 60, x 64, y 68 and frame 72. The zero runs between them hold these places, so
  // a changed run moves everything after it.
  kpdw::Block b(80);
  b.U32(kpdw::Expr::PooledA(key)).Zeros(16);
  b.U32(kpdw::Expr::PooledW(title)).Zeros(8).U32(kpdw::Expr::PooledW(u"CONFIDENTIAL")).Zeros(8);
  b.U32(kpdw::Expr::PooledW(u"Arial"))
      .U16(2)
      .Zeros(2)
      .U16(48)
      .Zeros(2)
      .U32(colour)
      .U16(45)
      .Zeros(2);
  // The cast keeps the bit pattern of a negative x: -20 is stored as 0xFFFFFFEC and reads back as
  // -20 through a signed field.
  b.U32(static_cast<uint32_t>(x)).U32(7).U16(1);
  return b;
}

kpdw::Block ResolutionRecord(const std::string& key, uint16_t dpi, uint32_t bitsPerPixel) {
  // The keyword is at 0, the two resolutions at 20 and 24, their hundredth at 28 and the depth at
  // 32, which fills the 36 bytes exactly. For 1200 dpi the field at 28 holds 12.
  kpdw::Block b(36);
  b.U32(kpdw::Expr::PooledA(key))
      .Zeros(16)
      .U16(dpi)
      .Zeros(2)
      .U16(dpi)
      .Zeros(2)
      .U16(dpi / 100)
      .Zeros(2);
  b.U32(bitsPerPixel);
  return b;
}

// The members are positional, so the nulls matter: after the name come model, config, start, paper
// key, measure and check. Cases of the kind "is left" plant an unusual value in start and expect
// to find it again.
const Case kCases[] = {
    {"mfp_inch_fields_hold_thousandths", Papers, Mfp, nullptr, nullptr, false,
     [](const Filled& f) {
       // 210 mm is 8.2677 inches, rounded to 8268 thousandths, and 297 mm is 11.6929 inches,
       // rounded to 11693. The template and the per-page row must use the same scale.
       EXPECT_EQ(+f.t.nPaperSize, 9);
       EXPECT_EQ(+f.t.rcMargin.bottom, 43);
       EXPECT_EQ(+f.t.sizInUserDefPaperIN.cx, 8268);
       EXPECT_EQ(+f.t.sizOutUserDefPaperIN.cy, 11693);
       EXPECT_EQ(f.RowAt<int32_t>(KPD_PPROW_PAPER_IN), 8268);
     }},
    {"other_models_inch_fields_hold_hundredths", Papers, nullptr, nullptr, nullptr, false,
     [](const Filled& f) {
       // The same 210 mm in hundredths of an inch, 826.77, rounds to 827.
       EXPECT_EQ(+f.t.sizInUserDefPaperIN.cx, 827);
       EXPECT_EQ(+f.t.sizOutUserDefPaperIN.cx, 827);
       EXPECT_EQ(f.RowAt<int32_t>(KPD_PPROW_PAPER_IN), 827);
     }},
    {"out_paper_357_takes_the_document_paper",
     [](Model& m) {
       Papers(m);
       auto& out = m.AddRecords("OutPaperSize", 324);
       // The id stands at byte 16 and the size at 24 and 28. The size of 1000 by 1000 is a decoy
       // that must not reach the template.
       out.AddRecord(kpdw::Block(324)
                         .U32(kpdw::Expr::PooledA("SameAsPaper"))
                         .Zeros(12)
                         .U32(357)
                         .Zeros(4)
                         .U32(1000)
                         .U32(1000));
       out.default_record = 0;
     },
     nullptr, nullptr, "A3", false,
     [](const Filled& f) {
       // Id 357 means "same as the document". The id itself is kept, while the size comes from the
       // paper chosen by the key, A3 with 2970 by 4200.
       EXPECT_EQ(+f.t.nOutPaperSize, 357);
       EXPECT_EQ(+f.t.sizOutPaper.cx, 2970);
       EXPECT_EQ(+f.t.sizOutPaper.cy, 4200);
     }},
    {"out_paper_of_its_own_keeps_its_size",
     [](Model& m) {
       Papers(m);
       auto& out = m.AddRecords("OutPaperSize", 324);
       // With an ordinary id such as 13 the record's own 1820 by 2570 counts, even though the
       // document paper is A4.
       out.AddRecord(kpdw::Block(324)
                         .U32(kpdw::Expr::PooledA("OutB5"))
                         .Zeros(12)
                         .U32(13)
                         .Zeros(4)
                         .U32(1820)
                         .U32(2570));
       out.default_record = 0;
     },
     nullptr, nullptr, nullptr, false,
     [](const Filled& f) {
       EXPECT_EQ(+f.t.nOutPaperSize, 13);
       EXPECT_EQ(+f.t.sizOutPaper.cx, 1820);
     }},
    {"unknown_paper_key_falls_back_to_the_default_paper_everywhere", Papers, Mfp, nullptr,
     "Tabloid", true,
     [](const Filled& f) {
       // Document, output, server and per-page paper must all fall back to A4 together. If one of
       // them were left out, the settings would name one paper and carry the size of another.
       EXPECT_EQ(+f.t.nPaperSize, 9);
       EXPECT_EQ(+f.t.sizInUserDefPaperMM.cx, 2100);
       EXPECT_EQ(+f.t.sizOutUserDefPaperMM.cy, 2970);
       EXPECT_EQ(+f.t.sizServerPaper.cx, 2100);
       EXPECT_EQ(+f.t.sizServerPaper.cy, 2970);
       // Follows the usMeasure argument, which is true in this case. The next case passes false
       // and expects 0.
       EXPECT_EQ(f.RowAt<BYTE>(KPD_PPROW_US_MEASURE), 1);
       EXPECT_EQ(f.RowAt<int32_t>(KPD_PPROW_PAPER_MM), 2100);
       EXPECT_EQ(f.RowAt<int32_t>(KPD_PPROW_PAPER_MM + 4), 2970);
       EXPECT_EQ(f.RowAt<int32_t>(KPD_PPROW_PAPER_IN + 4), 11693);
       EXPECT_EQ(+f.t.byPB_UserPaperUnit, 1);
     }},
    {"paper_key_chooses_its_paper_case_ignored", Papers, nullptr, nullptr, "a3", false,
     [](const Filled& f) {
       // The key "a3" finds the record "A3", and A3 is not the default, so a case-sensitive search
       // would show up here as paper 9.
       EXPECT_EQ(+f.t.nPaperSize, 8);
       EXPECT_EQ(+f.t.sizServerPaper.cy, 4200);
       EXPECT_EQ(f.RowAt<BYTE>(KPD_PPROW_US_MEASURE), 0);
     }},
    {"image_shift_back_offset_in_tenths_and_thousandths",
     [](Model& m) { AddNumber(m, "ImgShiftMFP_BackO", 5); }, nullptr,
     [](OEMDEV& t) { t.ImgShiftFronSide.nOffset = 11; }, nullptr, false,
     [](const Filled& f) {
       // The model gives whole millimetres. 5 mm becomes 50 tenths, and 0.19685 inch becomes 197
       // thousandths. The front offset has no section in this model and keeps the 11 planted by
       // start.
       EXPECT_EQ(+f.t.ImgShiftBackSide.nOffset, 50);
       EXPECT_EQ(+f.t.ImgShiftBackSide.nOffset_Inch, 197);
       EXPECT_EQ(+f.t.ImgShiftFronSide.nOffset, 11);
     }},
    {"image_shift_interval2_inch_is_32_bit",
     [](Model& m) { AddNumber(m, "ImgShiftPOD_FrontI", 1000); }, nullptr, nullptr, nullptr, false,
     [](const Filled& f) {
       // 1000 mm is 39370 thousandths of an inch, more than a signed 16-bit field can hold
       // (32767), so this check fails if the value is narrowed on the way.
       EXPECT_EQ(+f.t.ImgShiftFronSide.nInterval2, 10000);
       EXPECT_EQ(+f.t.ImgShiftFronSide.nInterval2_Inch, 39370);
     }},
    {"image_shift_too_large_for_its_field_keeps_the_built_in_value",
     [](Model& m) {
       // Both numbers leave the 16-bit range once multiplied by 10, and both would wrap to
       // something believable. 2080374816 is 0x7C000020, and the low 16 bits of its tenfold are
       // 320, as if the model had said 32 mm. -3277 gives -32770, which would wrap to 32766. The
       // range has to be checked before the value is narrowed.
       AddNumber(m, "ImgShiftPOD_FrontH", 2080374816);
       AddNumber(m, "ImgShiftPOD_BackV", -3277);
     },
     nullptr,
     [](OEMDEV& t) {
       // Small, plausible values, so that keeping them is clearly different from clamping to a
       // limit or clearing to 0.
       t.ImgShiftFronSide.nX = 12;
       t.ImgShiftBackSide.nY = -7;
     },
     nullptr, false,
     [](const Filled& f) {
       EXPECT_EQ(+f.t.ImgShiftFronSide.nX, 12);
       EXPECT_EQ(+f.t.ImgShiftBackSide.nY, -7);
     }},
    {"text_density_300_clamps_to_black", [](Model& m) { AddNumber(m, "WM_TextDensity", 300); },
     [](Cfg_DeviceConfig& c) { c.ColorDevice = 0; }, nullptr, nullptr, false,
     [](const Filled& f) { EXPECT_EQ(+f.t.WmkInfo.crColor, 0); }},
    {"text_density_minus_5_clamps_to_white", [](Model& m) { AddNumber(m, "WM_TextDensity", -5); },
     [](Cfg_DeviceConfig& c) { c.ColorDevice = 0; }, nullptr, nullptr, false,
     [](const Filled& f) { EXPECT_EQ(+f.t.WmkInfo.crColor, 0xFFFFFF); }},
    {"text_density_on_a_colour_device_with_grey_switch",
     [](Model& m) { AddNumber(m, "WM_TextDensity", 64); },
     [](Cfg_DeviceConfig& c) { c.ColorDevice = 1, c.WatermarkColor = 2; }, nullptr, nullptr, false,
     [](const Filled& f) { EXPECT_EQ(+f.t.WmkInfo.crColor, 0xBFBFBF); }},
    {"mono_device_without_density_gets_mid_grey", nullptr,
     [](Cfg_DeviceConfig& c) { c.ColorDevice = 0; },
     [](OEMDEV& t) { t.WmkInfo.crColor = 0x0000FF; }, nullptr, false,
     [](const Filled& f) { EXPECT_EQ(+f.t.WmkInfo.crColor, 0x808080); }},
    {"watermark_default_entry_fills_the_job_watermark",
     [](Model& m) {
       // The default is the second record, so the list position must be 1, and the fields must
       // come from WM_Secret and not from the first record.
       auto& s = m.AddRecords("Watermark", 80);
       s.AddRecord(WatermarkRecord("WM_None", u"none", 0, 0));
       s.AddRecord(WatermarkRecord(
           "WM_Secret", u"A title that is far longer than thirty-one characters", 0xFF, -20));
       s.default_record = 1;
     },
     [](Cfg_DeviceConfig& c) { c.ColorDevice = 1; }, nullptr, nullptr, false,
     [](const Filled& f) {
       EXPECT_EQ(+f.t.wWmkListPos, 1);
       // The title is cut to 31 characters so that the terminator still fits: the field runs from
       // offset 3826 to 3890, which is 64 bytes or 32 units.
       ExpectWide(f.t.WmkInfo.szWmkTitle, u"A title that is far longer than");
       ExpectWide(f.t.WmkInfo.szWmkStr, u"CONFIDENTIAL");
       ExpectWide(f.t.WmkInfo.szFontName, u"Arial");
       EXPECT_EQ(+f.t.WmkInfo.nStyle, 2);
       EXPECT_EQ(+f.t.WmkInfo.wSize, 48);
       // On a colour device the record's own colour is kept. The cases above with ColorDevice 0
       // replace the colour with a grey.
       EXPECT_EQ(+f.t.WmkInfo.crColor, 0xFF);
       EXPECT_EQ(+f.t.WmkInfo.nAngle, 45);
       EXPECT_EQ(+f.t.WmkInfo.ptWmkPos.x, -20);
       EXPECT_EQ(+f.t.WmkInfo.ptWmkPos.y, 7);
       EXPECT_EQ(+f.t.WmkInfo.wFrame, 1);
     }},
    {"watermark_none_sets_only_the_position",
     [](Model& m) {
       // WM_None is the default here and stands second, so the position alone shows that it was
       // found.
       auto& s = m.AddRecords("Watermark", 80);
       s.AddRecord(WatermarkRecord("WM_Secret", u"Secret", 0xFF, 0));
       s.AddRecord(WatermarkRecord("WM_None", u"none", 0, 0));
       s.default_record = 1;
     },
     [](Cfg_DeviceConfig& c) { c.ColorDevice = 1; }, [](OEMDEV& t) { t.WmkInfo.wSize = 99; },
     nullptr, false,
     [](const Filled& f) {
       EXPECT_EQ(+f.t.wWmkListPos, 1);
       // The size in the WM_None record is 48, so a 99 that survives proves that the record's
       // fields were not copied.
       EXPECT_EQ(+f.t.WmkInfo.wSize, 99);
     }},
    {"binding_edge_off_forces_an_mfp_edge", nullptr, [](Cfg_DeviceConfig& c) { c.BindingEdge = 0; },
     [](OEMDEV& t) { t.nBinding = 3; }, nullptr, false,
     [](const Filled& f) { EXPECT_EQ(+f.t.nBinding, 14); }},
    {"binding_edge_off_takes_the_mfp_default",
     [](Model& m) {
       // RightBinding, at index 1, translates to 16. The case before has no such section and gets
       // 14. In both the planted 3 is replaced, because with BindingEdge off that value must not
       // stay.
       AddKeys(m, "BindingEdge_MFP", {"AutoBinding", "RightBinding"}, 1);
     },
     [](Cfg_DeviceConfig& c) { c.BindingEdge = 0; }, [](OEMDEV& t) { t.nBinding = 3; }, nullptr,
     false, [](const Filled& f) { EXPECT_EQ(+f.t.nBinding, 16); }},
    {"binding_edge_on_follows_the_orientation",
     [](Model& m) { AddKey(m, "BindingEdge_PRN_Portrait", "ShortEdgeTop"); },
     [](Cfg_DeviceConfig& c) { c.BindingEdge = 1; }, [](OEMDEV& t) { t.nOrientation = 1; }, nullptr,
     false, [](const Filled& f) { EXPECT_EQ(+f.t.nBinding, 6); }},
    {"binding_edge_on_landscape_without_section_is_long_edge_top",
     [](Model& m) { AddKey(m, "BindingEdge_PRN_Portrait", "ShortEdgeTop"); },
     [](Cfg_DeviceConfig& c) { c.BindingEdge = 1; }, [](OEMDEV& t) { t.nOrientation = 2; }, nullptr,
     false, [](const Filled& f) { EXPECT_EQ(+f.t.nBinding, 2); }},
    {"binding_shifts_in_thousandths_and_same_flag",
     [](Model& m) {
       // Unlike the image shifts, these numbers are already in tenths of a millimetre: 127 is 12.7
       // mm, exactly half an inch, so the inch field becomes 500.
       AddNumber(m, "BindShift_Front", 127);
       AddNumber(m, "BindShift_Back", 127);
     },
     nullptr, nullptr, nullptr, false,
     [](const Filled& f) {
       EXPECT_EQ(+f.t.nBindingUp, 127);
       EXPECT_EQ(+f.t.nBindingDown_Inch, 500);
       // Front and back carry the same number, which sets the "same" flag.
       EXPECT_EQ(+f.t.bBindingSame, 1);
     }},
    {"font_substitute_without_apply_flag_keeps_truetype",
     [](Model& m) { AddKey(m, "FontSubstitute", "FontSubstituteON"); }, nullptr, nullptr, nullptr,
     false, [](const Filled& f) { EXPECT_EQ(+f.t.nTTFont, 1); }},
    {"font_substitute_on_with_apply_flag_substitutes",
     [](Model& m) { AddKey(m, "FontSubstitute", "FontSubstituteON", KPD_SECTION_APPLY_DEFAULT); },
     nullptr, nullptr, nullptr, false, [](const Filled& f) { EXPECT_EQ(+f.t.nTTFont, 0); }},
    {"font_download_with_apply_flag_takes_its_list_value",
     [](Model& m) { AddKey(m, "FontDownload", "BitmapDownload", KPD_SECTION_APPLY_DEFAULT); },
     nullptr, nullptr, nullptr, false, [](const Filled& f) { EXPECT_EQ(+f.t.nFontDownLoad, 2); }},
    {"font_download_unknown_keyword_is_outline",
     [](Model& m) { AddKey(m, "FontDownload", "SomethingElse", KPD_SECTION_APPLY_DEFAULT); },
     nullptr, [](OEMDEV& t) { t.nFontDownLoad = 3; }, nullptr, false,
     [](const Filled& f) { EXPECT_EQ(+f.t.nFontDownLoad, 1); }},
    {"device_stamps_take_their_position",
     [](Model& m) {
       // With CopyProtect at 256 the stamps are the device's own, and an entry's place in its list
       // becomes the value: CPDE_String3 gives 3. The lower-case pattern keyword shows that this
       // match ignores case. The header position is present only to prove that it is not applied
       // in this mode.
       AddKey(m, "CPDE_String", "CPDE_String3");
       AddKey(m, "CPDE_Pattern", "cpde_pattern8");
       AddKey(m, "HFE_HeaderPosition", "HFE_HeaderRight");
     },
     [](Cfg_DeviceConfig& c) { c.CopyProtect = 256; }, [](OEMDEV& t) { t.nHFE_HeaderPos = 0; },
     nullptr, false,
     [](const Filled& f) {
       EXPECT_EQ(+f.t.nFixedStamp, 3);
       EXPECT_EQ(+f.t.nBackPattern, 8);
       EXPECT_EQ(+f.t.nHFE_HeaderPos, 0);  // nothing else of the stamps runs
     }},
    {"machine_setting_stamp_is_a_record_stamp",
     [](Model& m) {
       // Under dialog type 3 one section can name either a fixed or a recorded stamp, and the
       // keyword decides. CPE_MachineSetting2 is a recorded one, so the stamp type becomes 1 and
       // the number goes to nRecordStamp. The planted nFixedStamp of 6 stays.
       AddKey(m, "CPE_StringTYPE3_op", "CPE_MachineSetting2");
       AddKey(m, "CPE_CP_Pattern", "CPE_CP_Pattern2");
       AddKey(m, "CSE_CP_Pattern", "CSE_CP_Pattern5");
       AddKey(m, "CopyProtect_op", "CP_PasswordCopy");
       AddKey(m, "HFE_FooterPosition", "HFE_FooterCenter");
     },
     [](Cfg_DeviceConfig& c) { c.CopyProtect = 1, c.CopyProtect_DlgType = 3; },
     [](OEMDEV& t) { t.nFixedStamp = 6; }, nullptr, false,
     [](const Filled& f) {
       EXPECT_EQ(+f.t.nStampType, 1);
       EXPECT_EQ(+f.t.nRecordStamp, 2);
       EXPECT_EQ(+f.t.nFixedStamp, 6);
       EXPECT_EQ(+f.t.nBackPattern, 5);  // the later pattern list wins
       EXPECT_EQ(+f.t.nCSE_CopyProtectOp, 2);
       // The footer is filled here, in contrast to the device-stamp case, where the header
       // position was skipped.
       EXPECT_EQ(+f.t.nHFE_FooterPos, 2);
     }},
    {"fixed_stamp_under_dialog_type_3",
     [](Model& m) { AddKey(m, "CPE_StringTYPE3_op", "CPE_TopSecret"); },
     [](Cfg_DeviceConfig& c) { c.CopyProtect = 1, c.CopyProtect_DlgType = 3; },
     [](OEMDEV& t) { t.nStampType = 1; }, nullptr, false,
     [](const Filled& f) {
       // The reverse of the case before: a fixed stamp has to set the type back from the planted 1
       // to 0 as well as store its number. Otherwise the settings would still point to a recorded
       // stamp.
       EXPECT_EQ(+f.t.nStampType, 0);
       EXPECT_EQ(+f.t.nFixedStamp, 7);
     }},
    {"resolution_default_gives_its_position_and_depth",
     [](Model& m) {
       // The two records differ in resolution and in depth, so taking any field from the first one
       // would show.
       auto& s = m.AddRecords("Resolution", 36);
       s.AddRecord(ResolutionRecord("Reso600", 600, 24));
       s.AddRecord(ResolutionRecord("Reso1200", 1200, 1));
       s.default_record = 1;
     },
     nullptr, nullptr, nullptr, false,
     [](const Filled& f) {
       // byResolution is the position in the list, not a resolution. The figures themselves come
       // from the default record, with 1200 / 100 = 12 in nResoHV.
       EXPECT_EQ(+f.t.byResolution, 1);
       EXPECT_EQ(+f.t.nResoH, 1200);
       EXPECT_EQ(+f.t.nResoHV, 12);
       EXPECT_EQ(+f.t.nBitsPixel, 1);
     }},
    {"colour_lists_translate_their_defaults",
     [](Model& m) {
       // Each section is a keyword list of its own with its own translation, so the resulting
       // numbers cannot be compared across sections. The keywords stand alone in their lists and
       // are therefore the defaults.
       AddKey(m, "ColorSetting", "Color_Web");
       AddKey(m, "Img_Halftone", "Img_Smooth");
       AddKey(m, "Graph_Halftone", "Graph_HalftoneImage");
       AddKey(m, "Text_RGBProf", "Text_sRGB");
       AddKey(m, "Img_RGBProf", "Img_AdobeRGB1998");  // only in the full list
       AddKey(m, "SimulationProf", "Simu_DIC");
       AddKey(m, "Graphics", "Graph_MatchImage");
       AddKey(m, "MatchPaperColor", "MatchPaperColorON");
       AddKey(m, "ColAdj_PureBlack", "OT_PureBlack_ON");
       AddKey(m, "ChkBlankRatio_op", "ChkBlankRatio_50");
     },
     nullptr, [](OEMDEV& t) { t.nImageRGBColor = 77; }, nullptr, false,
     [](const Filled& f) {
       EXPECT_EQ(+f.t.nColorMatch, 5);
       EXPECT_EQ(+f.t.ColorImage.nScreen, 2);
       EXPECT_EQ(+f.t.ColorGraphics.nScreen, 4);
       EXPECT_EQ(+f.t.nCharRGBColor, 1);
       // The image profile's keyword is not among those the fill translates here, so the planted
       // 77 stays. An unknown keyword must not turn into 0, which could pass for a real choice.
       EXPECT_EQ(+f.t.nImageRGBColor, 77);
       EXPECT_EQ(+f.t.nSimProfileMode, 5);
       EXPECT_EQ(+f.t.nColorGraphics, 1);
       EXPECT_EQ(+f.t.bMatchPaperColor, 1);
       // One pure-black setting is spread over several adjustment groups. The general group and
       // the last of the separate ones are checked, so a copy that stopped early would fail.
       EXPECT_EQ(+f.t.ColorAdjustMFP.OthersAll.nPureBlack, 2);
       EXPECT_EQ(+f.t.ColorAdjustMFP.EachEtcType2.Others.nPureBlack, 2);
       EXPECT_EQ(+f.t.nChkBlankRatio, 50);
     }},
    // The image compression is one of the Quality page's methods: the
    // list's default entry, and the template's value without the section.
    {"image_compression_takes_the_lists_default",
     [](Model& m) {
       // The default is the second keyword. Comp_JPEG translates to 4, so the value is neither the
       // position in the list nor the planted 0.
       AddKeys(m, "ImageCompression", {"Comp_DeltaRow", "Comp_JPEG"}, 1);
     },
     nullptr, [](OEMDEV& t) { t.nCompressMode = 0; }, nullptr, false,
     [](const Filled& f) { EXPECT_EQ(+f.t.nCompressMode, 4); }},
    {"image_compression_without_its_section_is_left", nullptr, nullptr,
     [](OEMDEV& t) { t.nCompressMode = 3; }, nullptr, false,
     [](const Filled& f) { EXPECT_EQ(+f.t.nCompressMode, 3); }},
    {"insert_pages_of_the_post_inserter_replace_the_list_default",
     [](Model& m) {
       // Two sections supply the number of insert pages. The 9 from PerPageListPIInsert must win
       // over the 3 from PPSInsertPage, whichever of them stands first in the file.
       AddNumber(m, "PPSInsertPage", 3);
       AddNumber(m, "PerPageListPIInsert", 9);
       AddNumber(m, "PerPageListCaptionSize", 12);
       AddValue(m, "PerPageListFeedDirection", 148, 2);
       // The value has a bit set above the low 16 so that the width of the staple field shows:
       // 0x10005 must arrive as 5.
       AddValue(m, "PerPageListStaple", 148, 0x10005);
     },
     nullptr, nullptr, nullptr, false,
     [](const Filled& f) {
       EXPECT_EQ(f.RowAt<uint16_t>(KPD_PPROW_INSERT_PAGES), 9);
       EXPECT_EQ(f.RowAt<uint32_t>(KPD_PPROW_CAPTION_SIZE), 12u);
       EXPECT_EQ(f.RowAt<uint32_t>(KPD_PPROW_FEED_DIRECTION), 2u);
       EXPECT_EQ(f.RowAt<uint16_t>(KPD_PPROW_STAPLE), 5);  // 16 bits of the value
     }},
    {"per_page_paper_source_through_the_tray_table",
     [](Model& m) {
       AddValueRecords(m, "PerPageListPaperSrc", 148, {{"NoSuchTray", 0}}, 0);
     },
     nullptr, nullptr, nullptr, false,
     [](const Filled& f) { EXPECT_EQ(f.RowAt<uint32_t>(KPD_PPROW_PAPER_SOURCE), 0u); }},
    {"print_position_keyword_matches_exactly",
     [](Model& m) {
       // The record's value is 0 and the result is 1, so the position is taken from the keyword.
       AddValueRecords(m, "PrintPosition", 148, {{"PrnPos_Center", 0}}, 0);
     },
     nullptr, nullptr, nullptr, false, [](const Filled& f) { EXPECT_EQ(+f.t.nPrintPosition, 1); }},
    {"print_position_in_another_case_is_left",
     [](Model& m) {
       // This keyword is compared with its case, unlike the paper keys and the stamp patterns. The
       // lower-case form is not recognised, and the planted 2 stays.
       AddValueRecords(m, "PrintPosition", 148, {{"prnpos_center", 0}}, 0);
     },
     nullptr, [](OEMDEV& t) { t.nPrintPosition = 2; }, nullptr, false,
     [](const Filled& f) { EXPECT_EQ(+f.t.nPrintPosition, 2); }},
    {"excel_job_control_defaults_to_on", nullptr, nullptr, nullptr, nullptr, false,
     [](const Filled& f) { EXPECT_EQ(f.excelJobCtrl, 1); }},
    {"excel_job_control_from_its_section", [](Model& m) { AddValue(m, "ExcelJobCtrl", 28, 0); },
     nullptr, nullptr, nullptr, false, [](const Filled& f) { EXPECT_EQ(f.excelJobCtrl, 0); }},
    {"media_and_weight_unit_of_the_document",
     [](Model& m) {
       AddValue(m, "MediaType", 156, 4);
       AddValue(m, "MediaWeight", 148, 3);
       // The target is a single byte: PTInfoAuto.nPaperPrePunched lies at 179 and PTInfoEach
       // begins at 180. Only the low byte of 0x102 may be stored, and a wider write would run into
       // the first tray entry.
       AddValue(m, "MediaPrePunched", 148, 0x102);
       AddValueRecords(m, "MediaType_WeightUnitDoc", 148, {{"WeightUnit_kg_Ax1000", 0}}, 0);
     },
     nullptr, nullptr, nullptr, false,
     [](const Filled& f) {
       // One section feeds two fields: the document's media type and the type in the automatic
       // paper information must agree.
       EXPECT_EQ(+f.t.nMediaType, 4);
       EXPECT_EQ(+f.t.PTInfoAuto.nPaperType2, 4);
       EXPECT_EQ(+f.t.PTInfoAuto.nPaperWeight, 3);
       EXPECT_EQ(+f.t.PTInfoAuto.nPaperPrePunched, 2);
       // Translated from the keyword WeightUnit_kg_Ax1000, since the record's value is 0.
       EXPECT_EQ(+f.t.byDocWeightUnit, 2);
     }},
    {"weight_unit_keyword_in_another_case_is_left",
     [](Model& m) {
       // The keyword differs from the known form only in its case and is not recognised, so the
       // planted 5 stays.
       AddValueRecords(m, "MediaType_WeightUnitDoc", 148, {{"weightunit_g_m2", 0}}, 0);
     },
     nullptr, [](OEMDEV& t) { t.byDocWeightUnit = 5; }, nullptr, false,
     [](const Filled& f) { EXPECT_EQ(+f.t.byDocWeightUnit, 5); }},
    {"cover_lists_follow_the_print_switches", nullptr,
     [](Cfg_DeviceConfig& c) { c.FCoverPrint = 1, c.BCoverPrint = 0; }, nullptr, nullptr, false,
     [](const Filled& f) {
       // Both modes are 1 although only the front cover can be printed on. The print switch shows
       // in the lists: the front one is the built-in table, compared by address.
       EXPECT_EQ(+f.t.nFrontCoverMode, 1);
       EXPECT_EQ(+f.t.nBackCoverMode, 1);
       EXPECT_EQ(f.front, Cfg_GetBuiltinRows("FrontCover"));
       EXPECT_EQ(f.back, nullptr);  // the model gives no BCover list
     }},
    {"truncated_default_record_is_no_default",
     [](Model& m) {
       // The default record starts 8 bytes before the end of the file.
       m.trailer().DefineLabel("end");
       // The section is written raw so that its default offset can point where the builder would
       // not put it. Only 8 bytes are left from there to the end of the file, fewer than the
       // record needs, and a clipped record must not count as a default.
       auto& t = m.AddRaw("Staple");
       t.count = 1;
       t.default_at = kpdw::Expr::At("end") - 8;
     },
     nullptr, [](OEMDEV& t) { t.nStapleMode = 4; }, nullptr, false,
     [](const Filled& f) { EXPECT_EQ(+f.t.nStapleMode, 4); }},
    {"watermark_count_beyond_the_file_is_ignored",
     [](Model& m) {
       // A single 80-byte record (4 + 76) stands behind a count of 0x7FFFFFFF. A search that
       // trusted the count would run far past the end of the file. The case expects the position
       // to stay at the planted 3.
       auto& s = m.AddRaw("Watermark");
       s.count = 0x7FFFFFFF;
       s.default_at = kpdw::Expr::At("wm");
       s.table = kpdw::Expr::At("wm");
       s.body.DefineLabel("wm").U32(kpdw::Expr::PooledA("WM_Secret")).Zeros(76);
     },
     nullptr, [](OEMDEV& t) { t.wWmkListPos = 3; }, nullptr, false,
     [](const Filled& f) { EXPECT_EQ(+f.t.wWmkListPos, 3); }},
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Takes its cases from kCases. The base class supplies the file handling and a state root to write
// into.
class ModelDefaultsTest : public KpdTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ModelDefaultsTest, fills_the_template) {
  const Case& c = GetParam();
  Model model;
  // Added in each case, so the file has at least one section even when the case gives no model
  // function.
  AddKey(model, "Version", "Ver_Basic");
  if (c.model) c.model(model);
  // A file the open refuses (a section table outside it) is read from
  // memory: the fill bounds its reads on any image.
  const Bytes image = model.Build();
  KpdPtr file = Open(image);
  if (!file) file = OpenInMemory(image);
  ASSERT_TRUE(file);
  // The record is built from the same file and changed by the case afterwards. A switch set by the
  // case therefore wins over whatever the model said.
  ConfigPtr config(Kpd_BuildDeviceConfig(file.get()));
  ASSERT_TRUE(config);
  if (c.config) c.config(*config);
  auto filled = std::make_unique<Filled>();
  // The template copy must come before start, or it would overwrite the planted values.
  DMode_CopyDefaultOemDev(&filled->t);
  if (c.start) c.start(filled->t);
  // A cleared row makes a field that the fill did not write read as 0.
  filled->row.fill(0);
  filled->front = filled->back = reinterpret_cast<BYTE*>(&filled->row);  // must be replaced
  // Zero-initialised, so a target that is not assigned below is null rather than a stray pointer.
  Kpd_DefaultTargets targets = {};
  targets.oemdev = &filled->t;
  targets.perPageRow = filled->row.data();
  targets.frontCoverList = &filled->front;
  targets.backCoverList = &filled->back;
  targets.usMeasure = c.usMeasure;
  Kpd_FillDefaultSettings(file.get(), config.get(), c.paperKey, targets);
  // The Excel setting lives in the device configuration and not in the targets, so it is fetched
  // from there once the fill has run.
  filled->excelJobCtrl = config->ExcelJobCtrlDefault;
  c.check(*filled);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModelDefaultsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

// ---- the model's own file ----

TEST_F(KpdTest, shipped_model_defaults_reach_the_template) {
  // Opened in place and only read. The expected values below belong to this model's file and
  // change with it.
  KpdPtr file(Kpd_OpenFileW(W(DriverDir() + "/QUARTEND.KPD").c_str()));
  ASSERT_TRUE(file);
  ConfigPtr config(Kpd_BuildDeviceConfig(file.get()));
  ASSERT_TRUE(config);
  auto t = std::make_unique<OEMDEV>();
  DMode_CopyDefaultOemDev(t.get());
  std::array<BYTE, KPD_PPROW_SIZE> row = {};
  // The two cover lists are left null here, so the fill has to accept targets that lack them.
  Kpd_DefaultTargets targets = {};
  targets.oemdev = t.get();
  targets.perPageRow = row.data();
  Kpd_FillDefaultSettings(file.get(), config.get(), nullptr, targets);
  EXPECT_EQ(+t->nCopies, 1);
  EXPECT_EQ(+t->nPrintPosition, 1);        // PrnPos_Center
  EXPECT_EQ(+t->nCommonRGBColor, 1);       // sRGB
  EXPECT_EQ(+t->ColorImage.nColorChg, 1);  // Img_Photographic
  EXPECT_EQ(+t->nFontDownLoad, 0);         // FontDownloadAuto
  EXPECT_EQ(+t->nTTFont, 1);               // FontSubstituteOFF
  EXPECT_EQ(+t->wWmkListPos, 0);           // WM_None
  EXPECT_EQ(+t->nCompressMode, 3);         // Comp_DeltaRow, "Quality priority"
  EXPECT_EQ(config->ExcelJobCtrlDefault, 1);
  // Only the sign is checked, since the size depends on the model's default paper. The next line
  // ties the server paper to the same width.
  EXPECT_GT(t->sizPaper.cx, 0);
  EXPECT_EQ(+t->sizServerPaper.cx, +t->sizPaper.cx);
}

// ---- tray paper types ----

TEST(TrayPaperTypes, skip_the_auto_tray_and_copy_the_document_media) {
  // Three trays and a zeroed fourth row that ends the list. InTrayAuto comes first so that
  // skipping it has to shift the results: Tray1, in row 1, lands in entry 0, and ManualFeed in
  // entry 1.
  Cfg_InTrayRow rows[4] = {};
  Cfg_SetRowHead(&rows[0].Head, sizeof(Cfg_InTrayRow), "InTrayAuto", 7);
  Cfg_SetRowHead(&rows[1].Head, sizeof(Cfg_InTrayRow), "Tray1", 1);
  Cfg_SetRowHead(&rows[2].Head, sizeof(Cfg_InTrayRow), "ManualFeed", 4);
  Cfg_DeviceConfig config = {};
  config.InTray = rows;
  auto t = std::make_unique<OEMDEV>();
  DMode_CopyDefaultOemDev(t.get());
  t->nMediaType = 6;
  t->PTInfoAuto.nPaperWeight = 2;
  t->PTInfoAuto.nPaperColor = 3;
  t->PTInfoAuto.nPaperPrePunched = 1;
  // The fill copies type, weight, colour and punching but not the weight unit. The 9 planted here
  // shows that the entry is changed field by field and not cleared first.
  t->PTInfoEach[1].nPaperWeightUnit = 9;
  // With two usable trays the third entry must not be touched. It is compared as a whole against
  // this copy.
  const OemDev_PaperTypeInfo third = t->PTInfoEach[2];
  Kpd_FillTrayPaperTypes(&config, t.get());
  EXPECT_STREQ(t->PTInfoEach[0].szKey, "Tray1");
  EXPECT_EQ(+t->PTInfoEach[0].nValue, 1);
  EXPECT_STREQ(t->PTInfoEach[1].szKey, "ManualFeed");
  // The tray's paper type comes from the document's nMediaType, not from PTInfoAuto, which
  // supplies the other three values.
  EXPECT_EQ(+t->PTInfoEach[1].nPaperType2, 6);
  EXPECT_EQ(+t->PTInfoEach[1].nPaperWeight, 2);
  EXPECT_EQ(+t->PTInfoEach[1].nPaperColor, 3);
  EXPECT_EQ(+t->PTInfoEach[1].nPaperPrePunched, 1);
  EXPECT_EQ(+t->PTInfoEach[1].nPaperWeightUnit, 9);
  EXPECT_EQ(std::memcmp(&t->PTInfoEach[2], &third, sizeof(third)), 0);
}

// ---- the user-interface library's loader and its locale answers ----

class LoadDefaultSettingsTest : public KpdTest {
 protected:
  // The loader under test writes to library globals: the template, the per-page row and the
  // option-list pointers. They are saved here and put back in TearDown, so the order of the tests
  // does not matter.
  void SetUp() override {
    KpdTest::SetUp();
    DMode_CopyDefaultOemDev(saved_.get());
    savedRow_ = Pop_DefaultPerPageRow;
    // The option table has no count; a row with a null or empty keyword ends it. TearDown walks it
    // with the same condition, so the saved pointers match the rows one by one.
    for (Cst_FeatureOptionRow* row = Cst_FeatureOptionTable; row->Keyword && row->Keyword[0]; ++row)
      savedLists_.push_back(row->OptionList);
  }
  void TearDown() override {
    // The template is written through an edit callback. The lambda captures nothing, so that it
    // can serve as a plain function pointer, and the saved copy travels as the context argument.
    DMode_EditDefaultOemDev([](OEMDEV* t, void* saved) { std::memcpy(t, saved, sizeof(OEMDEV)); },
                            saved_.get());
    Pop_DefaultPerPageRow = savedRow_;
    size_t i = 0;
    for (Cst_FeatureOptionRow* row = Cst_FeatureOptionTable; row->Keyword && row->Keyword[0]; ++row)
      row->OptionList = savedLists_[i++];
    // Measure and country are set to fixed values rather than saved ones. A test that needs others
    // must set them itself.
    Plat_SetUserMeasure(0);
    Plat_SetUserCountry(1);
    // The base class goes last, mirroring SetUp, where it came first.
    KpdTest::TearDown();
  }
  std::unique_ptr<OEMDEV> saved_ = std::make_unique<OEMDEV>();
  Pop_PerPageRow savedRow_;
  // Holds only the pointers, in table order. The lists they refer to are neither copied nor owned.
  std::vector<BYTE*> savedLists_;
};

TEST_F(LoadDefaultSettingsTest, fills_the_library_records) {
  Model model;
  AddPapers(model, {kA4}, 0);
  AddNumber(model, "Copies", 3);
  KpdPtr file = Open(model.Build());
  ConfigPtr config(Kpd_BuildDeviceConfig(file.get()));
  // Both print switches are on, so both built-in cover lists should be installed, in contrast to
  // the front-only case above.
  config->FCoverPrint = 1;
  config->BCoverPrint = 1;
  // Has to be set before the load: the loader gets no measure argument and asks the locale, and
  // the answer ends up in the row's measure byte.
  Plat_SetUserMeasure(1);
  Kpd_LoadDefaultSettings(file.get(), config.get(), 1, nullptr, nullptr, nullptr);
  auto t = std::make_unique<OEMDEV>();
  // Reading the template through the library's own copy function proves that the loader changed
  // the global and not a private copy.
  DMode_CopyDefaultOemDev(t.get());
  EXPECT_EQ(+t->nCopies, 3);
  EXPECT_EQ(+t->sizServerPaper.cx, 2100);
  const BYTE* row = reinterpret_cast<const BYTE*>(&Pop_DefaultPerPageRow);
  EXPECT_EQ(row[KPD_PPROW_US_MEASURE], 1);
  // Pointers are compared, not contents: the option table must refer to the built-in rows
  // themselves.
  EXPECT_EQ(Cst_FindBuiltinOptionList("FrontCover_op"), Cfg_GetBuiltinRows("FrontCover"));
  EXPECT_EQ(Cst_FindBuiltinOptionList("BackCover_op"), Cfg_GetBuiltinRows("BackCover"));
}

TEST_F(LoadDefaultSettingsTest, us_measure_follows_the_locale) {
  Plat_SetUserMeasure(0);
  EXPECT_EQ(Ui_UsesUsMeasure(), 0);
  Plat_SetUserMeasure(1);
  EXPECT_EQ(Ui_UsesUsMeasure(), 1);
}

TEST_F(LoadDefaultSettingsTest, default_paper_key_by_country_then_by_default_id) {
  Model model;
  // The default is index 2, A3, which lists no countries. It can therefore only be returned by the
  // fallback, while A4 and Letter can only be returned by a country match.
  AddPapers(model, {{"A4", 9, 2100, 2970, {33, 49}}, {"Letter", 1, 2159, 2794, {1, 81}}, kA3}, 2);
  KpdPtr file = Open(model.Build());
  ConfigPtr config(Kpd_BuildDeviceConfig(file.get()));
  // 81 is the second country of the second paper, so the search has to go past the first element
  // of both lists.
  Plat_SetUserCountry(81);
  EXPECT_STREQ(Ui_GetDefaultPaperKey(config.get(), file.get()), "Letter");
  Plat_SetUserCountry(49);
  EXPECT_STREQ(Ui_GetDefaultPaperKey(config.get(), file.get()), "A4");
  // No paper lists 86, so the answer is the model's default paper.
  Plat_SetUserCountry(86);
  EXPECT_STREQ(Ui_GetDefaultPaperKey(config.get(), file.get()), "A3");
  // Without a PaperSize section there is neither a match nor a default. The result must then be an
  // empty string, not null, so that callers can use it as text.
  Model none;
  AddKey(none, "Version", "Ver_Basic");
  KpdPtr empty = Open(none.Build());
  ConfigPtr bare(Kpd_BuildDeviceConfig(empty.get()));
  EXPECT_STREQ(Ui_GetDefaultPaperKey(bare.get(), empty.get()), "");
}

}  // namespace
}  // namespace quarten_test
