// The functions that the Colour Setting dialogs share: sibling library
// paths, the RGB source list of a session, the names of printer-resident
// profiles in the colour combo boxes and the store of the simulation
// profile. The hook that routes the dialogs' messages is in
// ddproc/hook_dispatch.h.
#pragma once

#include "common/oemdev.h"
#include "common/page_context.h"
#include "ddproc/model_tables.h"
#include "platform/win_types.h"
#include "platform/win_user_draw.h"

#define DDPROC_PATH_CHARS 260
// The full path of otherName in this library's folder: otherName replaces
// the last wcslen(ownName) characters of this library's module path, writing
// at most 259 - (n - m) characters. Into destination (DDPROC_PATH_CHARS)
// when given.
void DDProc_GetSiblingDllPath(LPWSTR destination, LPCWSTR ownName, LPCWSTR otherName);

// The RGB source list a colour page shows: the short list in the native
// property-sheet session, the long list otherwise.
const DDProc_ColorListRow* DDProc_ImageRgbSourceList(const void* pageContext);
const DDProc_ColorListRow* DDProc_TextRgbSourceList(const void* pageContext);
const DDProc_ColorListRow* DDProc_GraphicsRgbSourceList(const void* pageContext);

// Item data of resident profiles in the colour combo boxes.
#define DDPROC_RESIDENT_RGB_BASE 256
#define DDPROC_RESIDENT_PROFILE_BASE 128

// The display text of a resident profile into text (DDPROC_PATH_CHARS):
// "download (profile) location", or "download location" without a profile
// name. 1, or 0 when no working buffer could be allocated.
int DDProc_FormatProfileName(const OemDev_ColorProfile* profile, LPWSTR text);
// Appends the resident RGB source profiles of the window's page context to
// combo box comboId (item data 256 + index); nothing in the native session.
void DDProc_FillResidentProfiles(HWND window, int comboId);

#define DDPROC_SIMULATION_COMBO 1524
// Stores the selection of the simulation profile combo box into the private
// settings: nSimProfileMode takes the item data; a resident profile (128 and
// up) is copied whole into SimProfile, a built-in item clears SimProfile and
// names it by the SimulationProf row's text.
void DDProc_StoreSimulationProfile(HWND window);

// The text and icon an owner-drawn colour combo item shows for its item data:
// the row of list whose value equals it, else (residentBase not 0) the
// resident profile of residents whose index + residentBase equals it. False
// when neither has it. icon is 0 when none is drawn.
bool DDProc_FindItemText(const DDProc_ColorListRow* list, LPARAM itemData,
                         const OemDev_ColorProfile* residents, DWORD residentCount,
                         int residentBase, LPWSTR text, WORD* icon);

// Painters of one owner-drawn item of a colour combo box of window, from
// its WM_DRAWITEM record: the background, the icon and text that
// DDProc_FindItemText finds for the item's data (the row of list, else a
// resident profile of the window's page state), and the focus rectangle.
// Item -1 gets the focus rectangle only.
// Resident RGB source profiles follow the list (256 + index).
void DDProc_DrawRgbSourceItem(HWND window, const DRAWITEMSTRUCT* item,
                              const DDProc_ColorListRow* list);
// The list alone: an item it does not hold shows no text.
void DDProc_DrawListItem(HWND window, const DRAWITEMSTRUCT* item, const DDProc_ColorListRow* list);
// Resident simulation and destination profiles follow the list (128 + index).
void DDProc_DrawSimulationItem(HWND window, const DRAWITEMSTRUCT* item,
                               const DDProc_ColorListRow* list);
void DDProc_DrawDestinationItem(HWND window, const DRAWITEMSTRUCT* item,
                                const DDProc_ColorListRow* list);
