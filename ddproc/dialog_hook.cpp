// The colour list functions.
#include "ddproc/dialog_hook.h"

#include <cstring>
#include <iterator>
#include <new>

#include "common/owner_draw_items.h"
#include "common/profile_location_names.h"
#include "ddproc/module_state.h"
#include "platform/win_base.h"
#include "platform/win_user.h"

namespace {

const DDProc_ColorListRow* RgbSourceList(const void* pageContext, LPCSTR section) {
  return Ui_IsNativeSession(pageContext) ? DDProc_GetShortRgbSourceList(section)
                                         : DDProc_GetColorList(section);
}

// Appends text to a bounded wide text.
void Append(LPWSTR text, size_t capacity, LPCWSTR more) {
  // Finds the present end first, so text must already be terminated; capacity includes the
  // terminator, and whatever does not fit is cut off.
  size_t n = 0;
  while (n + 1 < capacity && text[n]) ++n;
  for (size_t i = 0; more && more[i] && n + 1 < capacity; ++i) text[n++] = more[i];
  text[n] = 0;
}

// Which resident profiles of the page state an item painter falls back to.
enum class Residents { kNone, kRgbSource, kSimulation, kDestination };

// Shared painter of the four draw functions below. The item data, not the row position, identifies
// the entry: it is looked up in list first and then among the residents that which selects from
// the page state.
void DrawColourItem(HWND window, const DRAWITEMSTRUCT* item, const DDProc_ColorListRow* list,
                    Residents which) {
  if (!item) return;
  // An item ID of -1 means the list is empty, so there is no item data to look up and just the
  // focus is drawn.
  if (item->itemID == static_cast<UINT>(-1)) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  // A pure focus change skips the background and text and goes straight to the focus step.
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    Ui_FillItemBackground(item, 0);
    const Ui_PageState* state = Ui_GetPageState(Ui_GetPageContext(window));
    const OemDev_ColorProfile* residents = nullptr;
    DWORD count = 0;
    // A base of 0 tells the lookup that there are no residents; it stays so for kNone or without a
    // page state.
    int base = 0;
    if (state && which == Residents::kRgbSource) {
      residents = state->pRgbSourceProfiles;
      count = state->nRgbSourceProfiles;
      base = DDPROC_RESIDENT_RGB_BASE;
    } else if (state && which == Residents::kSimulation) {
      residents = state->pSimulationProfiles;
      count = state->nSimulationProfiles;
      base = DDPROC_RESIDENT_PROFILE_BASE;
    } else if (state && which == Residents::kDestination) {
      residents = state->pDestinationProfiles;
      count = state->nDestinationProfiles;
      base = DDPROC_RESIDENT_PROFILE_BASE;
    }
    WCHAR text[DDPROC_PATH_CHARS];
    WORD icon = 0;
    // When no text is found the item keeps its filled background and stays blank.
    if (DDProc_FindItemText(list, static_cast<LPARAM>(item->itemData), residents, count, base, text,
                            &icon))
      Ui_DrawIconTextItem(item, icon, text);
  }
  if (Ui_ItemWantsFocus(item)) Ui_DrawItemFocus(item, 0);
}

// The profile's 41-character name as a terminated text.
void ProfileText(const WCHAR (&field)[41], WCHAR (&text)[42]) {
  // The field may use all 41 characters without a terminator, hence the 42nd in the copy.
  std::memcpy(text, field, sizeof field);
  text[41] = 0;
}

}  // namespace

void DDProc_GetSiblingDllPath(LPWSTR destination, LPCWSTR ownName, LPCWSTR otherName) {
  WCHAR path[DDPROC_PATH_CHARS] = {};
  DWORD n = GetModuleFileNameW(DDProc_GetModuleState().Module, path, DDPROC_PATH_CHARS);
  if (n >= DDPROC_PATH_CHARS) n = DDPROC_PATH_CHARS - 1;
  path[n] = 0;
  const DWORD m = ownName ? static_cast<DWORD>(lstrlenW(ownName)) : 0;
  if (m <= n && otherName) {
    const DWORD keep = n - m;
    DWORD i = 0;
    for (; otherName[i] && keep + i < DDPROC_PATH_CHARS - 1; ++i) path[keep + i] = otherName[i];
    path[keep + i] = 0;
  }
  if (destination) lstrcpynW(destination, path, DDPROC_PATH_CHARS);
}

const DDProc_ColorListRow* DDProc_ImageRgbSourceList(const void* pageContext) {
  return RgbSourceList(pageContext, "Img_RGBProf");
}
const DDProc_ColorListRow* DDProc_TextRgbSourceList(const void* pageContext) {
  return RgbSourceList(pageContext, "Text_RGBProf");
}
const DDProc_ColorListRow* DDProc_GraphicsRgbSourceList(const void* pageContext) {
  return RgbSourceList(pageContext, "Graph_RGBProf");
}

// Builds the download name, the profile name in brackets if there is one, and the location: A.icc,
// Office and Disk give "A.icc (Office) Disk". text must hold DDPROC_PATH_CHARS characters; on a
// null argument or failed allocation the result is 0 and text is not written.
int DDProc_FormatProfileName(const OemDev_ColorProfile* profile, LPWSTR text) {
  if (!profile || !text) return 0;
  auto* location = new (std::nothrow) WCHAR[DDPROC_PATH_CHARS];
  if (!location) return 0;
  ColorDlg_LookupModelItemName(DDProc_GetDeviceConfig(), profile->dwSrcType, location,
                               DDPROC_PATH_CHARS);
  WCHAR download[42], name[42];
  ProfileText(profile->szDownloadName, download);
  ProfileText(profile->szProfileName, name);
  text[0] = 0;
  Append(text, DDPROC_PATH_CHARS, download);
  if (name[0]) {
    Append(text, DDPROC_PATH_CHARS, u" (");
    Append(text, DDPROC_PATH_CHARS, name);
    Append(text, DDPROC_PATH_CHARS, u")");
  }
  Append(text, DDPROC_PATH_CHARS, u" ");
  Append(text, DDPROC_PATH_CHARS, location);
  delete[] location;
  return 1;
}

void DDProc_FillResidentProfiles(HWND window, int comboId) {
  const Ui_PageContext* context = Ui_GetPageContext(window);
  if (!context || Ui_IsNativeSession(context)) return;
  const Ui_PageState* state = Ui_GetPageState(context);
  if (!state || !state->pRgbSourceProfiles) return;
  // The count before the loop is where the residents begin, so the built-in rows must already be
  // in the combo box; filling them in later would break the order.
  const LRESULT start = SendDlgItemMessageW(window, comboId, CB_GETCOUNT, 0, 0);
  if (start < 0) return;
  for (DWORD i = 0; i < state->nRgbSourceProfiles; ++i) {
    WCHAR text[DDPROC_PATH_CHARS];
    if (!DDProc_FormatProfileName(&state->pRgbSourceProfiles[i], text)) continue;
    // CB_INSERTSTRING puts the entry at the given position even in a sorted combo box, where
    // CB_ADDSTRING would sort it in.
    const LRESULT at =
        SendDlgItemMessageW(window, comboId, CB_INSERTSTRING, static_cast<WPARAM>(start + i),
                            reinterpret_cast<LPARAM>(text));
    if (at < 0) continue;
    // The item data is the base plus the index in the page state's array, not the position in the
    // list; the painter subtracts the same base to find the profile again.
    SendDlgItemMessageW(window, comboId, CB_SETITEMDATA, static_cast<WPARAM>(at),
                        static_cast<LPARAM>(DDPROC_RESIDENT_RGB_BASE + i));
  }
}

// Copies the selected simulation entry into the private settings: its item data becomes the mode,
// and the profile record is filled from the page state for a resident or from the built-in list
// otherwise.
void DDProc_StoreSimulationProfile(HWND window) {
  const Ui_PageContext* context = Ui_GetPageContext(window);
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!settings) return;
  const LRESULT selection =
      SendDlgItemMessageW(window, DDPROC_SIMULATION_COMBO, CB_GETCURSEL, 0, 0);
  // With nothing selected CB_GETCURSEL returns a negative value, and the settings stay as they
  // were.
  if (selection < 0) return;
  const LRESULT data = SendDlgItemMessageW(window, DDPROC_SIMULATION_COMBO, CB_GETITEMDATA,
                                           static_cast<WPARAM>(selection), 0);
  settings->nSimProfileMode = static_cast<SHORT>(data);
  if (data >= DDPROC_RESIDENT_PROFILE_BASE) {
    // A resident profile the page state does not hold leaves the record as
    // it was rather than reading past the list.
    const Ui_PageState* state = Ui_GetPageState(context);
    const LRESULT index = data - DDPROC_RESIDENT_PROFILE_BASE;
    // Item data of base + 2 is index 2 and needs at least three profiles in the page state.
    if (state && state->pSimulationProfiles &&
        index < static_cast<LRESULT>(state->nSimulationProfiles))
      settings->SimProfile = state->pSimulationProfiles[index];
    return;
  }
  // Clearing the whole record first keeps no field of an earlier resident profile; a built-in row
  // then sets just the name, and without a matching row the record stays zero.
  std::memset(&settings->SimProfile, 0, sizeof settings->SimProfile);
  const DDProc_ColorListRow* list = DDProc_GetColorList("SimulationProf");
  for (const DDProc_ColorListRow* row = list; row && row->Head.Keyword[0]; ++row) {
    if (row->Head.Value != data) continue;
    lstrcpynW(settings->SimProfile.szProfileName, row->Text,
              static_cast<int>(std::size(settings->SimProfile.szProfileName)));
    break;
  }
}

// Turns item data back into display text. Built-in rows are searched first, so they win over a
// resident with the same value. On failure the result is false, which the painter takes as nothing
// to draw.
bool DDProc_FindItemText(const DDProc_ColorListRow* list, LPARAM itemData,
                         const OemDev_ColorProfile* residents, DWORD residentCount,
                         int residentBase, LPWSTR text, WORD* icon) {
  if (!text) return false;
  text[0] = 0;
  if (icon) *icon = 0;
  for (const DDProc_ColorListRow* row = list; row && row->Head.Keyword[0]; ++row) {
    if (row->Head.Value != itemData) continue;
    // The bound is the size of the row's own text field, so the caller's buffer must be at least
    // that large, and DDPROC_PATH_CHARS long when residents are passed.
    lstrcpynW(text, row->Text, static_cast<int>(std::size(row->Text)));
    if (icon && row->Head.IconFlag) *icon = row->Head.IconId;
    return true;
  }
  if (residentBase == 0 || !residents || itemData < residentBase) return false;
  const LPARAM index = itemData - residentBase;
  // Residents are numbered from the base: with a count of 3, base to base + 2 are found and base +
  // 3 is refused.
  if (index >= static_cast<LPARAM>(residentCount)) return false;
  return DDProc_FormatProfileName(&residents[index], text) != 0;
}

void DDProc_DrawRgbSourceItem(HWND window, const DRAWITEMSTRUCT* item,
                              const DDProc_ColorListRow* list) {
  DrawColourItem(window, item, list, Residents::kRgbSource);
}

// For lists without resident entries: item data that matches no built-in row is painted blank.
void DDProc_DrawListItem(HWND window, const DRAWITEMSTRUCT* item, const DDProc_ColorListRow* list) {
  DrawColourItem(window, item, list, Residents::kNone);
}

void DDProc_DrawSimulationItem(HWND window, const DRAWITEMSTRUCT* item,
                               const DDProc_ColorListRow* list) {
  DrawColourItem(window, item, list, Residents::kSimulation);
}

// Simulation and destination residents share one base, so the same item data means a different
// profile in each list; the painter must match the combo box.
void DDProc_DrawDestinationItem(HWND window, const DRAWITEMSTRUCT* item,
                                const DDProc_ColorListRow* list) {
  DrawColourItem(window, item, list, Residents::kDestination);
}
