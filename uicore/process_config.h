// The process-wide state of the user-interface core QUARTENC: its own
// instance, the user-interface procedure library QUARTENU loaded beside it
// with the entry points bound once, the device description read from
// QUARTEND.KPD, the program-name list of the glyph-mode check and the one
// lock. Written while the process attaches (the per-user half of the
// program list on first use) and read-only afterwards.
#pragma once

#include <string>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/media_type_list.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_types.h"
#include "uicore/app_name_list.h"

#define UDC_UI_PROC_LIBRARY u"QUARTENU.DLL"
#define UDC_DEVICE_DESCRIPTION_FILE u"QUARTEND.KPD"
#define UDC_DIALOG_LIBRARY u"QUARTENS.DLL"
#define UDC_DEFAULT_MAKER_NAME u"ZEPHRA LUMERIS"

// The QUARTENU entry points bound at attach, in this order.
enum Udc_UiProcExport {
  UDC_XAPICOM_CREATE,
  UDC_XAPICOM_DELETE,
  UDC_BIDI_PRINTER_EVENT_INITIALIZE,
  UDC_BIDI_WAKE_ON_CALL,
  UDC_BIDI_DOCUMENT_PROPERTY_SHEETS_INIT,
  UDC_BIDI_DEVICE_PROPERTY_SHEETS_INIT,
  UDC_BIDI_PRINT_START_GET_AUTH_CAPABILITY,
  UDC_BIDI_PRINT_START_VERIFY_AND_ENCRYPT_KEY,
  UDC_BIDI_PRINT_START_GET_ENCRYPTION_KEY,
  UDC_BIDI_PRINT_START_IS_COMMUNICATE,
  UDC_CHECK_ENVELOPE_FUSING_UNIT_DEPEND,
  UDC_UI_PROC_EXPORT_COUNT
};

struct Udc_ProcessConfig {
  HINSTANCE Instance;        // QUARTENC
  HINSTANCE UiProcInstance;  // QUARTENU, null until loaded
  Cfg_DeviceConfig* DeviceConfig;
  Cfg_MediaTypeList* MediaTypeList;
  Cfg_DeviceOptionRow* DeviceOptionList;
  // Leads every per-user registry path "Software\<maker>\<driver>\<printer>".
  WCHAR MakerName[CFG_MAKER_NAME_CHARS + 1];
  // The ChkPclGlyphMode program list. It belongs with the configuration
  // record and is freed with it.
  Udc_AppNameList* AppNames;
  FARPROC UiProcExports[UDC_UI_PROC_EXPORT_COUNT];  // null when missing
  CRITICAL_SECTION DeviceQueryLock;
  bool DeviceQueryLockReady;
};

// The one instance of the process.
Udc_ProcessConfig* Udc_GetProcessConfig(void);
// The maker name that leads the per-user keys of this process.
std::u16string Udc_GetMakerName(void);

// The library's entry point: attach and detach for reasons 1 and 0, nothing
// for thread notifications; TRUE always (the library loads without its
// siblings and model file, and then answers from the driver's defaults).
BOOL Udc_DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

// QUARTENU's instance, loaded from the folder of QUARTENC on the first call;
// null when it cannot be loaded (the next call tries again).
HINSTANCE Udc_LoadUiProcLibrary(void);
// Frees QUARTENU when it is loaded and clears the handle.
void Udc_FreeUiProcLibrary(void);
// Loads QUARTENU and fills the table of bound entry points.
void Udc_BindUiProcExports(void);
// A bound entry point (null when missing).
FARPROC Udc_GetUiProcExport(Udc_UiProcExport which);
// Any other QUARTENU export, looked up by name at each use; null when
// QUARTENU or the export is missing, and the caller skips its step.
FARPROC Udc_FindUiProcExport(LPCSTR name);
// The same, as the export's function type.
template <typename Fn>
Fn Udc_FindUiProcExportAs(LPCSTR name) {
  return reinterpret_cast<Fn>(Udc_FindUiProcExport(name));
}

// Reads the process settings from QUARTEND.KPD beside the library: 1 when
// the file was read, 0 when it cannot be opened or the configuration
// record cannot be built (the settings then stay absent).
int Udc_LoadProcessSettings(void);
// Frees the device option list, the configuration record with its program
// list, the media-type list and the device message texts.
void Udc_FreeProcessSettings(void);

HINSTANCE Udc_GetModuleInstance(void);

// QUARTENS loaded from the given full path; null when it cannot be loaded.
HINSTANCE Udc_LoadDlgTemplateLibrary(LPCWSTR path);
// Frees it; 1.
int Udc_FreeDlgTemplateLibrary(HINSTANCE instance);

// The ExcelJobCtrl default of the open description file: 1 unless the
// section ExcelJobCtrl gives its default entry's number.
int32_t Udc_ReadExcelJobCtrlDefault(Kpd_File* file);
