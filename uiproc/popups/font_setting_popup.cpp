// The "Font Setting" popup (121) of the Quality page: how TrueType fonts
// are downloaded, whether printer fonts stand in for TrueType faces, and
// the substitution table that pairs faces with printer fonts.
//
// The printer fonts come from the font library beside the driver, listed
// afresh at each opening; the faces are the TrueType fonts installed. The
// list pairs each face with its printer font while the popup is open; OK
// writes the pairs into the settings, which the rendering side reads to
// print the face's text with the printer's resident font.
#include <cstring>

#include "common/disp_string_catalogue.h"
#include "common/font_substitution.h"
#include "common/module_path.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "common/xl_font_api.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/text_mark_popups.h"
#include "uiproc/stores/watermark/font_names.h"

namespace {

constexpr int kTemplate = POP_FONT_TEMPLATE;
constexpr int kDownload = POP_FONT_DOWNLOAD;
constexpr int kSubstitute = POP_FONT_SUBSTITUTE;
constexpr int kGroup = POP_FONT_TABLE_GROUP;
constexpr int kPrinterLabel = 1495;
constexpr int kTable = POP_FONT_TABLE;
constexpr int kFace = POP_FONT_FACE;
constexpr int kPrinterFont = POP_FONT_PRINTER_FONT;
// The download row a sheet of the system's own offers only when the
// settings already hold it (a plug-in host's sheet offers it always).
constexpr int32_t kNativeDownload = 3;

const int32_t kHelpTable[] = {
    1490, 6400, 1491, 6400, 1492, 6410, 1493, 6420, 1494, 6430, 1495, 6440, 1496, 6450, 1497, 6460,
    1498, 6460, 1499, 6460, 1500, 6460, 1283, 6460, 1069, -1, 1032, POP_HELP_DEFAULT, 0, 0,
    // may not change settings (the table stays to be looked at)
    1490, 1491, 1492, 1493, 1494, 1495, 1497, 1498, 1499, 1500, 1283, 1032, 0};

// The printer fonts of the last listing; the row after the last is empty.
Pop_PrinterFontRow g_fonts[POP_PRINTER_FONT_ROWS + 1];
int g_fontCount = 0;

// The text the printer-font list shows for "no printer font".
void NoFontText(LPWSTR text, int capacity) {
  lstrcpynW(text, u"<Not use>", capacity);
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_FontSetting", 0);
  WCHAR own[64] = {};
  if (table && Ui_GetDisplayString(table->Rows, "PrinterFontNotUse", own, 64) && own[0])
    lstrcpynW(text, own, capacity);
}

// A name as the system code page writes it into a 32-byte field: zero
// filled, cut at a whole character when it does not fit.
void StoreAnsiName(LPCWSTR name, CHAR (&field)[OEMDEV_FONT_NAME_SIZE]) {
  std::memset(field, 0, sizeof field);
  int chars = lstrlenW(name);
  while (chars > 0 && WideCharToMultiByte(CP_ACP, 0, name, chars, field, OEMDEV_FONT_NAME_SIZE,
                                          nullptr, nullptr) == 0)
    --chars;
  if (chars == 0) std::memset(field, 0, sizeof field);
}

bool SameAnsiName(const CHAR (&field)[OEMDEV_FONT_NAME_SIZE], LPCWSTR name) {
  CHAR converted[OEMDEV_FONT_NAME_SIZE];
  StoreAnsiName(name, converted);
  return std::strncmp(field, converted, OEMDEV_FONT_NAME_SIZE) == 0;
}

const Pop_PrinterFontRow* FontNamed(const CHAR (&field)[OEMDEV_FONT_NAME_SIZE]) {
  for (int i = 0; i < g_fontCount; ++i)
    if (SameAnsiName(field, g_fonts[i].Name)) return &g_fonts[i];
  return nullptr;
}

const Pop_PrinterFontRow* Assigned(HWND popup, int item) {
  const LRESULT data = Ui_ListGetItemData(popup, kTable, item);
  return data == LB_ERR ? nullptr : reinterpret_cast<const Pop_PrinterFontRow*>(data);
}

// ---- the lists ----

// The download methods. The list always holds the stored one, so that it
// opens showing it: Auto, the model's default, among them.
void FillDownload(HWND popup, const void* context) {
  Ui_ComboResetContent(popup, kDownload);
  const bool native = Ui_IsNativeSession(context) != 0;
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  const int32_t stored = s ? s->nFontDownLoad : -1;
  const auto* rows = reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows("FontDownload"));
  for (const Cfg_TextRow* row = rows; row && row->Head.Keyword[0]; ++row) {
    if (native && row->Head.Value == kNativeDownload && stored != kNativeDownload) continue;
    const auto at = static_cast<int>(Ui_ComboAddString(popup, kDownload, 0, row->Text));
    Ui_ComboSetItemData(popup, kDownload, at, reinterpret_cast<LPARAM>(row));
  }
}

// One item per installed TrueType face, paired with the printer font of
// the face's entry in the settings (the first entry naming the face).
void FillTable(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  SendDlgItemMessageW(popup, kTable, WM_SETREDRAW, FALSE, 0);
  Ui_ListResetContent(popup, kTable);
  Tab_FontNameList faces;
  HDC dc = GetDC(popup);
  Tab_FillWatermarkFontList(&faces, dc);
  ReleaseDC(popup, dc);
  const int entries = s ? (s->SubFontEntryNum < OEMDEV_FONT_SUBSTITUTES ? s->SubFontEntryNum
                                                                        : OEMDEV_FONT_SUBSTITUTES)
                        : 0;
  for (const Tab_FontNameNode* node = faces.pHead; node; node = node->pNext) {
    const auto at = static_cast<int>(Ui_ListAddString(popup, kTable, node->szFullName));
    if (at < 0) continue;
    const Pop_PrinterFontRow* font = nullptr;
    for (int i = 0; i < entries; ++i)
      if (SameAnsiName(s->SubTTFontName[i], node->szFullName)) {
        font = FontNamed(s->SubPrnFontName[i]);
        break;
      }
    Ui_ListSetItemData(popup, kTable, at, reinterpret_cast<LPARAM>(font));
  }
  Tab_FontNameList_Clear(&faces);
  SendDlgItemMessageW(popup, kTable, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(GetDlgItem(popup, kTable), nullptr, TRUE);
}

// The printer fonts by name (the list sorts them), "no printer font" first.
// Item data: the row's index plus one; 0 for "no printer font".
void FillPrinterFonts(HWND popup) {
  Ui_ComboResetContent(popup, kPrinterFont);
  for (int i = 0; i < g_fontCount; ++i) {
    const auto at = static_cast<int>(Ui_ComboAddString(popup, kPrinterFont, 0, g_fonts[i].Name));
    if (at >= 0) Ui_ComboSetItemData(popup, kPrinterFont, at, i + 1);
  }
  WCHAR none[64];
  NoFontText(none, 64);
  Ui_ComboInsertString(popup, kPrinterFont, 0, none);
  Ui_ComboSetItemData(popup, kPrinterFont, 0, 0);
}

// The printer-font item of a row, -1 when the list does not have it.
int PrinterFontItem(HWND popup, const Pop_PrinterFontRow* font) {
  const auto count = static_cast<int>(Ui_ComboGetCount(popup, kPrinterFont));
  for (int i = 1; i < count; ++i) {
    const LRESULT data = Ui_ComboGetItemData(popup, kPrinterFont, i);
    if (data > 0 && data <= g_fontCount && &g_fonts[data - 1] == font) return i;
  }
  return -1;
}

// The selected face in the edit and its printer font in the list.
void ShowSelection(HWND popup) {
  const auto item = static_cast<int>(Ui_ListGetCurSel(popup, kTable));
  WCHAR face[LF_FULLFACESIZE + 1] = {};
  if (item >= 0) Ui_ListGetText(popup, kTable, item, face);
  SetDlgItemTextW(popup, kFace, face);
  const Pop_PrinterFontRow* font = item >= 0 ? Assigned(popup, item) : nullptr;
  Ui_ComboSetCurSel(popup, kPrinterFont, font ? PrinterFontItem(popup, font) : 0);
}

// No more than the settings' room of pairs: with all of it in use only a
// face already paired may change its printer font.
void UpdateEnables(HWND popup, const void* context) {
  const auto count = static_cast<int>(Ui_ListGetCount(popup, kTable));
  int paired = 0;
  for (int i = 0; i < count; ++i)
    if (Assigned(popup, i)) ++paired;
  const auto item = static_cast<int>(Ui_ListGetCurSel(popup, kTable));
  const bool open = paired < OEMDEV_FONT_SUBSTITUTES || (item >= 0 && Assigned(popup, item));
  Ui_EnableControl(popup, kPrinterFont, open && Ui_CanChangeSettings(context) ? TRUE : FALSE);
}

// A plug-in host's sheet has no table: the buttons move up over it.
void ShrinkForHost(HWND popup) {
  RECT group = {}, line = {};
  GetWindowRect(GetDlgItem(popup, kGroup), &group);
  GetWindowRect(GetDlgItem(popup, POP_ID_SEPARATOR), &line);
  const LONG lift = line.top - group.top;
  if (lift <= 0) return;
  for (int id : {POP_ID_SEPARATOR, IDOK, IDCANCEL, POP_ID_DEFAULT, POP_ID_HELP}) {
    HWND control = GetDlgItem(popup, id);
    RECT r = {};
    GetWindowRect(control, &r);
    POINT at = {r.left, r.top - lift};
    ScreenToClient(popup, &at);
    SetWindowPos(control, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  RECT frame = {};
  GetWindowRect(popup, &frame);
  SetWindowPos(popup, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top - lift,
               SWP_NOMOVE | SWP_NOZORDER);
  for (int id : {kGroup, 1494, kPrinterLabel, kTable, 1497, 1498, 1500, kFace})
    ShowWindow(GetDlgItem(popup, id), SW_HIDE);
}

// ---- the table controls ----

void SelectSubstitute(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  CheckDlgButton(popup, kSubstitute, s && s->nTTFont == 0 ? BST_CHECKED : BST_UNCHECKED);
}

// Ticked: TrueType text is printed with printer fonts (0).
int ReadSubstitute(HWND popup, const void* context) {
  if (OEMDEV* s = Ui_GetPrivateDevMode(context))
    s->nTTFont = IsDlgButtonChecked(popup, kSubstitute) == BST_CHECKED ? 0 : 1;
  return 1;
}

void Prepare(HWND popup, const void* context) {
  DoConstraints(0, popup, nullptr, 0, -1, 0);
  DispHintControl(popup, context, kTemplate);
  const bool native = Ui_IsNativeSession(context) != 0;
  if (!native) ShrinkForHost(popup);
  Pop_LoadPrinterFonts(Ui_GetModuleInstance());
  if (native) {
    FillTable(popup, context);
    FillPrinterFonts(popup);
    Ui_ListSetCurSel(popup, kTable, 0);
    ShowSelection(popup);
    UpdateEnables(popup, context);
  }
}

void Refresh(HWND popup, const void* context) {
  if (Ui_IsNativeSession(context)) {
    ShowSelection(popup);
    UpdateEnables(popup, context);
  }
}

// The pairs of the list into the settings: each paired face in the list's
// order becomes the next entry. Entries past the last keep their bytes.
void StoreTable(HWND popup, OEMDEV* s) {
  const auto count = static_cast<int>(Ui_ListGetCount(popup, kTable));
  WORD written = 0;
  for (int i = 0; i < count && written < OEMDEV_FONT_SUBSTITUTES; ++i) {
    const Pop_PrinterFontRow* font = Assigned(popup, i);
    if (!font || PrinterFontItem(popup, font) < 0) continue;
    WCHAR face[LF_FULLFACESIZE + 1] = {};
    Ui_ListGetText(popup, kTable, i, face);
    StoreAnsiName(face, s->SubTTFontName[written]);
    StoreAnsiName(font->Name, s->SubPrnFontName[written]);
    s->SubTTFontNameNumber[written] = Kpd_FontNameByteSum(s->SubTTFontName[written]);
    const Pop_PrinterFontRow* first = FontNamed(s->SubPrnFontName[written]);
    s->bySubPrnFontIndex[written] = first ? first->Ordinal : 0;
    ++written;
  }
  s->SubFontEntryNum = written;
}

BOOL OkCheck(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return TRUE;
  int32_t download = 0;
  if (Pop_SelectedOptionValue(popup, kDownload, &download))
    s->nFontDownLoad = static_cast<BYTE>(download);
  ReadSubstitute(popup, context);
  if (Ui_IsNativeSession(context)) StoreTable(popup, s);
  return TRUE;
}

// Default: the download, the switch and the default's pairs; the table
// shows them again.
INT_PTR Default(HWND popup, const void* context) {
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  if (s && d) {
    s->nTTFont = d->nTTFont;
    s->nFontDownLoad = d->nFontDownLoad;
    const int entries =
        d->SubFontEntryNum < OEMDEV_FONT_SUBSTITUTES ? d->SubFontEntryNum : OEMDEV_FONT_SUBSTITUTES;
    for (int i = 0; i < entries; ++i) {
      std::memcpy(s->SubTTFontName[i], d->SubTTFontName[i], OEMDEV_FONT_NAME_SIZE);
      std::memcpy(s->SubPrnFontName[i], d->SubPrnFontName[i], OEMDEV_FONT_NAME_SIZE);
    }
    s->SubFontEntryNum = d->SubFontEntryNum;
  }
  if (Ui_IsNativeSession(context)) {
    const auto item = static_cast<int>(Ui_ListGetCurSel(popup, kTable));
    FillTable(popup, context);
    if (Ui_ListSetCurSel(popup, kTable, item) == LB_ERR) Ui_ListSetCurSel(popup, kTable, 0);
  }
  DoConstraints(0, popup, nullptr, 0, -1, 0);
  DispHintControl(popup, context, kTemplate);
  if (s) Pop_SelectOptionValue(popup, kDownload, s->nFontDownLoad);
  SelectSubstitute(popup, context);
  Refresh(popup, context);
  return 1;
}

// The chosen printer font pairs with the selected face (none for the first
// item); the settings follow at OK.
INT_PTR AssignPrinterFont(HWND popup, const void* context) {
  const auto item = static_cast<int>(Ui_ListGetCurSel(popup, kTable));
  const auto chosen = static_cast<int>(Ui_ComboGetCurSel(popup, kPrinterFont));
  if (item < 0 || chosen < 0) return 1;
  const LRESULT data = Ui_ComboGetItemData(popup, kPrinterFont, chosen);
  const Pop_PrinterFontRow* font = data > 0 && data <= g_fontCount ? &g_fonts[data - 1] : nullptr;
  Ui_ListSetItemData(popup, kTable, item, reinterpret_cast<LPARAM>(font));
  InvalidateRect(GetDlgItem(popup, kTable), nullptr, TRUE);
  UpdateEnables(popup, context);
  return 1;
}

// A row of the table: the face, and from the column of the "Printer Font"
// heading its printer font.
void DrawTableItem(HWND popup, const DRAWITEMSTRUCT* item) {
  if (static_cast<int>(item->itemID) < 0) return;
  if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    if (item->itemAction & ODA_FOCUS) Ui_DrawItemFocus(item, 0);
    return;
  }
  Ui_FillItemBackground(item, 0);
  const int colour = (item->itemState & ODS_SELECTED)   ? COLOR_HIGHLIGHTTEXT
                     : (item->itemState & ODS_DISABLED) ? COLOR_GRAYTEXT
                                                        : COLOR_WINDOWTEXT;
  const COLORREF oldText = SetTextColor(item->hDC, GetSysColor(colour));
  const int oldMode = SetBkMode(item->hDC, TRANSPARENT);
  RECT unit = {0, 0, 4, 0};
  MapDialogRect(popup, &unit);
  const LONG margin = unit.right / 4 > 0 ? unit.right / 4 : 1;
  RECT heading = {};
  GetWindowRect(GetDlgItem(popup, kPrinterLabel), &heading);
  MapWindowPoints(nullptr, item->hwndItem, reinterpret_cast<POINT*>(&heading), 2);
  WCHAR face[LF_FULLFACESIZE + 1] = {};
  SendMessageW(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(face));
  const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  RECT left = item->rcItem;
  left.left += margin;
  left.right = heading.left - margin;
  DrawTextW(item->hDC, face, -1, &left, format);
  WCHAR font[64] = {};
  if (const auto* row = reinterpret_cast<const Pop_PrinterFontRow*>(item->itemData))
    lstrcpynW(font, row->Name, 33);
  else
    NoFontText(font, 64);
  RECT right = item->rcItem;
  right.left = heading.left + margin;
  DrawTextW(item->hDC, font, -1, &right, format);
  SetBkMode(item->hDC, oldMode);
  SetTextColor(item->hDC, oldText);
  if (item->itemState & ODS_FOCUS) Ui_DrawItemFocus(item, 0);
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  switch (message) {
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item || item->CtlID != kTable) return 0;
      DrawTableItem(popup, item);
      *handled = TRUE;
      return 1;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (!item || item->CtlID != kTable) return 0;
      item->itemHeight = POP_ITEM_HEIGHT;
      *handled = TRUE;
      return 1;
    }
    case WM_COMMAND:
      break;
    default:
      return 0;
  }
  *handled = TRUE;
  if (!context) return 0;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kTable && code == LBN_SELCHANGE) {
    Refresh(popup, context);
    return 1;
  }
  if (id == kPrinterFont && code == CBN_SELENDOK) return AssignPrinterFont(popup, context);
  if (id == POP_ID_DEFAULT && code == BN_CLICKED) return Default(popup, context);
  *handled = FALSE;
  return 0;
}

const Pop_Control kControls[] = {
    {kDownload, CBN_SELENDOK, POP_FIELD(nFontDownLoad), POP_OPTION_LIST_DRAWN, FillDownload},
    {kSubstitute, BN_CLICKED, POP_FIELD(nTTFont), POP_CUSTOM, nullptr, SelectSubstitute,
     ReadSubstitute},
    {}};

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_FontSetting";
  d.HelpContext = 6350;
  d.Controls = kControls;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  d.Refresh = Refresh;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

const Pop_PrinterFontRow* Pop_PrinterFontTable(int* count) {
  if (count) *count = g_fontCount;
  return g_fonts;
}

BOOL Pop_LoadPrinterFonts(HINSTANCE module) {
  WCHAR path[MAX_PATH] = {};
  if (!Cfg_BuildSiblingPath(module, XLFONT_LIBRARY_NAME, path, MAX_PATH)) return FALSE;
  HMODULE library = LoadLibraryW(path);
  if (!library) return FALSE;
  auto init = reinterpret_cast<PFN_InitXLFontData>(GetProcAddress(library, "InitXLFontData"));
  auto count = reinterpret_cast<PFN_GetXLFontCount>(GetProcAddress(library, "GetXLFontCount"));
  auto data = reinterpret_cast<PFN_GetXLFontData>(GetProcAddress(library, "GetXLFontData"));
  auto term = reinterpret_cast<PFN_TermXLFontData>(GetProcAddress(library, "TermXLFontData"));
  // A library without one of its entries lists nothing: the rows stay.
  if (!init || !count || !data || !term) {
    FreeLibrary(library);
    return FALSE;
  }
  init(0);
  int n = count();
  if (n > POP_PRINTER_FONT_ROWS) n = POP_PRINTER_FONT_ROWS;
  std::memset(g_fonts, 0, sizeof g_fonts);
  int listed = 0;
  for (int i = 0; i < n; ++i) {
    Pop_PrinterFontRow& row = g_fonts[listed];
    WORD ordinal = 0;
    if (!data(static_cast<WORD>(i), &ordinal, row.Name, XLFONT_NAME_BYTES, nullptr)) continue;
    row.Name[31] = 0;  // a full-length name is not ended by the library
    row.Ordinal = static_cast<BYTE>(ordinal & 0xFF);
    if (row.Name[0]) ++listed;
  }
  g_fontCount = listed;
  term();
  FreeLibrary(library);
  return TRUE;
}

INT_PTR CALLBACK Pop_FontSettingDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
