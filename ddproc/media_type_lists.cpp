/*
 * Shows each tray's paper settings as a row in a list view and edits the selected tray's settings
 * through drop-down lists. Column headings are built first, then the rows, whose item data carries
 * the tray's index in the device option block; drawing depends on the column count left by the row
 * pass. A drop-down list is filled from a configuration table with pointers to its rows as item
 * data, then set from the tray's field, and a choice is written straight back to that field. The
 * weight texts also depend on the unit in force for the tray.
 */
#include "ddproc/media_type_lists.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "common/device_config.h"
#include "common/media_type_list.h"
#include "common/page_context.h"
#include "common/tray_sections.h"
#include "common/ui_controls.h"
#include "ddproc/model_tables.h"
#include "ddproc/module_state.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_user.h"

namespace {

constexpr int32_t kAutoTray = 7;  // the automatic paper source is never listed
// Taken from the array itself, so the bounds checks below follow the block's layout.
constexpr int kTrayRows = static_cast<int>(std::size(DMode_DeviceOptionBlock{}.TrayRows));
constexpr int kIconSize = 16;
constexpr int kFirstImageColumnIndent = 16;

// One drop-down list: the media table it shows and the tray field it edits.
struct Property {
  int id;
  int slot;      // CFG_MTL_*; -1 for the weight-unit list
  size_t field;  // offset in DMode_TrayInfo
  int width;     // 1 or 2 bytes
  bool lowByte;  // only the row value's low byte counts
};

// Several callers dereference PropertyOf for these ids without a test, so an entry must stay here
// as long as its id is used that way.
const Property kProperties[] = {
    {DDPROC_MT_SIZE, CFG_MTL_SIZES, offsetof(DMode_TrayInfo, nPaperSize), 2, false},
    {DDPROC_MT_ORIENTATION, CFG_MTL_ORIENTATIONS, offsetof(DMode_TrayInfo, nFeed), 2, false},
    {DDPROC_MT_TYPE, CFG_MTL_TYPES, offsetof(DMode_TrayInfo, nMediaType), 2, false},
    {DDPROC_MT_WEIGHT, CFG_MTL_WEIGHTS, offsetof(DMode_TrayInfo, nWeight), 2, false},
    {DDPROC_MT_COLOR, CFG_MTL_COLORS, offsetof(DMode_TrayInfo, nColor), 2, true},
    {DDPROC_MT_HOLE, CFG_MTL_PREPUNCHED, offsetof(DMode_TrayInfo, byPunched), 1, true},
    {DDPROC_MT_WEIGHT_UNIT, -1, offsetof(DMode_TrayInfo, byDefMediaType), 1, false},
};

// Set by DDProc_FormatMediaTypeRow and read when an item is drawn; it counts the columns that
// received cells, the tray name included.
int g_columnCount = 0;

const Property* PropertyOf(int id) {
  for (const Property& p : kProperties)
    if (p.id == id) return &p;
  return nullptr;
}

const Cfg_DeviceConfig* Config() {
  return DDProc_GetDeviceConfig();
}

DMode_DeviceOptionBlock* BlockOf(const void* context) {
  return context ? Ui_GetDeviceSettings(context) : nullptr;
}

// The rows a list shows, ending at an empty keyword.
const Cfg_TextRow* RowsOf(const Property& p) {
  // Weight units come from the device configuration and exist only on models that switch them on;
  // the other lists come from the media tables loaded with the module.
  if (p.slot < 0) {
    const Cfg_DeviceConfig* c = Config();
    return c && c->MediaType_WeightUnit ? c->WeightUnitDev : nullptr;
  }
  const Cfg_MediaTypeList* media = DDProc_GetModuleState().MediaTypes;
  return media ? media->Lists[p.slot] : nullptr;
}

// The mask lets a row whose value has higher bits match a field that holds one byte: 0x0103
// compares as 3.
int32_t RowValue(const Property& p, const Cfg_TextRow& row) {
  return p.lowByte ? (row.Head.Value & 0xFF) : row.Head.Value;
}

// One-byte fields read as 0 to 255, two-byte fields as signed, so the bytes of 0xFFFE give -2. The
// copy through memcpy avoids reading the structure through a pointer of another type.
int32_t ReadField(const DMode_TrayInfo& info, const Property& p) {
  const BYTE* at = reinterpret_cast<const BYTE*>(&info) + p.field;
  if (p.width == 1) return *at;
  SHORT value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The counterpart of ReadField: the value is cut to the field's width, so 0x0103 in a one-byte
// field is stored as 3.
void WriteField(DMode_TrayInfo& info, const Property& p, int32_t value) {
  BYTE* at = reinterpret_cast<BYTE*>(&info) + p.field;
  if (p.width == 1) {
    *at = static_cast<BYTE>(value & 0xFF);
    return;
  }
  const auto narrow = static_cast<SHORT>(value);
  std::memcpy(at, &narrow, sizeof narrow);
}

// The first row with the value wins when a table repeats it; null means no match or no table, and
// the tray list then shows an empty cell.
const Cfg_TextRow* FindRow(const Property& p, int32_t value) {
  for (const Cfg_TextRow* row = RowsOf(p); row && row->Head.Keyword[0]; ++row)
    if (RowValue(p, *row) == value) return row;
  return nullptr;
}

bool IsUnknownWeight(const Cfg_TextRow& row) {
  return std::strcmp(row.Head.Keyword, "MediaTypeList_Weight_Unknown") == 0;
}

// A weight row's text in a unit.
LPCWSTR WeightText(const Cfg_TextRow& row, int unit) {
  // The unknown weight has no figure to express in a unit, so it keeps the text of its table row.
  if (IsUnknownWeight(row)) return row.Text;
  const Cfg_DeviceConfig* c = Config();
  return c ? Cfg_GetMediaWeightTextByName(c, &row, unit) : row.Text;
}

// Headings and cells both depend on these answers, and cells are written by position, so a changed
// condition has to hold for both. Without a configuration the optional columns stay hidden; a key
// not named here is shown.
bool ColumnShown(const char* key) {
  const Cfg_DeviceConfig* c = Config();
  if (std::strcmp(key, "MediaTypeList_EPN") == 0) return false;
  if (std::strcmp(key, "MediaTypeList_PaperPrf") == 0) return c && c->MediaPaperProfile;
  if (std::strcmp(key, "MediaTypeList_Weight") == 0) return c && Cfg_IsMediaWeightColumnOn(c);
  if (std::strcmp(key, "MediaTypeList_Color") == 0) return c && Cfg_IsMediaColorColumnOn(c);
  if (std::strcmp(key, "MediaTypeList_Hole") == 0) return c && Cfg_IsMediaHoleColumnOn(c);
  return true;
}

int DialogType() {
  const Cfg_DeviceConfig* c = Config();
  return c ? c->Dlg_MediaType : 0;
}

HWND ListOf(HWND window) {
  return GetDlgItem(window, DDPROC_MT_TRAY_LIST);
}

// A null text clears the cell.
void SetCell(HWND view, int row, int column, LPCWSTR text) {
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = const_cast<LPWSTR>(text ? text : u"");
  SendMessageW(view, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// The paper profile cell: "%03d-%s" for a profile, six blanks and the
// tray's type for none (-2), else six blanks and the model's text for an
// unknown profile.
void ProfileText(const DMode_TrayInfo& info, WCHAR* text, size_t capacity) {
  if (info.nPaperProfile >= 1 && info.nPaperProfile <= 500) {
    WCHAR name[129] = {};
    // The whole field is copied, so it must fit into the 129 characters; the zeroed buffer
    // supplies the terminator when the field is full.
    std::memcpy(name, info.szPaperProfileName, sizeof info.szPaperProfileName);
    Cfg_FormatMediaTypeEntry(text, capacity, info.nPaperProfile, name, info.nMediaType);
    return;
  }
  LPCWSTR tail = nullptr;
  // The length of the source array bounds the copy below, so a text that fills its array without a
  // terminator is not read past its end.
  size_t tailChars = 0;
  if (info.nPaperProfile == -2) {
    if (const Cfg_TextRow* row = FindRow(*PropertyOf(DDPROC_MT_TYPE), info.nMediaType)) {
      tail = row->Text;
      tailChars = std::size(row->Text);
    }
  } else if (const DDProc_ColorListRow* unknown = DDProc_GetPaperProfileUnknownRow()) {
    tail = unknown->Text;
    tailChars = std::size(unknown->Text);
  }
  size_t n = 0;
  // Both loops keep one place for the terminator, so the capacity must be at least 1. With 160
  // characters, six blanks leave room for 153 of the text.
  for (; n < 6 && n + 1 < capacity; ++n) text[n] = u' ';
  for (size_t k = 0; tail && k < tailChars && tail[k] && n + 1 < capacity; ++k) text[n++] = tail[k];
  text[n] = 0;
}

// The rectangle is passed by value, so the indent does not move the caller's cell. An ampersand is
// drawn as it is, and text too long for the cell ends in dots.
void DrawCellText(HDC dc, LPCWSTR text, RECT cell, int indent) {
  cell.left += indent;
  DrawTextW(dc, text, -1, &cell,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace

// Turns a list position into an index into TrayRows, using the number stored with the item at
// insertion. A negative position, a failed query or a number outside the array gives -1, so
// callers can index with any result that is not negative.
int DDProc_GetListItemTray(HWND window, int item) {
  if (item < 0) return -1;
  LVITEMW lvi = {};
  lvi.mask = LVIF_PARAM;
  lvi.iItem = item;
  if (!SendMessageW(ListOf(window), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lvi))) return -1;
  return lvi.lParam >= 0 && lvi.lParam < kTrayRows ? static_cast<int>(lvi.lParam) : -1;
}

int DDProc_SelectedTray(HWND window) {
  // Starting at -1 makes the search include the first item; with nothing selected it returns -1,
  // which passes through as no tray.
  const auto item = static_cast<int>(
      SendMessageW(ListOf(window), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  return DDProc_GetListItemTray(window, item);
}

// Existing columns are not removed, so a second call on the same list would add a second set. The
// items are cleared at the end, so the rows have to be filled afterwards.
void DDProc_BuildMediaTypeColumns(HWND window) {
  HWND view = ListOf(window);
  if (!view) return;
  // Redrawing stays off while columns are added; every path from here must reach the call that
  // turns it on again.
  SendMessageW(view, WM_SETREDRAW, FALSE, 0);
  if (HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0)))
    SetWindowLongW(header, GWL_STYLE, GetWindowLongW(header, GWL_STYLE) & ~HDS_BUTTONS);
  RECT client = {};
  GetClientRect(view, &client);
  const int margin = 2 * GetSystemMetrics(SM_CXEDGE) * 3;
  // The last column (Type on kind 3, else Hole) takes the width left.
  const char* last = DialogType() == 3 ? "MediaTypeList_Type" : "MediaTypeList_Hole";
  const DDProc_MediaTypeColumn* columns = DDProc_GetMediaTypeColumns();
  int index = 0, sum = 0;
  for (int i = 0; columns && i < DDPROC_MEDIA_COLUMNS && columns[i].Key[0]; ++i) {
    if (!ColumnShown(columns[i].Key)) continue;
    WCHAR title[48] = {};
    // Copies 48 characters whatever the title's length, so the table's field must be at least that
    // long; the last one is then forced to zero.
    std::memcpy(title, columns[i].Title, sizeof title);
    title[47] = 0;
    int width = static_cast<int>(
                    SendMessageW(view, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(title))) +
                margin;
    // The sum holds the widths of the columns before the last one, so that column must come after
    // the others in the table for the remainder to be right.
    if (std::strcmp(columns[i].Key, last) != 0) {
      width += 20;
      sum += width;
    } else if (DialogType() == 3) {
      width = client.right - sum;
    } else {
      // The last column fills the client area but keeps room for its heading. With a client width
      // of 500 and a heading needing 80, a sum of 300 gives 200, while a sum of 450 leaves 50 and
      // so gives 80.
      width = width + 20 > client.right - sum ? width + 20 : client.right - sum;
    }
    LVCOLUMNW lvc = {};
    lvc.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
    lvc.fmt = LVCFMT_LEFT;
    lvc.cx = width;
    lvc.pszText = title;
    // The index advances for shown columns alone, which keeps positions free of gaps when one is
    // hidden.
    SendMessageW(view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index++),
                 reinterpret_cast<LPARAM>(&lvc));
  }
  SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
  SendMessageW(view, WM_SETREDRAW, TRUE, 0);
}

// Works in three passes: it assigns the configured trays to block rows, inserts an item with its
// cells for each, then widens columns that are too narrow. Selection is lost because the items are
// deleted and inserted again.
void DDProc_FormatMediaTypeRow(HWND window, const void* context) {
  HWND view = ListOf(window);
  DMode_DeviceOptionBlock* block = BlockOf(context);
  const Cfg_DeviceConfig* c = Config();
  if (!view || !block) return;
  SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);

  const Cfg_InTrayRow* trays[kTrayRows] = {};
  int count = 0;
  for (const Cfg_InTrayRow* tray = c ? c->InTray : nullptr;
       tray && tray->Head.Keyword[0] && count < kTrayRows; ++tray) {
    // Skipping does not advance the count, so block rows stay dense: trays with values 1, 7 and 2
    // occupy rows 0 and 1.
    if (tray->Head.Value == kAutoTray) continue;
    DMode_TrayRow& row = block->TrayRows[count];
    // The key and id are renewed from the configuration while the row's TrayInfo is left alone, so
    // the paper settings survive a refill. Copying one byte less than the field keeps its
    // terminator.
    std::memset(row.szTrayKey, 0, sizeof row.szTrayKey);
    std::memcpy(row.szTrayKey, tray->Head.Keyword, sizeof row.szTrayKey - 1);
    row.nTrayId = tray->Head.Value;
    trays[count++] = tray;
  }

  int columns = 0;
  for (int i = 0; i < count; ++i) {
    WCHAR name[33] = {};
    std::memcpy(name, trays[i]->Text, sizeof trays[i]->Text);
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = name;
    // This is the index DDProc_GetListItemTray reads back.
    item.lParam = i;
    const auto at =
        static_cast<int>(SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // The cells go to the position the list reports, not to the loop index; a failed insertion
    // skips the tray's cells.
    if (at < 0) continue;
    const DMode_TrayInfo& info = block->TrayRows[i].TrayInfo;
    int column = 1;
    if (c && c->MediaPaperProfile) {
      WCHAR text[160] = {};
      ProfileText(info, text, std::size(text));
      SetCell(view, at, column++, text);
    }
    // Writes the next cell and moves on even when no row matches, so a blank value does not shift
    // the cells after it. The unit is asked for this tray, not for the selected one.
    auto cell = [&](int id) {
      const Property& p = *PropertyOf(id);
      const Cfg_TextRow* row = FindRow(p, ReadField(info, p));
      if (id == DDPROC_MT_WEIGHT && row)
        SetCell(view, at, column, WeightText(*row, DDProc_WeightUnitOfTray(window, block, i)));
      else
        SetCell(view, at, column, row ? row->Text : u"");
      ++column;
    };
    cell(DDPROC_MT_SIZE);
    cell(DDPROC_MT_ORIENTATION);
    cell(DDPROC_MT_TYPE);
    if (ColumnShown("MediaTypeList_Weight")) cell(DDPROC_MT_WEIGHT);
    if (ColumnShown("MediaTypeList_Color")) cell(DDPROC_MT_COLOR);
    if (ColumnShown("MediaTypeList_Hole")) cell(DDPROC_MT_HOLE);
    columns = column;
  }
  // With no row inserted, the earlier count is kept.
  if (columns) g_columnCount = columns;
  // A column narrower than one of its texts grows to show it whole.
  const int margin = LOWORD(GetDialogBaseUnits()) / 2 + kFirstImageColumnIndent;
  // Columns grow but do not shrink here. With a margin of 20, a widest text of 90 needs 110: a
  // column of 100 is set to 110, one of 120 stays.
  for (int column = 0; column < columns; ++column) {
    int widest = 0;
    for (int i = 0; i < count; ++i) {
      WCHAR text[260] = {};
      LVITEMW lvi = {};
      lvi.iSubItem = column;
      lvi.pszText = text;
      lvi.cchTextMax = 260;
      SendMessageW(view, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&lvi));
      const auto width = static_cast<int>(
          SendMessageW(view, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text)));
      if (width > widest) widest = width;
    }
    if (widest + margin > static_cast<int>(SendMessageW(view, LVM_GETCOLUMNWIDTH, column, 0)))
      SendMessageW(view, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), widest + margin);
  }
}

// Resetting the list drops its selection, so DDProc_SelectMediaList has to follow to show the
// tray's value. Items point into the configuration tables, which must therefore outlive the list's
// contents.
void DDProc_FillMediaList(HWND window, const void* context, int controlId) {
  if (controlId == DDPROC_MT_WEIGHT) {
    DDProc_FillWeightList(window, context);
    return;
  }
  const Property* p = PropertyOf(controlId);
  if (!p || !GetDlgItem(window, controlId)) return;
  Ui_ComboResetContent(window, controlId);
  for (const Cfg_TextRow* row = RowsOf(*p); row && row->Head.Keyword[0]; ++row) {
    const auto at = static_cast<int>(Ui_ComboAddString(window, controlId, 0, row->Text));
    // A negative result means the string was not added, so there is no item to attach the row to.
    if (at >= 0) Ui_ComboSetItemData(window, controlId, at, reinterpret_cast<LPARAM>(row));
  }
}

void DDProc_FillWeightList(HWND window, const void* context) {
  const Property& p = *PropertyOf(DDPROC_MT_WEIGHT);
  if (!GetDlgItem(window, p.id)) return;
  Ui_ComboResetContent(window, p.id);
  // -1 asks for the selected tray's unit, so the texts go stale when the selection or the unit
  // changes and the list must be filled again.
  const int unit = DDProc_WeightUnitOfTray(window, BlockOf(context), -1);
  for (const Cfg_TextRow* row = RowsOf(p); row && row->Head.Keyword[0]; ++row) {
    const auto at = static_cast<int>(Ui_ComboAddString(window, p.id, 0, WeightText(*row, unit)));
    if (at >= 0) Ui_ComboSetItemData(window, p.id, at, reinterpret_cast<LPARAM>(row));
  }
}

namespace {

// Searches by the value behind each item rather than by position, so the order of the items does
// not matter. A value without an item clears the selection.
void SelectValue(HWND window, const Property& p, int32_t value) {
  const auto count = static_cast<int>(Ui_ComboGetCount(window, p.id));
  for (int i = 0; i < count; ++i) {
    const auto* row = reinterpret_cast<const Cfg_TextRow*>(Ui_ComboGetItemData(window, p.id, i));
    // A failed query returns CB_ERR, which as a pointer is not null and must be excluded before
    // the row is read.
    if (row && row != reinterpret_cast<const Cfg_TextRow*>(CB_ERR) && RowValue(p, *row) == value) {
      Ui_ComboSetCurSel(window, p.id, i);
      return;
    }
  }
  Ui_ComboSetCurSel(window, p.id, -1);
}

const Cfg_TextRow* ChosenRow(HWND window, int id) {
  const auto at = static_cast<int>(Ui_ComboGetCurSel(window, id));
  if (at < 0) return nullptr;
  const LRESULT data = Ui_ComboGetItemData(window, id, at);
  return data == CB_ERR ? nullptr : reinterpret_cast<const Cfg_TextRow*>(data);
}

}  // namespace

void DDProc_SelectMediaList(HWND window, const void* context, int controlId) {
  const Property* p = PropertyOf(controlId);
  DMode_DeviceOptionBlock* block = BlockOf(context);
  const int tray = DDProc_SelectedTray(window);
  if (!p || !block || tray < 0) return;
  SelectValue(window, *p, ReadField(block->TrayRows[tray].TrayInfo, *p));
}

// Returns 1 whenever a row is chosen, even if no block or selected tray was there to take it; 0
// means an unknown list or no choice.
int DDProc_StoreMediaList(HWND window, const void* context, int controlId) {
  const Property* p = PropertyOf(controlId);
  const Cfg_TextRow* row = p ? ChosenRow(window, controlId) : nullptr;
  if (!row) return 0;
  DMode_DeviceOptionBlock* block = BlockOf(context);
  const int tray = DDProc_SelectedTray(window);
  if (!block || tray < 0) return 1;
  WriteField(block->TrayRows[tray].TrayInfo, *p, row->Head.Value);
  // Storing a paper size also sets this tray's nTrayNameEmpty entry; the other lists leave it
  // alone.
  if (controlId == DDPROC_MT_SIZE) block->nTrayNameEmpty[tray] = 1;
  return 1;
}

// Uses the same drop-down list as the per-tray unit but shows the block's single nWeightUnit, so
// no tray needs to be selected.
void DDProc_SelectDeviceWeightUnit(HWND window, const void* context) {
  const Cfg_DeviceConfig* c = Config();
  DMode_DeviceOptionBlock* block = BlockOf(context);
  if (!c || !c->MediaType_WeightUnit || !block) return;
  SelectValue(window, *PropertyOf(DDPROC_MT_WEIGHT_UNIT), block->nWeightUnit);
}

// Returns 0 when the model has no weight units or nothing is chosen. A missing block still gives
// 1, with nothing stored.
int DDProc_StoreDeviceWeightUnit(HWND window, const void* context) {
  const Cfg_DeviceConfig* c = Config();
  const Cfg_TextRow* row = ChosenRow(window, DDPROC_MT_WEIGHT_UNIT);
  if (!c || !c->MediaType_WeightUnit || !row) return 0;
  if (DMode_DeviceOptionBlock* block = BlockOf(context))
    block->nWeightUnit = static_cast<BYTE>(row->Head.Value & 0xFF);
  return 1;
}

int DDProc_WeightUnitOfTray(HWND window, const DMode_DeviceOptionBlock* block, int tray) {
  if (!block) return 0;
  const Cfg_DeviceConfig* c = Config();
  // In this mode one unit applies to the whole device, so the tray argument is ignored; otherwise
  // each tray has its own unit and a negative index stands for the selected tray.
  if (c && c->Dlg_DefaultMediaType == 1) return block->nWeightUnit;
  if (tray < 0) tray = DDProc_SelectedTray(window);
  if (tray < 0 || tray >= kTrayRows) return 0;
  return block->TrayRows[tray].TrayInfo.byDefMediaType;
}

// The unit is a position in the table, not a value stored in its rows. Walking from the start
// stops at the empty keyword, so unit 3 in a table of three rows gives an empty text instead of a
// read past the end.
LPCWSTR DDProc_WeightUnitMeaning(int unit) {
  const Cfg_DeviceConfig* c = Config();
  const Cfg_WeightUnitRow* table = Cfg_GetWeightUnitTable();
  if (!c || !c->MediaType_WeightUnit || !table || unit < 0) return u"";
  for (int i = 0; table[i].Keyword[0]; ++i)
    if (i == unit) return table[i].Label;
  return u"";
}

void DDProc_DrawMediaTypeItem(HWND window, const DRAWITEMSTRUCT* item) {
  HWND view = ListOf(window);
  if (!item || !view) return;
  HDC dc = item->hDC;
  // No item is behind this call, as with an empty list, so there is nothing but the focus frame to
  // draw.
  if (static_cast<int>(item->itemID) == -1) {
    DrawFocusRect(dc, &item->rcItem);
    return;
  }
  const bool disabled = (item->itemState & ODS_DISABLED) != 0;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  COLORREF back = static_cast<COLORREF>(SendMessageW(view, LVM_GETTEXTBKCOLOR, 0, 0));
  // The order of these tests matters: a disabled item is grey even when selected, in step with the
  // text colour chosen below.
  if (back == CLR_NONE) back = GetSysColor(COLOR_WINDOW);
  if (selected) back = GetSysColor(COLOR_HIGHLIGHT);
  if (disabled) back = GetSysColor(COLOR_BTNFACE);
  // The saved state brings back the background mode and text colour at the end, so a return added
  // in between must restore it too.
  const int saved = SaveDC(dc);
  HBRUSH brush = CreateSolidBrush(back);
  RECT client = {};
  GetClientRect(view, &client);
  RECT full = item->rcItem;
  // Extends the fill to the edge of the list, so the highlight also covers the space to the right
  // of the last column.
  full.right = client.right;
  FillRect(dc, &full, brush);
  DeleteObject(brush);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(disabled   ? COLOR_GRAYTEXT
                               : selected ? COLOR_HIGHLIGHTTEXT
                                          : COLOR_WINDOWTEXT));
  const int row = static_cast<int>(item->itemID);
  const int tray = DDProc_GetListItemTray(window, row);
  const DMode_DeviceOptionBlock* block = BlockOf(Ui_GetPageContext(window));
  auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(view, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
  const int indent = LOWORD(GetDialogBaseUnits()) / 4;
  for (int i = 0; i < g_columnCount; ++i) {
    RECT cell = {};
    // The message takes its input in the rectangle: the column number in top and the kind of
    // rectangle in left. Both are overwritten by the answer, so they are set again for each
    // column.
    cell.top = i;
    cell.left = LVIR_BOUNDS;
    if (!SendMessageW(view, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(&cell)))
      continue;
    // For column 0 the list returns the bounds of the whole row, so the right edge is cut back to
    // the column's own width.
    if (i == 0)
      cell.right = cell.left + static_cast<int>(SendMessageW(view, LVM_GETCOLUMNWIDTH, 0, 0));
    WCHAR text[260] = {};
    LVITEMW lvi = {};
    lvi.iSubItem = i;
    lvi.pszText = text;
    lvi.cchTextMax = 260;
    SendMessageW(view, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&lvi));
    int extra = 0;
    if (i == 2) {
      // The third column carries the orientation's picture.
      extra = kFirstImageColumnIndent;
      if (images && block && tray >= 0) {
        const int image = block->TrayRows[tray].TrayInfo.nFeed == 1 ? 0 : 1;
        // Centres the picture in the row: a height of 20 puts it 2 pixels below the top.
        ImageList_Draw(images, image, dc, cell.left,
                       cell.top + (cell.bottom - cell.top - kIconSize) / 2, ILD_TRANSPARENT);
      }
    }
    DrawCellText(dc, text, cell, indent + extra);
  }
  if ((item->itemState & ODS_FOCUS) && GetFocus() == view) DrawFocusRect(dc, &item->rcItem);
  RestoreDC(dc, saved);
}

namespace {

// An owner-drawn item of a drop-down list: its row's icon and the text the
// caller gives for the row.
template <typename TextOf>
void DrawRowItem(const DRAWITEMSTRUCT* item, TextOf textOf) {
  if (!item) return;
  Ui_FillItemBackground(item, 0);
  // A negative id is a combo box with no choice, which has no row to read; the background and, if
  // needed, the focus frame are enough.
  if (static_cast<int>(item->itemID) < 0) {
    if (item->itemState & ODS_FOCUS) Ui_DrawItemFocus(item, 0);
    return;
  }
  const auto* row = reinterpret_cast<const Cfg_TextRow*>(item->itemData);
  if (!row || item->itemData == static_cast<ULONG_PTR>(CB_ERR)) return;
  Ui_DrawModuleIconTextItem(item, Ui_GetImageLibrary(), row->Head.IconFlag ? row->Head.IconId : 0,
                            textOf(*row));
  // The closed part of the combo box gets no frame here; the items of the opened list do.
  if ((item->itemState & ODS_FOCUS) && !(item->itemState & ODS_COMBOBOXEDIT))
    Ui_DrawItemFocus(item, 0);
}

}  // namespace

void DDProc_DrawWeightItem(HWND window, const DRAWITEMSTRUCT* item) {
  // The unit is looked up at each drawing, so a repaint follows the selected tray even before the
  // list is filled again.
  const int unit = DDProc_WeightUnitOfTray(window, BlockOf(Ui_GetPageContext(window)), -1);
  DrawRowItem(item, [unit](const Cfg_TextRow& row) { return WeightText(row, unit); });
}

void DDProc_DrawMediaComboItem(HWND, const DRAWITEMSTRUCT* item) {
  DrawRowItem(item, [](const Cfg_TextRow& row) { return static_cast<LPCWSTR>(row.Text); });
}

void DDProc_MediaDlgCommonHook(HWND window, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return;
  // Visits the direct children of the dialog, so a combo box nested inside another control is not
  // reached.
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    WCHAR name[32] = {};
    GetClassNameW(child, name, 32);
    // The two low style bits hold the combo box kind, and each of the three kinds sets at least
    // one. The extended interface lets the Down arrow open the list instead of changing the
    // choice.
    if (lstrcmpiW(name, u"ComboBox") == 0 && (GetWindowLongW(child, GWL_STYLE) & 0x3) != 0)
      SendMessageW(child, CB_SETEXTENDEDUI, TRUE, 0);
  }
}
