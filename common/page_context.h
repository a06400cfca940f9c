// The page context every property page and popup of a session receives,
// and the part of its page state that the settings model reads and writes.
// Only the fields the callers so far need are here; the property pages add
// theirs beside them. QUARTEND's dialogs reach the same context through the
// window of the page or popup that hosts them.
#pragma once

#include "common/custom_paper.h"
#include "common/device_config.h"
#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_types.h"

struct Cfg_PaperListRow;

// What one page of a session keeps while it exists.
struct Ui_PageState {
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
};

// The session's view of one page.
struct Ui_PageContext {
  const Cfg_DeviceConfig* Config;          // the library's configuration record
  HANDLE hPrinter;                         // the printer of the session
  Ui_PageState* PageState;                 // null for a context without pages
  DMode_DeviceOptionBlock* DeviceOptions;  // the device-option block being edited
  int SessionReady;                        // the session's ready flag
  int NativeSession;                       // the session belongs to this library's own core
  OEMDEV* PrivateDevMode;                  // the private settings the sheet edits
};

// The page context a page or popup window keeps in its DWL_USER slot.
const Ui_PageContext* Ui_GetPageContext(HWND window);

// Accessors; each answers null or 0 for a null context.
Ui_PageState* Ui_GetPageState(const void* context);
DMode_DeviceOptionBlock* Ui_GetDeviceSettings(const void* context);
int Ui_GetSessionReadyFlag(const void* context);
int Ui_IsNativeSession(const void* context);
HANDLE Ui_GetPrinterHandle(const void* context);
const Cfg_DeviceConfig* Ui_GetPageConfig(const void* context);
OEMDEV* Ui_GetPrivateDevMode(const void* context);
