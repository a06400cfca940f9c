// The page context every property page and popup of a sheet receives, the
// page state they share, and the accessors through which they reach the
// sheet record (common/sheet_record.h). The page context is the page's
// PROPSHEETPAGE, which the sheet keeps in the page's DWL_USER slot; its
// lParam points to the sheet record. Popups keep their opener's context in
// their own DWL_USER. QUARTENU and QUARTEND both build these accessors.
//
// Every accessor takes the context as a pointer (possibly null) and never
// fails: a null context gives null, 0, -1 or the value named below.
#pragma once

#include "common/custom_paper.h"
#include "common/device_config.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_prsht.h"
#include "platform/win_types.h"

struct Cfg_PaperListRow;

#define UI_DEV_OVERLAY_TABLE_BYTES (100 * 580)
#define UI_PRINTER_ADDRESS_BYTES 64
#define UI_PER_PAGE_LISTS 10
#define UI_VIEW_SUBCLASS_ROWS 32
#define UI_POPUP_PARAM_BYTES 60
#define UI_PRINTER_PINS 11
#define UI_PAPER_PINS 18
#define UI_ENGINE_SCREENS 4
#define UI_ENGINE_SCREEN_NOT_OFFERED (-2)
#define UI_MYTAB_RECORD_MARKER "ZLMT"
#define UI_PAGE_KINDS 12
#define UI_MYTAB_PAGES 7
#define UI_WATERMARK_FIT_ROWS 16
#define UI_ENTRY_PAPER_ROWS 257
#define UI_ENTRY_PAPER_ROW_BYTES 372
#define UI_PAPER_PROFILE_ROWS 501
#define UI_PAPER_PROFILE_ROW_BYTES 200

struct Pop_PerPageList;
struct Tab_WatermarkRecord;
struct Wm_StampRecord;
struct Tab_WatermarkOrder;

#pragma pack(push, 1)
// A preview value pinned while a constraint check runs.
struct Ui_PrinterPin {
  BYTE Set;
  int32_t Value;
};
struct Ui_PaperPin {
  BYTE Set;
  BYTE Value[8];
};
#pragma pack(pop)

// The values a page keeps between its messages, one set per page kind and
// sheet: two sheets open in one process keep their own.
struct Ui_PageKindValues {
  HWND hToolWnd;       // the page's hint and tooltip window
  DWORD bRefreshing;   // set while the page refreshes its controls
  DWORD bEnterToggle;  // the Enter-key guard of a drop list that opens a popup
};

// Where each paper pin of the page state goes in the private settings: the
// fields the paper picture draws, in the order of Ui_PageState::PaperPins
// (nOrientation, nPaperSize, nOutPaperSize, bNup, nNup, bLayout,
// nLayoutMode, nDuplex, nBinding, bStaple, nStapleMode, bPunch, nPunchNum,
// the four user-defined paper sizes, nPageLayout).
struct Ui_PaperPinField {
  size_t Offset;
  size_t Size;
};
const Ui_PaperPinField* Ui_GetPaperPinFields(void);

// One subclassed control of the preview pane.
struct Ui_ViewSubclassRow {
  HWND Dialog;
  HWND Control;
  WNDPROC PreviousProc;
};

// The working memory every page and popup of one sheet shares, zero-filled
// when the sheet opens and freed with it.
struct Ui_PageState {
  DWORD nSharedWatermarks;
  Tab_WatermarkRecord* pSharedWatermarks;
  DWORD nUserWatermarks;
  Tab_WatermarkRecord* pUserWatermarks;
  DWORD nWatermarkOrder;
  Tab_WatermarkOrder* pWatermarkOrder;
  // The watermark dialogs' font-name list (a Tab_FontNameList), the 16
  // custom colours of the colour dialog, and the item action of the last
  // owner draw of the watermark list.
  void* pFontNameList;
  DWORD CustomColors[16];  // COLORREF values
  UINT nLastListDrawAction;
  CHAR szPrinterAddress[UI_PRINTER_ADDRESS_BYTES];
  DWORD bPrinterAddressLoaded;
  DWORD bUsbConnection;
  void* pDeviceStatusList;
  DWORD bViewToggle;
  DWORD nExcelJobCtrl;
  Ui_PrinterPin PrinterPins[UI_PRINTER_PINS];
  Ui_PaperPin PaperPins[UI_PAPER_PINS];
  Pop_PerPageList* pPerPageLists[UI_PER_PAGE_LISTS];  // list n at n - 1
  DWORD dwPopupModeBits;
  WORD nCustomPaperCount;
  DWORD bDefaultPaperPopup;
  // The list-tip table of the page's wide combo boxes: combos in use, the
  // entries (uiproc's UiKit_ListTipEntry) and the tooltip.
  int32_t nListTipSubclasses;
  void* pListTipSubclasses;
  HWND hListTipTooltip;
  Ui_ViewSubclassRow ViewSubclasses[UI_VIEW_SUBCLASS_ROWS];
  DWORD nViewSubclasses;
  DWORD bViewScrollSet;
  int32_t nViewScrollX;
  int32_t nViewScrollY;
  void* pMyTabRecord;  // Tab_MyTabRecord (common/mytab_record.h)
  // The device answer buffers and cache (the sheet allocates them).
  DWORD cbHeaderFooterAnswer;
  BYTE* pHeaderFooterAnswer;
  DWORD cbOverlayListAnswer;
  BYTE* pOverlayListAnswer;
  // The Overlay page's table of the printer's overlays 1 to 100, one
  // Tab_DevOvlEntry row each (uiproc/pages/overlay/device_overlays.h).
  BYTE DevOverlayTable[UI_DEV_OVERLAY_TABLE_BYTES];
  void* pAnswerCache;
  DWORD bPostcardOk;
  WORD nPostcardMessage;
  DWORD bPostcardUnit;
  BYTE PopupParam[UI_POPUP_PARAM_BYTES];
  OEMDEV PopupSettingsCopy;
  // Decided by the sheet's page table.
  DWORD bMyTabShown;
  DWORD bMyTabOnly;
  // Whether the printer holds the driver's own web-service account. The
  // account itself is read and decoded where it is used
  // (Ui_ReadDriverAccount) and wiped there; the sheet keeps no clear copy.
  DWORD bDriverAccountStored;

  // The printer's "CustomPaperData" as the page read it, and whether it was
  // read (the page then works with the printer's custom papers).
  Cfg_CustomPaperData CustomPaperCopy;
  BOOL bCustomPaperLoaded;
  // The page's paper and output-paper lists (Cfg_PaperListsDlgHook).
  BOOL bPaperListsBuilt;
  Cfg_PaperListRow* pPaperList;
  int nPaperListCount;
  Cfg_PaperListRow* pOutPaperList;
  int nOutPaperListCount;
  // The printer-resident colour profiles of the per-user cache: RGB source,
  // simulation and destination profiles with their counts.
  OemDev_ColorProfile* pRgbSourceProfiles;
  DWORD nRgbSourceProfiles;
  OemDev_ColorProfile* pSimulationProfiles;
  DWORD nSimulationProfiles;
  OemDev_ColorProfile* pDestinationProfiles;
  DWORD nDestinationProfiles;
  // The entry paper name store: its count and 257 rows of 372 bytes. The
  // rows live in EntryPaperRows; pEntryPaperNames points at them from the
  // store's first use (Pop_GetEntryPaperRows), null before.
  DWORD nEntryPaperNames;
  BYTE* pEntryPaperNames;
  alignas(8) BYTE EntryPaperRows[UI_ENTRY_PAPER_ROWS * UI_ENTRY_PAPER_ROW_BYTES];
  // The paper profile store: its count and 501 rows of 200 bytes, row 0
  // the "none" row. pPaperProfiles points at PaperProfileRows from the
  // store's first use (Pop_GetPaperProfileRows, which sets up row 0), null
  // before.
  DWORD nPaperProfiles;
  BYTE* pPaperProfiles;
  alignas(8) BYTE PaperProfileRows[UI_PAPER_PROFILE_ROWS * UI_PAPER_PROFILE_ROW_BYTES];
  // The administrator's fixed settings ("DD-FixSetting") of the sheet.
  Cfg_FixSettingList FixSettings;
  // Set by a page around a full refresh and by a popup while it starts:
  // the constraint check then runs the per-page lists through the rules
  // also in a pass without a changed control.
  DWORD bForcePerPageCheck;
  // The watermark preview's drawing record and how many tabs use it.
  Wm_StampRecord* pStampRecord;
  DWORD nStampRecordUses;
  // The engine screens the device offers, learnt when the sheet is first
  // shown: whether they are known, and per screen 1 to 4 of the image and
  // the text/graphics screens its availability (-2 not offered).
  DWORD bEngineScreensKnown;
  SHORT nImageScreens[UI_ENGINE_SCREENS];
  SHORT nTextGraphScreens[UI_ENGINE_SCREENS];
  // The pages' own values, by page kind (uiproc/pages/page_chain.h).
  Ui_PageKindValues PageValues[UI_PAGE_KINDS];
  // 1 while a page whose stores show range messages checks them on leaving.
  DWORD bPageValidating;
  // The paper sizes before the running change of a paper list, for the
  // rules that compare the new size with the old.
  SHORT nPrevPaperSize;
  SHORT nPrevOutPaperSize;
  // The control rectangles each standard page recorded for the My Tab
  // context menu, by My Tab page index (Tab_MyTabControlRect lists).
  void* pMyTabControlRects[UI_MYTAB_PAGES];

  // The Configure page: what the device answered, the key as shown, and the
  // acquisition settings the Acquisition Setting popup edits.
  DWORD bOptionAnswer;
  DWORD bDeviceReachable;
  DWORD bOptionsFromDevice;
  DWORD bEncAnswerValid;
  SHORT nEncMode;
  CHAR szEncKeyAnswer[21];
  CHAR szEncKeyShown[21];
  DWORD bSkipAcquisition;
  // 1 after the printer was asked for its settings and did not answer.
  DWORD bDeviceSilent;
  int32_t nAddressKind;
  void* pUsbStatus;
  DWORD bCustomPaperPending;
  WCHAR szReadCommunity[65];
  BYTE DrvAccountEncoded[76];
  WCHAR szDrvAccountPassword[73];
  // Set when the Acquisition Setting popup changed the driver account
  // password: only then is the account written on apply.
  DWORD bDrvAccountEdited;
  // 1 when the web-service interface of the chosen machine takes the
  // driver's own account; the Acquisition Setting popup learns it as it
  // opens and leaves the password field disabled while it is 0.
  DWORD bDrvAccountUsable;
  // The page's own values between messages: the value list's selection,
  // the tray list's rows, whether the middle-server authentication was on
  // when the page was last shown, and the tray list's old procedure.
  int32_t nConfigureValueSelection;
  int32_t nConfigureTrayRows;
  DWORD bConfigureInterSV;
  WNDPROC pConfigureTrayListProc;

  // The My Tab child's help table ({control id, help id} pairs ended by
  // 0), the waiting dialog while the child is rebuilt, and the frame of
  // the child's guide in child client pixels (empty when it is hidden).
  void* pMyTabHelpTable;
  HWND hMyTabWaiting;
  RECT rcMyTabGuide;

  // The watermark size fitted to each resolution row of the model, in the
  // rows' order (a plug-in host's Quality and Overlay pages).
  WORD WatermarkFitSizes[UI_WATERMARK_FIT_ROWS];

  // The Overlay page: the sheet's overlay forms (a Tab_FormStore, or a
  // Tab_HostFormList for forms kept on the printer), the Overlay
  // Information nodes of the first and of the other pages, whether the
  // page was shown, whether the Overlay Information popup changed the form
  // list, whether the device's header/footer setting and overlay list were
  // fetched in this sheet, and the copy-protect popup's password focus.
  void* pOverlayForms;
  void* pOverlayFirstNode;
  void* pOverlayOtherNode;
  DWORD bOverlayVisited;
  DWORD bOverlayFormsChanged;
  DWORD bHeaderFooterFetched;
  DWORD bOverlayListFetched;
  DWORD bPasswordFocus;
};

// The page's PROPSHEETPAGE; its lParam is the sheet record.
typedef PROPSHEETPAGEW Ui_PageContext;
struct Udc_Session;
struct Udc_SessionTrayBlock;
struct Udc_WorkDevMode;

// The dialog's DWL_USER value; this thread's stand-by context when it is 0
// (messages that reach a page before the sheet set it up). The stand-by
// context leads to a zero-filled stand-by sheet record without a work
// record; each thread has its own, so sheets on two threads share nothing.
const Ui_PageContext* Ui_GetPageContext(HWND window);
// The sheet record of a context (null for a null context or lParam).
Udc_Session* Ui_GetSession(const void* context);

int Ui_IsNativeSession(const void* context);     // the record's first byte is 0
int Ui_GetPluginHostKind(const void* context);   // the record's second byte
int Ui_GetSessionModeByte(const void* context);  // 1 in the device sheet
OEMDEV* Ui_GetPrivateDevMode(const void* context);
HANDLE Ui_GetPrinterHandle(const void* context);  // INVALID_HANDLE_VALUE for null
int Ui_CanChangeSettings(const void* context);    // 1 for null
int Ui_CanChangeDeviceSettings(const void* context);
Udc_WorkDevMode* Ui_GetDevModeRecord(const void* context);
int Ui_GetSessionReadyFlag(const void* context);
int Ui_GetHostItem419State(const void* context);
Ui_PageState* Ui_GetPageState(const void* context);
OEMDEV* Ui_GetPopupBackupDevMode(const void* context);
DMode_DeviceOptionBlock* Ui_GetDeviceSettings(const void* context);
Udc_SessionTrayBlock* Ui_GetSessionTrayTable(const void* context);
OEMDEV* Ui_GetPreviewSnapshot(const void* context);
int Ui_IsPopupOpen(const void* context);
// True for document properties (modes 0 and 1) and for a null context.
int Ui_IsJobSettingsSheet(const void* context);
void* Ui_NullResult(const void* context);

// Stores the popup-open flag; a non-zero value then retakes the snapshot.
void Ui_SetPopupOpen(const void* context, DWORD value);
// Copies the private settings into the preview snapshot.
void Ui_TakePreviewSnapshot(const void* context);
// The sheet's default device-option block: printer data "DefaultDevOption"
// when it is exactly a block, else the built-in default block.
DMode_DeviceOptionBlock* Ui_LoadDefaultDevOptions(const void* context);
// Printer data "DefaultOEMDEV" when it is exactly one OEMDEV; copied to
// destination when one is given. 1 read.
int Ui_ReadDefaultOemDevMode(HANDLE printer, OEMDEV* destination);
// Fills the page state's printer address from the device settings: kind 0
// from the printer's port, kind 2 the stored address, other kinds leave it.
void Prv_LoadPrinterAddress(HWND dialog, const void* context);
// The driver's own web-service account (printer data "CrossAPIDrvUserPass")
// decoded into the caller's buffer; the caller wipes it after use. The decoded length, 0 when there
// is none.
DWORD Ui_ReadDriverAccount(const void* context, BYTE* buffer, DWORD capacity);

// Operations on a plug-in host's items: every sheet of this system is
// native, so they do nothing; those with a result answer 0.
int Ui_PushOptionsToHost(const void* context);
int Ui_StoreFreeMemory(const void* context);
int Ui_NotifyHostItemChanged(const void* context, int item);
int Ui_SetHostItemValue(const void* context, int item, int value);
int Ui_SetHostItemValueEx(const void* context, int item, int value, int extra);
int Ui_SetHostItemValueById(const void* context, int id, int value);
int Ui_SetHostItemToLast(const void* context, int item);
int Ui_SetHostItemChecked(const void* context, int item, int checked);
void Ui_MarkSessionChanged(const void* context);
int Ui_ValidatePosterForHost(const void* context);
int Ui_ValidateBookletForHost(const void* context);
