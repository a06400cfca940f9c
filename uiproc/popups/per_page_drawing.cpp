// The drawing of the Per Page Setting popup: the list view's rows across
// all columns (through a subclass that widens what the list view repaints)
// with their images, and the owner-drawn items of the value list, the
// caption positions and the list names with their marks.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/owner_draw_items.h"
#include "platform/win_gdi.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/per_page_list_view.h"
#include "uiproc/popups/per_page_popup_shared.h"
#include "uiproc/stores/paper/entry_paper_names.h"

namespace per_page_popup {

// Owner-drawn rows paint across all columns: what the list view is about to
// paint is widened to its whole client width first. The key-down flag tells
// a selection made by a key from one made by a click.
LRESULT CALLBACK Pop_PerPageListPaintProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      RECT update = {};
      if (GetUpdateRect(view, &update, FALSE)) {
        RECT client = {};
        GetClientRect(view, &client);
        update.left = client.left;
        update.right = client.right;
        InvalidateRect(view, &update, FALSE);
      }
      break;
    }
    case WM_KEYDOWN:
      g.KeyDown = true;
      break;
    case WM_KEYUP:
      g.KeyDown = false;
      break;
  }
  return g.ViewProc ? CallWindowProcW(g.ViewProc, view, message, wParam, lParam)
                    : DefWindowProcW(view, message, wParam, lParam);
}

void MakeImages(HWND popup) {
  g.Images = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 8, 0);
  if (!g.Images) return;
  HINSTANCE images = GetImgResInst();
  for (int id : {453, 454, 456, 1122, 1123, 0, kShortEdgeIcon, kLongEdgeIcon}) {
    HICON icon = id ? LoadIconW(images, MAKEINTRESOURCEW(id)) : LoadIconW(nullptr, IDI_WARNING);
    ImageList_AddIcon(g.Images, icon);
  }
  SendMessageW(View(popup), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(g.Images));
}
void FreeImages(HWND popup) {
  if (!g.Images) return;
  SendMessageW(View(popup), LVM_SETIMAGELIST, LVSIL_SMALL, 0);
  ImageList_Destroy(g.Images);
  g.Images = nullptr;
}

void Subclass(HWND popup) {
  HWND view = View(popup);
  if (!view) return;
  g.ViewProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Pop_PerPageListPaintProc)));
}

void Unsubclass(HWND popup) {
  HWND view = View(popup);
  if (view && g.ViewProc)
    SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g.ViewProc));
  g.ViewProc = nullptr;
}

void DrawRow(HWND popup, const DRAWITEMSTRUCT* item) {
  HDC dc = item->hDC;
  HWND view = item->hwndItem;
  const bool disabled = !IsWindowEnabled(popup) || (item->itemState & ODS_DISABLED);
  const bool selected = item->itemState & ODS_SELECTED;
  const COLORREF back = GetSysColor(disabled   ? COLOR_BTNFACE
                                    : selected ? COLOR_HIGHLIGHT
                                               : COLOR_WINDOW);
  const COLORREF text = GetSysColor(disabled   ? COLOR_GRAYTEXT
                                    : selected ? COLOR_HIGHLIGHTTEXT
                                               : COLOR_WINDOWTEXT);
  RECT client = {};
  GetClientRect(view, &client);
  RECT whole = item->rcItem;
  whole.right = std::max(whole.right, client.right);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &whole, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  const int index = static_cast<int>(item->itemID);
  const bool isRow = index >= 1 && static_cast<uint32_t>(index) <= RowCount();
  const Pop_PerPageRow* row =
      isRow ? reinterpret_cast<const Pop_PerPageRow*>(item->itemData) : nullptr;
  const OEMDEV* s = Ui_GetPrivateDevMode(Pop_Context(popup));
  // The start and end items' label in italics, a little smaller than the
  // icon area is wide.
  HFONT italic = nullptr;
  if (!row) {
    RECT icon = {};
    icon.left = LVIR_ICON;
    SendMessageW(view, LVM_GETITEMRECT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&icon));
    auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(view, WM_GETFONT, 0, 0));
    if (!font) font = GetCurrentObject(dc, OBJ_FONT);
    LOGFONTW face = {};
    if (font && GetObjectW(font, sizeof face, &face)) {
      face.lfItalic = TRUE;
      if (icon.right - icon.left > 4) face.lfHeight = icon.right - icon.left - 4;
      italic = CreateFontIndirectW(&face);
    }
  }
  int column = 0;
  for (const KindInfo& k : kKinds) {
    if (!Available(k.Kind)) continue;
    RECT cell = {};
    cell.top = column;
    cell.left = LVIR_BOUNDS;
    if (!SendMessageW(view, LVM_GETSUBITEMRECT, static_cast<WPARAM>(index),
                      reinterpret_cast<LPARAM>(&cell)))
      break;
    if (column == 0) cell.left = item->rcItem.left;
    WCHAR buffer[POP_PER_PAGE_CAPTION_CHARS] = {};
    LVITEMW lv = {};
    lv.iSubItem = column;
    lv.pszText = buffer;
    lv.cchTextMax = POP_PER_PAGE_CAPTION_CHARS;
    SendMessageW(view, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&lv));
    std::u16string shown = buffer;
    RECT textRect = cell;
    const int top = cell.top + (cell.bottom - cell.top - 16) / 2;
    HGDIOBJ before = nullptr;
    if (column == 0) {
      // Rows: the warning and the print type in front of the pages; the
      // document's start and end: one- or two-sided.
      if (row) {
        const int image = Pop_PerPageRowImage(*row, s ? s->nDuplex : 1);
        if (row->fgPPSConflict && g.Images)
          ImageList_Draw(g.Images, kWarningImage, dc, cell.left + 3, top, ILD_TRANSPARENT);
        if (image >= 0 && g.Images)
          ImageList_Draw(g.Images, image, dc, cell.left + 19, top, ILD_TRANSPARENT);
        textRect.left += 36;
      } else {
        if (g.Images)
          ImageList_Draw(g.Images, static_cast<int>(item->itemData), dc, cell.left + 3, top,
                         ILD_TRANSPARENT);
        textRect.left += 20;
        if (italic) before = SelectObject(dc, italic);
      }
    } else if (k.Kind == kFeedDirection) {
      // Long or short edge first, in front of a row's own output size, and
      // of the document's feed at its start and end.
      const int32_t feed =
          row ? (row->nOutPaperSize ? row->nFeedDirection : 0) : (s ? s->nFeedDirection : 0);
      const int image = feed == 1 ? kLongEdgeImage : feed == 2 ? kShortEdgeImage : -1;
      if (image >= 0 && g.Images) {
        ImageList_Draw(g.Images, image, dc, cell.left + 3, top, ILD_TRANSPARENT);
        textRect.left += 18;
      }
    }
    textRect.left += 4;
    textRect.right -= 2;
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &textRect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (before) SelectObject(dc, before);
    ++column;
  }
  if (italic) DeleteObject(italic);
  if ((item->itemState & ODS_FOCUS) && GetFocus() == view) DrawFocusRect(dc, &item->rcItem);
}

// An item of the value list, the caption positions or the list names: its
// text, with the icon of its mark. List names: the list's own mark (a row
// the rules changed). Entry papers: their warning word. Feed directions:
// the mark's icon, else long or short edge first. Other options: the
// mark's icon.
void DrawValue(const DRAWITEMSTRUCT* item) {
  if (item->itemID == static_cast<UINT>(-1)) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  const auto id = static_cast<int>(item->CtlID);
  const bool values = id == kValues;
  if (values && g.Kind != kPaperProfile && g.Kind != kEntryPaper && g.Kind != kFeedDirection) {
    Pop_DrawIconButton(item);
    return;
  }
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    Ui_FillItemBackground(item, 0);
    WCHAR text[160] = {};
    SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    if (id == kListName) {
      int icon = 0;
      if (const BYTE* mark = ListMark(static_cast<int>(item->itemID)))
        if (Cst_ReadEntryHead(mark).Disabled)
          icon = HeadOf(mark).IconId ? HeadOf(mark).IconId : kWarningIcon;
      if (!text[0]) {
        // A list without a name of its own: the built-in name.
        if (const BYTE* mark = ListMark(static_cast<int>(item->itemID))) {
          const std::u16string name = TextOf(mark, sizeof(Cfg_TextRow));
          std::memcpy(text, name.c_str(), std::min<size_t>(name.size(), 159) * sizeof(WCHAR));
        }
      }
      Ui_DrawIconTextItem(item, icon, text);
    } else if (values && g.Kind == kEntryPaper && item->itemData) {
      const auto* row = reinterpret_cast<const Pop_EntryPaperRow*>(item->itemData);
      Ui_DrawIconTextItem(item, row->WarningBits ? row->IconId : 0, text);
    } else if (values && g.Kind == kFeedDirection && item->itemData) {
      const Cfg_OptionRow head = HeadOf(reinterpret_cast<const BYTE*>(item->itemData));
      if (head.IconFlag)
        Ui_DrawIconTextItem(item, head.IconId, text);
      else
        Ui_DrawModuleIconTextItem(item, GetImgResInst(),
                                  head.Value == 1   ? kLongEdgeIcon
                                  : head.Value == 2 ? kShortEdgeIcon
                                                    : 0,
                                  text);
    } else {
      Ui_DrawIconTextItem(item, 0, text);
    }
  }
  if (item->itemAction == ODA_FOCUS || (item->itemState & ODS_FOCUS)) Ui_DrawItemFocus(item, 0);
}

}  // namespace per_page_popup
