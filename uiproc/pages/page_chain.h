// What every property page of the library shares: the chain of handlers a
// message passes before the page's own switch, the own switch laid out once
// (initialisation, notifications, help, context menu, logo, list tips),
// and the protocol a control handler follows when the user changes a
// setting: the old value is kept and shown in the preview while the
// constraint check runs, refused changes are put back, and the sheet hears
// of real changes only.
//
// A page describes itself in a Tab_PageDesc and hands every message to
// Tab_RunPageProc. The values a page keeps between messages (its tooltip
// window, its refreshing flag, its Enter-key guard) belong to the sheet
// (Ui_PageState::PageValues), so that a document sheet and a printer sheet
// open together keep their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/oemdev.h"
#include "common/page_context.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/page_kinds.h"
#include "uiproc/popups/mytab/mytab_services.h"

// ---- pages ----
// The kinds (Tab_PageKind) are in uiproc/framework/page_kinds.h.

// The page ids (TAB_PAGE_*) and group ids (TAB_GROUP_*) are in
// uiproc/framework/page_kinds.h.

// The private refresh message: the Easy Set bar sends it after its popup,
// and the page installs its truncated-item tooltips again.
#define TAB_MSG_LIST_TIPS 1125

// ---- the chain ----
enum Tab_ChainStep : uint8_t {
  TAB_STEP_END,
  TAB_STEP_TAB_PRE_HANDLER,
  TAB_STEP_TAB_TIPS,
  TAB_STEP_EASYSET_BAR,
  TAB_STEP_PANE,
  TAB_STEP_PAPER_LISTS,
  TAB_STEP_MODEL_HOOK,
  TAB_STEP_COMMON_HOOK,
  TAB_STEP_FIRST_SHOW,
};
#define TAB_CHAIN_STEPS 8

// The handlers a page kind's messages pass, in order, ended by
// TAB_STEP_END.
const Tab_ChainStep* Tab_GetPageChain(Tab_PageKind kind);
// The page's own id, and the id it gives the model hook and the pane (My
// Tab presents itself as Basics).
int Tab_PageIdOf(Tab_PageKind kind);
int Tab_HookIdOf(Tab_PageKind kind);
int Tab_GroupIdOf(Tab_PageKind kind);
// Runs the chain of the kind's page over one message. TRUE when the model
// hook took the message: *hookResult is then the page procedure's result
// and nothing else may see the message.
BOOL Tab_RunPageChain(Tab_PageKind kind, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                      INT_PTR* hookResult);

// ---- the page ----
struct Tab_PageDesc {
  Tab_PageKind Kind;
  // The page's display strings (a section of the device description file
  // and its occurrence), null for none; the common table is "Property_0".
  const char* DisplaySection;
  int DisplayOccurrence;
  const Tab_HelpPair* HelpTable;
  DWORD HelpContext;  // PSN_HELP
  int LogoNumber;     // 0: no logo
  INT_PTR DestroyResult;
  // Controls disabled when the user may not change settings, ended by 0.
  const int* NoPermissionIds;
  // Controls hidden when the model lacks their feature, ended by 0.
  const int* OptionalIds;
  // Controls whose texts are shortened when hosted in My Tab, ended by 0.
  const int* FitTextIds;
  // Drop lists whose items may be wider than the list, ended by 0, and the
  // count the list-tip table is made for.
  const int* ListTipIds;
  int ListTipCount;
  // The sheet-wide check on PSN_SETACTIVE.
  BOOL RecheckHints;
  BOOL RecheckSecondPass;
  DWORD NormaliserMask;
  // Set while the page checks its stores on leaving.
  BOOL SetsValidating;
  // The page's own parts, each may be null.
  // WM_INITDIALOG after the common steps (ranges, limits, texts, hiding by
  // the configuration).
  void (*OnInit)(HWND page, const void* context);
  // The control handlers: the whole wParam, 0 when nothing took it.
  INT_PTR (*OnCommand)(HWND page, const void* context, WPARAM wParam, LPARAM lParam);
  // PSN_SETACTIVE: refills lists and shows the settings.
  void (*OnRefresh)(HWND page, const void* context);
  // Recomputes enable and show states from the settings.
  void (*UpdateControls)(HWND page, const void* context);
  // PSN_KILLACTIVE: the page's stores in order. 0 when the page may be
  // left; else the id of the control that failed (-1 when none has the
  // focus to take).
  int (*OnValidate)(HWND page, const void* context);
  // PSN_APPLY before the host is told.
  void (*OnApply)(HWND page, const void* context);
  INT_PTR (*OnDrawItem)(HWND page, const void* context, const DRAWITEMSTRUCT* item);
  INT_PTR (*OnMeasureItem)(HWND page, const void* context, MEASUREITEMSTRUCT* item);
  void (*OnDestroy)(HWND page, const void* context);
  // Any other message; its result.
  INT_PTR (*OnMessage)(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
};

// The page procedure: the chain, then the page's own handlers.
INT_PTR Tab_RunPageProc(const Tab_PageDesc* desc, HWND page, UINT message, WPARAM wParam,
                        LPARAM lParam);
// The parts of the own switch, for pages that need them apart.
INT_PTR Tab_InitPage(const Tab_PageDesc* desc, HWND page, LPARAM context);
INT_PTR Tab_RefreshPage(const Tab_PageDesc* desc, HWND page);
INT_PTR Tab_LeavePage(const Tab_PageDesc* desc, HWND page);
// Disables the no-permission controls when the user may not change
// settings.
void Tab_ApplyPermission(const Tab_PageDesc* desc, HWND page, const void* context);
// Message 1125: the list-tip table for the page's drop lists.
void Tab_InstallListTips(const Tab_PageDesc* desc, HWND page, const void* context);
// WM_PAINT: the model's logo of number logo over the page. Returns 1.
INT_PTR Tab_PaintPageLogo(HWND page, int logo);

// ---- the preview while a change is checked ----
// Pins every field the paper picture draws (Ui_GetPaperPinFields) and the
// printer view shows (Prv_GetPrinterPinFields) inside [field, field + size)
// of the page's settings at the value old holds for it; a mask of the pins
// it set. The pictures lay the pins over the settings (Prv_ApplyPaperPins,
// Prv_BuildPrinterViewRequest).
uint32_t Tab_FreezePreview(const void* context, const void* field, size_t size, const void* old);
void Tab_ThawPreview(const void* context, uint32_t pins);

// ---- the change protocol ----
// A setting field a control sets: in the private settings or in the public
// DEVMODE that mirrors it.
struct Tab_ChangeField {
  void* Field;
  size_t Size;
};
#define TAB_CHANGE_FIELDS 8

struct Tab_ControlChange {
  int ControlId;
  Tab_ChangeField Fields[TAB_CHANGE_FIELDS];
  size_t FieldCount;
  // Normalisers run after a real change (TAB_NORMALISE_*).
  DWORD Normalisers;
  // Reads the control and stores the new value.
  void (*Store)(HWND page, const void* context, int controlId);
  // Shows the stored value in the control again after a refusal.
  void (*Show)(HWND page, const void* context, int controlId);
  // For edit fields: the companion up-down control.
  int UpDownId;
  // What the page does right after each constraint check of the change
  // (null: nothing).
  void (*AfterCheck)(HWND page, const void* context);
  // Set when the change shows no hints after its check.
  BOOL NoHints;
  // A store that may refuse the new value, used in place of Store: 0 ends
  // the change at once with 0, the store having put the old value back.
  int (*StoreOrRefuse)(HWND page, const void* context, int controlId);
};

// A control handler's change (button, check box, drop list): saves,
// pins the preview, stores, checks, restores on 100 and 101 (Tab_IsRefusal,
// uiproc/constraints/pass_context.h), shows the
// hints, and on a real change normalises and tells the sheet and the Easy
// Set; then the page's update and the pane. Returns 1, or 0 when the
// store refused the change (nothing else then happens).
INT_PTR Tab_RunControlChange(const Tab_PageDesc* desc, HWND page, const Tab_ControlChange* change);
// EN_CHANGE of an edit field: stores the number and, unless the page
// refreshes, checks it with the up-down control; only 100 refuses (focus
// back, old value, the message result set). Returns 1, or 0 when the
// store refused the change.
INT_PTR Tab_RunEditChange(const Tab_PageDesc* desc, HWND page, const Tab_ControlChange* change);
// EN_KILLFOCUS of an edit field: the same check with the edit's id; on
// 100 the old value comes back. Returns 1.
INT_PTR Tab_RunEditKillFocus(const Tab_PageDesc* desc, HWND page, const Tab_ControlChange* change);

// A button that opens a popup: the popup-open flag around the launcher;
// on OK the sheet and the Easy Set hear of it; then the page's refresh
// (refresh) or its update. The launcher's result.
#define TAB_AFTER_POPUP_UPDATE 0
#define TAB_AFTER_POPUP_REFRESH 1
INT_PTR Tab_RunPopupButton(const Tab_PageDesc* desc, HWND page,
                           INT_PTR (*launcher)(HWND parent, LPARAM param), int after);
