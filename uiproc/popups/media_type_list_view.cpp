/*
 * Shows the paper trays of the device in a report list view, one row per tray, and paints the rows
 * when the list is owner-drawn. Initialising inserts the columns the device configuration allows;
 * filling then writes the cells in that same column order, so the two must stay in step. Filling
 * also records the trays in a shared row table, which the painting and outside callers read, and
 * stores each tray's key and id in the device settings. Each item carries its tray index as its
 * parameter, and painting uses it to find the tray's settings again.
 */
#include "uiproc/popups/media_type_list_view.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/device_config.h"
#include "common/devmode_records.h"
#include "common/disp_string_catalogue.h"
#include "common/media_type_list.h"
#include "common/page_context.h"
#include "common/tray_sections.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_user.h"
#include "uiproc/framework/device_paper_block.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"

namespace {

constexpr int32_t kAutoTray = 7;  // the automatic paper source
// Taken from the settings block's own array, so that one index is valid both in g_rows and in
// TrayRows.
constexpr int kTrayRows = static_cast<int>(std::size(DMode_DeviceOptionBlock{}.TrayRows));
constexpr int kIconPortrait = 473;
constexpr int kIconLandscape = 474;
// These image numbers follow the order in which MakeImages adds the icons: portrait 0, landscape
// 1, warning 2.
constexpr int kImageLandscape = 1;
constexpr int kImageWarning = 2;
constexpr int kIconSize = 16;

// The order here is the order of the columns on screen. Pop_FillMediaTypeListView counts its cells
// through the same order, so a column moved here has to move there too. The empty key ends the
// table.
const Pop_MediaListColumn kColumns[] = {
    {u"Tray", POP_MTL_TRAY},
    {u"Paper Profile", POP_MTL_PROFILE},
    {u"Size", POP_MTL_SIZE},
    {u"Orientation", POP_MTL_ORIENT},
    {u"Entry Paper Name", POP_MTL_EPN},
    {u"Type", POP_MTL_TYPE},
    {u"Weight", POP_MTL_WEIGHT},
    {u"Color", POP_MTL_COLOR},
    {u"Hole", POP_MTL_HOLE},
    {},
};

// One table for every list view: each fill overwrites the rows of the one before.
Pop_MediaTypeRow g_rows[kTrayRows];
int g_rowCount = 0;

bool Is(const char* a, const char* b) {
  return std::strcmp(a, b) == 0;
}

// Without a configuration only tray, size, orientation and type are shown. With one, these four
// reach the final return, while the others depend on the model, apart from the entry paper name,
// which is never shown.
bool ColumnShown(const Cfg_DeviceConfig* c, const char* key) {
  if (!c)
    return Is(key, POP_MTL_TRAY) || Is(key, POP_MTL_SIZE) || Is(key, POP_MTL_ORIENT) ||
           Is(key, POP_MTL_TYPE);
  if (Is(key, POP_MTL_PROFILE)) return c->MediaPaperProfile != 0;
  if (Is(key, POP_MTL_EPN)) return false;
  if (Is(key, POP_MTL_WEIGHT)) return Cfg_IsMediaWeightColumnOn(c) != 0;
  if (Is(key, POP_MTL_COLOR)) return Cfg_IsMediaColorColumnOn(c) != 0;
  if (Is(key, POP_MTL_HOLE)) return Cfg_IsMediaHoleColumnOn(c) != 0;
  return true;
}

// The header text of a column: the model's text of its key, else the
// table's.
void HeaderText(const Pop_MediaListColumn& column, WCHAR* text, int capacity) {
  // Emptied first, so that the test of text[0] after the lookup sees only what the lookup wrote.
  // An empty text from the model also falls through to the table's header.
  text[0] = 0;
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_PaperSourceTraySetting", 0);
  if (table && Ui_GetDisplayString(table->Rows, column.Key, text, capacity) && text[0]) return;
  int n = 0;
  for (; n < capacity - 1 && column.Header[n]; ++n) text[n] = column.Header[n];
  text[n] = 0;
}

// The list's image list: portrait, landscape, the warning sign.
HIMAGELIST MakeImages() {
  HIMAGELIST images = ImageList_Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 3, 0);
  if (!images) return nullptr;
  const HINSTANCE library = GetImgResInst();
  for (int id : {kIconPortrait, kIconLandscape}) {
    auto icon = static_cast<HICON>(
        library ? LoadImageW(library, MAKEINTRESOURCEW(id), IMAGE_ICON, kIconSize, kIconSize, 0)
                : nullptr);
    // A system icon takes the place of one that cannot be loaded. Leaving it out would shift the
    // numbers of the images after it.
    ImageList_AddIcon(images, icon ? icon : LoadIconW(nullptr, IDI_APPLICATION));
  }
  ImageList_AddIcon(images, LoadIconW(nullptr, IDI_WARNING));
  return images;
}

void SetMediaListIcons(HWND view) {
  // Only an owner-drawn list draws the icons.
  if (!(GetWindowLongW(view, GWL_STYLE) & LVS_OWNERDRAWFIXED)) return;
  HIMAGELIST images = MakeImages();
  if (!images) return;
  auto old = reinterpret_cast<HIMAGELIST>(
      SendMessageW(view, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)));
  // The view hands back the list it had and does not free it, so without this a repeated
  // initialisation would leak the old icons.
  if (old && old != images) ImageList_Destroy(old);
}

int ColumnCount(HWND view) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0));
  return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

// Null both when the model has no list for the slot and when the id is not in it; SetRowCell turns
// either into a blank cell.
const Cfg_TextRow* MediaRow(int slot, int32_t id) {
  const Cfg_MediaTypeList* media = Cfg_GetMediaTypeList();
  if (!media || !media->Lists[slot]) return nullptr;
  for (const Cfg_TextRow* row = media->Lists[slot]; row->Head.Keyword[0]; ++row)
    if (row->Head.Value == id) return row;
  return nullptr;
}

void SetCell(HWND view, int row, int column, LPCWSTR text) {
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = const_cast<LPWSTR>(text ? text : u"");
  SendMessageW(view, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void SetRowCell(HWND view, int row, int column, int slot, int32_t id) {
  const Cfg_TextRow* found = MediaRow(slot, id);
  SetCell(view, row, column, found ? found->Text : u"");
}

// A tray without a known profile: six blanks and the model's text for
// an unknown profile.
void UnknownProfileText(WCHAR* text, size_t capacity) {
  // With "Unknown" and room for 160 characters, 6 blanks and 7 letters are written and the zero
  // goes to index 13. Both loops stop one short of the capacity to keep room for that zero.
  WCHAR unknown[48] = {};
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_PaperSourceTraySetting", 0);
  if (!table || !Ui_GetDisplayString(table->Rows, "MediaTypeList_PaperPrf_Unknown", unknown, 48) ||
      !unknown[0])
    std::memcpy(unknown, u"Unknown", sizeof u"Unknown");
  size_t n = 0;
  for (; n < 6 && n + 1 < capacity; ++n) text[n] = u' ';
  for (size_t k = 0; unknown[k] && n + 1 < capacity; ++k) text[n++] = unknown[k];
  text[n] = 0;
}

// The orientation column: 2, or 3 with the profile column.
int OrientationColumn(const Cfg_DeviceConfig* c) {
  return c && c->MediaPaperProfile ? 3 : 2;
}

}  // namespace

// The pointer is to the shared table itself, not a copy. Its first count rows are valid until the
// next fill.
const Pop_MediaTypeRow* Pop_GetMediaTypeRows(int* count) {
  if (count) *count = g_rowCount;
  return g_rows;
}

// Follows Dlg_MediaType, unlike ColumnShown: 1 and 4 allow weight, colour and hole, 2 drops the
// weight, 3 drops all three, and any other value shows nothing. The model must support the
// attribute as well, so with type 2 the colour key gives 1 only if MediaColor is set.
int Pop_IsMediaAttributeShown(const char* key) {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  if (!key || !c) return 0;
  if (Is(key, POP_MTL_SIZE) || Is(key, POP_MTL_ORIENT) || Is(key, POP_MTL_EPN) ||
      Is(key, POP_MTL_PROFILE))
    return 0;
  const bool weight = Is(key, POP_MTL_WEIGHT);
  const bool color = Is(key, POP_MTL_COLOR);
  const bool hole = Is(key, POP_MTL_HOLE);
  if ((weight && !c->MediaWeight) || (color && !c->MediaColor) || (hole && !c->MediaPrePunched))
    return 0;
  switch (c->Dlg_MediaType) {
    case 1:
    case 4:
      return 1;
    case 2:
      return weight ? 0 : 1;
    case 3:
      return weight || color || hole ? 0 : 1;
  }
  return 0;
}

// Columns already in the view are not removed, so withColumns is meant for a view that has none; a
// second call with it would insert them again. Items are deleted in either case.
void Pop_InitMediaTypeListView(HWND dialog, int listId, BOOL withColumns) {
  HWND view = GetDlgItem(dialog, listId);
  if (!view) return;
  SendMessageW(view, WM_SETREDRAW, FALSE, 0);
  if (HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0)))
    SetWindowLongW(header, GWL_STYLE, GetWindowLongW(header, GWL_STYLE) & ~HDS_BUTTONS);
  if (withColumns) {
    const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
    int index = 0;
    for (const Pop_MediaListColumn* column = kColumns; column->Key[0]; ++column) {
      if (!ColumnShown(c, column->Key)) continue;
      WCHAR text[48] = {};
      HeaderText(*column, text, 48);
      const auto width = static_cast<int>(
          SendMessageW(view, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text)));
      LVCOLUMNW lvc = {};
      lvc.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
      lvc.fmt = LVCFMT_LEFT;
      // The text's width plus six edge widths and 36 pixels: a text of 40 with edges of 2 gives 40
      // + 12 + 36 = 88.
      lvc.cx = width + 2 * GetSystemMetrics(SM_CXEDGE) * 3 + 36;
      lvc.pszText = text;
      // The index advances only for columns that are shown, so their numbers have no gaps.
      SendMessageW(view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index++),
                   reinterpret_cast<LPARAM>(&lvc));
    }
  }
  SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
  SetMediaListIcons(view);
  SendMessageW(view, WM_SETREDRAW, TRUE, 0);
}

// Returns the number of columns, or 0 without a view or device settings. The columns are made on
// the first call; later calls only replace the items.
int Pop_FillMediaTypeListView(HWND dialog, const void* context, int listId, int weightUnit) {
  HWND view = GetDlgItem(dialog, listId);
  DMode_DeviceOptionBlock* options = Ui_GetDeviceSettings(context);
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  if (!view || !options) return 0;
  if (ColumnCount(view) == 0) Pop_InitMediaTypeListView(dialog, listId, TRUE);
  const int columns = ColumnCount(view);
  // The last visible row, to scroll back to after the refill: top row 3 with 5 rows per page gives
  // 7. It must be read before the items are deleted, which loses the scroll position.
  int last = static_cast<int>(SendMessageW(view, LVM_GETTOPINDEX, 0, 0) +
                              SendMessageW(view, LVM_GETCOUNTPERPAGE, 0, 0) - 1);
  SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);

  g_rowCount = 0;
  for (const Cfg_InTrayRow* tray = c ? c->InTray : nullptr;
       tray && tray->Head.Keyword[0] && g_rowCount < kTrayRows; ++tray) {
    // The automatic source gets no row, so g_rowCount, not the position in the tray table, numbers
    // both g_rows and TrayRows.
    if (tray->Head.Value == kAutoTray) continue;
    Pop_MediaTypeRow& row = g_rows[g_rowCount];
    row = {};
    std::memcpy(&row.Tray, &tray->Head, sizeof row.Tray);
    std::memcpy(row.Name, tray->Text, sizeof row.Name);
    row.Name[std::size(row.Name) - 1] = 0;
    DMode_TrayRow& block = options->TrayRows[g_rowCount];
    // This changes the device settings, not just the view. Clearing the key and copying at most
    // its size less one keeps it terminated. TrayInfo is left alone and read below.
    std::memset(block.szTrayKey, 0, sizeof block.szTrayKey);
    std::memcpy(block.szTrayKey, tray->Head.Keyword,
                std::min(sizeof block.szTrayKey - 1, sizeof tray->Head.Keyword));
    block.nTrayId = tray->Head.Value;
    ++g_rowCount;
  }

  // When set, the caller's weight unit applies to every tray; otherwise each tray uses its own
  // byDefMediaType.
  const bool docUnit = c && c->Dlg_DefaultMediaType == 1;
  for (int i = 0; i < g_rowCount; ++i) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = g_rows[i].Name;
    // A sorting view may put the item at another place than i. The cells therefore go to the
    // returned position, and the parameter keeps the tray index.
    item.lParam = i;
    const auto at =
        static_cast<int>(SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (at < 0) continue;
    const DMode_TrayInfo& info = options->TrayRows[i].TrayInfo;
    // Column 0 was written by the insertion. From here the counter must advance once for each
    // column that is shown, or later cells land under the wrong header.
    int column = 1;
    if (c && c->MediaPaperProfile) {
      WCHAR text[160] = {};
      Cfg_FormatMediaTypeEntry(text, std::size(text), info.nPaperProfile, info.szPaperProfileName,
                               info.nMediaType);
      // Numbers from 1 to 500 and the special value -2 keep the formatted text; -1, 0 or 501, for
      // instance, get the unknown text instead.
      if (info.nPaperProfile != -2 && (info.nPaperProfile < 1 || info.nPaperProfile > 500))
        UnknownProfileText(text, std::size(text));
      SetCell(view, at, column++, text);
    }
    CHAR custom[48] = {};
    if (options->nTrayNameEmpty[i] == 0 && Ui_CustomPaperNameById(i + 1, custom) && custom[0]) {
      WCHAR wide[48] = {};
      // The cast to unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9. The
      // limit of 47 leaves the last element zero.
      for (int k = 0; k < 47 && custom[k]; ++k) wide[k] = static_cast<unsigned char>(custom[k]);
      SetCell(view, at, column++, wide);
    } else {
      SetRowCell(view, at, column++, CFG_MTL_SIZES, info.nPaperSize);
    }
    SetRowCell(view, at, column++, CFG_MTL_ORIENTATIONS, info.nFeed);
    SetRowCell(view, at, column++, CFG_MTL_TYPES, info.nMediaType);
    if (ColumnShown(c, POP_MTL_WEIGHT)) {
      // An id not in the list gives a blank, and the row for an unknown weight shows its own text.
      // Only a known weight is formatted in the chosen unit.
      const Cfg_TextRow* row = MediaRow(CFG_MTL_WEIGHTS, info.nWeight);
      if (!row)
        SetCell(view, at, column, u"");
      else if (std::strcmp(row->Head.Keyword, "MediaTypeList_Weight_Unknown") == 0)
        SetCell(view, at, column, row->Text);
      else
        SetCell(view, at, column,
                Cfg_GetMediaWeightTextByName(c, row, docUnit ? weightUnit : info.byDefMediaType));
      ++column;
    }
    if (ColumnShown(c, POP_MTL_COLOR)) SetRowCell(view, at, column++, CFG_MTL_COLORS, info.nColor);
    if (ColumnShown(c, POP_MTL_HOLE))
      SetRowCell(view, at, column++, CFG_MTL_PREPUNCHED, info.byPunched);
  }

  const LONG style = GetWindowLongW(view, GWL_STYLE);
  if ((style & WS_HSCROLL) && last > 0) --last;
  // No scrolling when the old last row is past the end: 6 rows in a page of 10 give 9, which is
  // not below 6.
  if (last >= 0 && last < g_rowCount) SendMessageW(view, LVM_ENSUREVISIBLE, last, FALSE);
  return columns;
}

// -1 means failure, as 0 is the parameter of the first tray. Pop_DrawMediaListItem tests for it
// before indexing TrayRows.
LPARAM Pop_GetMediaListItemParam(HWND dialog, int item, int subitem, int listId) {
  LVITEMW lvi = {};
  lvi.mask = LVIF_PARAM;
  lvi.iItem = item;
  lvi.iSubItem = subitem;
  if (!SendDlgItemMessageW(dialog, listId, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lvi)))
    return -1;
  return lvi.lParam;
}

void Pop_DrawMediaListItem(HWND dialog, const DRAWITEMSTRUCT* item, int columnCount, int listId,
                           BOOL drawFocus) {
  HWND view = GetDlgItem(dialog, listId);
  if (!item || !view) return;
  HDC dc = item->hDC;
  // An item number of -1 comes from an empty list that has the focus, so there is only the focus
  // rectangle to draw.
  if (static_cast<int>(item->itemID) == -1) {
    DrawFocusRect(dc, &item->rcItem);
    return;
  }
  const bool disabled = (item->itemState & ODS_DISABLED) != 0;
  COLORREF back = static_cast<COLORREF>(SendMessageW(view, LVM_GETTEXTBKCOLOR, 0, 0));
  // CLR_NONE means no background colour and cannot make a brush, so the window colour is used. The
  // disabled colour is set last and wins over both.
  if (back == CLR_NONE) back = GetSysColor(COLOR_WINDOW);
  if (disabled) back = GetSysColor(COLOR_BTNFACE);
  const int saved = SaveDC(dc);
  HBRUSH brush = CreateSolidBrush(back);
  RECT client = {};
  GetClientRect(view, &client);
  RECT full = item->rcItem;
  // The fill reaches to the client's right edge, past the last column, where the cell loop does
  // not paint.
  full.left += 1;
  full.right = client.right - 1;
  FillRect(dc, &full, brush);
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  const int orientation = OrientationColumn(c);
  auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(view, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
  const int row = static_cast<int>(item->itemID);
  // The dialog keeps its page context as its user data.
  const DMode_DeviceOptionBlock* options =
      Ui_GetDeviceSettings(reinterpret_cast<const void*>(GetWindowLongPtrW(dialog, DWLP_USER)));
  const LPARAM tray = Pop_GetMediaListItemParam(dialog, row, 0, listId);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  const int margin = LOWORD(GetDialogBaseUnits()) / 4;
  for (int i = 0; i < columnCount; ++i) {
    RECT cell = {};
    // On input, LVM_GETSUBITEMRECT takes the column number in top and the kind of rectangle in
    // left; the call then overwrites both.
    cell.top = i;
    cell.left = LVIR_BOUNDS;
    if (!SendMessageW(view, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(&cell)))
      continue;
    if (i == 0) {
      // The first column's bounds are the whole row's; it ends where the
      // second begins.
      const int width = static_cast<int>(SendMessageW(view, LVM_GETCOLUMNWIDTH, 0, 0));
      cell.right = cell.left + width;
    }
    WCHAR text[260] = {};
    LVITEMW lvi = {};
    lvi.iSubItem = i;
    lvi.pszText = text;
    lvi.cchTextMax = 260;
    SendMessageW(view, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&lvi));
    FillRect(dc, &cell, brush);
    RECT textRect = cell;
    textRect.left += margin;
    if (i == 0 || i == orientation) {
      int image = -1;
      if (i == 0) {
        // The warning goes by the tray's name, ignoring case, and not by the row number, so it
        // follows the tray wherever the view has placed it.
        for (int r = 0; r < g_rowCount; ++r)
          if (lstrcmpiW(g_rows[r].Name, text) == 0 && g_rows[r].Tray.IconFlag)
            image = kImageWarning;
      } else if (options && tray >= 0 && tray < kTrayRows) {
        // A feed of 1 is portrait, image 0; any other value is shown as landscape.
        image = options->TrayRows[tray].TrayInfo.nFeed != 1 ? kImageLandscape : 0;
      }
      if (images && image >= 0) ImageList_Draw(images, image, dc, cell.left, cell.top, ILD_NORMAL);
      // The text moves over by the icon's width even if no icon was drawn, so that the texts of
      // the column line up.
      textRect.left += kIconSize;
    }
    DrawTextW(dc, text, -1, &textRect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  DeleteObject(brush);
  // Drawn after the cells, whose fill would otherwise cover it.
  if (drawFocus && (item->itemState & ODS_FOCUS) && GetFocus() == view)
    DrawFocusRect(dc, &item->rcItem);
  RestoreDC(dc, saved);
}

// Setting a null image list detaches the current one and returns it, so it is freed only once the
// view no longer uses it. A second call gets null and does nothing.
void Pop_DropListImages(HWND dialog, int listId) {
  HWND view = GetDlgItem(dialog, listId);
  if (!view) return;
  auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(view, LVM_SETIMAGELIST, LVSIL_SMALL, 0));
  if (images) ImageList_Destroy(images);
}
