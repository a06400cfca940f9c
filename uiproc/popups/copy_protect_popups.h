// The copy protection popups: what the printer writes into every page so
// that copies made from the print show it. Copy Protect Setting with its
// item and pattern pages (2124), the driver-drawn form (3270), the string
// and pattern only form (198), copy guard with its modes and password
// (215, pages 213 and 214), and the colour, density and contrast popups of
// the patterns (2090, 2103, 216). Their dialog procedures are declared in
// uiproc/framework/dialog_procs.h; here are the pages' procedures, the
// registered strings of the device and the small rules worth reaching from
// outside.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "platform/win_user.h"

// ---- templates ----
#define CPE_TEMPLATE 2124
#define CPE_ITEM_PAGE 2126
#define CPE_PATTERN_PAGE 2145
#define CPE_PATTERN_PAGE_TYPE2 192
#define CPE_DRIVER_TEMPLATE 3270
#define CPE_STRING_TEMPLATE 198
#define CSE_TEMPLATE 215
#define CSE_TYPE_PAGE 213
#define CSE_DETAIL_PAGE 214

// ---- the item page (2126) ----
#define CPE_TAB 2125
#define CPE_PAGE_AREA 3178
#define CPE_STRING_CHECK 2128
#define CPE_STRING_LIST 2129
#define CPE_DATE_CHECK 2130
#define CPE_DATE_LABEL 2131
#define CPE_DATE_TEXT 2132
#define CPE_DATE_EDIT 2133
#define CPE_SERIAL_CHECK 2134
#define CPE_SHARE_CHECK 2135
#define CPE_SHARE_STOP 2230
#define CPE_START_LABEL 2136
#define CPE_START_TEXT 2137
#define CPE_SHARE_EDIT 2138
#define CPE_JOB_CHECK 2139
#define CPE_SIZE_LIST 2142
#define CPE_ANGLE_LABEL 2143
#define CPE_ANGLE_LIST 2144
#define CPE_REFLECT 2581

// ---- the pattern page (2145, 192) ----
#define CPE_METHOD_PICTURE 2146
#define CPE_METHOD_PATTERN 2147
#define CPE_METHOD_STRING 2148
#define CPE_EFFECT_LIST 2151
#define CPE_PLACEMENT_LIST 2153
#define CPE_PATTERN_LIST 2155
#define CPE_COLOUR_LIST 2157
#define CPE_COLOUR_ADJUST 2158
#define CPE_SS_PLACEMENT_LIST 2161
#define CPE_SS_COLOUR_LIST 2105
#define CPE_SS_ADJUST 2164

// ---- the driver-drawn form (3270) ----
#define CPE_CUSTOM_TEXT 1678
#define CPE_FONT_LIST 1350
// The option id of the custom text in the string list.
#define CPE_CUSTOM_STRING 100
// Message slot of an empty custom text at OK.
#define CPE_CUSTOM_SLOT 32

// ---- copy guard (215, 213, 214) ----
#define CSE_MODE_STOP 3176
#define CSE_MODE_LIST 3175
#define CSE_PASSWORD_STOP 3179
#define CSE_PASSWORD_LABEL 3173
#define CSE_PASSWORD 3174
#define CSE_PASSWORD_RANGE 3171
#define CSE_TAB 3177
#define CSE_PAGE_AREA 3178
#define CSE_PASSWORD_COPY 2
#define CSE_REPEATABLE_STAMP 4
// Longest password, and the length asked for when the model gives none.
#define CSE_PASSWORD_CHARS 72
#define CSE_PASSWORD_DEFAULT_LIMIT 8

#define CSE_STRING_CHECK 3180
#define CSE_STRING_LIST 3181
#define CSE_DATE_CHECK 3182
#define CSE_DATE_TEXT 3184
#define CSE_DATE_EDIT 3185
#define CSE_SERIAL_CHECK 3186
#define CSE_SHARE_STOP 3187
#define CSE_SHARE_CHECK 3188
#define CSE_START_TEXT 3190
#define CSE_SHARE_EDIT 3191
#define CSE_JOB_CHECK 3192
#define CSE_REFLECT 3193

#define CSE_ANGLE_LIST 3195
#define CSE_SIZE_LIST 3197
#define CSE_COLOUR_LIST 3200
#define CSE_COLOUR_ADJUST 3201
#define CSE_PLACEMENT_LIST 3204
#define CSE_PATTERN_LIST 3207
#define CSE_EFFECT_LIST 3210

// Message slots of an item page left with no item checked.
#define CPE_NO_ITEM_CAPTION_SLOT 7
#define CPE_NO_ITEM_TEXT_SLOT 260

// ---- the colour popups (2090, 2103, 216) ----
#define CPA_TEMPLATE 2090
#define CPA_SS_TEMPLATE 2103
#define CPA_CSE_TEMPLATE 216
// Message slots of the density and contrast ranges at OK.
#define CPA_DENSITY_SLOT 94
#define CPA_CONTRAST_SLOT 95
#define CPA_CONTRAST_MIN (-2)
#define CPA_CONTRAST_MAX 2

// ---- the device's registered strings ----
#define STAMP_REGISTERED_ENTRIES 8
#define STAMP_REGISTERED_TEXT_BYTES 43
// Rows of a copy-protect string list: 16 and the end row.
#define STAMP_STRING_ROWS 17
// Display characters a registered text keeps.
#define STAMP_REGISTERED_TEXT_CHARS 32

#pragma pack(push, 1)
struct Stamp_RegisteredEntry {
  int32_t Number;                          // 1-based number of the registered string
  BYTE Present;                            // non-zero: the entry holds a string
  char Text[STAMP_REGISTERED_TEXT_BYTES];  // UTF-8, NUL-terminated
};
struct Stamp_RegisteredStrings {
  int16_t Count;  // at most STAMP_REGISTERED_ENTRIES are read
  int16_t Reserved;
  Stamp_RegisteredEntry Entries[STAMP_REGISTERED_ENTRIES];
};
#pragma pack(pop)
static_assert(sizeof(Stamp_RegisteredEntry) == 48);
static_assert(sizeof(Stamp_RegisteredStrings) == 388);
static_assert(offsetof(Stamp_RegisteredStrings, Entries) == 4);
static_assert(offsetof(Stamp_RegisteredEntry, Present) == 4);
static_assert(offsetof(Stamp_RegisteredEntry, Text) == 5);

// Puts a string list (rows of rowSize bytes, STAMP_STRING_ROWS of them)
// back to its start-up copy, then marks the registrable row the device
// reported for each present entry (numbered among the registrable rows
// from 1) as registered, with the entry's text. Counts and numbers outside
// the list are ignored; texts that are not UTF-8 become empty.
void StampDlg_MergeRegisteredStrings(BYTE* rows, const BYTE* startupCopy, uint32_t rowSize,
                                     const Stamp_RegisteredStrings* answer);
// Asks the device for its registered strings (silent, or reporting
// failures to the user) and merges the answer into both string lists,
// whatever the device answered. 1 when the device answered.
int StampDlg_FetchRegisteredStrings(HWND window, const void* context, int report);

// Copy protection with no item chosen takes the item Copy Protect Setting
// (2124) opens with: the fixed stamp "Invalid copy". Settings with an item
// are left alone. 1 when the item was set.
int StampDlg_SeedCopyProtectItem(OEMDEV* settings);

// The copy protection's date and time format as the item pages show it:
// the date format's text without its first and last characters, a blank,
// the time format's text without its first character when the time is
// printed, then the last character of the whole removed. FALSE (text
// untouched) when a format is not in its list.
BOOL StampDlg_FormatCopyDateTime(const OemDev_DateTimeFormat* format, LPWSTR text, int capacity);

// The colour sample bitmap of a copy-protect colour option (1 black 1068,
// 2 red 1072, 3 green 1070, 4 blue 1067, 5 yellow 1073, 6 magenta 1071,
// 7 cyan 1069; any other 1068).
int ColorDlg_ColourSample(int32_t option);
// The density range a popup takes from its edit-field rule: the rule's
// minimum and maximum, else the pair as it was (-1..1 at load).
void ColorDlg_DensityRange(int editId, int32_t* minimum, int32_t* maximum);

// The pages' dialog procedures (also run on the driver-drawn form).
INT_PTR CALLBACK StampDlg_CpeItemPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StampDlg_CpePatternPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StampDlg_CseTypePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StampDlg_CseDetailPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The string and pattern lists have 146-byte rows, so a row may lie at any
// address: its fields are read through copies. The option id, the display
// text (at most 48 characters, terminated), the constraint mark and icon,
// and whether the row stands for a string registered on the device.
int32_t StampDlg_RowValue(const BYTE* row);
void StampDlg_RowText(const BYTE* row, WCHAR* text /* 49 characters */);
BOOL StampDlg_RowMarked(const BYTE* row, WORD* iconId);
// Selects the item of a list of such rows whose option id is value (none
// when no item has it); and the option id of the chosen item (FALSE
// without a choice).
int StampDlg_SelectRowValue(HWND dialog, int listId, int32_t value);
BOOL StampDlg_ChosenRowValue(HWND dialog, int listId, int32_t* value);
