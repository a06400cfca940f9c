// The Overlay Information popup. It edits the sheet's private settings,
// backed up at the opening: Cancel puts them back, except after an Import
// or a Delete, which change the stored form list at once; Cancel then only
// puts back the pages, the placement and the two-page switch, and answers
// OK so that the page refreshes its lists.
#include "uiproc/popups/overlay/overlay_info_popup.h"

#include <cstring>
#include <initializer_list>

#include "common/device_config.h"
#include "common/disp_string_catalogue.h"
#include "common/oemdev.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/paper_sections.h"
#include "common/printer_names.h"
#include "common/profile_store.h"
#include "common/ui_controls.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_prsht.h"
#include "platform/win_registry.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/model_hook.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/stores/overlay/form_file_header.h"
#include "uiproc/stores/overlay/form_files.h"
#include "uiproc/stores/overlay/form_store.h"
#include "uiproc/stores/overlay/overlay_form_rows.h"

namespace {

// These ids and sizes belong to this popup's own dialog resources; kItemHeight is the pixel height
// answered for the two owner-drawn drop lists, and the three template ids are told apart by
// TemplateOf.
constexpr int kHelp = 9;
constexpr int kHintIcon = 1015;
constexpr int kItemHeight = 16;
constexpr DWORD kHelpContext = 4010;
constexpr int kDetailsChars = 2048;
constexpr int kFilesTemplate = 119;
constexpr int kTwoPageTemplate = 212;
constexpr int kPrinterTemplate = 195;

// Pairs of a control id and its help id, handed to Ui_AnswerContextHelp. The zero pair closes the
// table, so a new control's pair goes before it.
const Tab_HelpPair kHelpTable[] = {
    {2122, 4052}, {1326, 4053}, {2123, 4022}, {1435, 4100}, {1436, 4100}, {1437, 4110},
    {1438, 4120}, {1278, 4070}, {1277, 4060}, {1271, 4030}, {1272, 4030}, {1274, 4040},
    {1275, 4040}, {1143, 4142}, {1210, 4144}, {1032, 4130}, {3168, 4150}, {3169, 4054},
    {3170, 4101}, {1069, -1},   {0, 0}};
// Controls that Init turns off when the user may not change settings. OK, Cancel and Help are not
// listed and so stay usable. A new control that edits settings has to be added here.
const int kNoPermission[] = {2122, 1326, 1435, 1436, 1437, 1438, 1278,
                             1277, 2123, 1271, 1272, 1274, 1275, 1032};

// The popup's own hint window (one popup is open at a time).
HWND g_toolWindow;

// The context is the dialog's creation parameter, which Init stores. Before WM_INITDIALOG this
// gives null, so messages that can come earlier must not depend on it.
const void* ContextOf(HWND popup) {
  return reinterpret_cast<const void*>(GetWindowLongPtrW(popup, DWLP_USER));
}

// Overlay_DlgType 0 means forms kept on the printer, any other value form files. Without a device
// config the answer is 1, so the popup then behaves as the file kind.
int Kind() {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  return c ? c->Overlay_DlgType : 1;
}
bool FileKind() {
  return Kind() != 0;
}
bool WithColor() {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  return c && c->OverlayInfoColor == 1;
}
// The layout is recognised by the presence of the second form list in the dialog, not by a config
// value, so it holds for whichever template was really opened.
bool TwoPageLayout(HWND popup) {
  return UiKit_HasControl(popup, TAB_OVI_OTHER_LIST) != FALSE;
}
int TemplateOf(HWND popup) {
  if (!FileKind()) return kPrinterTemplate;
  return TwoPageLayout(popup) ? kTwoPageTemplate : kFilesTemplate;
}
// The id the model hook and the display strings know the popup by.
int HookId() {
  // Both file templates share one id here: a popup opened from template 212 still reports 119 to
  // the hook and to the hint display. TemplateOf is the one that tells 212 and 119 apart.
  return FileKind() ? kFilesTemplate : kPrinterTemplate;
}

const Cfg_DispStringRow* TableOf(const char* section) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  return table ? table->Rows : nullptr;
}

// A missing or empty catalogue text falls back to the built-in wording, so callers never receive
// null as long as the built-in text is not null.
LPCWSTR Label(LPCSTR key, LPCWSTR builtin) {
  const WCHAR* text = Ui_GetLabel(key);
  return text && text[0] ? text : builtin;
}

// The context holds one untyped forms pointer for both kinds. Store and HostForms cast it by
// FileKind, and each answers null for the other kind, so a caller can't read a host list as a file
// store or the reverse.
Tab_FormStore* Store(const void* context) {
  const Tab_OvlFormsRef ref = Tab_OvlFormsOf(context);
  return ref.Forms && FileKind() ? static_cast<Tab_FormStore*>(*ref.Forms) : nullptr;
}
Tab_HostFormList* HostForms(const void* context) {
  const Tab_OvlFormsRef ref = Tab_OvlFormsOf(context);
  return ref.Forms && !FileKind() ? static_cast<Tab_HostFormList*>(*ref.Forms) : nullptr;
}
// The first node is the form chosen in the main list and the other node the one for the remaining
// pages. They are kept in the context, outside the list boxes, so a selection can be found again
// with RowOf after a list is refilled.
void* FirstNode(const void* context) {
  const Tab_OvlFormsRef ref = Tab_OvlFormsOf(context);
  return ref.FirstNode ? *ref.FirstNode : nullptr;
}
void SetFirstNode(const void* context, void* node) {
  if (const Tab_OvlFormsRef ref = Tab_OvlFormsOf(context); ref.FirstNode) *ref.FirstNode = node;
}
void* OtherNode(const void* context) {
  const Tab_OvlFormsRef ref = Tab_OvlFormsOf(context);
  return ref.OtherNode ? *ref.OtherNode : nullptr;
}
void SetOtherNode(const void* context, void* node) {
  if (const Tab_OvlFormsRef ref = Tab_OvlFormsOf(context); ref.OtherNode) *ref.OtherNode = node;
}
// The mark is cleared in Init and set by Import and Delete once they go ahead. Cancel reads it to
// decide whether a full restore of the settings is still possible.
void MarkFormsChanged(const void* context, DWORD value) {
  if (const Tab_OvlFormsRef ref = Tab_OvlFormsOf(context); ref.FormsChanged)
    *ref.FormsChanged = value;
}
bool FormsChanged(const void* context) {
  const Tab_OvlFormsRef ref = Tab_OvlFormsOf(context);
  return ref.FormsChanged && *ref.FormsChanged;
}

// The list box answers a negative number on error; it becomes 0 here, so loops and "has rows"
// tests need no check of their own.
int Count(HWND popup, int list) {
  const LRESULT n = Ui_ListGetCount(popup, list);
  return n > 0 ? static_cast<int>(n) : 0;
}
// Every negative answer becomes -1, the value that StorePositions writes for "nothing chosen".
int Selection(HWND popup, int list) {
  const LRESULT n = Ui_ListGetCurSel(popup, list);
  return n >= 0 ? static_cast<int>(n) : -1;
}
// Each row carries a pointer to its form as item data. A negative row or an LB_ERR answer gives
// null, so the result of Selection can be passed in directly.
void* RowData(HWND popup, int list, int row) {
  if (row < 0) return nullptr;
  const LRESULT data = Ui_ListGetItemData(popup, list, row);
  return data == LB_ERR ? nullptr : reinterpret_cast<void*>(data);
}
// Finds a row by pointer identity, not by name. The answer is -1 for a null node or one no longer
// listed, and passing that on to the list box leaves it without a selection.
int RowOf(HWND popup, int list, const void* node) {
  if (!node) return -1;
  for (int i = 0, n = Count(popup, list); i < n; ++i)
    if (RowData(popup, list, i) == node) return i;
  return -1;
}

// The change is told to the sheet (through the page that opened the popup)
// and to the Easy Set bar.
void Report(HWND popup, const void* context) {
  if (HWND parent = GetParent(popup))
    SendMessageW(parent, PSM_CHANGED, reinterpret_cast<WPARAM>(popup), 0);
  EasySet_MarkModified(popup, Ui_GetPrivateDevMode(context));
}

// Runs the constraint engine with the popup's hint window. Callers pass 0 when no single control
// caused the run, and ChangeByte looks at the result to see whether a value was refused.
int32_t Check(HWND popup, int controlId) {
  return DoConstraints(0, popup, g_toolWindow, controlId, -1, 0);
}

// ---- lists ----
void FillFormLists(HWND popup, const void* context) {
  // Both lists are filled from the same store in the same way, so one form has the same row number
  // in each; Delete relies on this. Refilling drops the selections, which the caller has to set
  // again.
  for (int list : {TAB_OVI_FORM_LIST, TAB_OVI_OTHER_LIST}) {
    if (!UiKit_HasControl(popup, list)) continue;
    Ui_ListResetContent(popup, list);
    if (FileKind())
      Tab_OvlAddFileRows(GetDlgItem(popup, list), Store(context), TRUE);
    else
      Tab_OvlAddHostRows(GetDlgItem(popup, list), HostForms(context), Ui_GetDeviceConfig());
  }
}

// The built-in rows end with an empty keyword, and the lookup result may be null, so every loop
// over them tests both.
const Cfg_TextRow* PagesRows() {
  return reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows("Ovl_Pages"));
}
const Cfg_TextRow* PlacementRows() {
  return reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows("Ovl_Placement"));
}

// The Pages list: the model's rows up to the first with value 0 (the
// first-page-only row is not offered here).
void FillPages(HWND popup, const void* context) {
  Ui_ComboResetContent(popup, TAB_OVI_PAGES);
  int index = 0;
  for (const Cfg_TextRow* row = PagesRows(); row && row->Head.Keyword[0] && row->Head.Value != 0;
       ++row, ++index) {
    // The item data is the row itself. It is read back elsewhere as a Cfg_OptionRow to get the
    // value, which needs the option part to lie at the start of Cfg_TextRow.
    Ui_ComboInsertString(popup, TAB_OVI_PAGES, index, row->Text);
    Ui_ComboSetItemData(popup, TAB_OVI_PAGES, index, reinterpret_cast<LPARAM>(row));
  }
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  // The row whose value equals the stored nOverlay is selected. If no offered row has that value,
  // chosen stays -1 and the list shows no selection; Ok then will not close the popup until a row
  // is picked.
  int chosen = -1;
  for (int i = 0; s && i < index && chosen < 0; ++i) {
    const auto* row =
        reinterpret_cast<const Cfg_OptionRow*>(Ui_ComboGetItemData(popup, TAB_OVI_PAGES, i));
    if (row && row->Value == s->nOverlay) chosen = i;
  }
  Ui_ComboSetCurSel(popup, TAB_OVI_PAGES, chosen);
}

void FillPlacement(HWND popup) {
  // The placement list is not part of every layout, so its absence simply ends the fill.
  if (!UiKit_HasControl(popup, TAB_OVI_PLACEMENT)) return;
  Ui_ComboResetContent(popup, TAB_OVI_PLACEMENT);
  int index = 0;
  for (const Cfg_TextRow* row = PlacementRows(); row && row->Head.Keyword[0]; ++row, ++index) {
    Ui_ComboInsertString(popup, TAB_OVI_PLACEMENT, index, row->Text);
    Ui_ComboSetItemData(popup, TAB_OVI_PLACEMENT, index, reinterpret_cast<LPARAM>(row));
  }
}

// Sets the selection from the stored nFormLaying and not from what the user clicked, so calling it
// after a refused change puts the old choice back on screen.
void SelectPlacement(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  int chosen = -1;
  for (int i = 0, n = static_cast<int>(Ui_ComboGetCount(popup, TAB_OVI_PLACEMENT));
       s && i < n && chosen < 0; ++i) {
    const auto* row =
        reinterpret_cast<const Cfg_OptionRow*>(Ui_ComboGetItemData(popup, TAB_OVI_PLACEMENT, i));
    if (row && row->Value == s->nFormLaying) chosen = i;
  }
  Ui_ComboSetCurSel(popup, TAB_OVI_PLACEMENT, chosen);
}

// The value of a drop list's chosen row; -1 without a selection.
int ChosenValue(HWND popup, int list) {
  // The value comes from the row behind the selection, not from the row number, so the order of
  // the model's rows may change without affecting stored settings. Callers must test for -1 before
  // narrowing to a byte.
  const LRESULT selection = Ui_ComboGetCurSel(popup, list);
  if (selection < 0) return -1;
  const LRESULT data = Ui_ComboGetItemData(popup, list, static_cast<int>(selection));
  if (data == CB_ERR || data == 0) return -1;
  return reinterpret_cast<const Cfg_OptionRow*>(data)->Value;
}

// The text a Pages row shows: with the two-page switch present, the
// first-page row is shown with the first-page-only row's text.
LPCWSTR PagesRowText(HWND popup, const Cfg_TextRow* row) {
  // Only the text changes; the row keeps its own value, so what is stored does not depend on the
  // wording. If the model has no first-page-only row, the row's own text is used.
  if (!row) return u"";
  if (TwoPageLayout(popup) && std::strcmp(row->Head.Keyword, "Ovl_FirstPage") == 0)
    for (const Cfg_TextRow* r = PagesRows(); r && r->Head.Keyword[0]; ++r)
      if (std::strcmp(r->Head.Keyword, "Ovl_FirstPageOnly") == 0) return r->Text;
  return row->Text;
}

// ---- details ----
void FolderOf(LPCWSTR path, LPWSTR folder, int chars) {
  // The folder is everything before the file name, without the closing backslash. For
  // "C:\Forms\a.frm" the name starts at 9, the length 9 drops to 8, and "C:\Forms" is left. A null
  // path gives an empty text, and a long one is cut to the buffer.
  folder[0] = 0;
  if (!path) return;
  const LPCWSTR name = Tab_OvlFileNameOf(path);
  int length = static_cast<int>(name - path);
  if (length > 0 && path[length - 1] == u'\\') --length;
  if (length >= chars) length = chars - 1;
  std::memcpy(folder, path, static_cast<size_t>(length) * sizeof(WCHAR));
  folder[length] = 0;
}

// The display name of the model paper of the header's size, else of the
// user-defined size row (id 256), else empty.
void PaperName(const Form_FileHeader& header, LPWSTR text, int chars) {
  text[0] = 0;
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  // The table ends at a row with an empty keyword. Width and length must both match exactly, as no
  // tolerance or rotation is applied, and the first match wins; the size row 256 is only
  // remembered on the way, because a real match may still follow it.
  if (!c || !c->PaperSize) return;
  const Cfg_PaperSizeRow* user = nullptr;
  for (const Cfg_PaperSizeRow* row = c->PaperSize; row->Head.Keyword[0]; ++row) {
    if (row->Head.Value == 256) user = row;
    if (static_cast<LONG>(row->Width) == header.lPaperWidth &&
        static_cast<LONG>(row->Length) == header.lPaperLength) {
      lstrcpynW(text, row->DisplayName[0], chars);
      return;
    }
  }
  if (user) lstrcpynW(text, user->DisplayName[0], chars);
}

// The texts shown for one form. The arrays are filled in place, while orientation and color point
// to string literals, so nothing has to be freed.
struct DetailValues {
  WCHAR form[FORM_NAME_CHARS + 1];
  WCHAR file[MAX_PATH];
  WCHAR folder[MAX_PATH];
  WCHAR paper[48];
  LPCWSTR orientation;
  LPCWSTR color;
  WCHAR resolution[16];
};

// The values are read afresh from the form file and not from the header kept in the node.
void ValuesOf(const Tab_FormFileNode* node, DetailValues& v) {
  std::memset(&v, 0, sizeof v);
  // The two pointers need an empty text before the null test: the details view passes them on even
  // when there is no node, as for the second column in one-page mode.
  v.orientation = v.color = u"";
  if (!node) return;
  Form_FileHeader header{};
  BYTE raw[FORM_HEADER_SIZE_V2] = {};
  // The reader fills the larger version 2 buffer, and only the part that Form_FileHeader describes
  // is copied. If the file can't be read, the header stays zero: orientation and colour are then
  // empty and the resolution reads "0 dpi".
  if (Tab_ReadFormFileHeader(node->pszPath, raw)) std::memcpy(&header, raw, sizeof header);
  Tab_GetFormFileHeaderName(&header, v.form, FORM_NAME_CHARS + 1);
  lstrcpynW(v.file, Tab_OvlFileNameOf(node->pszPath), MAX_PATH);
  FolderOf(node->pszPath, v.folder, MAX_PATH);
  PaperName(header, v.paper, 48);
  v.orientation = header.wOrientation == 1   ? u"Portrait"
                  : header.wOrientation == 2 ? u"Landscape"
                                             : u"";
  v.color = header.wColor == 1 ? u"Grayscale" : header.wColor == 2 ? u"Color" : u"";
  Plat_FormatW(v.resolution, 16, u"%u dpi", header.wResolution);
}

struct DetailLabel {
  LPCSTR key;
  LPCWSTR builtin;
};
// The order is fixed: DetailsView pairs each label with a value by index, Tab_OvlFormDetailsText
// uses the numbers 0 to 6 directly, and kColorLabel names the colour entry. Moving a label means
// changing all three.
const DetailLabel kLabels[] = {
    {"OvlInfo_FormName", u"Overlay Name:"},   {"OvlInfo_FileName", u"File Name:"},
    {"OvlInfo_Folder", u"Folder:"},           {"OvlInfo_Paper", u"Paper Size:"},
    {"OvlInfo_Orientation", u"Orientation:"}, {"OvlInfo_Color", u"Color:"},
    {"OvlInfo_Resolution", u"Resolution:"},
};
constexpr int kColorLabel = 5;

// The widest label in pixels (the colour label only when shown).
int WidestLabel(HWND popup) {
  HDC dc = GetDC(popup);
  if (!dc) return 0;
  // The popup's own font has to be selected, as the device context starts with another one and the
  // widths would not fit what the dialog draws. The old object goes back in before the context is
  // released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(popup, WM_GETFONT, 0, 0)));
  int widest = 0;
  for (int i = 0; i < static_cast<int>(sizeof kLabels / sizeof kLabels[0]); ++i) {
    if (i == kColorLabel && !WithColor()) continue;
    LPCWSTR text = Label(kLabels[i].key, kLabels[i].builtin);
    SIZE size{};
    if (GetTextExtentPoint32W(dc, text, lstrlenW(text), &size) && size.cx > widest)
      widest = size.cx;
  }
  SelectObject(dc, old);
  ReleaseDC(popup, dc);
  return widest;
}

// Appends "label, tab, value" to the text; the tab meets the stop that Init sets. A line that does
// not fit is cut, and a full buffer is left unchanged, so the text always stays terminated.
void AddLine(LPWSTR text, int chars, int label, LPCWSTR value) {
  WCHAR line[MAX_PATH + 80];
  Plat_FormatW(line, MAX_PATH + 80, u"%s\t%s\r\n",
               Label(kLabels[label].key, kLabels[label].builtin), value);
  const int used = lstrlenW(text);
  if (used < chars - 1) lstrcpynW(text + used, line, chars - used);
}

void AddColumn(HWND view, int index, LPCWSTR title, int width) {
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = width;
  column.pszText = const_cast<LPWSTR>(title);
  SendMessageW(view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&column));
}
void SetColumn(HWND view, int index, LPCWSTR title, int width) {
  LVCOLUMNW column = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = width;
  column.pszText = const_cast<LPWSTR>(title);
  SendMessageW(view, LVM_SETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}
// Column 0 inserts the row and the other columns only fill in an existing one, so column 0 of a
// row must be set first. LVM_INSERTITEMW takes no row in wParam, while LVM_SETITEMTEXTW expects it
// there.
void SetCell(HWND view, int row, int column, LPCWSTR text) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = const_cast<LPWSTR>(text);
  SendMessageW(view, column == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW,
               column == 0 ? 0 : static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}
void ShowHeader(HWND view, BOOL show) {
  if (HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0)))
    ShowWindow(header, show ? SW_SHOW : SW_HIDE);
}
// The count is asked of the header control, since the list view has no message for it; without a
// header the answer is 0, which makes DetailsView build the columns.
int ColumnCount(HWND view) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0));
  const LRESULT n = header ? SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) : 0;
  return n > 0 ? static_cast<int>(n) : 0;
}

// Deleting needs at least one row. Host forms have no further condition, while a form file marked
// as shared can't be deleted. With rows but no chosen file the button stays on, and Delete itself
// then returns without a selection.
bool DeleteAllowed(HWND popup, const void* context) {
  if (!Count(popup, TAB_OVI_FORM_LIST)) return false;
  if (!FileKind()) return true;
  const auto* first = static_cast<const Tab_FormFileNode*>(FirstNode(context));
  return !(first && first->bShared);
}

void DetailsView(HWND popup, const void* context) {
  HWND view = GetDlgItem(popup, TAB_OVI_DETAILS_VIEW);
  Check(popup, 0);
  SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
  const auto* first = static_cast<const Tab_FormFileNode*>(FirstNode(context));
  if (!first) {
    // Each pass removes column 0 and the rest move up, so the loop ends when the message fails on
    // an empty view.
    while (SendMessageW(view, LVM_DELETECOLUMN, 0, 0)) {
    }
    ShowHeader(view, FALSE);
    return;
  }
  const bool twoPage = Ui_ButtonGetCheck(popup, TAB_OVI_TWO_PAGE) == BST_CHECKED;
  RECT area{};
  GetClientRect(view, &area);
  // The 12 pixels leave room beside the widest label; what remains of the client width is shared
  // by the value columns.
  const int labelWidth = WidestLabel(popup) + 12;
  const int rest = area.right - area.left - labelWidth;
  // The three columns are made once, empty and without width, and afterwards only retitled and
  // resized. One-page mode keeps the third column at width 0 instead of removing it.
  if (ColumnCount(view) < 3) {
    while (SendMessageW(view, LVM_DELETECOLUMN, 0, 0)) {
    }
    for (int i = 0; i < 3; ++i) AddColumn(view, i, u"", 0);
  }
  ShowHeader(view, TRUE);
  // The first column's title: the chosen Pages row, as the user reads it
  // with the two-page switch.
  LPCWSTR firstTitle = u"";
  const LRESULT pages = Ui_ComboGetCurSel(popup, TAB_OVI_PAGES);
  if (pages >= 0) {
    const auto* row = reinterpret_cast<const Cfg_TextRow*>(
        Ui_ComboGetItemData(popup, TAB_OVI_PAGES, static_cast<int>(pages)));
    firstTitle = PagesRowText(popup, row);
    // With the two-page switch on, the first column covers the first page only, so a chosen "all
    // pages" row would mislead as a title and the first-page label replaces it.
    if (row && twoPage && std::strcmp(row->Head.Keyword, "Ovl_AllPage") == 0)
      firstTitle = Tab_OvlFirstPageLabel();
  }
  SetColumn(view, 0, u"", labelWidth);
  SetColumn(view, 1, firstTitle, twoPage ? rest / 2 : rest);
  // The second part is the remainder and not another half, so no pixel is lost: a rest of 289
  // gives 144 and 145.
  SetColumn(view, 2, twoPage ? Tab_OvlOtherPagesLabel() : u"", twoPage ? rest - rest / 2 : 0);
  Ui_EnableControl(popup, TAB_OVI_DELETE, DeleteAllowed(popup, context));
  DetailValues a, b;
  ValuesOf(first, a);
  // The other node may still be set while the switch is off, so it is used only in two-page mode;
  // otherwise b holds empty texts.
  ValuesOf(twoPage ? static_cast<const Tab_FormFileNode*>(OtherNode(context)) : nullptr, b);
  const LPCWSTR firstValues[] = {a.form,        a.file,  a.folder,    a.paper,
                                 a.orientation, a.color, a.resolution};
  const LPCWSTR otherValues[] = {b.form,        b.file,  b.folder,    b.paper,
                                 b.orientation, b.color, b.resolution};
  // The row counter runs apart from the label index because the colour label may be left out: the
  // resolution, label 6, then goes into row 5. Using the label index would leave a gap in the
  // rows.
  int row = 0;
  for (int i = 0; i < static_cast<int>(sizeof kLabels / sizeof kLabels[0]); ++i) {
    if (i == kColorLabel && !WithColor()) continue;
    SetCell(view, row, 0, Label(kLabels[i].key, kLabels[i].builtin));
    SetCell(view, row, 1, firstValues[i]);
    if (twoPage) SetCell(view, row, 2, otherValues[i]);
    ++row;
  }
  SendMessageW(view, LVM_ENSUREVISIBLE, 0, FALSE);
}

// Shows the chosen form in whichever control the template has, the list view or the text field.
// Host forms have no details. It reads the first node and, for the view, the Pages selection, so
// both must be up to date before the call.
void Details(HWND popup, const void* context) {
  if (!FileKind()) return;
  if (UiKit_HasControl(popup, TAB_OVI_DETAILS_VIEW)) {
    DetailsView(popup, context);
    return;
  }
  const auto* first = static_cast<const Tab_FormFileNode*>(FirstNode(context));
  WCHAR text[kDetailsChars];
  Tab_OvlFormDetailsText(first, WithColor() ? TRUE : FALSE, text, kDetailsChars);
  SetDlgItemTextW(popup, TAB_OVI_DETAILS, text);
  for (int id : {TAB_OVI_PREVIOUS, TAB_OVI_NEXT}) {
    if (!UiKit_HasControl(popup, id)) continue;
    const BOOL enable = first && (id == TAB_OVI_PREVIOUS ? first->pPrev : first->pNext);
    // The focus moves away before the button is disabled, since a disabled control that keeps the
    // focus would leave the keyboard without effect.
    if (!enable && GetFocus() == GetDlgItem(popup, id)) Ui_MoveFocusTo(popup, TAB_OVI_FORM_LIST);
    Ui_EnableControl(popup, id, enable);
  }
}

// ---- enable states and positions ----
void EnableStates(HWND popup, const void* context) {
  const bool rows = Count(popup, TAB_OVI_FORM_LIST) > 0;
  for (int id : {TAB_OVI_FORM_LABEL, TAB_OVI_FORM_LIST, TAB_OVI_PAGES_LABEL, TAB_OVI_PAGES,
                 TAB_OVI_PLACEMENT_LABEL, TAB_OVI_PLACEMENT})
    Ui_EnableControl(popup, id, rows);
  Ui_EnableControl(popup, TAB_OVI_DELETE, DeleteAllowed(popup, context));
  if (TwoPageLayout(popup)) {
    Ui_EnableControl(popup, TAB_OVI_TWO_PAGE, rows);
    Ui_EnableControl(popup, TAB_OVI_OTHER_LIST,
                     rows && Ui_ButtonGetCheck(popup, TAB_OVI_TWO_PAGE) == BST_CHECKED);
  }
}

void RefillPages(HWND popup, const void* context) {
  FillPages(popup, context);
}

// Copies the list selections into the settings; choosing a row alone does not do this. An entry
// without a selection is stored as -1.
void StorePositions(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  s->nFormListPos = static_cast<SHORT>(Selection(popup, TAB_OVI_FORM_LIST));
  if (!TwoPageLayout(popup)) return;
  s->nFormListPos2p = static_cast<SHORT>(Selection(popup, TAB_OVI_OTHER_LIST));
  // Two-page mode needs a form for the other pages. Without one the switch is turned off in the
  // settings first, then the constraints run, and the box and the Pages list follow the new state.
  if (s->nFormListPos2p != -1) return;
  s->bEnable2p = 0;
  Check(popup, 0);
  Ui_ButtonSetCheck(popup, TAB_OVI_TWO_PAGE, BST_UNCHECKED);
  RefillPages(popup, context);
}

// A byte setting changed through the engine's check: restored when it
// refuses; TRUE when the value changed.
bool ChangeByte(HWND popup, BYTE* field, BYTE value, int controlId) {
  const BYTE saved = *field;
  *field = value;
  // The value must already be in the settings when the engine runs, as the engine judges the
  // settings as a whole. With 1 stored and 2 refused, the field returns to 1 and the result is
  // false, so the caller reports nothing.
  if (Tab_IsRefusal(Check(popup, controlId))) *field = saved;
  return *field != saved;
}

// ---- the start check of the chosen form file ----
void CheckChosenForm(HWND popup, const void* context) {
  // Makes sure at opening that the stored position leads to a readable form file. It runs before
  // the lists are filled, so Init shows the corrected state.
  Tab_FormStore* store = Store(context);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!store || !s) return;
  bool passed = false;
  WCHAR path[TAB_FORM_VALUE_BYTES / 2 + 1] = {};
  // List positions count from 0 and store entries from 1, so position 0 reads entry 1. The test
  // for a negative position comes before the addition, because -1 would otherwise ask for entry 0.
  if ((store->hKey || store->bIniMode) && s->nFormListPos >= 0 &&
      Tab_FormStore_ReadForm(store, static_cast<DWORD>(s->nFormListPos) + 1, path,
                             TAB_FORM_VALUE_BYTES / 2 + 1)) {
    BYTE header[FORM_HEADER_SIZE_V2];
    passed = Tab_ReadFormFileHeader(path, header) != 0;
  }
  if (!passed) {
    bool changed = false;
    // An empty store turns the overlay off and sets the position to -1; otherwise the first form
    // is taken. The sheet is told only if a value really changed, so opening the popup does not
    // mark untouched settings as modified.
    if (!store->pFirst) {
      changed = s->bOverlay != 0 || s->nFormListPos != -1;
      s->bOverlay = 0;
      s->nFormListPos = -1;
    } else if (s->nFormListPos != 0) {
      s->nFormListPos = 0;
      changed = true;
    }
    if (changed) Report(popup, context);
  }
  Tab_FormStore_Save(store);
}

// ---- messages ----
INT_PTR Init(HWND popup, LPARAM lParam) {
  // The context must be stored before any other message handler looks it up through ContextOf.
  SetWindowLongPtrW(popup, DWLP_USER, lParam);
  const void* context = reinterpret_cast<const void*>(lParam);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  // The copy is taken before CheckChosenForm can correct anything, so Cancel returns to the
  // settings as they were on entry.
  if (OEMDEV* backup = Ui_GetPopupBackupDevMode(context); backup && s)
    std::memcpy(backup, s, sizeof(OEMDEV));
  ReplaceDlgDispStringCmnItem(popup, TableOf("Property_0"), TemplateOf(popup), 0);
  if (const Cfg_DispStringRow* table = TableOf("Dlg_OverlayInfo"))
    ReplaceDlgDispString(popup, table);
  g_toolWindow = CreateToolWnd(popup);
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  MarkFormsChanged(context, 0);
  if (FileKind()) {
    if (UiKit_HasControl(popup, TAB_OVI_DETAILS)) {
      // Tab stops are given in dialog units, a quarter of the base width each. A widest label of
      // 80 pixels with a base of 8 gives 80 * 4 / 8 + 4 = 44. A base of 0 is raised to 1 to avoid
      // dividing by zero.
      const LONG units = GetDialogBaseUnits();
      int base = LOWORD(units);
      if (base == 0) base = 1;
      const int stop = WidestLabel(popup) * 4 / base + 4;
      SendDlgItemMessageW(popup, TAB_OVI_DETAILS, EM_SETTABSTOPS, 1,
                          reinterpret_cast<LPARAM>(&stop));
    }
    if (HWND view = GetDlgItem(popup, TAB_OVI_DETAILS_VIEW)) ShowHeader(view, FALSE);
    CheckChosenForm(popup, context);
    FillFormLists(popup, context);
    FillPages(popup, context);
    FillPlacement(popup);
    // RowOf searches the list box, so the lists must be filled by now; a node that is not listed
    // leaves no selection.
    Ui_ListSetCurSel(popup, TAB_OVI_FORM_LIST, RowOf(popup, TAB_OVI_FORM_LIST, FirstNode(context)));
    if (TwoPageLayout(popup))
      Ui_ListSetCurSel(popup, TAB_OVI_OTHER_LIST,
                       RowOf(popup, TAB_OVI_OTHER_LIST, OtherNode(context)));
    Ui_ButtonSetCheck(popup, TAB_OVI_TWO_PAGE, s && s->bEnable2p ? BST_CHECKED : BST_UNCHECKED);
    SelectPlacement(popup, context);
  } else {
    FillFormLists(popup, context);
    FillPages(popup, context);
    Ui_ListSetCurSel(popup, TAB_OVI_FORM_LIST, RowOf(popup, TAB_OVI_FORM_LIST, FirstNode(context)));
    if (!Cfg_IsDownloadToolInstalled()) Ui_EnableControl(popup, TAB_OVI_DOWNLOAD, FALSE);
    Check(popup, 0);
  }
  EnableStates(popup, context);
  Details(popup, context);
  Check(popup, 0);
  // This comes after EnableStates and Details, which would otherwise turn some of these controls
  // on again.
  if (!Ui_CanChangeSettings(context))
    for (int id : kNoPermission) Ui_EnableControl(popup, id, FALSE);
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  if (!c || !c->PrinterOverlay_DLMgr) Ui_ShowControl(popup, TAB_OVI_DOWNLOAD, FALSE);
  // Returning 0 from WM_INITDIALOG tells the dialog manager not to set the default focus itself.
  return 0;
}

// Stores the positions and both values, but closes only if a Pages row and, for form files, a
// placement row are chosen. Values that could be read are stored even when the popup then stays
// open.
INT_PTR Ok(HWND popup, const void* context) {
  StorePositions(popup, context);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const int pages = ChosenValue(popup, TAB_OVI_PAGES);
  const int placement = ChosenValue(popup, TAB_OVI_PLACEMENT);
  if (s && pages >= 0) s->nOverlay = static_cast<BYTE>(pages);
  if (s && FileKind() && placement >= 0) s->nFormLaying = static_cast<BYTE>(placement);
  if (pages < 0 || (FileKind() && placement < 0)) return 1;
  EndDialog(popup, IDOK);
  return 1;
}

INT_PTR Cancel(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const OEMDEV* backup = Ui_GetPopupBackupDevMode(context);
  // A full restore would also bring back the old list positions, which count rows of a list that
  // has since changed; so only the three fields that do not depend on the list go back, and IDOK
  // makes the caller take over the result.
  if (FormsChanged(context)) {
    if (s && backup) {
      s->nFormLaying = backup->nFormLaying;
      s->nOverlay = backup->nOverlay;
      s->bEnable2p = backup->bEnable2p;
    }
    EndDialog(popup, IDOK);
    return 1;
  }
  if (s && backup) std::memcpy(s, backup, sizeof(OEMDEV));
  EndDialog(popup, IDCANCEL);
  return 1;
}

INT_PTR RestoreDefaults(HWND popup, const void* context) {
  Ui_MoveFocusTo(popup, TAB_OVI_DEFAULT);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  bool changed = false;
  if (s && d) {
    // All three fields are bytes of OEMDEV, so one loop over member pointers handles them. The
    // chosen forms and their positions are not touched.
    for (auto field : {&OEMDEV::nOverlay, &OEMDEV::nFormLaying, &OEMDEV::bEnable2p})
      if (s->*field != d->*field) {
        s->*field = d->*field;
        changed = true;
      }
  }
  // The box is set before EnableStates, which reads it to decide on the second list.
  Ui_ButtonSetCheck(popup, TAB_OVI_TWO_PAGE, s && s->bEnable2p ? BST_CHECKED : BST_UNCHECKED);
  SelectPlacement(popup, context);
  EnableStates(popup, context);
  // The Pages list is refilled after the constraint run, so it shows the value the engine leaves,
  // and before Details, which takes a column title from it.
  if (changed) {
    Check(popup, 0);
    RefillPages(popup, context);
    Details(popup, context);
    Report(popup, context);
  }
  return 1;
}

// Only the node in the context changes here. The position reaches the settings later through
// StorePositions, for example in Ok.
INT_PTR FormChosen(HWND popup, const void* context, int list) {
  void* node = RowData(popup, list, Selection(popup, list));
  if (list == TAB_OVI_FORM_LIST)
    SetFirstNode(context, node);
  else
    SetOtherNode(context, node);
  if (FileKind()) {
    Details(popup, context);
    Check(popup, list);
  }
  EnableStates(popup, context);
  return 1;
}

INT_PTR TwoPageClicked(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return 1;
  const BYTE value = Ui_ButtonGetCheck(popup, TAB_OVI_TWO_PAGE) == BST_CHECKED ? 1 : 0;
  // The box has already changed on screen when this runs, but the engine may refuse the value. The
  // box is therefore set again from the stored field further down.
  if (ChangeByte(popup, &s->bEnable2p, value, TAB_OVI_TWO_PAGE)) {
    RefillPages(popup, context);
    Report(popup, context);
  }
  Ui_ButtonSetCheck(popup, TAB_OVI_TWO_PAGE, s->bEnable2p ? BST_CHECKED : BST_UNCHECKED);
  if (FileKind()) Details(popup, context);
  EnableStates(popup, context);
  return 1;
}

INT_PTR PagesChosen(HWND popup, const void* context, int list) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const int value = ChosenValue(popup, list);
  if (!s || value < 0) return 1;
  // One handler serves both drop lists, and the list id decides which byte the value goes to.
  // Refilling or reselecting afterwards shows the stored value, so a refused choice disappears
  // from the list.
  BYTE* field = list == TAB_OVI_PAGES ? &s->nOverlay : &s->nFormLaying;
  if (ChangeByte(popup, field, static_cast<BYTE>(value), list)) Report(popup, context);
  if (list == TAB_OVI_PAGES)
    FillPages(popup, context);
  else
    SelectPlacement(popup, context);
  DispHintControl(popup, context, HookId());
  if (list == TAB_OVI_PAGES && FileKind()) Details(popup, context);
  EnableStates(popup, context);
  return 1;
}

INT_PTR Import(HWND popup, const void* context) {
  Tab_FormStore* store = Store(context);
  if (!store) return 1;
  WCHAR printerName[MAX_PATH + 1] = {}, driverName[MAX_PATH + 1] = {};
  Ui_GetPrinterName(Ui_GetPrinterHandle(context), printerName, MAX_PATH + 1);
  Ui_GetDriverName(Ui_GetPrinterHandle(context), driverName, MAX_PATH + 1);
  Tab_FormFileRequest request{};
  request.Mode = TAB_FORM_REQUEST_IMPORT;
  request.Owner = popup;
  request.MakerName = Cfg_GetMakerName();
  request.PrinterName = printerName;
  request.DriverName = driverName;
  // The selected form, if there is one, gives the file dialog its starting path and name;
  // otherwise both stay empty from the zeroed request.
  if (const auto* node = static_cast<const Tab_FormFileNode*>(
          RowData(popup, TAB_OVI_FORM_LIST, Selection(popup, TAB_OVI_FORM_LIST)))) {
    lstrcpynW(request.Path, node->pszPath, FORM_PARAMS_PATH_CHARS);
    Tab_GetFormFileHeaderName(&node->Header, request.FormName, FORM_PARAMS_NAME_CHARS);
  }
  // Nothing has changed up to here, so leaving the file dialog keeps Cancel's full restore
  // available; the mark is set only after this point.
  if (!GetFormFileName(&request)) return 1;
  MarkFormsChanged(context, 1);
  int found = -1;
  for (int i = 0, n = Count(popup, TAB_OVI_FORM_LIST); i < n && found < 0; ++i) {
    const auto* node = static_cast<const Tab_FormFileNode*>(RowData(popup, TAB_OVI_FORM_LIST, i));
    // Paths are compared without regard to case. A file that is already listed is just selected,
    // so importing it again makes no second entry.
    if (node && lstrcmpiW(node->pszPath, request.Path) == 0) found = i;
  }
  if (found >= 0) {
    Ui_ListSetCurSel(popup, TAB_OVI_FORM_LIST, found);
    StorePositions(popup, context);
    SetFirstNode(context, RowData(popup, TAB_OVI_FORM_LIST, found));
  } else if (Tab_FormFileNode* added = Tab_FormStore_AddFile(store, request.Path)) {
    // Refilling clears both lists, so the other list's row is remembered and put back. The new
    // form is taken to be the last row, which leaves the earlier row numbers valid.
    const int keep = Selection(popup, TAB_OVI_OTHER_LIST);
    FillFormLists(popup, context);
    Ui_ListSetCurSel(popup, TAB_OVI_FORM_LIST, Count(popup, TAB_OVI_FORM_LIST) - 1);
    if (TwoPageLayout(popup)) Ui_ListSetCurSel(popup, TAB_OVI_OTHER_LIST, keep);
    StorePositions(popup, context);
    SetFirstNode(context, added);
    // With no form yet for the other pages, the new one serves there too, and the selection below
    // follows it.
    if (!OtherNode(context)) SetOtherNode(context, added);
  }
  Details(popup, context);
  if (TwoPageLayout(popup))
    Ui_ListSetCurSel(popup, TAB_OVI_OTHER_LIST,
                     RowOf(popup, TAB_OVI_OTHER_LIST, OtherNode(context)));
  Tab_FormStore_Save(store);
  Report(popup, context);
  EnableStates(popup, context);
  return 1;
}

INT_PTR Delete(HWND popup, const void* context) {
  const int row = Selection(popup, TAB_OVI_FORM_LIST);
  if (row < 0) return 1;
  void* data = RowData(popup, TAB_OVI_FORM_LIST, row);
  // The names are copied before anything is removed, since the question needs them while the entry
  // still exists. The second buffer also takes a form file's name, so its size must not fall below
  // FORM_NAME_CHARS + 1.
  WCHAR first[MAX_PATH] = {}, second[TAB_HOST_FORM_COMMENT_BYTES + 1] = {};
  if (FileKind()) {
    if (const auto* node = static_cast<const Tab_FormFileNode*>(data)) {
      lstrcpynW(first, Tab_OvlFileNameOf(node->pszPath), MAX_PATH);
      Tab_GetFormFileHeaderName(&node->Header, second, FORM_NAME_CHARS + 1);
    }
  } else if (const auto* entry = static_cast<const Tab_HostFormEntry*>(data)) {
    // The host names are fixed-size fields that need not end in a zero. The buffer is zeroed and
    // one byte longer than the comment, so both copies stay terminated; the name field must not be
    // longer than the comment field.
    CHAR ansi[TAB_HOST_FORM_COMMENT_BYTES + 1] = {};
    std::memcpy(ansi, entry->szName, TAB_HOST_FORM_NAME_BYTES);
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, first, MAX_PATH);
    std::memcpy(ansi, entry->szComment, TAB_HOST_FORM_COMMENT_BYTES);
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, second, TAB_HOST_FORM_COMMENT_BYTES + 1);
  }
  if (Ui_MessageBoxPoolWithText(popup, TAB_OVI_MSG_DELETE_CAPTION, TAB_OVI_MSG_DELETE,
                                TAB_OVI_MSG_DELETE_MORE, MB_ICONQUESTION | MB_YESNO, first,
                                second) == IDNO)
    return 1;
  MarkFormsChanged(context, 1);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  // The pointer is compared while the entry still exists. Afterwards the other node would name a
  // removed form, so it is cleared first; the first node is set anew further down in both
  // branches.
  if (OtherNode(context) == data) SetOtherNode(context, nullptr);
  if (FileKind()) {
    Tab_FormStore* store = Store(context);
    Tab_FormStore_RemoveFile(store, static_cast<Tab_FormFileNode*>(data));
    SendDlgItemMessageW(popup, TAB_OVI_FORM_LIST, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    // The same row number fits both lists because they are filled alike; removing from one only
    // would shift every later row against the other.
    if (TwoPageLayout(popup))
      SendDlgItemMessageW(popup, TAB_OVI_OTHER_LIST, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    Tab_FormStore_Save(store);
  } else {
    Tab_HostFormList* forms = HostForms(context);
    Tab_HostFormList_Remove(forms, static_cast<Tab_HostFormEntry*>(data));
    SendDlgItemMessageW(popup, TAB_OVI_FORM_LIST, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    Tab_HostFormList_Save(forms);
  }
  if (Count(popup, TAB_OVI_FORM_LIST) > 0) {
    Ui_ListSetCurSel(popup, TAB_OVI_FORM_LIST, 0);
    if (TwoPageLayout(popup)) {
      // Removing the selected row leaves the second list without a selection, so it falls back to
      // row 0 and its node follows.
      if (Selection(popup, TAB_OVI_OTHER_LIST) < 0) {
        Ui_ListSetCurSel(popup, TAB_OVI_OTHER_LIST, 0);
        SetOtherNode(context, RowData(popup, TAB_OVI_OTHER_LIST, 0));
      }
      // Two-page mode ends with every deletion while forms remain: the setting is cleared first,
      // then the engine, the box and the Pages list follow.
      if (s) s->bEnable2p = 0;
      Check(popup, 0);
      Ui_ButtonSetCheck(popup, TAB_OVI_TWO_PAGE, BST_UNCHECKED);
      RefillPages(popup, context);
    }
    Ui_FocusControl(popup, TAB_OVI_FORM_LIST);
    SetFirstNode(context, RowData(popup, TAB_OVI_FORM_LIST, 0));
    Details(popup, context);
  } else {
    if (!FileKind() && s) {
      s->szOvlFname_PS[0] = 0;
      // With the last host form gone, the stored form name is emptied and the source type returns
      // to the model's default, so the settings no longer refer to a form that is not listed.
      if (const OEMDEV* d = Ui_GetDefaultDevMode(context)) s->dwOvlSrcType = d->dwOvlSrcType;
    }
    // The nodes named the deleted entry: none is left to point at.
    SetFirstNode(context, nullptr);
    SetOtherNode(context, nullptr);
    Details(popup, context);
    // The form list is about to be disabled, so the focus goes to the button that can add forms
    // again: Import for files, the management popup for host forms.
    Ui_FocusControl(popup, FileKind() ? TAB_OVI_IMPORT : TAB_OVI_MANAGE);
  }
  // Runs after the new selections are in place, so the stored positions match the shortened list,
  // or are -1 when it is empty.
  StorePositions(popup, context);
  Report(popup, context);
  EnableStates(popup, context);
  return 1;
}

// The management popup may have changed the list behind the rows, so after IDOK the list is filled
// anew and the selection searched by node. If that node is gone, no row is selected. Any other
// answer leaves everything as it was.
INT_PTR ManageForms(HWND popup, const void* context) {
  if (UiKit_OpenOverlayFormFileManagement(popup, reinterpret_cast<LPARAM>(context)) != IDOK)
    return 1;
  FillFormLists(popup, context);
  Ui_ListSetCurSel(popup, TAB_OVI_FORM_LIST, RowOf(popup, TAB_OVI_FORM_LIST, FirstNode(context)));
  FillPages(popup, context);
  Tab_HostFormList_Save(HostForms(context));
  Report(popup, context);
  EnableStates(popup, context);
  return 1;
}

INT_PTR Download(HWND popup) {
  if (!Cfg_LaunchProfileDownloadTool())
    Ui_MessageBoxPool(popup, TAB_OVI_MSG_DOWNLOAD_CAPTION, TAB_OVI_MSG_DOWNLOAD_FAILED, 0,
                      MB_ICONWARNING | MB_OK, 0, 0);
  return 1;
}

INT_PTR Command(HWND popup, WPARAM wParam) {
  const void* context = ContextOf(popup);
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Notification codes are only unique per control class: LBN_SELCHANGE and CBN_SELCHANGE are both
  // 1. The code therefore has to be tested together with the control id.
  if (code == LBN_SELCHANGE && (id == TAB_OVI_FORM_LIST || id == TAB_OVI_OTHER_LIST))
    return FormChosen(popup, context, id);
  if (code == CBN_SELENDOK && (id == TAB_OVI_PAGES || id == TAB_OVI_PLACEMENT))
    return PagesChosen(popup, context, id);
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case IDOK:
      return Ok(popup, context);
    case IDCANCEL:
      return Cancel(popup, context);
    case kHelp:
      Ui_ShowHelp(popup, HELP_CONTEXT, kHelpContext);
      return 1;
    case TAB_OVI_DEFAULT:
      return RestoreDefaults(popup, context);
    case TAB_OVI_MANAGE:
      return ManageForms(popup, context);
    case TAB_OVI_DOWNLOAD:
      return Download(popup);
    case TAB_OVI_IMPORT:
      return Import(popup, context);
    case TAB_OVI_DELETE:
      return Delete(popup, context);
    case TAB_OVI_TWO_PAGE:
      return TwoPageClicked(popup, context);
  }
  return 0;
}

INT_PTR DrawItem(HWND popup, const DRAWITEMSTRUCT* item) {
  if (!item) return 0;
  switch (item->CtlID) {
    case kHintIcon:
      UiKit_DrawHintIcon(popup, item);
      return 1;
    case 1192:
    case 1197:
    case 3289:
      ReqDrawStopInfoIconExp(popup, static_cast<int>(item->CtlID), item);
      return 1;
    case TAB_OVI_PAGES: {
      // An item id of -1 means that the drop list has no selection, so there is no row to read
      // from the item data.
      if (item->itemID == static_cast<UINT>(-1)) return 1;
      const auto* row = reinterpret_cast<const Cfg_TextRow*>(item->itemData);
      Ui_DrawIconTextItem(item, row && row->Head.IconFlag ? row->Head.IconId : 0,
                          PagesRowText(popup, row));
      return 1;
    }
    case TAB_OVI_PLACEMENT:
      Pop_DrawIconButton(item);
      return 1;
    case TAB_OVI_FORM_LIST:
    case TAB_OVI_OTHER_LIST: {
      const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
      // The shared marking is asked for only with form files and a model config that has
      // Overlay_Shared set to 1.
      const bool shared = FileKind() && c && c->Overlay_Shared == 1;
      Tab_OvlDrawFormListRow(item, Tab_OvlFormRowCell(static_cast<const Tab_FormFileNode*>(
                                                          reinterpret_cast<void*>(item->itemData)),
                                                      shared ? TRUE : FALSE));
      return 1;
    }
  }
  return 0;
}

// The details list view: the label column on the button face, the others
// as drawn by default, and never a selection.
INT_PTR Notify(HWND popup, const NMHDR* header) {
  if (!header || header->idFrom != TAB_OVI_DETAILS_VIEW) return 0;
  LRESULT result = 0;
  if (header->code == NM_CUSTOMDRAW) {
    const auto* draw = reinterpret_cast<const NMLVCUSTOMDRAW*>(header);
    switch (draw->nmcd.dwDrawStage) {
      case CDDS_PREPAINT: {
        RECT area = draw->nmcd.rc;
        // The zeroed rectangle matters: LVM_GETITEMRECT reads the wanted part from its left field,
        // and 0 is LVIR_BOUNDS. With a first row only the strip above it is painted; without rows
        // the message fails and the whole area is.
        RECT first{};
        if (SendMessageW(header->hwndFrom, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)))
          area.bottom = first.top;
        FillRect(draw->nmcd.hdc, &area, GetSysColorBrush(COLOR_BTNFACE));
        // Custom drawing comes in stages, and each must ask for the next: this result brings the
        // item stage, and the item stage then asks for the single cells.
        result = CDRF_NOTIFYITEMDRAW;
        break;
      }
      case CDDS_ITEMPREPAINT:
        result = CDRF_NOTIFYSUBITEMDRAW;
        break;
      case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        auto* change = const_cast<NMLVCUSTOMDRAW*>(draw);
        if (draw->iSubItem == 0) {
          change->clrTextBk = GetSysColor(COLOR_BTNFACE);
          result = CDRF_NEWFONT;
        } else {
          // The background is set for these columns as well, because a colour set for one cell
          // carries over to the next cells of the row.
          change->clrTextBk = GetSysColor(COLOR_WINDOW);
          result = CDRF_DODEFAULT;
        }
        break;
      }
    }
  } else if (header->code == LVN_ITEMCHANGING) {
    // TRUE refuses the change of an item's state, which is what keeps rows from being selected.
    result = TRUE;
  } else {
    return 0;
  }
  // A dialog procedure's return value only says that the message was handled; the list view reads
  // its answer from DWLP_MSGRESULT. Notifications not handled above return 0 before this, leaving
  // it unset.
  SetWindowLongPtrW(popup, DWLP_MSGRESULT, result);
  return 1;
}

}  // namespace

// Builds the tabbed text for the plain details field. A null node gives an empty text, and a null
// or empty buffer is left alone.
void Tab_OvlFormDetailsText(const void* node, BOOL withColor, LPWSTR text, int chars) {
  if (!text || chars <= 0) return;
  text[0] = 0;
  const auto* form = static_cast<const Tab_FormFileNode*>(node);
  if (!form) return;
  DetailValues v;
  ValuesOf(form, v);
  AddLine(text, chars, 0, v.form);
  AddLine(text, chars, 1, v.file);
  AddLine(text, chars, 2, v.folder);
  // A blank line separates the file's lines from the form's properties. It is added only if both
  // characters and the closing zero fit.
  const int used = lstrlenW(text);
  if (used < chars - 2) lstrcpynW(text + used, u"\r\n", chars - used);
  AddLine(text, chars, 3, v.paper);
  AddLine(text, chars, 4, v.orientation);
  if (withColor) AddLine(text, chars, 5, v.color);
  AddLine(text, chars, 6, v.resolution);
}

INT_PTR CALLBACK Tab_OverlayInformationDlgProc(HWND popup, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  INT_PTR hookResult = 0;
  // The model's hook sees every message first, including WM_INITDIALOG and WM_DESTROY. When it
  // takes one, neither the common hook nor the handlers below run.
  if (Tab_RunModelHook(HookId(), popup, message, wParam, lParam, &hookResult)) return hookResult;
  UiKit_CommonDlgHook(popup, message, wParam, lParam);
  switch (message) {
    case WM_DRAWITEM:
      return DrawItem(popup, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    // Owner-drawn drop lists ask for their height while the dialog is being created, before
    // WM_INITDIALOG, so this branch uses only the control id and no context.
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (item && (item->CtlID == TAB_OVI_PAGES || item->CtlID == TAB_OVI_PLACEMENT)) {
        item->itemHeight = kItemHeight;
        return 1;
      }
      return 0;
    }
    case WM_NOTIFY:
      return Notify(popup, reinterpret_cast<const NMHDR*>(lParam));
    case WM_HELP:
    case WM_CONTEXTMENU:
      Ui_AnswerContextHelp(message, wParam, lParam, kHelpTable);
      return 0;
    case WM_INITDIALOG:
      return Init(popup, lParam);
    case WM_COMMAND:
      return Command(popup, wParam);
    case WM_DESTROY:
      if (g_toolWindow) DestroyWindow(g_toolWindow);
      // Clearing the handle keeps Check from passing on a destroyed window and lets the next popup
      // start without one.
      g_toolWindow = nullptr;
      return 0;
  }
  return 0;
}
