// The deployment exports of QUARTENU: tools outside the driver export a
// printer's settings of the current user to a settings file, import such a
// file as the user's (and, with full access, the printer's) settings,
// store one as the printer's administrator defaults, fix chosen settings
// for every user, and turn the result codes into texts. No file of the
// driver calls them; they show nothing and answer the codes of
// uiproc/easyset/deployment_store.h.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "common/auth/auth_store.h"
#include "common/custom_paper.h"
#include "common/device_config_record.h"
#include "common/devmode_reset.h"
#include "common/excel_job_ctrl.h"
#include "common/inter_sheet_list.h"
#include "common/printer_names.h"
#include "common/profile_store.h"
#include "common/system_queries.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_profile.h"
#include "platform/win_spool.h"
#include "uiproc/devmode_merge.h"
#include "uiproc/easyset/deployment_store.h"
#include "uiproc/easyset/err_msg_table.h"
#include "uiproc/easyset/list_sections.h"
#include "uiproc/easyset/oemdev_section.h"
#include "uiproc/easyset/section_drivers.h"
#include "uiproc/easyset/settings_text.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/stores/easyset/preset_apply.h"
#include "uiproc/stores/mytab/mytab_store.h"
#include "uiproc/stores/overlay/form_store.h"
#include "uiproc/stores/per_page/per_page_list.h"
#include "uiproc/stores/watermark/watermark_stores.h"

namespace {

constexpr DWORD kNameChars = SPRINST_NAME_CHARS;
constexpr WCHAR kExportName[] = u"DD-SETTING";
constexpr size_t kFixNameBytes = 32;

// ---- what every export holds, released on every path ----

struct PrinterCloser {
  void operator()(HANDLE h) const {
    if (h) ClosePrinter(h);
  }
};
using PrinterPtr = std::unique_ptr<void, PrinterCloser>;

struct LocalBlock {
  void operator()(void* p) const {
    if (p) LocalFree(p);
  }
};
using DevModePtr = std::unique_ptr<DEVMODEW, LocalBlock>;

struct TextDeleter {
  void operator()(SetFile_Text* t) const { SetFile_Free(t); }
};
using TextPtr = std::unique_ptr<SetFile_Text, TextDeleter>;

struct RecordDeleter {
  void operator()(EasySet_Record* r) const { SetFile_FreeRecord(r); }
};
using RecordPtr = std::unique_ptr<EasySet_Record, RecordDeleter>;

struct Names {
  WCHAR printer[kNameChars] = {};
  WCHAR file[kNameChars] = {};
  WCHAR driver[kNameChars] = {};
};

// The printer opened with the access asked (0: default access).
HANDLE OpenWith(LPWSTR name, DWORD access) {
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, access};
  HANDLE printer = nullptr;
  return OpenPrinterW(name, &printer, access ? &defaults : nullptr) ? printer : nullptr;
}

RecordPtr NewRecord() {
  return RecordPtr(static_cast<EasySet_Record*>(GlobalAlloc(GPTR, sizeof(EasySet_Record))));
}

bool PrinterForms() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return !config || (config->Overlay_DlgType != 1 && config->Overlay_DlgType != 2);
}

// The open form list of the printer's overlay kind; closed (without
// saving) by CloseForms.
void* OpenForms(const Names& names) {
  if (PrinterForms()) return Tab_HostFormList_Open(EASYSET_MAKER, names.printer, names.driver);
  return Tab_FormStore_Open(EASYSET_MAKER, names.printer, names.driver);
}
void CloseForms(void* forms) {
  if (!forms) return;
  if (PrinterForms())
    Tab_HostFormList_Close(static_cast<Tab_HostFormList*>(forms));
  else
    Tab_FormStore_Close(static_cast<Tab_FormStore*>(forms));
}
BOOL SaveForms(void* forms) {
  if (PrinterForms()) return Tab_HostFormList_Save(static_cast<Tab_HostFormList*>(forms)) ? 1 : 0;
  return Tab_FormStore_Save(static_cast<Tab_FormStore*>(forms)) ? 1 : 0;
}

bool HasSection(const SetFile_Text* text, const char16_t* name) {
  return text->sections.find(name) != text->sections.end();
}

// The sections an export of this driver writes whatever the settings, after
// the header's, in their order; the My Tab sections follow when the model
// manages My Tab.
constexpr const char16_t* kExportSections[] = {
    SETFILE_OEMDEV_SECTION, u"ExcelJobCtrl",   u"DeviceOption", u"SourceTraySetting",
    u"AcquistionSetting",   u"InitialSetting", u"Lanternix",    u"CustomPaper",
};
constexpr const char16_t* kMyTabSections[] = {u"MyTab_Management", u"MyTab_Arrangement"};

bool SameText(const WCHAR* field, size_t units, const char16_t* text) {
  size_t i = 0;
  for (; i < units && field[i]; ++i)
    if (field[i] != text[i]) return false;
  return i < units && text[i] == 0;
}

// Whether the text is an export of this very driver version that lacks a
// section such an export always writes: a file cut short, which would
// otherwise import as a whole one with part of the settings. Files of other
// versions, Easy Set files and files named otherwise (written by hand) may
// hold fewer sections and are taken as they are.
bool CutShort(const SetFile_Text* text, const SetFile_Header* header) {
  WCHAR version[sizeof(SetFile_Header::DriverVersion) / sizeof(WCHAR)];
  WCHAR name[sizeof(SetFile_Header::Name) / sizeof(WCHAR)];
  std::memcpy(version, header->DriverVersion, sizeof version);
  std::memcpy(name, header->Name, sizeof name);
  if (!SameText(version, std::size(version), SETFILE_DRIVER_VERSION_TEXT) ||
      !SameText(name, std::size(name), kExportName))
    return false;
  for (const char16_t* section : kExportSections)
    if (!HasSection(text, section)) return true;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (config && config->MyTab_Management)
    for (const char16_t* section : kMyTabSections)
      if (!HasSection(text, section)) return true;
  return false;
}

template <size_t N>
void CopyChars(WCHAR (&destination)[N], LPCWSTR source) {
  size_t n = 0;
  while (source && n + 1 < N && source[n]) {
    destination[n] = source[n];
    ++n;
  }
  destination[n] = 0;
}

// The header of an exported settings file.
void FillExportHeader(SetFile_Header* h, HANDLE printer, LPCWSTR driver) {
  std::memcpy(h->Magic, SETFILE_HEADER_MAGIC, 4);
  h->Version = SETFILE_HEADER_VERSION;
  CopyChars(h->Name, kExportName);
  CopyChars(h->Model, driver);
  CopyChars(h->DriverVersion, SETFILE_DRIVER_VERSION_TEXT);
  CopyChars(h->System, Ui_GetDriverEnvironment(printer));
  CopyChars(h->Language, Ui_GetLanguageTag());
}

// Export step 5: the record's lists from the printer's and the user's
// stores. SPRINST_OK or the code that ends the export.
int FillFromStores(EasySet_Record* record, HANDLE printer, const Names& names) {
  for (int n = 1; n <= EASYSET_PER_PAGE_LISTS; ++n) {
    Pop_PerPageList* list = Cfg_ReadInterSheetList(EASYSET_MAKER, names.printer, names.driver, n);
    if (list) Pop_InitPerPageListDefaults(&list->Head, n);
    record->pPerPageLists[n - 1] = list;
  }
  if (void* forms = OpenForms(names)) {
    record->pForms = EasySet_FormRowsOf(forms, &record->nForms);
    CloseForms(forms);
  }
  const LPCWSTR maker = Cfg_GetMakerName();
  record->nSharedWatermarks = Tab_ReadSharedWatermarks(printer, &record->pSharedWatermarks);
  record->nPrivateWatermarks =
      Tab_ReadUserWatermarks(maker, names.printer, names.driver, &record->pPrivateWatermarks);
  record->nWatermarkOrder = Tab_ReadWatermarkOrder(
      maker, names.printer, names.driver, record->nSharedWatermarks, record->pSharedWatermarks,
      record->nPrivateWatermarks, record->pPrivateWatermarks, &record->pWatermarkOrder);
  if (record->nWatermarkOrder > WMK_ORDER_MAX) record->nWatermarkOrder = WMK_ORDER_MAX;
  Cfg_ReadRgbSourceProfiles(printer, &record->pRgbSourceProfiles, &record->nRgbSourceProfiles);
  Cfg_ReadSimulationProfiles(printer, &record->pSimulationProfiles, &record->nSimulationProfiles);
  Cfg_ReadDestinationProfiles(printer, &record->pDestinationProfiles,
                              &record->nDestinationProfiles);
  const int code = SPRINST_ReadDeviceOptions(printer, &record->DeviceOptions);
  if (code != SPRINST_OK) return code;
  Cfg_ReadCustomPaperData(printer, &record->CustomPaper);
  Ui_ReadExcelJobCtrl(printer, &record->nExcelJobCtrl, Cfg_GetMakerName(), Ui_GetDeviceConfig());
  return SPRINST_OK;
}

// Import steps 5 to 7: the lists the file holds into the user's and (with
// full access) the printer's stores. Answers the number of forms now
// registered, for the clamping of the settings' positions.
DWORD StoreLists(const EasySet_Record* record, const SetFile_Text* text, HANDLE printer,
                 const Names& names, BOOL fullAccess) {
  const LPCWSTR maker = Cfg_GetMakerName();
  Ui_ReadExcelJobCtrlCreate(printer, nullptr, maker);
  Ui_WriteExcelJobCtrl(printer, record->nExcelJobCtrl, maker);
  for (int n = 1; n <= EASYSET_PER_PAGE_LISTS; ++n)
    if (const Pop_PerPageList* list = record->pPerPageLists[n - 1])
      Cfg_WriteInterSheetList(EASYSET_MAKER, names.printer, names.driver, n, list);
  DWORD forms = 0;
  if (void* list = OpenForms(names)) {
    // A file without its form section keeps the forms registered now.
    if (HasSection(text, u"Overlay")) {
      forms = EasySet_ApplyFormRows(record, list);
      SaveForms(list);
    } else {
      DWORD count = 0;
      if (EasySet_FormRow* rows = EasySet_FormRowsOf(list, &count)) GlobalFree(rows);
      forms = count;
    }
    CloseForms(list);
  }
  if (fullAccess && HasSection(text, u"Watermark_Public"))
    Tab_WriteSharedWatermarks(names.printer, record->pSharedWatermarks,
                              record->pSharedWatermarks ? record->nSharedWatermarks : 0);
  if (HasSection(text, u"Watermark_Private"))
    Tab_WriteUserWatermarks(maker, names.printer, names.driver, record->pPrivateWatermarks,
                            record->pPrivateWatermarks ? record->nPrivateWatermarks : 0);
  if (HasSection(text, u"Watermark_Order"))
    Tab_WriteWatermarkOrder(maker, names.printer, names.driver, record->pWatermarkOrder,
                            record->pWatermarkOrder ? record->nWatermarkOrder : 0);
  return forms;
}

// The number of watermarks stored now in both lists.
void StoredWatermarkCounts(HANDLE printer, const Names& names, DWORD* shared, DWORD* user) {
  Tab_WatermarkRecord* list = nullptr;
  *shared = Tab_ReadSharedWatermarks(printer, &list);
  if (list) GlobalFree(list);
  list = nullptr;
  *user = Tab_ReadUserWatermarks(Cfg_GetMakerName(), names.printer, names.driver, &list);
  if (list) GlobalFree(list);
}

BOOL WriteBinary(HANDLE printer, LPCWSTR name, const void* bytes, DWORD size) {
  return SetPrinterDataW(printer, name, REG_BINARY, static_cast<LPBYTE>(const_cast<void*>(bytes)),
                         size) == ERROR_SUCCESS;
}

// ---- fixed settings ----

struct ProfileTextDeleter {
  void operator()(Plat_ProfileText* t) const { Plat_FreeProfileText(t); }
};
using ProfileTextPtr = std::unique_ptr<Plat_ProfileText, ProfileTextDeleter>;

// The key names of [FixSetting], each terminated, the list ended by a
// second terminator; empty when the section has none. False when memory
// runs out.
bool FixSettingKeys(const Plat_ProfileText* ini, std::vector<WCHAR>* keys) {
  constexpr DWORD kStep = 260;
  try {
    DWORD size = kStep;
    for (;;) {
      keys->assign(size, 0);
      const DWORD got =
          Plat_GetProfileTextString(ini, u"FixSetting", nullptr, u"", keys->data(), size);
      if (got < size - 2) return true;
      if (size > 0x100000) return true;  // a list this long is cut, never grown for ever
      size += kStep;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void ToAnsiField(LPCWSTR text, CHAR* field) {
  CHAR converted[4 * kNameChars] = {};
  WideCharToMultiByte(CP_ACP, 0, text, -1, converted, sizeof converted - 1, nullptr, nullptr);
  std::memset(field, 0, kFixNameBytes);
  for (size_t i = 0; i + 1 < kFixNameBytes && converted[i]; ++i) field[i] = converted[i];
}

CHAR* RowName(Cfg_FixSettingList* list, int row) {
  return list->Names[row];
}
CHAR* RowValue(Cfg_FixSettingList* list, int row) {
  return list->Names[row] + kFixNameBytes;
}

void AddRow(Cfg_FixSettingList* list, LPCSTR name, LPCWSTR value) {
  if (list->Count >= CFG_FIX_SETTING_NAMES) return;
  CHAR* field = RowName(list, list->Count);
  std::memset(field, 0, kFixNameBytes);
  std::memcpy(field, name, strnlen(name, kFixNameBytes - 1));
  ToAnsiField(value, RowValue(list, list->Count));
  ++list->Count;
}

// Step 4: what each row sets in the settings; a row that names a value the
// model does not know loses its name.
void ApplyFixRows(Cfg_FixSettingList* list, OEMDEV* settings) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  for (int i = 0; i < list->Count; ++i) {
    CHAR* name = RowName(list, i);
    const CHAR* value = RowValue(list, i);
    if (lstrcmpiA(name, "OutputMethod") == 0) {
      const Cfg_TextExtraRow* found = nullptr;
      for (const Cfg_TextExtraRow* row = config ? config->OutputMethod : nullptr;
           row && row->Head.Keyword[0]; ++row)
        if (lstrcmpiA(row->Head.Keyword, value) == 0) {
          found = row;
          break;
        }
      if (found)
        settings->nOutputMethod = static_cast<BYTE>(found->Head.Value);
      else
        std::memset(name, 0, kFixNameBytes);
    } else if (lstrcmpiA(name, "SelectColor") == 0) {
      if (lstrcmpiA(value, "Grayscale") == 0)
        settings->nColorMode = 1;
      else
        std::memset(name, 0, kFixNameBytes);
    } else if (lstrcmpiA(name, "SelectColor_RB") == 0) {
      if (lstrcmpiA(value, "Grayscale") != 0) std::memset(name, 0, kFixNameBytes);
    }
  }
}

}  // namespace

DLLEXPORT int WINAPI SPRINST_SettingExport(LPCSTR printerName, LPCSTR fileName) {
  Names names;
  if (!SPRINST_ToWide(printerName, names.printer)) return SPRINST_ERR_PRINTER;
  if (!SPRINST_ToWide(fileName, names.file)) return SPRINST_ERR_FILE_WRITE;
  PrinterPtr printer(OpenWith(names.printer, 0));
  if (!printer) return SPRINST_ERR_PRINTER;
  HANDLE h = printer.get();
  Ui_GetDriverName(h, names.driver, kNameChars);
  RecordPtr record = NewRecord();
  if (!record) return SPRINST_ERR_MEMORY;
  FillExportHeader(&record->Header, h, names.driver);
  DEVMODEW* devmode = nullptr;
  OEMDEV* settings = nullptr;
  int code = SPRINST_GetUserDevMode(h, names.printer, &devmode, &settings);
  DevModePtr devmodeBlock(devmode);
  if (code != SPRINST_OK) return code;
  Auth_ReadOutputMethodValue(h, nullptr, &settings->nOutputMethod, sizeof settings->nOutputMethod);
  record->pSettings = settings;
  code = FillFromStores(record.get(), h, names);
  if (code != SPRINST_OK) return code;
  TextPtr text(SetFile_Create());
  if (!text) return SPRINST_ERR_MEMORY;
  // The My Tab sections join the text, which is then written once: the
  // file is never rewritten after it stands at its name.
  if (!SetFile_AllSections(SETFILE_WRITE, text.get(), h, record.get()) ||
      !Tab_ExportMyTabToIni(h, names.printer, text.get(), &record->DeviceOptions) ||
      !SetFile_Save(text.get(), names.file))
    return SPRINST_ERR_FILE_WRITE;
  return SPRINST_OK;
}

DLLEXPORT int WINAPI SPRINST_SettingImport(LPCSTR printerName, LPCSTR fileName) {
  Names names;
  if (!SPRINST_ToWide(printerName, names.printer)) return SPRINST_ERR_PRINTER;
  if (!SPRINST_ToWide(fileName, names.file)) return SPRINST_ERR_FILE_READ;
  BOOL fullAccess = TRUE;
  PrinterPtr printer(OpenWith(names.printer, PRINTER_ALL_ACCESS));
  if (!printer) {
    fullAccess = FALSE;
    printer.reset(OpenWith(names.printer, 0));
  }
  if (!printer) return SPRINST_ERR_PRINTER;
  HANDLE h = printer.get();
  Ui_GetDriverName(h, names.driver, kNameChars);
  DEVMODEW* devmode = nullptr;
  OEMDEV* settings = nullptr;
  int code = SPRINST_GetUserDevMode(h, names.printer, &devmode, &settings);
  DevModePtr devmodeBlock(devmode);
  if (code != SPRINST_OK) return code;
  RecordPtr record = NewRecord();
  if (!record) return SPRINST_ERR_MEMORY;
  record->pSettings = settings;
  // What the file does not carry keeps the printer's and the user's values.
  code = SPRINST_ReadDeviceOptions(h, &record->DeviceOptions);
  if (code != SPRINST_OK) return code;
  Cfg_ReadCustomPaperData(h, &record->CustomPaper);
  Ui_ReadExcelJobCtrl(h, &record->nExcelJobCtrl, Cfg_GetMakerName(), Ui_GetDeviceConfig());
  // The file is read into a copy of the settings: a file that is refused
  // leaves the DEVMODE as it was.
  OEMDEV* incoming = static_cast<OEMDEV*>(LocalAlloc(LPTR, sizeof(OEMDEV)));
  if (!incoming) return SPRINST_ERR_MEMORY;
  std::unique_ptr<OEMDEV, LocalBlock> incomingBlock(incoming);
  *incoming = *settings;
  record->pSettings = incoming;
  // The file is read once: everything below, My Tab included, comes from
  // this one text.
  TextPtr text(SetFile_Load(names.file));
  if (!text || !SetFile_AllSections(SETFILE_READ, text.get(), h, record.get()))
    return SPRINST_ERR_FILE_READ;
  code = SetFile_CheckModelVersion(&record->Header, names.driver);
  if (code != SPRINST_OK) return code;
  if (CutShort(text.get(), &record->Header)) return SPRINST_ERR_FILE_READ;
  *settings = *incoming;
  record->pSettings = settings;
  const DWORD forms = StoreLists(record.get(), text.get(), h, names, fullAccess);
  DWORD shared = 0, user = 0;
  StoredWatermarkCounts(h, names, &shared, &user);
  EasySet_ClampListIndexes(settings, forms, shared, user);
  Prc_UpdateCmnDModeArea(devmode, settings, nullptr, nullptr, names.printer);
  Tab_ImportMyTabFromIni(h, names.printer, text.get(), &record->DeviceOptions);
  if (fullAccess) {
    code = SPRINST_WriteDeviceOptions(h, &record->DeviceOptions);
    if (code != SPRINST_OK) return code;
    Cfg_WriteCustomPaperData(h, &record->CustomPaper);
    SetFile_StoreDeviceSecrets(h, record.get());
  }
  Auth_WriteOutputMethodValue(h, nullptr, settings->nOutputMethod);
  return SPRINST_StoreDevModes(h, devmode, settings, fullAccess);
}

DLLEXPORT int WINAPI SPRINST_DefaultSetting(LPCSTR printerName, LPCSTR fileName) {
  Names names;
  if (!SPRINST_ToWide(printerName, names.printer)) return SPRINST_ERR_PRINTER;
  if (!SPRINST_ToWide(fileName, names.file)) return SPRINST_ERR_FILE_READ;
  PrinterPtr printer(OpenWith(names.printer, PRINTER_ALL_ACCESS));
  if (!printer) return SPRINST_ERR_PRINTER;
  HANDLE h = printer.get();
  Ui_GetDriverName(h, names.driver, kNameChars);
  DEVMODEW* devmode = nullptr;
  OEMDEV* settings = nullptr;
  int code = SPRINST_GetUserDevMode(h, names.printer, &devmode, &settings);
  DevModePtr devmodeBlock(devmode);
  if (code != SPRINST_OK) return code;
  RecordPtr record = NewRecord();
  auto* copy = static_cast<OEMDEV*>(LocalAlloc(LPTR, sizeof(OEMDEV)));
  std::unique_ptr<OEMDEV, LocalBlock> copyBlock(copy);
  if (!record || !copy) return SPRINST_ERR_MEMORY;
  *copy = *settings;
  record->pSettings = copy;
  record->DeviceOptions = DMode_DefaultDeviceOptionBlock;
  TextPtr text(SetFile_Load(names.file));
  if (!text || !SetFile_AllSections(SETFILE_READ, text.get(), h, record.get()))
    return SPRINST_ERR_FILE_READ;
  code = SetFile_CheckModelVersion(&record->Header, names.driver);
  if (code != SPRINST_OK) return code;
  if (CutShort(text.get(), &record->Header)) return SPRINST_ERR_FILE_READ;
  DWORD excel = record->nExcelJobCtrl;
  if (SetPrinterDataW(h, u"DefaultExcelJobCtrl", REG_DWORD, reinterpret_cast<LPBYTE>(&excel),
                      sizeof excel) != ERROR_SUCCESS)
    return SPRINST_ERR_DEFAULT_WRITE;
  copy->nEasySetState = 0;
  std::memset(copy->szEasySetName, 0, sizeof copy->szEasySetName);
  DMode_StoreChecksum(copy);
  if (!WriteBinary(h, u"DefaultOEMDEV", copy, sizeof(OEMDEV)) ||
      !WriteBinary(h, u"DefaultDevOption", &record->DeviceOptions, sizeof record->DeviceOptions))
    return SPRINST_ERR_DEFAULT_WRITE;
  DWORD size = 0;
  void* serialised = SetFile_Serialize(text.get(), &size);
  if (!serialised) return SPRINST_ERR_DEFAULT_WRITE;
  const BOOL written = WriteBinary(h, u"DefaultEasySet", serialised, size);
  LocalFree(serialised);
  return written ? SPRINST_OK : SPRINST_ERR_DEFAULT_WRITE;
}

DLLEXPORT int WINAPI SPRINST_FixSetting(LPCSTR printerName, LPCSTR fileName) {
  Names names;
  if (!SPRINST_ToWide(printerName, names.printer)) return SPRINST_ERR_PRINTER;
  if (!SPRINST_ToWide(fileName, names.file)) return SPRINST_ERR_FILE_READ;
  PrinterPtr printer(OpenWith(names.printer, PRINTER_ALL_ACCESS));
  if (!printer) return SPRINST_ERR_PRINTER;
  // The file is read once, from a regular file of bounded size, and every
  // key comes from that copy.
  std::vector<BYTE> bytes;
  if (!SetFile_ReadFileBytes(names.file, &bytes)) return SPRINST_ERR_FILE_READ;
  ProfileTextPtr ini(Plat_ParseProfileText(bytes.data(), bytes.size()));
  if (!ini)
    return GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? SPRINST_ERR_MEMORY : SPRINST_ERR_FILE_READ;
  HANDLE h = printer.get();
  DEVMODEW* devmode = nullptr;
  OEMDEV* settings = nullptr;
  const int code = SPRINST_GetUserDevMode(h, names.printer, &devmode, &settings);
  DevModePtr devmodeBlock(devmode);
  if (code != SPRINST_OK) return code;
  auto* list = static_cast<Cfg_FixSettingList*>(LocalAlloc(LPTR, sizeof(Cfg_FixSettingList)));
  std::unique_ptr<Cfg_FixSettingList, LocalBlock> listBlock(list);
  if (!list) return SPRINST_ERR_MEMORY;
  std::vector<WCHAR> keys;
  if (!FixSettingKeys(ini.get(), &keys)) return SPRINST_ERR_MEMORY;
  for (const WCHAR* key = keys.data(); *key && list->Count < CFG_FIX_SETTING_NAMES;
       key += lstrlenW(key) + 1) {
    WCHAR value[kNameChars] = {};
    Plat_GetProfileTextString(ini.get(), u"FixSetting", key, u"", value, kNameChars);
    if (!value[0]) continue;
    CHAR name[kFixNameBytes] = {};
    ToAnsiField(key, name);
    AddRow(list, name, value);
    if (lstrcmpiA(name, "SelectColor") == 0) AddRow(list, "SelectColor_RB", value);
  }
  if (list->Count == 0) return SPRINST_OK;
  ApplyFixRows(list, settings);
  if (SPRINST_StoreDevModes(h, devmode, settings, TRUE) != SPRINST_OK) return SPRINST_ERR_STORE;
  return WriteBinary(h, u"DD-FixSetting", list, sizeof *list) ? SPRINST_OK : SPRINST_ERR_FIX_WRITE;
}

DLLEXPORT LPCSTR WINAPI SPRINST_GetErrorMsg(int index) {
  return SetFile_GetErrMsg(index);
}
