// The Overlay page: what is printed over or behind the document, the
// watermark, the overlay forms (form files, forms kept on the printer and
// the printer's own device overlays), header and footer, copy protection,
// date, time and page number, numbering and crop marks. Its procedure is
// the export Prc_DocWOProc (uiproc/pages/page_procs.h).
//
// The page frame and the watermark, header/footer, copy-protect and stamp
// handlers live in overlay_page.cpp; the overlay-form rows, the device
// overlays and the Overlay Information popup plug in through the functions
// of the "overlay forms" section below.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"

// Controls of the page.
#define TAB_OVL_WATERMARK 1208
#define TAB_OVL_WATERMARK_LIST 1280
#define TAB_OVL_WATERMARK_EDIT 1255
#define TAB_OVL_SWITCH_LABEL 3103
#define TAB_OVL_SWITCH 3104
#define TAB_OVL_CREATE_FORM 1276
#define TAB_OVL_OVERLAY 1205
#define TAB_OVL_FORM_LIST 1326
#define TAB_OVL_FORM_TEXT 3106
#define TAB_OVL_INFO 1279
#define TAB_OVL_DEVICE_INFO 3107
#define TAB_OVL_PAGES 1272
#define TAB_OVL_PLACEMENT 1275
#define TAB_OVL_COPY_PROTECT 1164
#define TAB_OVL_COPY_PROTECT_SETTING 1166
#define TAB_OVL_COPY_GUARD 3175
#define TAB_OVL_DATE_TIME 2113
#define TAB_OVL_PAGE_NUMBER 2114
#define TAB_OVL_DATE_TIME_SETTING 2115
#define TAB_OVL_NUMBERING_STAMP 2629
#define TAB_OVL_HEADER_FOOTER 1202
#define TAB_OVL_HEADER_FOOTER_LIST 2116
#define TAB_OVL_HEADER_FOOTER_SETTING 1162
#define TAB_OVL_NUMBERING 2338
#define TAB_OVL_NUMBERING_SETTING 2339
#define TAB_OVL_CROP_MARK 2632
#define TAB_OVL_CROP_MARK_SETTING 2633
#define TAB_OVL_DEFAULT 1032
#define TAB_OVL_DEFAULT_PAPER 3150
#define TAB_OVL_DOWNLOAD_MANAGER 1210

// The overlay kinds of the model (Overlay_DlgType).
#define TAB_OVL_KIND_PRINTER 0
#define TAB_OVL_KIND_FILES 1
#define TAB_OVL_KIND_FILES_AND_DEVICE 2
// Overlay switch values (nOverlay_Switch_op) the frame knows.
#define TAB_OVL_SWITCH_HOST_CREATE 1
#define TAB_OVL_SWITCH_HOST_PRINT 2
#define TAB_OVL_SWITCH_HOST_CREATE_SHARE 4
// Copy-guard mode of password copy.
#define TAB_OVL_PASSWORD_COPY 2
// MessageStr slots of the warning shown when the page is left in host
// print without a form file.
#define TAB_OVL_MSG_CAPTION 7
#define TAB_OVL_MSG_NO_FORM 295

// The overlay kind of the model: 0, 1 or 2 (1 without a model).
int Tab_OvlKind(void);

// PSN_SETACTIVE of the page: the shared folder scanned, the sheet-wide
// check, the stamp preview, every list refilled and every setting shown,
// the enable states. Returns 0.
INT_PTR Tab_OvlSetActive(HWND page, const void* context);
// The enable and show states of the page's controls from the settings, the
// engine's locks and the user's permission. Every handler ends with it.
void Tab_OvlUpdateControls(HWND page, const void* context);
// The same for the page's controls hosted in My Tab.
void Tab_OvlUpdateControlsFromMyTab(HWND page, const void* context);
// Whether the page may be left in host print: FALSE when the model's kind
// is 2, the switch is host print and the form store is missing or holds
// neither a registered nor a shared form file.
BOOL Tab_OvlHasFormForHostPrint(const void* context);
// Hands the rules what they ask of the sheet's overlay forms and of the
// Overlay Information popup's form list (see constraints/page_inputs.h).
// Done whenever the page opens the sheet's form list.
void Tab_OvlHandRuleInputs(void);
// Places the form names (3106) over the form list's rectangle and shows
// them instead of the list.
void Tab_OvlShowFormText(HWND page);

// ---- overlay forms ----
// The overlay-form part of the page (form list, overlay switch, pages and
// placement lists, device overlays, Overlay Information). The frame calls
// these; they are defined with the overlay-form rows.

// WM_COMMAND of 1205, 1276, 1279, 3107, LBN_SELCHANGE of 1326 and
// CBN_SELENDOK of 1272, 1275 and 3104: the handler's result, 0 when the
// command is not one of these.
INT_PTR Tab_OvlOnFormCommand(HWND page, const void* context, WPARAM wParam, LPARAM lParam);
// Refills the form list (when fillFormList), with kind 2 the overlay
// switch list, and the pages and placement lists.
void Tab_OvlFillFormLists(HWND page, const void* context, BOOL fillFormList);
// Shows the overlay settings: with kind 2 the switch, else bCreateForm and
// bOverlay; the form list position; the text of 3106; nOverlay and
// nFormLaying.
void Tab_OvlShowFormSettings(HWND page, const void* context);
// Owner draw of a row of the form list (1326); FALSE when not drawn.
BOOL Tab_OvlDrawFormRow(HWND page, const void* context, const DRAWITEMSTRUCT* item);
// Empties the device overlay table and, when the device overlay list was
// fetched in this sheet, fills it again.
void Tab_OvlResetDevOverlayTable(HWND page, const void* context);
// Fetches the printer's overlay list (variant 0 or its twin 1) into the
// device overlay table, after emptying it: 1 when the printer answered.
// Also used by the device overlay popup.
int Tab_ApplyDeviceHeaderFooter(HWND page, const void* context, int variant);
