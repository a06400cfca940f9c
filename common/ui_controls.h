// One wrapper per control message, and the small helpers the pages and
// popups use to show, enable and focus controls, draw owner-drawn items
// and do window chores. QUARTENU and QUARTEND both build them. A control a
// template lacks makes a wrapper answer 0 and a helper do nothing, so one
// procedure serves several templates.
#pragma once

#include "platform/win_gdi.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"

// ---- message wrappers: the message's result unless noted ----
LRESULT Ui_LimitText(HWND dialog, int id, int maximum);
LRESULT Ui_ComboAddString(HWND dialog, int id, WPARAM unused, LPCWSTR text);
LRESULT Ui_ComboInsertString(HWND dialog, int id, int index, LPCWSTR text);
LRESULT Ui_ComboSetItemData(HWND dialog, int id, int index, LPARAM data);
LRESULT Ui_ComboSetCurSel(HWND dialog, int id, int index);
LRESULT Ui_ComboGetCurSel(HWND dialog, int id);
LRESULT Ui_ComboGetCount(HWND dialog, int id);
LRESULT Ui_ComboGetItemData(HWND dialog, int id, int index);
LRESULT Ui_ComboResetContent(HWND dialog, int id);
LRESULT Ui_ButtonSetCheck(HWND dialog, int id, WPARAM state);
LRESULT Ui_ButtonGetCheck(HWND dialog, int id);
LRESULT Ui_ListAddString(HWND dialog, int id, LPCWSTR text);
LRESULT Ui_ListInsertString(HWND dialog, int id, int index, LPCWSTR text);
LRESULT Ui_ListSetItemData(HWND dialog, int id, int index, LPARAM data);
LRESULT Ui_ListSetCurSel(HWND dialog, int id, int index);
LRESULT Ui_ListGetCurSel(HWND dialog, int id);
LRESULT Ui_ListGetCount(HWND dialog, int id);
LRESULT Ui_ListGetItemData(HWND dialog, int id, int index);
LRESULT Ui_ListGetText(HWND dialog, int id, int index, LPWSTR buffer);
LRESULT Ui_ListResetContent(HWND dialog, int id);
LRESULT Ui_TrackbarSetPos(HWND dialog, int id, int position);
// The up-down control's buddy is the control buddyId of the same dialog.
void Ui_UpDownSetBuddy(HWND dialog, int id, int buddyId);
// Sends UDM_SETBASE only when the control's base is another.
void Ui_UpDownSetBase(HWND dialog, int id, int base);
void Ui_UpDownSetRange(HWND dialog, int id, int maximum, int minimum);
// The previous position, sign-extended from 16 bits.
int Ui_UpDownSetPos(HWND dialog, int id, int position);
// The low 16 bits of UDM_GETPOS, zero-extended: the error flag of the high
// word is dropped, and a position of -1 comes back as 65535.
int Ui_UpDownGetPos(HWND dialog, int id);

// ---- focus, show and enable ----
void Ui_FocusControl(HWND dialog, int id);
void Ui_MoveFocusTo(HWND dialog, int id);
// Shown and enabled, or hidden and disabled. These helpers take an edit's
// up-down along (the up-down whose buddy it is): the system leaves an
// up-down as it stands when its buddy is disabled or hidden.
void Ui_ShowControl(HWND dialog, int id, BOOL show);
void Ui_ShowWindowEnabled(HWND window, BOOL show);
// Enables a window only while it is visible: a hidden window stays hidden
// and disabled whatever enable says. Clearing enable disables it and leaves
// its visibility alone.
void Ui_EnableWindowIfVisible(HWND window, BOOL enable);
void Ui_EnableControl(HWND dialog, int id, BOOL enable);
// Gives the up-downs whose buddy is window the window's state: hidden with
// it, and enabled only while it is enabled and shown. For code that enables
// or shows an edit itself.
void Ui_UpDownFollowBuddy(HWND window);
BOOL Ui_IsKeyDown(int virtualKey);
BOOL Ui_IsEnterKeyDown(void);
// False only when the Enter key is down and the page state's My Tab record
// has its Enter flag set (the key that closed a My Tab popup).
BOOL Ui_AllowEnterKey(HWND dialog, const void* context);

// ---- owner-drawn items ----
void Ui_FillItemBackground(const DRAWITEMSTRUCT* item, int inflate);
void Ui_DrawItemFocus(const DRAWITEMSTRUCT* item, int inflate);
// A system icon (0: none) the item's height square at its left top, then
// the text; the result of the text output (1 without text).
BOOL Ui_DrawIconTextItemEx(const DRAWITEMSTRUCT* item, int systemIconId, LPCWSTR text);
void Ui_DrawIconTextItem(const DRAWITEMSTRUCT* item, int systemIconId, LPCWSTR text);
void Ui_DrawModuleIconTextItem(const DRAWITEMSTRUCT* item, HINSTANCE module, int iconId,
                               LPCWSTR text);
// The image and string library QUARTENR as QUARTENU holds it (its export
// GetImgResInst, bound by name); null when QUARTENU is not loaded or holds
// none.
HINSTANCE Ui_GetImageLibrary(void);
#define UI_NO_ICON_COLUMN 0xFFFF
// An optional system icon column (systemIconId 0: an empty column;
// UI_NO_ICON_COLUMN: no column), a size x size cell of the strip bitmaps
// imageId and maskId of the image library (source rectangle 0, strip x size,
// sourceWidth, size; mask SRCAND, image SRCINVERT, or SRCAND alone without
// a mask), then the text after the picture, all centred vertically.
void Ui_DrawBitmapTextItem(const DRAWITEMSTRUCT* item, int systemIconId, int imageId, int maskId,
                           int strip, LPCWSTR text, int size, int sourceWidth);
// The same with no icon column and 32 x 32 cells.
void Ui_DrawBitmapItem32(const DRAWITEMSTRUCT* item, int imageId, int maskId, int strip,
                         LPCWSTR text);
// A 32 x 32 cell (only when both bitmaps load), with the first cell of an
// overlay pair on top when both overlay ids are given and load, then the
// text.
void Ui_DrawBitmap32TextItem(const DRAWITEMSTRUCT* item, int imageId, int maskId, int strip,
                             LPCWSTR text, int overlayImageId, int overlayMaskId);

// ---- window helpers ----
// Moves the window so that its centre lies on the centre of the desktop's
// client area; size, activation and z-order stay.
void Ui_CenterOnDesktop(HWND window);
// Opens a file or address with the shell's "open", shown normally; TRUE
// when the shell answers above 32.
BOOL Ui_OpenUrl(HWND window, LPCWSTR target);
// Sets the trackbar to 0 and centres control under its thumb, keeping the
// control's size and top.
void Ui_CenterUnderTrackbarThumb(HWND dialog, const void* context, int trackbarId, int controlId);
// Removes the control's rectangle from the update region of the dialog (of
// its root window on My Tab).
void Ui_ValidateControlArea(const void* pageState, HWND dialog, int controlId);
// For help and context-menu requests: whether target, or the point on the
// dialog itself, is one of the listed controls (the list ends at the first
// id of 0 or below).
BOOL Ui_HitTestControlList(HWND dialog, HWND target, POINT screenPoint, const int* ids);
// The control's text (at most 63 characters) as a format of two integers,
// written back. The text comes from data: only "%d", "%u", "%x" and "%X"
// take the numbers, in order, and anything else stays as it is.
void Ui_FormatControlText(HWND dialog, int id, int a, int b);
// Width and height of a bitmap; both 0 when it is not one.
void Ui_GetBitmapSize(HBITMAP bitmap, int* width, int* height);
// A logical palette from the colour table behind a 40-byte bitmap header
// (2, 16 or 256 entries for 1, 4 or 8 bits per pixel, none for others).
HPALETTE Ui_CreateDibPalette(const BITMAPINFOHEADER* header);
