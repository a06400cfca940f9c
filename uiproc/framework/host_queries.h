// Small services the pages and popups share: the model's language tag,
// context help, files and folders, the shared overlay folder, questions
// about the device settings, and the printer's SNMP read community. The
// system queries themselves (version, locale, printer and driver) are
// shared with the other libraries (common/system_queries.h).
#pragma once

#include <cstdint>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/excel_job_ctrl.h"
#include "common/system_queries.h"
#include "platform/win_compstui.h"
#include "platform/win_types.h"

// ---- language ----
// The tag of a language id from the fixed table ("JA", "ZH-CN"), else the id
// as four upper-case hexadecimal digits ("043E"), into destination (cut to
// capacity - 1 characters).
void Ui_LanguageTagOf(WORD languageId, LPWSTR destination, int capacity);
// The tag of the model's language, in one library-wide buffer of 64
// characters that the next call overwrites.
LPCWSTR Ui_GetLanguageTag(void);
// The ANSI code page of the model's language, in which the model writes its
// 8-bit texts (font face names among them): 932 for Japanese, 936 and 950
// for simplified and traditional Chinese, 949 for Korean; CP_ACP (the
// system's) for every other language and without a model.
UINT Ui_GetModelCodePage(void);

// ---- help ----
#define UI_HELP_FILE_HLP u"QUARTEN_.HLP"
#define UI_HELP_FILE_CHM u"QUARTEN_.CHM"
// The help file beside this library: before Vista the HLP file when it
// exists (answer 0), otherwise the CHM file (answer 1). -1 with an empty
// buffer when the library's path does not fit.
int Ui_GetHelpFilePath(LPWSTR buffer, DWORD capacity);
// Opens help for a window: with the CHM file only HELP_CONTEXT, through
// HTML Help as HH_HELP_CONTEXT with data as the context; with the HLP file
// every request through WinHelp, unless the mouse is on the window's
// caption.
void Ui_ShowHelp(HWND window, UINT command, ULONG_PTR data);
// The context help a dialog gives for F1 and a right click, from its table of
// control ids and help contexts (pairs ending with a zero id): WM_HELP asks
// help (HELP_WM_HELP) for the item window of its HELPINFO, WM_CONTEXTMENU
// asks "What's This?" help (HELP_CONTEXTMENU) for the window in wParam; the
// help file picks the control's topic from the table. TRUE when the message
// was one of the two (a WM_HELP without HELPINFO shows nothing), FALSE and
// nothing shown for any other message. Dialogs differ in what they return
// for the two messages, so the caller decides that.
BOOL Ui_AnswerContextHelp(UINT message, WPARAM wParam, LPARAM lParam, const void* helpTable);
// One row of such a table, as the pages and popups write theirs.
struct Tab_HelpPair {
  int32_t ControlId;  // {0, 0} ends a table
  int32_t HelpId;     // -1: no help
};

// ---- files and folders ----
BOOL Ui_FileExists(LPCWSTR path);
// Whether a hidden test file can be created in the folder (it is deleted on
// close).
BOOL Ui_IsFolderWritable(LPCWSTR folder);
// Whether the folder lists any entry, or refuses to be listed.
BOOL Ui_FolderHasFiles(LPCWSTR folder);

// ---- shared overlay folder ----
#define UI_OVERLAY_SHARE_UNTESTED 0
#define UI_OVERLAY_SHARE_READABLE 1
#define UI_OVERLAY_SHARE_WRITABLE 17
BOOL Ui_IsOverlayShareEnabled(const DMode_DeviceSettings* settings);
// Tests the shared folder and records its state in the settings.
void Ui_CheckOverlayShare(DMode_DeviceSettings* settings);
BOOL Ui_IsOverlayShareReadable(const DMode_DeviceSettings* settings);
BOOL Ui_IsOverlayShareWritable(const DMode_DeviceSettings* settings);

// ---- device settings and option lists ----
BOOL Ui_IsDeviceOptionValue(const DMode_DeviceSettings* settings, LPCSTR optionKeyword,
                            LPCSTR valueKeyword);
// The value keyword chosen for the device option "OpMachine"; null when
// the model has none or the settings hold no valid choice.
LPCSTR Ui_GetChosenMachine(const Cfg_DeviceOptionRow* optionList,
                           const DMode_DeviceSettings* settings);
// Whether the item selected in list box 1078 belongs to the option
// "DevUserAuthentication" or "DevAccountTrack".
BOOL Ui_IsAuthOptionSelected(HWND dialog, const Cfg_DeviceOptionRow* optionList);
// The selection of list box 1547 that its dialog remembered (-1: none).
void Ui_SetRememberedListIndex(int index);
// The item data of the remembered selection of list box 1547; 0 when there
// is none.
LPARAM Ui_GetRememberedListItem(HWND dialog);
// The PrintableWidth of the chosen machine into the configuration record.
void Ui_ApplyPrintableWidth(Cfg_DeviceConfig* config, const DMode_DeviceSettings* settings,
                            const Cfg_DeviceOptionRow* optionList);
// The weight-unit text of item index of a media combo (its item data is the
// item's option row) into destination (48 characters): 0 when the model
// shows no paper weights or the item has no row; 1 otherwise, the
// destination taking the text of the weight unit whose keyword is the row's
// (untouched when no unit has it).
int Ui_GetMediaWeightUnitText(HWND dialog, int comboId, int index, LPWSTR destination);
// The value of the overlay-form location row with exactly that keyword: 1;
// 0 and *value = 0 when there is none.
int Ui_LookupKeywordValue(LPCSTR keyword, int32_t* value);
// One of the two option-item templates (by flag) that every sheet shares;
// null for a null context.
const OPTITEM* Ui_GetHostDependentTable(const void* context, int flag);

// ---- SNMP ----
// The standard read community of SNMP agents, used for a printer that has
// none stored.
#define UI_DEFAULT_SNMP_READ_COMMUNITY "public"
// The printer's SNMP read community (printer data "SNMPReadCommunityName",
// decoded) into destination, cut to capacity - 1 bytes; the standard one
// when none is stored or it cannot be read. 1, or 0 without a destination.
int Ui_GetSnmpReadCommunity(HANDLE printer, LPSTR destination, DWORD capacity);
// Asks the device at address for all its information, without tray
// records: when the model gives a sleeping device time to wake up
// (SNMP-MIBResendTime), first with that wait, then plainly. 1 when the
// requests worked, *answered telling whether the device gave data; 0 when
// one failed or the model's library has no such request.
int Ui_AskAllDeviceInformation(LPCSTR address, LPCSTR community, int* answered);
// The same, with the wake-up wait chosen by the caller: without wakeUp the
// device is asked once, plainly (a printer that sleeps or is away costs no
// wait); with it, waitDialog (the wait dialog's handle, 0 for none) is the
// dialog whose Cancel ends the wait.
int Ui_AskDeviceInformation(LPCSTR address, LPCSTR community, int* answered, BOOL wakeUp,
                            uint32_t waitDialog);
