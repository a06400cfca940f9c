/*
 * Keeps a list of input trays and a set of media drop-down lists in step with the paper entries of
 * the private devmode. A row number has two uses here: it counts the configured trays other than
 * the automatic one, and it indexes PTInfoEach. Selecting a row moves g_state.Row, and a drop-down
 * change writes to that row's entry; both then ask DoConstraints, and a refusal puts the old state
 * back. The drop-down lists must be filled before anything is selected in them, and refilling the
 * weights calls for selecting the weight again. The automatic tray takes the same path with
 * PTInfoAuto in place of a row.
 */
#include "uiproc/popups/tray_media_editor.h"

#include <cstring>
#include <iterator>

#include "common/device_config.h"
#include "common/devmode_records.h"
#include "common/disp_string_catalogue.h"
#include "common/media_type_list.h"
#include "common/page_context.h"
#include "common/sheet_record.h"
#include "common/tray_sections.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/media_type_list_view.h"

namespace {

// The tray id that gets no list row. With InTray ids 1, 7, 2 the rows are 0 for tray 1 and 1 for
// tray 2.
constexpr int32_t kAutoTray = 7;
// The upper bound of row numbers: a row indexes PTInfoEach directly, so the tray list is never
// filled beyond this count.
constexpr int kEntries = OEMDEV_TRAY_PAPER_TYPES;

// Written here only by the key and row-change handlers; the other functions read it, and callers
// reach it through Pop_TrayState.
Pop_TrayEditorState g_state;

// The replaced window procedures of the subclassed lists.
struct Subclass {
  HWND List;
  WNDPROC Proc;
};
// A null List marks a free slot. Once all four are taken, a further list simply keeps its own
// procedure.
Subclass g_subclasses[4] = {};

const Cfg_DeviceConfig* Config() {
  return Ui_GetDeviceConfig();
}

// The result is the live record, so a write through it changes the settings at once. It can be
// null, which the callers check.
OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// The four media lists: control, label, attribute key.
struct MediaPair {
  int Combo;
  int Label;
  const char* Key;
};
// The weight unit is not in this table, so the loops over it, the two Default functions among
// them, leave the unit as it is.
constexpr MediaPair kPairs[] = {
    {POP_TRAY_TYPE, POP_TRAY_TYPE_LABEL, POP_MTL_TYPE},
    {POP_TRAY_WEIGHT, POP_TRAY_WEIGHT_LABEL, POP_MTL_WEIGHT},
    {POP_TRAY_COLOR, POP_TRAY_COLOR_LABEL, POP_MTL_COLOR},
    {POP_TRAY_HOLE, POP_TRAY_HOLE_LABEL, POP_MTL_HOLE},
};

// Each item's data is the address of its configuration row's Head, not the id. Pop_DrawMediaCombo
// reads the icon through it, so the configuration must stay in memory as long as the list does. An
// empty keyword ends the table.
template <typename Row>
void FillRows(HWND dialog, int id, const Row* rows) {
  Ui_ComboResetContent(dialog, id);
  for (const Row* row = rows; row && row->Head.Keyword[0]; ++row) {
    // At most 63 characters are copied into the zeroed buffer, so the text stays terminated even
    // when a row fills its whole array.
    WCHAR text[64] = {};
    const size_t chars = std::size(row->Text) < 63 ? std::size(row->Text) : 63;
    std::memcpy(text, row->Text, chars * sizeof(WCHAR));
    // The data goes to the index the list returns, which in a sorted list differs from the row's
    // place in the table. A negative result means that the item was not added.
    const LRESULT at = Ui_ComboAddString(dialog, id, 0, text);
    if (at >= 0)
      Ui_ComboSetItemData(dialog, id, static_cast<int>(at), reinterpret_cast<LPARAM>(&row->Head));
  }
}

// The settings field that a media list of an entry edits.
struct Field {
  // Null when the id is not one of an entry's lists; Get then yields 0 and Set does nothing.
  void* At = nullptr;
  // Width of the field in bytes, 1 or 2; Get and Set choose their access by it.
  int Size = 0;
};
// Lets the change, undo and default code treat the lists alike in spite of their different field
// widths. The result points into the entry and is valid only as long as the settings record is.
Field FieldOf(OemDev_PaperTypeInfo* entry, int id) {
  if (!entry) return {};
  switch (id) {
    case POP_TRAY_TYPE:
      return {&entry->nPaperType2, 2};
    case POP_TRAY_WEIGHT:
      return {&entry->nPaperWeight, 2};
    case POP_TRAY_COLOR:
      return {&entry->nPaperColor, 2};
    case POP_TRAY_HOLE:
      return {&entry->nPaperPrePunched, 1};
    case POP_TRAY_UNIT:
      return {&entry->nPaperWeightUnit, 2};
  }
  return {};
}
// A one-byte field reads as 0 to 255, a two-byte field is signed: the bytes FF FF give -1.
int32_t Get(const Field& f) {
  if (!f.At) return 0;
  if (f.Size == 1) return *static_cast<BYTE*>(f.At);
  SHORT v;
  // Copied rather than dereferenced, so the field's address need not be aligned for a SHORT.
  std::memcpy(&v, f.At, 2);
  return v;
}
// The value is cut to the width of the field: 300 stored in a one-byte field becomes 44.
void Set(const Field& f, int32_t value) {
  if (!f.At) return;
  if (f.Size == 1) {
    *static_cast<BYTE*>(f.At) = static_cast<BYTE>(value);
  } else {
    const auto v = static_cast<SHORT>(value);
    std::memcpy(f.At, &v, 2);
  }
}

// The id of the selected item of a list; FALSE for no selection or an
// item without data.
BOOL SelectedValue(HWND dialog, int id, int32_t* value) {
  // The unit list holds plain ids as item data, while the media lists hold row addresses, so the
  // two kinds cannot share one reader.
  if (id == POP_TRAY_UNIT) {
    const auto at = static_cast<int>(Ui_ComboGetCurSel(dialog, id));
    if (at < 0) return FALSE;
    const LRESULT data = Ui_ComboGetItemData(dialog, id, at);
    if (data == CB_ERR) return FALSE;
    *value = static_cast<int32_t>(data);
    return TRUE;
  }
  return Pop_SelectedOptionValue(dialog, id, value);
}

// When no unit item carries the value, -1 is passed on, which clears the selection instead of
// leaving a stale one.
void SelectValue(HWND dialog, int id, int32_t value) {
  if (id != POP_TRAY_UNIT) {
    Pop_SelectOptionValue(dialog, id, value);
    return;
  }
  const auto count = static_cast<int>(Ui_ComboGetCount(dialog, id));
  int chosen = -1;
  for (int i = 0; i < count && chosen < 0; ++i)
    if (Ui_ComboGetItemData(dialog, id, i) == value) chosen = i;
  Ui_ComboSetCurSel(dialog, id, chosen);
}

// Yields the disable list only while settings may not be changed; null means that there is nothing
// more to disable.
const int32_t* DisableOrNull(const void* context, const int32_t* list) {
  return Ui_CanChangeSettings(context) ? nullptr : list;
}

void SelectRowCombos(HWND dialog, const void* context) {
  Pop_SelectMediaCombos(dialog, Pop_TrayEntry(Settings(context), g_state.Row));
}

// Widens the pending update area to the full client width before the list paints. With a client
// 300 wide, an update of 120..180 by 40..60 becomes 0..300 by 40..60; the height stays as it was.
LRESULT CALLBACK PaintProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC own = nullptr;
  for (const Subclass& s : g_subclasses)
    if (s.List == list) own = s.Proc;
  if (message == WM_PAINT) {
    RECT update = {};
    // FALSE asks for the rectangle without erasing the background. With an empty update area there
    // is nothing to widen.
    if (GetUpdateRect(list, &update, FALSE)) {
      RECT client = {};
      GetClientRect(list, &client);
      update.left = client.left;
      update.right = client.right;
      // Has to come before the list's own procedure runs, because that one takes the update area
      // when it begins painting and validates it.
      InvalidateRect(list, &update, FALSE);
    }
  }
  return own ? CallWindowProcW(own, list, message, wParam, lParam)
             : DefWindowProcW(list, message, wParam, lParam);
}

}  // namespace

Pop_TrayEditorState& Pop_TrayState(void) {
  return g_state;
}

// Counts the trays anew on each call and skips the automatic one wherever it stands. A negative
// row, or one past the last tray, matches nothing and gives null.
const Cfg_InTrayRow* Pop_TrayOfRow(int row) {
  const Cfg_DeviceConfig* c = Config();
  int n = 0;
  for (const Cfg_InTrayRow* tray = c ? c->InTray : nullptr; tray && tray->Head.Keyword[0]; ++tray) {
    if (tray->Head.Value == kAutoTray) continue;
    if (n++ == row) return tray;
  }
  return nullptr;
}

// The automatic tray's id gives -1, since no row ever stands for it.
int Pop_RowOfTray(int32_t trayId) {
  for (int row = 0; row < kEntries; ++row)
    if (const Cfg_InTrayRow* tray = Pop_TrayOfRow(row); tray && tray->Head.Value == trayId)
      return row;
  return -1;
}

// The entry is taken by position. Only Pop_CopyDeviceTrayMedia looks an entry up by its szKey.
OemDev_PaperTypeInfo* Pop_TrayEntry(OEMDEV* settings, int row) {
  if (!settings || row < 0 || row >= kEntries) return nullptr;
  return &settings->PTInfoEach[row];
}

// Example with ids 7, 1, 2, 3, where 1 and 2 are flagged: source 1 sets own to 0, passes over tray
// 2 and returns row 2, the row of tray 3. Source 7 starts the search at once and also ends at row
// 2. A source that is not in the table gives row 0.
int Pop_StartingTrayRow(int32_t source) {
  const Cfg_DeviceConfig* c = Config();
  // Automatic trays passed so far; index minus this count turns a table position into a list row.
  int automatic = 0;
  int index = 0;
  int own = -1;
  bool searching = false;
  for (const Cfg_InTrayRow* tray = c ? c->InTray : nullptr; tray && tray->Head.Keyword[0];
       ++tray, ++index) {
    if (tray->Head.Value == kAutoTray) {
      ++automatic;
      // The automatic source has no row of its own, so the search takes the first unflagged tray
      // behind it.
      if (source == kAutoTray) searching = true;
      continue;
    }
    if (tray->Head.Value == source) {
      own = index - automatic;
      if (tray->Head.IconFlag == 0) return own;
      searching = true;
    } else if (searching && tray->Head.IconFlag == 0) {
      return index - automatic;
    }
  }
  // No unflagged tray follows: the document's own tray row.
  return own >= 0 ? own : 0;
}

int Pop_TrayWeightUnit(const OEMDEV* settings, int row) {
  const Cfg_DeviceConfig* c = Config();
  if (!settings) return 0;
  // Tested before the row, so on these models the document's unit is returned even for a row
  // outside the range.
  if (c && c->Dlg_DefaultMediaType == 1) return settings->byDocWeightUnit;
  if (row < 0 || row >= kEntries) return 0;
  return settings->PTInfoEach[row].nPaperWeightUnit;
}

int Pop_AutoWeightUnit(const OEMDEV* settings) {
  const Cfg_DeviceConfig* c = Config();
  if (!settings) return 0;
  if (c && c->Dlg_DefaultMediaType == 1) return settings->byDocWeightUnit;
  return settings->PTInfoAuto.nPaperWeightUnit;
}

// Emptying the list also drops its selection, so callers select the weight again afterwards. The
// ids do not depend on the unit, only the texts do.
void Pop_FillWeightCombo(HWND dialog, int weightUnit) {
  const Cfg_DeviceConfig* c = Config();
  Ui_ComboResetContent(dialog, POP_TRAY_WEIGHT);
  for (const Cfg_MediaWeightRow* row = c ? c->MediaWeightList : nullptr;
       row && row->Head.Keyword[0]; ++row) {
    LPCWSTR text = weightUnit < 0 ? row->Text : Cfg_GetMediaWeightUnitText(c, row, weightUnit);
    WCHAR copy[64] = {};
    // A null text leaves the copy empty; the item is still added with its row, so the weight can
    // still be selected by id.
    for (int i = 0; i < 63 && text && text[i]; ++i) copy[i] = text[i];
    const LRESULT at = Ui_ComboAddString(dialog, POP_TRAY_WEIGHT, 0, copy);
    if (at >= 0)
      Ui_ComboSetItemData(dialog, POP_TRAY_WEIGHT, static_cast<int>(at),
                          reinterpret_cast<LPARAM>(&row->Head));
  }
}

// Without a device configuration the lists keep what they hold.
void Pop_FillMediaCombos(HWND dialog, int weightUnit) {
  const Cfg_DeviceConfig* c = Config();
  if (!c) return;
  FillRows(dialog, POP_TRAY_TYPE, c->MediaType);
  Pop_FillWeightCombo(dialog, weightUnit);
  FillRows(dialog, POP_TRAY_COLOR, c->MediaColorList);
  FillRows(dialog, POP_TRAY_HOLE, c->MediaPrePunchedList);
  // Not each dialog that uses these lists has the unit list, so its absence is normal and ends the
  // filling here.
  if (!GetDlgItem(dialog, POP_TRAY_UNIT)) return;
  Ui_ComboResetContent(dialog, POP_TRAY_UNIT);
  int unit = 0;
  for (const Cfg_TextRow* row = c->WeightUnitDoc; row && row->Head.Keyword[0]; ++row, ++unit) {
    WCHAR text[64] = {};
    std::memcpy(text, row->Text, sizeof row->Text);
    const LRESULT at = Ui_ComboAddString(dialog, POP_TRAY_UNIT, 0, text);
    // The id itself is stored, not a row address; SelectedValue, SelectValue and
    // Pop_DrawMediaCombo rely on this difference.
    if (at >= 0) Ui_ComboSetItemData(dialog, POP_TRAY_UNIT, static_cast<int>(at), row->Head.Value);
  }
}

// Works by id on the items already present, so the lists must have been filled before. A null
// entry changes nothing.
void Pop_SelectMediaCombos(HWND dialog, const OemDev_PaperTypeInfo* entry) {
  if (!entry) return;
  Pop_SelectOptionValue(dialog, POP_TRAY_TYPE, entry->nPaperType2);
  Pop_SelectOptionValue(dialog, POP_TRAY_WEIGHT, entry->nPaperWeight);
  Pop_SelectOptionValue(dialog, POP_TRAY_COLOR, entry->nPaperColor);
  Pop_SelectOptionValue(dialog, POP_TRAY_HOLE, entry->nPaperPrePunched);
  if (GetDlgItem(dialog, POP_TRAY_UNIT))
    SelectValue(dialog, POP_TRAY_UNIT, entry->nPaperWeightUnit);
}

// The columns have to exist before the rows are added, because Pop_SetTrayListRow writes the cells
// by column index.
void Pop_InitTrayList(HWND dialog, const void* context, int) {
  HWND list = GetDlgItem(dialog, POP_TRAY_LIST);
  if (!list) return;
  // Without HDS_BUTTONS the column headings no longer act as buttons that can be clicked.
  if (HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)))
    SetWindowLongW(header, GWL_STYLE, GetWindowLongW(header, GWL_STYLE) & ~HDS_BUTTONS);
  RECT client = {};
  GetClientRect(list, &client);
  // The columns share the list's width as the model's shares say (the
  // tray column 20 pixels more); the shares of hidden columns go to the
  // shown ones, so that no column is cut short and none is left blank.
  const int width = client.right - client.left - GetSystemMetrics(SM_CXVSCROLL);
  // Percent is a share of the common width; Extra is a fixed number of pixels added on top of it.
  struct Column {
    const char* Key;
    LPCWSTR Text;
    int Percent;
    int Extra;
  };
  // The order must match the order in which Pop_SetTrayListRow sets its cells, as both number only
  // the shown columns.
  const Column columns[] = {{POP_MTL_TRAY, u"Tray", 20, 20},
                            {POP_MTL_TYPE, u"Type", 25, 0},
                            {POP_MTL_WEIGHT, u"Weight", 20, 0},
                            {POP_MTL_COLOR, u"Color", 15, 0},
                            {POP_MTL_HOLE, u"Hole", 10, 0}};
  int shares = 0;
  for (size_t i = 0; i < std::size(columns); ++i)
    if (i == 0 || Pop_IsMediaAttributeShown(columns[i].Key)) shares += columns[i].Percent;
  int index = 0;
  for (const Column& column : columns) {
    // The index grows only on insertion, so shown columns are numbered without gaps. It is 0 for
    // the tray column, which is therefore never left out.
    if (index > 0 && !Pop_IsMediaAttributeShown(column.Key)) continue;
    LVCOLUMNW lvc = {};
    lvc.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
    lvc.fmt = LVCFMT_LEFT;
    // The 20 pixels taken off here return as the tray column's Extra. With a width of 420 and
    // tray, type and weight shown, the shares add up to 65: the tray column gets 400 * 20 / 65 +
    // 20 = 143, type 153 and weight 123.
    lvc.cx = (width - 20) * column.Percent / (shares ? shares : 1) + column.Extra;
    lvc.pszText = const_cast<LPWSTR>(column.Text);
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index++),
                 reinterpret_cast<LPARAM>(&lvc));
  }
  // Holds a single picture, the warning icon at index 0, which Pop_DrawTrayListRow draws on
  // flagged trays.
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0);
  if (images) {
    ImageList_AddIcon(images, LoadIconW(nullptr, IDI_WARNING));
    auto old = reinterpret_cast<HIMAGELIST>(
        SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)));
    // The list hands back the image list it used before and no longer owns it, so it has to be
    // freed here.
    if (old && old != images) ImageList_Destroy(old);
  }
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  // Rows that have no tray return early and insert nothing, so the list is as long as the tray
  // table, up to kEntries.
  for (int row = 0; row < kEntries; ++row) Pop_SetTrayListRow(dialog, context, row, FALSE);
}

// The row must lie below kEntries, since PTInfoEach is indexed with it directly. A missing list,
// tray or settings record makes the call do nothing.
void Pop_SetTrayListRow(HWND dialog, const void* context, int row, BOOL refreshOnly) {
  HWND list = GetDlgItem(dialog, POP_TRAY_LIST);
  const Cfg_InTrayRow* tray = Pop_TrayOfRow(row);
  const OEMDEV* s = Settings(context);
  if (!list || !tray || !s) return;
  if (!refreshOnly) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row;
    item.pszText = const_cast<LPWSTR>(tray->Text);
    item.lParam = row;
    // Without the inserted item there is no row that could take the cell texts below.
    if (SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)) < 0) return;
  }
  const OemDev_PaperTypeInfo& entry = s->PTInfoEach[row];
  const Cfg_DeviceConfig* c = Config();
  const int unit = Pop_TrayWeightUnit(s, row);
  // Column 0 holds the tray name, which is set on insertion and left alone by a refresh.
  int column = 1;
  const auto set = [&](LPCWSTR text) {
    if (text) {
      LVITEMW sub = {};
      sub.iSubItem = column;
      sub.pszText = const_cast<LPWSTR>(text);
      SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&sub));
    }
    // Moves on even when no text was set, so an id missing from its table leaves one cell as it
    // was and does not shift the cells after it.
    ++column;
  };
  const auto find = [](const auto* rows, int32_t id) -> decltype(rows) {
    for (const auto* r = rows; r && r->Head.Keyword[0]; ++r)
      if (r->Head.Value == id) return r;
    return nullptr;
  };
  if (Pop_IsMediaAttributeShown(POP_MTL_TYPE)) {
    const auto* r = find(c ? c->MediaType : nullptr, entry.nPaperType2);
    set(r ? r->Text : nullptr);
  }
  if (Pop_IsMediaAttributeShown(POP_MTL_WEIGHT)) {
    // With UnitTexts on, the weight is written in the row's own unit, so one weight id can read
    // differently in two rows.
    const auto* r = find(c ? c->MediaWeightList : nullptr, entry.nPaperWeight);
    set(r ? (g_state.UnitTexts ? Cfg_GetMediaWeightUnitText(c, r, unit) : r->Text) : nullptr);
  }
  if (Pop_IsMediaAttributeShown(POP_MTL_COLOR)) {
    const auto* r = find(c ? c->MediaColorList : nullptr, entry.nPaperColor);
    set(r ? r->Text : nullptr);
  }
  if (Pop_IsMediaAttributeShown(POP_MTL_HOLE)) {
    const auto* r = find(c ? c->MediaPrePunchedList : nullptr, entry.nPaperPrePunched);
    set(r ? r->Text : nullptr);
  }
}

// The list sends its change notification while this call is still running. The handlers here
// therefore set g_state.Row first, so that the nested notification finds the row already current.
void Pop_SelectTrayRow(HWND dialog, int row) {
  HWND list = GetDlgItem(dialog, POP_TRAY_LIST);
  if (!list || row < 0) return;
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  // FALSE means that a partly visible row does not count as visible and is scrolled fully into
  // view.
  SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// Depends on RowLocked, so it has to run after the row change has been judged. Hidden controls get
// no enabled state.
void Pop_ShowMediaControls(HWND dialog, const void* context, const Pop_TrayEditor& editor,
                           const int32_t* disableList) {
  for (const MediaPair& pair : kPairs) {
    const BOOL shown = Pop_IsMediaAttributeShown(pair.Key) ? TRUE : FALSE;
    for (int id : {pair.Label, pair.Combo}) {
      Ui_ShowControl(dialog, id, shown);
      if (shown) Ui_EnableControl(dialog, id, !g_state.RowLocked);
    }
  }
  if (editor.UnitCombo) {
    const Cfg_DeviceConfig* c = Config();
    const BOOL shown =
        c && c->MediaType_WeightUnit && Pop_IsMediaAttributeShown(POP_MTL_WEIGHT) ? TRUE : FALSE;
    // The group frame follows the weight attribute alone, while the unit label and list also need
    // MediaType_WeightUnit.
    Ui_ShowControl(dialog, POP_TRAY_UNIT_GROUP, Pop_IsMediaAttributeShown(POP_MTL_WEIGHT));
    for (int id : {POP_TRAY_UNIT_LABEL, POP_TRAY_UNIT}) {
      Ui_ShowControl(dialog, id, shown);
      if (shown) Ui_EnableControl(dialog, id, !g_state.RowLocked);
    }
  }
  // Comes last so that it overrides the enabling above. It only disables, and a 0 ends the list of
  // ids.
  for (const int32_t* id = DisableOrNull(context, disableList); id && *id; ++id)
    Ui_EnableControl(dialog, *id, FALSE);
}

// A key press marks the next row change as the user's own, so the count of unexplained changes
// starts again.
void Pop_TrayListKeyDown(HWND dialog, const NMLVKEYDOWN* key) {
  g_state.Counter = 0;
  g_state.UpArrow =
      key && key->wVKey == VK_UP && GetFocus() == GetDlgItem(dialog, POP_TRAY_LIST) ? TRUE : FALSE;
}

// For a new row the order is: store the row and its tray, ask the rules, settle or go back, refill
// the weights, then select the drop-down lists.
void Pop_TrayListItemChanged(HWND dialog, const void* context, const Pop_TrayEditor& editor,
                             const NMLISTVIEW* change, const int32_t* disableList) {
  // The list also notifies for the row that loses its selection; only the row that gains it
  // matters.
  if (!change || !(change->uNewState & LVIS_SELECTED)) return;
  OEMDEV* s = Settings(context);
  const int row = change->iItem;
  // The remembered row arriving again, as after Pop_SelectTrayRow puts it back, skips the rules
  // and only brings the drop-down lists up to date.
  if (row != g_state.Row && s) {
    // A change made by the Up key is let through without counting. Otherwise a change refused with
    // 100 leaves Counter at 1, and the next change without a key finds that 1 and is turned back.
    if (g_state.UpArrow) {
      g_state.UpArrow = FALSE;
      g_state.Counter = 0;
    } else if (g_state.Counter++ == 1) {
      // A second change without a key or an accepted change between: the
      // list moved by itself, the remembered row comes back.
      g_state.Counter = 0;
      Pop_SelectTrayRow(dialog, g_state.Row);
      return;
    }
    // The lock belongs to the previous row's answer and is set again only if the rules answer 101
    // for this one.
    g_state.RowLocked = FALSE;
    const int previous = g_state.Row;
    g_state.Row = row;
    Pop_SetTrayListRow(dialog, context, row, TRUE);
    if (const Cfg_InTrayRow* tray = Pop_TrayOfRow(row))
      s->nDefaultSource = static_cast<SHORT>(tray->Head.Value);
    const int32_t answer = DoConstraints(0, dialog, nullptr, POP_TRAY_ROW_CHANGE, -1, 0);
    // 100 refuses the change. Row is put back before the list is, or the nested notification would
    // be taken for another row change.
    if (answer == 100) {
      g_state.Row = previous;
      Pop_SelectTrayRow(dialog, previous);
    } else {
      g_state.Counter = 0;
      // 101 keeps the new row but locks it: Pop_ShowMediaControls then leaves its media lists
      // disabled.
      if (answer == 101) g_state.RowLocked = TRUE;
    }
    // Each row can have its own unit, so the weight texts are rebuilt for the row now current. The
    // refill loses the selection, which SelectRowCombos restores at the end.
    if (editor.Page) {
      if (editor.UnitCombo || GetDlgItem(dialog, POP_TRAY_WEIGHT))
        Pop_FillWeightCombo(dialog, Pop_TrayWeightUnit(s, g_state.Row));
    }
    Pop_ShowMediaControls(dialog, context, editor, disableList);
  }
  SelectRowCombos(dialog, context);
}

// Stores first and asks afterwards, because DoConstraints is given the control's id and not the
// new value.
INT_PTR Pop_TrayComboChanged(HWND dialog, const void* context, const Pop_TrayEditor& editor, int id,
                             const int32_t* disableList) {
  OEMDEV* s = Settings(context);
  OemDev_PaperTypeInfo* entry = Pop_TrayEntry(s, g_state.Row);
  if (!entry) return 1;
  const Field field = FieldOf(entry, id);
  // An id that is none of an entry's lists is reported as not handled, with nothing changed.
  if (!field.At) return 0;
  const int32_t old = Get(field);
  // Kept along with the field, since a type change may also overwrite the document's type and both
  // must be undone together.
  const SHORT oldMediaType = s->nMediaType;
  int32_t value = 0;
  // Without a valid selection nothing is stored, but the rules and the refreshes below still run
  // on the old value.
  if (SelectedValue(dialog, id, &value)) {
    Set(field, value);
    // The document's type follows the tray's own type; on the page only
    // while the document's tray is the one edited.
    if (id == POP_TRAY_TYPE && (!editor.Page || s->nDefaultSource == g_state.OpenSource))
      s->nMediaType = static_cast<SHORT>(value);
  }
  const int32_t answer = DoConstraints(0, dialog, nullptr, id, -1, 0);
  // Here 101 undoes the change just as 100 does, unlike in a row change, where 101 keeps the row
  // and locks it.
  if (answer == 100 || answer == 101) {
    Set(field, old);
    if (id == POP_TRAY_TYPE) s->nMediaType = oldMediaType;
    SelectValue(dialog, id, old);
  }
  DispHintControl(dialog, context, editor.HintId);
  // A new unit changes the weight texts but not the stored weight id, so the list is refilled and
  // the same id selected again. This comes after a possible undo and thus uses the unit that
  // finally stands.
  if (id == POP_TRAY_UNIT) {
    Pop_FillWeightCombo(dialog, Pop_TrayWeightUnit(s, g_state.Row));
    Pop_SelectOptionValue(dialog, POP_TRAY_WEIGHT, entry->nPaperWeight);
    Pop_ShowMediaControls(dialog, context, editor, disableList);
  }
  // Run after the undo step, so the row shows what is stored and not what was tried.
  Pop_SetTrayListRow(dialog, context, g_state.Row, TRUE);
  return 1;
}

// For each list row, finds the reported tray whose key equals the tray's keyword regardless of
// case, then the settings entry with that key, and copies the media the model shows.
void Pop_CopyDeviceTrayMedia(HWND dialog, const void* context, const Pop_TrayEditor& editor,
                             const int32_t* disableList) {
  OEMDEV* s = Settings(context);
  const DMode_DeviceOptionBlock* device = Ui_GetDeviceSettings(context);
  if (!s || !device) return;
  const bool type = Pop_IsMediaAttributeShown(POP_MTL_TYPE);
  const bool weight = Pop_IsMediaAttributeShown(POP_MTL_WEIGHT);
  const bool color = Pop_IsMediaAttributeShown(POP_MTL_COLOR);
  const bool hole = Pop_IsMediaAttributeShown(POP_MTL_HOLE);
  for (int row = 0; row < kEntries; ++row) {
    const Cfg_InTrayRow* tray = Pop_TrayOfRow(row);
    // Rows have no gaps, so the first one without a tray ends the work.
    if (!tray) break;
    for (const DMode_TrayRow& reported : device->TrayRows) {
      if (!reported.szTrayKey[0] || lstrcmpiA(reported.szTrayKey, tray->Head.Keyword) != 0)
        continue;
      OemDev_PaperTypeInfo* entry = nullptr;
      for (OemDev_PaperTypeInfo& e : s->PTInfoEach) {
        // An empty key ends the entries in use; those behind it are not searched.
        if (!e.szKey[0]) break;
        // Bounded by the size of the key array, so a key that fills it without a terminator is not
        // read past its end.
        if (std::strncmp(e.szKey, reported.szTrayKey, sizeof e.szKey) == 0) {
          entry = &e;
          break;
        }
      }
      if (!entry) continue;
      const DMode_TrayInfo& info = reported.TrayInfo;
      // A reported -1, or 255 for the one-byte punch value, carries no media and leaves the
      // entry's own value standing.
      if (type && info.nMediaType != -1) entry->nPaperType2 = info.nMediaType;
      if (weight && info.nWeight != -1) {
        entry->nPaperWeight = info.nWeight;
        // The unit is taken over only on the page form, and only together with a reported weight.
        if (editor.Page) entry->nPaperWeightUnit = info.byDefMediaType;
      }
      if (color && info.nColor != -1) entry->nPaperColor = info.nColor;
      if (hole && info.byPunched != 255) entry->nPaperPrePunched = info.byPunched;
      Pop_SetTrayListRow(dialog, context, row, TRUE);
    }
  }
  // The current row's unit may just have changed, so the weights are refilled before
  // SelectRowCombos selects one of them.
  if (editor.Page) Pop_FillWeightCombo(dialog, Pop_TrayWeightUnit(s, g_state.Row));
  SelectRowCombos(dialog, context);
  Pop_ShowMediaControls(dialog, context, editor, disableList);
  if (editor.Page) {
    // Runs once after all rows are copied, with no control id, and its answer is not used: nothing
    // is put back here.
    DoConstraints(0, dialog, nullptr, 0, -1, 0);
    DispHintControl(dialog, context, editor.HintId);
  }
}

// Changes only the four media of the current row. It does not itself run the rules or refresh the
// cells of the tray list.
void Pop_TrayEditorDefault(HWND dialog, const void* context) {
  Ui_MoveFocusTo(dialog, POP_ID_DEFAULT);
  OemDev_PaperTypeInfo* entry = Pop_TrayEntry(Settings(context), g_state.Row);
  const OemDev_PaperTypeInfo* defaults = Pop_TrayEntry(Ui_GetDefaultDevMode(context), g_state.Row);
  if (!entry || !defaults) return;
  for (const MediaPair& pair : kPairs) {
    const Field to = FieldOf(entry, pair.Combo);
    // FieldOf takes a writable entry, hence the cast; the default record is only read through it.
    const int32_t value = Get(FieldOf(const_cast<OemDev_PaperTypeInfo*>(defaults), pair.Combo));
    // Equal values are passed over, so a list already showing the default is not selected anew.
    if (Get(to) == value) continue;
    Set(to, value);
    SelectValue(dialog, pair.Combo, value);
  }
}

// Draws a whole row: background across the list, warning icon, tray name, then one cell for each
// further column.
void Pop_DrawTrayListRow(HWND dialog, const DRAWITEMSTRUCT* item) {
  HWND list = GetDlgItem(dialog, POP_TRAY_LIST);
  if (!item || !list) return;
  HDC dc = item->hDC;
  // An item id of -1 stands for a list without items that has the focus; only the focus frame is
  // drawn.
  if (static_cast<int>(item->itemID) == -1) {
    DrawFocusRect(dc, &item->rcItem);
    return;
  }
  const int row = static_cast<int>(item->itemID);
  COLORREF back;
  COLORREF fore;
  // Tested before the selection, so a selected row of a disabled list is drawn grey and not
  // highlighted.
  if (item->itemState & ODS_DISABLED) {
    back = GetSysColor(COLOR_BTNFACE);
    fore = GetSysColor(COLOR_GRAYTEXT);
  } else if (item->itemState & ODS_SELECTED) {
    back = GetSysColor(COLOR_HIGHLIGHT);
    fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else {
    back = static_cast<COLORREF>(SendMessageW(list, LVM_GETTEXTBKCOLOR, 0, 0));
    // CLR_NONE means that no text background is set and is not a colour that could be filled with.
    if (back == CLR_NONE) back = GetSysColor(COLOR_WINDOW);
    fore = GetSysColor(COLOR_WINDOWTEXT);
  }
  // Paired with RestoreDC at the end, which gives the caller back its colours and background mode.
  const int saved = SaveDC(dc);
  HBRUSH brush = CreateSolidBrush(back);
  RECT client = {};
  GetClientRect(list, &client);
  RECT full = item->rcItem;
  full.left += 1;
  // The fill reaches to the list's right edge and not just to the item's, so the strip behind the
  // last column takes the row's colour too.
  full.right = client.right - 1;
  FillRect(dc, &full, brush);
  SetBkColor(dc, back);
  SetTextColor(dc, fore);
  SetBkMode(dc, TRANSPARENT);
  WCHAR text[256] = {};
  LVITEMW lvi = {};
  lvi.pszText = text;
  lvi.cchTextMax = 256;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&lvi));
  const Cfg_InTrayRow* tray = Pop_TrayOfRow(row);
  RECT label = item->rcItem;
  // The item rectangle covers the whole row, so the tray name is confined to the width of column
  // 0.
  label.right = label.left + static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
  if (tray && tray->Head.IconFlag) {
    auto images =
        reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    if (images) ImageList_Draw(images, 0, dc, label.left + 3, label.top, ILD_TRANSPARENT);
  }
  RECT textRect = label;
  // The same indent with or without an icon keeps the names aligned; the icon, 16 wide and
  // starting at 3, ends at 19.
  textRect.left += 20;
  textRect.top += 1;
  DrawTextW(dc, text, -1, &textRect,
            DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_END_ELLIPSIS);
  int left = label.right;
  for (int column = 1;; ++column) {
    const auto width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
    // The list reports a width of 0 for a column that does not exist, which ends the loop without
    // a column count.
    if (width <= 0) break;
    RECT cell = {left, item->rcItem.top, left + width, item->rcItem.bottom};
    // The next cell starts where this one ends: with the first edge at 143 and a width of 153, the
    // cell spans 143 to 296.
    left += width;
    WCHAR cellText[256] = {};
    LVITEMW sub = {};
    sub.iSubItem = column;
    sub.pszText = cellText;
    sub.cchTextMax = 256;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
    RECT inner = cell;
    inner.left += 3;
    inner.top += 1;
    DrawTextW(dc, cellText, -1, &inner,
              DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_END_ELLIPSIS);
  }
  // The brush was only passed to FillRect and never selected into the device context, so it can go
  // before RestoreDC.
  DeleteObject(brush);
  if ((item->itemState & ODS_FOCUS) && GetFocus() == list) DrawFocusRect(dc, &item->rcItem);
  RestoreDC(dc, saved);
}

// Draws one item of a media or unit list. An item id of -1, as in an empty list, gets only the
// focus mark.
void Pop_DrawMediaCombo(const DRAWITEMSTRUCT* item) {
  if (!item) return;
  if (item->itemID == static_cast<UINT>(-1)) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    Ui_FillItemBackground(item, 0);
    // The item's own text: weights carry the text of the unit shown.
    WCHAR text[128] = {};
    const LRESULT length = SendMessageW(item->hwndItem, CB_GETLBTEXTLEN, item->itemID, 0);
    // The length leaves out the terminator, so 127 characters are the most that fit; a longer text
    // is left blank.
    if (length >= 0 && length < 128)
      SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    WORD icon = 0;
    // A unit item's data is an id and not an address, so it must not be read as a row.
    if (item->CtlID != POP_TRAY_UNIT && item->itemData) {
      // Rows may lie at odd addresses: read by copying.
      Cfg_OptionRow head = {};
      std::memcpy(&head, reinterpret_cast<const void*>(item->itemData), sizeof head);
      if (head.IconFlag) icon = head.IconId;
    }
    Ui_DrawIconTextItem(item, icon, text);
  }
  // A mere focus change comes here without repainting the background and text, as ODA_FOCUS alone
  // skips the block above.
  if (item->itemAction == ODA_FOCUS ||
      ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem))
    Ui_DrawItemFocus(item, 0);
}

// Takes the first free slot and keeps the list's former procedure there, since PaintProc passes
// the messages on to it.
void Pop_SubclassTrayList(HWND dialog, int listId) {
  HWND list = GetDlgItem(dialog, listId);
  if (!list) return;
  for (Subclass& s : g_subclasses) {
    if (s.List) continue;
    s.List = list;
    s.Proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaintProc)));
    return;
  }
}

// Must be called while the dialog still has the list, because the slot is found through its
// window. Clearing the slot frees it for the next dialog.
void Pop_RestoreTrayList(HWND dialog, int listId) {
  HWND list = GetDlgItem(dialog, listId);
  for (Subclass& s : g_subclasses) {
    if (!list || s.List != list) continue;
    SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s.Proc));
    s = {};
  }
}

int Pop_ShowDeviceTrays(HWND dialog, const void* context, int weightUnit) {
  if (!GetDlgItem(dialog, POP_TRAY_DEVICE_LIST)) return 0;
  DMode_DeviceOptionBlock* device = Ui_GetDeviceSettings(context);
  const Udc_SessionTrayBlock* sheet = Ui_GetSessionTrayTable(context);
  // Without QueryDone the rows already in the device option block stay and are the ones shown.
  if (device && sheet && sheet->QueryDone)
    std::memcpy(device->TrayRows, sheet->Trays, sizeof device->TrayRows);
  // The list is prepared before it is filled; the filling supplies the column count that is
  // returned.
  Pop_InitMediaTypeListView(dialog, POP_TRAY_DEVICE_LIST, TRUE);
  return Pop_FillMediaTypeListView(dialog, context, POP_TRAY_DEVICE_LIST, weightUnit);
}

// With the device group at 200 and the next group at 320, the distance is 120: a control at 350
// moves to 230, and a dialog 600 high shrinks to 480.
void Pop_DropDeviceList(HWND dialog, int nextGroupId, const int* moved, int movedCount) {
  HWND group = GetDlgItem(dialog, POP_TRAY_DEVICE_GROUP);
  HWND next = GetDlgItem(dialog, nextGroupId);
  if (!group || !next) return;
  RECT a = {};
  RECT b = {};
  GetWindowRect(group, &a);
  GetWindowRect(next, &b);
  const int distance = b.top - a.top;
  for (int id : {POP_TRAY_DEVICE_GROUP, POP_TRAY_DEVICE_LIST, POP_TRAY_COPY_DEVICE})
    Ui_ShowControl(dialog, id, FALSE);
  // When the next group does not lie below the device group there is no gap to close, so the
  // controls are hidden and nothing moves.
  if (distance <= 0) return;
  for (int i = 0; i < movedCount; ++i) {
    HWND control = GetDlgItem(dialog, moved[i]);
    if (!control) continue;
    RECT r = {};
    GetWindowRect(control, &r);
    // GetWindowRect gives screen positions, while a child window is placed in its parent's client
    // area. Both corners are converted in one call.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(control, nullptr, r.left, r.top - distance, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT frame = {};
  GetWindowRect(dialog, &frame);
  SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top - distance,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- the automatic tray ----

void Pop_SelectAutoCombos(HWND dialog, const void* context) {
  const OEMDEV* s = Settings(context);
  if (s) Pop_SelectMediaCombos(dialog, &s->PTInfoAuto);
}

// The same store, ask and undo steps as Pop_TrayComboChanged, but on PTInfoAuto, with no tray list
// row to refresh and no row lock to apply.
INT_PTR Pop_AutoComboChanged(HWND dialog, const void* context, int id, int hintId,
                             BOOL setMediaType) {
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  const Field field = FieldOf(&s->PTInfoAuto, id);
  if (!field.At) return 0;
  const int32_t old = Get(field);
  const SHORT oldMediaType = s->nMediaType;
  int32_t value = 0;
  if (SelectedValue(dialog, id, &value)) {
    Set(field, value);
    if (id == POP_TRAY_TYPE && setMediaType) s->nMediaType = static_cast<SHORT>(value);
  }
  const int32_t answer = DoConstraints(0, dialog, nullptr, id, -1, 0);
  // Both answers undo the change, including the document's type, which is put back to the value
  // saved before the store.
  if (answer == 100 || answer == 101) {
    Set(field, old);
    if (id == POP_TRAY_TYPE) s->nMediaType = oldMediaType;
    SelectValue(dialog, id, old);
  }
  // Follows the undo, so the weights appear in the unit that was kept; the refill drops the
  // selection, which is then set again from the stored weight.
  if (id == POP_TRAY_UNIT) {
    Pop_FillWeightCombo(dialog, Pop_AutoWeightUnit(s));
    Pop_SelectOptionValue(dialog, POP_TRAY_WEIGHT, s->PTInfoAuto.nPaperWeight);
  }
  DispHintControl(dialog, context, hintId);
  return 1;
}

// Works like Pop_TrayEditorDefault on the single automatic entry, so no row is needed.
void Pop_AutoTrayDefault(HWND dialog, const void* context) {
  Ui_MoveFocusTo(dialog, POP_ID_DEFAULT);
  OEMDEV* s = Settings(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  if (!s || !d) return;
  for (const MediaPair& pair : kPairs) {
    const Field to = FieldOf(&s->PTInfoAuto, pair.Combo);
    const int32_t value =
        Get(FieldOf(const_cast<OemDev_PaperTypeInfo*>(&d->PTInfoAuto), pair.Combo));
    if (Get(to) == value) continue;
    Set(to, value);
    SelectValue(dialog, pair.Combo, value);
  }
}

void Pop_LabelTrayControls(HWND dialog, const char* section, const Pop_TrayLabel* labels) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  // An unknown section leaves the dialog's own labels in place.
  if (!table) return;
  for (const Pop_TrayLabel* label = labels; label && label->Id; ++label) {
    WCHAR text[CFG_DISP_TEXT_CHARS] = {};
    // A control is relabelled only when a text is found and not empty; otherwise it keeps its
    // present caption.
    if (Ui_GetDisplayString(table->Rows, label->Key, text, CFG_DISP_TEXT_CHARS) && text[0])
      SetDlgItemTextW(dialog, label->Id, text);
  }
}
