// The rows of the seven tabs of the settings summary, in the order the
// pages show their settings, each under the model condition that offers
// the setting.
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>

#include "common/decimal_text.h"
#include "common/device_config_record.h"
#include "common/media_type_list.h"
#include "common/oemdev.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "common/safe_format.h"
#include "common/sheet_feed.h"
#include "common/system_queries.h"
#include "common/tray_sections.h"
#include "common/watermark_order.h"
#include "uiproc/framework/item_controls.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/paper_identification.h"
#include "uiproc/framework/paper_preview.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/stores/easyset/summary_list.h"
#include "uiproc/stores/easyset/summary_rows.h"
#include "uiproc/stores/easyset/summary_texts.h"
#include "uiproc/stores/overlay/form_file_header.h"
#include "uiproc/stores/paper/entry_paper_names.h"

namespace summary_groups {

using namespace easyset_summary;

constexpr int kUserPaper = 256;
constexpr int kSameAsPaper1 = 356;
constexpr int kSameAsPaper2 = 357;
constexpr int kOutputDouble = 358;
constexpr int kCustomPaperBit = 0x1000;
// The longest text put into one column; buffers need one character more for the terminator.
constexpr int kNameChars = 259;

// ---- fixed option tables of the pages and popups ----
constexpr Option kNupOrder[] = {
    {"LeftToRight", 0},    {"RightToLeft", 1},     {"TopToBottom", 2},     {"BottomToTop", 3},
    {"UpperLeft_Rows", 4}, {"UpperLeft_Colum", 5}, {"UpperRight_Rows", 6}, {"UpperRight_Colum", 7}};
constexpr Option kBorderLine[] = {{"BorderLine_Frame", 1}, {"BorderLine_Line", 2}};
// The two booklet tables share nBookletOrder: 1 and 2 belong to portrait, 3 and 4 to landscape,
// and the Layout rows choose the table by the orientation.
constexpr Option kBookletPortrait[] = {{"BookletLeft", 1}, {"BookletRight", 2}};
constexpr Option kBookletLandscape[] = {{"BookletTop", 3}, {"BookletBottom", 4}};
// This table and the next split the values 0 to 7 of nBinding between them, so the one that fits
// the sheet's rotation has to be chosen before the value is looked up.
constexpr Option kBindingFlat[] = {
    {"LongEdgeLeft", 0}, {"LongEdgeRight", 1}, {"ShortEdgeTop", 6}, {"ShortEdgeBottom", 7}};
constexpr Option kBindingRotated[] = {
    {"LongEdgeTop", 2}, {"LongEdgeBottom", 3}, {"ShortEdgeLeft", 4}, {"ShortEdgeRight", 5}};
constexpr Option kCenterStapleCount[] = {{"TwoCenterStaple", 0}, {"FourCenterStaple", 1}};
constexpr Option kCreaseSide[] = {{"Crease_Front", 0}, {"Crease_Back", 1}};
constexpr Option kCreaseCount[] = {
    {"Crease_One", 0}, {"Crease_Two", 1}, {"Crease_Tri", 2}, {"Crease_For", 3}};
constexpr Option kPBCoverCrease[] = {
    {"PBCoverCreaseSpine", 0}, {"PBCoverCreaseGutter", 1}, {"PBCoverCreaseSpineAndGutter", 2}};
constexpr Option kSlit[] = {{"Slit_All", 1}, {"Slit_CoverOnly", 2}};
constexpr Option kPBCoverMode[] = {
    {"Cover_Blank", 1}, {"Cover_Print_1", 2}, {"Cover_Print_2", 3}, {"Cover_Print_3", 4}};
constexpr Option kFrontCoverPrinted[] = {
    {"Blank_FCover", 1}, {"Print_S_FCover", 2}, {"Print_D_FCover", 3}};
constexpr Option kBackCoverPrinted[] = {
    {"Blank_BCover", 1}, {"Print_S_BCover", 2}, {"Print_D_BCover", 3}};
// The cover rows read either printed-cover table with one count.
static_assert(std::size(kFrontCoverPrinted) == std::size(kBackCoverPrinted));
// Numbered from 1 like nPerPageList; the fallback text of a list that has no name of its own.
constexpr Option kPerPageLists[] = {{"PerPageList1", 1},  {"PerPageList2", 2}, {"PerPageList3", 3},
                                    {"PerPageList4", 4},  {"PerPageList5", 5}, {"PerPageList6", 6},
                                    {"PerPageList7", 7},  {"PerPageList8", 8}, {"PerPageList9", 9},
                                    {"PerPageList10", 10}};

// The text of a one-row table of a fixed option (device profile entries,
// no-profile texts).
std::u16string OneRow(const char* key) {
  return OptionText(key);
}

std::u16string Cut(std::u16string text, size_t chars) {
  if (text.size() > chars) text.resize(chars);
  return text;
}

// ---- the Basic tab ----

// The automatic source's tray id: "InTrayAuto" of the model's trays, 7
// unless the model gives it another id.
int32_t AutoTrayId(const Cfg_DeviceConfig& c) {
  // Rows have varying lengths: each starts with a Cfg_OptionRow head whose RowSize is the step to
  // the next. The head is copied out because a row may lie at any alignment. An empty keyword ends
  // the table, and so does a size smaller than the head, which could otherwise keep the walk on
  // one row for ever.
  for (const auto* row = reinterpret_cast<const BYTE*>(c.InTray); row;) {
    Cfg_OptionRow head;
    std::memcpy(&head, row, sizeof head);
    if (!head.Keyword[0] || head.RowSize < sizeof head) break;
    if (std::strncmp(head.Keyword, "InTrayAuto", sizeof head.Keyword) == 0) return head.Value;
    row += head.RowSize;
  }
  return 7;
}

// The paper-type record the media rows read, or false for none.
bool PaperTypeRecord(const Cfg_DeviceConfig& c, const OEMDEV& s, OemDev_PaperTypeInfo* out) {
  // The automatic source has one record of its own, the other trays one each in an array. False
  // means that the model keeps no such record or the tray has no place in the array; the Basic tab
  // then shows the plain media type and leaves out weight, colour and pre-punched rows.
  if (s.nDefaultSource == AutoTrayId(c)) {
    if (!c.MediaTypeDetail) return false;
    std::memcpy(out, reinterpret_cast<const BYTE*>(&s) + offsetof(OEMDEV, PTInfoAuto), sizeof *out);
    return true;
  }
  if (!c.PaperSourceTraySetting) return false;
  const int index = Ui_FindTrayIndex(&c, s.nDefaultSource, &s);
  if (index < 0 || index >= OEMDEV_TRAY_PAPER_TYPES) return false;
  // The record is addressed by bytes: tray index 2 lies two record sizes behind the start of
  // PTInfoEach.
  std::memcpy(out,
              reinterpret_cast<const BYTE*>(&s) + offsetof(OEMDEV, PTInfoEach) +
                  static_cast<size_t>(index) * sizeof(OemDev_PaperTypeInfo),
              sizeof *out);
  return true;
}

// Papers whose name alone does not tell their size: the user paper, each id with the custom bit,
// and the ids 512 to 541 with both ends included.
bool HasSizeSuffix(int id) {
  return id == kUserPaper || (id & kCustomPaperBit) != 0 || (id >= 512 && id <= 541);
}

}  // namespace summary_groups

void EasySet_FormatSizeSuffix(BOOL inches, LONG width, LONG length, const OemDev_Size32* inchSize,
                              LPWSTR out, int capacity) {
  using namespace summary_groups;
  if (!out || capacity <= 0) return;
  // The model decides whether inch figures have three decimals or two; inchSize must already be in
  // that unit, since it is divided by the same divisor.
  const bool thousandths = Config().FigureTypeMFP != 0;
  std::u16string text;
  if (!inches) {
    // The extents are thousandths of a millimetre, rounded to tenths: 210000 gives (210000 + 50) /
    // 100 = 2100, which is 210 mm.
    text = u" (" + FixedPoint((width + 50) / 100, 10) + u"x" + FixedPoint((length + 50) / 100, 10) +
           u"mm)";
  } else {
    LONG w, l;
    // Stored inch figures are shown as they are, because deriving them again from the metric
    // extent could round to another value than the user entered.
    if (inchSize) {
      w = inchSize->cx;
      l = inchSize->cy;
    } else if (thousandths) {
      // One inch is 25400 thousandths of a millimetre, so 25400 * 10 / 254 gives 1000 thousandths
      // here and 25400 / 254 gives 100 hundredths below. Adding 127, half of 254, rounds to the
      // nearest.
      w = (width * 10 + 127) / 254;
      l = (length * 10 + 127) / 254;
    } else {
      w = (width + 127) / 254;
      l = (length + 127) / 254;
    }
    const long divisor = thousandths ? 1000 : 100;
    text = u" (" + FixedPoint(w, divisor) + u"x" + FixedPoint(l, divisor) + u"\")";
  }
  // The whole buffer is cleared, so capacity must be its true size in characters. At most capacity
  // - 1 characters are then copied, which leaves the terminator in place.
  std::memset(out, 0, static_cast<size_t>(capacity) * sizeof(WCHAR));
  const size_t n = text.size() < static_cast<size_t>(capacity - 1)
                       ? text.size()
                       : static_cast<size_t>(capacity - 1);
  std::memcpy(out, text.data(), n * sizeof(WCHAR));
}

namespace summary_groups {

std::u16string SizeSuffix(bool inches, LONG width, LONG length, const OemDev_Size32* inchSize) {
  WCHAR text[96] = {};
  EasySet_FormatSizeSuffix(inches, width, length, inchSize, text, 96);
  return text;
}

}  // namespace summary_groups

void EasySet_FormatPaperTexts(const void* context, const OEMDEV* settings, LPWSTR paper,
                              int paperCapacity, LPWSTR output, int outputCapacity) {
  using namespace summary_groups;
  // Each buffer is handled on its own, so a caller that wants one text can pass null for the
  // other. The text is cut to the smaller of capacity - 1 and 259 characters.
  auto put = [](LPWSTR out, int capacity, const std::u16string& text) {
    if (!out || capacity <= 0) return;
    std::memset(out, 0, static_cast<size_t>(capacity) * sizeof(WCHAR));
    const std::u16string cut =
        Cut(text, static_cast<size_t>(capacity - 1) < kNameChars ? static_cast<size_t>(capacity - 1)
                                                                 : kNameChars);
    std::memcpy(out, cut.data(), cut.size() * sizeof(WCHAR));
  };
  // Without settings both texts are still written, as empty ones, so no old content stays in the
  // buffers.
  if (!settings) {
    put(paper, paperCapacity, u"");
    put(output, outputCapacity, u"");
    return;
  }
  const OEMDEV& s = *settings;
  const Cfg_DeviceConfig& c = Config();
  LONG width = 0, length = 0;
  Ui_GetPaperExtentScaled(context, settings, s.nPaperSize, FALSE, &width, &length);

  WCHAR name[PRV_PAPER_NAME_CHARS] = {};
  BYTE unit = 0;
  Ui_GetPaperDisplayName(s.nPaperSize, context, name, PRV_PAPER_NAME_CHARS, PRV_NAME_PAPER_FIRST,
                         &unit);
  std::u16string paperText = name;
  if (HasSizeSuffix(s.nPaperSize)) {
    const OemDev_Size32 inch = s.sizInUserDefPaperIN;
    // The unit comes back with the display name, and nonzero selects inches. Only the user paper
    // has stored inch figures; the other suffixed papers have theirs worked out from the extent.
    paperText += SizeSuffix(unit != 0, width, length, s.nPaperSize == kUserPaper ? &inch : nullptr);
  }

  std::u16string outputText;
  const int code = s.nOutPaperSize;
  // For both same-as-paper codes the paper text, with its size suffix, is the fallback; the
  // model's own wording for the code wins when there is one.
  if (code == kSameAsPaper1 || code == kSameAsPaper2) {
    outputText = paperText;
    const std::u16string own = ModelText(c.OutPaperSize, code);
    if (!own.empty()) outputText = own;
  } else {
    LONG outWidth = 0, outLength = 0;
    // This code has no extent of its own in the paper lookup used below, so its size is worked out
    // from the settings.
    if (code == kOutputDouble)
      DMode_GetOutPaperExtent(&c, settings, &outWidth, &outLength);
    else
      Ui_GetPaperExtentScaled(context, settings, code, TRUE, &outWidth, &outLength);
    WCHAR outName[PRV_PAPER_NAME_CHARS] = {};
    BYTE outUnit = 0;
    Ui_GetPaperDisplayName(code, context, outName, PRV_PAPER_NAME_CHARS, PRV_NAME_OUTPUT_FIRST,
                           &outUnit);
    outputText = outName;
    if (HasSizeSuffix(code)) {
      // The output size has its own user paper figures, apart from those of the document paper.
      const OemDev_Size32 inch = s.sizOutUserDefPaperIN;
      outputText +=
          SizeSuffix(outUnit != 0, outWidth, outLength, code == kUserPaper ? &inch : nullptr);
    }
  }
  put(paper, paperCapacity, paperText);
  put(output, outputCapacity, outputText);
}

namespace summary_groups {

// An entry paper name row's value: the chosen name, else the model's
// "no entry paper" text.
std::u16string EntryName(const OEMDEV& s, size_t offset) {
  OemDev_EntryName entry;
  // The field is given as a byte offset so that one function serves the tray, cover and binding
  // entries. Index 0 means that nothing was chosen, and the stored name is then not looked at.
  std::memcpy(&entry, reinterpret_cast<const BYTE*>(&s) + offset, sizeof entry);
  if (entry.nEntryNameIndex) return EASYSET_WIDE_FIELD(entry, OemDev_EntryName, szValueEntryName);
  WCHAR none[128] = {};
  Pop_GetNoEntryPaperText(none);
  return none;
}

// A paper profile row's value: the chosen profile, else the no-profile text.
std::u16string Profile(const OEMDEV& s, size_t offset, const char* noProfile) {
  OemDev_PaperProfile profile;
  std::memcpy(&profile, reinterpret_cast<const BYTE*>(&s) + offset, sizeof profile);
  // Index 0 stands for no profile; the caller passes the text key for that case because each row
  // has its own wording.
  if (profile.nPPFIndex) return EASYSET_WIDE_FIELD(profile, OemDev_PaperProfile, szPPFName);
  return OneRow(noProfile);
}

}  // namespace summary_groups

void EasySet_ShowBasicGroup(const void* context, HWND list, const EasySet_Record* record) {
  using namespace summary_groups;
  const OEMDEV& s = *record->pSettings;
  const Cfg_DeviceConfig& c = Config();
  RowWriter out(list);
  out.Row("ES_Orientation", 0);
  // Every orientation other than 1 is shown as landscape.
  out.Word(s.nOrientation == 1 ? "ES_Portrait" : "ES_Landscape");
  WCHAR paper[kNameChars + 1] = {}, output[kNameChars + 1] = {};
  // One call makes both texts, because the output text may be the paper text again.
  EasySet_FormatPaperTexts(context, &s, paper, kNameChars + 1, output, kNameChars + 1);
  out.Row("ES_PaperSize", 0);
  out.Text(paper);
  out.Row("ES_OutPaperSize", 0);
  out.Text(output);
  if (Pop_UsesPaperProfiles()) {
    out.Row("ES_PaperProfile", 1);
    out.Text(Profile(s, offsetof(OEMDEV, InTrayPPFValue), "PaperProfileNoSet"));
  }
  if (c.FeedDirection) {
    out.Row("ES_FeedDirection", 0);
    out.Model(c.FeedDirectionList, s.nFeedDirection);
  }
  if (c.FullBleed) out.Box("ES_FullBleed", 0, s.nFullBleed);
  if (c.FullBleed_PostCard) out.Box("ES_FullBleed_PostCard", 0, s.bFullBleed_PostCard);
  // The zoom row's name is a format of the model's range.
  WCHAR zoom[EASYSET_SHOW_TEXT_CHARS] = {};
  // The model's limits go into the row's name, so the text behind the key has to take two whole
  // numbers, the minimum first.
  Ui_SafeFormat(zoom, EASYSET_SHOW_TEXT_CHARS, ShowText("ES_Zoom").c_str(),
                {Ui_FormatArg::Int(UiKit_GetZoomMin()), Ui_FormatArg::Int(UiKit_GetZoomMax())});
  out.Named(zoom, 0);
  out.Word(s.bScaleAuto ? "ES_ZoomAuto" : "ES_ZoomManual");
  out.Text(Decimal(s.nScale) + u"%", 2);
  out.Row("ES_InTray", 0);
  out.Model(c.InTray, s.nDefaultSource);
  OemDev_PaperTypeInfo paperType = {};
  // The answer also governs the weight, colour and pre-punched rows below, which have no other
  // source than this record.
  const bool chosen = PaperTypeRecord(c, s, &paperType);
  out.Row("ES_MediaType", 0);
  out.Model(c.MediaType, chosen ? paperType.nPaperType2 : s.nMediaType);
  if (chosen && c.MediaWeight) {
    out.Row("ES_MediaWeight", 0);
    // The weight list is walked here and not through the usual table lookup because a weight's
    // text also depends on the unit, which the row alone does not give.
    for (const auto* row = reinterpret_cast<const BYTE*>(c.MediaWeightList); row;) {
      Cfg_OptionRow head;
      std::memcpy(&head, row, sizeof head);
      if (!head.Keyword[0] || head.RowSize < sizeof head) break;
      if (head.Value == paperType.nPaperWeight) {
        // A model whose Dlg_DefaultMediaType is 1 keeps one weight unit for the document; the
        // others keep it with each paper type record.
        const int unit =
            c.Dlg_DefaultMediaType == 1 ? s.byDocWeightUnit : paperType.nPaperWeightUnit;
        if (LPCWSTR text = Cfg_GetMediaWeightUnitText(
                &c, reinterpret_cast<const Cfg_MediaWeightRow*>(row), unit))
          out.Text(text);
        break;
      }
      row += head.RowSize;
    }
  }
  if (chosen && c.MediaColor) {
    out.Row("ES_MediaColor", 0);
    out.Model(c.MediaColorList, paperType.nPaperColor);
  }
  if (chosen && c.MediaPrePunched) {
    out.Row("ES_MediaPrePunched", 0);
    out.Model(c.MediaPrePunchedList, paperType.nPaperPrePunched);
  }
  if (Pop_UsesEntryPaperNames()) {
    out.Row("ES_EntryNameSetting_InTray", 0);
    out.Text(EntryName(s, offsetof(OEMDEV, TrayEntryNameSetInfo.InTaryEntryName)));
  }
  if (c.HDDSave) {
    out.Row("ES_HDDSave", 0);
    out.Word(s.bHDDSave ? "ES_HDDController" : "ES_HDDEngine");
  }
  if (c.PopupDocNameDlg) out.Box("ES_PopupDocNameDlg", 0, s.bPopupDocNameDlg);
  out.Row("ES_Copies", 0);
  out.Number(s.nCopies);
  if (c.Collate) out.Box("ES_Collate", 0, s.bCollate);
  if (c.JobOffset) out.Box("ES_JobOffset", 0, s.bJobOffset);
  // The two offset blocks exclude each other by the collate setting, so at most one of them
  // appears.
  if (c.OffsetSetting && s.bCollate) {
    out.Row("ES_Offset_SortOn", 1);
    // Counting by copies and counting by sheets each have their own stored number; only the one in
    // use is shown.
    if (s.bOffset_SortOn == 1) {
      out.Row("ES_Offset_SortOnCopies", 3);
      out.Number(s.Offset_SortOnCopies);
    } else {
      out.Row("ES_Offset_SortOnSheets", 3);
      out.Number(s.Offset_SortOnSheets);
      out.Box("ES_Offset_SortOnSheetsCopies", 3, s.bOffset_SortOnSheetsCopies);
    }
  }
  if (c.OffsetSetting && !s.bCollate) {
    out.Row("ES_Offset_SortOff", 1);
    out.Row("ES_Offset_SortOffSheets", 3);
    // When the offset follows the copies, the stored sheet number is passed over: with 5 copies
    // and a stored 20 the row shows 5.
    out.Number(s.bOffset_SortOffCopiesRelay ? s.nCopies : s.Offset_SortOffSheets);
    out.Box("ES_Offset_SortOffCopiesRelay", 3, s.bOffset_SortOffCopiesRelay);
  }
  if (c.PaperOption1) out.Box("ES_PaperOption1", 0, s.bPaperOption1);
  if (c.PaperOption2) out.Box("ES_PaperOption2", 0, s.bPaperOption2);
}

namespace summary_groups {

// The N-up list of the Layout page; the poster layouts (7 to 9) are passed
// over when the model has no poster printing.
std::u16string NupText(const Cfg_DeviceConfig& c, int32_t id) {
  const Cfg_BuiltinList* list = Cfg_FindBuiltinList("Nup");
  if (!list || !list->Rows) return {};
  // Unlike the model's option tables, these rows have one fixed size, so a row is found by its
  // number. The walk ends at the first empty keyword or at the list's capacity.
  for (uint32_t r = 0; r < list->Capacity; ++r) {
    const BYTE* row = list->Rows + static_cast<size_t>(r) * list->RowSize;
    Cfg_OptionRow head;
    std::memcpy(&head, row, sizeof head);
    if (!head.Keyword[0]) break;
    // On a model without poster printing a stored id of 8 therefore finds no row and gives an
    // empty text.
    if (!c.Poster && head.Value >= 7 && head.Value <= 9) continue;
    if (head.Value == id) return WideAt(row + sizeof head, 48);
  }
  return {};
}

// A measurement of an image-shift side: thousandths of an inch or tenths
// of a millimetre.
std::u16string Shift(bool inch, LONG inchValue, LONG mmValue) {
  // Both units are stored side by side, so the value that belongs to the unit is chosen and
  // nothing is converted.
  WCHAR text[32] = {};
  if (inch)
    Ui_FormatThousandths(inchValue, text, 32);
  else
    Ui_FormatTenths(mmValue, text, 32);
  return text;
}

// Precision changes only how the figure is written: for one unit the same stored value goes to
// either formatter.
std::u16string SecondInterval(bool precise, bool inch, const OemDev_ImageShift& side) {
  WCHAR text[32] = {};
  if (precise && inch)
    Ui_FormatTenThousandths(side.nInterval2_Inch, text, 32);
  else if (precise)
    Ui_FormatHundredths(side.nInterval2, text, 32);
  else if (inch)
    Ui_FormatTenThousandthsAs3(side.nInterval2_Inch, text, 32);
  else
    Ui_FormatHundredthsAsTenths(side.nInterval2, text, 32);
  return text;
}

// Two sets of rows exist: models of shift type 2 have the first and return before the second. In
// both, the back side is left out when it follows the front automatically, as its stored figures
// are not in effect then.
void ImageShiftRows(RowWriter& out, const Cfg_DeviceConfig& c, const OEMDEV& s) {
  const OemDev_ImageShift front = s.ImgShiftFronSide;
  const OemDev_ImageShift back = s.ImgShiftBackSide;
  const bool inch = s.byImageShiftUnit != 0;
  const bool backShown = s.bImgShiftBackAuto == 0;
  auto unit = [&] {
    out.Row("ES_ImgShiftMFP_Unit", 1);
    out.Word(inch ? "ES_ImgShiftMFP_Inch" : "ES_ImgShiftMFP_MM");
  };
  if (c.ImageShiftType == 2) {
    unit();
    out.Row("ES_ImgShiftMFP_Front", 1);
    out.Row("ES_ImgShiftPOD_FrontR", 2);
    out.Text(Shift(inch, front.nX_Inch, front.nX));
    out.Row("ES_ImgShiftPOD_FrontT", 2);
    out.Text(Shift(inch, front.nY_Inch, front.nY));
    if (backShown) {
      out.Row("ES_ImgShiftMFP_Back", 1);
      out.Row("ES_ImgShiftPOD_BackR", 2);
      out.Text(Shift(inch, back.nX_Inch, back.nX));
      out.Row("ES_ImgShiftPOD_BackT", 2);
      out.Text(Shift(inch, back.nY_Inch, back.nY));
    }
    out.Box("ES_ImgShiftMFP_Auto", 1, s.bImgShiftBackAuto);
    out.Row("ES_ImgShiftPOD_Tab1", 1);
    out.Row("ES_ImgShiftMFP_Front", 2);
    out.Row("ES_ImgShiftMFP_FrontI", 3);
    out.Text(Shift(inch, front.nInterval_Inch, front.nInterval));
    if (backShown) {
      out.Row("ES_ImgShiftMFP_Back", 2);
      out.Row("ES_ImgShiftMFP_BackI", 3);
      out.Text(Shift(inch, back.nInterval_Inch, back.nInterval));
    }
    // The front side's precision flag governs the second interval of the back side as well, and
    // only the front has a box for it.
    const bool precise = front.bImgShiftPOD_Precision != 0;
    out.Row("ES_ImgShiftPOD_Tab2", 1);
    out.Row("ES_ImgShiftMFP_Front", 2);
    out.Row("ES_ImgShiftPOD_FrontI", 3);
    out.Text(SecondInterval(precise, inch, front));
    out.Box("ES_ImgShiftPOD_Precision", 3, front.bImgShiftPOD_Precision);
    out.Row("ES_ImgShiftMFP_FrontO", 3);
    out.Text(Shift(inch, front.nOffset_Inch, front.nOffset));
    if (backShown) {
      out.Row("ES_ImgShiftMFP_Back", 2);
      out.Row("ES_ImgShiftPOD_BackI", 3);
      out.Text(SecondInterval(precise, inch, back));
    }
    return;
  }
  if (c.ImageShift_SwitchSetup) {
    out.Row("ES_ImgShiftMFP_Setup", 1);
    out.Word(s.nImgShiftSetting ? "ES_ImgShiftMFP_Printer" : "ES_ImgShiftMFP_Driver");
  }
  // When the shift is set at the printer the driver's figures don't apply, so the unit, the sides
  // and the automatic box are all left out.
  if (s.nImgShiftSetting) return;
  unit();
  out.Row("ES_ImgShiftMFP_Front", 1);
  // The direction is told by the row's name, chosen by the shift flags; the value column holds
  // only the distance.
  out.Row(front.byHShift == 1 ? "ES_ImgShiftMFP_FrontR" : "ES_ImgShiftMFP_FrontL", 2);
  out.Text(Shift(inch, front.nX_Inch, front.nX));
  out.Row(front.byVShift == 1 ? "ES_ImgShiftMFP_FrontB" : "ES_ImgShiftMFP_FrontT", 2);
  out.Text(Shift(inch, front.nY_Inch, front.nY));
  out.Row("ES_ImgShiftMFP_FrontI", 2);
  out.Text(Shift(inch, front.nInterval_Inch, front.nInterval));
  if (c.ImgShiftMFP_FrontO) {
    out.Row("ES_ImgShiftMFP_FrontO", 2);
    out.Text(Shift(inch, front.nOffset_Inch, front.nOffset));
  }
  if (backShown) {
    out.Row("ES_ImgShiftMFP_Back", 1);
    out.Row(back.byHShift == 1 ? "ES_ImgShiftMFP_BackR" : "ES_ImgShiftMFP_BackL", 2);
    out.Text(Shift(inch, back.nX_Inch, back.nX));
    out.Row(back.byVShift == 1 ? "ES_ImgShiftMFP_BackB" : "ES_ImgShiftMFP_BackT", 2);
    out.Text(Shift(inch, back.nY_Inch, back.nY));
    if (c.ImgShiftMFP_BackI) {
      out.Row("ES_ImgShiftMFP_BackI", 2);
      out.Text(Shift(inch, back.nInterval_Inch, back.nInterval));
    }
    if (c.ImgShiftMFP_BackO) {
      out.Row("ES_ImgShiftMFP_BackO", 2);
      out.Text(Shift(inch, back.nOffset_Inch, back.nOffset));
    }
  }
  out.Box("ES_ImgShiftMFP_Auto", 1, s.bImgShiftBackAuto);
}

std::u16string Tenths(LONG value) {
  WCHAR text[32] = {};
  Ui_FormatTenths(value, text, 32);
  return text;
}

// Rows of measurements in tenths, one after another.
struct TenthsRow {
  const char* key;
  LONG value;
};
// All rows share one indent and the order given by the caller. The values must be tenths, as they
// go to the formatter unchanged.
void TenthsRows(RowWriter& out, int indent, std::initializer_list<TenthsRow> rows) {
  for (const TenthsRow& row : rows) {
    out.Row(row.key, indent);
    out.Text(Tenths(row.value));
  }
}

std::u16string Hundredths(LONG value) {
  WCHAR text[32] = {};
  Ui_FormatHundredths(value, text, 32);
  return text;
}

}  // namespace summary_groups

void EasySet_ShowLayoutGroup(const void* context, HWND list, const EasySet_Record* record) {
  using namespace summary_groups;
  const OEMDEV& s = *record->pSettings;
  const Cfg_DeviceConfig& c = Config();
  RowWriter out(list);
  // The poster layouts share the N-up id range. With id 8 the page order and border rows give way
  // to the margin line row.
  const bool poster = s.nNup >= 7 && s.nNup <= 9;
  out.Box("ES_Nup", 0, s.bNup);
  out.Text(NupText(c, s.nNup));
  if (!poster) {
    out.Row("ES_NupStyle", 1);
    out.Fixed(kNupOrder, s.nPageLayout);
    out.Box("ES_BorderLine", 1, s.bNupBorder_ui);
    out.Fixed(kBorderLine, s.bPageBorder);
  } else {
    out.Box("ES_PosterMarginLine", 1, s.nPosterMarginLine);
  }
  if (c.Engine2in1) {
    out.Box("ES_Combination", 0, s.bLayout);
    out.Model(c.Combination, s.nLayoutMode);
  }
  if (c.Rotate180) out.Box("ES_Rotate180", 0, s.bRotate180);
  if (c.SaveBlankPaper) out.Box("ES_SaveBlankPaper", 0, s.bStopBlankPaper);
  if (c.Chapter) {
    out.Box("ES_Chapter", 0, s.bChapterMode);
    const std::u16string chapter = EASYSET_WIDE_FIELD(s, OEMDEV, szChapterPage);
    out.Row("ES_ChapterText", 1);
    out.Text(chapter.substr(0, kNameChars));
    // A long page list continues in a second row with an empty name: 300 characters are shown as
    // 259 and 41. The remainder is not split again.
    if (chapter.size() > kNameChars) {
      out.Named(u"", 1);
      out.Text(chapter.substr(kNameChars));
    }
  }
  out.Row("ES_DoubleSides", 0);
  out.Model(c.DoubleSides, s.nDuplex);
  if (c.AdhesiveBind) out.Box("ES_AdhesiveBind", 0, s.bMusenToji);
  // The booklet rows need one of the duplex modes 3 and 4, and are left out in a native session
  // when the Windows version code is 0.
  if (c.BookletPrint && (s.nDuplex == 3 || s.nDuplex == 4) &&
      (!Ui_IsNativeSession(context) || Ui_GetWindowsVersionCode() != 0)) {
    out.Row("ES_BookletBinding", 1);
    if (s.nOrientation == 1)
      out.Fixed(kBookletPortrait, s.nBookletOrder);
    else
      out.Fixed(kBookletLandscape, s.nBookletOrder);
    out.Box("ES_BookletBorder", 1, s.bBookletBorder);
  }
  if (c.BindingEdge) {
    // Whether N-up turns the sheet decides which edges can be bound: 1 takes the rotated table, 0
    // the flat one, and a negative answer leaves the row out.
    const int rotates = Ui_NupRotatesSheet(&s);
    if (rotates >= 0) {
      out.Row("ES_BindingEdge", 0);
      if (rotates == 1)
        out.Fixed(kBindingRotated, s.nBinding);
      else
        out.Fixed(kBindingFlat, s.nBinding);
    }
  } else {
    out.Row("ES_BindingEdge", 0);
    // Without the page's own binding edges the names come from the model's table, and the rotation
    // plays no part.
    out.Model(c.BindingEdge_MFP, s.nBinding);
  }
  if (c.BindingShift) {
    const bool inch = s.byBindingUnit != 0;
    out.Box("ES_BindingShift", 0, s.bBinding);
    out.Row("ES_BindShift_Mode", 1);
    out.Word(s.nBindingMode ? "ES_BindShift_Auto" : "ES_BindShift_Parallel");
    out.Row("ES_BindShift_Unit", 1);
    out.Word(inch ? "ES_BindShift_Inch" : "ES_BindShift_MM");
    out.Row("ES_BindShift_Front", 1);
    // Inches are kept in hundredths, while millimetres are whole numbers and need no decimals.
    out.Text(inch ? Hundredths(s.nBindingUp_Inch) : Decimal(s.nBindingUp));
    out.Row("ES_BindShift_Back", 1);
    out.Text(inch ? Hundredths(s.nBindingDown_Inch) : Decimal(s.nBindingDown));
    out.Box("ES_BindShift_Same", 1, s.bBindingSame);
  }
  if (c.ImageShift) {
    out.Box("ES_ImageShift", 0, s.bImgShift);
    // The details are listed even when the box is off, so the summary also shows what would apply
    // once it is switched on.
    ImageShiftRows(out, c, s);
  }
  if (c.TABImageShift) {
    out.Box("ES_TABImageShift", 0, s.bTABImageShift);
    out.Row("ES_TABImageShiftValue", 1);
    out.Text(Tenths(s.nTABWidth_mm));
  }
  if (c.PrintPosition) {
    out.Row("ES_PrintPositionSetting", 0);
    static const char* const kWords[] = {"ES_PrnPos_TopEdge", "ES_PrnPos_Center",
                                         "ES_PrnPos_BackEdge"};
    // A value outside the three words leaves the row without a text instead of reading past the
    // table.
    if (s.nPrintPosition < std::size(kWords)) out.Word(kWords[s.nPrintPosition]);
  }
}

namespace summary_groups {

// The perfect-binding cover size (PBCoverSize keeps its no-setting and its
// user-paper row).
std::u16string CoverSize(const Cfg_DeviceConfig& c, const OEMDEV& s) {
  OemDev_PaperProfile profile;
  std::memcpy(&profile, reinterpret_cast<const BYTE*>(&s) + offsetof(OEMDEV, PBCoverPPFValue),
              sizeof profile);
  // Finds a row by its position and not by its value, so the order of the first two rows of the
  // model's table matters: 0 is the no-setting text and 1 the user paper. A missing table or too
  // short a one gives an empty text.
  auto rowText = [&](int position) -> std::u16string {
    const auto* row = reinterpret_cast<const BYTE*>(c.PBCoverSizeList);
    for (int i = 0; row; ++i) {
      Cfg_OptionRow head;
      std::memcpy(&head, row, sizeof head);
      if (!head.Keyword[0] || head.RowSize < sizeof head) break;
      if (i == position) return WideAt(row + sizeof head, 72);
      row += head.RowSize;
    }
    return {};
  };
  if (profile.nPPFIndex == 0) return rowText(0);
  // Index 510 marks the user paper, whose size is added below; every other nonzero index shows the
  // profile's stored name.
  if (profile.nPPFIndex != 510) return EASYSET_WIDE_FIELD(profile, OemDev_PaperProfile, szPPFName);
  std::u16string text = rowText(1);
  // Millimetres are stored in tenths, so 2100 stands for 210 mm. The inch figures are thousandths
  // or hundredths according to the model, as in EasySet_FormatSizeSuffix.
  if (!s.byPB_UserPaperUnit) {
    const OemDev_Size16 mm = s.sizPB_UserPaperMM;
    return text + u" (" + FixedPoint(mm.cx, 10) + u"x" + FixedPoint(mm.cy, 10) + u"mm)";
  }
  const OemDev_Size32 inch = s.sizPB_UserPaperIN;
  const long divisor = c.FigureTypeMFP ? 1000 : 100;
  return text + u" (" + FixedPoint(inch.cx, divisor) + u"x" + FixedPoint(inch.cy, divisor) + u"\")";
}

void PerfectBindingRows(RowWriter& out, const Cfg_DeviceConfig& c, const OEMDEV& s) {
  out.Row("ES_PBCoverMode", 1);
  out.Fixed(kPBCoverMode, s.nCoverMode);
  out.Row("ES_PBCoverTray", 1);
  out.Model(c.PBCoverTray, s.nCoverTray);
  // The entry paper type makes this row and the next exclude each other: type 2 shows a cover
  // size, type 1 an entry paper name.
  if (c.PBCoverSize && c.EntryPaperType == 2) {
    out.Row("ES_PBCoverSize", 1);
    out.Text(CoverSize(c, s));
  }
  if (c.EntryPaperName && c.EntryPaperType == 1) {
    out.Row("ES_EntryNameSetting_PBTray", 1);
    out.Text(EntryName(s, offsetof(OEMDEV, TrayEntryNameSetInfo.PBTaryEntryName)));
  }
  if (c.PBCoverGlossyMode) out.Box("ES_PBCoverGlossyMode", 1, s.bCoverGlossyMode);
  // The cover crease depends on the same model switch as the plain crease rows of the Finisher
  // tab.
  if (c.Crease) {
    out.Box("ES_PBCoverCrease", 1, s.nPBCoverCrease);
    out.Row("ES_PBCoverCreaseSide", 2);
    out.Fixed(kPBCoverCrease, s.nPBCoverCreaseSide);
  }
  out.Box("ES_PBCoverDuplex", 1, s.bCoverDuplex);
  out.Box("ES_PBCoverTriming", 1, s.bCoverTrim);
  out.Row("ES_PBSpinWidth", 1);
  out.Text(Tenths(s.nSpinWidth_mm));
}

}  // namespace summary_groups

void EasySet_ShowFinisherGroup(const void* context, HWND list, const EasySet_Record* record) {
  using namespace summary_groups;
  (void)context;
  const OEMDEV& s = *record->pSettings;
  const Cfg_DeviceConfig& c = Config();
  RowWriter out(list);
  // The pattern of this tab: the model switch decides whether a row exists, and the setting only
  // what it says. A finishing that is off therefore still shows the mode stored for it.
  if (c.Staple) {
    out.Box("ES_Staple", 0, s.bStaple);
    out.Model(c.StapleList, s.nStapleMode);
  }
  if (c.StapleWidth) {
    out.Row("ES_StapleWidth", 1);
    out.Model(c.StapleWidthList, s.nStapleWidth);
  }
  if (c.HolePunch) {
    out.Box("ES_HolePunch", 0, s.bPunch);
    out.Model(c.HolePunchList, s.nPunchNum);
  }
  if (c.Folding) {
    out.Box("ES_Folding", 0, s.bFolding);
    out.Model(c.FoldingList, s.nFoldingMode);
  }
  if (c.CenterStaple) out.Box("ES_CenterStaple", 0, s.bCenterStapleFold);
  // Tested apart from the centre staple switch above, so these rows can appear without its box.
  if (c.SetCenterStaple) {
    out.Row("ES_CenterStapleCount", 1);
    out.Fixed(kCenterStapleCount, s.nCenterStapleCount);
    out.Box("ES_SquareFold", 1, s.bSquareFold);
    out.Row("ES_SquareFoldSpin", 2);
    out.Number(s.nSquareFoldSpin);
  }
  if (c.CenterErase) out.Box("ES_CenterErase", 0, s.bCenterErase);
  if (c.Trim) out.Box("ES_Trim", 0, s.bTrim);
  if (c.Slit) {
    out.Box("ES_Slit", 0, s.bSlit);
    out.Row("ES_Slit_cb", 0);
    out.Fixed(kSlit, s.nSlit);
    // The slit positions are taken from the millimetre fields alone; this tab has no unit choice.
    TenthsRows(out, 2,
               {{"ES_TopSlitPostion", s.nTopSlitPostionMM},
                {"ES_bottomSlitPostion", s.nBottomSlitPostionMM},
                {"ES_BodySlitPostion", s.nBodySlitPostionMM}});
  }
  if (c.DivideOutput) {
    out.Box("ES_DivideOutput", 0, s.bPageLoop);
    out.Row("ES_DivideFinish", 1);
    out.Number(s.nPageLoopNum);
  }
  if (c.OutputTray) {
    out.Row("ES_OutputTray", 0);
    out.Model(c.OutputTrayList, s.nOutBin);
  }
  if (c.OutputOrder) {
    out.Row("ES_OutputOrder", 0);
    out.Model(c.OutputOrderList, s.nOutputMode);
  }
  if (c.PaperArrangement) {
    out.Row("ES_PaperArrangement", 0);
    out.Model(c.PaperArrangementList, s.bPaperArrangement);
  }
  if (c.TabPaperEjection) out.Box("ES_TabPaperEjection", 0, s.nTabPaperEjection);
  if (c.PileMode) out.Box("ES_PileMode", 0, s.bPileMode);
  if (c.Tandem) out.Box("ES_Tandem", 0, s.bTandem);
  if (c.Crease) {
    out.Box("ES_Crease", 0, s.bCrease);
    out.Row("ES_CreaseSide", 0);
    out.Fixed(kCreaseSide, s.bCreaseSide);
    out.Row("ES_Crease_cb", 1);
    out.Fixed(kCreaseCount, s.nCreasePos);
    // All four positions are listed whatever number of creases is chosen, so some of them may not
    // be in use.
    TenthsRows(out, 1,
               {{"ES_Crease_One_Pos", s.nCrease_One_Pos_MM},
                {"ES_Crease_Two_Pos", s.nCrease_Two_Pos_MM},
                {"ES_Crease_Tri_Pos", s.nCrease_Tri_Pos_MM},
                {"ES_Crease_For_Pos", s.nCrease_For_Pos_MM}});
  }
  if (c.RingBinding) {
    out.Box("ES_RingBinding", 0, s.bRingBinding);
    out.Row("ES_RB_FrontFace", 1);
    out.Word(s.bRB_FrontFace ? "ES_RB_FrontFaceIn" : "ES_RB_FrontFaceOut");
    out.Row("ES_RB_BackFace", 1);
    out.Word(s.bRB_BackFace ? "ES_RB_BackFaceIn" : "ES_RB_BackFaceOut");
  }
  if (c.PerfectBinding) {
    out.Box("ES_PerfectBinding", 0, s.bPerfectBinding);
    PerfectBindingRows(out, c, s);
  }
}

void EasySet_ShowCoverPageGroup(const void* context, HWND list, const EasySet_Record* record) {
  using namespace summary_groups;
  (void)context;
  const OEMDEV& s = *record->pSettings;
  const Cfg_DeviceConfig& c = Config();
  RowWriter out(list);
  // Entry names need paper type 1 and the profile rows further down need type 2, so a cover never
  // shows both.
  const bool entryNames = c.EntryPaperName && c.EntryPaperType == 1;
  // Gathers what differs between the front and back cover, so that one loop writes both and their
  // rows can't drift apart.
  struct Cover {
    const char* keys[4];  // the cover, its tray, entry name and profile rows
    long long on;
    int32_t mode, tray;
    int32_t printed, profileSwitch;
    const Option* printedTable;
    const void* table;
    const void* trays;
    // Byte offsets into OEMDEV, handed to EntryName and Profile, which copy the field out
    // themselves.
    size_t entryName, profile;
    const char* noProfile;
  };
  // The initialisers must follow the order of the members: mode, tray and the two switches are all
  // integers, so an exchange would compile and show wrong texts.
  const Cover covers[] = {
      {{"ES_FrontCover", "ES_FCoverTray", "ES_EntryNameSetting_FCTray", "ES_FCover_PaperProfile"},
       s.bFrontCover,
       s.nFrontCoverMode,
       s.nFrontCoverTray,
       c.FCoverPrint,
       c.FCover_PaperProfile,
       kFrontCoverPrinted,
       c.FCover,
       c.FCoverTray,
       offsetof(OEMDEV, TrayEntryNameSetInfo.FCTaryEntryName),
       offsetof(OEMDEV, FCoverPPFValue),
       "FCover_PaperProfileNoSet"},
      {{"ES_BackCover", "ES_BCoverTray", "ES_EntryNameSetting_BCTray", "ES_BCover_PaperProfile"},
       s.bBackCover,
       s.nBackCoverMode,
       s.nBackCoverTray,
       c.BCoverPrint,
       c.BCover_PaperProfile,
       kBackCoverPrinted,
       c.BCover,
       c.BCoverTray,
       offsetof(OEMDEV, TrayEntryNameSetInfo.BCTaryEntryName),
       offsetof(OEMDEV, BCoverPPFValue),
       "BCover_PaperProfileNoSet"},
  };
  for (const Cover& cover : covers) {
    out.Box(cover.keys[0], 0, cover.on);
    // Models that can print on covers use the fixed texts, the others their own table. The count
    // of the front table serves both, which the assertion beside the tables guarantees.
    if (cover.printed)
      out.Text(RowWriter::FixedText(cover.printedTable, std::size(kFrontCoverPrinted), cover.mode));
    else
      out.Model(cover.table, cover.mode);
    out.Row(cover.keys[1], 1);
    out.Model(cover.trays, cover.tray);
    if (entryNames) {
      out.Row(cover.keys[2], 1);
      out.Text(EntryName(s, cover.entryName));
    }
    if (cover.profileSwitch && c.EntryPaperType == 2) {
      out.Row(cover.keys[3], 1);
      out.Text(Profile(s, cover.profile, cover.noProfile));
    }
  }
  const OemDev_CoverMFP cover = s.CoverMFP;
  if (c.PICover) {
    out.Box("ES_PIFrontCover", 0, cover.bPIFCover);
    out.Model(c.PIFrontCover, cover.nPIFCoverTray);
    // The insert page switch belongs to the model and covers front and back alike, so both number
    // rows appear or neither does.
    if (c.PICover_InsertPage) {
      out.Row("ES_PIFInsertPage", 1);
      out.Number(cover.nPIFCoverNum);
    }
    out.Box("ES_PIBackCover", 0, cover.bPIBCover);
    out.Model(c.PIBackCover, cover.nPIBCoverTray);
    if (c.PICover_InsertPage) {
      out.Row("ES_PIBInsertPage", 1);
      out.Number(cover.nPIBCoverNum);
    }
  }
  if (c.PerPageSetting) {
    // A list's name: its own in the preset, else the model's text for it.
    auto listName = [&](int number) -> std::u16string {
      const Pop_PerPageList* list = number >= 1 && number <= EASYSET_PER_PAGE_LISTS
                                        ? record->pPerPageLists[number - 1]
                                        : nullptr;
      // The name is read from the record and not from the sheet's cache, so the summary describes
      // the preset being shown. An absent list or an empty name falls through to the numbered
      // text.
      if (list) {
        std::u16string own = EASYSET_WIDE_FIELD(list->Head, Pop_PerPageHead, szName);
        if (!own.empty()) return own;
      }
      return RowWriter::FixedText(kPerPageLists, std::size(kPerPageLists), number);
    };
    out.Box("ES_PerPageSetting", 0, cover.bUsePerPageSet);
    // A list number outside the valid range leaves the box without a list name.
    if (cover.nPerPageList >= 1 && cover.nPerPageList <= EASYSET_PER_PAGE_LISTS)
      out.Text(listName(cover.nPerPageList));
    // All lists are named, not only the one in use. A list the preset lacks gets a row without a
    // value, while an existing one tells whether it has any rows.
    for (int number = 1; number <= EASYSET_PER_PAGE_LISTS; ++number) {
      out.Named(listName(number), 1);
      if (const Pop_PerPageList* list = record->pPerPageLists[number - 1])
        out.Word(list->Head.nRowCount ? "ES_PerPage_WidthData" : "ES_PerPage_NoData");
    }
  }
  if (c.OHP_Interleave) {
    out.Box("ES_OHP_Interleave", 0, s.bOHP);
    out.Model(c.OHP_InterleaveList, s.nOHPMode);
    out.Row("ES_OHPIntTray", 1);
    out.Model(c.OHPIntTray, s.nOHPTray);
  }
}
