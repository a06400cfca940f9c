// The "Per Page Setting" popup (2297) of the Cover Page: the sheet's ten
// per-page setting lists, the one the document uses, and the rows of that
// list. The list view shows the document's start, one item per row and the
// document's end; one row at a time is edited below it (its page range,
// one setting at a time through the setting list and the value list, its
// caption and caption position on a tab sheet, the sheets it inserts). The
// popup works on copies of the ten lists kept in the rules' input record
// (where the constraint rules and the child popups read them); OK hands
// copies back to the sheet, Cancel puts back the lists and the settings as
// they were at the opening.
//
// Its parts beside it: the setting kinds (per_page_setting_kinds.cpp),
// the page-range checks (per_page_ranges.cpp), what the rules keep
// (per_page_rules_store.cpp), the working lists (per_page_working_lists.cpp)
// and the drawing (per_page_drawing.cpp).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/device_config_record.h"
#include "common/disp_string_catalogue.h"
#include "common/inter_sheet_list.h"
#include "common/option_catalogue.h"
#include "common/owner_draw_items.h"
#include "common/page_context.h"
#include "common/page_range.h"
#include "common/page_state.h"
#include "common/tray_sections.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/paper_predicates.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/default_per_page_row.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/inter_sheet_rows.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/page_kinds.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/ui_tables.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/shift_ranges.h"
#include "uiproc/popups/per_page_list_view.h"
#include "uiproc/popups/per_page_popup_shared.h"
#include "uiproc/popups/per_page_popup_state.h"
#include "uiproc/popups/per_page_preview.h"
#include "uiproc/stores/paper/entry_paper_names.h"
#include "uiproc/stores/paper/paper_profile_store.h"
#include "uiproc/stores/per_page/per_page_list.h"

namespace per_page_popup {

// One array holds two tables. The pairs of control id and help id run up to the 0, 0 pair; the ids
// after it, ended by a single 0, are the controls UpdateEnables turns off when the settings may
// not be changed. A control added to the popup may need an entry in both parts, and the 0, 0 pair
// must stay between them.
const int32_t kHelpTable[] = {
    1139, 3210, 1539, 3210, 1087, 3220, 1092, 3220, 1095, 3230, 1612, 3240, 1105, 3250, 1102, 3255,
    1098, 3260, 1109, 3270, 1107, 3280, 1100, 3290, 1284, 3300, 1609, 3300, 1613, 3310, 1614, 3310,
    2234, 3310, 1616, 3320, 1610, 3320, 2299, 3360, 2300, 3360, 2301, 3360, 2302, 3360, 1674, 3330,
    1676, 3330, 1618, 3340, 1146, 3340, 1620, 3350, 1015, -1, 1016, -1, 1199, -1, 1235, -1, 1069,
    -1, 1032, POP_HELP_DEFAULT, 0, 0,
    // may not change settings
    1139, 1087, 1092, 1095, 1102, 1098, 2298, 1107, 1100, 1109, 1284, 1613, 1614, 2234, 1616, 1610,
    1612, 1105, 1618, 1146, 1674, 1676, 2299, 2300, 2301, 2302, 0};

const Pop_ClipItem kClipItems[] = {{1139, UI_CLIP_STATIC, nullptr},
                                   {1087, UI_CLIP_STATIC, nullptr},
                                   {kListName, UI_CLIP_COMBO_ITEMS, u"PerPageListName Combo"},
                                   {kListNameEdit, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {kAdd, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {kDelete, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {kIndexPaper, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {kPunch, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {kStaple, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {1613, UI_CLIP_STATIC, nullptr},
                                   {2234, UI_CLIP_STATIC, nullptr},
                                   {kSettings, UI_CLIP_LIST_ITEMS, u"PerPageAddEdit List"},
                                   {1616, UI_CLIP_STATIC, nullptr},
                                   {kValues, UI_CLIP_COMBO_ITEMS, u"PerPageSettingChange Combo"},
                                   {kPositionLabel, UI_CLIP_STATIC, nullptr},
                                   {kPosition, UI_CLIP_COMBO_ITEMS, u"PerPageTabPosition Combo"},
                                   {kCaptionLabel, UI_CLIP_STATIC, nullptr},
                                   {kCaptionDetail, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {IDOK, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {IDCANCEL, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {POP_ID_HELP, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {}};

// The popup's state is this one global, reset by Prepare and released in WM_DESTROY, so two of
// these popups cannot be open at the same time.
Working g;

// The record is the one the constraint rules read, so a change made through State() is visible to
// the next rule run without any copying.
Pop_PerPagePopupState& State() {
  return *Cst_PerPageInputs();
}
Pop_PerPageList* List() {
  return State().CurrentList;
}
// Without a current list the count is 0. Loops over the rows then do nothing, and SelectedRow
// gives -1, which is why code that has a row index of 0 or more may use List() without testing it.
uint32_t RowCount() {
  return List() ? List()->Head.nRowCount : 0;
}
const Cfg_DeviceConfig* Config() {
  return Ui_GetDeviceConfig();
}
HWND HintWindow(const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_COVER_PAGE);
}
HWND CoverHints(HWND, const void* context) {
  return HintWindow(context);
}
HWND View(HWND popup) {
  return GetDlgItem(popup, kView);
}

const Cfg_DispStringRow* PopupStrings() {
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_PerPageSetting", 0);
  return table ? table->Rows : nullptr;
}
// The fallback is used when the key is not found and also when its text is empty. The buffer holds
// 63 characters and the closing zero.
std::u16string DisplayString(const char* key, LPCWSTR fallback) {
  WCHAR text[64] = {};
  if (Ui_GetDisplayString(PopupStrings(), key, text, 64) && text[0]) return text;
  return fallback;
}

// ---- the list view ----

Pop_PerPageRow* RowOfItem(HWND popup, int item) {
  // Item 0 is the start, items 1 to RowCount() are rows and the next one is the end. The start and
  // end items carry 1 or 2 as item data instead of a pointer, so the range test has to come before
  // the cast below.
  if (item < 1 || static_cast<uint32_t>(item) > RowCount()) return nullptr;
  LVITEMW lv = {};
  lv.mask = LVIF_PARAM;
  lv.iItem = item;
  if (!SendMessageW(View(popup), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lv))) return nullptr;
  // The pointer leads into the list's pRows array. Once rows are added, removed or swapped, the
  // items must be rebuilt with FillView before their data is used again.
  return reinterpret_cast<Pop_PerPageRow*>(lv.lParam);
}

// The selected item as the popup last took it (the list view drops its
// selection for a moment while the user picks another item).
int SelectedItem(HWND) {
  return g.Current;
}
// The selected row's index in the list (0-based), -1 when the start or the
// end item (or nothing) is selected.
int SelectedRow(HWND popup) {
  const int item = SelectedItem(popup);
  if (item < 1 || static_cast<uint32_t>(item) > RowCount()) return -1;
  return item - 1;
}

// The columns the document's start and end items fill (their label is
// their own).
bool DocumentColumn(int kind) {
  switch (kind) {
    case kPrintType:
    case kPaperSource:
    case kStapleKind:
    case kHolePunch:
    case kOutputSize:
    case kPaperProfile:
    case kEntryPaper:
    case kFeedDirection:
    case kStapleWidth:
    case kGlossy:
      return true;
  }
  return false;
}

// The column texts of an item: a row's, or with document set the
// document's values in the columns that show them.
void SetItemTexts(HWND view, int item, const Pop_PerPageRow* row, bool document = false) {
  // The column number counts the available kinds in the order of kKinds. AddColumns and
  // InsertEndItem count the same way; if one of these loops skipped other kinds, texts would land
  // under the wrong titles.
  int column = 0;
  for (const KindInfo& k : kKinds) {
    if (!Available(k.Kind)) continue;
    // Column 0 of the start and end items holds the label given at insertion, so it is stepped
    // over rather than overwritten.
    if (document && column == 0) {
      ++column;
      continue;
    }
    std::u16string text;
    // The text stays empty without a row, and for a document column that DocumentColumn does not
    // name. The empty text is still sent, which clears whatever the cell showed before.
    if (row && (!document || DocumentColumn(k.Kind))) text = Pop_PerPageRowColumnText(k.Kind, *row);
    LVITEMW lv = {};
    lv.iSubItem = column++;
    lv.pszText = const_cast<LPWSTR>(text.c_str());
    SendMessageW(view, LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
  }
}

// The document's own values in the shape of a row, for the columns of the
// start and end items: its sides, paper source, staple, punch, output
// size, paper profile, the entry paper of its tray, feed direction,
// staple width and glossy mode. An unstapled or unpunched document shows
// the option of id 0; the other columns stay empty.
Pop_PerPageRow DocumentRow(const OEMDEV& s) {
  Pop_PerPageRow row = {};
  // The same rule gives the item data of the start and end items: 1 for nDuplex 1, and 2 for every
  // other value.
  row.nPrintType = s.nDuplex == 1 ? 1 : 2;
  row.nPaperSource = s.nDefaultSource;
  row.nStaple = static_cast<int16_t>(s.bStaple ? s.nStapleMode : 0);
  row.nHolePunch = static_cast<int16_t>(s.bPunch ? s.nPunchNum : 0);
  row.fgUseTabPaper = 0;
  row.nOutPaperSize = s.nOutPaperSize;
  row.nPPSPPFValue = s.InTrayPPFValue;
  const OemDev_EntryName& entry = s.TrayEntryNameSetInfo.InTaryEntryName;
  row.nPPSEntryNameIndex = entry.nEntryNameIndex;
  std::memcpy(row.szPPSEntryName, entry.szValueEntryName, sizeof row.szPPSEntryName);
  // Index 0 means that no entry paper is chosen, so the name copied just above is replaced by the
  // "no entry paper" text. Both copies take the size of the target field, so the sources must be
  // at least that large.
  if (entry.nEntryNameIndex == 0) {
    WCHAR text[128] = {};
    Pop_GetNoEntryPaperText(text);
    std::memcpy(row.szPPSEntryName, text, sizeof row.szPPSEntryName);
  }
  row.nFeedDirection = s.nFeedDirection;
  row.nStapleWidth = s.nStapleWidth;
  row.nPPSGlossyMode = s.bGlossyMode;
  return row;
}

// The document's start or end item: its label and one-sided (1) or
// two-sided (2) image as item data, the document's values in its columns.
void InsertEndItem(HWND popup, const void* context, int item, bool start) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  std::u16string text = start ? DisplayString("PPList_PrintTypeStart", u"Start")
                              : DisplayString("PPList_PrintTypeEnd", u"End");
  LVITEMW lv = {};
  lv.mask = LVIF_TEXT | LVIF_PARAM;
  lv.iItem = item;
  lv.pszText = text.data();
  lv.lParam = s && s->nDuplex == 1 ? 1 : 2;
  const auto at = static_cast<int>(
      SendMessageW(View(popup), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lv)));
  if (at >= 0 && s) {
    const Pop_PerPageRow document = DocumentRow(*s);
    SetItemTexts(View(popup), at, &document, true);
    // The document's paper source is one of the model's trays, which the
    // rows' source list does not name.
    const Cfg_DeviceConfig* c = Config();
    // The columns are counted a second time to find the paper source cell, whose text from
    // SetItemTexts is replaced by the tray's name. If no tray row has the document's source value,
    // the first text stays.
    int column = 0;
    for (const KindInfo& k : kKinds) {
      if (!Available(k.Kind)) continue;
      if (k.Kind == kPaperSource && c && c->InTray) {
        for (const Cfg_InTrayRow* r = c->InTray; r->Head.Keyword[0]; ++r) {
          if (r->Head.Value != s->nDefaultSource) continue;
          // The zeroed buffer closes the name even when the table's text fills its whole field, as
          // long as that field has no more than 32 characters.
          WCHAR name[33] = {};
          std::memcpy(name, r->Text, sizeof r->Text);
          LVITEMW sub = {};
          sub.iSubItem = column;
          sub.pszText = name;
          SendMessageW(View(popup), LVM_SETITEMTEXTW, static_cast<WPARAM>(at),
                       reinterpret_cast<LPARAM>(&sub));
          break;
        }
      }
      ++column;
    }
  }
}

// Numbers the tab sheets over the whole list, because a sheet that continues depends on the rows
// before it. Callers run it after a change to the rows and before FillView or RefreshTexts, so
// that the column texts are made from the new numbers.
void NumberTabs() {
  const Cfg_DeviceConfig* c = Config();
  Pop_NumberTabs(List(), c ? c->PPS_TabPaperSetting : 0, g.Positions, g.Continued,
                 POP_TAB_NUMBERING_ROWS);
}

// Every row's nIndex becomes its position in the list.
void Renumber() {
  // The numbers start at 1, which makes nIndex equal to the row's item number in the list view.
  // FillView relies on them: a row with a number outside 1 to n gets no item.
  for (uint32_t i = 0; i < RowCount(); ++i) List()->pRows[i].nIndex = static_cast<int32_t>(i + 1);
}

// The rows in the order of their nIndex (rows whose nIndex is not one of
// 1 to n last, as they lie), so that item i shows row i - 1.
void SortByIndex() {
  const uint32_t n = RowCount();
  if (n < 2) return;
  std::stable_sort(
      List()->pRows, List()->pRows + n, [n](const Pop_PerPageRow& a, const Pop_PerPageRow& b) {
        // With three rows numbered 3, 0 and 1 the keys are 3, 4 and 1, so the order becomes 1, 3,
        // 0. The stable sort leaves rows with equal keys as they lay, and the 64-bit key keeps n +
        // 1 from overflowing.
        auto key = [n](const Pop_PerPageRow& r) -> int64_t {
          const int32_t index = r.nIndex;
          return index >= 1 && static_cast<uint32_t>(index) <= n ? index : int64_t{n} + 1;
        };
        return key(a) < key(b);
      });
}

// Rebuilds the items: start, the rows by nIndex, end.
void FillView(HWND popup, const void* context) {
  HWND view = View(popup);
  SendMessageW(view, WM_SETREDRAW, FALSE, 0);
  SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
  // Deleting the items drops the selection, so the popup has no current item until the caller
  // selects one again. SelectionChanging then finds no edited row to check and lets that selection
  // through.
  g.Current = -1;
  InsertEndItem(popup, context, 0, true);
  int item = 1;
  // For each number the whole list is searched, so the items follow nIndex and not the place in
  // memory. Rows sharing a number all appear, one after the other. SelectedRow takes item i to be
  // row i - 1, which holds only when the list is in nIndex order.
  for (uint32_t n = 1; n <= RowCount(); ++n)
    for (uint32_t i = 0; i < RowCount(); ++i)
      if (List()->pRows[i].nIndex == static_cast<int32_t>(n))
        Pop_InsertPerPageListRow(view, item++, reinterpret_cast<LPARAM>(&List()->pRows[i]));
  InsertEndItem(popup, context, item, false);
  SendMessageW(view, WM_SETREDRAW, TRUE, 0);
}

// The texts of every row item again (after the tab numbering changed).
void RefreshTexts(HWND popup) {
  // Changes the texts in place, unlike FillView, so the selection and the scroll position stay. It
  // needs the items to match the rows already, one item for each row.
  for (uint32_t i = 0; i < RowCount(); ++i)
    SetItemTexts(View(popup), static_cast<int>(i + 1), RowOfItem(popup, static_cast<int>(i + 1)));
  InvalidateRect(View(popup), nullptr, FALSE);
}

void AddColumns(HWND popup) {
  HWND view = View(popup);
  int column = 0;
  for (const KindInfo& k : kKinds) {
    if (!Available(k.Kind)) continue;
    std::u16string title = DisplayString(k.Key, k.Fallback);
    const int width = static_cast<int>(
        SendMessageW(view, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(title.c_str())));
    // The title's width times 1.2, rounded, plus 10 pixels: a title of 50 pixels gives 605 / 10 =
    // 60, plus 10 is 70. The page number and feed direction columns get another 20, here 90.
    int cx = (width * 12 + 5) / 10 + 10;
    if (k.Kind == kPageNumber || k.Kind == kFeedDirection) cx += 20;
    LVCOLUMNW col = {};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.cx = cx;
    col.pszText = title.data();
    col.iSubItem = column;
    SendMessageW(view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column++),
                 reinterpret_cast<LPARAM>(&col));
  }
}

// Setting the state sends LVN_ITEMCHANGING and LVN_ITEMCHANGED back to the popup before the call
// returns, so SelectionChanging may refuse it and SelectionChanged may already load the row.
// Callers set g.Adding first when the checks are to be left out. The item must not be -1, which
// the list view takes as all items.
void SelectItem(HWND popup, int item) {
  LVITEMW lv = {};
  lv.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  lv.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(View(popup), LVM_SETITEMSTATE, static_cast<WPARAM>(item),
               reinterpret_cast<LPARAM>(&lv));
  // The state is read back because the change may have been refused; g.Current moves only when the
  // item really is selected.
  if (SendMessageW(View(popup), LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_SELECTED))
    g.Current = item;
  SendMessageW(View(popup), LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE);
}

// ---- the editor row ----

Pop_PerPageRow& Editor() {
  // The editor row is a copy of the selected row, shared with the rules and the Caption Detail
  // popup. A change made here reaches the list only through WriteBack.
  return State().RowCopy;
}

// CurrentRow counts from 1, and 0 stands for no row; LoadSelected stores row + 1 for a selected
// one.
void ResetEditor(HWND popup, const void* context) {
  Pop_InitPerPageRow(&Editor(), popup, context);
  State().CurrentRow = 0;
}

// The editor row into the selected row and its item.
void WriteBack(HWND popup) {
  const int row = SelectedRow(popup);
  if (row < 0) return;
  Pop_PerPageRow& target = List()->pRows[row];
  // The list's row keeps its own number. The editor's copy may carry an older one, and FillView
  // would then put the row in the wrong place.
  const int32_t index = target.nIndex;
  target = Editor();
  target.nIndex = index;
  SetItemTexts(View(popup), row + 1, &target);
  InvalidateRect(View(popup), nullptr, FALSE);
}

std::u16string PagesText(HWND popup) {
  WCHAR text[POP_PER_PAGE_RANGE_CHARS] = {};
  GetDlgItemTextW(popup, kPages, text, POP_PER_PAGE_RANGE_CHARS);
  return text;
}
void ShowPages(HWND popup, const Pop_PerPageRow& row) {
  // Setting the text of an edit field sends EN_CHANGE at once. The flag makes PagesTyped return,
  // so a text shown by the popup is not taken as typed. It is set back to false and not to its
  // earlier value, so these blocks must not be nested.
  g.Updating = true;
  SetDlgItemTextW(popup, kPages, Pop_PerPageRowColumnText(kPageNumber, row).c_str());
  g.Updating = false;
}
void ShowCaption(HWND popup) {
  WCHAR text[POP_PER_PAGE_CAPTION_CHARS];
  std::memcpy(text, Editor().TabText.szText, sizeof text);
  // The caption is closed by hand, as the field may be filled to its last character.
  text[POP_PER_PAGE_CAPTION_CHARS - 1] = 0;
  g.Updating = true;
  SetDlgItemTextW(popup, kCaption, text);
  g.Updating = false;
}

// ---- the lists below ----

void FillSettings(HWND popup) {
  g.Updating = true;
  const auto kept = static_cast<int>(Ui_ListGetCurSel(popup, kSettings));
  Ui_ListResetContent(popup, kSettings);
  // For a row marked as declined the list shows the values of the default row, while the editor
  // row itself stays unchanged.
  const Pop_PerPageRow& shown = Editor().fgPPSDeclined ? Pop_DefaultPerPageRow : Editor();
  int line = 0;
  for (const KindInfo& k : kKinds) {
    if (!k.InSettingList || !Available(k.Kind)) continue;
    std::u16string value = Pop_PerPageRowColumnText(k.Kind, shown);
    // A paper source without a text of its own is shown as the document's source. The replacement
    // is made in a copy, so the row keeps its value.
    if (k.Kind == kPaperSource && value.empty()) {
      Pop_PerPageRow fallback = shown;
      fallback.nPaperSource = POP_PER_PAGE_DOCUMENT_SOURCE;
      value = Pop_PerPageRowColumnText(k.Kind, fallback);
    }
    // The tab character sets the value apart from the name; Prepare places the tab stop behind the
    // widest name.
    std::u16string text = DisplayString(k.Key, k.Fallback) + u"\t" + value;
    Ui_ListAddString(popup, kSettings, text.c_str());
    // Each line carries its kind as item data, because unavailable kinds are left out and the line
    // number therefore does not tell the kind.
    Ui_ListSetItemData(popup, kSettings, line++, k.Kind);
  }
  // The line selected before the refill is selected again if it still exists, otherwise the first.
  // g.Kind then follows the selected line, so FillValues has to be called after this function to
  // show the matching values.
  Ui_ListSetCurSel(popup, kSettings, kept >= 0 && kept < line ? kept : 0);
  const LRESULT kind =
      Ui_ListGetItemData(popup, kSettings, static_cast<int>(Ui_ListGetCurSel(popup, kSettings)));
  if (kind != LB_ERR) g.Kind = static_cast<int>(kind);
  g.Updating = false;
}

void FillValues(HWND popup, const void* context) {
  g.Updating = true;
  Ui_ComboResetContent(popup, kValues);
  if (g.Kind == kPaperProfile) {
    Pop_FillPaperProfileCombo(popup, context, kValues);
    Pop_SelectPaperProfileByNumber(popup, kValues, &Editor().nPPSPPFValue);
  } else if (g.Kind == kEntryPaper) {
    // Entry papers that cannot be fed from the row's tray (the document's
    // when the row takes its paper) are marked.
    const OEMDEV* s = Ui_GetPrivateDevMode(context);
    // A row that takes the document's paper has no tray of its own, so the entry papers are
    // measured against the document's default source.
    int32_t tray = Editor().nPaperSource;
    if (tray == POP_PER_PAGE_DOCUMENT_SOURCE && s) tray = s->nDefaultSource;
    Pop_MarkStoppedEntryPapers(Pop_GetEntryPaperRows(context), tray, kValues,
                               s ? s->bPerfectBinding : 0);
    Pop_FillEntryPaperNameCombo(popup, context, kValues);
    // The first entry with the row's number is chosen. If none has it, -1 leaves the combo without
    // a selection.
    int chosen = -1;
    const auto count = static_cast<int>(Ui_ComboGetCount(popup, kValues));
    for (int i = 0; i < count && chosen < 0; ++i) {
      const LRESULT data = Ui_ComboGetItemData(popup, kValues, i);
      if (data == CB_ERR || !data) continue;
      if (reinterpret_cast<const Pop_EntryPaperRow*>(data)->Number == Editor().nPPSEntryNameIndex)
        chosen = i;
    }
    Ui_ComboSetCurSel(popup, kValues, chosen);
  } else {
    if (g.Kind == kOutputSize) MarkOutSizes(context);
    size_t size = 0;
    int index = 0, chosen = -1;
    // The option tables have rows of different sizes, so the walk goes by bytes with the size
    // OptionRows reports and ends at a row with an empty keyword. Each item keeps a pointer to its
    // table row, which ReadValue reads back, so the tables must outlive the combo's contents.
    for (const BYTE* r = OptionRows(g.Kind, &size); r && HeadOf(r).Keyword[0]; r += size) {
      Ui_ComboAddString(popup, kValues, 0, TextOf(r, size).c_str());
      Ui_ComboSetItemData(popup, kValues, index, reinterpret_cast<LPARAM>(r));
      if (HeadOf(r).Value == ValueOf(Editor(), g.Kind)) chosen = index;
      ++index;
    }
    Ui_ComboSetCurSel(popup, kValues, chosen);
  }
  g.Updating = false;
}

// The caption positions: continue, then 1/N .. N/N of the row's tab sheet.
void FillPositions(HWND popup) {
  g.Updating = true;
  Ui_ComboResetContent(popup, kPosition);
  // A row without a tab setting of its own falls back to the list's first one, so the combo still
  // shows that sheet's positions. With no list, n is 0 and "continue" is the only item.
  const Pop_TabSetting* tabs = List() ? Pop_TabSettingOfRow(&List()->Head, &Editor()) : nullptr;
  if (!tabs && List()) tabs = &List()->Head.TabSetting1;
  const int32_t n = tabs ? tabs->nTabsPerSet : 0;
  WCHAR text[32] = {};
  std::u16string cont = u"Continue";
  if (const BYTE* rows = Cfg_GetBuiltinRows("PerPageTabPosition"))
    if (HeadOf(rows).Keyword[0]) cont = TextOf(rows, sizeof(Cfg_TextRow));
  Ui_ComboAddString(popup, kPosition, 0, cont.c_str());
  Ui_ComboSetItemData(popup, kPosition, 0, 0);
  // Item p also has p as its data, with 0 for "continue", so a position can be used directly as a
  // combo index here and in PositionChosen. For n = 5 the items are "continue" and positions 1 to
  // 5, six in all.
  for (int32_t p = 1; p <= n; ++p) {
    Pop_FormatTabPosition(p, FALSE, n, text, 32);
    Ui_ComboAddString(popup, kPosition, 0, text);
    Ui_ComboSetItemData(popup, kPosition, p, p);
  }
  // A position beyond the sheet's tabs, such as 7 after a change to a sheet with 5 tabs, becomes
  // the default row's position. This changes the editor row alone; the list's row follows at the
  // next WriteBack.
  if (Editor().TabText.nTabPos > n)
    Editor().TabText.nTabPos = Pop_DefaultPerPageRow.TabText.nTabPos;
  Ui_ComboSetCurSel(popup, kPosition, Editor().TabText.nTabPos);
  g.Updating = false;
}

void ShowInsert(HWND popup) {
  const int32_t low = UiKit_GetPerPagePIInsertMin();
  const int32_t high = UiKit_GetPerPagePIInsertMax();
  const int32_t value = Editor().nPPSInsertPage;
  g.Updating = true;
  SendDlgItemMessageW(popup, kInsertSpin, UDM_SETRANGE32, static_cast<WPARAM>(low), high);
  // A stored number outside the limits is shown as the lowest one, but the editor row keeps what
  // it had until the user types a valid number.
  SetDlgItemInt(popup, kInsert, static_cast<UINT>(value >= low && value <= high ? value : low),
                FALSE);
  g.Updating = false;
}

// ---- enable states ----

void Enable(HWND popup, int id, bool on) {
  HWND control = GetDlgItem(popup, id);
  if (!control) return;
  // A control that is disabled while it has the focus would leave the keyboard without a target,
  // so the focus goes to the list view first. BM_SETSTATE takes back the pressed look of a button
  // disabled during its own click.
  if (!on && GetFocus() == control) {
    SendMessageW(control, BM_SETSTATE, FALSE, 0);
    SetFocus(View(popup));
  }
  EnableWindow(control, on ? TRUE : FALSE);
}

// Settings the rules keep from being changed for the edited row: an entry
// paper while the document's tray holds envelopes, a paper profile beside
// an output size or an inserter tray, a feed direction without an output
// size, a staple width without two staples.
bool KindLocked(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  // The selectors are read, changed in one field and written back, so the others keep their
  // values. The rules below look at the setting named by g.Kind, which must be up to date here.
  Cst_PassSelectors selectors = Cst_GetPassSelectors();
  selectors.PerPageColumn = g.Kind;
  Cst_SetPassSelectors(selectors);
  switch (g.Kind) {
    case kEntryPaper:
      return Cst_IsEnvelopeMedia(popup, context) != 0;
    case kPaperProfile:
      return Cst_IsPaperProfileColumnLocked(popup, s) != 0;
    case kFeedDirection:
      return Cst_IsFeedDirectionColumnLocked(popup, s) != 0;
    case kStapleWidth:
      return Cst_IsStapleWidthApplicable(s) != 0;
  }
  return false;
}

void UpdateEnables(HWND popup, const void* context) {
  const Cfg_DeviceConfig* c = Config();
  // The number of rows is limited by the model's PPS_LVEditLines and by POP_PER_PAGE_ROWS_MAX,
  // whichever is smaller. A missing configuration or a value of 0 or less leaves the constant
  // alone to decide.
  const uint32_t lines = c && c->PPS_LVEditLines > 0 ? static_cast<uint32_t>(c->PPS_LVEditLines)
                                                     : POP_PER_PAGE_ROWS_MAX;
  Enable(popup, kAdd, RowCount() < std::min<uint32_t>(lines, POP_PER_PAGE_ROWS_MAX));
  const int row = SelectedRow(popup);
  static const int kRowControls[] = {1613, 1614, 2234, 1609, 1616, 1610,
                                     1674, 1676, 1618, 1146, 1620};
  const int inserts[] = {kInsertLabel, kInsert, kInsertSpin, kInsertRange};
  Enable(popup, kIndexPaper, true);
  if (row < 0) {
    for (int id : {kUp, kDown, kDelete}) Enable(popup, id, false);
    for (int id : kRowControls) Enable(popup, id, false);
    for (int id : inserts) Enable(popup, id, false);
  } else {
    const Pop_PerPageRow& e = Editor();
    Enable(popup, kUp, row > 0);
    Enable(popup, kDown, static_cast<uint32_t>(row + 1) < RowCount());
    Enable(popup, kDelete, true);
    // A row is locked when it is in conflict and the user has declined the change as well; a
    // conflict alone leaves it editable. Up, Down and Delete do not depend on the lock, so a
    // locked row can still be moved or removed.
    const bool locked = e.fgPPSConflict && e.fgPPSDeclined;
    for (int id : kRowControls) Enable(popup, id, !locked);
    if (!locked) {
      for (int id : {kCaptionLabel, kCaption, kPositionLabel, kPosition})
        Enable(popup, id, UsesTabSheet(e));
      Enable(popup, kCaptionDetail, e.TabText.szText[0] != 0);
    }
    for (int id : inserts) Enable(popup, id, !locked && InsertsSheets(e));
    // This narrows what the loop over kRowControls enabled, so it has to come after it: the
    // setting list stays usable while the value of the chosen setting is locked.
    if (!locked && KindLocked(popup, context)) {
      Enable(popup, 1616, false);
      Enable(popup, kValues, false);
    }
  }
  Enable(popup, kDeleteAll, false);
  Ui_ShowControl(popup, kDeleteAll, FALSE);
  // This comes last because it overrides everything enabled above. The ids are those in the second
  // part of kHelpTable.
  if (!Ui_CanChangeSettings(context))
    for (const int32_t* id = Pop_DisableList(kHelpTable); *id; ++id) Enable(popup, *id, false);
}

// The picture is drawn in WM_DRAWITEM from the editor row, so this is called after that row has
// been changed.
void Repaint(HWND popup) {
  InvalidateRect(GetDlgItem(popup, kPicture), nullptr, FALSE);
}

// Fills the controls below the list view for the item in g.Current, which must be set before.
// FillSettings precedes FillValues because it sets g.Kind, the setting whose values are listed.
void LoadSelected(HWND popup, const void* context) {
  const int row = SelectedRow(popup);
  if (row >= 0) {
    Editor() = List()->pRows[row];
    State().CurrentRow = row + 1;
  } else {
    ResetEditor(popup, context);
  }
  ShowPages(popup, Editor());
  ShowCaption(popup);
  FillSettings(popup);
  FillValues(popup, context);
  FillPositions(popup);
  ShowInsert(popup);
}

// The rules over the popup's controls, then the marks the rules do not
// set, and the hints. While they run, items they refresh in the list view
// start no check of their own.
void RunChecks(HWND popup, const void* context, int control, int32_t* result = nullptr) {
  // The rules look up the column of the setting being edited.
  Cst_PassSelectors selectors = Cst_GetPassSelectors();
  selectors.PerPageColumn = g.Kind;
  Cst_SetPassSelectors(selectors);
  // The old value is kept so that a run started inside another does not clear the flag while the
  // outer one is still working.
  const bool nested = g.InPass;
  g.InPass = true;
  const int32_t r = DoConstraints(0, popup, HintWindow(context), control, -1, 0);
  g.InPass = nested;
  UpdateMarks(popup, context);
  DispHintControl(popup, context, kTemplate);
  if (result) *result = r;
}

// ---- the handlers ----

void Prepare(HWND popup, const void* context) {
  // Everything left from an earlier opening is dropped before g.Open is set; that flag tells
  // WM_DESTROY that there is something to release.
  g = Working{};
  g.Open = true;
  // The flag is raised for the whole preparation, including the first rule run, and cleared at the
  // very end. An early return added in between would leave it set.
  if (Ui_PageState* page = Ui_GetPageState(context)) page->bForcePerPageCheck = 1;
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  BuildOutputSizes(context);
  Subclass(popup);
  MakeImages(popup);
  HWND view = View(popup);
  SendMessageW(view, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  const Cfg_DeviceConfig* c = Config();
  UiKit_LimitEditFieldText(popup, context, kPages, c && c->PPS_TabPaper ? 14 : 20);
  UiKit_LimitEditFieldText(popup, context, kCaption, POP_PER_PAGE_CAPTION_CHARS - 1);
  // Tab stop of the setting list: the widest setting name, in dialog units.
  int widest = 0;
  HDC dc = GetDC(popup);
  for (const KindInfo& k : kKinds) {
    if (!k.InSettingList || !Available(k.Kind)) continue;
    const std::u16string name = DisplayString(k.Key, k.Fallback);
    SIZE size = {};
    GetTextExtentPoint32W(dc, name.c_str(), static_cast<int>(name.size()), &size);
    widest = std::max<int>(widest, size.cx);
  }
  ReleaseDC(popup, dc);
  const int baseX = LOWORD(GetDialogBaseUnits());
  // Tab stops are measured in dialog units, four to the average character width. With a widest
  // name of 80 pixels and a base of 8 the stop is 80 * 4 / 8 + 10 = 50.
  int stop = (baseX > 0 ? widest * 4 / baseX : widest) + 10;
  SendDlgItemMessageW(popup, kSettings, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));

  // The working lists must exist before CurrentList can point to one of them, and nearly all that
  // follows reads the rows through that pointer.
  MakeWorkingLists(context);
  // A number outside the ten lists (settings that never chose one) would
  // leave the rows edited here out of the job: the first list is used.
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (s && (s->CoverMFP.nPerPageList < 1 || s->CoverMFP.nPerPageList > POP_PER_PAGE_LISTS))
    s->CoverMFP.nPerPageList = 1;
  int chosen = s ? s->CoverMFP.nPerPageList - 1 : 0;
  g.Chosen = chosen;
  State().CurrentList = State().WorkingLists[chosen];
  // Sorting comes first, as Renumber writes the present order into nIndex and would wipe out the
  // order stored there.
  if (List()) {
    SortByIndex();
    Renumber();
  }
  NumberTabs();
  AddColumns(popup);
  FillView(popup, context);
  ResetEditor(popup, context);
  // Item 0 is the document's start, so the popup opens without a row to edit and the row controls
  // are off until the user picks one.
  SelectItem(popup, 0);
  FillListNames(popup);
  FillSettings(popup);
  Ui_ListSetCurSel(popup, kSettings, 0);
  FillValues(popup, context);
  FillPositions(popup);
  for (int id : kStops) UiKit_CreateStopIconTip(popup, id, UiKit_GetStopIconTable());

  ClearStapleMarks();
  RunChecks(popup, context, 0);

  // The inserted sheets: the range text is its own format.
  const int32_t low = UiKit_GetPerPagePIInsertMin();
  const int32_t high = UiKit_GetPerPagePIInsertMax();
  WCHAR format[64] = {};
  // The control's own text serves as the format and is overwritten with the result, so this can be
  // done once per opening.
  GetDlgItemTextW(popup, kInsertRange, format, 64);
  SetDlgItemTextW(popup, kInsertRange, RangeText(format, low, high).c_str());
  char digits[16];
  // The number of digits of the larger limit becomes the length limit of the edit field: a limit
  // of 99 allows two characters.
  std::snprintf(digits, sizeof digits, "%d", static_cast<int>(std::max(low, high)));
  SendDlgItemMessageW(popup, kInsert, EM_LIMITTEXT, std::strlen(digits), 0);
  SendDlgItemMessageW(popup, kInsertSpin, UDM_SETBUDDY,
                      reinterpret_cast<WPARAM>(GetDlgItem(popup, kInsert)), 0);
  SendDlgItemMessageW(popup, kInsertSpin, UDM_SETBASE, 10, 0);
  ShowInsert(popup);
  UpdateEnables(popup, context);
  // The copy is taken after the first rule run, so what that run changed in the rules' state is
  // still there when Cancel restores it.
  BackUpRuleState();

  // Controls the model does not have.
  auto hide = [popup](std::initializer_list<int> ids) {
    for (int id : ids) {
      Ui_ShowControl(popup, id, FALSE);
      Ui_EnableControl(popup, id, FALSE);
    }
  };
  if (!c || !c->PPS_TabPaper) hide({kCaptionLabel, kCaption, kCaptionDetail});
  if (!c || !c->PPS_TabPosition) hide({kPositionLabel, kPosition});
  if (!c || (c->PPS_TabPaperSetting != 1 && c->PPS_TabPaperSetting != 2)) hide({kIndexPaper});
  if (!c || !c->PPS_PunchSetting) hide({kPunch});
  if (!c || !c->PPS_StapleSetting) hide({kStaple});
  if (!c || !c->PPS_InsertPage) hide({kInsertLabel, kInsert, kInsertSpin, kInsertRange});
  if (Ui_PageState* page = Ui_GetPageState(context)) page->bForcePerPageCheck = 0;
}

// The current item selected and focused again after a refused change.
void Reselect(HWND popup) {
  if (g.Current < 0) return;
  // With g.Adding set, SelectionChanging lets the selection through without checking the text it
  // has just refused. The earlier value is put back because the caller may have set the flag
  // itself.
  const bool adding = g.Adding;
  g.Adding = true;
  SelectItem(popup, g.Current);
  g.Adding = adding;
}

// LVN_ITEMCHANGING: another item only when the edited row's text passes.
// The list view drops the old selection before it selects the new item,
// so a refusal puts the current item back. A refused click leaves its
// selection pending until the click is over (NM_CLICK): what the click
// still selects is refused as well.
BOOL SelectionChanging(HWND popup, const NMLISTVIEW* change) {
  // An item change is looked at only when an item goes from not selected to selected. Focus
  // changes, deselections and selections made under g.Adding pass, as FALSE allows the change and
  // TRUE refuses it.
  if (!(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_SELECTED) ||
      (change->uOldState & LVIS_SELECTED) || g.Adding)
    return FALSE;
  if (change->iItem == g.Current) return FALSE;
  if (g.Pending) {
    Reselect(popup);
    return TRUE;
  }
  // The start and end items have no page range to check, so leaving them is allowed. A row may be
  // left once CheckRow accepts it.
  const bool row = g.Current >= 1 && static_cast<uint32_t>(g.Current) <= RowCount();
  if (!row || CheckRow(popup)) return FALSE;
  // A selection made with the mouse ends with NM_CLICK, where ClickDone puts the old item back.
  // With the keyboard no click follows, so the current item is selected again right here.
  if (!g.KeyDown) g.Pending = true;
  Ui_FocusControl(popup, kPages);
  if (g.KeyDown) {
    Reselect(popup);
    g.KeyDown = false;
  }
  return TRUE;
}

// The click that was refused is over: its item stays unselected.
void ClickDone(HWND popup) {
  if (!g.Pending) return;
  Reselect(popup);
  g.Pending = false;
}

// Result 103 of the rules (the user agreed to what they change in the
// row): the row as the rules left it.
void TakeRulesRow(HWND popup) {
  const int row = SelectedRow(popup);
  size_t count = 0;
  Ui_PageListSlot* slots = Ui_GetPageListSlots(static_cast<size_t>(g.Chosen), &count);
  // The rules keep one memory block for each row of the list. It is copied only if the slot exists
  // and the block is at least as large as a row; otherwise the row stays as it is.
  if (row < 0 || !slots || static_cast<size_t>(row) >= count || !slots[row].hRow ||
      GlobalSize(slots[row].hRow) < sizeof(Pop_PerPageRow))
    return;
  const void* saved = GlobalLock(slots[row].hRow);
  if (!saved) return;
  Pop_PerPageRow& target = List()->pRows[row];
  // The rules' copy may hold an older number, so the row keeps its own, and with it its place in
  // the list view.
  const int32_t index = target.nIndex;
  std::memcpy(&target, saved, sizeof target);
  GlobalUnlock(slots[row].hRow);
  target.nIndex = index;
  Editor() = target;
  SetItemTexts(View(popup), row + 1, &target);
  InvalidateRect(View(popup), nullptr, FALSE);
  FillListNames(popup);
  ClearListMarkUnlessConflict();
  FillSettings(popup);
}

// LVN_ITEMCHANGED: a newly selected item is loaded into the editor.
void SelectionChanged(HWND popup, const void* context, const NMLISTVIEW* change) {
  if (!(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_SELECTED) ||
      (change->uOldState & LVIS_SELECTED))
    return;
  // Reselect puts back the item that is already current and ends here, so the text the user still
  // has to correct is not loaded over.
  if (change->iItem == g.Current) return;
  // The current item is set before LoadSelected, which finds the row to load through it.
  g.Current = change->iItem;
  LoadSelected(popup, context);
  // The start and end items have nothing to check. Nor is a check started while rows are being
  // rearranged or while the rules themselves refresh the view, which would run them inside their
  // own pass.
  if (SelectedRow(popup) >= 0 && !g.Adding && !g.InPass) {
    int32_t result = 0;
    RunChecks(popup, context, kView, &result);
    if (result == CST_RESULT_PAGE_LIST_YES) TakeRulesRow(popup);
    // After a refusal the page field shows the default range and the first setting is selected;
    // the stored row is not changed at this point.
    if (result == CST_RESULT_PAGE_LIST_NO) {
      ShowPages(popup, Pop_DefaultPerPageRow);
      Ui_ListSetCurSel(popup, kSettings, 0);
    }
    // These were filled by LoadSelected before the rules ran; they are filled again because the
    // row may have been replaced since.
    FillValues(popup, context);
    FillPositions(popup);
    ShowInsert(popup);
  }
  UpdateEnables(popup, context);
  Repaint(popup);
}

void ChangeList(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  // The setting counts the lists from 1 and the combo from 0: the third entry gives at = 2 and is
  // stored as 3. The old number is kept for the two ways back below.
  const BYTE old = s->CoverMFP.nPerPageList;
  if (SelectedRow(popup) >= 0 && !CheckList(popup, context)) {
    Ui_ComboSetCurSel(popup, kListName, old - 1);
    Ui_FocusControl(popup, kPages);
    return;
  }
  const auto at = static_cast<int>(Ui_ComboGetCurSel(popup, kListName));
  if (at < 0) return;
  // The new number is stored before the rules run, so that they judge the list about to be used.
  // Results 100 and 101 put the old one back.
  s->CoverMFP.nPerPageList = static_cast<BYTE>(at + 1);
  int32_t result = 0;
  RunChecks(popup, context, kListName, &result);
  if (result == 100 || result == 101) {
    s->CoverMFP.nPerPageList = old;
    Ui_ComboSetCurSel(popup, kListName, old - 1);
  } else if (s->CoverMFP.nPerPageList != old) {
    if (List()) Renumber();
    UseList(popup, context, at);
    Ui_ListSetCurSel(popup, kSettings, 0);
    LoadSelected(popup, context);
    EasySet_MarkModified(popup, s);
  }
  UpdateEnables(popup, context);
  Repaint(popup);
}

void SettingChosen(HWND popup, const void* context) {
  if (g.Updating) return;
  const LRESULT kind =
      Ui_ListGetItemData(popup, kSettings, static_cast<int>(Ui_ListGetCurSel(popup, kSettings)));
  if (kind == LB_ERR) return;
  // The kind is set before the rules run, since RunChecks passes it on as the column to look at.
  // The values are listed afterwards.
  g.Kind = static_cast<int>(kind);
  RunChecks(popup, context, kValues);
  FillValues(popup, context);
  UpdateEnables(popup, context);
}

// Stores the value list's choice into the editor row; false when nothing
// is chosen.
bool ReadValue(HWND popup) {
  const auto at = static_cast<int>(Ui_ComboGetCurSel(popup, kValues));
  if (at < 0) return false;
  // The paper profile combo is read by its own function and not through table rows. The profile's
  // index is also kept in a second field of the row, and the two must agree.
  if (g.Kind == kPaperProfile) {
    if (!Pop_ReadPaperProfileCombo(popup, kValues, &Editor().nPPSPPFValue)) return false;
    Editor().nPaperProFileInfoIndex = Editor().nPPSPPFValue.nPPFIndex;
    return true;
  }
  const LRESULT data = Ui_ComboGetItemData(popup, kValues, at);
  if (data == CB_ERR || !data) return false;
  if (g.Kind == kEntryPaper) {
    // The "none" row carries the no-selection text.
    const auto* entry = reinterpret_cast<const Pop_EntryPaperRow*>(data);
    Editor().nPPSEntryNameIndex = entry->Number;
    std::memcpy(Editor().szPPSEntryName, entry->Name, sizeof Editor().szPPSEntryName);
    return true;
  }
  SetValue(&Editor(), g.Kind, HeadOf(reinterpret_cast<const BYTE*>(data)).Value);
  // A row that no longer uses a tab sheet after a new print type or paper source loses its
  // caption, so no old text comes back if it becomes a tab sheet again.
  if ((g.Kind == kPrintType || g.Kind == kPaperSource) && !UsesTabSheet(Editor()))
    std::memset(Editor().TabText.szText, 0, sizeof Editor().TabText.szText);
  return true;
}

// The user paper chosen as a row's output size: its size is asked for
// (once for the two notifications one Enter key brings); the old size comes
// back when the size is not given. False when the rules refuse it.
bool AskUserPaper(HWND popup, const void* context, int16_t oldSize) {
  int32_t result = 0;
  // The choice is written to the list first, so that the list the rules work on already holds the
  // new size.
  WriteBack(popup);
  RunChecks(popup, context, kValues, &result);
  if (result == CST_RESULT_FORBIDDEN) return false;
  // A negative key state means that Enter is down. The first of the two notifications turns
  // g.Enter on and goes on to ask for the size; the second turns it off and returns true without
  // asking again.
  if (GetKeyState(VK_RETURN) < 0) {
    g.Enter = !g.Enter;
    if (!g.Enter) return true;
  }
  Ui_SetPopupOpen(context, 1);
  const INT_PTR answer =
      UiKit_OpenPerPageUserDefinedPaper(popup, reinterpret_cast<LPARAM>(context));
  Ui_SetPopupOpen(context, 0);
  // The old size goes into the editor row alone; ValueChosen writes it to the list afterwards.
  if (answer != IDOK) Editor().nOutPaperSize = oldSize;
  return true;
}

void ValueChosen(HWND popup, const void* context) {
  if (g.Updating) return;
  // The whole row is kept and not just the chosen field, because ReadValue can change several, for
  // example the caption together with the print type.
  const Pop_PerPageRow before = Editor();
  if (!ReadValue(popup)) return;
  // With the start or end item selected there is no row to change, so the choice is undone and the
  // lists are filled again from the editor row.
  bool takeBack = SelectedRow(popup) < 0;
  if (!takeBack && g.Kind == kOutputSize && Editor().nOutPaperSize == kUserPaper &&
      !g.OutSizes.empty())
    takeBack = !AskUserPaper(popup, context, before.nOutPaperSize);
  // A tab sheet holds one page only.
  if (!takeBack && UsesTabSheet(Editor())) {
    WCHAR text[POP_PER_PAGE_RANGE_CHARS];
    std::memcpy(text, Editor().szPageNumber, sizeof text);
    text[POP_PER_PAGE_RANGE_CHARS - 1] = 0;
    // A comma or a hyphen means more than one page: "3" is accepted for a tab sheet, while "3-5"
    // and "3,4" bring the message and undo the choice.
    if (std::u16string(text).find_first_of(u",-") != std::u16string::npos) {
      Ui_MessageBoxPool(popup, kCaptionSlot, kTabRangeSlot, 0, MB_ICONWARNING, 0, 0);
      takeBack = true;
    }
  }
  if (!takeBack) {
    // The row goes into the list before the rules run. If they refuse it with 100, 101 or 104, the
    // copy kept at the start is written back the same way.
    WriteBack(popup);
    int32_t result = 0;
    RunChecks(popup, context, kValues, &result);
    takeBack = result == 100 || result == 101 || result == 104;
  }
  if (takeBack) {
    Editor() = before;
    WriteBack(popup);
  }
  // The controls are filled again in either case: after a refusal the combo still shows the
  // refused choice, and after an accepted one the rules may have changed other values.
  FillSettings(popup);
  FillValues(popup, context);
  if (g.Kind == kTabPaper) FillPositions(popup);
  ShowCaption(popup);
  NumberTabs();
  RefreshTexts(popup);
  UpdateEnables(popup, context);
  Repaint(popup);
}

void PagesTyped(HWND popup, const void* context) {
  if (g.Updating) return;
  UiKit_OnEditFieldUpdate(popup, context, kPages, FALSE, 0, 0, 0);
  std::u16string text = PagesText(popup);
  // The typed text is tried in a copy of the row, so the editor row still holds the last accepted
  // text if the typing has to be undone.
  Pop_PerPageRow probe = Editor();
  std::memset(probe.szPageNumber, 0, sizeof probe.szPageNumber);
  std::memcpy(probe.szPageNumber, text.c_str(),
              std::min<size_t>(text.size(), POP_PER_PAGE_RANGE_CHARS - 1) * sizeof(WCHAR));
  const int32_t maximum = UiKit_GetPerPageNumberMax();
  // The limits are handed to the page list code before parsing. A negative maximum becomes 0, as
  // the conversion to unsigned would turn it into a huge number.
  PageList_SetMaxPageNumber(static_cast<uint32_t>(std::max(maximum, 0)));
  PageList_SetMaxPageTotal(static_cast<uint32_t>(std::max(maximum, 0)));
  PageList_Range* ranges = nullptr;
  int32_t count = 0;
  const int parsed =
      PageList_Parse(probe.szPageNumber, 0, 0, UsesTabSheet(probe) ? 1 : 0, &ranges, &count);
  // The ranges are not needed here, only the result code, so the buffer is given back whatever the
  // result was.
  Cfg_FreePageRangeBuffer(ranges);
  if (parsed == PAGELIST_ERR_SINGLE_PAGE || text == u"0" ||
      (probe.nPrintType == 4 && text == u"1")) {
    // Undone at once, the caret one character further left.
    DWORD caret = 0;
    // The caret is read before ShowPages replaces the text, which would move it. Typing "0" into
    // an empty field puts the caret at 1; the old text returns and the caret goes to 0.
    SendDlgItemMessageW(popup, kPages, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
    ShowPages(popup, Editor());
    const DWORD at = caret > 0 ? caret - 1 : 0;
    SendDlgItemMessageW(popup, kPages, EM_SETSEL, at, at);
  } else if (SelectedRow(popup) >= 0) {
    const int row = SelectedRow(popup);
    Pop_PerPageRow& target = List()->pRows[row];
    // Text that is not undone is stored as typed, even while it is incomplete; CheckRow judges it
    // when the user leaves the row. The field is cleared first so that a shorter text leaves
    // nothing of the old one behind.
    std::memset(target.szPageNumber, 0, sizeof target.szPageNumber);
    std::memcpy(target.szPageNumber, text.c_str(),
                std::min<size_t>(text.size(), 20) * sizeof(WCHAR));
    Editor() = target;
    target.nIndex = row + 1;
    NumberTabs();
    RefreshTexts(popup);
  }
  UpdateEnables(popup, context);
  Repaint(popup);
}

void CaptionTyped(HWND popup, const void* context) {
  if (g.Updating) return;
  UiKit_OnEditFieldUpdate(popup, context, kCaption, TRUE, 0, 0, 0);
  WCHAR text[POP_PER_PAGE_CAPTION_CHARS] = {};
  GetDlgItemTextW(popup, kCaption, text, POP_PER_PAGE_CAPTION_CHARS);
  std::memcpy(Editor().TabText.szText, text, sizeof text);
  // The caption goes into the list only while the page field shows the row's own range. When the
  // two differ, it stays in the editor row.
  if (SelectedRow(popup) >= 0 &&
      PagesText(popup) == Pop_PerPageRowColumnText(kPageNumber, List()->pRows[SelectedRow(popup)]))
    WriteBack(popup);
  UpdateEnables(popup, context);
  Repaint(popup);
}

void PositionChosen(HWND popup, const void* context) {
  if (g.Updating) return;
  const auto at = static_cast<int>(Ui_ComboGetCurSel(popup, kPosition));
  if (at < 0) return;
  // The old position serves both as the value to restore and as the combo index to select, which
  // works because FillPositions gives each item its index as data.
  const int32_t old = Editor().TabText.nTabPos;
  Editor().TabText.nTabPos = static_cast<int32_t>(Ui_ComboGetItemData(popup, kPosition, at));
  WriteBack(popup);
  int32_t result = 0;
  RunChecks(popup, context, kPosition, &result);
  if (result == 100 || result == 101) {
    Editor().TabText.nTabPos = old;
    WriteBack(popup);
    Ui_ComboSetCurSel(popup, kPosition, old);
  }
  NumberTabs();
  RefreshTexts(popup);
  Repaint(popup);
}

void InsertTyped(HWND popup, const void* context) {
  if (g.Updating || SelectedRow(popup) < 0) return;
  BOOL ok = FALSE;
  const int value = static_cast<int>(GetDlgItemInt(popup, kInsert, &ok, FALSE));
  // The spin control follows the typed number before it is checked against the limits.
  Pop_UpDownFollowEdit(popup, context, kInsertSpin, value);
  const int32_t low = UiKit_GetPerPagePIInsertMin();
  const int32_t high = UiKit_GetPerPagePIInsertMax();
  // An empty field gives ok = FALSE and is refused like a number outside the limits. The message
  // appears and the row keeps its last valid number.
  if (!ok || value < low || value > high) {
    Ui_MessageBoxPool(popup, kCaptionSlot, kRangeHeadingSlot, kInsertRangeSlot, MB_ICONWARNING, low,
                      high);
    return;
  }
  Editor().nPPSInsertPage = static_cast<int16_t>(value);
  WriteBack(popup);
}

void AddRow(HWND popup, const void* context) {
  if (!List()) return;
  // The flag is cleared on each way out and also before the new row is selected, so that, unlike
  // after a delete or a move, the rules do check the new row.
  g.Adding = true;
  if (SelectedRow(popup) >= 0 && !CheckList(popup, context)) {
    Ui_FocusControl(popup, kPages);
    g.Adding = false;
    return;
  }
  // The rows are numbered 1 to n first, so that n + 1 is free for the new row and places it last.
  Renumber();
  Pop_PerPageRow row = {};
  Pop_InitPerPageRow(&row, popup, context);
  row.nIndex = static_cast<int32_t>(RowCount() + 1);
  if (!Ui_InterSheetListAppend(List(), &row)) {
    g.Adding = false;
    return;
  }
  NumberTabs();
  FillView(popup, context);
  // Item 0 is the start, so the last row's item number equals the row count: the third row is item
  // 3.
  const int item = static_cast<int>(RowCount());
  g.Adding = false;
  SelectItem(popup, item);
  Ui_ListSetCurSel(popup, kSettings, 0);
  LoadSelected(popup, context);
  Ui_FocusControl(popup, kPages);
  UpdateEnables(popup, context);
  Repaint(popup);
}

void DeleteRow(HWND popup, const void* context) {
  const int row = SelectedRow(popup);
  if (row < 0) return;
  Renumber();
  Ui_InterSheetListRemove(List(), static_cast<uint32_t>(row));
  // Removing a row leaves a gap, for example 1 and 3 after the second of three is deleted;
  // numbering again gives 1 and 2.
  Renumber();
  NumberTabs();
  FillView(popup, context);
  // The row that followed takes over the selection. Deleting the second of three rows selects item
  // min(2, 3) = 2, the former third row; deleting the third selects item 3, which is now the end
  // item.
  const int item = std::min<int>(row + 1, static_cast<int>(RowCount()) + 1);
  g.Adding = true;  // no check of the row that is gone
  SelectItem(popup, item);
  g.Adding = false;
  LoadSelected(popup, context);
  RunChecks(popup, context, 0);
  UpdateEnables(popup, context);
  Repaint(popup);
  if (!CheckRow(popup)) Ui_FocusControl(popup, kPages);
}

void MoveRow(HWND popup, const void* context, int step) {
  const int row = SelectedRow(popup);
  const int other = row + step;
  // The first row cannot go up and the last cannot go down, and the start and end items are not
  // moved at all.
  if (row < 0 || other < 0 || static_cast<uint32_t>(other) >= RowCount()) return;
  if (!CheckRow(popup)) {
    Ui_FocusControl(popup, kPages);
    return;
  }
  Renumber();
  // What the rules keep of each row moves with it.
  size_t slotCount = 0;
  Ui_PageListSlot* slots = Ui_GetPageListSlots(static_cast<size_t>(g.Chosen), &slotCount);
  // The slots are swapped only if both exist. If they did not follow the rows, TakeRulesRow would
  // copy one row's saved state into the other.
  if (slots && static_cast<size_t>(std::max(row, other)) < slotCount)
    std::swap(slots[row], slots[other]);
  Ui_InterSheetListSwap(List(), static_cast<uint32_t>(row), static_cast<uint32_t>(other));
  Renumber();
  NumberTabs();
  FillView(popup, context);
  g.Adding = true;
  // The moved row stays selected: the first row moved down has other = 1 and becomes item 2. The
  // flag leaves out the check, as the row passed CheckRow above.
  SelectItem(popup, other + 1);
  g.Adding = false;
  Ui_ListSetCurSel(popup, kSettings, 0);
  LoadSelected(popup, context);
  UpdateEnables(popup, context);
  Repaint(popup);
}

// After a child popup: the checks again and the list as the child left it.
void AfterChild(HWND popup, const void* context) {
  RunChecks(popup, context, 0);
  NumberTabs();
  RefreshTexts(popup);
  Repaint(popup);
}

void OpenChild(HWND popup, const void* context, int button) {
  HandOver(popup, context);
  const auto param = reinterpret_cast<LPARAM>(context);
  switch (button) {
    case kListNameEdit:
      if (UiKit_OpenListNameEdit(popup, param) == IDOK) FillListNames(popup);
      InvalidateRect(GetDlgItem(popup, kListName), nullptr, FALSE);
      break;
    case kPunch:
      UiKit_OpenPunchSetting(popup, param);
      AfterChild(popup, context);
      break;
    case kStaple:
      UiKit_OpenStapleSetting(popup, param);
      AfterChild(popup, context);
      break;
    case kIndexPaper: {
      const Cfg_DeviceConfig* c = Config();
      // The tab counts are kept to see whether the child popup changed them. Positions chosen for
      // the old count no longer fit, so in that case all rows on a tab sheet go back to 0,
      // "continue".
      const int32_t tabs1 = List() ? List()->Head.TabSetting1.nTabsPerSet : 0;
      const int32_t tabs2 = List() ? List()->Head.TabSetting2.nTabsPerSet : 0;
      if (c && c->PPS_TabPaperSetting == 2) UiKit_OpenIndexPaperSettingEx(popup, param);
      if (c && c->PPS_TabPaperSetting == 1) UiKit_OpenIndexPaperSetting(popup, param);
      if (List() && (List()->Head.TabSetting1.nTabsPerSet != tabs1 ||
                     List()->Head.TabSetting2.nTabsPerSet != tabs2))
        for (uint32_t i = 0; i < RowCount(); ++i)
          if (UsesTabSheet(List()->pRows[i])) List()->pRows[i].TabText.nTabPos = 0;
      // The item is kept before FillView, which resets the current one. A value of -1 becomes 0,
      // since -1 would address all items.
      const int item = SelectedItem(popup);
      NumberTabs();
      FillView(popup, context);
      g.Adding = true;
      SelectItem(popup, std::max(item, 0));
      g.Adding = false;
      LoadSelected(popup, context);
      Repaint(popup);
      break;
    }
    case kCaptionDetail:
      // The Caption Detail popup edits the editor row's caption.
      if (UiKit_OpenCaptionDetail(popup, param) == IDOK) WriteBack(popup);
      Repaint(popup);
      break;
  }
  UpdateEnables(popup, context);
}

// Returning FALSE stops the OK. The selected row, the caption and then all rows are checked before
// the first list is handed over, so a failed check leaves the sheet's lists untouched by this
// function.
BOOL OkCheck(HWND popup, const void* context) {
  if (SelectedRow(popup) >= 0 && !CheckList(popup, context)) {
    Ui_FocusControl(popup, kPages);
    return FALSE;
  }
  if (SelectedRow(popup) >= 0 && !UiKit_CheckEditField(popup, context, kPages, FALSE, 0, 0, 0))
    return FALSE;
  if (!UiKit_CheckEditField(popup, context, kCaption, TRUE, 0, 0, 0)) return FALSE;
  if (!CheckAllRows(popup)) return FALSE;
  // All working lists go back, not just the current one, because the user may have switched lists
  // and edited several. A list that does not exist is skipped.
  for (int n = 0; n < POP_PER_PAGE_LISTS; ++n) {
    Pop_PerPageList* list = State().WorkingLists[n];
    if (!list) continue;
    for (uint32_t i = 0; i < list->Head.nRowCount; ++i)
      list->pRows[i].nIndex = static_cast<int32_t>(i + 1);
    HandTo(context, n, list);
  }
  return TRUE;
}

// Cancel: the sheet's lists as they were (the pattern puts the settings
// back).
void CancelLists(const void* context) {
  for (int n = 0; n < POP_PER_PAGE_LISTS; ++n)
    if (g.Backups[n]) HandTo(context, n, g.Backups[n]);
  RestoreRuleState();
}

// Sees each message before the shared popup code does. Setting *handled to TRUE ends the handling
// here; otherwise the shared code continues with the message.
INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  switch (message) {
    case WM_DESTROY:
      // The flag keeps the release from running when Prepare was not reached, and from running
      // twice.
      if (g.Open) {
        Unsubclass(popup);
        FreeImages(popup);
        FreeWorkingLists();
        g.OutSizes.clear();
        g.Open = false;
      }
      return 0;
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // The system asks for these heights while it creates the controls, before Prepare runs, so
      // nothing here may depend on the popup's state.
      if (item && (item->CtlID == static_cast<UINT>(kListName) ||
                   item->CtlID == static_cast<UINT>(kValues) ||
                   item->CtlID == static_cast<UINT>(kPosition))) {
        item->itemHeight = POP_ITEM_HEIGHT;
        *handled = TRUE;
        return 1;
      }
      return 0;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      const int id = static_cast<int>(item->CtlID);
      *handled = TRUE;
      if (id == kView) {
        DrawRow(popup, item);
        return 1;
      }
      if (id == kValues || id == kPosition || id == kListName) {
        DrawValue(item);
        return 1;
      }
      if (id == kPicture) {
        // For the start and end items there is no row, so the plain sheet is drawn; a row on a tab
        // sheet gets the tab picture.
        const Pop_PerPageRow* row = SelectedRow(popup) >= 0 ? &Editor() : nullptr;
        if (row && UsesTabSheet(*row))
          Pop_DrawPerPageTabView(context, item->hDC, popup, &item->rcItem);
        else
          Pop_DrawPerPageSheetView(item->hDC, &item->rcItem, popup, context);
        return 1;
      }
      for (int stop : kStops)
        if (id == stop) {
          UiKit_PlaceStopIcon(popup, id, item, UiKit_GetStopIconTable());
          return 1;
        }
      *handled = FALSE;
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header || !context) return 0;
      if (header->idFrom == static_cast<UINT_PTR>(kInsertSpin) &&
          static_cast<int>(header->code) == kDeltaPos) {
        *handled = TRUE;
        return Pop_UpDownDeltaToInt(reinterpret_cast<const NMUPDOWN*>(lParam), popup, context);
      }
      if (header->idFrom != static_cast<UINT_PTR>(kView)) return 0;
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      if (header->code == LVN_ITEMCHANGING) {
        const BOOL refuse = SelectionChanging(popup, change);
        // A dialog procedure hands the answer to a notification back through DWLP_MSGRESULT. With
        // the return value alone the list view would not see the refusal.
        SetWindowLongPtrW(popup, DWLP_MSGRESULT, refuse);
        *handled = TRUE;
        return refuse;
      }
      if (header->code == LVN_ITEMCHANGED) {
        SelectionChanged(popup, context, change);
        *handled = TRUE;
        return 1;
      }
      // The message is not marked as handled, so the shared code still gets the click.
      if (header->code == NM_CLICK) ClickDone(popup);
      return 0;
    }
    case kScrollToSelection:
      SendMessageW(View(popup), LVM_ENSUREVISIBLE, static_cast<WPARAM>(SelectedItem(popup)), FALSE);
      *handled = TRUE;
      return 1;
    case WM_COMMAND:
      break;
    default:
      return 0;
  }
  // Without the sheet's context there are no settings to work on, so commands are swallowed
  // instead of reaching the handlers.
  if (!context) {
    *handled = TRUE;
    return 0;
  }
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  *handled = TRUE;
  switch (id) {
    case kListName:
      // This notification comes when the user settles on an entry, not for each entry passed in
      // the open list, so the rules and their messages do not run on the way.
      if (code == CBN_SELENDOK) ChangeList(popup, context);
      return 1;
    case kSettings:
      if (code == LBN_SELCHANGE) SettingChosen(popup, context);
      return 1;
    case kValues:
      if (code == CBN_SELENDOK) ValueChosen(popup, context);
      return 1;
    case kPosition:
      if (code == CBN_SELENDOK) PositionChosen(popup, context);
      return 1;
    case kPages:
      if (code == EN_CHANGE) PagesTyped(popup, context);
      if (code == EN_KILLFOCUS) RunChecks(popup, context, kPages);
      return 1;
    case kCaption:
      if (code == EN_CHANGE) CaptionTyped(popup, context);
      return 1;
    case kInsert:
      if (code == EN_CHANGE) InsertTyped(popup, context);
      return 1;
  }
  // The cases above have dealt with the combos, the lists and the edit fields. What is left counts
  // only as a button click; anything else goes to the shared code.
  if (code != BN_CLICKED) {
    *handled = FALSE;
    return 0;
  }
  switch (id) {
    case kAdd:
      AddRow(popup, context);
      return 1;
    case kDelete:
      DeleteRow(popup, context);
      return 1;
    case kUp:
      MoveRow(popup, context, -1);
      return 1;
    case kDown:
      MoveRow(popup, context, 1);
      return 1;
    case kListNameEdit:
    case kPunch:
    case kStaple:
    case kIndexPaper:
    case kCaptionDetail:
      OpenChild(popup, context, id);
      return 1;
    case IDCANCEL:
      // The lists are put back here, and the message then stays unhandled so that the shared code
      // finishes the Cancel. OK is not in this switch either; its checks come through OkCheck in
      // the description.
      CancelLists(context);
      break;
  }
  *handled = FALSE;
  return 0;
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_PerPageSetting";
  d.HelpContext = 3201;
  d.ClipBanner = u"Per Page Settings - Edit List Dialog";
  d.ClipItems = kClipItems;
  d.Flags = POP_NO_DEFAULT | POP_NO_DISABLE_LIST;
  d.HintWindow = CoverHints;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace per_page_popup

using namespace per_page_popup;

Pop_PerPagePopupState* Pop_GetPerPagePopupState(void) {
  return Cst_PerPageInputs();
}

// The item keeps itemData as its pointer to the row, so the row must stay in place as long as the
// item exists. The first text is the page range; the other columns are filled once the list view
// has returned a valid index.
void Pop_InsertPerPageListRow(HWND view, int row, LPARAM itemData) {
  const auto* data = reinterpret_cast<const Pop_PerPageRow*>(itemData);
  std::u16string text = data ? Pop_PerPageRowColumnText(kPageNumber, *data) : u"";
  LVITEMW item = {};
  item.mask = LVIF_PARAM | LVIF_TEXT;
  item.iItem = row;
  item.lParam = itemData;
  item.pszText = text.data();
  const auto at =
      static_cast<int>(SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (at >= 0) SetItemTexts(view, at, data);
}

INT_PTR CALLBACK Pop_PerPageSettingDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
