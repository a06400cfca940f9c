// The "Printer Overlay" popup (3108) of the Overlay page, for printing with
// the overlays kept on the printer: for the front and the back of the
// sheet whether an overlay prints, which one (1 to 100, in the user's
// order), its colour, density and placement; whether the back takes the
// front's settings; and on which pages. A list shows what the printer
// reports of the two overlays chosen.
//
// The four settings of a side are one block: with "same as the front"
// ticked every change of the front is copied to the back at once, and
// again at OK.
#include <cstring>

#include "common/decimal_text.h"
#include "common/devmode_reset.h"
#include "common/disp_string_catalogue.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_prsht.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/devcomm/interface_version.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/upper_services.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/overlay/device_overlay_popups.h"
#include "uiproc/stores/overlay/device_overlay_entry.h"
#include "uiproc/stores/overlay/device_overlay_order.h"

namespace {

// Runs the dialog as a table of controls handed to a shared popup pattern, with Own taking the
// messages this popup treats itself. On opening, Prepare sets up the windows, the pattern fills
// and selects the lists, and Finish brings the rest into line with them. A change by the user is
// written straight into the live DevOvlInfo by Changed or the density handlers, carried over to
// the back if needed, and followed by Refresh, which decides what is enabled. OkCheck reads the
// controls once more and can refuse OK. g_popup holds the hint window and the list's former window
// procedure from Prepare until WM_DESTROY.
constexpr int kTemplate = OVL_DEVINFO_TEMPLATE;
constexpr int kView = OVL_DEVINFO_VIEW;
constexpr int kRows = 6;
constexpr int kTextChars = 260;

// Two tables in one array: pairs of control id and help id closed by a zero pair, then single
// control ids closed by one zero. Refresh walks the second part until that zero, so a new control
// needs an entry in both parts and the closing zeros must stay.
const int32_t kHelpTable[] = {
    3109, 13310, 3110, 13310, 3111, 13320, 3114, 13330, 3112, 13330, 3115, 13340, 3116, 13340, 3117,
    13350, 3118, 13360, 3119, 13360, 3120, 13370, 3121, 13370, 3122, 13370, 3123, 13370, 3124,
    13380, 3125, 13380, 3126, 13400, 3113, 13400, 3127, 13410, 3128, 13410, 3129, 13420, 3130,
    13430, 3131, 13430, 3132, 13440, 3133, 13440, 3134, 13440, 3135, 13440, 3136, 13450, 3137,
    13450, 3138, 13460, 3139, 13470, 3140, 13470, 1032, 9510, 0, 0,
    // may not change settings
    3109, 3110, 3111, 3114, 3115, 3116, 3117, 3118, 3119, 3120, 3121, 3122, 3123, 3124, 3125, 3126,
    3127, 3128, 3129, 3130, 3131, 3132, 3133, 3134, 3135, 3136, 3137, 3138, 3139, 3140, 1032, 0};
// The colour controls a monochrome driver leaves off.
const int kColorControls[] = {3118, 3119, 3130, 3131};

// One side's controls.
struct Side {
  int Print;
  int NumberLabel, Number, Files;
  int ColorLabel, Color;
  int DensityLabel, Density, Spin, DensityRange, DensityStop;
  int PlacementLabel, Placement;
  // Column of the information list that belongs to the side; column 0 holds the row labels, so
  // sides start at 1.
  int ViewColumn;
};
// The values follow the field order of Side. Functions tell the sides apart by comparing addresses
// with kFront, so pass these two objects by reference: a copy of kFront would be taken for the
// back.
const Side kFront = {3114, 3115, 3116, 3117, 3118, 3119, 3120,
                     3121, 3122, 3123, 3259, 3124, 3125, 1};
const Side kBack = {3126, 3127, 3128, 3129, 3130, 3131, 3132,
                    3133, 3134, 3135, 3260, 3136, 3137, 2};

// The rows of the information list: label key and the entry's text.
struct InfoRow {
  LPCSTR Key;
  // A pointer to member, so that one loop can pick the same text from whichever overlay entry it
  // is given.
  const WCHAR (Tab_DevOvlEntry::*Text)[TAB_DEVOVL_TEXT_CHARS];
};
// The index here is also the row number in the list: MakeView inserts the labels and ShowOverlays
// writes the texts by the same index. Reordering the array moves both together; adding a row means
// raising kRows.
const InfoRow kInfoRows[kRows] = {
    {"DevOvlName", &Tab_DevOvlEntry::szName},
    {"DevOvlPaper", &Tab_DevOvlEntry::szPaper},
    {"DevOvlOrientation", &Tab_DevOvlEntry::szOrientation},
    {"DevOvlColor", &Tab_DevOvlEntry::szColor},
    {"DevOvlResolution", &Tab_DevOvlEntry::szResolution},
    {"DevOvlDate", &Tab_DevOvlEntry::szDate},
};

// The popup's working state (one popup is open at a time).
struct PopupState {
  HWND Hints;
  // The list's own window procedure, replaced in Prepare. ViewProc passes on to it what it does
  // not handle, and WM_DESTROY puts it back.
  WNDPROC ViewProc;
  bool Writing;  // the popup writes a density itself: its change waits
};
PopupState g_popup;

// Declared early because the descriptors are built at the end from functions that themselves need
// the control table.
const Pop_PopupDesc& Desc();
const Pop_PopupDesc& InitDesc();

OEMDEV* SettingsOf(const void* context) {
  return Ui_GetPrivateDevMode(context);
}
// Points into the live settings, not at a copy: a write through it takes effect at once, and a
// caller that wants the old values must copy them first. Null when there are no settings, which
// callers test before use.
OemDev_DevOvlInfo* InfoOf(const void* context) {
  OEMDEV* s = SettingsOf(context);
  return s ? &s->DevOvlInfo : nullptr;
}
// Whatever is not kFront itself counts as the back.
OemDev_DevOvlSide& SideOf(OemDev_DevOvlInfo& info, const Side& side) {
  return &side == &kFront ? info.DevOvlSurface : info.DevOvlBack;
}

const Cfg_DispStringRow* Strings() {
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_DevOverlayInfo", 0);
  return table ? table->Rows : nullptr;
}
void DisplayText(LPCSTR key, LPWSTR text, int chars) {
  // The text is emptied first, so a missing string table gives a blank label instead of an
  // uninitialised buffer.
  text[0] = 0;
  if (const Cfg_DispStringRow* strings = Strings()) Ui_GetDisplayString(strings, key, text, chars);
}

bool Checked(HWND popup, int id) {
  return IsDlgButtonChecked(popup, id) == BST_CHECKED;
}

void CopyFront(OemDev_DevOvlInfo& info) {
  // Copies the whole block: number, colour, density and placement. The print flags lie outside it,
  // so the back keeps its own choice of whether to print.
  info.DevOvlBack = info.DevOvlSurface;
}

// ---- lists ----
const Cfg_OptionRow* RowAt(const BYTE* rows, uint32_t rowSize, int index) {
  // Steps by the list's own row size, because the rows may be of a larger type than Cfg_OptionRow,
  // such as Cfg_TextRow. Indexing a Cfg_OptionRow pointer would land in the middle of such rows.
  return reinterpret_cast<const Cfg_OptionRow*>(rows + static_cast<size_t>(index) * rowSize);
}

void FillOptionList(HWND popup, int list, LPCSTR section, int occurrence = 0) {
  Ui_ComboResetContent(popup, list);
  const Cfg_BuiltinList* builtin = Cfg_FindBuiltinList(section, occurrence);
  if (!builtin || !builtin->Rows) return;
  // The list has no count; a row with an empty keyword ends it.
  for (int i = 0; RowAt(builtin->Rows, builtin->RowSize, i)->Keyword[0]; ++i) {
    const auto* row =
        reinterpret_cast<const Cfg_TextRow*>(RowAt(builtin->Rows, builtin->RowSize, i));
    Ui_ComboInsertString(popup, list, i, row->Text);
    // Each item carries the address of its row, not a copy, so code that handles the item can get
    // back to the row's value and icon.
    Ui_ComboSetItemData(popup, list, i, reinterpret_cast<LPARAM>(row));
  }
}

// The number list of a side: the 100 rows of its list in the user's
// order.
void FillNumbers(HWND popup, const void* context, const Side& side) {
  Ui_ComboResetContent(popup, side.Number);
  // Both sides' lists have the same section name; the occurrence tells them apart, 0 for the front
  // and 1 for the back.
  const Cfg_BuiltinList* builtin =
      Cfg_FindBuiltinList("DevOvlSurfaceSelName", &side == &kFront ? 0 : 1);
  if (!builtin || !builtin->Rows) return;
  DevOvl_OrderList order{};
  DevOvl_LoadOrder(context, &order);
  int item = 0;
  // The outer loop runs over the user's order and the inner one looks for the row with that
  // number. If the order begins 5, 2, the row with value 5 becomes item 0 and the row with value 2
  // item 1. A number without a row is left out, and since item grows only on a match, the
  // positions stay without gaps.
  for (uint32_t n : order.Numbers)
    for (int i = 0; RowAt(builtin->Rows, builtin->RowSize, i)->Keyword[0]; ++i) {
      const Cfg_OptionRow* row = RowAt(builtin->Rows, builtin->RowSize, i);
      if (row->Value != static_cast<int32_t>(n)) continue;
      const auto* text = reinterpret_cast<const Cfg_TextRow*>(row);
      Ui_ComboInsertString(popup, side.Number, item, text->Text);
      Ui_ComboSetItemData(popup, side.Number, item, reinterpret_cast<LPARAM>(row));
      ++item;
      break;
    }
}
void FillFrontNumbers(HWND popup, const void* context) {
  FillNumbers(popup, context, kFront);
}
void FillBackNumbers(HWND popup, const void* context) {
  FillNumbers(popup, context, kBack);
}
void FillFrontColors(HWND popup, const void*) {
  FillOptionList(popup, kFront.Color, "DevOvlSurfaceSelColor");
}
void FillBackColors(HWND popup, const void*) {
  FillOptionList(popup, kBack.Color, "DevOvlBackSelColor");
}
void FillFrontPlacements(HWND popup, const void*) {
  FillOptionList(popup, kFront.Placement, "DevOvlSurfaceSelPlacement");
}
void FillBackPlacements(HWND popup, const void*) {
  FillOptionList(popup, kBack.Placement, "DevOvlBackSelPlacement");
}
void FillPages(HWND popup, const void*) {
  FillOptionList(popup, OVL_DEVINFO_PAGES, "DevOvlPages");
}

// ---- densities ----
int32_t DensityMin(const Side& side) {
  return &side == &kFront ? UiKit_GetDevOvlSurfaceDensityMin() : UiKit_GetDevOvlBackDensityMin();
}
int32_t DensityMax(const Side& side) {
  return &side == &kFront ? UiKit_GetDevOvlSurfaceDensityMax() : UiKit_GetDevOvlBackDensityMax();
}

void ShowDensity(HWND popup, const void* context, const Side& side) {
  OemDev_DevOvlInfo* info = InfoOf(context);
  if (!info) return;
  const int value = SideOf(*info, side).nDevOvlDensity;
  WCHAR text[16];
  wsprintfW(text, u"%d", value);
  // SetDlgItemTextW sends EN_CHANGE before it returns. With the flag set DensityTyped ignores that
  // message; without it, showing a stored value would be treated as typing.
  g_popup.Writing = true;
  SetDlgItemTextW(popup, side.Density, text);
  g_popup.Writing = false;
  // The spin control keeps a position of its own, which must match the edit for the next arrow
  // click to start from the value shown.
  SendDlgItemMessageW(popup, side.Spin, UDM_SETPOS32, 0, value);
}
void ShowFrontDensity(HWND popup, const void* context) {
  ShowDensity(popup, context, kFront);
}
void ShowBackDensity(HWND popup, const void* context) {
  ShowDensity(popup, context, kBack);
}

// The density typed: -1 when the edit holds no whole number.
int TypedDensity(HWND popup, const Side& side) {
  WCHAR text[kTextChars + 1] = {};
  GetDlgItemTextW(popup, side.Density, text, kTextChars + 1);
  // An empty edit would otherwise come out as 0 and could not be told from a typed zero.
  if (!text[0]) return -1;
  int value = 0;
  for (const WCHAR* c = text; *c; ++c) {
    // The size test comes before the multiplication, so value is at most 100000 at that point and
    // cannot exceed 1000009 after it, which keeps a long run of digits from overflowing. "85"
    // gives 8, then 85; "8a" and "-5" give -1.
    if (*c < u'0' || *c > u'9' || value > 100000) return -1;
    value = value * 10 + (*c - u'0');
  }
  return value;
}

// ---- information list ----
void ShowOverlays(HWND popup, const void* context) {
  const OemDev_DevOvlInfo* info = InfoOf(context);
  const Tab_DevOvlEntry* table = Tab_DevOvlTableOf(context);
  if (!info || !table) return;
  HWND view = GetDlgItem(popup, kView);
  for (const Side* side : {&kFront, &kBack}) {
    const int n = (side == &kFront ? info->DevOvlSurface : info->DevOvlBack).nDevOvlNo;
    // Overlay numbers count from 1 and the table from 0: number 7 reads table[6]. A number outside
    // the table is skipped, and that side's column keeps the text it had.
    if (n < 1 || n > TAB_DEVOVL_ENTRIES) continue;
    for (int r = 0; r < kRows; ++r) {
      LVITEMW item = {};
      item.mask = LVIF_TEXT;
      item.iSubItem = side->ViewColumn;
      // The structure wants a writable pointer because it also serves for reading; setting a text
      // only reads from it.
      item.pszText = const_cast<LPWSTR>(table[n - 1].*kInfoRows[r].Text);
      SendMessageW(view, LVM_SETITEMTEXTW, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&item));
    }
  }
  InvalidateRect(view, nullptr, TRUE);
}

void MakeView(HWND popup) {
  HWND view = GetDlgItem(popup, kView);
  HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0));
  // Without HDS_BUTTONS the header items no longer act as push buttons; a click on them has no
  // meaning here.
  if (header) SetWindowLongW(header, GWL_STYLE, GetWindowLongW(header, GWL_STYLE) & ~HDS_BUTTONS);
  RECT client{};
  GetClientRect(view, &client);
  // Three equal columns with a few pixels held back: a client width of 303 gives (303 - 3) / 3 =
  // 100 each. ViewProc paints the strip that remains on the right.
  const int width = (client.right - client.left - 3) / 3;
  // The label column has no title; its null entry leaves the title buffer empty.
  const LPCSTR titles[] = {nullptr, "DevOvlSurface", "DevOvlBack"};
  for (int c = 0; c < 3; ++c) {
    WCHAR title[kTextChars] = {};
    if (titles[c]) DisplayText(titles[c], title, kTextChars);
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_CENTER;
    column.cx = width;
    column.pszText = title;
    SendMessageW(view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c),
                 reinterpret_cast<LPARAM>(&column));
  }
  for (int r = 0; r < kRows; ++r) {
    WCHAR label[kTextChars] = {};
    DisplayText(kInfoRows[r].Key, label, kTextChars);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    // Rows go in at their index in kInfoRows. They must exist before ShowOverlays runs, since
    // setting a text needs a row to put it in.
    item.iItem = r;
    item.pszText = label;
    SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
}

// The colour of a column's background: a side's column in the window
// colour while the side prints, every other the button face.
int ColumnColour(HWND popup, int column) {
  // Reads the check boxes rather than the settings, so the colour follows what the user sees
  // ticked. Column 0 belongs to no side and stays in the button face.
  if ((column == 1 && Checked(popup, kFront.Print)) || (column == 2 && Checked(popup, kBack.Print)))
    return COLOR_WINDOW;
  return COLOR_BTNFACE;
}

// Below the header, column by column: a side's column in the window
// colour while the side prints, else the button face; the space right of
// the last column takes the last column's colour.
LRESULT CALLBACK ViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    HWND popup = GetParent(view);
    HDC dc = reinterpret_cast<HDC>(wParam);
    RECT client{};
    GetClientRect(view, &client);
    HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0));
    RECT headerRect{};
    // The header's client area starts at 0, so its bottom is its height and the fill begins just
    // below it. Without a header the rectangle stays zero and the fill starts at the top.
    if (header) GetClientRect(header, &headerRect);
    int left = client.left;
    int colour = COLOR_BTNFACE;
    for (int c = 0; c < 3; ++c) {
      const int width = static_cast<int>(SendMessageW(view, LVM_GETCOLUMNWIDTH, c, 0));
      // Kept after the loop on purpose: the strip right of the columns uses the last value. With
      // columns of 100 and a client width of 303, pixels 300 to 302 take the back's colour.
      colour = ColumnColour(popup, c);
      RECT area = {left, headerRect.bottom, left + width, client.bottom};
      FillRect(dc, &area, GetSysColorBrush(colour));
      left += width;
    }
    RECT rest = {left, headerRect.bottom, client.right, client.bottom};
    if (rest.right > rest.left) FillRect(dc, &rest, GetSysColorBrush(colour));
    // A nonzero result tells Windows that the background is done, so the default erase does not
    // paint over the columns.
    return 1;
  }
  return g_popup.ViewProc ? CallWindowProcW(g_popup.ViewProc, view, message, wParam, lParam)
                          : DefWindowProcW(view, message, wParam, lParam);
}

void DrawViewRow(const DRAWITEMSTRUCT* item) {
  // An item id of -1 means there is no row to draw.
  if (item->itemID == static_cast<UINT>(-1)) return;
  HWND view = item->hwndItem;
  HWND popup = GetParent(view);
  // The cell's colour is painted separately, so the text must not bring a background of its own.
  SetBkMode(item->hDC, TRANSPARENT);
  SetTextColor(item->hDC, GetSysColor(COLOR_WINDOWTEXT));
  int left = item->rcItem.left;
  for (int c = 0; c < 3; ++c) {
    const int width = static_cast<int>(SendMessageW(view, LVM_GETCOLUMNWIDTH, c, 0));
    RECT cell = {left, item->rcItem.top, left + width, item->rcItem.bottom};
    left += width;
    // The list paints its rows over the erased background: each cell
    // takes its column's colour again.
    FillRect(item->hDC, &cell, GetSysColorBrush(ColumnColour(popup, c)));
    WCHAR text[kTextChars] = {};
    LVITEMW get = {};
    get.iSubItem = c;
    get.pszText = text;
    get.cchTextMax = kTextChars;
    SendMessageW(view, LVM_GETITEMTEXTW, item->itemID, reinterpret_cast<LPARAM>(&get));
    // Clipping to the cell keeps a long overlay name from running into the next column. With
    // columns of 100 and a row starting at 0, the front's text begins at 103 and is cut at 200.
    ExtTextOutW(item->hDC, cell.left + (c == 0 ? 1 : 3), cell.top + 2, ETO_CLIPPED, &cell, text,
                lstrlenW(text), nullptr);
  }
}

// A number list's item: the printer's name of that overlay, with the
// row's warning sign when its availability mark is set.
void DrawNumberItem(HWND popup, const DRAWITEMSTRUCT* item) {
  // The id is -1 when the list has no selection to show in its closed field; the field is still
  // cleared, or old pixels would remain.
  if (item->itemID == static_cast<UINT>(-1)) {
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_WINDOW));
    return;
  }
  const auto* row = reinterpret_cast<const Cfg_OptionRow*>(item->itemData);
  const Tab_DevOvlEntry* table = Tab_DevOvlTableOf(Pop_Context(popup));
  LPCWSTR text = u"";
  // The name is looked up at each drawing and not stored in the item, so newly fetched names need
  // only a repaint. A row whose value is outside the table, or a missing table, falls back to the
  // row's own text.
  if (row && table && row->Value >= 1 && row->Value <= TAB_DEVOVL_ENTRIES)
    text = table[row->Value - 1].szName;
  else if (row)
    text = reinterpret_cast<const Cfg_TextRow*>(row)->Text;
  Ui_DrawIconTextItem(item, row && row->IconFlag ? row->IconId : 0, text);
}

// ---- enable rules ----
void EnableIf(HWND popup, int id, bool on) {
  Cst_EnableControlUnlessLocked(popup, kTemplate, id, Cst_GetItems(), on ? TRUE : FALSE);
}

// The print box is left out because it is what switches the side on; greyed with the rest, it
// could not be ticked again. The density controls need more than the side: they are also greyed at
// the placement OVL_DEVINFO_PLACEMENT_FRONT.
void EnableSide(HWND popup, const Side& side, bool on, int placement) {
  for (int id : {side.NumberLabel, side.Number, side.Files, side.ColorLabel, side.Color,
                 side.PlacementLabel, side.Placement})
    EnableIf(popup, id, on);
  const bool density = on && placement != OVL_DEVINFO_PLACEMENT_FRONT;
  for (int id : {side.DensityLabel, side.Density, side.Spin, side.DensityRange})
    EnableIf(popup, id, density);
}

void Refresh(HWND popup, const void* context) {
  const OemDev_DevOvlInfo* info = InfoOf(context);
  if (!info) return;
  const bool front = Checked(popup, kFront.Print);
  const bool back = Checked(popup, kBack.Print);
  // The back's settings are open only while the back prints and does not follow the front. With
  // both boxes ticked, the "same" box stays enabled but the back's number, colour, density and
  // placement are grey.
  const bool own = back && !Checked(popup, OVL_DEVINFO_SAME);
  EnableSide(popup, kFront, front, info->DevOvlSurface.nDevOvlPlacement);
  EnableIf(popup, OVL_DEVINFO_SAME, back);
  EnableSide(popup, kBack, own, info->DevOvlBack.nDevOvlPlacement);
  EnableIf(popup, 3139, front || back);
  EnableIf(popup, OVL_DEVINFO_PAGES, front || back);
  const void* ctx = context;
  // This and the monochrome rule below must come after the enabling above, because each call there
  // may switch a control on again. Here they have the last word.
  if (!Ui_CanChangeSettings(ctx))
    for (const int32_t* id = Pop_DisableList(kHelpTable); id && *id; ++id)
      Ui_EnableControl(popup, *id, FALSE);
  if (DMode_IsMonoDriver(Ui_GetPrinterHandle(ctx), nullptr))
    for (int id : kColorControls) Ui_EnableControl(popup, id, FALSE);
  // The column colours depend on the print boxes, so the list is repainted, background included.
  InvalidateRect(GetDlgItem(popup, kView), nullptr, TRUE);
}

// ---- changes ----
void Report(HWND popup) {
  if (HWND owner = GetParent(popup))
    SendMessageW(owner, PSM_CHANGED, reinterpret_cast<WPARAM>(popup), 0);
}

void Reselect(HWND popup, const void* context, int id) {
  // Selects the control anew through the pattern, so callers change the settings or refill the
  // list first. The table ends at the entry with id 0; an id not in it does nothing.
  for (const Pop_Control* c = Desc().Controls; c && c->Id; ++c)
    if (c->Id == id) Pop_SelectControl(popup, context, *c);
}

const Pop_Control* ControlOf(int id) {
  for (const Pop_Control* c = Desc().Controls; c && c->Id; ++c)
    if (c->Id == id) return c;
  // Buttons such as the fetch button have no entry in the table, so null is an ordinary result and
  // callers test for it.
  return nullptr;
}

// A check box or list of the table changed: the pattern's change
// protocol, then what follows from the new value.
INT_PTR Changed(HWND popup, const void* context, const Pop_Control& control) {
  OemDev_DevOvlInfo* info = InfoOf(context);
  if (!info) return 1;
  // Must be a copy taken before the pattern stores the new value: info points at the live settings
  // and would otherwise be compared with itself.
  const OemDev_DevOvlInfo before = *info;
  Pop_ChangeControl(Desc(), popup, control);
  const bool changed = std::memcmp(&before, info, sizeof before) != 0;
  // Read after the change, so for the "same" box itself this is already the new state.
  const bool same = info->bDevOvlSameSurface != 0;
  switch (control.Id) {
    case OVL_DEVINFO_FRONT_PRINT:
    case OVL_DEVINFO_BACK_PRINT:
      if (changed) Report(popup);
      break;
    case OVL_DEVINFO_SAME:
      // Only ticking copies. With front number 12 and back number 30, ticking makes the back 12;
      // unticking leaves it at 12 and Refresh opens the back's controls for editing.
      if (changed && same) {
        CopyFront(*info);
        ShowOverlays(popup, context);
        for (int id : {kBack.Number, kBack.Color, kBack.Placement}) Reselect(popup, context, id);
        // Density is an edit with a spin control, not a list, so it is shown by its own function.
        ShowDensity(popup, context, kBack);
        DoConstraints(0, popup, g_popup.Hints, OVL_DEVINFO_SAME, -1, 0);
      }
      if (changed) Report(popup);
      break;
    case OVL_DEVINFO_FRONT_NUMBER:
    case OVL_DEVINFO_FRONT_COLOR:
    case OVL_DEVINFO_FRONT_PLACEMENT:
      if (!changed) break;
      if (same) {
        CopyFront(*info);
        // The whole block is copied, but the two sides agreed before this change, so only the list
        // that matches the changed one has to be selected again.
        Reselect(popup, context,
                 control.Id == OVL_DEVINFO_FRONT_NUMBER  ? kBack.Number
                 : control.Id == OVL_DEVINFO_FRONT_COLOR ? kBack.Color
                                                         : kBack.Placement);
        if (control.Id == OVL_DEVINFO_FRONT_PLACEMENT)
          DoConstraints(0, popup, g_popup.Hints, control.Id, -1, 0);
      }
      EasySet_MarkModified(popup, SettingsOf(context));
      // Comes after the copy, so that both columns show the new overlay when the back follows the
      // front.
      if (control.Id == OVL_DEVINFO_FRONT_NUMBER) ShowOverlays(popup, context);
      break;
    // Reached by the back's own lists and the pages list. The front is not touched, and the
    // information list needs new text only when the overlay number changed.
    default:
      if (!changed) break;
      EasySet_MarkModified(popup, SettingsOf(context));
      if (control.Id == OVL_DEVINFO_BACK_NUMBER) ShowOverlays(popup, context);
      break;
  }
  Refresh(popup, context);
  return 1;
}

INT_PTR DensityTyped(HWND popup, const void* context, const Side& side) {
  if (g_popup.Writing) return 1;
  WCHAR text[kTextChars + 1] = {};
  GetDlgItemTextW(popup, side.Density, text, kTextChars + 1);
  size_t digits = 0;
  while (text[digits] >= u'0' && text[digits] <= u'9') ++digits;
  if (text[digits]) {
    // Writing the digits back reports a change of its own.
    Ui_KeepNumericPrefix(popup, side.Density, text, FALSE, FALSE);
    // Nothing is stored here: the change set off by the corrected text comes back to this function
    // with digits only. For "8a" the loop stops at index 1 and finds the "a".
    return 1;
  }
  OemDev_DevOvlInfo* info = InfoOf(context);
  // Only the front is stored while typing, because the back may have to follow it at once. A
  // density typed for the back is taken over in StoreDensity at OK.
  if (&side == &kFront && info) {
    const int value = TypedDensity(popup, side);
    // Half-typed values can lie outside the range, and an empty edit gives -1. Those are ignored,
    // and the settings keep the last value that was in range.
    if (value >= DensityMin(side) && value <= DensityMax(side)) {
      info->DevOvlSurface.nDevOvlDensity = static_cast<BYTE>(value);
      if (info->bDevOvlSameSurface) {
        CopyFront(*info);
        // Writes the back's edit under the Writing flag, so the EN_CHANGE it causes returns at
        // once and does not start another round.
        ShowDensity(popup, context, kBack);
      }
    }
  }
  Refresh(popup, context);
  return 1;
}

INT_PTR DensityLeft(HWND popup, const void* context, const Side& side) {
  const int32_t result = DoConstraints(0, popup, nullptr, side.Density, -1, 0);
  // This result sends the user back into the edit; any other result lets the focus go and brings
  // the hints up to date.
  if (result == 100) {
    Ui_FocusControl(popup, side.Density);
    SetWindowLongPtrW(popup, DWLP_MSGRESULT, 1);
    return 1;
  }
  DispHintControl(popup, context, kTemplate);
  return 1;
}

INT_PTR Fetch(HWND popup, const void* context) {
  Prv_LoadPrinterAddress(popup, context);
  if (Ui_FetchDeviceOverlays(popup, context, 1)) {
    ShowOverlays(popup, context);
    // A repaint is enough for the number lists, since DrawNumberItem takes the names from the
    // table as it draws. The information list holds copies of the texts and so had to be written
    // again by ShowOverlays.
    InvalidateRect(GetDlgItem(popup, kFront.Number), nullptr, TRUE);
    InvalidateRect(GetDlgItem(popup, kBack.Number), nullptr, TRUE);
  }
  Refresh(popup, context);
  return 1;
}

// The list of the printer's overlays for one side; the number picked
// there becomes the side's, and both number lists take the list's order.
INT_PTR PickOverlay(HWND popup, const void* context, const Side& side) {
  OemDev_DevOvlInfo* info = InfoOf(context);
  Ui_PageState* state = Ui_GetPageState(context);
  if (!info || !state) return 1;
  // The page state carries the request to the dialog and the answer back: the side goes in as 1
  // for the front or 0 for the back, and nDevOvlChosen holds the current number before the call
  // and the picked one after it.
  state->nDevOvlSide = &side == &kFront ? 1 : 0;
  state->nDevOvlChosen = SideOf(*info, side).nDevOvlNo;
  // Skips the fetch when the page state already marks the list as fetched. The two cursor steps
  // belong together: +1 before the fetch, -1 after it.
  if (!state->bOverlayListFetched) {
    UiKit_WaitCursor wait;
    UiKit_WaitCursorStep(&wait, 1);
    Ui_FetchDeviceOverlays(popup, context, 0);
    UiKit_WaitCursorStep(&wait, -1);
  }
  if (UiKit_OpenDevOvlDevFile(popup, reinterpret_cast<LPARAM>(context)) == IDOK) {
    // A choice outside the table leaves the side's number as it was, which also keeps the cast to
    // BYTE within the table's range.
    if (state->nDevOvlChosen >= 1 && state->nDevOvlChosen <= TAB_DEVOVL_ENTRIES)
      SideOf(*info, side).nDevOvlNo = static_cast<BYTE>(state->nDevOvlChosen);
    if (&side == &kFront && info->bDevOvlSameSurface) CopyFront(*info);
    // Refilling empties the lists, so both must be selected again even if only one side's number
    // changed. The numbers are stored before this, so the selection finds the new ones.
    FillNumbers(popup, context, kFront);
    FillNumbers(popup, context, kBack);
    Reselect(popup, context, kFront.Number);
    Reselect(popup, context, kBack.Number);
    ShowOverlays(popup, context);
    EasySet_MarkModified(popup, SettingsOf(context));
  }
  Refresh(popup, context);
  return 1;
}

// ---- OK ----
// A side's density at OK: a printing side must hold one in range (else a
// message and the focus); a side that does not print keeps its stored
// value, held in range.
bool StoreDensity(HWND popup, const void* context, const Side& side, bool prints) {
  OemDev_DevOvlInfo* info = InfoOf(context);
  // The caller must have made sure that the settings exist, as OkCheck does at its start.
  BYTE& field = SideOf(*info, side).nDevOvlDensity;
  const int value = TypedDensity(popup, side);
  const int32_t low = DensityMin(side), high = DensityMax(side);
  if (value >= low && value <= high) {
    field = static_cast<BYTE>(value);
    return true;
  }
  if (prints) {
    // The message depends on its text being there; the focus moves and OK is refused either way.
    if (Ui_HasMessageText(OVL_DEVINFO_MSG_DENSITY))
      Ui_MessageBoxPool(popup, 1, 2, OVL_DEVINFO_MSG_DENSITY, MB_ICONWARNING, low, high);
    Ui_MoveFocusTo(popup, side.Density);
    return false;
  }
  // What was typed is dropped here and the stored value is pulled to the nearer limit. With limits
  // of 10 and 100, a stored 5 becomes 10 and a stored 60 stays.
  if (field < low) field = static_cast<BYTE>(low);
  if (field > high) field = static_cast<BYTE>(high);
  return true;
}

BOOL OkCheck(HWND popup, const void* context) {
  OemDev_DevOvlInfo* info = InfoOf(context);
  if (!info) return TRUE;
  if (Checked(popup, OVL_DEVINFO_SAME)) CopyFront(*info);
  const bool front = Checked(popup, kFront.Print);
  const bool back = Checked(popup, kBack.Print);
  // At least one side has to print; this is checked before any control is read, so a refusal here
  // shows one message only.
  if (!front && !back) {
    Ui_MessageBoxPool(popup, OVL_DEVINFO_MSG_NO_SIDE_CAPTION, OVL_DEVINFO_MSG_NO_SIDE, 0,
                      MB_ICONWARNING, 0, 0);
    return FALSE;
  }
  // The order in which controls are read decides which one gets the focus when several are wrong:
  // the front comes before the back, and each density sits in its place among the side's lists.
  const int order[] = {kFront.Print,     kFront.Number,   kFront.Color,     kFront.Density,
                       kFront.Placement, kBack.Print,     kBack.Number,     kBack.Color,
                       kBack.Density,    kBack.Placement, OVL_DEVINFO_SAME, OVL_DEVINFO_PAGES};
  for (int id : order) {
    if (id == kFront.Density || id == kBack.Density) {
      const Side& side = id == kFront.Density ? kFront : kBack;
      // The back's density is the front's while the back takes its settings.
      if (&side == &kBack && info->bDevOvlSameSurface) continue;
      // StoreDensity has already shown its message and moved the focus, so refusing is all that is
      // left to do.
      if (!StoreDensity(popup, context, side, &side == &kFront ? front : back)) return FALSE;
      continue;
    }
    const Pop_Control* control = ControlOf(id);
    if (control && !Pop_ReadControl(popup, context, *control)) {
      Ui_FocusControl(popup, id);
      SetWindowLongPtrW(popup, DWLP_MSGRESULT, 1);
      return FALSE;
    }
  }
  // Needed again after the loop: the first copy was made before the front's controls were read,
  // and the loop has since read the back's own lists too. This one also goes by the "same" flag
  // just read from its box.
  if (info->bDevOvlSameSurface) CopyFront(*info);
  return TRUE;
}

// ---- the pattern's steps ----
HWND Hints(HWND, const void*) {
  return g_popup.Hints;
}

// Reader for the two density entries of the table. It reports success without storing, because the
// range check and its message are done by StoreDensity.
int ReadNothing(HWND, const void*) {
  return 1;
}

void Prepare(HWND popup, const void*) {
  // Clears what an earlier opening may have left before the new handles are stored.
  g_popup = {};
  HWND view = GetDlgItem(popup, kView);
  g_popup.ViewProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ViewProc)));
  g_popup.Hints = CreateToolWnd(popup);
  for (const Side* side : {&kFront, &kBack}) {
    // Limits typing to the number of digits the range calls for; values out of range but with few
    // enough digits are still possible and are caught later.
    SendDlgItemMessageW(
        popup, side->Density, EM_LIMITTEXT,
        static_cast<WPARAM>(Ui_GetMaxDigitCount(DensityMin(*side), DensityMax(*side))), 0);
    // Each arrow control is tied to its own side's edit and range, since the front and the back
    // have separate limits.
    Ui_UpDownSetBuddy(popup, side->Spin, side->Density);
    Ui_UpDownSetBase(popup, side->Spin, 10);
    SendDlgItemMessageW(popup, side->Spin, UDM_SETRANGE32, static_cast<WPARAM>(DensityMin(*side)),
                        static_cast<LPARAM>(DensityMax(*side)));
  }
  // Creates the rows and columns that ShowOverlays fills, so it has to run before Finish.
  MakeView(popup);
}

// After the lists are filled and selected (the pattern's initialisation):
// the overlays, a first check and its hints, the enable rules and the fetch
// button. The hint panel is placed from the first check: left as the
// template draws it, its icon would stand beside an empty text.
void Finish(HWND popup, const void* context) {
  ShowOverlays(popup, context);
  DoConstraints(0, popup, g_popup.Hints, 0, -1, 0);
  DispHintControl(popup, context, kTemplate);
  Refresh(popup, context);
  // With an interface version of 0 the fetch button is hidden.
  if (XAPI_GetDeviceApiVersion(Ui_GetDeviceConfig(), Ui_GetDeviceSettings(context),
                               Ui_GetDeviceOptionList()) == 0)
    Ui_ShowControl(popup, OVL_DEVINFO_FETCH, FALSE);
}

void Defaults(OEMDEV* s, const OEMDEV*) {
  // Default values may differ between the two blocks, so the rule that a following back equals the
  // front is restored here.
  if (s->DevOvlInfo.bDevOvlSameSurface) CopyFront(s->DevOvlInfo);
}

void RefreshAll(HWND popup, const void* context) {
  ShowOverlays(popup, context);
  Refresh(popup, context);
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  switch (message) {
    case WM_INITDIALOG:
      // The pattern initialises; what follows from the filled lists runs
      // after it.
      *handled = TRUE;
      {
        const INT_PTR result = Pop_RunPopup(InitDesc(), popup, message, wParam, lParam);
        // The context is asked for anew instead of using the one read at the top, which was taken
        // before the pattern had initialised the popup.
        Finish(popup, Pop_Context(popup));
        return result;
      }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (!context) return 0;
      // The densities are handled before the table lookup because their entries there carry no
      // notification that could match.
      if (code == EN_CHANGE && (id == kFront.Density || id == kBack.Density)) {
        *handled = TRUE;
        return DensityTyped(popup, context, id == kFront.Density ? kFront : kBack);
      }
      if (code == EN_KILLFOCUS && (id == kFront.Density || id == kBack.Density)) {
        *handled = TRUE;
        return DensityLeft(popup, context, id == kFront.Density ? kFront : kBack);
      }
      if (code == BN_CLICKED && id == OVL_DEVINFO_FETCH) {
        *handled = TRUE;
        return Fetch(popup, context);
      }
      if (code == BN_CLICKED && (id == kFront.Files || id == kBack.Files)) {
        *handled = TRUE;
        return PickOverlay(popup, context, id == kFront.Files ? kFront : kBack);
      }
      const Pop_Control* control = ControlOf(id);
      // Other notifications of the same control, such as a list dropping down, do not match and
      // are left to the pattern.
      if (control && control->Notification == code) {
        *handled = TRUE;
        return Changed(popup, context, *control);
      }
      return 0;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      if (item->CtlID == static_cast<UINT>(kView)) {
        DrawViewRow(item);
      } else if (item->CtlID == static_cast<UINT>(kFront.Number) ||
                 item->CtlID == static_cast<UINT>(kBack.Number)) {
        DrawNumberItem(popup, item);
      } else if (item->CtlID == static_cast<UINT>(kFront.DensityStop) ||
                 item->CtlID == static_cast<UINT>(kBack.DensityStop)) {
        ReqDrawStopInfoIconExp(popup, static_cast<int>(item->CtlID), item);
      } else {
        // Drawn lists not named above, those for colour, placement and pages, are left to the
        // pattern, as handled stays unset.
        return 0;
      }
      *handled = TRUE;
      return 1;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!item) return 0;
      switch (item->CtlID) {
        case kView:
        // Case labels need constant expressions, which the members of kFront and kBack are not, so
        // the ids of their lists are written out again. They must be kept in step with those two
        // objects. The answer uses neither the context nor g_popup, because Windows can ask for
        // item heights before WM_INITDIALOG.
        case 3116:
        case 3119:
        case 3125:
        case 3128:
        case 3131:
        case 3137:
        case 3140:
          item->itemHeight = POP_ITEM_HEIGHT;
          *handled = TRUE;
          return 1;
      }
      return 0;
    }
    case WM_DESTROY: {
      HWND view = GetDlgItem(popup, kView);
      // The popup gets WM_DESTROY before its child windows, so the list still exists. Its
      // procedure goes back before g_popup is cleared; otherwise the list's last messages would
      // reach ViewProc with nothing to pass them on to.
      if (view && g_popup.ViewProc)
        SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_popup.ViewProc));
      if (g_popup.Hints) DestroyWindow(g_popup.Hints);
      g_popup = {};
      // Handled stays unset, so the pattern can do its own work for this message.
      return 0;
    }
  }
  return 0;
}

#define INFO_FIELD(field) POP_FIELD(DevOvlInfo.field)
// Each entry ties a control to the notification that means a change, to its field in DevOvlInfo
// and to its kind, followed where needed by the functions that fill, show and read it. The -1 of
// the densities can never equal a notification code, which is 0 to 65535, so Changed is not called
// for them. The empty entry ends the table.
const Pop_Control kControls[] = {
    {3114, BN_CLICKED, INFO_FIELD(bDevOvlSurfacePrint), POP_CHECK_BOX},
    {3116, CBN_SELENDOK, INFO_FIELD(DevOvlSurface.nDevOvlNo), POP_OPTION_LIST, FillFrontNumbers},
    {3119, CBN_SELENDOK, INFO_FIELD(DevOvlSurface.nDevOvlColor), POP_OPTION_LIST_DRAWN,
     FillFrontColors},
    {3121, -1, INFO_FIELD(DevOvlSurface.nDevOvlDensity), POP_CUSTOM, nullptr, ShowFrontDensity,
     ReadNothing},
    {3125, CBN_SELENDOK, INFO_FIELD(DevOvlSurface.nDevOvlPlacement), POP_OPTION_LIST_DRAWN,
     FillFrontPlacements},
    {3126, BN_CLICKED, INFO_FIELD(bDevOvlBackPrint), POP_CHECK_BOX},
    {3128, CBN_SELENDOK, INFO_FIELD(DevOvlBack.nDevOvlNo), POP_OPTION_LIST, FillBackNumbers},
    {3131, CBN_SELENDOK, INFO_FIELD(DevOvlBack.nDevOvlColor), POP_OPTION_LIST_DRAWN,
     FillBackColors},
    {3133, -1, INFO_FIELD(DevOvlBack.nDevOvlDensity), POP_CUSTOM, nullptr, ShowBackDensity,
     ReadNothing},
    {3137, CBN_SELENDOK, INFO_FIELD(DevOvlBack.nDevOvlPlacement), POP_OPTION_LIST_DRAWN,
     FillBackPlacements},
    {3138, BN_CLICKED, INFO_FIELD(bDevOvlSameSurface), POP_CHECK_BOX},
    {3140, CBN_SELENDOK, INFO_FIELD(nDevOvlPages), POP_OPTION_LIST_DRAWN, FillPages},
    {}};
#undef INFO_FIELD

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_DevOverlayInfo";
  d.HelpContext = 13300;
  d.Controls = kControls;
  // Refresh goes through the disable list itself, after its own enabling, so the pattern is told
  // to leave that list alone.
  d.Flags = POP_NO_COMMON_HOOK | POP_NO_DISABLE_LIST;
  d.HintWindow = Hints;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  d.Default = Defaults;
  d.Refresh = RefreshAll;
  return d;
}

// The pattern runs the popup's own handler first; at WM_INITDIALOG the
// handler runs the pattern itself, through this copy without it.
Pop_PopupDesc MakeInitDesc() {
  Pop_PopupDesc d = MakeDesc();
  // With Own still set, the pattern would call it for WM_INITDIALOG again, and Own would start the
  // pattern again without end.
  d.Own = nullptr;
  d.Flags |= POP_NO_MODEL_HOOK;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();
const Pop_PopupDesc kInitDesc = MakeInitDesc();

const Pop_PopupDesc& Desc() {
  return kDesc;
}
const Pop_PopupDesc& InitDesc() {
  return kInitDesc;
}

}  // namespace

INT_PTR CALLBACK OvlDlg_DevOverlayInfoDlgProc(HWND popup, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
