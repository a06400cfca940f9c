/*
 * Paints the picture of the row being edited, as a page or as a tab sheet, with text lines on top.
 * Both views compose on a Canvas, whose destructor copies the result to the target DC, so the
 * order is background, sheet, tab, text. The row is taken from RowCopy in the shared record of
 * Cst_PerPageInputs, so changes not yet stored in the list already show; the list's head supplies
 * the tab settings. The page view lays the row over a copy of the document's settings, which
 * themselves stay unchanged.
 */
#include "uiproc/popups/per_page_preview.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/device_config_record.h"
#include "common/page_context.h"
#include "common/paper_sections.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/paper_preview.h"
#include "uiproc/framework/preview_drawing.h"
#include "uiproc/popups/tab_drawing.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/stores/per_page/per_page_list.h"

namespace {

constexpr int kTextInset = 5;
constexpr int kHeadingChars = 255;
// Where the tab lies on the tab sheet picture, from its top-left corner.
constexpr RECT kTabOnSheet = {105, 3, 186, 160};
// Staple ids and the staple mode each stands for.
struct StapleMode {
  int16_t Staple;
  BYTE Mode;
};
// Several ids share a mode (259 and 261 both give 3), so a mode cannot be turned back into an id.
constexpr StapleMode kStapleModes[] = {{257, 1}, {258, 2}, {259, 3}, {260, 4}, {261, 3},
                                       {262, 4}, {263, 5}, {264, 6}, {265, 7}, {266, 8}};

// A row item is chosen: the popup edits a row of its list.
bool RowChosen() {
  // CurrentRow counts from 1: 0 means no row, and row n is pRows[n - 1].
  const Pop_PerPagePopupState* state = Cst_PerPageInputs();
  return state->CurrentList && state->CurrentRow > 0;
}

int ListViewItems(HWND popup) {
  HWND view = popup ? GetDlgItem(popup, POP_PER_PAGE_LIST_VIEW) : nullptr;
  return view ? static_cast<int>(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

// The table ends at the row with an empty keyword. Without a configuration, a table or a match the
// result is null, which callers turn into an empty name or a size of 0.
const Cfg_TabPaperSizeRow* FindSize(int32_t paper) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  for (const Cfg_TabPaperSizeRow* row = config ? config->TabPaperPaperSize : nullptr;
       row && row->Head.Keyword[0]; ++row)
    if (row->Head.Value == paper) return row;
  return nullptr;
}

const Pop_TabSetting* EditedTabs() {
  const Pop_PerPagePopupState* state = Cst_PerPageInputs();
  if (!state->CurrentList) return nullptr;
  // Tab settings belong to the list, which holds two sets. The value 2 takes the second and any
  // other value, 0 included, the first, so a non-null result does not prove that the row uses tab
  // paper.
  return state->RowCopy.fgUseTabPaper == 2 ? &state->CurrentList->Head.TabSetting2
                                           : &state->CurrentList->Head.TabSetting1;
}

// The picture is drawn off screen and copied whole.
class Canvas {
 public:
  // The bitmap is made compatible with dc, not memory_: a new memory DC holds a monochrome bitmap,
  // and one made to match it would lose the colours.
  Canvas(HDC dc, const RECT* rect)
      : dc_(dc),
        rect_(*rect),
        width_(rect->right - rect->left),
        height_(rect->bottom - rect->top),
        memory_(CreateCompatibleDC(dc)),
        bitmap_(CreateCompatibleBitmap(dc, width_, height_)),
        old_(SelectObject(memory_, bitmap_)) {
    const RECT all = {0, 0, width_, height_};
    Prv_TileBitmap(memory_, POP_PREVIEW_BACKGROUND, &all);
  }
  // The copy must come first, while the bitmap is still selected; the old bitmap then goes back
  // in, because GDI cannot delete one that a DC still holds. The target DC has to outlive the
  // canvas.
  ~Canvas() {
    BitBlt(dc_, rect_.left, rect_.top, width_, height_, memory_, 0, 0, SRCCOPY);
    SelectObject(memory_, old_);
    DeleteObject(bitmap_);
    DeleteDC(memory_);
  }
  // A copy would blit twice and delete the same GDI objects twice.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return memory_; }
  RECT all() const { return {0, 0, width_, height_}; }

 private:
  // Members are initialised in this order: the sizes must precede bitmap_, and memory_ and bitmap_
  // must precede old_.
  HDC dc_;
  RECT rect_;
  int width_, height_;
  HDC memory_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

LOGFONTW TextFont(HDC dc) {
  LOGFONTW font = {};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  // A negative height asks for the character height without internal leading: 9 points at 96 dpi
  // give -12.
  font.lfHeight = -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
  font.lfWeight = 700;
  return font;
}

std::u16string Widen(const char* text) {
  std::u16string out;
  for (; *text; ++text) out += static_cast<char16_t>(*text);
  return out;
}

// The row's settings over the document's, for the picture only.
void ApplyRow(OEMDEV* s, const Pop_PerPageRow& row, BOOL* withPage) {
  // Staple 0 switches stapling off; 265, for instance, sets bStaple to 1 and nStapleMode to 7. An
  // id outside the table switches stapling on but keeps the document's mode.
  const int16_t staple = Pop_PerPageStapleCode(row.nStaple);
  if (staple != POP_PER_PAGE_AS_DOCUMENT) {
    s->bStaple = staple == 0 ? 0 : 1;
    for (const StapleMode& m : kStapleModes)
      if (m.Staple == staple) s->nStapleMode = m.Mode;
  }
  if (row.nHolePunch != POP_PER_PAGE_AS_DOCUMENT) s->bPunch = row.nHolePunch != 0 ? 1 : 0;
  // The feed direction is taken over only together with a paper size; with size 0 both stay as in
  // the document.
  if (row.nOutPaperSize != 0) {
    s->nOutPaperSize = row.nOutPaperSize;
    s->nFeedDirection = static_cast<SHORT>(row.nFeedDirection);
  }
  if (row.nPaperProFileInfoIndex != 0)
    std::memcpy(&s->InTrayPPFValue, &row.nPPSPPFValue, sizeof s->InTrayPPFValue);
  // This can only clear the flag, so the caller must set it to TRUE first.
  if (row.nPrintType == 0 || row.nPrintType == 4) *withPage = FALSE;
  // Print types 1 and 2 serve directly as duplex values; the others leave the document's duplex
  // setting.
  if (row.nPrintType == 1 || row.nPrintType == 2) s->nDuplex = static_cast<BYTE>(row.nPrintType);
}

}  // namespace

void Pop_DrawPerPageTexts(HDC dc, const RECT* rect, HWND popup, const LOGFONTW* font,
                          BOOL withTabLines) {
  (void)popup;
  if (!dc || !rect || !font) return;
  HFONT made = CreateFontIndirectW(font);
  HGDIOBJ oldFont = SelectObject(dc, made);
  const COLORREF oldColour = SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const Pop_PerPagePopupState* state = Cst_PerPageInputs();
  int y = rect->top + kTextInset;
  auto write = [&](const std::u16string& text) {
    SIZE size = {};
    // The line height comes from a fixed sample, so an empty line still moves y down as far as a
    // full one.
    GetTextExtentPoint32W(dc, u"Ag", 2, &size);
    ExtTextOutW(dc, rect->left + kTextInset, y, ETO_CLIPPED, rect, text.c_str(),
                static_cast<UINT>(text.size()), nullptr);
    y += size.cy;
  };

  std::u16string first;
  if (RowChosen()) {
    WCHAR range[POP_PER_PAGE_RANGE_CHARS];
    // Copying and then ending the last character keeps the text bounded even when the field is
    // full.
    std::memcpy(range, state->RowCopy.szPageNumber, sizeof range);
    range[POP_PER_PAGE_RANGE_CHARS - 1] = 0;
    first = std::u16string(Ui_GetLabel("PPView_PageNumber")) + range;
  } else {
    first = Ui_GetLabel("PPView_PrintType");
    if (first.size() > kHeadingChars) first.resize(kHeadingChars);
  }
  write(first);

  const Pop_TabSetting* tabs = withTabLines ? EditedTabs() : nullptr;
  if (tabs) {
    const Cfg_TabPaperSizeRow* size = FindSize(tabs->nPaperCode);
    // An unknown paper size writes an empty line, which keeps the tab position on the third line.
    WCHAR name[48] = {};
    if (size) std::memcpy(name, size->DisplayName, sizeof name);
    name[47] = 0;
    write(name);
    const Pop_PerPageList* list = state->CurrentList;
    if (list->Head.nRowCount > 0) {
      std::vector<int32_t> positions(POP_TAB_NUMBERING_ROWS);
      std::vector<BOOL> continued(POP_TAB_NUMBERING_ROWS);
      const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
      Pop_NumberTabs(list, config ? config->PPS_TabPaperSetting : 0, positions.data(),
                     continued.data(), positions.size());
      // nIndex counts from 1, so 3 reads positions[2]. A position of 2 with 5 tabs per set shows
      // "2/5"; an index out of range gives 0 and leaves the label alone.
      const int32_t index = state->RowCopy.nIndex - 1;
      const int32_t position =
          index >= 0 && index < POP_TAB_NUMBERING_ROWS ? positions[static_cast<size_t>(index)] : 0;
      std::u16string line = Ui_GetLabel("PPView_TabPosition");
      if (position >= 1) {
        char numbers[32];
        std::snprintf(numbers, sizeof numbers, "%d/%d", static_cast<int>(position),
                      static_cast<int>(tabs->nTabsPerSet));
        line += Widen(numbers);
      }
      write(line);
    }
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  // The font has to leave the DC before it can be deleted.
  SelectObject(dc, oldFont);
  DeleteObject(made);
}

void Pop_DrawPerPageTabShape(HDC dc, int left, int top, int right, int bottom,
                             const void* context) {
  const Pop_TabSetting* tabs = EditedTabs();
  if (!dc || !tabs) return;
  const Pop_PerPageRow& row = Cst_PerPageInputs()->RowCopy;
  const Cfg_TabPaperSizeRow* size = FindSize(tabs->nPaperCode);
  // Saving the DC undoes whatever the tab drawing selects or sets, so the text drawn afterwards is
  // not affected.
  const int saved = SaveDC(dc);
  Pop_TabShapeMetrics(dc, context, &row.TabText, tabs, &row, left, top, right, bottom,
                      size ? static_cast<int>(size->Width) : 0,
                      size ? static_cast<int>(size->Length) : 0);
  RestoreDC(dc, saved);
}

void Pop_DrawPerPageTabView(const void* context, HDC dc, HWND popup, const RECT* rect) {
  // The list view also holds a start and an end item, so fewer than 3 items means no row. The test
  // comes before the canvas, whose destructor would otherwise paint the background over dc.
  if (!dc || !rect || ListViewItems(popup) < 3) return;
  Canvas canvas(dc, rect);
  const RECT all = canvas.all();
  const Pop_PerPageRow& row = Cst_PerPageInputs()->RowCopy;
  const int sheet =
      row.nPrintType == 0 || row.nPrintType == 4 ? POP_PREVIEW_TAB_BLANK : POP_PREVIEW_TAB_PRINTED;
  SIZE size = {};
  Prv_GetBitmapSize(sheet, &size);
  const int x = (all.right - size.cx) / 2;
  // The sheet sits about 20 pixels below the centre, leaving room for the text: height 300 and a
  // bitmap of 200 give 70 instead of 50.
  const int y = (all.bottom - size.cy - 8) / 2 + 24;
  Prv_DrawMaskedBitmap(canvas.dc(), sheet, POP_PREVIEW_TAB_MASK, x, y);
  Pop_DrawPerPageTabShape(canvas.dc(), x + kTabOnSheet.left, y + kTabOnSheet.top,
                          x + kTabOnSheet.right, y + kTabOnSheet.bottom, context);
  const LOGFONTW font = TextFont(canvas.dc());
  Pop_DrawPerPageTexts(canvas.dc(), &all, popup, &font, TRUE);
}

void Pop_DrawPerPageSheetView(HDC dc, const RECT* rect, HWND popup, const void* context) {
  if (!dc || !rect) return;
  Canvas canvas(dc, rect);
  const RECT all = canvas.all();
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  // Without settings the background and the text still appear.
  if (settings) {
    auto shown = std::make_unique<OEMDEV>(*settings);
    BOOL withPage = TRUE;
    if (RowChosen()) ApplyRow(shown.get(), Cst_PerPageInputs()->RowCopy, &withPage);
    Prv_DrawPaperImageAt(shown.get(), canvas.dc(), &all, context, withPage, nullptr);
  }
  const LOGFONTW font = TextFont(canvas.dc());
  Pop_DrawPerPageTexts(canvas.dc(), &all, popup, &font, FALSE);
}
