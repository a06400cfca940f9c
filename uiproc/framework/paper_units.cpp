/*
 * Works out paper dimensions from a settings record and the model configuration, and builds the
 * stamp texts that dialogs show. Internal helpers gather a size and its margins in one struct,
 * which the fit zoom reduces to printable areas and compares. The range functions merge the
 * model's limits into one box, while the classifier tests a size against each range separately.
 * Two values outlive a call: the default paper id, stored while the default settings are edited,
 * and the page total text, which must be loaded before page-number format 1 can show it.
 */
#include "uiproc/framework/paper_units.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/devmode_reset.h"
#include "common/disp_strings.h"
#include "common/model_defaults.h"
#include "common/page_context.h"
#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "common/safe_format.h"
#include "common/system_queries.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/page_paper_rows.h"
#include "uiproc/framework/user_locale.h"

namespace {

// All values share one unit, tenths of a millimetre, so margins can be subtracted from the sides
// directly.
struct PaperArea {
  LONG width = 0;
  LONG length = 0;
  LONG margins[4] = {};  // left, top, right, bottom
};

// Leaves width and length alone, so a caller may set the size before or after this call.
void CustomMargins(const Cfg_DeviceConfig* config, PaperArea* area) {
  Cfg_GetCustomPaperMargins(config, &area->margins[0], &area->margins[1], &area->margins[2],
                            &area->margins[3]);
}

// Size and margins of a paper id for the document side, or for the output
// side when output is set.
bool PaperExtentAndMargins(const Cfg_DeviceConfig* config, const OEMDEV* oemdev, int paperId,
                           bool output, PaperArea* area) {
  if (paperId == CFG_PAPER_ID_USER) {
    const OemDev_Size16& size = output ? oemdev->sizOutUserDefPaperMM : oemdev->sizInUserDefPaperMM;
    area->width = size.cx;
    area->length = size.cy;
    CustomMargins(config, area);
    return true;
  }
  // The size depends on the record and not on which custom or form id is asked for, so it fits
  // only the paper the record currently holds.
  if (Cfg_IsCustomPaperId(paperId) || Cfg_IsFormPaperId(paperId)) {
    const OemDev_Size16& size = output ? oemdev->sizOutPaper : oemdev->sizServerPaper;
    area->width = size.cx;
    area->length = size.cy;
    CustomMargins(config, area);
    return true;
  }
  // An unknown id returns before area is written.
  const Cfg_PaperSizeRow* row = Cfg_FindPaperSize(config, paperId);
  if (!row) return false;
  area->width = static_cast<LONG>(row->Width);
  area->length = static_cast<LONG>(row->Length);
  for (int i = 0; i < 4; ++i) area->margins[i] = static_cast<LONG>(row->Margins[i]);
  return true;
}

// Only the size and margins of the descriptor are used; name, id and text are received and
// dropped. On failure area keeps its contents.
bool LayoutOutPaper(const Cfg_DeviceConfig* config, const OEMDEV* oemdev, PaperArea* area) {
  Cfg_PaperDescriptor descriptor{};
  CHAR name[CFG_OUT_PAPER_NAME_SIZE];
  CHAR text[CFG_OUT_PAPER_TEXT_SIZE];
  int id = 0;
  if (!DMode_QueryOutPaperInfo(config, oemdev, name, &id, &descriptor, text)) return false;
  area->width = static_cast<LONG>(descriptor.Width);
  area->length = static_cast<LONG>(descriptor.Length);
  for (int i = 0; i < 4; ++i) area->margins[i] = static_cast<LONG>(descriptor.Margins[i]);
  return true;
}

// Mode 7 counts only while bLayout is set; the mode number alone says nothing.
bool HalvesLayout(const OEMDEV* oemdev) {
  return oemdev->bLayout && oemdev->nLayoutMode == 7;
}

// Halves both sides but not the margins, which therefore take a larger share of the result.
// Division drops an odd tenth: 2159 becomes 1079.
void Halve(PaperArea* area) {
  area->width /= 2;
  area->length /= 2;
}

}  // namespace

// The result is a bounding box over the ranges, so a size inside it can still lie in none of them;
// Ui_ClassifyUserPaperSize settles that.
void Ui_GetUserPaperRangeAll(const Cfg_DeviceConfig* config, SIZE* minimum, SIZE* maximum) {
  LONG minW = 0, minL = 0, maxW = 0, maxL = 0;
  if (config) {
    minW = config->UserPaperWidthMin;
    maxW = config->UserPaperWidthMax;
    minL = config->UserPaperLengthMin;
    maxL = config->UserPaperLengthMax;
    auto widen = [&](LONG wMin, LONG wMax, LONG lMin, LONG lMax) {
      minW = std::min(minW, wMin);
      maxW = std::max(maxW, wMax);
      minL = std::min(minL, lMin);
      maxL = std::max(maxL, lMax);
    };
    if (config->UseLongLengthPaper)
      widen(config->UserLongLengthPaperWidthMin, config->UserLongLengthPaperWidthMax,
            config->UserLongLengthPaperLengthMin, config->UserLongLengthPaperLengthMax);
    if (config->UseLargeCustomPaper)
      widen(config->UserLargePaperWidthMin, config->UserLargePaperWidthMax,
            config->UserLargePaperLengthMin, config->UserLargePaperLengthMax);
    // Clipping comes after the widening, otherwise an enabled range could push the result past the
    // overall limits. A merged minimum of 700 with an overall minimum of 900 gives 900.
    minW = std::max<LONG>(minW, config->UserPaperMinWidth);
    minL = std::max<LONG>(minL, config->UserPaperMinLength);
    maxW = std::min<LONG>(maxW, config->UserPaperMaxWidth);
    maxL = std::min<LONG>(maxL, config->UserPaperMaxLength);
  }
  if (minimum) *minimum = SIZE{minW, minL};
  if (maximum) *maximum = SIZE{maxW, maxL};
}

// Finds the document area, then the output area by the kind of output paper code, and compares
// their printable parts.
int Ui_GetFitZoomPercent(const DEVMODEW* devmode, const OEMDEV* oemdev, const void* context) {
  (void)devmode;
  (void)context;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!oemdev) return 100;
  PaperArea document;
  if (!PaperExtentAndMargins(config, oemdev, oemdev->nPaperSize, false, &document)) return 100;

  PaperArea out;
  const int code = oemdev->nOutPaperSize;
  // The profile code with index 0 is not treated as a profile; it falls to the branch shared with
  // the as-document codes.
  const bool profile = code == CFG_OUT_PAPER_PROFILE && oemdev->InTrayPPFValue.nPPFIndex != 0;
  if (code == CFG_OUT_PAPER_ALIAS) return 100;
  if (profile) {
    // Brings the profile size to the tenths used by the document area: 297000 becomes 2970.
    const LONG p1 = oemdev->InTrayPPFValue.szPPFPaperSize.cx / 100;
    const LONG p2 = oemdev->InTrayPPFValue.szPPFPaperSize.cy / 100;
    CustomMargins(config, &out);
    // Duplex values 3 and 4 halve the sheet here only when BookletPrint is off or there is no
    // configuration.
    const bool bookletByDevice =
        !(config && config->BookletPrint) && (oemdev->nDuplex == 3 || oemdev->nDuplex == 4);
    // One page takes half the sheet, turned: 2970 x 4200 gives 2100 x 2970. This test precedes the
    // mode 7 one, so bMusenToji or a qualifying duplex value wins over it.
    if (bookletByDevice || (oemdev->bLayout && oemdev->nLayoutMode != 7) || oemdev->bMusenToji) {
      out.width = p2 / 2;
      out.length = p1;
    } else if (HalvesLayout(oemdev)) {
      out.width = p1 / 2;
      out.length = p2 / 2;
    } else {
      out.width = p1;
      out.length = p2;
    }
  } else if (code == CFG_OUT_PAPER_AS_DOCUMENT || code == CFG_OUT_PAPER_AS_DOCUMENT2 ||
             code == CFG_OUT_PAPER_PROFILE) {
    if (!LayoutOutPaper(config, oemdev, &out)) {
      // Without a descriptor only the mode 7 layout can go on, using half the document paper with
      // the document's margins.
      if (!HalvesLayout(oemdev)) return 100;
      out = document;
      Halve(&out);
    }
  } else if (!LayoutOutPaper(config, oemdev, &out)) {
    if (!PaperExtentAndMargins(config, oemdev, code, true, &out)) return 100;
    // Halving applies only to a size looked up by id; one delivered by LayoutOutPaper is used as
    // it is.
    if (HalvesLayout(oemdev)) Halve(&out);
  }

  const LONG docWidth = document.width - document.margins[2] - document.margins[0];
  const LONG docLength = document.length - document.margins[1] - document.margins[3];
  const LONG outWidth = out.width - out.margins[2] - out.margins[0];
  const LONG outLength = out.length - out.margins[3] - out.margins[1];
  // A paper without a printable part (zero or negative sizes) has no zoom
  // that fits it.
  if (docWidth <= 0 || docLength <= 0 || outWidth <= 0 || outLength <= 0) return 100;
  // The document is the denominator, so values above 100 enlarge. Printable 2000 x 2870 onto 2870
  // x 4100 gives 144 and 143, and the smaller, 143, is returned.
  return Ui_FitPercent(docWidth, docLength, outWidth, outLength);
}

namespace {

// Atomic, so it can be read without a lock while another thread applies a default paper.
std::atomic<int> g_defaultPaperId{0};

constexpr int kPreviewTextChars = 48;
// Has no lock of its own, so loading must be finished before other threads format page numbers.
WCHAR g_pageNumberPreview[kPreviewTextChars];

bool InRange(LONG v, LONG low, LONG high) {
  return v >= low && v <= high;
}

// The first row with the id wins; a null list or a count of 0 gives null.
const Cfg_PaperListRow* FindListRow(const Cfg_PaperListRow* list, int count, int paperId) {
  for (int i = 0; list && i < count; ++i)
    if (list[i].nPaperId == paperId) return &list[i];
  return nullptr;
}

// Carries the arguments through the untyped callback pointer. It lives on the stack of
// Ui_ApplyModelDefaultPaper, so the callback must not keep it.
struct DefaultPaperJob {
  const Cfg_DeviceConfig* config;
  Kpd_File* file;
  BOOL usMeasure;
};

void WriteModelDefaultPaper(OEMDEV* oemdev, void* context) {
  auto* job = static_cast<DefaultPaperJob*>(context);
  LPCSTR key = Ui_GetDefaultPaperKey(job->config, job->file);
  const Cfg_PaperSizeRow* row = nullptr;
  // The table ends at an empty keyword, so an empty key could never match and the search is
  // skipped.
  if (job->config && job->config->PaperSize && key[0]) {
    for (const Cfg_PaperSizeRow* r = job->config->PaperSize; r->Head.Keyword[0]; ++r)
      if (std::strcmp(r->Head.Keyword, key) == 0) {
        row = r;
        break;
      }
  }
  // Without a matching row the record keeps the paper it had, and the steps below still run on
  // that paper.
  if (row) {
    oemdev->nPaperSize = static_cast<SHORT>(row->Head.Value);
    oemdev->sizPaper.cx = static_cast<SHORT>(row->Width);
    oemdev->sizPaper.cy = static_cast<SHORT>(row->Length);
    oemdev->rcMargin.left = static_cast<SHORT>(row->Margins[0]);
    oemdev->rcMargin.top = static_cast<SHORT>(row->Margins[1]);
    oemdev->rcMargin.right = static_cast<SHORT>(row->Margins[2]);
    oemdev->rcMargin.bottom = static_cast<SHORT>(row->Margins[3]);
  }
  // Must follow the paper fields above, since the user-defined sizes are derived from them.
  Kpd_CopyPaperToUserDefSizes(oemdev, job->config && job->config->FigureTypeMFP != 0);
  const BYTE unit = job->usMeasure ? 1 : 0;
  oemdev->byUnitInUserDefPaper = unit;
  oemdev->byUnitOutUserDefPaper = unit;
  oemdev->byBindingUnit = unit;
  oemdev->byImageShiftUnit = unit;
  // Stored from the record and not from the row, so it is right even when no row matched.
  g_defaultPaperId.store(oemdev->nPaperSize);
}

// May give null; the formatters then return early and the caller's text stays empty.
const OEMDEV* PageSettings(const void* context) {
  return static_cast<const OEMDEV*>(Ui_GetPrivateDevMode(context));
}

}  // namespace

BOOL Ui_GetPaperExtentAndMargins(const Cfg_DeviceConfig* config, const OEMDEV* oemdev, int paperId,
                                 BOOL output, LONG* width, LONG* length, LONG margins[4]) {
  if (!oemdev) return FALSE;
  // Collected locally and copied out only after success, so a failed lookup changes no output.
  PaperArea area;
  if (!PaperExtentAndMargins(config, oemdev, paperId, output != FALSE, &area)) return FALSE;
  if (width) *width = area.width;
  if (length) *length = area.length;
  if (margins)
    for (int i = 0; i < 4; ++i) margins[i] = area.margins[i];
  return TRUE;
}

BOOL Ui_GetPaperExtentScaled(const void* context, const OEMDEV* oemdev, int paperId, BOOL output,
                             LONG* width, LONG* length) {
  const Cfg_PaperListRow* list =
      output ? Cfg_GetOutPaperSizeList(context) : Cfg_GetPaperSizeList(context);
  const int count =
      output ? Cfg_GetOutPaperSizeListCount(context) : Cfg_GetPaperSizeListCount(context);
  if (!list || count <= 0 || !oemdev || !width || !length) return FALSE;
  if (Cfg_IsCustomPaperId(paperId) || Cfg_IsFormPaperId(paperId)) {
    // Each side is decided separately: a zero micro value falls back to tenths x 100, so nWidth
    // 2159 gives 215900.
    if (const Cfg_PaperListRow* row = FindListRow(list, count, paperId)) {
      *width = row->nWidthMicro ? row->nWidthMicro : row->nWidth * 100;
      *length = row->nLengthMicro ? row->nLengthMicro : row->nLength * 100;
    }
    return TRUE;
  }
  if (paperId == CFG_PAPER_ID_USER) {
    const OemDev_Size32& inch = output ? oemdev->sizOutUserDefPaperIN : oemdev->sizInUserDefPaperIN;
    const OemDev_Size16& mm = output ? oemdev->sizOutUserDefPaperMM : oemdev->sizInUserDefPaperMM;
    // Inch sizes are in thousandths of an inch, 25.4 micrometres each. 8268 gives 210007, which
    // rounds to 2100 tenths and stands if 2100 is stored; 8270 gives 210058, rounds to 2101, and
    // the stored 2100 yields 210000 instead. The 64-bit product avoids overflow.
    auto scaled = [](LONG mil, SHORT tenthMm) -> LONG {
      const int64_t micro = (static_cast<int64_t>(mil) * 254 + 5) / 10;
      // The inch size stands only where it names the same tenth of a
      // millimetre as the stored size.
      if ((micro + 50) / 100 != tenthMm) return static_cast<LONG>(tenthMm) * 100;
      return static_cast<LONG>(micro);
    };
    *width = scaled(inch.cx, mm.cx);
    *length = scaled(inch.cy, mm.cy);
    return TRUE;
  }
  // An id missing from the table gives 0 x 0 and still TRUE, so callers must look at the size too.
  const Cfg_PaperSizeRow* row = Cfg_FindPaperSize(Ui_GetDeviceConfig(), paperId);
  *width = row ? static_cast<LONG>(row->Width) * 100 : 0;
  *length = row ? static_cast<LONG>(row->Length) * 100 : 0;
  return TRUE;
}

// Rounding can exceed the exact fit by up to half a percent: 142.86 becomes 143. Denominators must
// not be zero, as MulDiv then returns -1 and the minimum passes it on.
int Ui_FitPercent(LONG denominator1, LONG denominator2, LONG numerator1, LONG numerator2) {
  return std::min(MulDiv(numerator1, 100, denominator1), MulDiv(numerator2, 100, denominator2));
}

// Leaves out the large range, so a size classified as UI_USER_PAPER_LARGE may lie outside this
// result.
void Ui_GetUserPaperRange(const Cfg_DeviceConfig* config, SIZE* minimum, SIZE* maximum) {
  LONG minW = 0, minL = 0, maxW = 0, maxL = 0;
  if (config) {
    minW = config->UserPaperWidthMin;
    maxW = config->UserPaperWidthMax;
    minL = config->UserPaperLengthMin;
    maxL = config->UserPaperLengthMax;
    if (config->UseLongLengthPaper) {
      minW = std::min<LONG>(minW, config->UserLongLengthPaperWidthMin);
      maxW = std::max<LONG>(maxW, config->UserLongLengthPaperWidthMax);
      minL = std::min<LONG>(minL, config->UserLongLengthPaperLengthMin);
      maxL = std::max<LONG>(maxL, config->UserLongLengthPaperLengthMax);
    }
    // Keeps the box within the limits that Ui_ClassifyUserPaperSize tests first.
    minW = std::max<LONG>(minW, config->UserPaperMinWidth);
    minL = std::max<LONG>(minL, config->UserPaperMinLength);
    maxW = std::min<LONG>(maxW, config->UserPaperMaxWidth);
    maxL = std::min<LONG>(maxL, config->UserPaperMaxLength);
  }
  if (minimum) *minimum = SIZE{minW, minL};
  if (maximum) *maximum = SIZE{maxW, maxL};
}

int Ui_ClassifyUserPaperSize(const Cfg_DeviceConfig* config, LONG width, LONG length) {
  if (!config) return UI_USER_PAPER_NONE;
  if (!InRange(width, config->UserPaperMinWidth, config->UserPaperMaxWidth) ||
      !InRange(length, config->UserPaperMinLength, config->UserPaperMaxLength))
    return UI_USER_PAPER_NONE;
  // Tested before the plain range, so a size lying in both counts as long.
  if (config->UseLongLengthPaper &&
      InRange(width, config->UserLongLengthPaperWidthMin, config->UserLongLengthPaperWidthMax) &&
      InRange(length, config->UserLongLengthPaperLengthMin, config->UserLongLengthPaperLengthMax))
    return UI_USER_PAPER_LONG;
  if (InRange(width, config->UserPaperWidthMin, config->UserPaperWidthMax) &&
      InRange(length, config->UserPaperLengthMin, config->UserPaperLengthMax))
    return UI_USER_PAPER_PLAIN;
  // Reached only by sizes outside the plain range, so an overlap of the two counts as plain.
  if (config->UseLargeCustomPaper &&
      InRange(width, config->UserLargePaperWidthMin, config->UserLargePaperWidthMax) &&
      InRange(length, config->UserLargePaperLengthMin, config->UserLargePaperLengthMax))
    return UI_USER_PAPER_LARGE;
  return UI_USER_PAPER_NONE;
}

void Ui_ApplyModelDefaultPaper(const Cfg_DeviceConfig* config, BOOL* usMeasure, Kpd_File* file) {
  // The measure is read once, so the record's unit bytes and *usMeasure agree.
  DefaultPaperJob job{config, file, Ui_UsesUsMeasure() ? TRUE : FALSE};
  DMode_EditDefaultOemDev(WriteModelDefaultPaper, &job);
  if (usMeasure) *usMeasure = job.usMeasure;
}

int Ui_GetDefaultPaperId(void) {
  return g_defaultPaperId.load();
}

DLLEXPORT int WINAPI Prc_GetDefaultInPaperKey(LPSTR destination, int capacity, Kpd_File* file) {
  LPCSTR key = Ui_GetDefaultPaperKey(Ui_GetDeviceConfig(), file);
  const int length = static_cast<int>(std::strlen(key));
  if (destination && capacity > 0) lstrcpynA(destination, key, capacity);
  // Counts the whole keyword even when the copy was cut, so a result above capacity tells the
  // caller of truncation. "Letter" gives 7, and a capacity of 4 receives "Let".
  return length + 1;
}

void Ui_LoadPageNumberPreviewText(Kpd_File* file) {
  WCHAR text[CFG_SINGLE_TEXT_CHARS] = {};
  // Cleared first, so a failed lookup leaves no text from an earlier load.
  g_pageNumberPreview[0] = 0;
  if (Kpd_GetDispString(file, "DPE_PN_Preview", "DPE_PN_Preview_PageNum", text, 0))
    lstrcpynW(g_pageNumberPreview, text, kPreviewTextChars);
}

void Ui_FormatPageNumberText(const OEMDEV* oemdev, LPWSTR destination, int capacity) {
  if (!oemdev || !destination || capacity <= 0) return;
  const OemDev_DateTimePageNo& stamp = oemdev->DateTimePageNo;
  const LONG start = stamp.nPN_StartNum;
  switch (stamp.bPN_PageNumFormat) {
    // With start 3 and a loaded text of "10" this gives "3/10"; with no text loaded, "3/".
    case 1:
      Ui_SafeFormat(destination, capacity, u"%d/%s",
                    {Ui_FormatArg::Int(start), Ui_FormatArg::Str(g_pageNumberPreview)});
      break;
    case 2:
      Ui_SafeFormat(destination, capacity, u"%d", {Ui_FormatArg::Int(start)});
      break;
    case 3:
      Ui_SafeFormat(destination, capacity, u"-%d-", {Ui_FormatArg::Int(start)});
      break;
    // Chapter 2 and start 5 give "2-5".
    case 4:
      Ui_SafeFormat(destination, capacity, u"%d-%d",
                    {Ui_FormatArg::Int(stamp.nPN_ChapterNum), Ui_FormatArg::Int(start)});
      break;
    default:
      Ui_SafeFormat(destination, capacity, u"P%d", {Ui_FormatArg::Int(start)});
      break;
  }
}

void Ui_FormatNumberingText(const OEMDEV* oemdev, LPWSTR destination, int capacity) {
  if (!oemdev || !destination || capacity <= 0) return;
  const OemDev_DateTimePageNo& stamp = oemdev->DateTimePageNo;
  const int start = stamp.nNM_StartNum;
  // The last number is inclusive: start 1 with 10 copies ends at 10.
  const int end = start + static_cast<int>(oemdev->nCopies) - 1;
  char text[40] = {};
  switch (stamp.nNM_Style) {
    case 2:
      // Gives "0001/0010" for 1 to 10. Four digits are a minimum width, so 12345 appears in full.
      if (end > 0) std::snprintf(text, sizeof text, "%04d/%04d", start, end);
      break;
    case 3:
      std::snprintf(text, sizeof text, "%d", start);
      break;
    case 4:
      if (end > 0) std::snprintf(text, sizeof text, "%d/%04d", start, end);
      break;
    default:
      std::snprintf(text, sizeof text, "%04d", start);
      break;
  }
  int n = 0;
  // The text holds only digits, signs and a slash, so a cast is enough to widen it. The bound
  // keeps room for the terminator; a capacity of 1 gives an empty text.
  for (; text[n] && n + 1 < capacity; ++n) destination[n] = static_cast<WCHAR>(text[n]);
  destination[n] = 0;
}

void Ui_ShowPageNumberText(HWND dialog, const void* context, int controlId) {
  // Starts empty, so missing settings clear the control instead of leaving its old text.
  WCHAR text[260] = {};
  Ui_FormatPageNumberText(PageSettings(context), text, 260);
  SetDlgItemTextW(dialog, controlId, text);
}

void Ui_ShowNumberingText(HWND dialog, const void* context, int controlId) {
  WCHAR text[260] = {};
  Ui_FormatNumberingText(PageSettings(context), text, 260);
  SetDlgItemTextW(dialog, controlId, text);
}
