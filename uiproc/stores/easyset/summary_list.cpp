/*
 * Builds the tab strip and the three-column list that summarise a preset record. Each tab carries
 * a group number, and showing a group empties the list, lets that group's driver fill it, then
 * sizes the columns. A row's lParam is the state the helpers share: zero is an ordinary row,
 * anything else a separator. Columns have to be inserted before a group is shown, because sizing
 * and dash filling ask the control how many it has.
 */
#include "uiproc/stores/easyset/summary_list.h"

#include <cstring>
#include <iterator>

#include "common/disp_string_catalogue.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/easyset/section_drivers.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/stores/easyset/summary_texts.h"

namespace {

struct TabSource {
  int group;
  int page;  // the page's template: the first id of its title row
  const char* key;
};
// Array order is tab order, since the tabs are inserted by walking it from the front.
constexpr TabSource kTabs[] = {
    {EASYSET_GROUP_BASIC, 200, "Prop_Basic"},
    {EASYSET_GROUP_LAYOUT, 201, "Prop_Layout"},
    {EASYSET_GROUP_FINISHER, 202, "Prop_Finisher"},
    {EASYSET_GROUP_COVER, 203, "Prop_CoverPage"},
    {EASYSET_GROUP_WATERMARK, 204, "Prop_WatermarksForms"},
    {EASYSET_GROUP_QUALITY, 205, "Prop_Quality"},
    {EASYSET_GROUP_OTHER, 206, "Prop_Other"},
};

// The display-string table of a page: the one whose first row is the
// page's title row.
const Cfg_DispStringRow* PageTable(int page, const char* key) {
  size_t count = 0;
  const Ui_DispStringTable* tables = Ui_GetDispStringCatalogue(&count);
  for (size_t i = 0; tables && i < count; ++i) {
    const Cfg_DispStringRow* first = tables[i].Rows;
    // Id and key must both match. The result points into the catalogue itself and is not a copy.
    if (first && first->ControlIds[0] == page && std::strcmp(first->Key, key) == 0) return first;
  }
  return nullptr;
}

void Title(const Cfg_DispStringRow* table, const char* key, WCHAR* out, int capacity) {
  EasySet_GetTabTitle(table, key, out, capacity);
}

int Rows(HWND list) {
  return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

// The item starts zeroed, so a row that cannot be read yields 0 and counts as ordinary.
LPARAM DataOf(HWND list, int row) {
  LVITEMW item = {};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return item.lParam;
}

// Two characters are enough: the control cuts the text to one character plus the terminator, and
// only emptiness matters.
bool HasText(HWND list, int row, int column) {
  WCHAR text[2] = {};
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = static_cast<int>(std::size(text));
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text[0] != 0;
}

}  // namespace

EasySet_Record* EasySet_ParsePresetForSummary(HANDLE printer, const EasySet_Preset* entry,
                                              OEMDEV* settings) {
  if (!entry || !settings) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The flags are changed on a copy so the caller's preset keeps its own. Setting every flag byte
  // to 1 makes the parse independent of which ones the preset had set, and clearing pNext detaches
  // the copy from its list.
  EasySet_Preset every = *entry;
  every.pNext = nullptr;
  std::memset(every.Header.RestoreFlags, 1, sizeof every.Header.RestoreFlags);
  return SetFile_ParsePresetBlob(printer, &every, settings);
}

void EasySet_InitSummaryTabs(HWND tabs) {
  int at = 0;
  for (const TabSource& source : kTabs) {
    WCHAR title[EASYSET_SHOW_TEXT_CHARS] = {};
    Title(PageTable(source.page, source.key), source.key, title,
          static_cast<int>(std::size(title)));
    TCITEMW item = {};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = title;
    // Storing the group here means it need not be worked out from the tab's position.
    item.lParam = source.group;
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(at++), reinterpret_cast<LPARAM>(&item));
  }
}

HIMAGELIST EasySet_InitSummaryColumns(HWND list, const Cfg_DispStringRow* dialogTable) {
  RECT client = {};
  GetClientRect(list, &client);
  // 250 is the sum of the two fixed widths, 150 and 100. A client width of 600 leaves 350 for the
  // last column; a width of 200 gives -50, which is raised to 0 below.
  const int rest = static_cast<int>(client.right - client.left) - 250;
  const struct {
    const char* key;
    int width;
  } columns[] = {{"EditEasy_Control", 150},
                 {"EditEasy_Value1", 100},
                 {"EditEasy_Value2", rest > 0 ? rest : 0}};
  int at = 0;
  for (const auto& column : columns) {
    WCHAR title[CFG_DISP_TEXT_CHARS + 1] = {};
    // An empty key ends the table. With a null table or no matching key, the column is still
    // inserted with a blank title.
    for (const Cfg_DispStringRow* row = dialogTable; row && row->Key[0]; ++row)
      if (std::strcmp(row->Key, column.key) == 0) {
        // Row text may fill its whole field without a terminator; the extra zeroed element in
        // title supplies one.
        for (int n = 0; n < CFG_DISP_TEXT_CHARS && row->Text[n]; ++n) title[n] = row->Text[n];
        break;
      }
    LVCOLUMNW entry = {};
    entry.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    entry.cx = column.width;
    entry.pszText = title;
    entry.iSubItem = at;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(at++),
                 reinterpret_cast<LPARAM>(&entry));
  }
  // The list and the caller get the same handle. Unless the list has LVS_SHAREIMAGELISTS, it
  // destroys the images along with itself, so the caller must not destroy them too.
  HIMAGELIST marks = UiKit_CreateMarkImageList();
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(marks));
  // With a mask of 0 this replaces the whole extended style, dropping any set earlier.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
  return marks;
}

// Probes indexes upwards until the control refuses one: with three columns, 0 to 2 succeed, 3
// fails and 3 is returned.
int EasySet_GetListViewColumnCount(HWND list) {
  int count = 0;
  for (;; ++count) {
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH;
    if (!SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(count),
                      reinterpret_cast<LPARAM>(&column)))
      return count;
  }
}

void EasySet_AutoSizeSummaryColumns(HWND list) {
  const int columns = EasySet_GetListViewColumnCount(list);
  // This setting fits the header as well as the contents and stretches the last column over the
  // remaining width, replacing the initial widths.
  for (int c = 0; c < columns; ++c)
    SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), LVSCW_AUTOSIZE_USEHEADER);
}

// A null or empty key gives a row with a blank name. Returns the new row's index, or -1 if the
// insert fails.
int EasySet_InsertShowRow(HWND list, LPCSTR key, int indent, BOOL hasMark, BOOL checked, int row) {
  WCHAR name[EASYSET_SHOW_TEXT_CHARS] = {};
  if (key && key[0]) EasySet_LookupShowText(key, name, static_cast<int>(std::size(name)));
  LVITEMW item = {};
  item.mask = LVIF_TEXT | LVIF_INDENT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = row;
  item.pszText = name;
  item.iIndent = indent;
  item.lParam = 0;
  // hasMark decides first, so checked has no effect on a row without a mark.
  item.iImage = !hasMark ? EASYSET_MARK_NONE : checked ? EASYSET_MARK_TICKED : EASYSET_MARK_BOX;
  return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

int EasySet_InsertSeparatorRow(HWND list, int row) {
  WCHAR empty[1] = {};
  LVITEMW item = {};
  item.mask = LVIF_TEXT | LVIF_INDENT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = row;
  item.pszText = empty;
  // This value must stay non-zero, or the row could not be told from an ordinary one.
  item.lParam = EASYSET_SEPARATOR_ROW;
  item.iImage = EASYSET_MARK_NONE;
  return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

// Works column by column, so a column that is blank in every row stays blank on the separator rows
// too.
void EasySet_FillSeparatorRows(HWND list) {
  WCHAR dashes[EASYSET_SEPARATOR_DASHES + 1] = {};
  for (int i = 0; i < EASYSET_SEPARATOR_DASHES; ++i) dashes[i] = u'-';
  const int rows = Rows(list);
  const int columns = EasySet_GetListViewColumnCount(list);
  for (int c = 0; c < columns; ++c) {
    bool text = false, separator = false;
    // Stops scanning as soon as both a text and a separator have been seen.
    for (int r = 0; r < rows && !(text && separator); ++r) {
      if (!separator && DataOf(list, r) != 0) separator = true;
      if (!text && HasText(list, r, c)) text = true;
    }
    if (!text || !separator) continue;
    for (int r = 0; r < rows; ++r) {
      if (DataOf(list, r) == 0) continue;
      LVITEMW item = {};
      item.iSubItem = c;
      item.pszText = dashes;
      SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&item));
    }
  }
}

void EasySet_ShowSummaryGroup(const void* context, HWND list, int group,
                              const EasySet_Record* record) {
  using Driver = void (*)(const void*, HWND, const EasySet_Record*);
  // Indexed by group - 1, so group 1 runs the first entry; the order here must follow the group
  // numbers.
  static const Driver kDrivers[] = {EasySet_ShowBasicGroup,         EasySet_ShowLayoutGroup,
                                    EasySet_ShowFinisherGroup,      EasySet_ShowCoverPageGroup,
                                    EasySet_ShowWatermarkFormGroup, EasySet_ShowQualityGroup,
                                    EasySet_ShowOtherGroup};
  // Bad arguments return before the list is touched, leaving the previous rows in place.
  if (!list || !record || !record->pSettings || group < 1 ||
      group > static_cast<int>(std::size(kDrivers)))
    return;
  // Drawing is held back while rows are replaced; any exit added below must turn it on again.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  kDrivers[group - 1](context, list, record);
  EasySet_AutoSizeSummaryColumns(list);
  // Comes after sizing so that the dashes cannot widen the columns.
  if (group == EASYSET_GROUP_WATERMARK) EasySet_FillSeparatorRows(list);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}
