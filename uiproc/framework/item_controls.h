// Settings that several pages and popups show and that shared functions
// fill, select and read back: resolution, toner save, compression, colour
// pattern and print-black of the Quality page and its panels; the stamp
// string, background pattern and copy-guard mode of the copy-protect
// popups. Fill functions list the choices (each item's data is its option
// row), select functions show the stored value, read functions store the
// chosen value into the page's private settings and answer 0 when nothing
// is chosen (the caller then keeps the old value). Every function does
// nothing (a read answers 1) when the dialog lacks its control, except
// where noted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"
#include "platform/win_user_draw.h"

// Controls.
#define UI_RESOLUTION_COMBO 1013
#define UI_TONER_SAVE_CHECK 1009
#define UI_COMPRESSION_COMBO 1300
#define UI_COLOR_PATTERN_COMBO 1307
#define UI_PRINT_BLACK_CHECK 2355
#define UI_PRINT_BLACK_COMBO 2356
#define UI_STAMP_STRING_COMBO 2129
#define UI_BACK_PATTERN_COMBO 2155
// The copy-guard strip pictures of the image library: 32 x 32 cells, the
// four modes and then the same four with the constraint mark.
#define UI_COPY_GUARD_IMAGE 11142
#define UI_COPY_GUARD_MASK 11143
#define UI_COPY_GUARD_ITEM_HEIGHT 32

// The option lists these controls show (sections of the device
// description file that adapt them).
#define UI_COMPRESSION_LIST "ImageCompression"
#define UI_COLOR_PATTERN_LIST "Pattern"
#define UI_PRINT_BLACK_LIST "PrintWithBlack_op"
#define UI_COPY_GUARD_LIST "CopyProtect_op"
#define UI_STAMP_STRING_LIST "CPE_String"
#define UI_BACK_PATTERN_LIST "CPE_CP_Pattern"

// The two flag bytes behind a 144-byte row in the stamp-string and
// background-pattern lists: registered (a string or pattern kept on the
// machine) and a second flag that asks for the "*" mark.
#define UI_ROW_REGISTERED_FLAG 144
#define UI_ROW_SECOND_FLAG 145
// Longest display text listed from those lists.
#define UI_STAMP_TEXT_CHARS 47

void Combo_FillResolutions(HWND dialog, const void* context);
void Combo_SelectResolution(HWND dialog, const void* context);
// Also sets the horizontal and vertical resolution and the bits per pixel
// from the first resolution row with the chosen value.
int Combo_ReadResolution(HWND dialog, const void* context);
void Combo_SetTonerSave(HWND dialog, const void* context);
int Combo_ReadTonerSave(HWND dialog, const void* context);
void Combo_FillCompressModes(HWND dialog, const void* context);
void Combo_SelectCompressMode(HWND dialog, const void* context);
int Combo_ReadCompressMode(HWND dialog, const void* context);
void Combo_FillColorPatterns(HWND dialog, const void* context);
void Combo_SelectColorPattern(HWND dialog, const void* context);
int Combo_ReadColorPattern(HWND dialog, const void* context);
void Combo_FillPrintBlack(HWND dialog, const void* context);
void Combo_SelectPrintBlack(HWND dialog, const void* context);
int Combo_ReadPrintBlack(HWND dialog, const void* context);
void Combo_SetPrintBlack(HWND dialog, const void* context);
int Combo_ReadPrintBlackCheck(HWND dialog, const void* context);

// The stamp-string and background-pattern functions use their control
// whether the dialog has it or not. A row with both flags set is listed
// only when its text is not empty, as "*<text>"; any other row with its
// text cut to 47 characters.
void Combo_FillStampStrings(HWND dialog, const void* context);
// With nStampType set the registered row of nRecordStamp, else the
// unregistered row of nFixedStamp.
void Combo_SelectStampString(HWND dialog, const void* context);
int Combo_ReadStampString(HWND dialog, const void* context);
void Combo_FillBackPatterns(HWND dialog, const void* context);
void Combo_SelectBackPattern(HWND dialog, const void* context);
// Stores the value only when the chosen row is registered.
int Combo_ReadBackPattern(HWND dialog, const void* context);

// The copy-guard combo is owner-drawn with 32-pixel items; its id is the
// caller's. Fill and select use the control whether it is there or not.
void Combo_FillCopyGuardModes(HWND dialog, const void* unused, int controlId);
void Combo_SelectCopyGuardMode(HWND dialog, const void* context, int controlId);
int Combo_ReadCopyGuardMode(HWND dialog, const void* context, int controlId);

// Owner-draw of an item whose data is its option row: the row's icon when
// the constraint engine marked the row, then its text; the focus
// rectangle as the item's state asks.
void Combo_DrawIconItem(HWND dialog, const DRAWITEMSTRUCT* item);
// The same with the copy-guard strip's 32 x 32 cell: value - 1 for modes 1
// to 4 (plus 4 with the constraint mark), cell 0 for any other value.
void Combo_DrawCopyGuardItem(HWND dialog, const DRAWITEMSTRUCT* item);
// The strip cell of a copy-guard row.
int Combo_CopyGuardCell(int32_t value, BOOL marked);

// A stored, encoded password of a field of fieldSize bytes decoded (with
// the stored length) and converted from code page 1252 into fieldSize wide
// characters at destination; the temporary copies are wiped.
void UiKit_DecryptPasswordToWide(HANDLE printer, const BYTE* stored, DWORD storedLength,
                                 DWORD fieldSize, LPWSTR destination);
