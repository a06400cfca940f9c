// The page state: the working memory every property page and popup of one
// sheet shares, kept in the sheet record (common/sheet_record.h) and reached
// through the page context (common/page_context.h).
#pragma once

#include <cstdint>

#include "common/colour_cache.h"
#include "common/custom_paper.h"
#include "common/device_options.h"
#include "common/oemdev.h"
#include "platform/win_types.h"
#include "platform/win_user.h"

struct Cfg_PaperListRow;

#define UI_DEV_OVERLAY_TABLE_BYTES (100 * 580)
#define UI_PRINTER_ADDRESS_BYTES 64
#define UI_PER_PAGE_LISTS 10
#define UI_VIEW_SUBCLASS_ROWS 32
#define UI_POPUP_PARAM_BYTES 60
// The middle-server answers a sheet keeps (an InterimUIRecord).
#define UI_INTERIM_ANSWERS_BYTES 4472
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
#define UI_POPUP_UPDOWN_ECHO 0x1u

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
  // Bit 0 (UI_POPUP_UPDOWN_ECHO): an up-down wrote its buddy edit, whose
  // change step then leaves the up-down alone and clears the bit.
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
  // Between the device overlay popups: the side whose overlay the device
  // overlay file popup picks (1 front, 0 back) and the overlay number (in:
  // the side's current number, out: the one picked).
  int32_t nDevOvlSide;
  int32_t nDevOvlChosen;

  // The checks a document sheet runs when its pages are first shown, each
  // once per sheet: the steps done (Ui_FirstShowStep bits).
  DWORD dwFirstShowSteps;

  // The tab the Image Shift Setting popup with pages opens on, set by the
  // Layout page before it opens the popup: 0 the pages interval, 1 the
  // offset.
  int32_t nImageShiftTab;

  // The printer's colour resources as the colour adjustment popup last
  // fetched or read them (uiproc/stores/colour/colour_cache_store.h).
  ColorCache PrinterColorCache;

  // What the Date/Time Format popup edits, set by the popup that opens it:
  // 1 the copy protection's date and time, any other value the date
  // stamp's.
  BYTE DateTimeTarget;

  // The device chains of the sheet: whether the user's stored
  // authentication settings were loaded into the sheet's settings and the
  // middle-server answers copied for the device logins (each once per
  // sheet), the store's update count when the answers were last read, and
  // those answers (an InterimUIRecord).
  DWORD bAuthSettingsLoaded;
  DWORD bInterimAnswersCopied;
  DWORD nLastUpdateCount;
  BYTE InterimAnswers[UI_INTERIM_ANSWERS_BYTES];

  // The colour adjustment host of the multifunction models while it is
  // open: its window, the windows of its panels (colour matching 147,
  // colour balance 148, gray compensation 149, figure matching 162, ICC
  // profiles 189; null when not made) and the index of its selected tab.
  HWND hColorAdjustHost;
  HWND hColorPanels[5];
  int32_t nColorAdjustTab;
  // The built-in items at the head of the ICC profile panel's RGB source,
  // destination and simulation lists (the resident profiles follow).
  int32_t nColorProfileBuiltins[3];

  // The Easy Set bar: the sheet's preset list (an EasySet_PresetList,
  // loaded by the first page with the bar), the page that first received
  // the sheet's apply (only it writes the list cache back), and whether
  // the list cache was loaded (its lists, the overlay forms, the colour
  // profile lists and the fixed settings), and how many pages with the bar
  // are made (the list and the cache go with the last of them).
  void* pEasySetList;
  HWND hEasySetListOwner;
  DWORD bEasySetCacheLoaded;
  DWORD nEasySetPages;

  // The sheet's own ask of the printer for its paper profiles or entry
  // paper names while it runs on its thread, null before and after
  // (uiproc/stores/paper/sheet_paper_ask.h).
  void* pSheetPaperAsk;
};
