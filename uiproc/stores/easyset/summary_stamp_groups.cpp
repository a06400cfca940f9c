// The rows of the Watermarks/Forms, Quality and Other tabs of the settings
// summary.
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

#include "common/decimal_text.h"
#include "common/device_config_record.h"
#include "common/oemdev.h"
#include "common/option_catalogue.h"
#include "common/overlay_form.h"
#include "common/page_context.h"
#include "common/watermark_order.h"
#include "uiproc/framework/item_controls.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/stores/easyset/summary_list.h"
#include "uiproc/stores/easyset/summary_rows.h"
#include "uiproc/stores/overlay/form_file_header.h"

namespace summary_stamp_groups {

using namespace easyset_summary;

// Values of the configuration's CopyProtect. Each picks its own set of rows in
// EasySet_ShowWatermarkFormGroup: 1 the short set after the numbering rows, 2 CopySecurityRows,
// 256 DriverCopyProtectRows. Another value shows none of them.
constexpr int kCopyProtectEnable = 1;
constexpr int kCopyProtectType2 = 2;
constexpr int kCopyProtectDriver = 256;
// Values of Overlay_DlgType, on which OverlayRows, OverlayName and ListRows branch. With 0 a form
// is described by its printer name fields, with 1 by the file at its path.
constexpr int kPrinterOverlay = 0;
constexpr int kSoftOverlay = 1;
constexpr int kSoftAndPrinterOverlay = 2;
constexpr int kWatermarkMono = 2;
// Compared with nOverlay_Switch_op, so it must stay equal to the id of Ovl_Device_Print in
// kOverlaySwitch.
constexpr int kDeviceOverlay = 3;
// The nFixedStamp value that stands for free text: DriverCopyProtectRows then shows szCPText
// instead of a stamp from the list.
constexpr int kFreeStamp = 100;
constexpr size_t kStampChars = 47;
constexpr size_t kDateTimeChars = 63;
constexpr size_t kFormNameChars = 63;
constexpr size_t kPathNameChars = 259;

// The option tables pair stored ids with keywords. They are searched by id, so order and gaps do
// not matter; an id missing from its table gives an empty text and leaves the value column empty.
constexpr Option kWmStyle[] = {
    {"WM_Style_R", 1}, {"WM_Style_I", 2}, {"WM_Style_B", 3}, {"WM_Style_BI", 4}};
// The ids are colour values with red in the low byte: red 255 is 0x0000FF, yellow 65535 is
// 0x00FFFF (red and green), blue 16711680 is 0xFF0000. -1 is no such colour and has its own entry.
constexpr Option kWmColour[] = {{"WM_Red", 255},          {"WM_Yellow", 65535},
                                {"WM_Blue", 16711680},    {"WM_Green", 65280},
                                {"WM_Magenta", 16711935}, {"WM_Cyan", 16776960},
                                {"WM_Black", 0},          {"WM_ColorSetting", -1}};
constexpr Option kWmFrame[] = {{"WM_NoBox", 1}, {"WM_Circle", 2}, {"WM_Square", 3}};
constexpr Option kOverlaySwitch[] = {{"Ovl_Nosetting", 0},
                                     {"Ovl_Host_CreateShare", 4},
                                     {"Ovl_Host_Create", 1},
                                     {"Ovl_Host_Print", 2},
                                     {"Ovl_Device_Print", 3}};
constexpr Option kOverlayPages[] = {{"Ovl_AllPage", 2},
                                    {"Ovl_FirstPage", 3},
                                    {"Ovl_EvenPage", 4},
                                    {"Ovl_OddPage", 5},
                                    {"Ovl_FirstPageOnly", 0}};
constexpr Option kOverlayPlacement[] = {{"Ovl_Back", 0}, {"Ovl_Front", 1}};
constexpr Option kDevOvlColourFront[] = {
    {"DevOvlSurfaceDevSetting", 0}, {"DevOvlSurfaceFull", 1},    {"DevOvlSurfaceBlack", 2},
    {"DevOvlSurfaceRed", 3},        {"DevOvlSurfaceGreen", 4},   {"DevOvlSurfaceBlue", 5},
    {"DevOvlSurfaceYellow", 6},     {"DevOvlSurfaceMagenta", 7}, {"DevOvlSurfaceCyan", 8}};
constexpr Option kDevOvlColourBack[] = {
    {"DevOvlBackDevSetting", 0}, {"DevOvlBackFull", 1},    {"DevOvlBackBlack", 2},
    {"DevOvlBackRed", 3},        {"DevOvlBackGreen", 4},   {"DevOvlBackBlue", 5},
    {"DevOvlBackYellow", 6},     {"DevOvlBackMagenta", 7}, {"DevOvlBackCyan", 8}};
constexpr Option kDevOvlPlacementFront[] = {
    {"DevOvlSurfacePlacement", 0}, {"DevOvlSurfaceBack", 1}, {"DevOvlSurfaceFront", 2}};
constexpr Option kDevOvlPlacementBack[] = {
    {"DevOvlBackPlacement", 0}, {"DevOvlBackBack", 1}, {"DevOvlBackFront", 2}};
constexpr Option kDevOvlPages[] = {{"DevOvlAllPage", 0}, {"DevOvlFirstPage", 1}};
constexpr Option kNumberingType[] = {{"Type_Stamp", 0}, {"Type_WM", 1}};
constexpr Option kNumberingPages[] = {{"NME_PTP_AllPages", 0}, {"NME_PTP_1stPageOnly", 1}};
constexpr Option kCpEffect[] = {{"CPE_CP_EmbossText", 0}, {"CPE_CP_EmbossBackground", 1}};
constexpr Option kCsEffect[] = {{"CSE_CP_EmbossText", 0}, {"CSE_CP_EmbossBackground", 1}};
constexpr Option kCpPlacement[] = {{"CPE_CP_Front", 0}, {"CPE_CP_Back", 1}};
constexpr Option kCsPlacement[] = {{"CSE_CP_Front", 0}, {"CSE_CP_Back", 1}};
constexpr Option kCpColour[] = {{"CPE_CP_Black", 1}, {"CPE_CP_Magenta", 6}, {"CPE_CP_Cyan", 7}};
constexpr Option kCpTextSize[] = {
    {"CPE_TextSize_Small", 0}, {"CPE_TextSize_Normal", 1}, {"CPE_TextSize_Large", 3}};
constexpr Option kCsTextSize[] = {
    {"CSE_TextSize_Small", 0}, {"CSE_TextSize_Normal", 1}, {"CSE_TextSize_Large", 3}};
constexpr Option kCsTextAngle[] = {
    {"CSE_TextAngle_P45", 0}, {"CSE_TextAngle_0", 1}, {"CSE_TextAngle_M45", 2}};
constexpr Option kCsKind[] = {
    {"CP_CopyGuard", 1}, {"CP_PasswordCopy", 2}, {"CP_CopyProtect", 3}, {"CP_RepeatableStamp", 4}};
constexpr Option kDateFormat[] = {{"DateFormat_YYMMDD", 0},
                                  {"DateFormat_DDMYYYY", 3},
                                  {"DateFormat_MDDYYYY", 1},
                                  {"DateFormat_DDMMYY", 4},
                                  {"DateFormat_MMDDYY", 2}};
constexpr Option kTimeFormat[] = {{"TimeFormat_HMMI", 1}, {"TimeFormat_HHMM", 2}};
constexpr Option kDateTimePages[] = {{"DPE_DateTimeAllPages", 1}, {"DPE_DateTime1stPageOnly", 2}};
constexpr Option kDateTimeColour[] = {{"DPE_DateTimeBlack", 1},  {"DPE_DateTimeRed", 2},
                                      {"DPE_DateTimeGreen", 3},  {"DPE_DateTimeBlue", 4},
                                      {"DPE_DateTimeYellow", 5}, {"DPE_DateTimeMagenta", 6},
                                      {"DPE_DateTimeCyan", 7}};
constexpr Option kDateTimePosition[] = {
    {"DPE_DateTimeTopLeft", 1},    {"DPE_DateTimeTop", 2},    {"DPE_DateTimeTopRight", 3},
    {"DPE_DateTimeLeft", 4},       {"DPE_DateTimeCenter", 5}, {"DPE_DateTimeRight", 6},
    {"DPE_DateTimeBottomLeft", 7}, {"DPE_DateTimeBottom", 8}, {"DPE_DateTimeBottomRight", 9}};
constexpr Option kDateTimeFont[] = {{"DateTimeFont_Gothic", 1}, {"DateTimeFont_Ming", 2}};
constexpr Option kDateTimeFontSize[] = {{"DateTimeFontSize_8pt", 1},
                                        {"DateTimeFontSize_10pt", 2},
                                        {"DateTimeFontSize_12pt", 3},
                                        {"DateTimeFontSize_14pt", 4}};
// This table and kPageNumSkip are both applied to nPN_PrintCover, and the dialog type decides
// which. A stored 1 reads as DPE_PageNumPrintFBCover in type 1 and as DPE_PageNumSkip1st in types
// 2 and 3.
constexpr Option kPageNumCover[] = {{"DPE_PageNumPrintFBCover", 1}, {"DPE_PageNumPrintBCover", 2}};
constexpr Option kPageNumSkip[] = {
    {"DPE_PageNumSkipNoPages", 0}, {"DPE_PageNumSkip1st", 1}, {"DPE_PageNumSkip1stLast", 2}};
constexpr Option kPageNumColour[] = {{"DPE_PageNumBlack", 1},  {"DPE_PageNumRed", 2},
                                     {"DPE_PageNumGreen", 3},  {"DPE_PageNumBlue", 4},
                                     {"DPE_PageNumYellow", 5}, {"DPE_PageNumMagenta", 6},
                                     {"DPE_PageNumCyan", 7}};
constexpr Option kPageNumPosition[] = {
    {"DPE_PageNumTopLeft", 1},    {"DPE_PageNumTop", 2},    {"DPE_PageNumTopRight", 3},
    {"DPE_PageNumLeft", 4},       {"DPE_PageNumCenter", 5}, {"DPE_PageNumRight", 6},
    {"DPE_PageNumBottomLeft", 7}, {"DPE_PageNumBottom", 8}, {"DPE_PageNumBottomRight", 9}};
constexpr Option kPageNumFont[] = {{"DPE_PN_Font_Gothic", 1}, {"DPE_PN_Font_Ming", 2}};
constexpr Option kPageNumFontSize[] = {{"DPE_PN_FontSize_8pt", 1},
                                       {"DPE_PN_FontSize_10pt", 2},
                                       {"DPE_PN_FontSize_12pt", 3},
                                       {"DPE_PN_FontSize_14pt", 4}};
constexpr Option kNumberingDtpPages[] = {{"DPE_Numbering_AllPages", 0},
                                         {"DPE_Numbering_1stPageOnly", 1}};
// These ids start at 0 while the date and page number colours start at 1, so the tables cannot be
// exchanged: 1 is red here and black there.
constexpr Option kNumberingColour[] = {{"DPE_NumberingBlack", 0},  {"DPE_NumberingRed", 1},
                                       {"DPE_NumberingGreen", 3},  {"DPE_NumberingBlue", 2},
                                       {"DPE_NumberingYellow", 4}, {"DPE_NumberingMagenta", 5},
                                       {"DPE_NumberingCyan", 6}};
constexpr Option kNumberingPosition[] = {
    {"DPE_NumberingTopLeft", 1},    {"DPE_NumberingTop", 2},    {"DPE_NumberingTopRight", 3},
    {"DPE_NumberingLeft", 4},       {"DPE_NumberingCenter", 5}, {"DPE_NumberingRight", 6},
    {"DPE_NumberingBottomLeft", 7}, {"DPE_NumberingBottom", 8}, {"DPE_NumberingBottomRight", 9}};
constexpr Option kNumberingFontSize[] = {{"NME2_FontSize_20pt", 1}, {"NME2_FontSize_36pt", 2}};
constexpr Option kCropPosition[] = {
    {"CM_Position_Corner", 1}, {"CM_Position_Center", 2}, {"CM_Position_CornerCenter", 3}};
constexpr Option kCropCorner[] = {
    {"CM_CornerType_1", 1}, {"CM_CornerType_2", 2}, {"CM_CornerType_3", 3}};
constexpr Option kCropImposition[] = {
    {"CM_WithImposition_Auto", 1}, {"CM_WithImposition_Page", 2}, {"CM_WithImposition_Sheet", 3}};
constexpr Option kPrintBlack[] = {
    {"PrnBk_Text", 2}, {"PrnBk_TextAndGraphics", 0}, {"PrnBk_All", 1}};
constexpr Option kRgbProfile[] = {{"DeviceRGB", 0}, {"sRGB", 1}};
constexpr Option kImgMatch[] = {
    {"Img_Vivid", 0}, {"Img_Photographic", 1}, {"Img_Proof", 2}, {"Img_Match", 3}};
constexpr Option kTextMatch[] = {
    {"Text_Vivid", 0}, {"Text_Photographic", 1}, {"Text_Proof", 2}, {"Text_Match", 3}};
constexpr Option kGraphMatch[] = {
    {"Graph_Vivid", 0}, {"Graph_Photographic", 1}, {"Graph_Proof", 2}, {"Graph_Match", 3}};
constexpr Option kImgGray[] = {{"Img_4Color", 0}, {"Img_BandG", 1}, {"Img_BlackOnly", 2}};
constexpr Option kTextGray[] = {{"Text_4Color", 0}, {"Text_BandG", 1}, {"Text_BlackOnly", 2}};
constexpr Option kGraphGray[] = {{"Graph_4Color", 0}, {"Graph_BandG", 1}, {"Graph_BlackOnly", 2}};
constexpr Option kImgHalftone[] = {{"Img_UltraDetail", 0}, {"Img_Detail", 1}, {"Img_Smooth", 2}};
constexpr Option kTextHalftone[] = {
    {"Text_UltraDetail", 0}, {"Text_Detail", 1}, {"Text_Smooth", 2}};
constexpr Option kGraphHalftone[] = {{"Graph_HalftoneText", 3},
                                     {"Graph_HalftoneImage", 4},
                                     {"Graph_UltraDetail", 0},
                                     {"Graph_Detail", 1},
                                     {"Graph_Smooth", 2}};
constexpr Option kDestProfMethod[] = {
    {"CCD_DestProfMethod_Dev", 0}, {"CCD_DestProfMethod_Sel", 1}, {"CCD_DestProfMethod_PTLink", 2}};
constexpr Option kPattern[] = {{"Pattern_Fine", 0}, {"Pattern_Coarse", 1}};
constexpr Option kCompression[] = {{"Comp_DeltaRow", 3}, {"Comp_JPEG", 4}};
constexpr Option kFontDownload[] = {{"FontDownloadAuto", 0},
                                    {"OutlineDownload", 1},
                                    {"BitmapDownload", 2},
                                    {"NativeTTDownload", 3}};
constexpr Option kBlankRatio[] = {{"ChkBlankRatio_75", 75}, {"ChkBlankRatio_50", 50}};

// ---- stamp names (rows of 146 bytes: flags at 144 and 145) ----
enum class Match { Fixed, Registered, Any };

// Finds the first row with the id whose registered flag suits match, then reads the name from
// there on. Fixed accepts rows with the flag clear, Registered rows with it set, Any both, which
// matters where a fixed and a registered stamp have the same id. Empty when the list is missing,
// the id is not found, or the rows are too short to hold both flags.
std::u16string StampName(const char* listName, Match match, int32_t id) {
  const Cfg_BuiltinList* list = Cfg_FindBuiltinList(listName);
  if (!list || !list->Rows || list->RowSize <= UI_ROW_SECOND_FLAG) return {};
  auto rowAt = [&](uint32_t r) { return list->Rows + static_cast<size_t>(r) * list->RowSize; };
  uint32_t r = 0;
  for (; r < list->Capacity; ++r) {
    const BYTE* row = rowAt(r);
    Cfg_OptionRow head;
    std::memcpy(&head, row, sizeof head);
    if (!head.Keyword[0]) return {};
    const bool registered = row[UI_ROW_REGISTERED_FLAG] != 0;
    if (head.Value != id) continue;
    if ((match == Match::Fixed && registered) || (match == Match::Registered && !registered))
      continue;
    break;
  }
  // From the matching row on: a registered stamp the device reported with
  // an empty name gives way to the next row.
  for (; r < list->Capacity; ++r) {
    const BYTE* row = rowAt(r);
    Cfg_OptionRow head;
    std::memcpy(&head, row, sizeof head);
    if (!head.Keyword[0]) return {};
    const bool registered = row[UI_ROW_REGISTERED_FLAG] != 0;
    const bool present = row[UI_ROW_SECOND_FLAG] != 0;
    // 48 units from byte 48 end at byte 144, where the flags begin, so a name filling its field
    // does not run into them.
    std::u16string text = WideAt(row + sizeof head, 48);
    if (registered && present) {
      if (text.empty()) continue;
      // The star goes in front before the cut, so a starred name keeps at most 46 of its own
      // characters.
      text.insert(text.begin(), u'*');
    }
    return text.substr(0, kStampChars);
  }
  return {};
}

// nStampType picks both the kind of row and the field with the id: 0 reads nFixedStamp among the
// fixed stamps, another value nRecordStamp among the registered ones.
std::u16string CopyProtectStampName(const OEMDEV& s) {
  return s.nStampType == 0 ? StampName("CPE_String", Match::Fixed, s.nFixedStamp)
                           : StampName("CPE_String", Match::Registered, s.nRecordStamp);
}

// Date and time of a stamp: the formats' texts without their first and
// last characters.
std::u16string DateTimeText(const OemDev_DateTimeFormat& format) {
  auto inner = [](const std::u16string& text) {
    // A text of ten characters gives its middle eight. One with fewer than two gives nothing,
    // which keeps size() - 2 from wrapping round.
    return text.size() >= 2 ? text.substr(1, text.size() - 2) : std::u16string();
  };
  bool date = false, time = false;
  for (const Option& o : kDateFormat) date = date || o.id == format.wDateFormat;
  for (const Option& o : kTimeFormat) time = time || o.id == format.wTimeFormat;
  // Both ids must be known even when the time is not shown: date 3 with time 0 gives an empty text
  // although bTimeFormat is off.
  if (!date || !time) return {};
  std::u16string text =
      inner(RowWriter::FixedText(kDateFormat, std::size(kDateFormat), format.wDateFormat));
  if (format.bTimeFormat) {
    text += u' ';
    text += inner(RowWriter::FixedText(kTimeFormat, std::size(kTimeFormat), format.wTimeFormat));
  }
  return text.substr(0, kDateTimeChars);
}

std::u16string FileNameOf(const std::u16string& path) {
  // Either slash separates: forms\a.frm and forms/a.frm both give a.frm. Without a slash the whole
  // path is the name, and a path ending in one gives an empty text.
  const size_t cut = path.find_last_of(u"\\/");
  return (cut == std::u16string::npos ? path : path.substr(cut + 1)).substr(0, kPathNameChars);
}

// The form name a form file's header gives; empty when it cannot be read.
std::u16string HeaderName(const std::u16string& path) {
  // Nothing is remembered between calls: each row that needs the name reads the header again, and
  // a failed read costs only the name.
  Form_FileHeader header = {};
  if (!Tab_ReadFormFileHeader(path.c_str(), reinterpret_cast<BYTE*>(&header))) return {};
  WCHAR name[FORM_NAME_CHARS + 1] = {};
  Tab_GetFormFileHeaderName(&header, name, FORM_NAME_CHARS + 1);
  return name;
}

std::u16string FormPath(const EasySet_FormRow& form) {
  return EASYSET_WIDE_FIELD(form, EasySet_FormRow, szPath);
}

std::u16string LocationText(const Cfg_DeviceConfig& c, int32_t id) {
  return ModelText(c.OvlForm_Location, id);
}

// The overlay form the settings use.
std::u16string OverlayName(const Cfg_DeviceConfig& c, const OEMDEV& s,
                           const EasySet_Record& record) {
  // nFormListPos is an index into pForms and must lie in 0 to nForms - 1; with three forms, 3
  // gives an empty text. Negative positions, -1 among them, are turned away before the cast to an
  // unsigned type.
  if (!s.bOverlay || s.nFormListPos == -1 || s.nFormListPos < 0 ||
      static_cast<DWORD>(s.nFormListPos) >= record.nForms || !record.pForms)
    return {};
  const EasySet_FormRow& form = record.pForms[s.nFormListPos];
  // A form file shows as its file name with the header's name in brackets, such as a.frm
  // (Invoice), or as the file name alone when the header gives none.
  if (c.Overlay_DlgType == kSoftOverlay) {
    const std::u16string path = FormPath(form);
    const std::u16string file = FileNameOf(path);
    const std::u16string name = HeaderName(path);
    return name.empty() ? file : file + u" (" + name + u")";
  }
  // OverlayRows asks for a name only with kinds 0 and 1, so this is the printer overlay, whose
  // forms have 8-bit name fields. The text becomes name (comment) location, without the brackets
  // when the comment is empty.
  const std::u16string name = AnsiAt(form.Printer.szFname, sizeof form.Printer.szFname);
  const std::u16string comment = AnsiAt(form.Printer.szFormName, sizeof form.Printer.szFormName);
  const std::u16string location = LocationText(c, form.Printer.dwSrcType);
  return comment.empty() ? name + u" " + location : name + u" (" + comment + u") " + location;
}

// Appends the watermark's box row and, only when the watermark is on, its details, taken from the
// settings' own WmkInfo rather than from the record's lists.
void WatermarkRows(RowWriter& out, const Cfg_DeviceConfig& c, const OEMDEV& s,
                   const EasySet_Record& record) {
  const Tab_WatermarkRecord mark = s.WmkInfo;
  out.Box("ES_Watermark", 0, s.bWmk);
  // Switched on, the title comes from WmkInfo. Switched off, the row still names the entry at
  // wWmkListPos of the ordered list, provided that position is below the list's count.
  if (s.bWmk)
    out.Text(EASYSET_WIDE_FIELD(mark, Tab_WatermarkRecord, szWmkTitle));
  else if (record.pWatermarkOrder && s.wWmkListPos < record.nWatermarkOrder)
    out.Text(EASYSET_WIDE_FIELD(record.pWatermarkOrder[s.wWmkListPos], Tab_WatermarkOrder, szName));
  if (!s.bWmk) return;
  out.Row("ES_WM_String", 1);
  out.Text(EASYSET_WIDE_FIELD(mark, Tab_WatermarkRecord, szWmkStr));
  out.Row("ES_WM_Font", 1);
  out.Text(EASYSET_WIDE_FIELD(mark, Tab_WatermarkRecord, szFontName));
  out.Row("ES_WM_Style", 1);
  out.Fixed(kWmStyle, mark.nStyle);
  if (c.WatermarkColor == kWatermarkMono) {
    out.Row("ES_WM_TextDensity", 1);
    // The density is the low byte of the colour turned round: black (0) gives 255, the grey
    // 0xC0C0C0 gives 255 - 192 = 63, and white gives 0.
    out.Number(255 - (mark.crColor & 0xFF));
  } else {
    out.Row("ES_WM_Color", 1);
    out.Fixed(kWmColour, mark.crColor);
  }
  out.Row("ES_WM_Size", 1);
  out.Number(mark.wSize);
  out.Row("ES_WM_Box", 1);
  out.Fixed(kWmFrame, mark.wFrame);
  out.Row("ES_WM_Position", 1);
  const OemDev_Point32 position = mark.ptWmkPos;
  out.Row("ES_WM_Pos_X", 2);
  out.Number(position.x);
  out.Row("ES_WM_Pos_Y", 2);
  out.Number(position.y);
  out.Row("ES_WM_Angle", 1);
  out.Number(mark.nAngle);
  out.Box("ES_WM_Transparent", 1, mark.bBkGrnd);
  out.Box("ES_WM_FirstPage", 1, mark.bFstPg);
  out.Box("ES_WM_Repeat", 1, mark.bMultiStamp);
}

// The details follow only when the protection is on, unlike the rows of CopySecurityRows, which
// appear in either state.
void DriverCopyProtectRows(RowWriter& out, const OEMDEV& s) {
  out.Box("ES_CopyProtect", 0, s.bCopyProtect);
  if (!s.bCopyProtect) return;
  out.Row("ES_CPDE_Effect", 1);
  out.Fixed(kCpEffect, s.nPattern);
  out.Row("ES_CPDE_Placement", 1);
  out.Fixed(kCpPlacement, s.nCPE_CP_Placement);
  out.Row("ES_CPDE_Pattern", 1);
  // Patterns are looked for only among rows with the registered flag set; an id found just on an
  // unflagged row leaves the value empty.
  out.Text(StampName("CPE_CP_Pattern", Match::Registered, s.nBackPattern));
  out.Row("ES_CPDE_Color", 1);
  out.Fixed(kCpColour, s.nCPE_CP_Color);
  out.Row("ES_CPDE_String", 1);
  out.Text(s.nFixedStamp == kFreeStamp ? EASYSET_WIDE_FIELD(s, OEMDEV, szCPText)
                                       : CopyProtectStampName(s));
  out.Row("ES_CPDE_Font", 1);
  out.Text(EASYSET_WIDE_FIELD(s, OEMDEV, szCPFontName));
  out.Row("ES_CPDE_TextSize", 1);
  out.Fixed(kCpTextSize, s.nPatternSize);
}

// Overlay_DlgType decides the rows. 0 gives only the overlay box with the form's name. 1 adds a
// creation box before it and the page and placement rows after it. 2 gives the switch row and then
// either the device rows, when nOverlay_Switch_op is 3, or the page and placement rows. Nothing is
// shown when the configuration's Overlay is off.
void OverlayRows(RowWriter& out, const Cfg_DeviceConfig& c, const OEMDEV& s,
                 const EasySet_Record& record) {
  if (!c.Overlay) return;
  const int kind = c.Overlay_DlgType;
  if (kind == kSoftOverlay) out.Box("ES_Ovl_Create", 0, s.bCreateForm);
  if (kind == kSoftOverlay || kind == kPrinterOverlay) {
    out.Box("ES_Overlay", 0, s.bOverlay);
    out.Text(OverlayName(c, s, record));
  }
  const bool device = kind == kSoftAndPrinterOverlay && s.nOverlay_Switch_op == kDeviceOverlay;
  if (kind == kSoftAndPrinterOverlay) {
    out.Row("ES_Overlay_Switch", 0);
    out.Fixed(kOverlaySwitch, s.nOverlay_Switch_op);
  }
  if (device) {
    const OemDev_DevOvlInfo info = s.DevOvlInfo;
    out.Box("ES_DevOvlSurfacePrint", 1, info.bDevOvlSurfacePrint);
    out.Row("ES_DevOvlSurfaceSelColor", 2);
    out.Fixed(kDevOvlColourFront, info.DevOvlSurface.nDevOvlColor);
    out.Row("ES_DevOvlSurfaceSelDensity", 2);
    out.Number(info.DevOvlSurface.nDevOvlDensity);
    out.Row("ES_DevOvlSurfaceSelPlacement", 2);
    out.Fixed(kDevOvlPlacementFront, info.DevOvlSurface.nDevOvlPlacement);
    out.Box("ES_DevOvlbackPrint", 1, info.bDevOvlBackPrint);
    out.Row("ES_DevOvlbackSelColor", 2);
    out.Fixed(kDevOvlColourBack, info.DevOvlBack.nDevOvlColor);
    out.Row("ES_DevOvlbackSelDensity", 2);
    out.Number(info.DevOvlBack.nDevOvlDensity);
    out.Row("ES_DevOvlbackSelPlacement", 2);
    out.Fixed(kDevOvlPlacementBack, info.DevOvlBack.nDevOvlPlacement);
    out.Row("ES_DevOvlPages", 1);
    out.Fixed(kDevOvlPages, info.nDevOvlPages);
  }
  // The device overlay has its own page and placement rows above, filled from DevOvlInfo; nOverlay
  // and nFormLaying are shown only for the other overlays.
  if (kind == kSoftOverlay || (kind == kSoftAndPrinterOverlay && !device)) {
    out.Row("ES_Ovl_Pages", 1);
    std::u16string pages =
        RowWriter::FixedText(kOverlayPages, std::size(kOverlayPages), s.nOverlay);
    // Id 3 is Ovl_FirstPage in the table, but dialog type 2 words it as Ovl_FirstPageOnly, the
    // keyword that otherwise belongs to id 0. Type 2 also gets the box for the other pages below.
    if (s.nOverlay == 3 && c.SoftOverlay_DlgType == 2) pages = OptionText("Ovl_FirstPageOnly");
    out.Text(pages);
    out.Row("ES_Ovl_Placement", 1);
    out.Fixed(kOverlayPlacement, s.nFormLaying);
    if (c.SoftOverlay_DlgType == 2) out.Box("ES_Ovl_OtherPages", 1, s.bEnable2p);
  }
}

// Shows each element with its own box whether or not bCopyProtect is set, so the summary also
// tells what is stored while the function is off. The kind and the element texts sit on the row of
// their box, since a value goes to the row appended last.
void CopySecurityRows(RowWriter& out, const OEMDEV& s) {
  out.Box("ES_CopySecurity", 0, s.bCopyProtect);
  out.Fixed(kCsKind, s.nCSE_CopyProtectOp);
  out.Row("ES_CSE_Type", 1);
  out.Box("ES_CSE_String", 3, s.bStamp);
  // Any, because the id may belong to a fixed or a registered row of this list; a registered one
  // that is present gets its star in StampName.
  out.Text(StampName("CSE_String", Match::Any, s.nFixedStamp));
  out.Box("ES_CSE_DateTime", 3, s.bTimeDate);
  out.Text(DateTimeText(s.CP_DateTime));
  out.Box("ES_CSE_SerialNumber", 3, s.bSerialNo);
  out.Box("ES_CSE_DistributionNumber", 3, s.bDistributionNumber);
  // This row uses both value columns: the start number's label in the first, the number itself in
  // the second.
  out.Word("ES_CSE_StartNumber");
  char number[16];
  const long start = s.dwStartNumber;
  // With bDigit clear the number is padded to eight digits, 42 becoming 00000042; with it set it
  // stays 42. The value goes through a long to match %ld.
  std::snprintf(number, sizeof number, s.bDigit ? "%ld" : "%08ld", start);
  out.Text(std::u16string(number, number + std::strlen(number)), 2);
  out.Box("ES_CSE_JobNumber", 3, s.bJobNumber);
  out.Row("ES_CSE_Detail", 1);
  out.Row("ES_CSE_TextSize", 3);
  out.Fixed(kCsTextSize, s.nPatternSize);
  out.Row("ES_CSE_TextAngle", 3);
  out.Fixed(kCsTextAngle, s.nAngle);
  out.Row("ES_CSE_CP_Placement", 3);
  out.Fixed(kCsPlacement, s.nCPE_CP_Placement);
  // Kind 4, CP_RepeatableStamp, gets no pattern and effect rows; the other kinds do.
  if (s.nCSE_CopyProtectOp != 4) {
    out.Row("ES_CSE_CP_Pattern", 3);
    out.Text(StampName("CSE_CP_Pattern", Match::Registered, s.nBackPattern));
    out.Row("ES_CSE_CP_Effect", 3);
    out.Fixed(kCsEffect, s.nPattern);
  }
}

// DateTimePage_DlgType decides what is shown. Types 1 and 3 have date format, colour and position
// rows, the colours only when DateTimePageColor is 1. Type 3 also has the numbering block, and
// other types get a shorter set. The boxes tell whether a stamp is on; the rows below them appear
// in either state.
void DateTimePageRows(RowWriter& out, const Cfg_DeviceConfig& c, const OEMDEV& s) {
  const OemDev_DateTimePageNo d = s.DateTimePageNo;
  const int type = c.DateTimePage_DlgType;
  const bool colour = c.DateTimePageColor == 1;
  const bool type13 = type == 1 || type == 3;
  // Placed before the DateTimePage test, so the numbering rows of type 3 appear even when that
  // switch is off.
  if (type == 3) {
    out.Box("ES_DPE_Numbering", 0, d.bNumbering);
    out.Row("ES_DPE_NumberingStartNum", 1);
    WCHAR numbering[64] = {};
    Ui_FormatNumberingText(&s, numbering, 64);
    out.Text(numbering);
    out.Row("ES_NME2_FontSize", 2);
    out.Fixed(kNumberingFontSize, d.nNM_FontSize);
    out.Row("ES_DPE_Numbering_PagetoPrint", 1);
    out.Fixed(kNumberingDtpPages, d.nNM_PagetoPrint);
    if (colour) {
      out.Row("ES_DPE_NumberingColor", 1);
      out.Fixed(kNumberingColour, d.nNM_Color);
    }
    out.Row("ES_DPE_NumberingPosition", 1);
    out.Fixed(kNumberingPosition, d.nNM_Position);
  }
  if (!c.DateTimePage) return;
  out.Box("ES_DPE_DateTime", 0, d.bDateTime);
  if (type13) {
    out.Row("ES_DPE_DateTimeFormat", 1);
    out.Text(DateTimeText(s.DPE_DateTime));
  }
  if (c.DateTimeFont) {
    out.Row("ES_DateTimeFont", 2);
    out.Fixed(kDateTimeFont, d.nDT_Font);
  }
  if (c.DateTimeFontSize) {
    out.Row("ES_DateTimeFontSize", 2);
    out.Fixed(kDateTimeFontSize, d.nDT_FontSize);
  }
  out.Row("ES_DPE_DateTimePagetoPrint", 1);
  out.Fixed(kDateTimePages, d.nDT_PagetoPrint);
  if (type13 && colour) {
    out.Row("ES_DPE_DateTimeColor", 1);
    out.Fixed(kDateTimeColour, d.nDT_Color);
  }
  if (type13) {
    out.Row("ES_DPE_DateTimePosition", 1);
    out.Fixed(kDateTimePosition, d.nDT_Position);
  }
  out.Box("ES_DPE_PageNumber", 0, d.bPageNo);
  // nPN_PrintCover depends on the type: pages to skip for type 2 here and for type 3 after the
  // start number, but the covers to print for type 1, on the row of its box.
  if (type == 2) {
    out.Row("ES_DPE_PageNumSkipPages", 1);
    out.Fixed(kPageNumSkip, d.nPN_PrintCover);
  }
  out.Row("ES_DPE_PageNumStartPage", 1);
  out.Number(d.nPN_StartPage);
  // The start number is a plain decimal for types other than 1 and 3, and for PageNumberType 1.
  // PageNumberType 2 has it formatted from the whole settings and can add font rows. With types 1
  // and 3 another PageNumberType, such as 0, shows no start number.
  if (!type13 || c.PageNumberType == 1) {
    out.Row("ES_DPE_PageNumStartNum", 1);
    out.Number(d.nPN_StartNum);
  } else if (c.PageNumberType == 2) {
    out.Row("ES_DPE_PageNumStartNum", 1);
    WCHAR number[64] = {};
    Ui_FormatPageNumberText(&s, number, 64);
    out.Text(number);
    if (c.DPE_PN_Font) {
      out.Row("ES_DPE_PN_Font", 2);
      out.Fixed(kPageNumFont, d.nPN_Font);
    }
    // The size row needs the font switch as well: DPE_PN_FontSize alone shows nothing.
    if (c.DPE_PN_Font && c.DPE_PN_FontSize) {
      out.Row("ES_DPE_PN_FontSize", 2);
      out.Fixed(kPageNumFontSize, d.nPN_FontSize);
    }
  }
  if (type == 3) {
    out.Row("ES_DPE_PageNumSkipPages", 1);
    out.Fixed(kPageNumSkip, d.nPN_PrintCover);
  }
  if (type == 1) {
    out.Box("ES_DPE_PageNumPrintCover", 1, d.bPN_PrintCoverCK);
    out.Fixed(kPageNumCover, d.nPN_PrintCover);
  }
  if (type13 && colour) {
    out.Row("ES_DPE_PageNumColor", 1);
    out.Fixed(kPageNumColour, d.nPN_PrintNumColor);
  }
  if (type13) {
    out.Row("ES_DPE_PageNumPosition", 1);
    out.Fixed(kPageNumPosition, d.nPN_PrintNumPos);
  }
}

// Lists the record's watermarks and forms in two sections, whichever of them the settings use. The
// separators and headings stay even when a list is empty or missing.
void ListRows(RowWriter& out, const Cfg_DeviceConfig& c, const EasySet_Record& record) {
  out.Separator();
  out.Row("ES_WMList", 0);
  for (DWORD i = 0; record.pWatermarkOrder && i < record.nWatermarkOrder; ++i) {
    const Tab_WatermarkOrder& entry = record.pWatermarkOrder[i];
    out.Named(EASYSET_WIDE_FIELD(entry, Tab_WatermarkOrder, szName), 1);
    const bool shared = entry.bPublic != 0;
    // The title comes from the shared or the private array, as bPublic says, and the count must be
    // that of the same array. Records are matched through Ui_IsSameNamedEntry, not by index, since
    // the ordered list mixes both kinds.
    const Tab_WatermarkRecord* marks =
        shared ? record.pSharedWatermarks : record.pPrivateWatermarks;
    const DWORD count = shared ? record.nSharedWatermarks : record.nPrivateWatermarks;
    for (DWORD k = 0; marks && k < count; ++k)
      if (Ui_IsSameNamedEntry(&entry, &marks[k])) {
        out.Text(EASYSET_WIDE_FIELD(marks[k], Tab_WatermarkRecord, szWmkTitle));
        break;
      }
    // Outside the search, so a shared entry is marked even when no record matches it and its value
    // stays empty.
    if (shared) out.Word("ES_WM_Sharing", 2);
  }
  out.Separator();
  out.Row("ES_OvlList", 0);
  for (DWORD i = 0; record.pForms && i < record.nForms; ++i) {
    const EasySet_FormRow& form = record.pForms[i];
    // Only kind 0 reads the 8-bit printer fields and shows the location in the second value
    // column; the other kinds treat the row as a file path and ask that file's header for the
    // name.
    if (c.Overlay_DlgType == kPrinterOverlay) {
      out.Named(AnsiAt(form.Printer.szFname, sizeof form.Printer.szFname), 1);
      out.Text(AnsiAt(form.Printer.szFormName, sizeof form.Printer.szFormName));
      out.Text(LocationText(c, form.Printer.dwSrcType), 2);
    } else {
      const std::u16string path = FormPath(form);
      out.Named(FileNameOf(path), 1);
      out.Text(HeaderName(path).substr(0, kFormNameChars));
    }
  }
}

}  // namespace summary_stamp_groups

// Reads the settings through record->pSettings, so neither pointer may be null, and expects an
// emptied list because the writer counts from row 0. The blocks stand in display order; moving a
// call moves its rows.
void EasySet_ShowWatermarkFormGroup(const void* context, HWND list, const EasySet_Record* record) {
  using namespace summary_stamp_groups;
  (void)context;
  const OEMDEV& s = *record->pSettings;
  const Cfg_DeviceConfig& c = Config();
  RowWriter out(list);
  WatermarkRows(out, c, s, *record);
  if (c.CopyProtect == kCopyProtectDriver) DriverCopyProtectRows(out, s);
  OverlayRows(out, c, s, *record);
  if (c.HeaderFooterNumber_Number) {
    out.Box("ES_Numbering", 0, s.bNumbering);
    if (c.NumberDlg_Type) {
      out.Row("ES_NME_Type", 2);
      out.Fixed(kNumberingType, s.nNumberingType);
    }
    out.Row("ES_NME_PagetoPrint", 2);
    out.Fixed(kNumberingPages, s.nNumberingMode);
    out.Row("ES_NME_StartNumber", 2);
    out.Number(s.nNumberingStartNum);
    if (c.NumberDlg_Color) {
      out.Row("ES_NME_Density", 2);
      out.Model(c.NME_Density, s.nNumberingDensity);
    }
  }
  // CopyProtect is compared for equality, not tested as bits, so at most one of the three copy
  // protection blocks runs. This one shows the stamp in either state of the box, and the pattern
  // only with bCompositeMethod.
  if (c.CopyProtect == kCopyProtectEnable) {
    out.Box("ES_CopyProtect", 0, s.bCopyProtect);
    out.Row("ES_CPE_String", 1);
    out.Text(CopyProtectStampName(s));
    if (s.bCompositeMethod) {
      out.Row("ES_CPE_CP_Pattern", 1);
      out.Text(StampName("CPE_CP_Pattern", Match::Registered, s.nBackPattern));
    }
  }
  if (c.CopyProtect == kCopyProtectType2) CopySecurityRows(out, s);
  DateTimePageRows(out, c, s);
  if (c.CropMark) {
    out.Box("ES_CropMark", 0, s.bCropMark);
    out.Row("ES_CM_Position", 1);
    out.Fixed(kCropPosition, s.nCM_Position);
    out.Row("ES_CM_CornerType", 1);
    out.Fixed(kCropCorner, s.nCM_CornerType);
    WCHAR tenths[32] = {};
    // The three lengths share one buffer, which works because Text takes its own copy before the
    // next pass overwrites it.
    for (const auto& [key, value] :
         {std::pair{"ES_CM_CornerLength", s.nCM_CornerLength},
          std::pair{"ES_CM_OffsetX", s.nCM_OffsetX}, std::pair{"ES_CM_OffsetY", s.nCM_OffsetY}}) {
      out.Row(key, 1);
      Ui_FormatTenths(value, tenths, 32);
      out.Text(tenths);
    }
    out.Row("ES_CM_WithImposition", 1);
    out.Fixed(kCropImposition, s.nCM_WithImposition);
    out.Box("ES_CM_WithDuplex", 1, s.bCM_WithDuplex);
  }
  ListRows(out, c, *record);
}

namespace summary_stamp_groups {

// A colour resource: its own name for list positions up to 100, else the
// device entry's text.
std::u16string Resource(const OemDev_ColorResource& resource, const char* deviceEntry) {
  // 100 itself still uses the stored name; 101 is the first to use the device entry. A negative
  // index takes the stored name too.
  if (resource.nIndex <= 100) return EASYSET_WIDE_FIELD(resource, OemDev_ColorResource, szName);
  return OptionText(deviceEntry);
}

// Shows the colour rows of adjustment type 3 and lets the boxes tell which part applies:
// conversion 3 ticks the source profile, rendering and destination method boxes, conversion 2 the
// device link box. The rows below an unticked box still show their stored values.
void ColourTypeThreeRows(RowWriter& out, const Cfg_DeviceConfig& c, const OEMDEV& s) {
  const int conversion = s.nCCD_RGBConv;
  out.Row("ES_ColAdj_ScrImage", 1);
  out.Model(c.ColAdj_ScrImage, s.nColAdj_ScrImage);
  out.Row("ES_ColAdj_ScrTextGraph", 1);
  out.Model(c.ColAdj_ScrTextGraph, s.nColAdj_ScrTextGraph);
  out.Row("ES_ColAdj_ColSettingTab1", 1);
  out.Row("ES_ColAdj_ColConf", 2);
  const OemDev_ColorResource conf = s.ColAdj_ColConfInfo;
  // The same limit as in Resource, but beyond it the text comes from the model's table by index
  // rather than from a fixed keyword.
  out.Text(conf.nIndex <= 100 ? EASYSET_WIDE_FIELD(conf, OemDev_ColorResource, szName)
                              : ModelText(c.ColAdj_ColConf, conf.nIndex));
  out.Row("ES_CCD_RGBConv", 2);
  out.Model(c.RGBConversion, conversion);
  out.Box("ES_CCD_RGBSrcProf", 3, conversion == 3);
  out.Text(Resource(s.CCD_RGBSrcProfInfo, "CCD_RGBSrcProf_Dev"));
  out.Box("ES_CCD_RGBRender", 3, conversion == 3);
  out.Row("ES_CCD_RGBRender_Img", 4);
  out.Model(c.RGBRender_Image, s.nCCD_RGBRender_Img);
  out.Row("ES_CCD_RGBRender_Graph", 4);
  out.Model(c.RGBRender_Graph, s.nCCD_RGBRender_Graph);
  out.Row("ES_CCD_RGBRender_Text", 4);
  out.Model(c.RGBRender_Text, s.nCCD_RGBRender_Text);
  out.Box("ES_CCD_DestProfMethod", 3, conversion == 3);
  out.Fixed(kDestProfMethod, s.nCCD_DestProfMethod);
  // Needs both: a destination method of 1 (CCD_DestProfMethod_Sel) leaves the box clear unless the
  // conversion is 3.
  out.Box("ES_CCD_SelectDestProf", 4, conversion == 3 && s.nCCD_DestProfMethod == 1);
  out.Text(Resource(s.CCD_SelectDestProfInfo, "CCD_SelectDestProf_Dev"));
  if (c.CCD_RGBDevLink) {
    out.Box("ES_CCD_RGBDevLink", 3, conversion == 2);
    out.Row("ES_CCD_RGBDevLink_Img", 4);
    out.Text(Resource(s.CCD_RGBDevLink_Img, "CCD_RGBDevLink_Img_Dev"));
    out.Row("ES_CCD_RGBDevLink_Graph", 4);
    out.Text(Resource(s.CCD_RGBDevLink_Graph, "CCD_RGBDevLink_Graph_Dev"));
    out.Row("ES_CCD_RGBDevLink_Text", 4);
    out.Text(Resource(s.CCD_RGBDevLink_Text, "CCD_RGBDevLink_Text_Dev"));
  }
  out.Row("ES_CCD_ToneCrv", 2);
  out.Text(Resource(s.CCD_ToneCrvInfo, "CCD_ToneCrv_NoSet"));
  out.Box("ES_CCD_AltCol", 2, s.bCCD_AltCol);
  out.Row("ES_ColAdj_ColSettingTab2", 1);
  out.Row("ES_ColAdj_ToneCrv", 2);
  out.Text(Resource(s.ColAdj_ToneCrvInfo, "ColAdj_ToneCrv_NoSet"));
}

void ColourSettingRows(RowWriter& out, const OEMDEV& s) {
  out.Row("ES_RGBProf", 1);
  out.Fixed(kRgbProfile, s.nCommonRGBColor);
  struct Object {
    OemDev_ObjectColor colour;
    const char* keys[4];  // the object, its matching, grey and halftone rows
    const Option* tables[3];
    size_t sizes[3];
  };
  // The positions must agree across the arrays: keys[0] is the heading, and keys[i + 1],
  // tables[i], sizes[i] and values[i] describe one row. For i = 1 these are the grey key, the grey
  // table with its size, and nMkBlack.
  const Object objects[] = {
      {s.ColorImage,
       {"ES_Image", "ES_Img_RGBColorMatch", "ES_Img_RGBGray", "ES_Img_Halftone"},
       {kImgMatch, kImgGray, kImgHalftone},
       {std::size(kImgMatch), std::size(kImgGray), std::size(kImgHalftone)}},
      {s.ColorChar,
       {"ES_Text", "ES_Text_RGBColorMatch", "ES_Text_RGBGray", "ES_Text_Halftone"},
       {kTextMatch, kTextGray, kTextHalftone},
       {std::size(kTextMatch), std::size(kTextGray), std::size(kTextHalftone)}},
      {s.ColorGraphics,
       {"ES_Graphics", "ES_Graph_RGBColorMatch", "ES_Graph_RGBGray", "ES_Graph_Halftone"},
       {kGraphMatch, kGraphGray, kGraphHalftone},
       {std::size(kGraphMatch), std::size(kGraphGray), std::size(kGraphHalftone)}},
  };
  for (const Object& o : objects) {
    const int32_t values[] = {o.colour.nColorChg, o.colour.nMkBlack, o.colour.nScreen};
    out.Row(o.keys[0], 1);
    for (int i = 0; i < 3; ++i) {
      out.Row(o.keys[i + 1], 2);
      // FixedText instead of Fixed, because a table reached through a pointer no longer tells its
      // length; sizes carries it.
      out.Text(RowWriter::FixedText(o.tables[i], o.sizes[i], values[i]));
    }
  }
}

// Rows of the model's Resolution table before the end row.
int ResolutionRows(const Cfg_DeviceConfig& c) {
  int rows = 0;
  // Rows carry their own size, so each one gives the step to the next. A null table counts as 0
  // rows.
  for (const auto* row = reinterpret_cast<const BYTE*>(c.Resolution); row; ++rows) {
    Cfg_OptionRow head;
    std::memcpy(&head, row, sizeof head);
    // A size smaller than the head ends the count too; with a size of 0 the loop would never leave
    // the row.
    if (!head.Keyword[0] || head.RowSize < sizeof head) break;
    row += head.RowSize;
  }
  return rows;
}

}  // namespace summary_stamp_groups

// The rows before the font setting depend on the model's switches or tables; those from there on
// are shown for every model. The record and its pSettings must not be null, and the list must be
// empty.
void EasySet_ShowQualityGroup(const void* context, HWND list, const EasySet_Record* record) {
  using namespace summary_stamp_groups;
  const OEMDEV& s = *record->pSettings;
  const Cfg_DeviceConfig& c = Config();
  RowWriter out(list);
  // A SelectColorUI of 1 shows the row in any session, another non-zero value only in a native
  // one, and 0 not at all.
  if (c.SelectColorUI != 0 && (Ui_IsNativeSession(context) || c.SelectColorUI == 1)) {
    out.Row("ES_SelectColor", 0);
    out.Model(c.SelectColor, s.nColorMode);
  }
  if (c.Dlg_ColorAdjust && c.PrintWithBlack) {
    out.Box("ES_PrintWithBlack", 0, s.bPrintBlack);
    out.Fixed(kPrintBlack, s.nPrintBlack);
  }
  if (c.Dlg_ColorAdjust) {
    const int type = c.Dlg_ColorAdjust_Type;
    out.Row("ES_ColorAdjustment", 0);
    // Type 1 shows brightness and contrast, type 2 density alone, type 3 only the rows of
    // ColourTypeThreeRows, and other types, such as 0, all three numbers.
    if (type != 1 && type != 3) {
      out.Row("ES_Dnst_Density", 1);
      out.Number(s.nMonoDensity);
    }
    if (type != 2 && type != 3) {
      out.Row("ES_ColAdj_Brightness", 1);
      out.Number(s.nMonoBrightness);
      out.Row("ES_ColAdj_Contrast", 1);
      out.Number(s.nMonoContrast);
    }
    if (type == 3) ColourTypeThreeRows(out, c, s);
  }
  if (c.Dlg_ColorSetting == 7) ColourSettingRows(out, s);
  if (c.Smoothing) {
    out.Box("ES_Smoothing", 0, s.bSmoothing);
    // The level goes on the row of its box. Models with Outline leave it out, as they do the
    // thinning level and area, and have the outline area row further down.
    if (!c.Outline && c.Smoothing_op) out.Model(c.Smoothing_opList, s.nSmoothing);
  }
  if (c.Thinning) {
    out.Box("ES_Thinning", 0, s.bThinning);
    if (!c.Outline && c.Thinning_op) out.Model(c.Thinning_opList, s.nThinning);
  }
  if (!c.Outline && c.Thinning && c.ThinningArea) {
    out.Row("ES_ThinningArea", 1);
    out.Model(c.ThinningAreaList, s.nThinningArea);
  }
  if (c.Outline && c.EdgeType) out.Box("ES_EdgeType", 0, s.bEdgeType);
  if (c.Outline && c.AutoTrapping) out.Box("ES_AutoTrapping", 0, s.bAutoTrapping);
  if (c.Outline) {
    out.Row("ES_OutlineArea", 0);
    out.Model(c.OutlineArea, s.nOutlineArea);
  }
  // With a single resolution there is nothing to choose, so the row appears only when the table
  // has two or more.
  if (ResolutionRows(c) > 1) {
    out.Row("ES_Resolution", 0);
    out.Model(c.Resolution, s.byResolution);
  }
  if (c.Pattern) {
    out.Row("ES_Pattern", 0);
    out.Fixed(kPattern, s.nColorPattern);
  }
  if (c.ImageCompression) {
    out.Row("ES_ImageCompression", 0);
    out.Fixed(kCompression, s.nCompressMode);
  }
  if (c.Dnst_TonerSave) out.Box("ES_Dnst_TonerSave", 0, s.bTonerSave);
  if (c.Dnst_DraftPrint) out.Box("ES_Dnst_DraftPrint", 0, s.bDraftPrint);
  if (c.ColorSeparation) out.Box("ES_ColorSeparation", 0, s.bColorSeparation);
  if (c.GlossyMode) out.Box("ES_GlossyMode", 0, s.bGlossyMode);
  out.Row("ES_FontSetting", 0);
  out.Row("ES_FontDownload", 1);
  out.Fixed(kFontDownload, s.nFontDownLoad);
  // Ticked when nTTFont is 0, the opposite sense to the boxes that pass their field directly.
  out.Box("ES_FontSubstitute", 1, s.nTTFont == 0);
  out.Row("ES_FontSubTable", 1);
  // The stored count is held to the size of the name arrays so that the loop cannot read past
  // them; a negative count gives no rows.
  const int pairs =
      s.SubFontEntryNum < OEMDEV_FONT_SUBSTITUTES ? s.SubFontEntryNum : OEMDEV_FONT_SUBSTITUTES;
  const auto* raw = reinterpret_cast<const BYTE*>(&s);
  for (int i = 0; i < pairs; ++i) {
    // Names lie OEMDEV_FONT_NAME_SIZE bytes apart in both arrays, so pair 2 starts two sizes into
    // each. The same offset must serve both, because the index is what ties a TrueType face to its
    // printer font.
    const size_t at = static_cast<size_t>(i) * OEMDEV_FONT_NAME_SIZE;
    out.Named(ModelAnsiAt(raw + offsetof(OEMDEV, SubTTFontName) + at, OEMDEV_FONT_NAME_SIZE), 2);
    out.Text(ModelAnsiAt(raw + offsetof(OEMDEV, SubPrnFontName) + at, OEMDEV_FONT_NAME_SIZE));
  }
}

// Needs a record with settings and an emptied list, as the other groups do. The first box is shown
// for every model, the other two only with their switches.
void EasySet_ShowOtherGroup(const void* context, HWND list, const EasySet_Record* record) {
  using namespace summary_stamp_groups;
  (void)context;
  const OEMDEV& s = *record->pSettings;
  const Cfg_DeviceConfig& c = Config();
  RowWriter out(list);
  out.Box("ES_OverlayForPPT", 0, s.bPPTRmvWhiteBkg);
  if (c.RectOutMode) out.Box("ES_RectOutMode", 0, s.bRectOutMode);
  if (c.ChkBlankRatio) {
    out.Box("ES_ChkBlankRatio", 0, s.bChkBlankRatio);
    out.Fixed(kBlankRatio, s.nChkBlankRatio);
  }
}
