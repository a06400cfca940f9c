// The My Tab page: its procedure, the sheet's item table, the layout of
// the copied controls in two columns and the scrolling of the item area.
#include "uiproc/pages/mytab_page.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "common/device_config.h"
#include "common/disp_string_catalogue.h"
#include "common/excel_job_ctrl.h"
#include "common/inter_sheet_list.h"
#include "common/oemdev.h"
#include "common/page_context.h"
#include "common/system_queries.h"
#include "common/ui_controls.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_memory.h"
#include "platform/win_prsht.h"
#include "platform/win_shell.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/list_tips.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/page_items.h"
#include "uiproc/framework/pane_buttons.h"
#include "uiproc/framework/paper_identification.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/summary_icons.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/stores/mytab/mytab_store.h"

namespace {

using tab_mytab::ContextOf;
using tab_mytab::RecordOf;
using tab_mytab::TableOf;

// Pairs of a control id and its help id. The closing {0, 0} must stay, because the loop in Help
// stops on a zero control id. The array is also handed whole to Ui_ShowHelp, so a new control
// needs its pair here before F1 on it is answered.
const Tab_HelpPair kPageHelp[] = {
    {1199, -1},   {1235, -1}, {1123, -1},   {1131, 9570},  {1132, 9570}, {1133, 9580},
    {1134, 9590}, {1069, -1}, {811, 201},   {821, 211},    {822, 211},   {843, -1},
    {827, 212},   {828, 213}, {844, -1},    {823, 214},    {824, 214},   {845, 214},
    {825, 215},   {826, 215}, {846, 215},   {830, 216},    {831, 217},   {838, 218},
    {829, 219},   {1074, -1}, {1032, 9510}, {1130, 11000}, {3150, 9800}, {1201, 9520},
    {3010, 9810}, {0, 0},
};

// Controls of the page itself that are greyed out for a user who may not change settings.
const int kNoPermission[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 811, 1032};

// This can disable controls but not enable them again. It runs in InitDialog and again on each
// activation, so controls enabled in between are switched off once more.
void ApplyPermission(HWND page, const void* context) {
  if (Ui_CanChangeSettings(context)) return;
  for (int id : kNoPermission) Ui_EnableControl(page, id, FALSE);
}

HWND ToolWnd(const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_MYTAB);
}

// ---- the item table ----

// The model's table with the patches of the model's forms: the date item
// split from the page-number item unless the date dialog is of type 3, and
// the cover items without entry paper names.
void PatchedTable(int32_t* out) {
  // The model is a flat list: a page id, then that page's items, each a run of control ids closed
  // by -1, then -2 to close the page, and 0 after the last page. The patches work on a copy, so
  // the shared model stays as it is.
  const int32_t* model = Tab_GetMyTabItemTable();
  std::memcpy(out, model, TAB_MYTAB_ITEM_VALUES * sizeof *out);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const bool type3 = config && config->DateTimePage_DlgType == 3;
  const bool entryNames = Pop_UsesEntryPaperNames() != FALSE;
  static const int32_t kFront[] = {3101, 3020, 3071, 3306, 3307, 3308};
  static const int32_t kFrontNew[] = {3306, 3307, 3308, -1, 3101, 3020};
  static const int32_t kBack[] = {3100, 3023, 3072, 3309, 3310, 3311};
  static const int32_t kBackNew[] = {3309, 3310, 3311, -1, 3100, 3023};
  for (size_t i = 0; i < TAB_MYTAB_ITEM_VALUES; ++i) {
    // Writing -1 over 2630 ends the item at that point. A run a, 2630, b, -1 becomes a, -1, b, -1,
    // which is two items that can be arranged separately, and the table keeps its length.
    if (!type3 && out[i] == 2630) out[i] = -1;
    // The comparisons below read six values from i, so the last five positions are left out to
    // stay inside the table.
    if (entryNames || i + 6 > TAB_MYTAB_ITEM_VALUES) continue;
    // Old and new rows are both six values long, so nothing after them moves. The run 3101, 3020,
    // 3071, 3306, 3307, 3308 turns into the item 3306, 3307, 3308 and the item 3101, 3020, the
    // second closed by the -1 that already followed the run. Control 3071 drops out to make room
    // for the new separator. The back cover row works the same way and loses 3072.
    if (std::equal(std::begin(kFront), std::end(kFront), out + i))
      std::copy(std::begin(kFrontNew), std::end(kFrontNew), out + i);
    if (std::equal(std::begin(kBack), std::end(kBack), out + i))
      std::copy(std::begin(kBackNew), std::end(kBackNew), out + i);
  }
}

// ---- the layout ----

constexpr int kColumnX[2] = {17, 149};
// Right edges of the columns in dialog units, each being the column's left edge plus kColumnWidth:
// 17 + 115 = 132 and 149 + 115 = 264. Change the three constants together.
constexpr int kColumnLimit[2] = {132, 264};
constexpr int kColumnWidth = 115;

// A shift in dialog units, added to a control's place in its column.
struct Offset {
  int x, y;
};

// Both ranges have to agree with the cases of ClassName. A code that passes here but has no name
// there would hand CreateWindowExW a null class.
bool IsCreatedClass(WORD code) {
  return (code >= TAB_CLASS_BUTTON && code <= TAB_CLASS_COMBOBOX) ||
         (code >= TAB_CLASS_UPDOWN && code <= TAB_CLASS_PROGRESS);
}

LPCWSTR ClassName(WORD code) {
  switch (code) {
    case TAB_CLASS_BUTTON:
      return u"Button";
    case TAB_CLASS_EDIT:
      return u"Edit";
    case TAB_CLASS_STATIC:
      return u"Static";
    case TAB_CLASS_LISTBOX:
      return u"ListBox";
    case TAB_CLASS_SCROLLBAR:
      return u"ScrollBar";
    case TAB_CLASS_COMBOBOX:
      return u"ComboBox";
    case TAB_CLASS_UPDOWN:
      return u"msctls_updown32";
    case TAB_CLASS_TRACKBAR:
      return u"msctls_trackbar32";
    case TAB_CLASS_PROGRESS:
      return u"msctls_progress32";
  }
  return nullptr;
}

// The bytes straight after the fixed part of an item template, where the template keeps the item's
// class, are read as a mark that holds the class code and the layout flags.
const Tab_MyTabItemMark* MarkOf(const DLGITEMTEMPLATE* item) {
  return reinterpret_cast<const Tab_MyTabItemMark*>(item + 1);
}

// The offset an item gets by its id; firstInColumn for the rows that apply
// only to the first item of a column.
Offset ItemOffset(HWND child, int itemId, bool firstInColumn, const Tab_MyTabControlList* list) {
  switch (itemId) {
    case 1036:
      return {12, 0};
    case 1014:
    case 1018:
      return {46, 5};
    case 1298:
    case 1310:
      return firstInColumn ? Offset{0, 5} : Offset{0, 0};
    case 2355: {
      // Right-aligned: the column width less the width of control 2355,
      // computed the first time and kept.
      static int width = -1;
      // The width stays -1 while no entry for 2355 with a template has been seen, so the search is
      // repeated on the next call and the offset is 0 until then. With a width of 50 the offset is
      // 115 - 50 = 65.
      if (width < 0)
        for (DWORD i = 0; i < list->Count; ++i)
          if (list->Entries[i].ControlId == 2355 && list->Entries[i].Item)
            width = list->Entries[i].Item->cx;
      (void)child;
      return {width < 0 ? 0 : kColumnWidth - width, 0};
    }
  }
  return {0, 0};
}

// A shift for a single control, added on top of the one its whole item gets from ItemOffset.
Offset ControlOffset(int controlId) {
  switch (controlId) {
    case 2264:
    case 2262:
    case 2501:
    case 2528:
    case 2596:
      return {5, 1};
    case 2354:
      return {0, 5};
  }
  return {0, 0};
}

// The height a control takes in its column: combo boxes their field only.
int CountedHeight(const DLGITEMTEMPLATE* item, WORD code) {
  // The template height of a combo box includes its dropped list. Counting it would leave a gap as
  // tall as the list below each combo box, so the column advances by the field alone while the
  // window is still created with the full height.
  if (code != TAB_CLASS_COMBOBOX) return item->cy;
  if (item->id == 1053 || (item->style & CBS_OWNERDRAWVARIABLE)) return 27;
  return 16;
}

// The guide needs both access levels at 1 when an access record exists, no shared management on
// the device, and a sheet that shows more than My Tab. After that the user's stored choice
// decides. The info starts zeroed, so a read that fills in nothing counts as not hidden.
bool GuideShown(const void* context) {
  const Ui_PageState* state = Ui_GetPageState(context);
  const Tab_MyTabRecord* record = RecordOf(context);
  if (record && record->pAccess) {
    const auto* access = static_cast<const Tab_MyTabAccess*>(record->pAccess);
    if (access->OpenLevel != 1 || access->EditLevel != 1) return false;
  }
  const DMode_DeviceOptionBlock* device = Ui_GetDeviceSettings(context);
  if (device && device->MT_MngShare) return false;
  if (state && state->bMyTabOnly) return false;
  Tab_MyTabInfo info = {};
  Tab_ReadMyTabInfo(context, &info, sizeof info);
  return info.bGuideHidden == 0;
}

// The font is borrowed from a control of the page, the child's parent, so that hosted controls
// match the page. WM_GETFONT gives null for a control that uses the system font, and the stock GUI
// font then stands in. The handle is not owned here and must not be deleted.
HFONT ItemFont(HWND child) {
  HWND source = GetDlgItem(GetParent(child), TAB_MYTAB_FONT_SOURCE);
  HFONT font = source ? reinterpret_cast<HFONT>(SendMessageW(source, WM_GETFONT, 0, 0)) : nullptr;
  return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The help id of a control in the standard pages' tables, -1 when none
// has it.
int32_t LookUpHelp(const Tab_MyTabRecord* record, int controlId) {
  // Pages are searched in the order of the record and the first match wins. Each help table ends
  // at a zero control id, and a page without a description or a table is passed over.
  const auto* const* pages = static_cast<const Tab_MyTabPageRow* const*>(record->pPages);
  for (DWORD p = 0; pages && p < record->nContributingPages; ++p) {
    const Tab_PageDesc* desc = pages[p]->Desc ? pages[p]->Desc() : nullptr;
    for (const Tab_HelpPair* h = desc ? desc->HelpTable : nullptr; h && h->ControlId; ++h)
      if (h->ControlId == controlId) return h->HelpId;
  }
  return -1;
}

}  // namespace

const Tab_HelpPair* Tab_GetMyTabPageHelp(void) {
  return kPageHelp;
}

// The set is built on the first call and shared afterwards. Command passes it to
// Tab_OpenEditMyTab.
const Tab_MyTabPageHooks* Tab_GetMyTabPageHooks(void) {
  static const Tab_MyTabPageHooks kHooks = {kPageHelp, Tab_GetMyTabPageRows(),
                                            Tab_BuildMyTabItemTable, Tab_FreeMyTabItems};
  return &kHooks;
}

// ---- item table ----

BOOL Tab_BuildMyTabItemTable(const void* context, Tab_MyTabRecord* record) {
  // Copies the patched model into the record, leaving out items whose first control is not
  // available and pages that end up empty. It also allocates the arrangement, the template block
  // and the page pointer array, whose sizes follow from what was kept.
  if (!record) return FALSE;
  if (record->pItemTable) return TRUE;
  int32_t model[TAB_MYTAB_ITEM_VALUES];
  PatchedTable(model);
  auto* table = static_cast<int32_t*>(LocalAlloc(LPTR, TAB_MYTAB_ITEM_VALUES * sizeof(int32_t)));
  if (!table) return FALSE;
  size_t out = 0, controls = 0, pages = 0;
  const int32_t* v = model;
  // For a page P with the items 10, 11 and 20, where 20 is not available, the input P, 10, 11, -1,
  // 20, -1, -2 gives P, 10, 11, -1, -2, and adds 2 to controls and 1 to pages.
  while (*v) {
    const size_t pageStart = out;
    table[out++] = *v++;
    bool kept = false;
    while (*v != -2) {
      const int32_t* item = v;
      while (*v != -1) ++v;
      ++v;
      // The first id stands for the whole item. When it is not available, the item's other
      // controls go with it.
      if (!Tab_IsControlAvailable(context, *item)) continue;
      for (const int32_t* c = item; c < v; ++c) table[out++] = *c;
      // The run from item to v includes its closing -1, which is not a control.
      controls += static_cast<size_t>(v - item - 1);
      kept = true;
    }
    ++v;
    if (kept) {
      table[out++] = -2;
      ++pages;
    } else {
      // No item of the page was kept, so its id is given back and the next page, or the final 0,
      // overwrites it.
      out = pageStart;
    }
  }
  table[out] = 0;
  record->pItemTable = table;
  // An item has at least one control, so a slot for each control is enough for every item to be
  // arranged once. The two extra slots take the column break and the closing 0, which the zeroed
  // allocation supplies.
  record->pArrangement = LocalAlloc(LPTR, (controls + 2) * sizeof(int32_t));
  record->pTemplates = LocalAlloc(LPTR, sizeof(Tab_MyTabTemplates));
  // An array of pointers to the page rows, not of the rows themselves.
  // NOLINTNEXTLINE(bugprone-sizeof-expression)
  record->pPages = LocalAlloc(LPTR, (pages ? pages : 1) * sizeof(const Tab_MyTabPageRow*));
  if (!record->pArrangement || !record->pTemplates || !record->pPages) return FALSE;
  // An arrangement that holds nothing but the break stands for two empty columns.
  static_cast<int32_t*>(record->pArrangement)[0] = TAB_MYTAB_COLUMN_BREAK;
  return TRUE;
}

// ---- layout ----

void Tab_CreateMyTabControls(const void* context, Tab_MyTabControlList* list, HWND child) {
  // Creates a window for each usable template in the list, stacking the items in two columns.
  // Positions are worked out in dialog units and turned into pixels just before a window is
  // created. On the way it fills the window and procedure arrays, the child's help table and the
  // content height that Tab_SetUpMyTabScroll needs afterwards.
  Tab_MyTabRecord* record = RecordOf(context);
  Ui_PageState* state = Ui_GetPageState(context);
  if (!record || !list || !state) return;
  const DWORD count = list->Count;
  // Both arrays share the index of list->Entries. An entry that is skipped or whose window cannot
  // be created keeps its null, which Refresh relies on to pass over it.
  record->pControlWindows = static_cast<HWND*>(LocalAlloc(LPTR, (count + 1) * sizeof(HWND)));
  record->pSavedProcs = static_cast<WNDPROC*>(LocalAlloc(LPTR, (count + 1) * sizeof(WNDPROC)));
  if (!record->pControlWindows || !record->pSavedProcs) return;

  int bottom[2], top;
  if (GuideShown(context)) {
    // Both columns start below the guide when it shows, and at 1 when it does not. The value top
    // is used for the line between the columns.
    bottom[0] = bottom[1] = 69;
    top = 68;
    WCHAR text[1024] = {};
    Ui_GetHintText(20, text, static_cast<int>(std::size(text)));
    if (text[0]) SetDlgItemTextW(child, TAB_MYTAB_GUIDE_TEXT, text);
    RECT guide = {};
    if (HWND box = GetDlgItem(child, TAB_MYTAB_GUIDE_BOX)) {
      // The box control just supplies a rectangle. Its screen place is converted to the child's
      // client pixels and kept in the page state, and the control itself is hidden. Without a
      // guide the stored rectangle is empty.
      GetWindowRect(box, &guide);
      MapWindowPoints(nullptr, child, reinterpret_cast<POINT*>(&guide), 2);
      ShowWindow(box, SW_HIDE);
    }
    state->rcMyTabGuide = guide;
  } else {
    for (int id : {TAB_MYTAB_GUIDE_BOX, TAB_MYTAB_GUIDE_ICON, TAB_MYTAB_GUIDE_TEXT,
                   TAB_MYTAB_GUIDE_MORE, TAB_MYTAB_GUIDE_HIDE})
      if (HWND w = GetDlgItem(child, id)) ShowWindow(w, SW_HIDE);
    state->rcMyTabGuide = RECT{};
    bottom[0] = bottom[1] = 1;
    top = 0;
  }
  // Taken before any item moves a column's bottom, so an item whose itemY equals this value is the
  // first in its column. ItemOffset gives some items a different shift there.
  const int firstItemY = bottom[0] + TAB_MYTAB_ITEM_GAP;

  // The child's help table: its own pairs, then one per created control.
  static const Tab_HelpPair kOwnHelp[] = {{1135, -1}, {812, -1},  {815, 202},
                                          {816, 202}, {813, 202}, {814, 203}};
  // The page state owns the table, so the one from the previous build is released before a new one
  // replaces it. The extra zeroed pair at the end closes the table. If the allocation fails, the
  // controls are still created, just without help pairs.
  if (state->pMyTabHelpTable) LocalFree(state->pMyTabHelpTable);
  auto* help = static_cast<Tab_HelpPair*>(
      LocalAlloc(LPTR, (std::size(kOwnHelp) + count + 1) * sizeof(Tab_HelpPair)));
  state->pMyTabHelpTable = help;
  size_t helpCount = 0;
  if (help)
    for (const Tab_HelpPair& pair : kOwnHelp) help[helpCount++] = pair;

  const HFONT font = ItemFont(child);
  const HINSTANCE instance = Ui_GetDialogLibInstance();
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  // Where each arranged item's controls begin in the list, and its column:
  // an item whose own control the templates lack starts at its first
  // control that is there.
  std::vector<int> groupOf(count, -1), columnOf;
  {
    const int32_t* table = static_cast<const int32_t*>(record->pItemTable);
    DWORD n = 0;
    int right = 0;
    // The list has to follow the arrangement, with one entry for each control of each item found,
    // even where the template is null. For an item of two controls, a break and an item of one
    // control, groupOf becomes 0, 0, 1 and columnOf becomes 0, 1.
    for (const int32_t* v = static_cast<const int32_t*>(record->pArrangement); v && *v; ++v) {
      if (*v == TAB_MYTAB_COLUMN_BREAK) {
        right = 1;
        continue;
      }
      const int32_t* first = nullptr;
      int32_t group = 0;
      size_t controls = 0;
      // An arranged id that the item table does not have takes no list entries, so n must not
      // advance for it.
      if (!Tab_FindMyTabItem(table, *v, &first, &group, &controls)) continue;
      for (size_t c = 0; c < controls && n < count; ++c)
        groupOf[n++] = static_cast<int>(columnOf.size());
      columnOf.push_back(right);
    }
  }
  int column = 0, heldBack = 0, originX = 0, originY = 0, itemY = 0, currentGroup = -1;
  Offset itemOffset = {0, 0};
  for (DWORD i = 0; i < count; ++i) {
    Tab_MyTabControlEntry& entry = list->Entries[i];
    auto* item = const_cast<DLGITEMTEMPLATE*>(entry.Item);
    if (!item) continue;
    // This is a copy, because the flag in the template may be set below. Later tests of mark.Flags
    // still tell whether the template itself carried the leading mark.
    const Tab_MyTabItemMark mark = *MarkOf(item);
    if (!IsCreatedClass(mark.ClassCode)) continue;
    const bool newGroup = groupOf[i] >= 0 && groupOf[i] != currentGroup;
    if ((mark.Flags & TAB_ITEM_LEADING) || newGroup) {
      // The previous item is finished, so the height held back for its unavailable controls is
      // taken off its column before the next item is placed. This has to happen while column still
      // names the old column.
      bottom[column] -= heldBack;
      heldBack = 0;
      currentGroup = groupOf[i];
      // The control that leads the item on My Tab carries the mark.
      reinterpret_cast<Tab_MyTabItemMark*>(item + 1)->Flags |= TAB_ITEM_LEADING;
      // The arrangement decides the column. The template's own flag counts just for entries that
      // belong to no arranged item.
      column = currentGroup >= 0 ? columnOf[static_cast<size_t>(currentGroup)]
                                 : ((mark.Flags & TAB_ITEM_RIGHT) ? 1 : 0);
      // The origin is the item's corner in its source template. Each control keeps its distance
      // from that corner. It is read here because the templates' coordinates are overwritten
      // further down.
      originX = item->x;
      originY = item->y;
      if (!(mark.Flags & TAB_ITEM_LEADING) && currentGroup >= 0)
        // Without its own control the item's place is the corner of the
        // controls it has.
        for (DWORD j = i; j < count && groupOf[j] == currentGroup; ++j)
          if (const DLGITEMTEMPLATE* other = list->Entries[j].Item)
            if (IsCreatedClass(MarkOf(other)->ClassCode)) {
              originX = std::min<int>(originX, other->x);
              originY = std::min<int>(originY, other->y);
            }
      itemY = bottom[column] + TAB_MYTAB_ITEM_GAP;
      itemOffset = ItemOffset(child, entry.ControlId, itemY == firstItemY, list);
    }
    const Offset controlOffset = ControlOffset(entry.ControlId);
    int left = kColumnX[column] + controlOffset.x + itemOffset.x + (item->x - originX);
    int y = itemY + controlOffset.y + itemOffset.y + (item->y - originY);
    int right = left + item->cx;
    const int counted = CountedHeight(item, mark.ClassCode);
    // An unavailable control is still created, but the height it would add is held back. With the
    // bottom at 20, such a control at 22 with height 16 reaches 38 and holds back 18. A following
    // control meant for 40 then shows at 22. It pushes the bottom to 56, and 56 - 18 = 38 remains
    // once the item ends.
    if (!Tab_IsControlAvailable(context, entry.ControlId))
      heldBack += std::max(0, y + counted - bottom[column]);
    // Control 3107 cancels what has been held back so far in its item, so it and the controls
    // after it keep their template distances.
    if (entry.ControlId == 3107) heldBack = 0;
    bottom[column] = std::max(bottom[column], y + counted);
    // A control is cut at the right edge of its column. In the left column, one starting at 22
    // with width 120 would end at 142, so it ends at 132 and becomes 110 wide.
    right = std::min(right, kColumnLimit[column]);
    y -= heldBack;
    RECT r = {left, y, right, y + item->cy};
    // The laid-out place, in dialog units, is where the control shows.
    item->x = static_cast<short>(r.left);
    // The templates must be stored in dialog units, so this comes before MapDialogRect turns the
    // rectangle into pixels.
    item->y = static_cast<short>(r.top);
    item->cx = static_cast<short>(r.right - r.left);
    MapDialogRect(child, &r);

    DWORD style = item->style, exStyle = item->dwExtendedStyle;
    // Edit and list boxes get the sunken edge as an extended style in place of the plain border,
    // because CreateWindowExW does not make this change the way the dialog manager does.
    if (mark.ClassCode == TAB_CLASS_EDIT || mark.ClassCode == TAB_CLASS_LISTBOX) {
      style &= ~static_cast<DWORD>(WS_BORDER);
      exStyle |= WS_EX_CLIENTEDGE;
    }
    style &= ~static_cast<DWORD>(WS_GROUP);
    style |= WS_CHILD | WS_VISIBLE;
    // A new control's notifications must not change the settings.
    OEMDEV saved;
    // Notifications sent during CreateWindowExW have been handled by the time it returns, so
    // putting the copy back right afterwards undoes whatever they wrote into the settings.
    if (settings) std::memcpy(&saved, settings, sizeof saved);
    HWND control = CreateWindowExW(exStyle, ClassName(mark.ClassCode), u"", style, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, child,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.ControlId)),
                                   instance, nullptr);
    if (settings) std::memcpy(settings, &saved, sizeof saved);
    record->pControlWindows[i] = control;
    if (!control) continue;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (help) help[helpCount++] = {entry.ControlId, LookUpHelp(record, entry.ControlId)};
    // The host procedure is installed last, so creation and WM_SETFONT reach just the control's
    // own procedure. The procedure it replaces is kept under the same index.
    record->pSavedProcs[i] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Tab_MyTabItemHostProc)));
  }
  // The last item has no successor to take off its held-back height, so it is done here.
  bottom[column] -= heldBack;
  const int lowest = std::max(bottom[0], bottom[1]);
  if (HWND line = GetDlgItem(child, TAB_MYTAB_COLUMN_LINE)) {
    RECT r = {139, top + 4, 140, lowest};
    // With no items and no guide the line would run from 4 to 1. It is given zero height instead
    // of a negative one.
    if (r.bottom < r.top) r.bottom = r.top;
    MapDialogRect(child, &r);
    MoveWindow(line, r.left, r.top, 1, r.bottom - r.top, TRUE);
  }
  // The height is in dialog units, and Tab_SetUpMyTabScroll compares it with the area height in
  // the same units before converting either.
  record->nContentHeight = lowest + TAB_MYTAB_ITEM_GAP;
  // Puts the child directly behind the top separator in the window order, without moving or
  // resizing it.
  SetWindowPos(child, GetDlgItem(GetParent(child), TAB_MYTAB_TOP_SEPARATOR), 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE);
}

// ---- scrolling ----

void Tab_SetUpMyTabScroll(HWND page, Tab_MyTabRecord* record) {
  // Turns the content height of the last layout into pixel values for scrolling and shows the bar
  // just when the content is taller than the area. The position is reset without moving any
  // window, so the child must already be at the top. Tab_RebuildMyTabChild sees to that by
  // scrolling to 0 first.
  HWND bar = GetDlgItem(page, TAB_MYTAB_SCROLL_BAR);
  if (!record) return;
  record->nScrollPos = 0;
  RECT area = {0, 0, 0, TAB_MYTAB_AREA_HEIGHT};
  // Dialog units depend on the dialog's font, so the child is used for the conversion as soon as
  // it exists.
  MapDialogRect(record->hChild ? record->hChild : page, &area);
  record->nVisibleHeight = area.bottom;
  if (record->nContentHeight > TAB_MYTAB_AREA_HEIGHT) {
    RECT r = {0, 0, 0, record->nContentHeight + 2};
    MapDialogRect(record->hChild ? record->hChild : page, &r);
    record->nScrollRange = r.bottom;
    const int pageSize = area.bottom;
    // A page step is four fifths of the visible height, so some of the old view stays in sight,
    // but no more than there is left to scroll. With 400 visible, a range of 1000 gives min(600,
    // 320) = 320, and a range of 500 gives min(100, 320) = 100.
    record->nPageStep = std::min(record->nScrollRange - pageSize, pageSize - pageSize / 5);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = record->nScrollRange;
    info.nPage = static_cast<UINT>(pageSize);
    info.nPos = 0;
    if (bar) {
      SetScrollInfo(bar, SB_CTL, &info, FALSE);
      ShowWindow(bar, SW_SHOW);
    }
  } else {
    record->nScrollRange = 0;
    record->nPageStep = 0;
    if (bar) ShowWindow(bar, SW_HIDE);
  }
}

void Tab_ScrollMyTab(HWND page, HWND scrollBar, Tab_MyTabRecord* record, int position) {
  (void)page;
  if (!record || !record->hChild) return;
  // The farthest position shows the end of the content at the bottom of the area. When nothing
  // needs scrolling the range is 0, so any request is clamped to 0. Callers can therefore pass
  // values out of range.
  const int most = std::max(0, record->nScrollRange - record->nVisibleHeight);
  position = std::clamp(position, 0, most);
  if (position == record->nScrollPos) return;
  // The distance is old minus new: going from 100 to 120 moves the content by -20, which is up.
  // SW_SCROLLCHILDREN takes the hosted controls along. The stored position must change in step
  // with this, since the next distance is measured from it.
  ScrollWindowEx(record->hChild, 0, record->nScrollPos - position, nullptr, nullptr, nullptr,
                 nullptr, SW_SCROLLCHILDREN);
  if (scrollBar) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(scrollBar, SB_CTL, &info, TRUE);
  }
  record->nScrollPos = position;
  InvalidateRect(record->hChild, nullptr, TRUE);
  UpdateWindow(record->hChild);
}

// ---- the child's life ----

void Tab_RebuildMyTabChild(HWND page, const void* context, BOOL rebuild, BOOL create) {
  // Three actions share this function. With create set it makes the child dialog, with rebuild set
  // it refills the existing one, and with neither it destroys it. Create wins when both are set.
  if (!context) context = ContextOf(page);
  Tab_MyTabRecord* record = RecordOf(context);
  Ui_PageState* state = Ui_GetPageState(context);
  if (create) {
    HWND child = CreateDialogParamW(
        Ui_GetDialogLibInstance(), MAKEINTRESOURCEW(TAB_MYTAB_CHILD_TEMPLATE), page,
        reinterpret_cast<DLGPROC>(Prc_DocMyTabChildProc), reinterpret_cast<LPARAM>(context));
    if (!child) return;
    // The placeholder control in the page template marks where the child goes, so its screen
    // rectangle is mapped into the page's client area.
    if (HWND placeholder = GetDlgItem(page, TAB_MYTAB_PLACEHOLDER)) {
      RECT r = {};
      GetWindowRect(placeholder, &r);
      MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
      MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    }
    // Read again, because the child's own set-up has run inside CreateDialogParamW since the
    // record was fetched. The child handle must be stored before the scroll set-up, which measures
    // with it.
    record = RecordOf(context);
    if (record) {
      record->hChild = child;
      Tab_SetUpMyTabScroll(page, record);
    }
    return;
  }
  if (!record || !record->hChild) return;
  HWND child = record->hChild;
  if (!rebuild) {
    DestroyWindow(child);
    return;
  }
  // The flag stays up for the whole rebuild and is cleared at the end. SetActive starts a rebuild
  // when it finds the flag set.
  record->Flags |= TAB_MYTAB_REBUILD_PENDING;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  Tab_ScrollMyTab(page, GetDlgItem(page, TAB_MYTAB_SCROLL_BAR), record, 0);
  // The hosted pages reload the per-page setting lists in their set-up and
  // release them in their teardown: the sheet's own are kept and put back.
  Pop_PerPageList* lists[UI_PER_PAGE_LISTS] = {};
  if (state)
    for (int i = 0; i < UI_PER_PAGE_LISTS; ++i)
      lists[i] =
          state->pPerPageLists[i] ? Cfg_CopyInterSheetList(state->pPerPageLists[i]) : nullptr;
  // The window itself is kept. It gets the teardown and set-up messages directly, so its handle
  // and its place in the page stay the same while its contents are built anew.
  SendMessageW(child, WM_DESTROY, 0, 0);
  SendMessageW(child, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(context));
  if (state)
    for (int i = 0; i < UI_PER_PAGE_LISTS; ++i) {
      // The list left behind by the hosted pages is released and the copy takes its place, so the
      // page state owns the copy from here on. Where the sheet had no list and none was loaded,
      // both are null and nothing is released.
      if (state->pPerPageLists[i] != lists[i]) Cfg_FreeInterSheetList(state->pPerPageLists[i]);
      state->pPerPageLists[i] = lists[i];
    }
  // The child is told that it has become active, as the sheet would do when turning to a page,
  // since no page change takes place during a rebuild.
  PSHNOTIFY notify = {};
  notify.hdr.code = static_cast<UINT>(PSN_SETACTIVE);
  SendMessageW(child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
  SetCursor(cursor);
  record = RecordOf(context);
  if (record) {
    record->Flags &= ~TAB_MYTAB_REBUILD_PENDING;
    Tab_SetUpMyTabScroll(page, record);
  }
}

// ---- the page procedure ----

namespace {

void EnableEditButton(HWND page, const void* context) {
  if (Tab_CanEditMyTab(context)) {
    Ui_ShowControl(page, TAB_MYTAB_EDIT_BUTTON, TRUE);
    Ui_EnableControl(page, TAB_MYTAB_EDIT_BUTTON, TRUE);
  } else {
    Ui_ShowControl(page, TAB_MYTAB_EDIT_BUTTON, FALSE);
  }
}

INT_PTR InitDialog(HWND page, LPARAM lParam) {
  SetWindowLongPtrW(page, DWLP_USER, lParam);
  const void* context = reinterpret_cast<const void*>(lParam);
  Tab_GetSharedMyTabArrangement(context, 1, nullptr);
  ReplaceDlgDispStringCmnItem(page, TableOf("Property_0"), TAB_MYTAB_TEMPLATE, 0);
  if (const Cfg_DispStringRow* table = TableOf("Property_MT1")) ReplaceDlgDispString(page, table);
  if (Ui_GetWindowsVersionCode() > UI_WINDOWS_2000)
    if (HWND edit = GetDlgItem(page, TAB_MYTAB_EDIT_BUTTON)) {
      // The low four bits of a button's style hold its type. As a plain push button it sends
      // NM_CUSTOMDRAW, which Notify answers by drawing the icon. On Windows 2000 and earlier the
      // template's type is left alone, and DrawItem serves the button if it is owner-drawn.
      const LONG style = GetWindowLongW(edit, GWL_STYLE);
      SetWindowLongW(edit, GWL_STYLE, (style & ~0xF) | BS_PUSHBUTTON);
    }
  if (Ui_PageKindValues* values = Tab_PageValuesOf(context, TAB_KIND_MYTAB))
    values->hToolWnd = CreateToolWnd(page);
  Tab_RebuildMyTabChild(page, context, FALSE, TRUE);
  ApplyPermission(page, context);
  EnableEditButton(page, context);
  return 0;
}

void Rebuild(HWND page, const void* context) {
  Tab_RebuildMyTabChild(page, context, TRUE, FALSE);
}

INT_PTR SetActive(HWND page, const void* context) {
  // The settings are rechecked before a pending rebuild, so the rebuilt controls start from the
  // checked values.
  Tab_RecheckSheetSettings(page, context, TAB_MYTAB_TEMPLATE, TRUE, FALSE, TAB_NORMALISE_ALL);
  if (Tab_MyTabRecord* record = RecordOf(context)) {
    // The marker is up while My Tab is the active page and Notify clears it on leaving. Lookups of
    // hosted controls from other pages depend on it.
    record->Marker = TAB_MYTAB_MARKER;
    record->bPopupOpen = 0;
    if (record->Flags & TAB_MYTAB_REBUILD_PENDING) Rebuild(page, context);
  }
  HWND sheet = GetParent(page);
  // Moves the focus to the sheet's tab control. The message is posted, so it is handled after the
  // current page change, and the nonzero last argument says that the first one is a window handle.
  if (HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)))
    PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), 1);
  Prv_EnableWebButton(page, context);
  ApplyPermission(page, context);
  return 0;
}

void Apply(HWND page, const void* context) {
  Ui_NotifyHostItemChanged(context, 6);
  if (const Ui_PageState* state = Ui_GetPageState(context))
    Ui_WriteExcelJobCtrl(Ui_GetPrinterHandle(context), state->nExcelJobCtrl, Cfg_GetMakerName());
  const Tab_MyTabRecord* record = RecordOf(context);
  HWND hide = record && record->hChild ? GetDlgItem(record->hChild, TAB_MYTAB_GUIDE_HIDE) : nullptr;
  // The check box is saved just while it is enabled. Otherwise the stored choice stays untouched.
  // GuideShown reads this choice at the next layout.
  if (hide && IsWindowEnabled(hide)) {
    Tab_MyTabInfo info = {SendMessageW(hide, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1u : 0u};
    Tab_WriteMyTabInfo(context, &info, sizeof info);
  }
  (void)page;
}

// Help and apply are finished here and do not reach the child. The other notifications are passed
// on to the child procedure by a direct call, after the page's own work for activation.
INT_PTR Notify(HWND page, const void* context, WPARAM wParam, LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header) return 0;
  switch (header->code) {
    case static_cast<UINT>(PSN_HELP):
      Ui_ShowHelp(page, HELP_CONTEXT, 200);
      return 0;
    case static_cast<UINT>(PSN_APPLY):
      Apply(page, context);
      return 0;
    case static_cast<UINT>(PSN_SETACTIVE):
      SetActive(page, context);
      break;
    case static_cast<UINT>(PSN_KILLACTIVE):
      // Zero allows the page to be left. It is set before the child runs, so that a refusal
      // written by the child is not overwritten.
      SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
      break;
  }
  Tab_MyTabRecord* record = RecordOf(context);
  INT_PTR result = 0;
  if (record && record->hChild)
    result = Prc_DocMyTabChildProc(record->hChild, WM_NOTIFY, wParam, lParam);
  if (header->code == static_cast<UINT>(PSN_KILLACTIVE)) {
    // The record is read again because the child procedure has just run. My Tab stops counting as
    // active just when the leave was not refused with 1 and is not a synthetic one, for which the
    // marker has to survive.
    record = RecordOf(context);
    if (GetWindowLongPtrW(page, DWLP_MSGRESULT) != 1 && record &&
        !(record->Flags & TAB_MYTAB_SYNTHETIC_LEAVE)) {
      record->Marker = 0;
      record->bPopupOpen = 0;
    }
  }
  // The icon button is painted completely in the first drawing stage. The dialog result then tells
  // the button to skip its own drawing, and the return value 1 makes that result count.
  if (header->code == NM_CUSTOMDRAW && header->idFrom == TAB_MYTAB_EDIT_BUTTON && !result) {
    const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(lParam);
    if (draw->dwDrawStage == CDDS_PREPAINT) {
      Tab_DrawIconButton(draw, 5, -1, 927);
      SetWindowLongPtrW(page, DWLP_MSGRESULT, CDRF_SKIPDEFAULT);
      return 1;
    }
  }
  return result;
}

void AfterPaperPopup(HWND page, const void* context) {
  Rebuild(page, context);
  SetActive(page, context);
}

INT_PTR Command(HWND page, const void* context, WPARAM wParam, LPARAM lParam) {
  Tab_MyTabRecord* record = RecordOf(context);
  // The whole wParam is compared, including the notification code in its high word. A button click
  // has the code 0, so clicks match and other notifications of the same controls fall through.
  switch (wParam) {
    case TAB_MYTAB_EDIT_BUTTON:
      if (Tab_OpenEditMyTab(page, context, Tab_GetMyTabPageHooks()))
        Tab_RebuildMyTabChild(page, context, TRUE, FALSE);
      return 1;
    case TAB_MYTAB_DEFAULT:
      if (record && record->hChild)
        return Prc_DocMyTabChildProc(record->hChild, WM_COMMAND, wParam, lParam);
      return 0;
    case TAB_MYTAB_ENTRY_SELECT: {
      const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
      const LPARAM param = reinterpret_cast<LPARAM>(context);
      if (config && config->EntryPaperType == 1) {
        // For this paper type the result 2 leaves the page as it was. The profile dialog in the
        // other branch is followed by a rebuild whatever it returns.
        if (UiKit_OpenEntryNameSelect(page, param) != 2) AfterPaperPopup(page, context);
      } else {
        UiKit_OpenPaperProfileSelect(page, param);
        AfterPaperPopup(page, context);
      }
      return 1;
    }
    case TAB_MYTAB_DEFAULT_PAPER: {
      Ui_PageState* state = Ui_GetPageState(context);
      const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
      const OEMDEV* settings = Ui_GetPrivateDevMode(context);
      // Set before the dialog opens, so that it is in the page state while the dialog runs: 1 when
      // the default source is the automatic tray, otherwise 0.
      if (state && config && settings)
        state->bDefaultPaperPopup = settings->nDefaultSource == Cst_AutoTrayId(config) ? 1 : 0;
      if (UiKit_OpenDefaultPaperSetting(page, reinterpret_cast<LPARAM>(context)) == 1) {
        // On result 1 the sheet is told that the page has changed, which enables its Apply button,
        // and the controls are rebuilt from the new settings. The activation work below runs for
        // any result.
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
        EasySet_MarkModified(page, Ui_GetPrivateDevMode(context));
        Rebuild(page, context);
      }
      SetActive(page, context);
      EnableEditButton(page, context);
      return 1;
    }
  }
  return 0;
}

INT_PTR ContextMenu(HWND page, const void* context, WPARAM wParam, LPARAM lParam) {
  Tab_MyTabRecord* record = RecordOf(context);
  // The flag swallows a single context menu message and clears itself.
  if (record && (record->Flags & TAB_MYTAB_SKIP_CONTEXTMENU)) {
    record->Flags &= ~TAB_MYTAB_SKIP_CONTEXTMENU;
    return 0;
  }
  HWND target = reinterpret_cast<HWND>(wParam);
  if (target == page) {
    // The casts to SHORT keep the sign of screen coordinates, which are negative on a monitor left
    // of or above the primary one. A low word of 0xFFF6 is -10, not 65526.
    const POINT point = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    target = Prv_HitTestPaneButtons(page, target, point);
  }
  Ui_ShowHelp(target, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kPageHelp));
  return 0;
}

// Ids that are not in the page's table are ignored.
INT_PTR Help(const HELPINFO* info) {
  if (!info) return 0;
  for (const Tab_HelpPair* h = kPageHelp; h->ControlId; ++h)
    if (h->ControlId == info->iCtrlId) {
      Ui_ShowHelp(static_cast<HWND>(info->hItemHandle), HELP_WM_HELP,
                  reinterpret_cast<ULONG_PTR>(kPageHelp));
      return 0;
    }
  return 0;
}

// Works out a requested position in pixels and leaves the limits to Tab_ScrollMyTab, so the cases
// need no range checks.
INT_PTR VScroll(HWND page, const void* context, WPARAM wParam, LPARAM lParam) {
  Tab_MyTabRecord* record = RecordOf(context);
  HWND bar = reinterpret_cast<HWND>(lParam);
  if (!record || !bar || GetDlgCtrlID(bar) != TAB_MYTAB_SCROLL_BAR) return 0;
  int position = record->nScrollPos;
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      position -= 20;
      break;
    case SB_LINEDOWN:
      position += 20;
      break;
    case SB_PAGEUP:
      position -= record->nPageStep;
      break;
    case SB_PAGEDOWN:
      position += record->nPageStep;
      break;
    case SB_THUMBTRACK:
      // The message carries just 16 bits of the thumb position, so tracking is exact up to 32767
      // pixels.
      position = static_cast<SHORT>(HIWORD(wParam));
      break;
    case SB_TOP:
      position = 0;
      break;
    case SB_BOTTOM:
      // This lies past the last valid position and is clamped. With a range of 1000 and 400
      // visible the result is 600.
      position = record->nScrollRange;
      break;
    default:
      return 0;
  }
  Tab_ScrollMyTab(page, bar, record, position);
  return 0;
}

INT_PTR MouseWheel(HWND page, const void* context, WPARAM wParam) {
  Tab_MyTabRecord* record = RecordOf(context);
  HWND bar = GetDlgItem(page, TAB_MYTAB_SCROLL_BAR);
  // The wheel scrolls the area just while the scroll bar itself has the focus.
  if (!record || !bar || GetFocus() != bar) return 0;
  const int delta = static_cast<SHORT>(HIWORD(wParam));
  // One wheel notch is 120, which gives 30 pixels. Turning the wheel forward gives a positive
  // delta and so a smaller position, towards the top.
  Tab_ScrollMyTab(page, bar, record, record->nScrollPos - delta / 4);
  return 0;
}

// The pane shows the Basics page's paper picture.
constexpr Ui_PageItems kItems = {TAB_PAGE_BASICS, 0, 1123, 1235, true, ToolWnd, nullptr, 0};

INT_PTR DrawItem(HWND page, const void* context, const DRAWITEMSTRUCT* item) {
  if (!item) return 0;
  // The edit button arrives here when it is owner-drawn. The other items go to the shared drawing
  // code with this page's entry in kItems.
  if (item->CtlID == TAB_MYTAB_EDIT_BUTTON) {
    Tab_DrawOwnerIconButton(page, TAB_MYTAB_EDIT_BUTTON, item, 920);
    return 1;
  }
  return Ui_DrawPageItem(page, context, item, kItems) ? 1 : 0;
}

// Message 1125: the list tips of the hosted drop lists, with the controls'
// own procedures in front while they are installed.
void Refresh(const void* context) {
  Tab_MyTabRecord* record = RecordOf(context);
  if (!record || !record->pPages || !record->hChild || !record->pControls) return;
  const DWORD count = record->pControls->Count;
  // Exchanges the installed procedure of each control with the saved one. The first call puts the
  // controls' own procedures in place and keeps the host procedure in the array, and the second
  // reverses that. The calls must come in pairs, or pSavedProcs is left holding the host
  // procedure.
  auto swap = [&] {
    for (DWORD i = 0; i < count; ++i) {
      HWND control = record->pControlWindows ? record->pControlWindows[i] : nullptr;
      if (!control || !record->pSavedProcs[i]) continue;
      record->pSavedProcs[i] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
          control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record->pSavedProcs[i])));
    }
  };
  swap();
  Tab_AddMyTabListTips(record->hChild, context);
  swap();
}

}  // namespace

DLLEXPORT INT_PTR CALLBACK Prc_DocMyTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR hookResult = 0;
  // The page chain sees each message first. When it takes one, its result is returned and nothing
  // below runs.
  if (Tab_RunPageChain(TAB_KIND_MYTAB, page, message, wParam, lParam, &hookResult))
    return hookResult;
  const void* context = ContextOf(page);
  switch (message) {
    case WM_INITDIALOG:
      return InitDialog(page, lParam);
    case WM_DESTROY:
      // The child is destroyed explicitly while the page is still handling its own WM_DESTROY,
      // before the list tips are released. Windows would otherwise destroy it after this message.
      Tab_RebuildMyTabChild(page, context, FALSE, FALSE);
      UiKit_ReleaseListTips(context, page);
      return 0;
    case WM_PAINT:
      return Tab_PaintPageLogo(page, 1);
    case WM_DRAWITEM:
      return DrawItem(page, context, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_NOTIFY:
      // A dialog can receive messages before WM_INITDIALOG has stored its context, so
      // notifications and commands without one are ignored.
      return context ? Notify(page, context, wParam, lParam) : 0;
    case WM_HELP:
      return Help(reinterpret_cast<const HELPINFO*>(lParam));
    case WM_CONTEXTMENU:
      return ContextMenu(page, context, wParam, lParam);
    case WM_COMMAND:
      return context ? Command(page, context, wParam, lParam) : 0;
    case WM_VSCROLL:
      return VScroll(page, context, wParam, lParam);
    case WM_MOUSEWHEEL:
      return MouseWheel(page, context, wParam);
    case TAB_MSG_LIST_TIPS:
      Refresh(context);
      return 0;
  }
  return 0;
}
