// Settings that several pages and popups show and that shared functions
// fill, select and read back: resolution, toner save, compression, colour
// pattern and print-black of the Quality page and its panels; the stamp
// string, background pattern and copy-guard mode of the copy-protect
// popups. One table row an item says where it lies and what it holds. Fill
// lists the choices (each item's data is its option row), select shows the
// stored value, read stores the chosen value into the page's private
// settings and answers 0 when nothing is chosen (the caller then keeps the
// old value). Each does nothing (a read answers 1) when the dialog lacks
// its control or (select and read) there are no settings, except where
// noted: the stamp-string, background-pattern and copy-guard combos are
// filled and selected whether the dialog has them or not.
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

// The shared item controls, each named by the setting it shows.
enum Ui_ItemControl {
  UI_ITEM_RESOLUTION,         // combo UI_RESOLUTION_COMBO, byResolution
  UI_ITEM_TONER_SAVE,         // check box UI_TONER_SAVE_CHECK, bTonerSave
  UI_ITEM_COMPRESSION,        // combo UI_COMPRESSION_COMBO, nCompressMode
  UI_ITEM_COLOR_PATTERN,      // combo UI_COLOR_PATTERN_COMBO, nColorPattern
  UI_ITEM_PRINT_BLACK_CHECK,  // check box UI_PRINT_BLACK_CHECK, bPrintBlack
  UI_ITEM_PRINT_BLACK,        // combo UI_PRINT_BLACK_COMBO, nPrintBlack
  UI_ITEM_STAMP_STRING,       // combo UI_STAMP_STRING_COMBO, the stamp fields
  UI_ITEM_BACK_PATTERN,       // combo UI_BACK_PATTERN_COMBO, nBackPattern
  UI_ITEM_COPY_GUARD,         // the caller's combo, nCSE_CopyProtectOp
};

// controlId names the control where the item has none of its own (the
// copy-guard combo); 0 takes the item's own control.
//
// Fill lists the item's choices; a check box has none. The resolution
// combo lists the configuration's resolution rows, the copy-guard combo
// has 32-pixel items. The stamp-string and background-pattern combos list
// a row with both flags set only when its text is not empty, as
// "*<text>"; any other row with its text cut to 47 characters.
void Combo_Fill(HWND dialog, Ui_ItemControl item, int controlId = 0);
// Shows the stored value: the check box's state or the item whose row has
// the value, none when no row has it. The stamp string shows, with
// nStampType set, the registered row of nRecordStamp, else the
// unregistered row of nFixedStamp; the background pattern only a
// registered row.
void Combo_Select(HWND dialog, const void* context, Ui_ItemControl item, int controlId = 0);
// Stores the chosen value. The resolution also sets the horizontal and
// vertical resolution and the bits per pixel from the first resolution
// row with the chosen value; the stamp string sets nStampType and the
// registered or fixed stamp; the background pattern is stored only when
// the chosen row is registered. The stamp-string and background-pattern
// reads answer 0 without settings or control.
int Combo_Read(HWND dialog, const void* context, Ui_ItemControl item, int controlId = 0);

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
