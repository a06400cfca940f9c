/*
 * Draws the paper preview as layers: sheet bitmap, sample page, frame and dividers, watermark
 * marks, finishing marks and a caption. Prv_DrawPaperPreview composes them on a memory bitmap and
 * copies that to the target at the end, while Prv_DrawPaperImageAt draws a smaller set straight
 * onto the caller's context. Order matters: the sheet step fills the Prv_SheetLayer whose page
 * rectangle places the later layers, and the frame step yields the cell area that the watermark
 * marks divide. Bitmap numbers come from tables and arithmetic on the settings, so the tables and
 * the setting codes must stay in step.
 */
#include "uiproc/framework/paper_preview.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "common/custom_paper.h"
#include "common/paper_lookup.h"
#include "common/sheet_feed.h"
#include "common/watermark_geometry.h"
#include "platform/win_user_draw.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/page_paper_rows.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/preview_drawing.h"
#include "uiproc/framework/preview_marks.h"
#include "uiproc/framework/preview_numbers.h"

namespace {

// ChooseSheet and SampleEntry test this before poster and layout, so a booklet setting wins over
// both.
bool IsBooklet(const OEMDEV* r) {
  return r->nDuplex == 3 || r->nDuplex == 4;
}

// ChooseSheet relies on the range 7 to 9: it turns nNup - 7 into a bitmap offset of 0, 2 or 4.
bool IsPoster(const OEMDEV* r) {
  return r->bNup && r->nNup >= 7 && r->nNup <= 9;
}

LONG Width(const RECT& r) {
  return r.right - r.left;
}
LONG Height(const RECT& r) {
  return r.bottom - r.top;
}

// ---- sheet ----

struct SheetChoice {
  // Bitmap numbers, as is mask below; both are passed to Prv_DrawMaskedBitmap.
  int image = 0;
  int mask = 0;
  // Strips of the bitmap, in pixels, that lie outside the page; Prv_DrawSheet takes them off to
  // get rcPage.
  RECT insets{};  // left, top, right, bottom
  bool landscape = false;
};

constexpr RECT kSheetInsets{0, 0, 4, 4};

// Returns false when no picture fits the settings. The perfect binding checks can fail after out
// has been filled, so a caller must not use out after a false return.
bool ChooseSheet(const OEMDEV* r, SheetChoice* out) {
  const int o = r->nOrientation;
  const int code = Ui_GetEffectiveNup(r);
  // Codes 1 and 3 are the uneven grids, 2 and 6 cells in Prv_DrawWatermarkMarks. They turn the
  // sheet against its pages, while the square grids leave it as it is.
  const bool turnsSheet = code == 1 || code == 3;
  bool landscape;
  if (IsBooklet(r)) {
    // A booklet sheet holds two halves side by side or stacked, so upright pages (1) need a
    // landscape sheet, and an uneven grid turns it back to upright.
    if (o == 1)
      landscape = !turnsSheet;
    else if (o == 2)
      landscape = turnsSheet;
    else
      return false;
  } else if (IsPoster(r)) {
    landscape = o != 1;
    // Posters have a picture for every size, two numbers apart, and here the mask comes before the
    // image. For example, landscape with margin line and nNup 8 gives image 530 + 2 = 532 and mask
    // 531.
    const int base = r->nPosterMarginLine ? (landscape ? 530 : 536) : (landscape ? 9977 : 9983);
    const int step = 2 * (r->nNup - 7);
    out->image = base + step;
    out->mask = base + step - 1;
    out->insets = kSheetInsets;
    out->landscape = landscape;
    return true;
  } else {
    const bool l = o != 1;
    // An active layout reverses the result: upright pages with code 0 get a landscape sheet.
    // Without a layout, an orientation other than 1 or 2 is refused instead of being taken as
    // landscape.
    if (Prv_IsLayoutActive(r)) {
      landscape = l == turnsSheet;
    } else {
      if (o != 1 && o != 2) return false;
      landscape = l != turnsSheet;
    }
  }
  out->image = landscape ? 215 : 213;
  out->mask = out->image + 1;
  out->insets = kSheetInsets;
  out->landscape = landscape;
  // A booklet keeps the plain sheet even when bMusenToji is set.
  if (IsBooklet(r) || !r->bMusenToji) return true;
  // Perfect binding shows the cover spread in place of the sheet.
  const int b = r->nBinding;
  if (landscape) {
    // This test lists the bindings it accepts and the upright one below lists those it refuses.
    // Between them, 11 has a spread only on a landscape sheet and 10 only on an upright one.
    if (!((b >= 0 && b <= 7) || b == 11 || (b >= 14 && b <= 17))) return false;
    out->image = 9968;
    out->insets = RECT{0, 0, 30, 0};
  } else {
    if (b == 8 || b == 9 || b == 11 || b == 12 || b == 13 || b >= 18) return false;
    if (b == 1 || b == 3 || b == 5 || b == 7 || b == 16) {
      out->image = 9974;
      out->insets = RECT{0, 0, 10, 30};
    } else {
      out->image = 9972;
      out->insets = RECT{0, 0, 0, 30};
    }
    out->landscape = false;
  }
  // The image number has changed since the plain sheet was chosen, so the mask must be set again
  // to match it.
  out->mask = out->image + 1;
  return true;
}

// ---- sample page ----

struct SampleTable {
  // Indexed by the result of SampleVariant, as is entry1: normal, enlarged, reduced.
  int entry0[3];
  int entry1[3];
  // Six entries of three variants take 18 consecutive numbers, which is why this base grows by 18
  // from row to row.
  int layoutBase;    // entries 2 to 7
  // Two entries of three variants take 6 consecutive numbers.
  int quadrantBase;  // entries 8 and 9
};
// Rows 0 to 5 are the colour samples for pages-per-sheet codes 0 to 5, and rows 6 to 11 are the
// same codes without colour.
constexpr SampleTable kSampleTables[12] = {
    {{219, 247, 231}, {217, 246, 230}, 551, 11217}, {{221, 249, 237}, {220, 248, 236}, 569, 11223},
    {{223, 251, 239}, {222, 250, 238}, 587, 11229}, {{225, 253, 241}, {224, 252, 240}, 605, 11235},
    {{227, 255, 243}, {226, 254, 242}, 623, 11241}, {{229, 258, 245}, {228, 256, 244}, 641, 11247},
    {{259, 283, 271}, {260, 284, 272}, 659, 11253}, {{261, 285, 273}, {262, 286, 274}, 677, 11259},
    {{263, 287, 275}, {264, 288, 276}, 695, 11265}, {{265, 289, 277}, {266, 290, 278}, 713, 11271},
    {{267, 291, 279}, {268, 292, 280}, 731, 11277}, {{269, 293, 281}, {270, 294, 282}, 749, 11283},
};

// Chooses the column of the sample table. Layout modes 2 and 3 have their own picture only on a
// landscape sheet, and 4 and 5 only on an upright one; in the other orientation the plain entry 0
// or 1 is used.
int SampleEntry(const OEMDEV* r, BOOL landscape) {
  if (IsBooklet(r)) return landscape ? 2 : 3;
  int entry = landscape ? 0 : 1;
  if (!r->bLayout) return entry;
  switch (r->nLayoutMode) {
    case 0:
    case 1:
      return landscape ? 2 : 3;
    case 2:
      return landscape ? 4 : entry;
    case 3:
      return landscape ? 5 : entry;
    case 4:
      return landscape ? entry : 6;
    case 5:
      return landscape ? entry : 7;
    case 7:
      return landscape ? 8 : 9;
    default:
      return entry;
  }
}

// 0 normal, 1 enlarged, 2 reduced.
int SampleVariant(const OEMDEV* r, const void* context) {
  if (r->bScaleAuto) return 0;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const bool positionDepends = config && config->PrintPosition && config->PrintPositionDepend;
  // When the print position settings apply, the chosen scale affects the sample only if the
  // default settings exist and scale automatically; otherwise the normal picture stays.
  if (positionDepends) {
    const OEMDEV* defaults = Ui_GetDefaultDevMode(context);
    if (!defaults || !defaults->bScaleAuto) return 0;
  }
  // Enlarged and reduced are measured against the scale that fits the paper, not against 100. With
  // a fit of 70, a scale of 80 gives 1, 60 gives 2 and 70 gives 0.
  const int fit = Ui_GetFitZoomPercent(nullptr, r, context);
  if (fit < r->nScale) return 1;
  if (r->nScale < fit) return 2;
  return 0;
}

// ---- frame ----

int FrameKind(const OEMDEV* r, BOOL landscape) {
  // Layout mode 7 is tested first, so it wins over a booklet or a split sheet. The kinds count
  // from 1, and the tables below are indexed with kind - 1.
  if (r->bLayout && r->nLayoutMode == 7) return 3;
  if (Prv_LayoutSplitsSheet(r, landscape) || IsBooklet(r)) return 2;
  return 1;
}

constexpr int kFrames[3][2] = {{295, 296}, {348, 350}, {11289, 11290}};  // landscape, portrait
// Indexed by code - 1, kind - 1, then landscape or portrait. Code 0 has no grid, so it must be
// turned away before the lookup.
constexpr int kGrids[5][3][2] = {
    {{297, 298}, {334, 337}, {11291, 11292}}, {{299, 300}, {339, 340}, {11293, 11294}},
    {{301, 302}, {341, 342}, {11295, 11296}}, {{303, 304}, {343, 344}, {11297, 11298}},
    {{305, 306}, {345, 346}, {11299, 11300}},
};

// A bitmap larger than the rectangle gets a negative offset and overhangs it on both sides.
POINT CentredOn(const RECT& r, const SIZE& s) {
  return POINT{r.left + (Width(r) - s.cx) / 2, r.top + (Height(r) - s.cy) / 2};
}

// ---- watermark marks ----

struct Area {
  RECT rect;
  // Reverses the direction in which the mark is moved away from the cell centre; the text angle
  // stays the same.
  bool turned;
};

// Sizes are in points and shrink as the cells do: code 2 on an undivided sheet gives 4, on two
// halves 3, on four quarters 1. A code outside 0 to 5 is treated as 0.
int WatermarkFontSize(int code, int areas) {
  static constexpr int kOne[] = {10, 6, 4, 4, 3, 2};
  static constexpr int kTwo[] = {6, 4, 3, 2, 1, 1};
  static constexpr int kFour[] = {3, 2, 1, 1, 1, 1};
  if (code < 0 || code > 5) code = 0;
  return areas == 4 ? kFour[code] : areas == 2 ? kTwo[code] : kOne[code];
}

// c x numerator / denominator rounded to the nearest.
LONG MulDivRound(LONG value, LONG numerator, LONG denominator) {
  if (denominator == 0) return 0;
  // The 64-bit product keeps large values from overflowing. For a positive denominator halves
  // round away from zero: 101 x 1 / 2 gives (101 + 1) / 2 = 51, and -101 gives -51.
  const long long p = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<LONG>(p >= 0 ? (p + half) / denominator : (p - half) / denominator);
}

// ---- caption ----

bool IsCustomId(int id) {
  // CaptionLine adds a size only for these ids. The form base is tested as a bit, so an id that
  // carries it passes whatever its other bits are.
  return id == CFG_PAPER_ID_USER || (id & CFG_PAPER_ID_FORM_BASE) ||
         (id >= CFG_PAPER_ID_CUSTOM_FIRST && id <= CFG_PAPER_ID_DEVICE_LAST);
}

// The first match wins. The result points into the caller's list, so it must not outlive that
// list.
const Cfg_PaperListRow* FindListRow(const Cfg_PaperListRow* rows, int count, int paperId) {
  if (!rows) return nullptr;
  for (int i = 0; i < count; ++i)
    if (rows[i].nPaperId == paperId) return &rows[i];
  return nullptr;
}

// The paper registered on the printer under the name of a list paper,
// when the model keeps the printer's papers among the custom papers: its
// unit is the one the printer's register gives the paper.
const Cfg_CustomPaperEntry* RegisteredPaperNamed(const Cfg_DeviceConfig* config,
                                                 const Ui_PageState* state, const WCHAR* name) {
  if (!config || !config->SetCustomPaper_Device || config->DeviceCustomPaperDlgOpen != 2 ||
      !name[0])
    return nullptr;
  int users = 0;
  int devices = 0;
  Cfg_CustomPaperCounts(&state->CustomPaperCopy, &users, &devices);
  // The array holds the user's papers first and the device's after them, so the search starts
  // behind the users.
  for (int i = users; i < users + devices; ++i) {
    const Cfg_CustomPaperEntry& entry = state->CustomPaperCopy.Entries[i];
    int c = 0;
    while (c < CFG_CUSTOM_PAPER_NAME_CHARS && entry.szName[c] == name[c] && name[c]) ++c;
    // The loop stops at a difference, at the end of both names, or after the full field. That last
    // case has to be tested first, because entry.szName[c] would then lie past the end.
    if (c == CFG_CUSTOM_PAPER_NAME_CHARS || entry.szName[c] == name[c]) return &entry;
  }
  return nullptr;
}

// The room argument limits reading, for a source field that may fill up without a terminator, and
// capacity limits writing, terminator included. A capacity of 10 takes at most 9 characters, and
// null text gives an empty string.
void CopyText(LPWSTR out, int capacity, const WCHAR* text, int room) {
  if (!out || capacity <= 0) return;
  int i = 0;
  for (; text && i < room && i + 1 < capacity && text[i]; ++i) out[i] = text[i];
  out[i] = 0;
}

// Looks the name up by kind of id: list papers in the page state, output sizes in the
// configuration's output table, the rest through Cfg_FindPaperSize. Returns TRUE only for a
// non-empty name. The unit is set before the lookup, so a caller gets one even when FALSE is
// returned for an unknown id.
BOOL PaperName(const OEMDEV* r, int paperId, const void* context, LPWSTR text, int length, int kind,
               BYTE* unit) {
  if (!text || length <= 0) return FALSE;
  if (length > PRV_PAPER_NAME_CHARS) length = PRV_PAPER_NAME_CHARS;
  text[0] = 0;
  const bool output = kind >= PRV_NAME_OUTPUT_FIRST;
  if (unit) {
    *unit = r ? (output ? r->byUnitOutUserDefPaper : r->byUnitInUserDefPaper) : 0;
    // A chosen paper profile is shown in millimetres whatever the unit of the user-defined output
    // paper, unless a list row found below sets the unit again.
    if (r && kind == PRV_NAME_OUTPUT_SECOND && r->nOutPaperSize == CFG_OUT_PAPER_PROFILE &&
        r->InTrayPPFValue.nPPFIndex != 0)
      *unit = 0;
  }
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if ((paperId & CFG_PAPER_ID_FORM_BASE) ||
      (paperId >= CFG_PAPER_ID_CUSTOM_FIRST && paperId <= CFG_PAPER_ID_DEVICE_LAST)) {
    const Ui_PageState* state = Ui_GetPageState(context);
    if (!state) return FALSE;
    // Output papers may be listed only among the document papers, so a miss in the output list
    // falls through to the other one.
    const Cfg_PaperListRow* row =
        output ? FindListRow(state->pOutPaperList, state->nOutPaperListCount, paperId) : nullptr;
    if (!row) row = FindListRow(state->pPaperList, state->nPaperListCount, paperId);
    if (!row) return FALSE;
    CopyText(text, length, row->szName, 36);
    if (unit) {
      *unit = row->wValue ? 1 : 0;
      // The printer's own register has the last word on the unit, over the list row's wValue.
      if (const Cfg_CustomPaperEntry* registered = RegisteredPaperNamed(config, state, row->szName))
        *unit = registered->wValue ? 1 : 0;
    }
    return text[0] != 0;
  }
  if (output) {
    // The table has no count; a row with an empty keyword ends it.
    for (const Cfg_OutPaperSizeRow* row = config ? config->OutPaperSize : nullptr;
         row && row->Head.Keyword[0]; ++row)
      if (row->Head.Value == paperId) {
        CopyText(text, length, row->DisplayName[kind == PRV_NAME_OUTPUT_FIRST ? 0 : 2], 48);
        return text[0] != 0;
      }
    return FALSE;
  }
  const Cfg_PaperSizeRow* row = Cfg_FindPaperSize(config, paperId);
  if (!row) return FALSE;
  CopyText(text, length, row->DisplayName[kind == PRV_NAME_PAPER_FIRST ? 0 : 2], 48);
  return text[0] != 0;
}

std::u16string Fixed(LONG value, LONG divisor) {
  WCHAR buffer[32];
  Ui_FormatFixedPoint(value, divisor, buffer, 32);
  return std::u16string(buffer);
}

// One side of a list paper in the model's inch unit: the range's ends are
// rounded inward so that the text never shows a size the model refuses.
LONG InchSide(LONG tenthMm, LONG micro, LONG minimum, LONG maximum, bool mils) {
  // The micro value is in thousandths of a millimetre, so micro x 10 / 254 gives thousandths of an
  // inch: 210000 becomes (2100000 + 127) / 254 = 8268. At the minimum, adding 253 rounds up, and
  // at the maximum the plain division rounds down. The limits are in tenths of a millimetre, hence
  // the factor 100.
  if (mils && micro > 0) {
    const long long m = micro;
    if (m == static_cast<long long>(minimum) * 100) return static_cast<LONG>((m * 10 + 253) / 254);
    if (m == static_cast<long long>(maximum) * 100) return static_cast<LONG>(m * 10 / 254);
    return static_cast<LONG>((m * 10 + 127) / 254);
  }
  // Without a usable micro value the tenths are converted instead. For hundredths of an inch, 2100
  // becomes (2100 x 100 + 127) / 254 = 827.
  const long long v = tenthMm;
  const long long scale = mils ? 1000 : 100;
  if (tenthMm == minimum)
    return mils ? Ui_TenthMmToMilCeil(tenthMm) : (LONG)((v * scale + 253) / 254);
  if (tenthMm == maximum) return static_cast<LONG>(v * scale / 254);
  return mils ? Ui_TenthMmToMilRound(tenthMm) : (LONG)((v * scale + 127) / 254);
}

// " (w x l unit)" for the sizes given.
std::u16string SizeText(const std::u16string& name, BYTE unit, LONG widthMm, LONG lengthMm,
                        LONG widthIn, LONG lengthIn, LONG inchDivisor) {
  // Unit 0 means millimetres, with sizes in tenths; another value selects the inch text, whose
  // scale the caller gives in inchDivisor.
  if (unit == 0) return name + u" (" + Fixed(widthMm, 10) + u"x" + Fixed(lengthMm, 10) + u"mm)";
  return name + u" (" + Fixed(widthIn, inchDivisor) + u"x" + Fixed(lengthIn, inchDivisor) + u"\")";
}

// What CaptionLine needs to know about one paper. Without knownSize it takes the size from the
// paper lists.
struct PaperLine {
  int id;
  bool output;
  bool knownSize;  // width and length below hold the size (tenths of a millimetre)
  LONG width;
  LONG length;
  // In thousandths of a millimetre, like lengthMicro. With 0, InchSide works from the tenths
  // instead.
  LONG widthMicro;
  LONG lengthMicro;
};

// Builds the name and, for custom papers, the size in the paper's own unit. When no size can be
// found the name stands alone.
std::u16string CaptionLine(const OEMDEV* r, const PaperLine& line, const void* context) {
  WCHAR name[PRV_PAPER_NAME_CHARS] = {};
  BYTE unit = 0;
  const int kind = line.output ? PRV_NAME_OUTPUT_SECOND : PRV_NAME_PAPER_SECOND;
  PaperName(r, line.id, context, name, PRV_PAPER_NAME_CHARS, kind, &unit);
  // The user-defined paper may have no name among the output sizes, so the document paper's name
  // is borrowed. The null unit keeps the output unit that the first call found.
  if (line.output && line.id == CFG_PAPER_ID_USER && !name[0])
    PaperName(r, line.id, context, name, PRV_PAPER_NAME_CHARS, PRV_NAME_PAPER_SECOND, nullptr);
  std::u16string text(name);
  if (!IsCustomId(line.id)) return text;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const bool mils = config && config->FigureTypeMFP;
  const LONG divisor = mils ? 1000 : 100;
  if (line.id == CFG_PAPER_ID_USER) {
    // The record holds the user-defined size in both units, so no conversion or rounding takes
    // place here.
    const OemDev_Size16 mm = line.output ? r->sizOutUserDefPaperMM : r->sizInUserDefPaperMM;
    const OemDev_Size32 in = line.output ? r->sizOutUserDefPaperIN : r->sizInUserDefPaperIN;
    return SizeText(text, unit, mm.cx, mm.cy, in.cx, in.cy, divisor);
  }
  LONG width = line.width;
  LONG length = line.length;
  LONG widthMicro = line.widthMicro;
  LONG lengthMicro = line.lengthMicro;
  if (!line.knownSize) {
    const Ui_PageState* state = Ui_GetPageState(context);
    const Cfg_PaperListRow* row = nullptr;
    if (state && line.output)
      row = FindListRow(state->pOutPaperList, state->nOutPaperListCount, line.id);
    if (state && !row) row = FindListRow(state->pPaperList, state->nPaperListCount, line.id);
    if (!row) return text;
    width = row->nWidth, length = row->nLength;
    widthMicro = row->nWidthMicro, lengthMicro = row->nLengthMicro;
  }
  SIZE minimum{0, 0};
  SIZE maximum{0, 0};
  // The limits are needed by InchSide, which rounds differently when a side equals one of them.
  Ui_GetUserPaperRange(config, &minimum, &maximum);
  return SizeText(text, unit, width, length,
                  InchSide(width, widthMicro, minimum.cx, maximum.cx, mils),
                  InchSide(length, lengthMicro, minimum.cy, maximum.cy, mils), divisor);
}

// Measures with the font currently selected in dc, so callers must select theirs first.
SIZE TextSize(HDC dc, const std::u16string& text) {
  SIZE s{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s);
  return s;
}

void DrawClippedText(HDC dc, const RECT& clip, LONG x, LONG y, std::u16string text) {
  const SIZE full = TextSize(dc, text);
  // With a clip from 2 to 202 this gives 202 - 2 x 4 = 194, so text that starts at 4 ends by 198.
  const LONG available = clip.right - 2 * (clip.left + 2);
  if (full.cx >= available && !text.empty()) {
    std::u16string buffer = text;
    // Up to the full text may come back with three dots and a terminator, hence four more
    // characters. Reading the result through c_str then drops the unused tail.
    buffer.resize(text.size() + 4, u'\0');
    Ui_FitTextWithEllipsis(dc, buffer.data(), static_cast<int>(text.size()), full.cx, available);
    text = buffer.c_str();
  }
  ExtTextOutW(dc, x, y, ETO_CLIPPED, &clip, text.c_str(), static_cast<UINT>(text.size()), nullptr);
}

HFONT CaptionFont(HDC dc) {
  LOGFONTW font{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  // A negative height asks for the character height without internal leading: 9 points at 96 dots
  // per inch give -12. The caller owns the returned font and must delete it.
  font.lfHeight = -(9 * GetDeviceCaps(dc, LOGPIXELSY) / 72);
  font.lfWeight = FW_BOLD;
  return CreateFontIndirectW(&font);
}

}  // namespace

// Copies every pinned value over its field by byte offset. The offsets and sizes must match the
// layout of OEMDEV, and pin i must belong to field i.
void Prv_ApplyPaperPins(const Ui_PageState* state, OEMDEV* record) {
  if (!state || !record) return;
  auto* bytes = reinterpret_cast<BYTE*>(record);
  const Ui_PaperPinField* fields = Ui_GetPaperPinFields();
  for (int i = 0; i < UI_PAPER_PINS; ++i) {
    const Ui_PaperPin& pin = state->PaperPins[i];
    if (pin.Set) std::memcpy(bytes + fields[i].Offset, pin.Value, fields[i].Size);
  }
}

void Prv_DrawBackground(HDC dc, const OEMDEV* r, const RECT* inner) {
  if (!dc || !r || !inner) return;
  Prv_TileBitmap(dc, 204, inner);
  if (r->nColorMode != 2) return;
  static constexpr int kBadges[] = {9956, 9964, 9960, 9962, 9966, 9958};
  // There are six badges, so a higher value has none and must not reach the array.
  if (r->nSelectTwoColors > 5) return;
  const int image = kBadges[r->nSelectTwoColors];
  // Places the badge's top edge two pixels below the middle of the area under the caption band.
  const LONG top = inner->top + PRV_CAPTION_BAND + (Height(*inner) + 4 - PRV_CAPTION_BAND) / 2;
  Prv_DrawMaskedBitmap(dc, image, image + 1, inner->left + 15, top);
}

// A null dc is allowed and gives the geometry without drawing. The layer is cleared before the
// settings are looked at, so after a failure its rectangles are empty, which later steps test for.
BOOL Prv_DrawSheet(HDC dc, const OEMDEV* r, const RECT* inner, Prv_SheetLayer* layer) {
  if (!layer) return FALSE;
  *layer = Prv_SheetLayer{};
  if (!r || !inner) return FALSE;
  SheetChoice choice;
  SIZE size;
  if (!ChooseSheet(r, &choice) || !Prv_GetBitmapSize(choice.image, &size)) return FALSE;
  const RECT& in = choice.insets;
  // Centres the page, not the bitmap. In an area 200 wide, a bitmap of 104 with a right inset of 4
  // starts at (200 + 4 - 104) / 2 = 50, and its page runs from 50 to 150. The vertical sum does
  // the same below the caption band.
  const LONG x = inner->left + (Width(*inner) + in.right - size.cx - in.left) / 2;
  const LONG y = inner->top +
                 (Height(*inner) + in.bottom - size.cy - in.top - PRV_CAPTION_BAND) / 2 +
                 PRV_CAPTION_BAND;
  layer->rcPage = RECT{x + in.left, y + in.top, x + size.cx - in.right, y + size.cy - in.bottom};
  layer->rcSheet = RECT{x, y, x + size.cx, y + size.cy};
  layer->bLandscape = choice.landscape;
  if (dc) Prv_DrawMaskedBitmap(dc, choice.image, choice.mask, x, y);
  return TRUE;
}

void Prv_DrawSamplePage(HDC dc, const OEMDEV* r, const Prv_SheetLayer* layer, const void* context) {
  if (!dc || !r || !layer || IsRectEmpty(&layer->rcPage)) return;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const int mode = r->nColorMode;
  // Without a configuration, on a device without colour or in another colour mode, the second six
  // table rows are used.
  const bool colour =
      config && config->ColorDevice && (mode == 0 || mode == 2 || mode == 3 || mode == 4);
  const int code = Ui_GetEffectiveNup(r);
  // The code indexes the sample table, so a value outside 0 to 5 must stop here.
  if (code < 0 || code > 5) return;
  const SampleTable& table = kSampleTables[(colour ? 0 : 6) + code];
  const int entry = SampleEntry(r, layer->bLandscape);
  const int variant = SampleVariant(r, context);
  // Code 2 without colour is row 8; there entry 5, enlarged, gives 695 + 3 x 3 + 1 = 705, and
  // entry 9, reduced, gives 11265 + 3 + 2 = 11270.
  int image;
  if (entry == 0)
    image = table.entry0[variant];
  else if (entry == 1)
    image = table.entry1[variant];
  else if (entry <= 7)
    image = table.layoutBase + 3 * (entry - 2) + variant;
  else
    image = table.quadrantBase + 3 * (entry - 8) + variant;
  SIZE size;
  if (!Prv_GetBitmapSize(image, &size)) return;
  const POINT at = CentredOn(layer->rcPage, size);
  // With SRCAND the white parts of the sample leave the poster sheet below visible; SRCCOPY
  // replaces what is there.
  Prv_DrawPlainBitmap(dc, image, at.x, at.y, IsPoster(r) ? SRCAND : SRCCOPY);
}

// Draws the outline and the dividers. It also reports the outline's rectangle in cellArea, even
// when nothing is drawn, and falls back to the whole page if the outline bitmap has no size.
void Prv_DrawNupFrame(HDC dc, const OEMDEV* r, const Prv_SheetLayer* layer, RECT* cellArea) {
  if (cellArea) *cellArea = layer ? layer->rcPage : RECT{};
  if (!r || !layer) return;
  const BOOL landscape = layer->bLandscape;
  const int kind = FrameKind(r, landscape);
  const int frame = kFrames[kind - 1][landscape ? 0 : 1];
  SIZE size;
  if (Prv_GetBitmapSize(frame, &size)) {
    const POINT at = CentredOn(layer->rcPage, size);
    if (cellArea) *cellArea = RECT{at.x, at.y, at.x + size.cx, at.y + size.cy};
    const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
    const int code = Ui_GetEffectiveNup(r);
    // The outline needs the page border as well as bNupBorder_ui, or else a booklet border; the
    // dividers further down need only bNupBorder_ui and a code from 1 to 5.
    const bool framed = (code != 0 && r->bNupBorder_ui && r->bPageBorder == 1) ||
                        (IsBooklet(r) && config && config->BookletPrint && r->bBookletBorder);
    if (dc && framed) Prv_DrawAndBitmap(dc, frame, at.x, at.y);
  }
  const int code = Ui_GetEffectiveNup(r);
  if (!dc || !r->bNupBorder_ui || code < 1 || code > 5) return;
  const int grid = kGrids[code - 1][kind - 1][landscape ? 0 : 1];
  if (!Prv_GetBitmapSize(grid, &size)) return;
  POINT at = CentredOn(layer->rcPage, size);
  if (code == 1 && kind == 1) {
    // The one divider starts at the middle of the page.
    if (landscape)
      at.x = layer->rcPage.left + Width(layer->rcPage) / 2;
    else
      at.y = layer->rcPage.top + Height(layer->rcPage) / 2;
  }
  Prv_DrawAndBitmap(dc, grid, at.x, at.y);
}

void Prv_DrawWatermarkMarks(HDC dc, const OEMDEV* r, BOOL landscape, const RECT* cellArea,
                            const void* context) {
  if (!dc || !r || !cellArea || !r->bWmk || IsRectEmpty(cellArea)) return;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const bool bookletByDriver = IsBooklet(r) && config && config->BookletPrint;
  // A booklet made under the BookletPrint setting shows watermark marks only in a native session.
  if (bookletByDriver && !Ui_IsNativeSession(context)) return;

  // The areas the sheet is cut into, and which of them is turned.
  const RECT& c = *cellArea;
  Area areas[4];
  int count = 1;
  areas[0] = Area{c, false};
  // With the layout off, -1 matches none of the mode tests below.
  const int mode = r->bLayout ? r->nLayoutMode : -1;
  bool halves = false;
  bool leftRight = false;
  // A booklet is always cut in half. Modes 4 and 5 cut only an upright sheet, 2 and 3 only a
  // landscape one, and 0 and 1 either; the cut runs across the longer side.
  if (IsBooklet(r)) {
    halves = true, leftRight = landscape != FALSE;
  } else if (!landscape && (mode == 0 || mode == 1 || mode == 4 || mode == 5)) {
    halves = true;
  } else if (landscape && mode >= 0 && mode <= 3) {
    halves = true, leftRight = true;
  }
  if (halves) {
    count = 2;
    areas[0].rect = areas[1].rect = c;
    if (leftRight) {
      // Both halves share the middle edge, and an odd pixel goes to the second: a width of 101
      // splits into 50 and 51.
      areas[0].rect.right = areas[1].rect.left = c.left + Width(c) / 2;
    } else {
      areas[0].rect.bottom = areas[1].rect.top = c.top + Height(c) / 2;
    }
    // Modes 2 and 4 turn the first half, modes 3 and 5 the second.
    areas[0].turned = mode == 2 || mode == 4;
    areas[1].turned = mode == 3 || mode == 5;
  } else if (mode == 7) {
    count = 4;
    const LONG mx = c.left + Width(c) / 2;
    const LONG my = c.top + Height(c) / 2;
    areas[0] = Area{RECT{c.left, c.top, mx, my}, false};
    areas[1] = Area{RECT{mx, c.top, c.right, my}, false};
    areas[2] = Area{RECT{c.left, my, mx, c.bottom}, false};
    areas[3] = Area{RECT{mx, my, c.right, c.bottom}, false};
  }
  // Half of a landscape sheet is upright and the reverse, so halving flips the orientation of the
  // cells; quarters keep it.
  const bool landscapeCells = halves ? !landscape : landscape != FALSE;

  const int code = Ui_GetEffectiveNup(r);
  int columns = 1;
  int rows = 1;
  // Codes 1 to 5 give 2, 4, 6, 9 and 16 cells per area. The uneven grids put more cells along the
  // longer side.
  switch (code) {
    case 1:
      columns = landscapeCells ? 2 : 1, rows = landscapeCells ? 1 : 2;
      break;
    case 2:
      columns = rows = 2;
      break;
    case 3:
      columns = landscapeCells ? 3 : 2, rows = landscapeCells ? 2 : 3;
      break;
    case 4:
      columns = rows = 3;
      break;
    case 5:
      columns = rows = 4;
      break;
    default:
      break;
  }
  const Tab_WatermarkRecord& w = r->WmkInfo;
  // GDI counts angles in tenths of a degree: -45 becomes -450 and then 3150. A single turn is
  // added or taken off, so the angle must lie between -360 and 720.
  int escapement = w.nAngle * 10;
  if (escapement < 0) escapement += 3600;
  if (escapement > 3600) escapement -= 3600;
  LOGFONTW font{};
  font.lfHeight = -(WatermarkFontSize(code, count) * GetDeviceCaps(dc, LOGPIXELSY) / 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  // In GDI's compatible graphics mode both angles must be equal.
  font.lfEscapement = font.lfOrientation = escapement;
  const char16_t face[] = u"Times New Roman";
  std::memcpy(font.lfFaceName, face, sizeof face);
  HFONT handle = CreateFontIndirectW(&font);
  if (!handle) return;

  int red = w.crColor & 0xFF;
  int green = (w.crColor >> 8) & 0xFF;
  int blue = (w.crColor >> 16) & 0xFF;
  // Fades towards white by halving each channel and adding 125: 0 becomes 125, and 255 becomes 127
  // + 125 = 252.
  if (w.bBkGrnd) {
    red = red * 5 / 10 + 125, green = green * 5 / 10 + 125, blue = blue * 5 / 10 + 125;
  }
  // Grey is computed after the fading, so a background mark stays light. Pure red without fading
  // gives 255 x 30 / 100 = 76.
  if ((config && config->WatermarkColor != 1) || r->nColorMode == 1) {
    const int grey = (blue * 11 + green * 59 + red * 30) / 100;
    red = green = blue = grey;
  }
  const int saved = SaveDC(dc);
  SelectObject(dc, handle);
  SetTextColor(dc, RGB(red, green, blue));
  SetBkMode(dc, TRANSPARENT);
  // Eight stars stand for the watermark text whatever it says, so one measurement serves every
  // cell.
  const std::u16string stars = u"********";
  const SIZE extent = TextSize(dc, stars);
  const LONG cx = extent.cx / 2;
  const LONG cy = extent.cy / 2;
  const LONG s = Wm_AngleValueA(escapement);
  const LONG co = Wm_AngleValueB(escapement);
  const LONG px = w.ptWmkPos.x;
  const LONG py = w.ptWmkPos.y;
  // Positions run from -100 to 100 and fall into three bands, so the mark takes one of nine places
  // in its cell. A value beyond that range counts as centred.
  const int moveX = (px >= -100 && px <= -34) ? -1 : (px >= 34 && px <= 100) ? 1 : 0;
  const int moveY = (py >= -100 && py <= -34) ? 1
                    : (py >= 34 && py <= 100) ? -1
                                              : 0;  // y grows down
  for (int a = 0; a < count; ++a) {
    const RECT& area = areas[a].rect;
    const int sign = areas[a].turned ? -1 : 1;
    for (int j = 0; j < rows; ++j)
      for (int k = 0; k < columns; ++k) {
        // Each edge is computed from the area's own start, so neighbouring cells meet without
        // gaps: 100 pixels in 3 columns give edges at 0, 33, 67 and 100.
        const RECT cell{area.left + MulDivRound(Width(area), k, columns),
                        area.top + MulDivRound(Height(area), j, rows),
                        area.left + MulDivRound(Width(area), k + 1, columns),
                        area.top + MulDivRound(Height(area), j + 1, rows)};
        // Moves by a third of the cell, so in a cell 90 wide the centre lies at 15, 45 or 75.
        const LONG centreX = cell.left + Width(cell) / 2 + sign * moveX * Width(cell) / 3;
        const LONG centreY = cell.top + Height(cell) / 2 + sign * moveY * Height(cell) / 3;
        // Steps back from the centre to the corner where the text starts, along the turned text.
        // With s 0 and co 1000 the start lies cx left of the centre and cy above it; with s 1000
        // and co 0 it lies cy left and cx below, for text running upwards.
        const LONG x = centreX - (cy * s + cx * co) / 1000;
        const LONG y = centreY + (cx * s - cy * co) / 1000;
        ExtTextOutW(dc, x, y, ETO_CLIPPED, &cell, stars.c_str(), static_cast<UINT>(stars.size()),
                    nullptr);
      }
  }
  // Restoring takes the font out of dc, which has to happen before it is deleted.
  RestoreDC(dc, saved);
  DeleteObject(handle);
}

// Writes the document paper, an arrow and the output paper from the top, and the number of copies
// at the lower right. The font is selected before the first measurement because the line positions
// depend on it.
void Prv_DrawCaption(HDC dc, const OEMDEV* r, const RECT* inner, const void* context) {
  if (!dc || !r || !inner) return;
  HFONT font = CaptionFont(dc);
  const int saved = SaveDC(dc);
  if (font) SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  const RECT& in = *inner;

  PaperLine document{r->nPaperSize, false, false, 0, 0, 0, 0};
  const std::u16string first = CaptionLine(r, document, context);
  const LONG textLeft = in.left + 2;
  DrawClippedText(dc, in, textLeft, in.top + 2, first);
  // An empty line has no height and would pull the arrow and second line up, so an X is measured
  // in its place.
  const LONG lineHeight = TextSize(dc, first.empty() ? u"X" : first).cy;
  const SIZE x = TextSize(dc, u"X");

  // The arrow from the document paper to the output paper.
  const LONG e = x.cy;
  const LONG squareLeft = textLeft + x.cx / 4;
  const LONG squareTop = in.top + lineHeight + 2;
  const LONG inset = e / 4;
  // The arrow points down in a square as high as a line of text. With e 16 and inset 4 its corners
  // are (4, 4), (8, 12) and (12, 4) from the square's corner.
  POINT triangle[3] = {{squareLeft + inset, squareTop + inset},
                       {squareLeft + e / 2, squareTop + e - inset},
                       {squareLeft + e - inset, squareTop + inset}};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ oldBrush = SelectObject(dc, white);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Polygon(dc, triangle, 3);
  // The old brush and pen go back first, since GDI objects must not be deleted while selected.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(white);
  DeleteObject(pen);

  std::u16string second = first;
  const int out = r->nOutPaperSize;
  // A profile with index 0 means that none is chosen, so it counts as the document paper and the
  // second line repeats the first.
  const bool sameAsDocument = out == CFG_OUT_PAPER_AS_DOCUMENT ||
                              out == CFG_OUT_PAPER_AS_DOCUMENT2 ||
                              (out == CFG_OUT_PAPER_PROFILE && r->InTrayPPFValue.nPPFIndex == 0);
  if (!sameAsDocument) {
    const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
    PaperLine line{out, true, false, 0, 0, 0, 0};
    if (out == CFG_OUT_PAPER_ALIAS) {
      line.id = DMode_GetOutPaperSize(config, r);
      LONG width = 0;
      LONG length = 0;
      // The micro values stay 0 here, so an inch size is converted from the tenths. If no extent
      // is known, CaptionLine looks the size up in the lists.
      if (DMode_GetOutPaperExtent(config, r, &width, &length))
        line.knownSize = true, line.width = width, line.length = length;
    } else if (out == CFG_OUT_PAPER_PROFILE) {
      const OemDev_PaperProfile& p = r->InTrayPPFValue;
      line.id = p.nPPFPaper;
      line.knownSize = true;
      // Rounds thousandths of a millimetre to tenths: 210049 gives 2100 and 210050 gives 2101. The
      // unrounded values are kept as well, for the finer inch conversion.
      line.width = (p.szPPFPaperSize.cx + 50) / 100;
      line.length = (p.szPPFPaperSize.cy + 50) / 100;
      line.widthMicro = p.szPPFPaperSize.cx;
      line.lengthMicro = p.szPPFPaperSize.cy;
    }
    second = CaptionLine(r, line, context);
  }
  // The second line leaves room for the first line and for the arrow, which is one X high.
  DrawClippedText(dc, in, textLeft, in.top + 2 + lineHeight + x.cy, second);

  const std::string number = std::to_string(static_cast<int>(r->nCopies));
  // Decimal digits and a minus sign have the same codes in UTF-16, so the characters can be
  // widened one by one.
  const std::u16string copiesText = u"x" + std::u16string(number.begin(), number.end());
  const SIZE c = TextSize(dc, copiesText);
  ExtTextOutW(dc, in.right - c.cx - 2, in.bottom - c.cy - 2, ETO_CLIPPED, &in, copiesText.c_str(),
              static_cast<UINT>(copiesText.size()), nullptr);
  RestoreDC(dc, saved);
  if (font) DeleteObject(font);
}

// Reads the current settings without the pinned values that the preview applies to its copy.
BOOL Ui_GetPaperDisplayName(int paperId, const void* context, LPWSTR text, int length, int kind,
                            BYTE* unit) {
  return PaperName(Ui_GetPrivateDevMode(context), paperId, context, text, length, kind, unit);
}

// Always adds the dots, even to text that would fit, so callers check the width first. The buffer
// must hold length + 4 characters.
void Ui_FitTextWithEllipsis(HDC dc, LPWSTR text, int length, int fullWidth, int available) {
  if (!dc || !text || length <= 0) return;
  const SIZE dots = TextSize(dc, u"...");
  int keep = length;
  if (fullWidth > 0) {
    // The average width, in hundredths of a pixel, gives a first guess: 20 characters over 200
    // pixels make 1000, and 100 available less 10 for the dots leaves 90 x 100 / 1000 = 9
    // characters. The loop below then measures and only shortens, which corrects a guess that is
    // too long.
    const long long perChar = static_cast<long long>(fullWidth) * 100 / length;
    if (perChar > 0)
      keep = static_cast<int>((static_cast<long long>(available) - dots.cx) * 100 / perChar);
  }
  if (keep > length) keep = length;
  if (keep < 0) keep = 0;
  std::u16string shown(text, static_cast<size_t>(keep));
  while (!shown.empty() && TextSize(dc, shown + u"...").cx > available) shown.pop_back();
  shown += u"...";
  // The caller's buffer holds length characters and room for the dots.
  std::memcpy(text, shown.c_str(), (shown.size() + 1) * sizeof(WCHAR));
}

// Draws from the record as given, without pins, background, caption or cell numbers. When full is
// FALSE the sample, frame, binding edge, watermark, duplex edge and sunken frame are left out too.
void Prv_DrawPaperImageAt(const OEMDEV* r, HDC dc, const RECT* rect, const void* context, BOOL full,
                          const RECT* page) {
  if (!r || !dc || !rect) return;
  SetStretchBltMode(dc, COLORONCOLOR);
  Prv_SheetLayer layer{};
  // With a page from the caller, neither sheet nor sample is drawn; the marks are placed on that
  // rectangle.
  if (page) {
    layer.rcPage = layer.rcSheet = *page;
  } else {
    Prv_DrawSheet(dc, r, rect, &layer);
    if (full) Prv_DrawSamplePage(dc, r, &layer, context);
  }
  RECT cells = layer.rcPage;
  if (full) {
    Prv_DrawNupFrame(dc, r, &layer, &cells);
    Prv_DrawBindingEdge(dc, r, layer.bLandscape, &layer.rcPage);
  }
  Prv_DrawPunchMark(dc, r, layer.bLandscape, &layer.rcPage);
  Prv_DrawStapleMark(dc, r, layer.bLandscape, &layer.rcPage);
  Prv_DrawRingBinding(dc, r, layer.bLandscape, &layer.rcPage);
  Prv_DrawCreaseMarks(dc, r, layer.bLandscape, &layer.rcPage);
  if (full) {
    Prv_DrawWatermarkMarks(dc, r, layer.bLandscape, &cells, context);
    Prv_DrawDuplexEdge(dc, r, layer.bLandscape, &layer.rcPage);
    Prv_DrawSunkenFrame(dc, rect);
  }
}

void Prv_DrawPaperPreview(HDC target, const RECT* pane, const void* context, BOOL snapshot) {
  if (!target || !pane) return;
  // The snapshot flag selects between the stored preview snapshot and the current settings;
  // without the chosen record nothing is drawn.
  const OEMDEV* source = snapshot ? Ui_GetPreviewSnapshot(context) : Ui_GetPrivateDevMode(context);
  if (!source) return;
  // The picture is drawn from a copy carrying the pinned values, so the
  // settings stay exactly as they were whatever a layer does.
  auto record = std::make_unique<OEMDEV>(*source);
  Prv_ApplyPaperPins(Ui_GetPageState(context), record.get());
  const OEMDEV* r = record.get();

  // The layers use the pane's own coordinates on a bitmap that starts at 0, 0, so the bitmap must
  // reach to the pane's right and bottom edges.
  const LONG width = pane->right;
  const LONG height = pane->bottom;
  if (width <= 0 || height <= 0) return;
  HDC dc = CreateCompatibleDC(target);
  if (!dc) return;
  // Made compatible with target, not with dc: a new memory context holds a monochrome bitmap, and
  // the picture would lose its colours.
  HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
  if (!bitmap) {
    DeleteDC(dc);
    return;
  }
  HGDIOBJ previous = SelectObject(dc, bitmap);
  SetStretchBltMode(dc, COLORONCOLOR);
  // Leaves two pixels on every side for the sunken frame, which is drawn last.
  const RECT inner{pane->left + 2, pane->top + 2, pane->right - 2, pane->bottom - 2};

  Prv_DrawBackground(dc, r, &inner);
  Prv_SheetLayer layer{};
  Prv_DrawSheet(dc, r, &inner, &layer);
  Prv_DrawSamplePage(dc, r, &layer, context);
  // Starts as the whole page; Prv_DrawNupFrame narrows it to the outline that the cell numbers and
  // watermark marks use.
  RECT cells = layer.rcPage;
  Prv_DrawNupFrame(dc, r, &layer, &cells);
  if (!IsRectEmpty(&layer.rcPage)) Prv_DrawCellNumbers(layer.bLandscape, r, &cells, dc);
  Prv_DrawWatermarkMarks(dc, r, layer.bLandscape, &cells, context);
  // Without a sheet picture there is nothing to attach these marks to. Background, caption and
  // frame are still drawn, so the pane is never left blank.
  if (!IsRectEmpty(&layer.rcPage)) {
    Prv_DrawBookletHalfMarker(dc, r, layer.bLandscape, &layer.rcSheet);
    Prv_DrawBindingEdge(dc, r, layer.bLandscape, &layer.rcPage);
    Prv_DrawPunchMark(dc, r, layer.bLandscape, &layer.rcPage);
    Prv_DrawStapleMark(dc, r, layer.bLandscape, &layer.rcPage);
    Prv_DrawRingBinding(dc, r, layer.bLandscape, &layer.rcPage);
    Prv_DrawCreaseMarks(dc, r, layer.bLandscape, &layer.rcPage);
    Prv_DrawDuplexEdge(dc, r, layer.bLandscape, &layer.rcPage);
    Prv_DrawBookletIndicator(dc, r, layer.bLandscape, &layer.rcSheet);
  }
  Prv_DrawCaption(dc, r, &inner, context);
  Prv_DrawSunkenFrame(dc, pane);

  // A single copy puts the finished picture on screen, so the separate layers never flicker.
  BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  // The bitmap must be out of dc before it is deleted.
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
