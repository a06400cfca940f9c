// The model-specific procedures of QUARTEND.DLL, bound by name when the
// user-interface library attaches. QUARTEND is optional and so is each of
// its exports: every entry may be null, and a null entry is never called —
// the caller goes on as for a model without that procedure.
#pragma once

#include "platform/win_types.h"

#define CFG_DEVICE_LIB_FILE_NAME u"QUARTEND.DLL"
#define CFG_DEVICE_LIB_FUNCTIONS 37

struct Bdc_TrayAnswerRow;
struct Bdc_WaitRequest;
struct MibOptionAnswerRow;
struct UsbStatusTable;

// The entries in the order in which they are bound. Callers cast an entry to
// the signature its own code expects: exactly the export's type, as a call
// through a pointer of any other type is undefined. The types of the entries
// that several callers share:
typedef int (*PFN_DDProc_GetPrinterInfo_MIB2)(DWORD flags, int skipModelCheck, LPCSTR address,
                                              int* supported, int optionCount,
                                              MibOptionAnswerRow* options, int trayCount,
                                              Bdc_TrayAnswerRow* trays, LPCSTR community,
                                              Bdc_WaitRequest* wait);
typedef void (*PFN_DDProc_DeletePrinterStatus_USB)(UsbStatusTable* table);
struct Cfg_DeviceLibFunctions {
  FARPROC DrawPrinterView;
  FARPROC MIB_IsAccessOK;
  FARPROC MIB_IsModelOK;
  FARPROC MIB_OptionRequest;
  FARPROC MIB_MrkSupRequest;
  FARPROC MIB_OverlayRequest;
  FARPROC MIB_FreeOverlayInfo;
  FARPROC MIB_ProfileRequest;
  FARPROC MIB_FreeProfileInfo;
  FARPROC GET_MrkSupItemList;
  FARPROC DrawLogoImage;
  FARPROC DrawLogoVersionTab;
  FARPROC DDProc_DeviceCapabilities;
  FARPROC DDProc_DlgProc;
  FARPROC DDProc_FeatureNameItemTable;
  FARPROC DDProc_FeatureNameValuePtr;
  FARPROC DDProc_GetPrinterIPAddress;
  FARPROC DDProc_InfinitePaperStatus;
  FARPROC DDProc_EntryPaperNameStatus;
  FARPROC DDProc_CheckStopEntryPaper;
  FARPROC DDProc_CheckPPSSettingChangeCBTray;
  FARPROC DDProc_PaperProFileStatus;
  FARPROC DDProc_IsEnableBdcLib;
  FARPROC DDProc_GetPrinterInfo_MIB2;
  FARPROC DDProc_GetPrinterStatus_USB;
  FARPROC DDProc_DeletePrinterStatus_USB;
  FARPROC DDProc_IsSupportModel_USB;
  FARPROC DDProc_OptionRequest_USB;
  FARPROC DDProc_InputTrayStatus_USB;
  FARPROC DDProc_Chk_ChangeMessage_Staple;
  FARPROC DDProc_Chk_ChangeMessage_Punch;
  FARPROC DDProc_Chk_AvailablePunch;
  FARPROC DDProc_Chk_AvailableStaple;
  FARPROC DDProc_CheckStopPBCoverTray;
  FARPROC DDProc_lGetMaxCheckValue;
  FARPROC DDProc_FBPostCardStatus;
  FARPROC DDProc_ColorConfigStatus;
};
static_assert(sizeof(Cfg_DeviceLibFunctions) == CFG_DEVICE_LIB_FUNCTIONS * sizeof(FARPROC));

// Export name of entry i (0 to 36), in binding order; null outside.
LPCSTR Cfg_GetDeviceLibFunctionName(int index);

// Loads QUARTEND.DLL from the folder of instance (QUARTENU itself) and binds
// the entries that it exports. Nothing happens while a module is bound; when
// the load fails every entry stays null and the module handle 0.
void Cfg_BindDeviceLib(HINSTANCE instance);
// Frees the bound module and clears the table.
void Cfg_UnbindDeviceLib(void);
// The bound QUARTEND module, 0 when none: callers that need further exports
// bind them from it themselves.
HMODULE Cfg_GetDeviceLibModule(void);
// The table; every entry is null while nothing is bound.
const Cfg_DeviceLibFunctions* Cfg_GetDeviceLibFunctions(void);
