// The program-name list of the glyph-mode check: programs for which the
// rendering core and QUARTENU switch PCL XL text to glyph mode. One half
// comes from the device description file (section ChkPclGlyphMode, key
// AppFileName), the other from the user's per-printer key
// ("...\ChkPclGlyphMode", value AppFileName), read once per process.
#pragma once

#include <cstdint>

#include "common/device_config.h"
#include "common/devmode_records.h"
#include "platform/win_types.h"

#define UDC_APP_NAME_CHARS 16  // a name of 1 to 15 characters and its NUL
#define UDC_APP_NAMES_MAX 50
#define UDC_APP_LIST_TOKEN_CHARS 256

// One name: 32 bytes.
struct Udc_AppNameRow {
  WCHAR Name[UDC_APP_NAME_CHARS];
};
static_assert(sizeof(Udc_AppNameRow) == 32);

// Zero-filled GlobalAlloc block.
struct Udc_AppNameList {
  uint16_t FileNameCount;
  Udc_AppNameRow* FileNames;
  // -1 until the per-user half has been loaded in this process, 0 when it
  // is empty or unreadable.
  int16_t UserNameCount;
  Udc_AppNameRow* UserNames;
};

// A new list: both halves empty, the per-user half not loaded. Null when it
// cannot be allocated.
Udc_AppNameList* Udc_AllocAppNameList(void);
void Udc_FreeAppNameList(Udc_AppNameList* list);

// The next name of a comma-separated list into name (256 characters):
// leading blanks skipped, a name in double quotes may hold commas. Answers
// how many characters it consumed (blanks, quotes and the separating comma
// included), 0 at the end of the text.
int Udc_SplitNameList(LPCWSTR text, WCHAR (&name)[UDC_APP_LIST_TOKEN_CHARS]);
// Splits the list text and keeps each name of 1 to 15 characters (empty and
// longer names skipped), at most 50. When one was kept, *rows receives a new
// zero-filled GlobalAlloc block of exactly that many rows (else null). The
// number kept.
int Udc_ParseNameList(LPCWSTR text, Udc_AppNameRow** rows);

// The file's half: AppFileName of section ChkPclGlyphMode (at most 255
// characters, ANSI code page), into a new list. Null when the list cannot
// be allocated; an empty or missing value leaves the half empty.
Udc_AppNameList* Udc_ReadGlyphModeAppList(Kpd_File* file);
// Loads the per-user half once per process (per-user count -1 -> loaded).
void Udc_LoadUserGlyphModeApps(HANDLE printer, LPCWSTR makerName, Udc_AppNameList* list);
// Whether the program name stored in the DEVMODE (wszAppName) is in either
// half, compared without case. False without a list.
bool Udc_IsGlyphModeApp(const DMode_DriverDevMode* devmode, const Udc_AppNameList* list);
