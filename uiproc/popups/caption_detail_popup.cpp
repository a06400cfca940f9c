// The "Caption Detail" popup (template 141), opened from the Per Page
// Setting popup: how the caption of the row being edited prints on its
// tab (direction, position within the tab, font face, style, colour and
// size), with a picture of the tab. The row's caption block is edited in
// place; Cancel puts it back.
//
// One popup is open at a time: its working state is module-wide.
#include "uiproc/popups/caption_detail_popup.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/decimal_text.h"
#include "common/device_config_record.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/paper_sections.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/popup_inputs.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/page_kinds.h"
#include "uiproc/framework/preview_drawing.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/ui_tables.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/shift_ranges.h"
#include "uiproc/popups/tab_drawing.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/stores/watermark/font_names.h"

namespace {

// Edits the caption block held in the Per Page row copy while its popup is open, and paints a
// picture of the result. Prepare fills the lists, shows the caption and takes backups. Command
// then sends each change to a step that writes it straight into the block; option and face changes
// also go through the constraint pass, which can refuse them. Accept checks the size, Restore
// writes the backups back, and both release a font list made here. The drawing code reads the same
// row, so a repaint is enough to show a change.
constexpr int kTemplate = 141;
constexpr int kOrientation = 1664;
constexpr int kAlong = 1665;   // vertical position
constexpr int kAcross = 1004;  // horizontal position
constexpr int kFace = 1669;
constexpr int kStyle = 1671;
constexpr int kColourTitle = 3294;
constexpr int kColour = 3295;
constexpr int kSize = 1672;
constexpr int kSizeSpin = 1673;
constexpr int kPreview = 1661;
constexpr DWORD kHelpContext = 3600;
constexpr int kCaptionSlot = 1;
constexpr int kRangeSlot = 2;
constexpr int kSizeSlot = 64;
constexpr int kSwatchMask = 1063;
constexpr int kColourItemHeight = 20;
// The orientation row with this value is left out by FillOptions unless OffersVertical agrees.
constexpr int kVerticalSheet = 2;
// The sheet pictures beside the tab: blank and printed.
constexpr int kBlankSheet = 1119;
constexpr int kPrintedSheet = 1118;

// A drop-down list of option rows and the caption field it edits.
struct OptionControl {
  int Id;
  LPCSTR List;
  size_t Field;  // offset in the packed caption block
};
// FillOptions, SelectAll and Command walk this table, so a further list is filled, shown and
// stored by adding a row; its drawing and item height still need a case in Own. FieldOf and
// SetFieldOf move four bytes, so the field named here must be four bytes wide.
const OptionControl kOptions[] = {
    {kOrientation, "TabTextOrientation", offsetof(Pop_TabText, nOrient)},
    {kAlong, "TabTextPositionV", offsetof(Pop_TabText, nPositionV)},
    {kAcross, "TabTextPositionH", offsetof(Pop_TabText, nPositionH)},
    {kStyle, "TabTextFontStyle", offsetof(Pop_TabText, nStyle)},
    {kColour, "TabTextColor", offsetof(Pop_TabText, TextColor)},
};

// The swatch of each caption colour.
struct Swatch {
  // A COLORREF keeps red in its lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
  COLORREF Colour;
  int Bitmap;
};
const Swatch kSwatches[] = {
    {0x000000, 1124}, {0xC0C0C0, 1136}, {0x808080, 1127}, {0x000080, 1131}, {0x0000FF, 1135},
    {0x800080, 1134}, {0xFF00FF, 1130}, {0x008000, 1128}, {0x00FF00, 1129}, {0x008080, 1133},
    {0x00FFFF, 1138}, {0x800000, 1132}, {0xFF0000, 1125}, {0x808000, 1137}, {0xFFFF00, 1126},
};

// The countries whose fonts have vertical forms.
const int32_t kVerticalCountries[] = {17, 18, 1028, 2052};

// Two lists in one array. First come pairs of control and help number, ended by 0, 0; then plain
// control ids, ended by a single 0, for the controls to disable when settings are locked. A new
// control belongs in both parts, and neither end mark may be dropped.
const int32_t kHelpTable[] = {1662, 3610, 1663, 3620, 1664, 3620, 1666, 3630, 1665, 3630, 1641,
                              3640, 1004, 3640, 1667, 3650, 1668, 3660, 1669, 3660, 1670, 3670,
                              1671, 3670, 3294, 3670, 3295, 3670, 1644, 3680, 1672, 3680, 1673,
                              3680, 1032, POP_HELP_DEFAULT, 1661, -1, 1235, -1, 1069, -1, 0, 0,
                              // may not change settings
                              1662, 1663, 1664, 1666, 1665, 1641, 1004, 1667, 1668, 1669, 1670,
                              1671, 3294, 3295, 1644, 1672, 1673, 1032, 0};

// The empty entry ends the list, so new items go before it.
const Pop_ClipItem kClipItems[] = {{kOrientation, UI_CLIP_COMBO_ITEMS, u"TabTextOrientation Combo"},
                                   {kAlong, UI_CLIP_COMBO_ITEMS, u"TabTextPositionV Combo"},
                                   {kAcross, UI_CLIP_COMBO_ITEMS, u"TabTextPositionH Combo"},
                                   {kFace, UI_CLIP_COMBO_ITEMS, u"TabTextFontName Combo"},
                                   {kStyle, UI_CLIP_COMBO_ITEMS, u"TabTextFontStyle Combo"},
                                   {POP_ID_DEFAULT, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {IDOK, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {IDCANCEL, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {POP_ID_HELP, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {}};

struct PopupState {
  // The private settings as the popup found them. A popup opened from a
  // popup keeps its own copy: the sheet's popup backup is the outer one's.
  std::shared_ptr<OEMDEV> Settings;
  // The caption as Prepare left it once the lists were shown; Restore copies it back whole.
  Pop_TabText Backup;
  // True only while the page state's font list is one that FillFaces made. A list already there on
  // opening is borrowed and must outlive this popup.
  bool OwnsFontList;
  // Set around writes to the size edit. Such writes raise EN_CHANGE just as typing does, and
  // SizeTyped returns at once while this is set.
  bool Writing;
};
PopupState g_popup;

// The row being edited, or null when the Per Page popup has no current list, so callers test the
// result. It points at the working copy, which is why edits here show up there without any copying
// back.
Pop_PerPageRow* Row() {
  Pop_PerPagePopupState* state = Cst_PerPageInputs();
  return state->CurrentList ? &state->RowCopy : nullptr;
}
// A pointer into the row copy, not a copy of the caption: what is written through it changes the
// row at once.
Pop_TabText* Caption() {
  Pop_PerPageRow* row = Row();
  return row ? &row->TabText : nullptr;
}

// The window passed in is ignored: hints go to the tool window of the cover page kind, found
// through the context.
HWND HintWindow(HWND, const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_COVER_PAGE);
}

// The packed block's fields lie unaligned: read and written bytewise.
int32_t FieldOf(const Pop_TabText* caption, size_t offset) {
  // The copy goes through a local because reading an int32_t through an unaligned pointer is
  // undefined; the caller gets an ordinary aligned value.
  int32_t value = 0;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(caption) + offset, sizeof value);
  return value;
}
void SetFieldOf(Pop_TabText* caption, size_t offset, int32_t value) {
  std::memcpy(reinterpret_cast<BYTE*>(caption) + offset, &value, sizeof value);
}

// The rows end at one with an empty keyword, and the result may be null, so loops over it test for
// both.
const Cfg_TextRow* TextRows(LPCSTR list) {
  return reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows(list));
}

// Compares the loaded model's country with the list above. With no configuration loaded the answer
// is no, and the vertical row is not offered.
bool OffersVertical() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!config) return false;
  for (int32_t country : kVerticalCountries)
    if (config->Country == country) return true;
  return false;
}

// Without a loaded configuration both ends are 0, so ShowSize then shows 0 and Accept takes no
// other number.
void SizeRange(int32_t* minimum, int32_t* maximum) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  *minimum = config ? config->PerPageListCaptionSizeMin : 0;
  *maximum = config ? config->PerPageListCaptionSizeMax : 0;
}

// ---- showing the caption ----

void FillOptions(HWND popup) {
  for (const OptionControl& option : kOptions) {
    Ui_ComboResetContent(popup, option.Id);
    for (const Cfg_TextRow* row = TextRows(option.List); row && row->Head.Keyword[0]; ++row) {
      // The row is skipped, not greyed, so an index in the list need not match the row's index in
      // the table. Selection must therefore go by value.
      if (option.Id == kOrientation && row->Head.Value == kVerticalSheet && !OffersVertical())
        continue;
      const auto at = static_cast<int>(Ui_ComboAddString(popup, option.Id, 0, row->Text));
      // The item data is a pointer to the row itself; DrawColourItem reads the colour value and
      // text back through it.
      Ui_ComboSetItemData(popup, option.Id, at, reinterpret_cast<LPARAM>(row));
    }
  }
}

// Lists the faces from the page state's font list, building that list first when there is none.
// The list is stored in the page state, so the ownership flag is what tells ReleaseFaces whether
// to destroy it.
void FillFaces(HWND popup) {
  Ui_PageState* state = Ui_GetPageState(Pop_Context(popup));
  if (!state) return;
  if (!state->pFontNameList) {
    Tab_FontNameList* list = Tab_FontNameList_New();
    if (!list) return;
    HDC dc = GetDC(popup);
    Tab_FillWatermarkFontList(list, dc);
    ReleaseDC(popup, dc);
    state->pFontNameList = list;
    g_popup.OwnsFontList = true;
  }
  Ui_ComboResetContent(popup, kFace);
  const auto* list = static_cast<const Tab_FontNameList*>(state->pFontNameList);
  // The search from -1 covers the whole list and gives a negative result when the name is missing,
  // so a face that occurs in several nodes is added once.
  for (const Tab_FontNameNode* node = list->pHead; node; node = node->pNext)
    if (SendDlgItemMessageW(popup, kFace, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(node->Font.lfFaceName)) < 0)
      Ui_ComboAddString(popup, kFace, 0, node->Font.lfFaceName);
}

// A font list this popup made goes with it.
void ReleaseFaces(HWND popup) {
  Ui_PageState* state = Ui_GetPageState(Pop_Context(popup));
  // Accept, Restore and WM_DESTROY can each get here for the same popup. The flag and the pointer
  // are cleared after the first call, so a later one finds nothing to destroy.
  if (g_popup.OwnsFontList && state && state->pFontNameList) {
    static_cast<Tab_FontNameList*>(state->pFontNameList)->Destroy(1);
    state->pFontNameList = nullptr;
  }
  g_popup.OwnsFontList = false;
}

// Selects the caption's face by its exact name. A face that is not in the list clears the
// selection and leaves the caption's name as it is.
void SelectFace(HWND popup) {
  const Pop_TabText* caption = Caption();
  if (!caption) return;
  WCHAR face[32];
  std::memcpy(face, caption->szFontName, sizeof face);
  // The stored name fills a fixed field of 32 characters; the last is forced to zero so the search
  // cannot run past the buffer.
  face[31] = 0;
  const LRESULT at = SendDlgItemMessageW(popup, kFace, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(face));
  Ui_ComboSetCurSel(popup, kFace, at < 0 ? -1 : static_cast<int>(at));
}

void ShowSize(HWND popup) {
  const Pop_TabText* caption = Caption();
  if (!caption) return;
  int32_t minimum = 0, maximum = 0;
  SizeRange(&minimum, &maximum);
  int32_t size = caption->dwSize;
  // Keeps the number shown inside the model's range. With a range of 8 to 24, a stored 30 shows as
  // 24 and a stored 4 as 8.
  size = size < minimum ? minimum : (size > maximum ? maximum : size);
  g_popup.Writing = true;
  SetDlgItemInt(popup, kSize, static_cast<UINT>(size), TRUE);
  g_popup.Writing = false;
  SendDlgItemMessageW(popup, kSizeSpin, UDM_SETPOS, 0, MAKELONG(static_cast<WORD>(size), 0));
}

// Brings the controls in line with the caption block. The lists must be filled first, since the
// selections look for items already in them.
void SelectAll(HWND popup) {
  const Pop_TabText* caption = Caption();
  if (!caption) return;
  for (const OptionControl& option : kOptions)
    Pop_SelectOptionValue(popup, option.Id, FieldOf(caption, option.Field));
  SelectFace(popup);
  ShowSize(popup);
}

// A caption position beyond the tabs of its tab paper follows on from the
// previous tab sheet instead.
void KeepTabPosition() {
  // Sets a position past the last tab to 0. With five tabs per set, position 6 becomes 0 while 5
  // stays.
  Pop_PerPageRow* row = Row();
  const Pop_PerPageList* list = Cst_PerPageInputs()->CurrentList;
  if (!row || !list) return;
  const Pop_TabSetting& tabs =
      row->fgUseTabPaper == 2 ? list->Head.TabSetting2 : list->Head.TabSetting1;
  if (row->TabText.nTabPos > tabs.nTabsPerSet) row->TabText.nTabPos = 0;
}

void RepaintPictures(HWND popup) {
  // No background erase is asked for, because Pop_DrawCaptionPreview fills its whole rectangle
  // itself; this avoids flicker.
  if (HWND preview = GetDlgItem(popup, kPreview)) InvalidateRect(preview, nullptr, FALSE);
  Prv_InvalidatePane(popup);
}

void Prepare(HWND popup, const void*) {
  // The reset has to come before FillFaces, which may set OwnsFontList; clearing the state later
  // would lose the list's ownership and leak it.
  g_popup = {};
  FillFaces(popup);
  if (Ui_PageState* state = Ui_GetPageState(Pop_Context(popup)))
    state->dwPopupModeBits &= ~UI_POPUP_UPDOWN_ECHO;
  KeepTabPosition();
  FillOptions(popup);
  int32_t minimum = 0, maximum = 0;
  SizeRange(&minimum, &maximum);
  HWND spin = GetDlgItem(popup, kSizeSpin);
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(popup, kSize)), 0);
  SendMessageW(spin, UDM_SETBASE, 10, 0);
  // The edit takes no more characters than the longest number in the range needs; a number that is
  // short enough but out of range is still caught by Accept.
  SendDlgItemMessageW(popup, kSize, EM_LIMITTEXT, Ui_GetMaxDigitCount(minimum, maximum), 0);
  // UDM_SETRANGE wants the maximum in the low word and the minimum in the high word, the reverse
  // of a trackbar's range.
  SendMessageW(spin, UDM_SETRANGE, 0,
               MAKELONG(static_cast<WORD>(maximum), static_cast<WORD>(minimum)));
  SelectAll(popup);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // Models without a caption colour hide the list and its title. The list was still filled and
  // selected above, and the caption keeps its stored colour.
  if (config && !config->PPS_TabTextColor)
    for (int id : {kColourTitle, kColour}) ShowWindow(GetDlgItem(popup, id), SW_HIDE);
  if (const Pop_TabText* caption = Caption()) g_popup.Backup = *caption;
  // A full copy of the settings, since a constraint pass run for this popup is not limited to the
  // caption block. If there are no private settings the pointer stays null and Restore skips them.
  if (const OEMDEV* settings = Ui_GetPrivateDevMode(Pop_Context(popup)))
    g_popup.Settings = std::make_shared<OEMDEV>(*settings);
}

// ---- changes ----

int32_t Check(HWND popup, int control) {
  return DoConstraints(0, popup, HintWindow(popup, Pop_Context(popup)), control, -1, 0);
}

// Stores the chosen value, then has it checked, and undoes it on refusal. If orientation goes from
// 0 to 1 and the pass answers 100, the field returns to 0 and the list shows 0 again. With no
// valid selection nothing changes.
void OptionChosen(HWND popup, const OptionControl& option) {
  Pop_TabText* caption = Caption();
  int32_t value = 0;
  if (!caption || !Pop_SelectedOptionValue(popup, option.Id, &value)) return;
  const int32_t old = FieldOf(caption, option.Field);
  SetFieldOf(caption, option.Field, value);
  const int32_t result = Check(popup, option.Id);
  if (result == 100 || result == 101) {
    SetFieldOf(caption, option.Field, old);
    // Selecting from code sends no CBN_SELENDOK, so putting the list back does not start this step
    // again.
    Pop_SelectOptionValue(popup, option.Id, old);
  }
  DispHintControl(popup, Pop_Context(popup), kTemplate);
  RepaintPictures(popup);
}

// Works as OptionChosen does, but on the name field, which is text and so cannot go through
// FieldOf.
void FaceChosen(HWND popup) {
  Pop_TabText* caption = Caption();
  const auto at = static_cast<int>(Ui_ComboGetCurSel(popup, kFace));
  if (!caption || at < 0) return;
  WCHAR face[64] = {};
  SendDlgItemMessageW(popup, kFace, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(face));
  WCHAR old[32];
  std::memcpy(old, caption->szFontName, sizeof old);
  // Zero-filled and copied whole, so a short name leaves no tail of a longer one behind it. At
  // most 31 characters are taken, which keeps the last one as terminator.
  WCHAR chosen[32] = {};
  for (int i = 0; face[i] && i < 31; ++i) chosen[i] = face[i];
  std::memcpy(caption->szFontName, chosen, sizeof chosen);
  const int32_t result = Check(popup, kFace);
  if (result == 100 || result == 101) {
    std::memcpy(caption->szFontName, old, sizeof old);
    SelectFace(popup);
  }
  DispHintControl(popup, Pop_Context(popup), kTemplate);
  RepaintPictures(popup);
}

// Follows the size edit while the user types. Text is cut to its numeric part first, then the
// up-down, the caption and the pictures follow the number.
void SizeTyped(HWND popup) {
  if (g_popup.Writing) return;
  Pop_TabText* caption = Caption();
  WCHAR text[16] = {};
  GetDlgItemTextW(popup, kSize, text, 16);
  // The text written back must not start this step again.
  g_popup.Writing = true;
  Ui_KeepNumericPrefix(popup, kSize, text, FALSE, FALSE);
  g_popup.Writing = false;
  // An emptied edit is a normal step while typing: the caption keeps its last size, and Accept
  // deals with an edit left empty.
  if (!text[0]) return;
  BOOL read = FALSE;
  const auto value = static_cast<int32_t>(GetDlgItemInt(popup, kSize, &read, TRUE));
  if (!read) return;
  Pop_UpDownFollowEdit(popup, Pop_Context(popup), kSizeSpin, value);
  int32_t minimum = 0, maximum = 0;
  SizeRange(&minimum, &maximum);
  // Numbers out of range are passed over without a message, as they may be unfinished. With a
  // range of 8 to 24, typing 12 first gives 1, which is not stored, then 12, which is.
  if (caption && value >= minimum && value <= maximum) caption->dwSize = value;
  InvalidateRect(popup, nullptr, FALSE);
  RepaintPictures(popup);
}

// ---- OK, Cancel, Default ----

BOOL Accept(HWND popup, const void*) {
  int32_t minimum = 0, maximum = 0;
  SizeRange(&minimum, &maximum);
  WCHAR text[16] = {};
  GetDlgItemTextW(popup, kSize, text, 16);
  BOOL read = FALSE;
  const auto value = static_cast<int32_t>(GetDlgItemInt(popup, kSize, &read, TRUE));
  // Empty text, text that is no number and a number out of range all end the same way: a message
  // naming both limits, the focus back in the edit, and FALSE to refuse OK.
  if (!text[0] || !read || value < minimum || value > maximum) {
    Ui_MessageBoxPool(popup, kCaptionSlot, kRangeSlot, kSizeSlot, MB_ICONWARNING, minimum, maximum);
    Ui_FocusControl(popup, kSize);
    return FALSE;
  }
  ReleaseFaces(popup);
  return TRUE;
}

// Writes back the caption and the private settings, each only where both target and backup exist.
void Restore(HWND popup) {
  if (Pop_TabText* caption = Caption()) *caption = g_popup.Backup;
  OEMDEV* settings = Ui_GetPrivateDevMode(Pop_Context(popup));
  if (settings && g_popup.Settings) *settings = *g_popup.Settings;
  ReleaseFaces(popup);
}

// Puts fixed defaults into the caption. The tab position is not one of them, so it is checked
// against the tab count again before the controls are refreshed.
INT_PTR DefaultCaption(HWND popup) {
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  if (Pop_TabText* caption = Caption()) {
    caption->nOrient = 0;
    caption->nPositionV = 1;
    caption->nPositionH = 1;
    // The face a new row gets: the one of the model's language.
    WCHAR face[32] = {};
    // The count of 32 includes the terminator, so a longer name is cut to 31 characters.
    lstrcpynW(face, Ui_GetDefaultTabFontFace(), 32);
    std::memcpy(caption->szFontName, face, sizeof face);
    caption->nStyle = 0;
    caption->dwSize = 12;
    caption->TextColor = 0;
    caption->nRealTabPos = 1;
  }
  // The controls are set after this pass, so they show the caption as the pass left it. The result
  // is not used, as there is no single choice to take back.
  Check(popup, 0);
  DispHintControl(popup, Pop_Context(popup), kTemplate);
  KeepTabPosition();
  SelectAll(popup);
  RepaintPictures(popup);
  return 1;
}

// ---- drawing ----

void DrawColourItem(const DRAWITEMSTRUCT* item) {
  // An item number of -1 means there is no item to draw, as in an empty list.
  if (static_cast<int>(item->itemID) < 0) return;
  const bool focused = GetFocus() == item->hwndItem;
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    Ui_FillItemBackground(item, 0);
    const LRESULT data = item->itemData;
    // Neither 0 nor CB_ERR is a row pointer; such an item is drawn with no swatch and empty text.
    const auto* row = data && data != CB_ERR ? reinterpret_cast<const Cfg_TextRow*>(data) : nullptr;
    int swatch = 0;
    for (const Swatch& s : kSwatches)
      if (row && static_cast<COLORREF>(row->Head.Value) == s.Colour) swatch = s.Bitmap;
    Ui_DrawBitmapTextItem(item, UI_NO_ICON_COLUMN, swatch, swatch ? kSwatchMask : 0, 0,
                          row ? row->Text : u"", 16, 16);
  }
  // Drawn last, since the background fill above would cover it. A pure focus change comes straight
  // here without repainting the item.
  if ((item->itemAction & ODA_FOCUS) || (focused && (item->itemState & ODS_FOCUS)))
    Ui_DrawItemFocus(item, 0);
}

INT_PTR Command(HWND popup, WPARAM wParam, BOOL* handled) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  *handled = TRUE;
  // CBN_SELENDOK comes when the user settles on an item, so moving through an open list does not
  // run the constraint pass.
  for (const OptionControl& option : kOptions)
    if (id == option.Id && code == CBN_SELENDOK) return OptionChosen(popup, option), 1;
  if (id == kFace && code == CBN_SELENDOK) return FaceChosen(popup), 1;
  if (id == kSize && code == EN_CHANGE) return SizeTyped(popup), 1;
  if (id == POP_ID_DEFAULT && code == BN_CLICKED) return DefaultCaption(popup);
  *handled = FALSE;
  // Cancel is restored here yet reported as not handled, so the common popup code still gets it
  // and can close the popup.
  if (id == IDCANCEL && code == BN_CLICKED) Restore(popup);
  return 0;
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  switch (message) {
    case WM_COMMAND:
      return Command(popup, wParam, handled);
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      if (item->CtlID == kOrientation || item->CtlID == kAlong || item->CtlID == kAcross ||
          item->CtlID == kStyle)
        Pop_DrawIconButton(item);
      else if (item->CtlID == kColour)
        DrawColourItem(item);
      else if (item->CtlID == kPreview)
        Pop_DrawCaptionPreview(Pop_Context(popup), item->hDC, item);
      else
        return 0;
      *handled = TRUE;
      return 1;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Windows asks for the heights of owner-drawn lists before WM_INITDIALOG, thus before
      // Prepare has run; this case must not use the popup's state.
      if (!item) return 0;
      if (item->CtlID == kColour)
        item->itemHeight = kColourItemHeight;
      else if (item->CtlID == kOrientation || item->CtlID == kAlong || item->CtlID == kAcross ||
               item->CtlID == kStyle)
        item->itemHeight = POP_ITEM_HEIGHT;
      else
        return 0;
      *handled = TRUE;
      return 1;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header || header->code != UDN_DELTAPOS) return 0;
      *handled = TRUE;
      return Pop_UpDownDeltaToInt(reinterpret_cast<const NMUPDOWN*>(lParam), popup,
                                  Pop_Context(popup));
    }
    case WM_DESTROY:
      // Catches a popup that closes without passing through Accept or Restore; after either of
      // them it does nothing.
      ReleaseFaces(popup);
      return 0;
  }
  return 0;
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_TabTextDetails";
  d.HelpContext = kHelpContext;
  d.ClipBanner = u"Tab Text Details Dialog";
  d.ClipItems = kClipItems;
  // Goes with the copies that Prepare takes and Restore writes back; the flag and those two steps
  // have to change together.
  d.Flags = POP_NO_BACKUP;
  d.HintWindow = HintWindow;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = Accept;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

// Finds the model's row for a paper code, or null when there is no table or no match. The preview
// then draws without a name and passes 0 for both paper dimensions.
const Cfg_TabPaperSizeRow* FindSize(int32_t paper) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  for (const Cfg_TabPaperSizeRow* row = config ? config->TabPaperPaperSize : nullptr;
       row && row->Head.Keyword[0]; ++row)
    if (row->Head.Value == paper) return row;
  return nullptr;
}

}  // namespace

void Pop_DrawCaptionPreview(const void* context, HDC dc, const DRAWITEMSTRUCT* item) {
  if (!dc || !item) return;
  const RECT r = item->rcItem;
  // Background and frame are painted before the row is looked up, so the item is not left
  // unpainted when there is no row.
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  Prv_DrawSunkenFrame(dc, &r);
  const Pop_PerPageRow* row = Row();
  const Pop_PerPageList* list = Cst_PerPageInputs()->CurrentList;
  if (!row || !list) return;

  LOGFONTW logical = {};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof logical, &logical);
  TEXTMETRICW metrics = {};
  // Measures the font now in the device context. Its height, width and weight are put into the
  // logical font, so just the face name of the stock font remains.
  GetTextMetricsW(dc, &metrics);
  logical.lfHeight = metrics.tmHeight;
  logical.lfWidth = metrics.tmAveCharWidth;
  logical.lfWeight = metrics.tmWeight;
  logical.lfUnderline = metrics.tmUnderlined;
  logical.lfStrikeOut = metrics.tmStruckOut;
  logical.lfCharSet = metrics.tmCharSet;
  logical.lfPitchAndFamily = metrics.tmPitchAndFamily;
  logical.lfEscapement = logical.lfOrientation = 0;
  logical.lfItalic = 0;
  logical.lfOutPrecision = logical.lfClipPrecision = logical.lfQuality = 0;
  HFONT font = CreateFontIndirectW(&logical);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);

  const Pop_TabSetting& tabs =
      row->fgUseTabPaper == 2 ? list->Head.TabSetting2 : list->Head.TabSetting1;
  const Cfg_TabPaperSizeRow* size = FindSize(tabs.nPaperCode);
  WCHAR name[48] = {};
  if (size) std::memcpy(name, size->DisplayName, sizeof name);
  name[47] = 0;
  const int height = r.bottom - r.top;
  const int width = r.right - r.left;
  // A tenth of the height is the line step. At a height of 200 it is 20, which puts the name at 8,
  // the tab count at 28 and the sheet picture at 48.
  const int e = height / 10;
  TextOutW(dc, r.left + 5, r.top + 8, name,
           static_cast<int>(std::char_traits<char16_t>::length(name)));
  std::u16string line = Ui_GetLabel("PPView_TabPositionNUM");
  // The label is cut before the number is added, so a long label cannot push the number out.
  if (line.size() > 64) line.resize(64);
  char number[16];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(tabs.nTabsPerSet));
  for (const char* c = number; *c; ++c) line += static_cast<char16_t>(*c);
  TextOutW(dc, r.left + 5, r.top + e + 8, line.c_str(), static_cast<int>(line.size()));
  SetBkMode(dc, oldMode);
  // The old font goes back first, because a font must not be deleted while it is selected.
  SelectObject(dc, oldFont);
  DeleteObject(font);

  // The sheet, a fifth larger than its picture.
  const int sheet = row->nPrintType == 0 || row->nPrintType == 4 ? kBlankSheet : kPrintedSheet;
  SIZE picture = {};
  if (Prv_GetBitmapSize(sheet, &picture)) {
    HBITMAP bitmap = LoadBitmapW(GetImgResInst(), MAKEINTRESOURCEW(sheet));
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    const int oldStretch = SetStretchBltMode(dc, COLORONCOLOR);
    // Multiplying before dividing keeps the whole-number result right: 50 becomes 300, then 60,
    // whereas 6 / 5 alone would give 1.
    StretchBlt(dc, r.left + 23, r.top + 2 * e + 8, picture.cx * 6 / 5, picture.cy * 6 / 5, source,
               0, 0, picture.cx, picture.cy, SRCCOPY);
    SetStretchBltMode(dc, oldStretch);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
  }

  // The tab takes the right half, in coordinates relative to the item. For 300 by 200, left is
  // 150, top 48, right 300 - 30 = 270, and bottom 200 - 2 * 6 = 188, the 6 being 4 percent of 152
  // cut to a whole number.
  const int left = width / 2;
  const int top = 2 * e + 8;
  const int right = 2 * left - width / 10;
  const int bottom = height - 2 * static_cast<int>((height - top) * 0.04);
  // The caption clips to the tab: the item's own clipping comes back after.
  const int saved = SaveDC(dc);
  Pop_TabShapeMetrics(dc, context, &row->TabText, &tabs, row, r.left + left, r.top + top,
                      r.left + right, r.top + bottom, size ? static_cast<int>(size->Width) : 0,
                      size ? static_cast<int>(size->Length) : 0);
  RestoreDC(dc, saved);
}

INT_PTR CALLBACK Pop_CaptionDetailDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
