// The colour adjustment of the multifunction models: a host dialog (146)
// with the choice between one setting for all objects and a setting per
// object (text, photo, figure), and child panels without caption that edit
// the group of settings of the current object: colour matching (147),
// colour balance (148), gray compensation, screen and smoothing (149), the
// figure object's borrowed settings (162) and the ICC profiles (189).
//
// The host and its panels talk through the page state (the windows of the
// host and of every panel, the selected tab) and two private messages: the
// host sends COLOR_PANEL_RELOAD before it shows a panel and
// COLOR_PANEL_STORE to every panel at OK. A panel that changed a stored
// value tells its parent with PSM_CHANGED and marks the Easy Set as
// modified.
#pragma once

#include <cstdint>

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"

#define COLOR_ADJUST_HOST_TEMPLATE 146
#define COLOR_PANEL_MATCHING 147
#define COLOR_PANEL_BALANCE 148
#define COLOR_PANEL_GRAY_COMP 149
#define COLOR_PANEL_FIGURE 162
#define COLOR_PANEL_ICC 189

// Host controls.
#define COLOR_HOST_OBJECT_LIST 1739
#define COLOR_HOST_ALL_OBJECTS 1740
#define COLOR_HOST_PER_OBJECT 1741
#define COLOR_HOST_MANAGE_PROFILES 1528
#define COLOR_HOST_DOWNLOAD_MANAGER 1393
#define COLOR_HOST_TABS 1877
#define COLOR_HOST_AREA 1890

// Store and check: the panel reads its controls; answers 1 when all were
// valid (DWLP_MSGRESULT and result), 0 after telling the user.
#define COLOR_PANEL_STORE (WM_APP + 1002)
// Reload: the panel relabels itself and shows the stored values.
#define COLOR_PANEL_RELOAD (WM_APP + 1003)

// PSM_CHANGED, sent by a panel to its parent after a real change.
#define COLOR_PANEL_CHANGED 1128

// The show arguments of the panel enable routines.
#define COLOR_PANEL_SHOWN 5
#define COLOR_PANEL_HIDDEN 0

// The group of settings a panel edits: all objects, or the object chosen
// in per-object mode (text, photo, and figure on TYPE2 models).
struct ColorAdjustTarget {
  OemDev_ColorMatch* Match;
  OemDev_ColorBalance* Balance;
  OemDev_ColorOthers* Others;
};

// The target of the settings for nMatchSettings and nMatchType; FALSE (all
// pointers null) when there is none.
BOOL ColorDlg_GetAdjustTarget(OEMDEV* settings, ColorAdjustTarget* target);
// The same for a given object in per-object mode (-1: by nMatchType).
BOOL ColorDlg_GetObjectTarget(OEMDEV* settings, BOOL perObject, int object,
                              ColorAdjustTarget* target);
// The model's Dlg_ColorAdjust is enabled with TYPE2.
BOOL ColorDlg_IsType2(void);

// ---- page state ----
// The slot of a panel (by template id); null for other ids.
HWND* ColorDlg_PanelSlot(const void* context, int templateId);
HWND ColorDlg_PanelWindow(const void* context, int templateId);
HWND ColorDlg_HostWindow(const void* context);
// The hint window the panels report their checks to: the Quality page's.
HWND ColorDlg_HintWindow(const void* context);

// ---- host routines ----
void ColorDlg_SetWritingSettingRadios(HWND host, const void* context);
void ColorDlg_SelectWritingObject(HWND host, const void* context);
void Tab_RefreshWritingSetting(HWND host, const void* context);
BOOL ColorDlg_IsTabbedLayout(const void* context);
// The panel shown for tab index tab.
int ColorDlg_ChoosePanel(const void* context, int32_t tab);
// The layout refresh: object list, profile buttons, tabs or area and the
// panel of the selected tab with its enable routine.
void Tab_UpdateColorProfileButtons(HWND window, const void* context);
// The object (option id of the selected row of the host's list 1739); -1
// when nothing is selected or there is no host.
int ColorDlg_SelectedObject(const void* context);

// Notification of the host after a real change of a panel.
void ColorDlg_NotifyPanelChange(HWND panel, const void* context);

// ---- panels ----
INT_PTR CALLBACK ColorDlg_BrightnessPanelProc(HWND panel, UINT message, WPARAM wParam,
                                              LPARAM lParam);
INT_PTR CALLBACK ColorDlg_ColorBalancePanelProc(HWND panel, UINT message, WPARAM wParam,
                                                LPARAM lParam);
INT_PTR CALLBACK ColorDlg_GrayCompPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ColorDlg_MatchingPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
void ColorDlg_EnableBrightnessPanel(HWND window, const void* context, int show);
void ColorDlg_EnableMatchingPanel(HWND window, const void* context, int show);
void ColorDlg_EnableGrayCompPanel(HWND window, const void* context, int show);
void ColorDlg_EnableBalancePanel(HWND window, const void* context, int show);

// ---- the ICC profile panel (189) ----
// Characters of a profile list text, and of a location name.
#define COLOR_PROFILE_TEXT_CHARS 260
#define COLOR_PROFILE_LOCATION_CHARS 260

INT_PTR CALLBACK ColorDlg_RgbSourcePanelProc(HWND panel, UINT message, WPARAM wParam,
                                             LPARAM lParam);
void ColorDlg_EnableRgbSourcePanel(HWND window, const void* context, int show);
// The text of a printer-resident profile (COLOR_PROFILE_TEXT_CHARS):
// "download (profile) location", or "download location" without a profile
// name; the location is the model's name for dwSrcType, empty when it has
// none. 0 when no work buffer could be had.
int ColorDlg_ProfileItemText(const OemDev_ColorProfile* profile, WCHAR* text);
// Store a selector and rebuild its block for the object (1 photo, 2
// figure, any other value text): below the list's threshold (256 for RGB
// sources, 128 for the others) the block names the built-in profile, above
// it is the resident record, or stays cleared when there is none.
void ColorDlg_StoreRgbSourceProfile(int32_t selector, const void* context, int object);
void ColorDlg_StoreDestinationProfile(int32_t selector, const void* context, int object);
void ColorDlg_StoreSimulationProfile(int32_t selector, const void* context);

// The sample pictures of panel 147 for the values of the current target;
// nothing without a target.
void ColorDlg_DrawBrightnessSample(const DRAWITEMSTRUCT* item, HWND panel);
void ColorDlg_DrawContrastSample(const DRAWITEMSTRUCT* item, HWND panel);
void ColorDlg_DrawSaturationSample(const DRAWITEMSTRUCT* item, HWND panel);

// ---- the host ----
INT_PTR CALLBACK ColorDlg_ColorAdjustHostDlgProc(HWND host, UINT message, WPARAM wParam,
                                                 LPARAM lParam);
// The Quality page's "Color Adjustment..." opens the host rather than the
// flat or tabbed popup: the model has the ICC profile panel and a colour
// adjustment type of 4 or above, which neither popup lays out for itself
// (type 1 is the flat popup's brightness and contrast, type 2 its density,
// type 3 the tabbed popup).
BOOL ColorDlg_UsesAdjustHost(void);
// Opens the host (template 146) with the page context; the end code.
INT_PTR UiKit_OpenColorAdjustHost(HWND parent, LPARAM param);
