// How every modal popup of the library runs: the template is taken from a
// module (as a rule the dialog-template library), adapted to the running
// Windows version, and run with the My Tab marker of the sheet cleared for
// the duration, so that a popup opened from a page hosted in My Tab does
// not see itself hosted.
#pragma once

#include "platform/win_gdi.h"
#include "platform/win_types.h"
#include "platform/win_user.h"

// Templates whose launch parameter is not a page context.
#define UI_TEMPLATE_USER_SETTING 132    // print-time while the flag below is set
#define UI_TEMPLATE_EASYSET_OPTION 170  // a record that begins with the page context
#define UI_TEMPLATE_MYTAB_EDIT 820      // a record that begins with the page context
#define UI_TEMPLATE_USER_SETTING_SECURITY 199
#define UI_TEMPLATE_AUTHENTICATION 2171
#define UI_TEMPLATE_AUTH_SERVER 2178
#define UI_TEMPLATE_CHK_BLANK_RATIO 3229
#define UI_TEMPLATE_FILE_NAME_SETTING 3362

// The launch parameter of templates 170 and 820 begins with the page
// context. For 170 the restore flags the Easy Set Option Setting popup
// edits (8 bytes) follow; null: the popup shows all clear and keeps
// nothing.
struct Ui_EasySetOptionParam {
  const void* pPageContext;
  BYTE* pRestoreFlags;
};

// Runs template templateId (its low 16 bits) of module modally with proc
// and param (the lParam of WM_INITDIALOG). Unless the template is of the
// print-time class, the My Tab record of the page state of the page context
// (for 170: of the record's first field) has its marker cleared and its
// Enter-key flag set while the dialog runs; both are restored whatever the
// dialog returns. On Windows 9x the template is rewritten to the system's
// GUI font; on Vista and later a plain DLGTEMPLATE loses DS_CONTEXTHELP (an
// extended one keeps it). A template that cannot be loaded or copied runs
// by id. The dialog's end code, or -1 when no dialog could be created.
DLLEXPORT INT_PTR WINAPI MyDialogBox(HINSTANCE module, HWND parent, UINT templateId, DLGPROC proc,
                                     LPARAM param);

// The print-time User Setting popup sets this around its dialog: while it
// is set, template 132 is of the print-time class. Process-wide.
void Ui_SetUserSettingPopupRunning(BOOL running);
BOOL Ui_IsUserSettingPopupRunning(void);

// Twice the size of the RT_DIALOG template id of module (room for a longer
// face name), 0 when it is missing or cannot be loaded. With a buffer of at
// least that size the template is copied into it and rewritten to the GUI
// font.
DWORD UiKit_LoadDialogTemplate(HINSTANCE module, UINT templateId, BYTE* buffer, DWORD bufferSize);
// Face name (cut to faceChars), LOGFONT and point size of the system's
// default GUI font; each output may be null. The point size is the font
// height in twips on the display, divided by 20. FALSE when the font
// cannot be read.
BOOL UiKit_GetGuiFontInfo(WCHAR* face, LOGFONTW* logFont, int* pointSize, int faceChars);
// Copies a template (sourceSize bytes) into destination and, when it names
// a font, rewrites the font to the GUI font (UiKit_SetTemplateFont for a
// DLGTEMPLATE, UiKit_SetTemplateFontEx for a DLGTEMPLATEEX). FALSE when the
// copy does not fit; a template that cannot be read is copied unchanged.
BOOL UiKit_CopyTemplateWithGuiFont(const BYTE* source, DWORD sourceSize, BYTE* destination,
                                   DWORD destinationSize);
// The font of a plain template with DS_SETFONT: point size and face name
// replaced, the item templates moved behind the new name on a 4-byte
// boundary. The template is read from source and written to destination
// (which already holds the copy). FALSE when nothing was rewritten.
BOOL UiKit_SetTemplateFont(const BYTE* source, DWORD sourceSize, BYTE* destination,
                           DWORD destinationSize, const LOGFONTW& font, int pointSize);
// As above for an extended template with DS_SETFONT or DS_SHELLFONT: point
// size, weight, italic, character set and face name.
BOOL UiKit_SetTemplateFontEx(const BYTE* source, DWORD sourceSize, BYTE* destination,
                             DWORD destinationSize, const LOGFONTW& font, int pointSize);

// A popup whose own procedure is not written yet: it shows its template,
// and OK or Cancel end it with their id.
INT_PTR UiKit_EmptyPopupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
