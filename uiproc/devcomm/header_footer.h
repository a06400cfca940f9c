// The device's own header and footer settings, as the device's web service
// answers them (up to 20 entries of 1,000 bytes behind a 16-bit count),
// turned into the driver's header/footer choice list: the rows of the
// entries the device uses take the device's names.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

#define XAPI_HF_ENTRIES 20
#define XAPI_HF_ENTRY_BYTES 1000
#define XAPI_HF_ANSWER_BYTES (4 + XAPI_HF_ENTRIES * XAPI_HF_ENTRY_BYTES)
// The driver's list: 20 rows and the closing row, 145 bytes each (the
// display name of 48 characters at 48, the set-by-device byte at 144).
#define XAPI_HF_ROWS 21
#define XAPI_HF_ROW_BYTES 145
#define XAPI_HF_NAME_CHARS 48
#define XAPI_HF_NAME_OFFSET 48
#define XAPI_HF_DEVICE_FLAG_OFFSET 144

// One device entry as the driver keeps it.
struct XAPI_HeaderFooterItem {
  BYTE Used;
  WCHAR Name[32];
  WORD DateFormat;  // 0 to 4: "Date1" to "Date5"
  WORD TimeFormat;  // 0 none, 1 "Time1", 2 "Time2"
  WCHAR FirstText[128];
  BYTE FirstFlags[4];
  WCHAR SecondText[128];
  BYTE SecondFlags[4];
};

// Converts one 1,000-byte device entry (texts UTF-8, cut to their fields).
void XAPI_ConvertHeaderFooterItem(const BYTE* deviceEntry, XAPI_HeaderFooterItem* out);

// Puts the initial names and flags back into rows, then for each entry the
// device uses gives the row of the same position the entry's name (at most
// 47 characters) and its set-by-device flag, as long as every row up to it
// has a key. items receives the converted entries (all cleared first).
// initial: the rows as the list was built (names and flags are taken from
// it). The entry count of the answer, 0 for none or a damaged count.
int XAPI_ApplyHeaderFooterAnswer(const BYTE* answer, DWORD size, BYTE* rows, const BYTE* initial,
                                 XAPI_HeaderFooterItem items[XAPI_HF_ENTRIES]);

// The sheet's fetched answer into the model's header/footer list, once the
// device's setting was fetched in this sheet.
void XAPI_ApplyDeviceHeaderFooter(HWND window, const void* context);
// The entries the last application converted.
const XAPI_HeaderFooterItem* XAPI_GetDeviceHeaderFooterItems(void);
