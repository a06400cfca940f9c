/*
 * Draws the preview pane of a property page and runs its controls. Prv_PaintPane picks one of
 * three pictures: the printer, drawn by a function of the device library from a request block, the
 * colour quality sample, or the paper. The page state found through the page context links the
 * parts: the toggle button, the scroll position and the pinned values are kept there, and painting
 * and scrolling read them back. On WM_INITDIALOG the view control is subclassed and its scroll
 * bars are set up; later commands and page activations bring bars and button text back in line
 * with the state. The rest checks a printer address and turns it into a web address.
 */
#include "uiproc/framework/preview_pane.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/disp_string_catalogue.h"
#include "common/tray_sections.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_prsht.h"
#include "platform/win_resource.h"
#include "platform/win_user_control.h"
#include "platform/win_user_draw.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/paper_preview.h"
#include "uiproc/framework/preview_drawing.h"
#include "uiproc/framework/upper_services.h"

namespace {

constexpr int kLineStep = 10;
// One row fewer than the array holds, so the last row is not filled here.
constexpr int kMaxViewSubclasses = UI_VIEW_SUBCLASS_ROWS - 1;

// The printer pages (Configure, Settings) and the quality page, by the
// page ids of both numberings (the sheet's templates are 205, 207, 208).
bool IsPrinterPage(int pageId) {
  return pageId == 156 || pageId == 157 || pageId == 207 || pageId == 208;
}

bool IsQualityPage(int pageId) {
  return pageId == 105 || pageId == 196 || pageId == 205 || pageId == 2531;
}

// Colour models with the combo box of colour modes show the paper picture
// on the quality page too.
bool QualityPageShowsPaper() {
  // Without a configuration the answer is false, and the quality page shows the colour sample.
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->ColorDevice && config->SelectColorUI == 1;
}

LONG Width(const RECT& r) {
  return r.right - r.left;
}
LONG Height(const RECT& r) {
  return r.bottom - r.top;
}

// ---- printer-view request ----

// The printer-view pins in the order of their slots.
enum PrinterPin {
  // The values index both PrinterPins of the page state and kPrinterPinFields, so a new pin needs
  // the same place in the enum and in the table.
  kPinSource,
  kPinOutBin,
  kPinCentreStaple,
  kPinFrontInserter,
  kPinFrontInserterTray,
  kPinBackInserter,
  kPinBackInserterTray,
  kPinFolding,
  kPinFoldingMode,
  kPinRingBinding,
  kPinPerfectBinding,
};
static_assert(kPinPerfectBinding + 1 == UI_PRINTER_PINS);

// Works for direct members of OEMDEV only; the CoverMFP entries add the offset of the inner
// structure by hand.
#define PRV_PIN_FIELD(field) \
  { offsetof(OEMDEV, field), sizeof(OEMDEV::field) }
// Offset and size of the record field behind each pin, in PrinterPin order. The assertions check
// the number of entries, not their order, so swapped rows would still build.
constexpr Ui_PaperPinField kPrinterPinFields[] = {
    PRV_PIN_FIELD(nDefaultSource),
    PRV_PIN_FIELD(nOutBin),
    PRV_PIN_FIELD(bCenterStapleFold),
    {offsetof(OEMDEV, CoverMFP) + offsetof(OemDev_CoverMFP, bPIFCover),
     sizeof(OemDev_CoverMFP::bPIFCover)},
    {offsetof(OEMDEV, CoverMFP) + offsetof(OemDev_CoverMFP, nPIFCoverTray),
     sizeof(OemDev_CoverMFP::nPIFCoverTray)},
    {offsetof(OEMDEV, CoverMFP) + offsetof(OemDev_CoverMFP, bPIBCover),
     sizeof(OemDev_CoverMFP::bPIBCover)},
    {offsetof(OEMDEV, CoverMFP) + offsetof(OemDev_CoverMFP, nPIBCoverTray),
     sizeof(OemDev_CoverMFP::nPIBCoverTray)},
    PRV_PIN_FIELD(bFolding),
    PRV_PIN_FIELD(nFoldingMode),
    PRV_PIN_FIELD(bRingBinding),
    PRV_PIN_FIELD(bPerfectBinding),
};
#undef PRV_PIN_FIELD
static_assert(std::size(kPrinterPinFields) == UI_PRINTER_PINS);

int32_t Pinned(const Ui_PageState* state, PrinterPin pin, int32_t value) {
  // A pin that is set wins even when its value is 0; without a page state the record's value
  // stands.
  return state && state->PrinterPins[pin].Set ? state->PrinterPins[pin].Value : value;
}

// The output-tray flag of a bin, -1 for none.
int OutputTraySlot(int32_t bin) {
  // Several bins share a flag: 258 and 259 both give 0, 265 gives 6 by subtraction, and 275 gives
  // 6 as well.
  if (bin == 258 || bin == 259) return 0;
  if (bin >= 260 && bin <= 270) return bin - 259;
  // These bins do not follow their numbers: 272 gives 2 but 273 gives 5, so the cases cannot be
  // replaced by a subtraction.
  switch (bin) {
    case 271:
      return 1;
    case 272:
      return 2;
    case 274:
      return 3;
    case 276:
      return 4;
    case 273:
      return 5;
    case 275:
      return 6;
    case 277:
      return 7;
    case 278:
      return 8;
    case 279:
      return 9;
    case 280:
      return 10;
    case 281:
      return 11;
    case 282:
      return 12;
    case 283:
      return 13;
    case 284:
      return 14;
    default:
      return -1;
  }
}

// The flag of a folding mode: its byte offset in the block, 0 for none.
size_t FoldingOffset(int32_t mode) {
  // The position in a list is the index of the flag: mode 5 is entry 2 of FoldingModes, and mode 1
  // is entry 3 of FoldingModes2, 12 bytes into that array.
  static constexpr int kFirst[] = {3, 4, 5, 6};
  static constexpr int kSecond[] = {15, 13, 14, 1, 2, 7, 8, 9, 10, 11, 12};
  for (size_t i = 0; i < std::size(kFirst); ++i)
    if (kFirst[i] == mode) return offsetof(Prv_PrinterViewBlock, FoldingModes) + 4 * i;
  for (size_t i = 0; i < std::size(kSecond); ++i)
    if (kSecond[i] == mode) return offsetof(Prv_PrinterViewBlock, FoldingModes2) + 4 * i;
  // The caller takes 0 as no flag, which relies on neither array standing at the very start of the
  // block.
  return 0;
}

void SetFlag(Prv_PrinterViewBlock* block, size_t offset) {
  // Writes four bytes at a byte offset without a range check, so the offset must come from
  // FoldingOffset and must not be 0.
  const int32_t one = 1;
  std::memcpy(reinterpret_cast<BYTE*>(block) + offset, &one, sizeof one);
}

void CopyTrayKeyword(const Cfg_DeviceConfig* config, int32_t source, CHAR* keyword) {
  if (!config || !config->InTray) return;
  // A row with an empty keyword ends the table, and the first row with the wanted value wins.
  // Without a match the keyword is left as it was.
  for (const Cfg_InTrayRow* row = config->InTray; row->Head.Keyword[0]; ++row) {
    if (row->Head.Value != source) continue;
    const size_t n = strnlen(row->Head.Keyword, CFG_KEYWORD_SIZE);
    // At most 31 bytes are copied and no terminator is written; the string ends because the
    // caller's block was zeroed before.
    std::memcpy(keyword, row->Head.Keyword, std::min<size_t>(n, 31));
    return;
  }
}

}  // namespace

const Ui_PaperPinField* Prv_GetPrinterPinFields(void) {
  return kPrinterPinFields;
}

namespace {

// ---- view subclassing ----

Ui_ViewSubclassRow* FindSubclass(HWND control) {
  // The row is found through the parent's page context, so this works only for a direct child of
  // the page dialog.
  HWND dialog = control ? GetParent(control) : nullptr;
  Ui_PageState* state = dialog ? Ui_GetPageState(Ui_GetPageContext(dialog)) : nullptr;
  if (!state) return nullptr;
  const DWORD count = std::min<DWORD>(state->nViewSubclasses, kMaxViewSubclasses);
  for (DWORD i = 0; i < count; ++i)
    if (state->ViewSubclasses[i].Control == control) return &state->ViewSubclasses[i];
  return nullptr;
}

void Scroll(HWND control, int bar, int code, WPARAM wParam) {
  if (!control) return;
  // Moves one scroll bar of the view by a scroll code, stores the new position in the page state
  // and asks for a repaint. The picture itself moves only when Prv_PaintPane next reads the bar.
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(control, bar, &info)) return;
  int position = info.nPos;
  switch (code) {
    case SB_LINEUP:  // SB_LINELEFT
      position -= kLineStep;
      break;
    case SB_LINEDOWN:  // SB_LINERIGHT
      position += kLineStep;
      break;
    case SB_PAGEUP:
      position -= static_cast<int>(info.nPage);
      break;
    case SB_PAGEDOWN:
      position += static_cast<int>(info.nPage);
      break;
    case SB_TOP:
      position = info.nMin;
      break;
    case SB_BOTTOM:
      position = info.nMax - static_cast<int>(info.nPage);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // The message carries the thumb position in 16 bits, read here as signed, so positions above
      // 32767 cannot be dragged to.
      position = static_cast<SHORT>(HIWORD(wParam));
      break;
    default:
      break;
  }
  // The lower limit is applied last, so a page larger than the range gives nMin. With a range of 0
  // to 400 and a page of 300, a position of 120 becomes 100.
  position = std::max(info.nMin, std::min(position, info.nMax - static_cast<int>(info.nPage)));
  // Codes that move nothing, and moves past an end already reached, stop here without a repaint.
  if (position == info.nPos) return;
  SCROLLINFO moved{};
  moved.cbSize = sizeof moved;
  moved.fMask = SIF_POS;
  moved.nPos = position;
  SetScrollInfo(control, bar, &moved, TRUE);
  HWND dialog = GetParent(control);
  if (Ui_PageState* state = dialog ? Ui_GetPageState(Ui_GetPageContext(dialog)) : nullptr) {
    (bar == SB_HORZ ? state->nViewScrollX : state->nViewScrollY) = position;
    // Tells Prv_SetupViewScroll to restore this position instead of centring the picture again.
    state->bViewScrollSet = 1;
  }
  InvalidateRect(control, nullptr, FALSE);
}

void SetBar(HWND control, int bar, int maximum, int page, int position) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  info.nMin = 0;
  info.nMax = maximum;
  // nPage is unsigned, so a negative page would turn into a huge one; it is held at 0.
  info.nPage = static_cast<UINT>(std::max(page, 0));
  info.nPos = position;
  SetScrollInfo(control, bar, &info, TRUE);
}

// ---- web address ----

bool IsHostNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.';
}

// A host name of labels of letters, digits and hyphens (no hyphen at either
// end of a label), or an IPv4 literal, which has the same characters.
bool IsHostName(const char* s, size_t n) {
  // 253 characters for a name and 63 for a label are the usual DNS limits.
  if (n == 0 || n > 253) return false;
  size_t label = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = s[i];
    if (!IsHostNameChar(c)) return false;
    if (c == '.') {
      // An empty label means a dot at the start or two in a row. Testing it first also keeps s[i -
      // 1] inside the string.
      if (label == 0 || s[i - 1] == '-') return false;
      label = 0;
      continue;
    }
    if (c == '-' && label == 0) return false;
    if (++label > 63) return false;
  }
  // A dot at the end leaves an empty label, so a name written with its final root dot is refused.
  return label > 0 && s[n - 1] != '-';
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Four decimal parts 0 to 255 separated by dots.
bool IsIpv4(const char* s, size_t n) {
  int parts = 0;
  size_t i = 0;
  while (i < n) {
    size_t digits = 0;
    int value = 0;
    // Up to four digits are read so that a part that is too long shows up below; value stays at or
    // under 9999 and cannot overflow.
    while (i < n && s[i] >= '0' && s[i] <= '9' && digits < 4) {
      value = value * 10 + (s[i] - '0');
      ++i;
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    ++parts;
    if (i == n) break;
    // Text after a fourth part fails here, and a dot with nothing behind it fails just below.
    if (s[i] != '.' || parts == 4) return false;
    ++i;
    if (i == n) return false;
  }
  return parts == 4;
}

// An IPv6 literal: hexadecimal groups of up to four digits separated by
// colons, at most one "::", eight groups without it (an IPv4 tail counts
// for two).
bool IsIpv6(const char* s, size_t n) {
  // Two characters are the shortest form, the bare double colon, and 45 the longest, with an IPv4
  // tail. The lower limit also makes s[1] readable.
  if (n < 2 || n > 45) return false;
  int groups = 0;
  bool gap = false;
  size_t i = 0;
  if (s[0] == ':') {
    if (s[1] != ':') return false;
    gap = true;
    i = 2;
    if (i == n) return true;
  }
  while (i < n) {
    size_t start = i;
    while (i < n && IsHexDigit(s[i])) ++i;
    if (i < n && s[i] == '.') {
      // An IPv4 tail ends the address.
      if (!IsIpv4(s + start, n - start)) return false;
      // The tail stands for 32 bits, as much as two groups: six groups and a tail make the full 8.
      groups += 2;
      i = n;
      break;
    }
    // No digit at this place means a stray character or a third colon in a row.
    if (i == start || i - start > 4) return false;
    ++groups;
    if (i == n) break;
    if (s[i] != ':') return false;
    ++i;
    if (i < n && s[i] == ':') {
      if (gap) return false;
      gap = true;
      ++i;
      if (i == n) break;
    } else if (i == n) {
      return false;  // a single colon at the end
    }
  }
  // With a gap at most seven groups may be written, since the gap has to stand for at least one.
  return gap ? groups < 8 : groups == 8;
}

}  // namespace

// Gives the id of the control that frames the picture on a page, 0 for a page without one. The ids
// under 1236 are those of IsQualityPage, so both lists have to change together.
int Prv_GetViewControl(int pageId) {
  static constexpr int kPages1235[] = {100, 101, 104, 109, 110, 112, 113, 161, 171,
                                       187, 190, 200, 201, 202, 203, 204, 206, 2288};
  static constexpr int kPages1104[] = {102, 107, 156, 157, 207, 208};
  static constexpr int kPages1236[] = {105, 196, 205, 2531};
  for (int id : kPages1235)
    if (id == pageId) return 1235;
  for (int id : kPages1104)
    if (id == pageId) return 1104;
  for (int id : kPages1236)
    if (id == pageId) return 1236;
  return 0;
}

void Prv_InvalidatePane(HWND dialog) {
  if (!dialog) return;
  // The frame control is looked for in the page first and then in its parent, and the area is
  // invalidated in the window that has it.
  HWND window = GetDlgItem(dialog, PRV_PANE_FRAME_CONTROL) ? dialog : GetParent(dialog);
  HWND frame = window ? GetDlgItem(window, PRV_PANE_FRAME_CONTROL) : nullptr;
  RECT area{};
  if (!frame || !GetWindowRect(frame, &area)) {
    // Without a usable frame the whole dialog is repainted, background included.
    InvalidateRect(dialog, nullptr, TRUE);
    return;
  }
  // GetWindowRect gives screen coordinates, while InvalidateRect wants those of the window's
  // client area; the rectangle is converted as two points.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&area), 2);
  InvalidateRect(window, &area, FALSE);
}

// Paints the picture the page currently shows. Printer pages always show the printer, other pages
// only while the toggle is on. A nonzero snapshot makes the sample and the paper use the snapshot
// record instead of the live one.
void Prv_PaintPane(int pageId, HWND dialog, HDC dc, const RECT* rect, const void* context,
                   DWORD snapshot) {
  if (!dc || !rect) return;
  const Ui_PageState* state = Ui_GetPageState(context);
  const bool printerView = IsPrinterPage(pageId) || (state && state->bViewToggle);
  if (!printerView) {
    if (IsQualityPage(pageId) && !QualityPageShowsPaper())
      Prv_DrawQualitySample(dc, rect, context, snapshot);
    else
      Prv_DrawPaperPreview(dc, rect, context, snapshot ? TRUE : FALSE);
    return;
  }
  const auto draw = reinterpret_cast<PFN_DrawPrinterView>(
      reinterpret_cast<void*>(Cfg_GetDeviceLibFunctions()->DrawPrinterView));
  // A device library without this function leaves the pane unpainted, frame included.
  if (!draw) return;
  Prv_PrinterViewRequest request{};
  const int controlId = Prv_GetViewControl(pageId);
  HWND view = controlId && dialog ? GetDlgItem(dialog, controlId) : nullptr;
  RECT inner = *rect;
  // Keeps the picture 2 pixels inside the sunken frame.
  InflateRect(&inner, -2, -2);
  if (view) {
    SCROLLINFO h{}, v{};
    h.cbSize = v.cbSize = sizeof h;
    h.fMask = v.fMask = SIF_POS | SIF_RANGE;
    GetScrollInfo(view, SB_HORZ, &h);
    GetScrollInfo(view, SB_VERT, &v);
    // The printer pages do not scroll their view: a view narrower than the
    // picture shows its middle, as a scrolling view first does.
    if (IsPrinterPage(pageId) && h.nMax <= h.nMin)
      h.nPos = std::max<LONG>(0, (PRV_PRINTER_VIEW_WIDTH - Width(inner)) / 2);
    // Scrolling moves the origin the other way: a position of 50 shifts the drawing 50 pixels to
    // the left.
    SetViewportOrgEx(dc, -h.nPos, -v.nPos, nullptr);
  }
  // Printer pages ask for an unfilled block, so their picture does not show the job's trays and
  // finishing.
  Prv_BuildPrinterViewRequest(&request, IsPrinterPage(pageId) ? FALSE : TRUE, context);
  const RECT drawing{inner.left, inner.top,
                     inner.left + std::max<LONG>(Width(inner), PRV_PRINTER_VIEW_WIDTH),
                     std::max(inner.bottom, inner.top)};
  draw(dc, &drawing, &request);
  // The frame must not scroll, so the origin goes back before it is drawn. It is set to 0, 0 and
  // not to an earlier value, so the dc has to arrive with its origin there.
  if (view) SetViewportOrgEx(dc, 0, 0, nullptr);
  Prv_DrawSunkenFrame(dc, rect);
}

// Gives the image id of a colour match; the mask is expected at the next id, so 389 goes with 390.
// Values not listed, 7 among them, use 371.
int Prv_GetQualitySampleId(int colorMatch) {
  switch (colorMatch) {
    case 2:
      return 389;
    case 3:
      return 393;
    case 4:
      return 383;
    case 5:
      return 401;
    case 6:
      return 375;
    case 8:
      return 379;
    case 9:
      return 1084;
    default:
      return 371;
  }
}

namespace {

// A bitmap resource of the image library as a locked DIB: its header, and
// its pixels after the colour table; null when missing or cut short.
struct LockedDib {
  // Both pointers lead into the loaded resource: nothing is to be freed, and they hold only while
  // the image library stays loaded.
  const BITMAPINFOHEADER* header = nullptr;
  const void* bits = nullptr;
};

LockedDib LockDib(int id) {
  LockedDib dib;
  HINSTANCE images = GetImgResInst();
  HRSRC found = images ? FindResourceW(images, MAKEINTRESOURCEW(id), RT_BITMAP) : nullptr;
  if (!found) return dib;
  const DWORD size = SizeofResource(images, found);
  const auto* header =
      static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(images, found)));
  // These limits keep the later sums sound: INT32_MIN has no positive counterpart, and the capped
  // width keeps the row size small.
  if (!header || size < sizeof(BITMAPINFOHEADER) || header->biSize < sizeof(BITMAPINFOHEADER) ||
      header->biSize > size || header->biWidth <= 0 || header->biHeight == 0 ||
      header->biHeight == INT32_MIN || header->biWidth > 0x7FFF)
    return dib;
  uint64_t colours = header->biClrUsed;
  // A zero colour count means a full table at 8 bits or less: 4 bits give 16 entries, 64 bytes.
  if (!colours && header->biBitCount <= 8) colours = uint64_t{1} << header->biBitCount;
  const uint64_t height = header->biHeight < 0 ? -static_cast<int64_t>(header->biHeight)
                                               : static_cast<uint64_t>(header->biHeight);
  // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, or 30 bytes, and take 32.
  const uint64_t stride =
      ((static_cast<uint64_t>(header->biWidth) * header->biBitCount + 31) / 32) * 4;
  const uint64_t offset = header->biSize + colours * 4;
  // Only uncompressed pixels that lie wholly inside the resource are accepted; the 64-bit sum
  // cannot wrap around.
  if (header->biCompression != BI_RGB || offset + stride * height > size) return dib;
  dib.header = header;
  dib.bits = reinterpret_cast<const BYTE*>(header) + offset;
  return dib;
}

}  // namespace

// Draws the sample with its middle at x, y and returns the palette of the image, which the caller
// must delete. Null can mean that nothing was drawn, but also that the image has no palette.
HPALETTE Prv_DrawQualitySampleBitmap(HDC dc, const OEMDEV* record, int x, int y) {
  if (!dc || !record) return nullptr;
  const int id = Prv_GetQualitySampleId(record->nColorMatch);
  const LockedDib image = LockDib(id);
  const LockedDib mask = LockDib(id + 1);
  if (!image.header || !mask.header) return nullptr;
  HPALETTE imagePalette = Ui_CreateDibPalette(image.header);
  HPALETTE maskPalette = Ui_CreateDibPalette(mask.header);
  HPALETTE previous = nullptr;
  if (maskPalette) previous = SelectPalette(dc, maskPalette, TRUE);
  SetStretchBltMode(dc, COLORONCOLOR);
  const int w = image.header->biWidth;
  const int h = std::abs(image.header->biHeight);
  const int left = x - w / 2;
  const int top = y - h / 2;
  const int mw = mask.header->biWidth;
  const int mh = std::abs(mask.header->biHeight);
  // First step of masked drawing: black mask pixels clear the ground to 0 and white ones keep it.
  // The image is then combined by XOR, so it appears unchanged on the cleared pixels, and its
  // black pixels leave the ground alone.
  StretchDIBits(dc, left, top, mw, mh, 0, 0, mw, mh, mask.bits,
                reinterpret_cast<const BITMAPINFO*>(mask.header), DIB_RGB_COLORS, SRCAND);
  if (imagePalette) {
    HPALETTE before = SelectPalette(dc, imagePalette, TRUE);
    // Only the first palette taken out of the dc is the caller's; when a mask palette went in
    // before, this one is ours.
    if (!previous) previous = before;
  }
  StretchDIBits(dc, left, top, w, h, 0, 0, w, h, image.bits,
                reinterpret_cast<const BITMAPINFO*>(image.header), DIB_RGB_COLORS, SRCINVERT);
  // Both palettes must be out of the dc before one is deleted here and the other is handed to the
  // caller.
  if (previous) SelectPalette(dc, previous, TRUE);
  if (maskPalette) DeleteObject(maskPalette);
  return imagePalette;
}

void Prv_DrawQualitySample(HDC dc, const RECT* rect, const void* context, DWORD snapshot) {
  if (!dc || !rect || Width(*rect) <= 0 || Height(*rect) <= 0) return;
  // Without a record the sample is left out and an empty white pane with its frame remains.
  const OEMDEV* record = snapshot ? Ui_GetPreviewSnapshot(context) : Ui_GetPrivateDevMode(context);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, Width(*rect), Height(*rect)) : nullptr;
  if (!bitmap) {
    if (memory) DeleteDC(memory);
    return;
  }
  HGDIOBJ previous = SelectObject(memory, bitmap);
  const RECT local{0, 0, Width(*rect), Height(*rect)};
  FillRect(memory, &local, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  Prv_DrawSunkenFrame(memory, &local);
  HPALETTE palette = Prv_DrawQualitySampleBitmap(memory, record, local.right / 2, local.bottom / 2);
  // The sample is not clipped to the frame, so a large one can cover the edge; the frame is drawn
  // again on top.
  Prv_DrawSunkenFrame(memory, &local);
  HPALETTE old = nullptr;
  if (palette) {
    // The palette has to be realized on the target before the copy, so that a palette display
    // shows the sample's own colours.
    old = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  BitBlt(dc, 0, 0, local.right, local.bottom, memory, 0, 0, SRCCOPY);
  if (palette) {
    SelectPalette(dc, old, FALSE);
    DeleteObject(palette);
  }
  // A bitmap cannot be deleted while it is selected, so the old one goes back first.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

// Fills the request for the device library's drawing function. Pinned values of the page state
// take the place of the record's, so the picture can show a choice the record does not hold yet.
// Without device settings the request stays all zero.
void Prv_BuildPrinterViewRequest(Prv_PrinterViewRequest* request, BOOL fill, const void* context) {
  if (!request) return;
  *request = Prv_PrinterViewRequest{};
  DMode_DeviceOptionBlock* settings = Ui_GetDeviceSettings(context);
  if (!settings) return;
  Prv_PrinterViewBlock& block = request->Block;
  block.bFilled = fill ? 1 : 0;
  request->pDeviceOptionList = Ui_GetDeviceOptionList();
  request->pDeviceSettings = settings;
  const OEMDEV* r = Ui_GetPrivateDevMode(context);
  // An unfilled request still carries the option list and the settings; only the block stays
  // empty.
  if (!fill || !r) return;
  const Ui_PageState* state = Ui_GetPageState(context);
  CopyTrayKeyword(Ui_GetDeviceConfig(), Pinned(state, kPinSource, r->nDefaultSource),
                  block.szInputTray);
  const int out = OutputTraySlot(Pinned(state, kPinOutBin, r->nOutBin));
  if (out >= 0) block.OutputTrays[out] = 1;
  block.bCenterStapleFold = Pinned(state, kPinCentreStaple, r->bCenterStapleFold) ? 1 : 0;
  auto coverTray = [&](int32_t tray) {
    // Tray 1003 sets flag 2; a tray outside 1001 to 1005 sets none.
    if (tray >= 1001 && tray <= 1005) block.CoverTrays[tray - 1001] = 1;
  };
  if (Pinned(state, kPinFrontInserter, r->CoverMFP.bPIFCover))
    coverTray(Pinned(state, kPinFrontInserterTray, r->CoverMFP.nPIFCoverTray));
  if (Pinned(state, kPinBackInserter, r->CoverMFP.bPIBCover))
    coverTray(Pinned(state, kPinBackInserterTray, r->CoverMFP.nPIBCoverTray));
  const int32_t folding = Pinned(state, kPinFolding, r->bFolding);
  // The mode counts only while folding is on, and a mode without a flag changes nothing.
  if (folding)
    if (size_t offset = FoldingOffset(Pinned(state, kPinFoldingMode, r->nFoldingMode)))
      SetFlag(&block, offset);
  block.bTrim = r->bTrim ? 1 : 0;
  // Passed on as it is, not reduced to 0 or 1 like the flags around it.
  block.bFolding = folding;
  block.bPerfectBinding = Pinned(state, kPinPerfectBinding, r->bPerfectBinding) ? 1 : 0;
  block.bRingBinding = Pinned(state, kPinRingBinding, r->bRingBinding) ? 1 : 0;
}

void Prv_SubclassViewControl(int pageId, HWND dialog, const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  const int controlId = Prv_GetViewControl(pageId);
  HWND control = controlId && dialog ? GetDlgItem(dialog, controlId) : nullptr;
  // When the rows are used up the control keeps its own procedure, and its scroll messages do not
  // reach the code here.
  if (!state || !control || state->nViewSubclasses >= kMaxViewSubclasses) return;
  Ui_ViewSubclassRow& row = state->ViewSubclasses[state->nViewSubclasses++];
  row.Dialog = dialog;
  row.Control = control;
  row.PreviousProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Prv_ViewControlProc)));
}

LRESULT CALLBACK Prv_ViewControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  const Ui_ViewSubclassRow* row = FindSubclass(control);
  // Without a row or a previous procedure there is nothing to pass the message to, so the system's
  // default handling takes over.
  if (!row || !row->PreviousProc) return DefWindowProcW(control, message, wParam, lParam);
  if (message == WM_HSCROLL) {
    Prv_OnViewHScroll(LOWORD(wParam), control, wParam);
    // Scroll messages end here; the control's former procedure does not see them.
    return 0;
  }
  if (message == WM_VSCROLL) {
    Prv_OnViewVScroll(LOWORD(wParam), control, wParam);
    return 0;
  }
  return CallWindowProcW(row->PreviousProc, control, message, wParam, lParam);
}

void Prv_OnViewHScroll(int code, HWND control, WPARAM wParam) {
  Scroll(control, SB_HORZ, code, wParam);
}

void Prv_OnViewVScroll(int code, HWND control, WPARAM wParam) {
  Scroll(control, SB_VERT, code, wParam);
}

void Prv_SetupViewScroll(HWND dialog, const void* context, BOOL printerView) {
  Ui_PageState* state = Ui_GetPageState(context);
  // No page id is passed in, so the view is the first of the three known controls that the dialog
  // has.
  const int pageControl = [&] {
    for (int id : {1235, 1104, 1236})
      if (dialog && GetDlgItem(dialog, id)) return id;
    return 0;
  }();
  HWND control = pageControl ? GetDlgItem(dialog, pageControl) : nullptr;
  if (!control || !state) return;
  // Paper and sample do not scroll: the bars get an empty range and the control is disabled. The
  // stored position stays, so the printer view later returns to the same place.
  if (!printerView) {
    SetBar(control, SB_HORZ, 0, 0, 0);
    SetBar(control, SB_VERT, 0, 0, 0);
    EnableWindow(control, FALSE);
    return;
  }
  RECT window{};
  GetWindowRect(control, &window);
  int w = Width(window) - 2;
  int h = Height(window) - 2;
  // A picture wider than the view needs the horizontal bar, which takes its height from the view.
  if (w < PRV_PRINTER_VIEW_WIDTH) h -= GetSystemMetrics(SM_CYHSCROLL);
  if (h < 0) w -= GetSystemMetrics(SM_CXVSCROLL);
  if (!state->bViewScrollSet) {
    // The first time, the middle of the picture is shown: 100 pixels too many start at 50. Later
    // calls keep the user's position.
    state->nViewScrollX = std::max(0, (PRV_PRINTER_VIEW_WIDTH - w) / 2);
    state->nViewScrollY = std::max(0, -h / 2);
    state->bViewScrollSet = 1;
  }
  SetBar(control, SB_HORZ, PRV_PRINTER_VIEW_WIDTH, w, state->nViewScrollX);
  // A maximum of 0 leaves no vertical range, so the printer picture moves sideways only.
  SetBar(control, SB_VERT, 0, h, state->nViewScrollY);
  EnableWindow(control, TRUE);
}

// The button names the view that the next click brings, not the one shown: while the printer is
// visible it offers the paper or the quality sample. Without a table or a matching text the button
// keeps its caption.
void Prv_SetViewToggleText(int pageId, HWND dialog, BOOL printerView) {
  const char* key = "ViewPrinter";
  if (printerView)
    key = IsQualityPage(pageId) && !QualityPageShowsPaper() ? "ViewQuality" : "ViewPaper";
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Property_0", 0);
  if (!table || !table->Rows) return;
  // The view labels are rows of the common table; the first one (the
  // printer view) names the toggle button itself.
  for (int i = 0; i < table->RowCount; ++i) {
    const Cfg_DispStringRow& row = table->Rows[i];
    if (strncmp(row.Key, key, CFG_DISP_KEY_BYTES) != 0) continue;
    if (!row.Text[0]) return;
    // The extra zeroed character ends the text even when the row fills all of its characters.
    WCHAR text[CFG_DISP_TEXT_CHARS + 1] = {};
    std::memcpy(text, row.Text, sizeof row.Text);
    SetDlgItemTextW(dialog, PRV_VIEW_TOGGLE_BUTTON, text);
    return;
  }
}

// Builds the web address of the printer from a host name, an IPv4 or an IPv6 address. A host named
// printer-1 gives 17 characters, so url needs room for 18 with the terminator.
BOOL Prv_BuildPrinterWebAddress(LPCSTR address, LPWSTR url, int capacity) {
  if (!url || capacity <= 0) return FALSE;
  // Every refusal from here on leaves url as an empty string.
  url[0] = 0;
  if (!address) return FALSE;
  // The address as the system's code page gives it, at most 64 characters.
  WCHAR wide[UI_PRINTER_ADDRESS_BYTES + 1] = {};
  const size_t bytes = strnlen(address, UI_PRINTER_ADDRESS_BYTES);
  if (bytes == 0) return FALSE;
  const int n = MultiByteToWideChar(CP_ACP, 0, address, static_cast<int>(bytes), wide,
                                    UI_PRINTER_ADDRESS_BYTES);
  if (n <= 0) return FALSE;
  // Only ASCII can name a host here: anything else is refused.
  char host[UI_PRINTER_ADDRESS_BYTES + 1] = {};
  size_t length = 0;
  for (int i = 0; i < n; ++i) {
    // Spaces and control characters fall outside this range too. At most 64 characters pass, so
    // host keeps its final zero.
    if (wide[i] < 0x21 || wide[i] > 0x7E) return FALSE;
    host[length++] = static_cast<char>(wide[i]);
  }
  // Neither character can occur in a host name, so one of them settles the kind. A name followed
  // by a colon and a port is therefore tested as IPv6 and refused.
  const bool v6 = std::memchr(host, ':', length) || std::memchr(host, '%', length);
  if (v6) {
    // The zone index names an interface of this computer, not the printer.
    if (const char* zone = static_cast<const char*>(std::memchr(host, '%', length)))
      length = static_cast<size_t>(zone - host);
    if (!IsIpv6(host, length)) return FALSE;
  } else if (!IsIpv4(host, length) && !IsHostName(host, length)) {
    return FALSE;
  } else if (std::all_of(host, host + length,
                         [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) &&
             !IsIpv4(host, length)) {
    return FALSE;  // digits and dots that are no IPv4 address
  }
  // An IPv6 address needs brackets in a web address, since its colons would otherwise be read as
  // the start of a port.
  std::u16string text = v6 ? u"http://[" : u"http://";
  for (size_t i = 0; i < length; ++i) text += static_cast<char16_t>(host[i]);
  text += v6 ? u"]/" : u"/";
  if (text.size() + 1 > static_cast<size_t>(capacity)) return FALSE;
  // Copies UTF-16 units as raw bytes, which holds because WCHAR is two bytes wide like char16_t.
  std::memcpy(url, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return TRUE;
}

void Prv_EnableWebButton(HWND dialog, const void* context) {
  const Ui_PageState* state = Ui_GetPageState(context);
  WCHAR url[PRV_WEB_ADDRESS_CHARS] = {};
  // The same builder serves the click, so the button is enabled only when a web address can be
  // made; the text itself is dropped.
  const BOOL usable =
      state && Prv_BuildPrinterWebAddress(state->szPrinterAddress, url, PRV_WEB_ADDRESS_CHARS);
  Ui_EnableControl(dialog, PRV_WEB_BUTTON, usable);
}

// Handles the pane's share of a page's messages and returns nothing, so the page procedure still
// decides the result. WM_INITDIALOG takes the context from lParam, the other messages get it from
// the dialog.
void Prv_HandlePaneMessage(int pageId, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const void* context = reinterpret_cast<const void*>(lParam);
      Ui_PageState* state = Ui_GetPageState(context);
      Prv_SubclassViewControl(pageId, dialog, context);
      Prv_SetupViewScroll(dialog, context, state && state->bViewToggle);
      if (state && !state->bPrinterAddressLoaded) {
        Prv_LoadPrinterAddress(dialog, context);
        // Set whatever the load brought, so the address is loaded once per page state and not
        // tried again.
        state->bPrinterAddressLoaded = 1;
      }
      const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
      if (config && (config->HeaderFooterNumber_HeaderFooter || config->HeaderFooterNumber_Number))
        Ui_ApplyDeviceHeaderFooter(dialog, context);
      return;
    }
    case WM_COMMAND: {
      // A button click has notification code 0; other notifications of the controls are ignored.
      if (HIWORD(wParam) != 0) return;
      const void* context = Ui_GetPageContext(dialog);
      Ui_PageState* state = Ui_GetPageState(context);
      if (!state) return;
      if (LOWORD(wParam) == PRV_VIEW_TOGGLE_BUTTON) {
        state->bViewToggle = state->bViewToggle ? 0 : 1;
        // The new toggle value must be stored before these calls, as the later repaint reads it
        // from the state.
        Prv_SetupViewScroll(dialog, context, state->bViewToggle);
        Prv_SetViewToggleText(pageId, dialog, state->bViewToggle);
        Prv_InvalidatePane(dialog);
      } else if (LOWORD(wParam) == PRV_WEB_BUTTON) {
        WCHAR url[PRV_WEB_ADDRESS_CHARS] = {};
        if (Prv_BuildPrinterWebAddress(state->szPrinterAddress, url, PRV_WEB_ADDRESS_CHARS))
          Ui_OpenUrl(dialog, url);
      }
      return;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // PSN_SETACTIVE is a negative number while code is unsigned, hence the cast.
      if (!header || header->code != static_cast<UINT>(PSN_SETACTIVE)) return;
      const void* context = Ui_GetPageContext(dialog);
      const Ui_PageState* state = Ui_GetPageState(context);
      const BOOL on = state && state->bViewToggle;
      Prv_SetupViewScroll(dialog, context, on);
      // WM_INITDIALOG does not set the button text itself; it comes here, when the page becomes
      // active, and again with each toggle.
      Prv_SetViewToggleText(pageId, dialog, on);
      return;
    }
    default:
      return;
  }
}
