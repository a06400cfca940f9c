/*
 * Turns the chosen device options into a stack of bitmap layers and paints them as a picture of
 * the printer. DrawPrinterView reads the options into a DDProc_PrinterViewState, has
 * DDProc_PrinterLayers turn that state and the request's document block into an ordered list of
 * bitmap ids with raster operations, and lays the list over a white ground. The order of the list
 * matters, because each layer is combined with the pixels already there. DrawLogoImage stands
 * apart and shares only the module handle that the bitmaps are loaded from.
 */
#include "ddproc/printer_view.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ddproc/module_state.h"
#include "platform/win_base.h"
#include "platform/win_resource.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"

namespace {

// The current value of the option named name (case ignored), null when the
// option or its value row is missing.
const Cfg_TextRow* CurrentValue(const Cfg_DeviceOptionRow* options,
                                const DMode_DeviceOptionBlock* settings, LPCSTR name,
                                int* valueCount = nullptr) {
  if (!options || !settings) return nullptr;
  // The option list and nOptionValue run in parallel: the index of the row that matches also
  // selects the chosen value.
  for (size_t i = 0; i < DMODE_DEVICE_OPTIONS_MAX && options[i].Keyword[0]; ++i) {
    if (lstrcmpiA(options[i].Keyword, name) != 0) continue;
    const Cfg_TextRow* values = options[i].Values;
    if (!values) return nullptr;
    DWORD count = 0;
    while (values[count].Head.Keyword[0]) ++count;
    // Set even when the chosen index turns out to be out of range, but left alone when the option
    // is not found, so the caller presets it.
    if (valueCount) *valueCount = static_cast<int>(count);
    // Unsigned, so that a negative index would become a huge one and fail the range test below.
    const DWORD current = settings->nOptionValue[i];
    return current < count ? &values[current] : nullptr;
  }
  return nullptr;
}

// An option that is not found compares as false, the same as one set to another value.
bool ValueIs(const Cfg_DeviceOptionRow* options, const DMode_DeviceOptionBlock* settings,
             LPCSTR name, LPCSTR value) {
  const Cfg_TextRow* row = CurrentValue(options, settings, name);
  return row && lstrcmpiA(row->Head.Keyword, value) == 0;
}

// 1 to last for the values prefix1 to prefix<last>, 0 for any other.
int32_t Numbered(const Cfg_DeviceOptionRow* options, const DMode_DeviceOptionBlock* settings,
                 LPCSTR name, LPCSTR prefix, int last) {
  // With prefix "OpInTrayUnit" and last 4, the keyword "OpInTrayUnit3" matches on the third pass
  // and gives 3; "OpInTrayUnit5" matches none and gives 0.
  const Cfg_TextRow* row = CurrentValue(options, settings, name);
  if (!row) return 0;
  char expected[CFG_KEYWORD_SIZE + 8];
  for (int n = 1; n <= last; ++n) {
    std::snprintf(expected, sizeof expected, "%s%d", prefix, n);
    if (lstrcmpiA(row->Head.Keyword, expected) == 0) return n;
  }
  return 0;
}

// Reads a 32-bit flag at a byte offset, so that callers can step through neighbouring flags of one
// block field with + 4 and + 8. The four bytes must lie inside the block.
bool Flag(const Prv_PrinterViewBlock& block, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&block) + offset, sizeof value);
  return value != 0;
}

// Of the finisher units that change the picture, the first installed: 0
// none, 1 the Z-fold unit, 2 the stream punch, 3 the ring binder.
int FinisherKind(const DDProc_PrinterViewState& s) {
  // The result indexes the four-row tables in DDProc_PrinterLayers, so a new kind needs a new
  // entry in each of them.
  if (s.ZFoldUnit) return 1;
  if (s.StreamPunch) return 2;
  if (s.RingBinder) return 3;
  return 0;
}

// The mask has to go first: its black pixels clear the picture to 0, and 0 XOR colour is the
// colour itself. Where the mask is white and the colour bitmap black, the picture stays as it was.
void Highlight(std::vector<DDProc_PrinterLayer>* layers, int mask, int colour) {
  layers->push_back({mask, SRCAND});
  layers->push_back({colour, SRCINVERT});
}

// Lays the bitmap id of this library over dc with its top-left corner at
// (x, y) from its centre point; a missing bitmap is left out.
void DrawLayer(HDC dc, HDC source, int id, DWORD rop, int centreX, int centreY) {
  HBITMAP bitmap = LoadBitmapW(DDProc_GetModuleState().Module, MAKEINTRESOURCEW(id));
  if (!bitmap) return;
  BITMAP info = {};
  if (GetObjectW(bitmap, sizeof info, &info) && source) {
    HGDIOBJ old = SelectObject(source, bitmap);
    // A 200 by 100 bitmap around the centre (150, 120) lands at x = 150 - 100 + 20 = 70 and y =
    // 120 - 50 = 70. The layers share one centre, so their sizes decide how they line up.
    BitBlt(dc, centreX - info.bmWidth / 2 + 20, centreY - info.bmHeight / 2, info.bmWidth,
           info.bmHeight, source, 0, 0, rop);
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back before DeleteObject.
    SelectObject(source, old);
  }
  DeleteObject(bitmap);
}

void DrawMachineName(HDC dc, const RECT& rect, const Prv_PrinterViewRequest& request) {
  int count = 0;
  const Cfg_TextRow* row =
      CurrentValue(request.pDeviceOptionList, request.pDeviceSettings, "OpMachine", &count);
  // No name is drawn when the option offers fewer than two machines.
  if (!row || count < 2) return;
  LOGFONTW font = {};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  font.lfWeight = FW_BOLD;
  // Nine points in pixels: at 96 dpi, 9 * 96 / 72 = 12. The minus sign asks for character height
  // rather than cell height.
  font.lfHeight = -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
  HFONT bold = CreateFontIndirectW(&font);
  // If the font cannot be created, the name is drawn in whatever font dc already holds, and there
  // is nothing to restore afterwards.
  HGDIOBJ old = bold ? SelectObject(dc, bold) : nullptr;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // At most 47 characters are drawn; a longer name is cut, not wrapped.
  const int length = lstrlenW(row->Text) < 48 ? lstrlenW(row->Text) : 47;
  TextOutW(dc, rect.left + 4, rect.top + 4, row->Text, length);
  SetBkMode(dc, oldMode);
  if (bold) {
    SelectObject(dc, old);
    DeleteObject(bold);
  }
}

}  // namespace

// With a null list or settings block every lookup fails, so all fields come out 0, meaning not
// installed.
DDProc_PrinterViewState DDProc_BuildPrinterViewState(const Cfg_DeviceOptionRow* options,
                                                     const DMode_DeviceOptionBlock* settings) {
  DDProc_PrinterViewState s = {};
  const auto is = [&](LPCSTR name, LPCSTR value) {
    return ValueIs(options, settings, name, value) ? 1 : 0;
  };
  s.Machine2 = is("OpMachine", "OpMachine2");
  s.InTrayUnit = Numbered(options, settings, "OpInTrayUnit", "OpInTrayUnit", 4);
  s.PIInTray = is("OpPIInTrayUnit", "OpPIInTrayUnit1");
  s.OutTrayUnit = Numbered(options, settings, "OpOutTrayUnit", "OpOutTrayUnit", 3);
  s.PunchKit = Numbered(options, settings, "OpPunchKit", "OpPunchKit", 4);
  s.SaddleKit = is("OpSaddleKit", "SaddleKit1");
  s.Stacker = Numbered(options, settings, "OpStacker", "OpStacker", 4);
  s.Stapler = is("OpStaplerUnit", "OpStaplerUnit1");
  s.PerfectBinder = is("OpPerfectBinder", "OpPerfectBinder1");
  s.StreamPunch = is("OpStreamPunch", "OpStreamPunch1");
  s.CoverSheetUnit = is("OpCoverSheetUnit", "OpCoverSheetUnit1");
  s.ZFoldUnit = Numbered(options, settings, "OpZFoldUnit", "OpZFoldUnit", 4);
  s.RingBinder = is("OpRingBinder", "OpRingBinder1");
  s.FaxUnit = is("OpFAXUnit", "EnaOpFAXKit");
  return s;
}

// Works without any drawing, from its two arguments alone. Hardware layers come first and
// highlights last, since a highlight has to change pixels that are already in place.
std::vector<DDProc_PrinterLayer> DDProc_PrinterLayers(const DDProc_PrinterViewState& s,
                                                      const Prv_PrinterViewBlock& block) {
  std::vector<DDProc_PrinterLayer> layers;
  const auto plain = [&](int id) { layers.push_back({id, SRCAND}); };
  plain(101);
  if (s.InTrayUnit == 1) plain(105);
  if (s.InTrayUnit == 2) plain(103);
  if (s.InTrayUnit == 3) plain(104);

  const int finisher = FinisherKind(s);
  if (s.Stapler) {
    // By finisher kind: the variants with cover sheet unit and saddle kit,
    // with the cover sheet unit, with the saddle kit, with neither; then
    // the unit itself.
    static constexpr int kVariants[4][5] = {
        {112, 110, 111, 109, 0},
        {116, 114, 115, 113, 106},
        {120, 118, 119, 117, 107},
        {124, 122, 123, 121, 108},
    };
    // The finisher kind picks the row. Stream punch (2) with the cover sheet unit but no saddle
    // kit gives 118, and then 107 for the punch itself.
    const int* v = kVariants[finisher];
    if (s.CoverSheetUnit && s.SaddleKit)
      plain(v[0]);
    else if (s.CoverSheetUnit)
      plain(v[1]);
    else if (s.SaddleKit)
      plain(v[2]);
    else
      plain(v[3]);
    // Row 0 ends in 0 because there is no extra unit to draw.
    if (v[4]) plain(v[4]);
  }
  // From here on the layers depend on the document; an unfilled block shows just the installed
  // hardware.
  if (!block.bFilled) return layers;

  const char* tray = block.szInputTray;
  // One byte longer than the field and zeroed, so the name is terminated even when it fills the
  // whole field.
  char keyword[sizeof block.szInputTray + 1] = {};
  std::memcpy(keyword, tray, sizeof block.szInputTray);
  if (lstrcmpiA(keyword, "InTray1") == 0) {
    Highlight(&layers, 130, 129);
  } else if (lstrcmpiA(keyword, "InTray2") == 0) {
    Highlight(&layers, 132, 131);
  } else if (lstrcmpiA(keyword, "InTray3") == 0) {
    // Which pair marks this tray depends on the feed unit drawn above; trays 4 and 5 have a pair
    // for unit 1 only.
    if (s.InTrayUnit == 1) Highlight(&layers, 134, 133);
    if (s.InTrayUnit == 2) Highlight(&layers, 126, 125);
    if (s.InTrayUnit == 3) Highlight(&layers, 128, 127);
  } else if (lstrcmpiA(keyword, "InTray4") == 0) {
    if (s.InTrayUnit == 1) Highlight(&layers, 136, 135);
  } else if (lstrcmpiA(keyword, "InTray5") == 0) {
    if (s.InTrayUnit == 1) Highlight(&layers, 138, 137);
  }

  if (s.CoverSheetUnit) {
    // The tables hold mask ids, and the matching colour bitmap is always one lower: for finisher 1
    // the first cover tray is mask 144 with colour 143. The first flag wins when both are set.
    static constexpr int kFirst[4] = {140, 144, 148, 152};
    static constexpr int kSecond[4] = {142, 146, 150, 154};
    if (Flag(block, offsetof(Prv_PrinterViewBlock, CoverTrays)))
      Highlight(&layers, kFirst[finisher], kFirst[finisher] - 1);
    else if (Flag(block, offsetof(Prv_PrinterViewBlock, CoverTrays) + 4))
      Highlight(&layers, kSecond[finisher], kSecond[finisher] - 1);
  }
  // Output bins, folding and ring binding are highlighted on the stapler finisher, so without it
  // the list is complete.
  if (!s.Stapler) return layers;

  // Each finisher kind has its own run of six ids for fold and bins. For kind 2 the first bin is
  // mask 158 + 12 = 170 and colour 169, and the fold mask is 168.
  const int raise = 6 * finisher;
  if (Flag(block, offsetof(Prv_PrinterViewBlock, OutputTrays)))
    Highlight(&layers, 158 + raise, 157 + raise);
  else if (Flag(block, offsetof(Prv_PrinterViewBlock, OutputTrays) + 4))
    Highlight(&layers, 160 + raise, 159 + raise);

  const size_t folds = offsetof(Prv_PrinterViewBlock, FoldingModes2);
  // The three folding mode flags count only while folding itself is on.
  const bool folded =
      block.bFolding && (Flag(block, folds) || Flag(block, folds + 4) || Flag(block, folds + 8));
  if (s.SaddleKit && (block.bCenterStapleFold || folded)) {
    static constexpr int kFold[4] = {156, 162, 168, 174};
    Highlight(&layers, kFold[finisher], kFold[finisher] - 1);
  }
  if (s.RingBinder && block.bRingBinding) Highlight(&layers, 180, 179);
  return layers;
}

DLLEXPORT BOOL WINAPI DrawPrinterView(HDC dc, const RECT* rect,
                                      const Prv_PrinterViewRequest* request) {
  if (!dc || !rect || !request) return FALSE;
  const DDProc_PrinterViewState state =
      DDProc_BuildPrinterViewState(request->pDeviceOptionList, request->pDeviceSettings);
  const int width = std::abs(rect->right - rect->left);
  const int height = std::abs(rect->bottom - rect->top);

  // Composed off-screen: the memory bitmap covers the rectangle, its origin
  // moved so that the rectangle's coordinates land on it.
  HDC memory = CreateCompatibleDC(dc);
  // If either the memory context or the bitmap cannot be had, target stays dc and the same layers
  // are drawn straight to it.
  HBITMAP canvas = memory ? CreateCompatibleBitmap(dc, width, height) : nullptr;
  HGDIOBJ oldCanvas = nullptr;
  HDC target = dc;
  if (memory && canvas) {
    oldCanvas = SelectObject(memory, canvas);
    // For a rectangle at (10, 20) this maps the point (10, 20) to pixel (0, 0) of the canvas, so
    // the drawing code uses the same coordinates for both targets.
    SetViewportOrgEx(memory, -rect->left, -rect->top, nullptr);
    target = memory;
  }
  // White is needed under the SRCAND layers: white AND colour leaves the colour unchanged.
  FillRect(target, rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const int centreX = (rect->left + rect->right) / 2;
  const int centreY = (rect->top + rect->bottom) / 2;
  HDC source = CreateCompatibleDC(dc);
  for (const DDProc_PrinterLayer& layer : DDProc_PrinterLayers(state, request->Block))
    DrawLayer(target, source, layer.Id, layer.Rop, centreX, centreY);
  if (source) DeleteDC(source);
  DrawMachineName(target, *rect, *request);

  if (target == memory) {
    // The copy below reads from (0, 0), which must again be the first pixel of the canvas.
    SetViewportOrgEx(memory, 0, 0, nullptr);
    BitBlt(dc, rect->left, rect->top, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldCanvas);
  }
  if (canvas) DeleteObject(canvas);
  if (memory) DeleteDC(memory);
  return TRUE;
}

DLLEXPORT void WINAPI DrawLogoImage(HDC dc, HWND page, const RECT*, int pageKind) {
  HINSTANCE module = DDProc_GetModuleState().Module;
  HBITMAP mask = LoadBitmapW(module, MAKEINTRESOURCEW(500));
  HBITMAP logo = LoadBitmapW(module, MAKEINTRESOURCEW(501));
  // Both bitmaps must load before anything is touched, the move of the controls included.
  if (mask && logo && dc && page) {
    HWND anchor = GetDlgItem(page, 1074);
    RECT anchorRect = {};
    if (anchor && GetWindowRect(anchor, &anchorRect)) {
      // Treats the rectangle as two points and converts them from screen to page coordinates.
      MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&anchorRect), 2);
      if (pageKind == 6) {
        HWND moved = GetDlgItem(page, 1301);
        HWND below = GetDlgItem(page, 1007);
        RECT m = {}, b = {};
        if (moved && below && GetWindowRect(moved, &m) && GetWindowRect(below, &b)) {
          MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&m), 2);
          MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&b), 2);
          // Sets control 1301 directly on top of control 1007 with its size kept: with 1007 at 200
          // and a height of 30, its top becomes 170. A repeated call gives the same place.
          MoveWindow(moved, m.left, b.top - (m.bottom - m.top), m.right - m.left, m.bottom - m.top,
                     TRUE);
        }
      }
      BITMAP info = {};
      GetObjectW(logo, sizeof info, &info);
      HDC source = CreateCompatibleDC(dc);
      if (source) {
        // Right-aligned with the anchor and 8 pixels above it: an anchor with right 300 and top
        // 200 puts an 80 by 40 logo at (220, 152).
        const int x = anchorRect.right - info.bmWidth;
        const int y = anchorRect.top - 8 - info.bmHeight;
        HGDIOBJ old = SelectObject(source, logo);
        // OR first, then AND: a white logo pixel makes the page white and the mask then gives its
        // colour, while a black logo pixel under a white mask pixel leaves the page as it was.
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCPAINT);
        SelectObject(source, mask);
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCAND);
        SelectObject(source, old);
        DeleteDC(source);
      }
    }
  }
  if (mask) DeleteObject(mask);
  if (logo) DeleteObject(logo);
}
