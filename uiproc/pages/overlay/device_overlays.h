// The overlays kept on the printer itself ("device overlays"): the list the
// printer answers (read into the sheet's overlay list buffer), the table of
// overlays 1 to 100 the Overlay page shows and the text of edit 3106 for
// printing with device overlays.
//
// The answer comes from the device and is read as untrusted bytes: the
// count is held to the entries the buffer holds and to 100, every text is
// read within its field whether terminated or not, numbers outside 1 to
// 100 are ignored, and names the driver does not know read as unknown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/disp_strings.h"
#include "common/oemdev.h"
#include "common/page_context.h"
#include "platform/win_types.h"
#include "uiproc/devcomm/web_service_client.h"
#include "uiproc/stores/overlay/device_overlay_entry.h"

#define TAB_DEVOVL_FIELD_BYTES 32
#define TAB_DEVOVL_DATE_FIELD_BYTES 8
// Room of the text of edit 3106 (characters, NUL included).
#define TAB_DEVOVL_FORM_TEXT_CHARS 260

#pragma pack(push, 1)
// One overlay of the printer's answer.
struct Xapi_OverlayEntry {
  int32_t nNumber;  // 1 to 100
  BYTE bInUse;
  CHAR szName[TAB_DEVOVL_FIELD_BYTES];  // UTF-8
  CHAR szPaper[TAB_DEVOVL_FIELD_BYTES];
  CHAR szOrientation[TAB_DEVOVL_FIELD_BYTES];
  CHAR szColor[TAB_DEVOVL_FIELD_BYTES];
  BYTE bSpare;
  int16_t nYear;
  CHAR szMonth[TAB_DEVOVL_DATE_FIELD_BYTES];
  CHAR szDay[TAB_DEVOVL_DATE_FIELD_BYTES];
  CHAR szResolution[TAB_DEVOVL_FIELD_BYTES];
};
#pragma pack(pop)
static_assert(sizeof(Xapi_OverlayEntry) == 184);
static_assert(offsetof(Xapi_OverlayEntry, bInUse) == 4);
static_assert(offsetof(Xapi_OverlayEntry, szName) == 5);
static_assert(offsetof(Xapi_OverlayEntry, szPaper) == 37);
static_assert(offsetof(Xapi_OverlayEntry, szOrientation) == 69);
static_assert(offsetof(Xapi_OverlayEntry, szColor) == 101);
static_assert(offsetof(Xapi_OverlayEntry, nYear) == 134);
static_assert(offsetof(Xapi_OverlayEntry, szMonth) == 136);
static_assert(offsetof(Xapi_OverlayEntry, szDay) == 144);
static_assert(offsetof(Xapi_OverlayEntry, szResolution) == 152);

// The whole answer buffer (the size XAPI_Sizeof_OverlayList gives).
struct Xapi_OverlayList {
  int16_t nCount;
  BYTE Reserved[2];
  Xapi_OverlayEntry Entries[TAB_DEVOVL_ENTRIES];
};
static_assert(sizeof(Xapi_OverlayList) == XAPI_OVERLAY_LIST_BYTES);
static_assert(offsetof(Xapi_OverlayList, Entries) == 4);

// What the table functions read: the display strings of the device overlay
// texts (section Dlg_DevOverlayInfo) and the rows of the overlay name list
// (DevOvlSurfaceSelName, 144-byte rows). Either may be null (empty texts).
struct Tab_DevOvlTexts {
  const Cfg_DispStringRow* Strings;
  const BYTE* NameRows;
};
// The model's tables as loaded.
Tab_DevOvlTexts Tab_DevOvlModelTexts(void);

// Every row cleared, with the name list's display name of its index and
// the DevOvl_Unknown text in its five texts.
void Tab_OvlResetDevOvlTable(Tab_DevOvlEntry* table, const Tab_DevOvlTexts& texts);
// Fills the table from an answer of size bytes: each entry in use whose
// number n is 1 to 100 makes row n - 1 valid with "*" and its name, the
// display texts of its paper, orientation, colour and resolution names and
// its date "year/month/day" (DevOvl_Unknown without a year, month or day).
// Rows still not valid afterwards get their list name and DevOvl_OFF in
// all five texts. The entries read are at most the count, at most 100 and
// only those the size holds whole; a null answer reads none. Returns the
// number of rows made valid.
int Tab_OvlFillDevOvlTable(Tab_DevOvlEntry* table, const BYTE* answer, size_t size,
                           const Tab_DevOvlTexts& texts);

// The display-string key of a name the printer answers for a paper,
// orientation, colour or resolution ("DevOvl_Unknown" for names not
// known). The name is read within its 32-byte field, case ignored.
enum Tab_DevOvlField {
  TAB_DEVOVL_PAPER,
  TAB_DEVOVL_ORIENTATION,
  TAB_DEVOVL_COLOR,
  TAB_DEVOVL_RESOLUTION
};
const char* Tab_DevOvlKey(Tab_DevOvlField field, const CHAR* name);

// The text of edit 3106 when printing with device overlays: the surface
// label, its overlay, the back label and its overlay ("%s\r\n  %s\r\n%s\r\n
// %s"), DevOvl_OFF for a side that prints none; the back takes the
// surface's overlay when both sides print the same. A number outside 1 to
// 100 names nothing.
void Tab_OvlDeviceFormText(const OEMDEV* oemdev, const Tab_DevOvlEntry* table,
                           const Cfg_DispStringRow* strings, LPWSTR text, int chars);
