// The Basics page: orientation, original and output paper size with the
// user-defined size, paper profile, feed direction, full bleed, zoom,
// output method, copies, collate, offset output, paper options, paper
// source, paper type and entry paper name. Its procedure Prc_DocPaper1Proc
// (page_procs.h) runs the page chain with the Basics description; the
// control handlers and the paper-size handling are in basics_handlers.cpp
// and basics_paper.cpp.
#pragma once

#include "common/device_config.h"
#include "common/oemdev.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "uiproc/pages/basics_host_items.h"
#include "uiproc/pages/page_chain.h"

// Controls of template 200.
enum Tab_BasicsControl {
  TAB_BASICS_PAPER_SIZE = 1000,
  TAB_BASICS_PAPER_SIZE_LABEL = 1001,
  TAB_BASICS_MEDIA_TYPE = 1003,
  TAB_BASICS_MEDIA_TYPE_LABEL = 1005,
  TAB_BASICS_TRAY = 1006,
  TAB_BASICS_TRAY_LABEL = 1008,
  TAB_BASICS_COPIES = 1011,
  TAB_BASICS_COPIES_SPIN = 1012,
  TAB_BASICS_COLLATE = 1014,
  TAB_BASICS_DIVIDE = 1018,
  TAB_BASICS_PORTRAIT = 1020,
  TAB_BASICS_LANDSCAPE = 1023,
  TAB_BASICS_DEFAULT = 1032,
  TAB_BASICS_ZOOM = 1033,
  TAB_BASICS_OUT_PAPER_LABEL = 1036,
  TAB_BASICS_OUT_PAPER_SIZE = 1040,
  TAB_BASICS_PERCENT = 1067,
  TAB_BASICS_AUTO_PAPER_ICON = 1108,
  TAB_BASICS_COPIES_RANGE = 1126,
  TAB_BASICS_OUTPUT_METHOD_LABEL = 1136,
  TAB_BASICS_OUTPUT_METHOD = 1138,
  TAB_BASICS_OUT_PAPER_PICTURE = 1141,
  TAB_BASICS_DIVIDE_PICTURE = 1145,
  TAB_BASICS_ZOOM_GROUP = 1178,
  TAB_BASICS_PAPER_OPTION1 = 1193,
  TAB_BASICS_PAPER_OPTION2 = 1194,
  TAB_BASICS_COLLATE_PICTURE = 1203,
  TAB_BASICS_ZOOM_SPIN = 1206,
  TAB_BASICS_ORIENTATION_PICTURE = 1211,
  TAB_BASICS_ZOOM_AUTO = 1227,
  TAB_BASICS_ZOOM_MANUAL = 1228,
  TAB_BASICS_USER_SETTING = 1285,
  TAB_BASICS_PAPER_SETTING = 1287,
  TAB_BASICS_AUTO_TRAY_PAPER = 1898,
  TAB_BASICS_AUTHENTICATION = 2170,
  TAB_BASICS_FULL_BLEED = 2500,
  TAB_BASICS_ENTRY_NAME_SELECT = 3010,
  TAB_BASICS_ENTRY_PAPER_NAME = 3014,
  TAB_BASICS_OFFSET_SETTING = 3051,
  TAB_BASICS_ENTRY_PAPER_LABEL = 3102,
  TAB_BASICS_DEFAULT_PAPER_TYPE = 3150,
  TAB_BASICS_POSTCARD_FULL_BLEED = 3299,
  TAB_BASICS_PROFILE_LABEL = 3338,
  TAB_BASICS_PAPER_PROFILE = 3339,
  TAB_BASICS_FEED_LABEL = 3352,
  TAB_BASICS_FEED_DIRECTION = 3353,
};

// The user-defined paper id and the output ids the settings model resolves.
#define TAB_PAPER_USER 256
#define TAB_OUT_PAPER_AS_ORIGINAL 356
#define TAB_OUT_PAPER_SAME 357
#define TAB_OUT_PAPER_DOUBLE 358
// Popup-mode bits the popups read to know what they were opened for.
#define TAB_POPUP_OUT_PAPER 2u
#define TAB_POPUP_IN_PAPER 4u
#define TAB_POPUP_SECURE_PRINT 8u
#define TAB_POPUP_STORE_JOB 16u
// The output method of secure print.
#define TAB_OUTPUT_SECURE_PRINT 3

// The page's description and its help table (pairs ended by {0, 0}).
const Tab_PageDesc* Tab_BasicsDesc(void);
const Tab_HelpPair* Tab_BasicsHelpTable(void);
const int* Tab_BasicsNoPermissionIds(void);

// PSN_SETACTIVE, also run after the popups that change much.
void Tab_BasicsSetActive(HWND page, const void* context);
// The enable and show states after every change.
void Tab_BasicsUpdateControls(HWND page, const void* context);
// The same for the My Tab child once My Tab has refreshed it.
void Tab_BasicsUpdateControlsForMyTab(HWND page, const void* context);
// Full bleed off (with reset) when the sizes cannot take it, and 2500
// enabled by the sizes and its lock.
void Tab_BasicsFullBleedRule(HWND page, const void* context, BOOL reset);
// The zoom controls under full bleed and automatic zoom.
void Tab_BasicsZoomRule(HWND page, const void* context);
// Fills and selects the two paper-size lists.
void Tab_BasicsFillPaperLists(HWND page, const void* context);
void Tab_BasicsSelectPaperSize(HWND page, const void* context);
void Tab_BasicsSelectOutPaperSize(HWND page, const void* context);
// The page's Enter-key guards (which: 0 original size, 1 output size, 2
// output method): TRUE when this selection came from the Enter key that
// closed the popup and must not open it again.
BOOL Tab_BasicsEnterGuardSkips(const void* context, int which);

// ---- control handlers (WM_COMMAND) ----
INT_PTR Tab_BasicsCommand(HWND page, const void* context, WPARAM wParam, LPARAM lParam);
// Stores of the page, 1 on success (also when the control is missing).
int Tab_BasicsStoreOrientation(HWND page, const void* context);
int Tab_BasicsStoreZoomMode(HWND page, const void* context);
int Tab_BasicsStoreZoom(HWND page, const void* context);
int Tab_BasicsStoreCopies(HWND page, const void* context);
int Tab_BasicsStoreCollate(HWND page, const void* context);
int Tab_BasicsStoreMediaType(HWND page, const void* context);
int Tab_BasicsStoreTray(HWND page, const void* context);
int Tab_BasicsStoreOutputMethod(HWND page, const void* context);
int Tab_BasicsStorePaperOptions(HWND page, const void* context);
int Tab_BasicsStoreFullBleed(HWND page, const void* context);
int Tab_BasicsStorePostcardFullBleed(HWND page, const void* context);
// In a plug-in host, interleaved OHP sheets cannot go with uncollated
// copies on an OHP medium: the user is asked to turn the interleave off.
// 1 when the change may go on (always in a native session), 0 when the
// user said No. controlId names the control whose change is checked.
int Tab_BasicsCheckOhpCopies(HWND page, const void* context, int controlId);
// Tab_ClearPendingAuthRefresh: in uiproc/pages/basics_host_items.h.
// Sets nMediaType from the tray table for a fixed tray.
void Tab_BasicsSyncTrayMedia(const void* context);

// ---- paper sizes ----
int Tab_BasicsStorePaperSize(HWND page, const void* context);
int Tab_BasicsStoreOutPaperSize(HWND page, const void* context);
// Recomputes sizPaper, rcMargin and sizOutPaper, and the public paper
// length and width.
void Tab_BasicsUpdatePaperExtents(const void* context);
INT_PTR Tab_BasicsOnPaperSize(HWND page, const void* context);
INT_PTR Tab_BasicsOnOutPaperSize(HWND page, const void* context);
// The inch pair of a user size after its popup, clamped to the model's
// user-paper range: thousandths of an inch with the MFP figure type, else
// hundredths, recomputed from the millimetre pair where they disagree.
void Tab_BasicsClampUserSize(const Cfg_DeviceConfig* config, const OemDev_Size16& millimetres,
                             OemDev_Size32* inches);
// PSN_KILLACTIVE: 0 when the page may be left, else the control to focus
// (-1: none).
int Tab_BasicsKillActive(HWND page, const void* context);
