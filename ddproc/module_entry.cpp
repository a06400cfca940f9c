// QUARTEND's attach and detach.
#include "ddproc/module_entry.h"

#include "common/devmode_reset.h"
#include "common/disp_string_catalogue.h"
#include "common/kpd_reader.h"
#include "common/media_type_list.h"
#include "common/model_defaults.h"
#include "common/module_path.h"
#include "common/option_lists.h"
#include "ddproc/model_tables.h"
#include "ddproc/module_state.h"
#include "ddproc/snmp_binding.h"
#include "platform/win_base.h"

namespace {

DDProc_ModuleState g_state;
// What keeps the model's shared record while g_state.Config is held.
Kpd_File* g_configHold = nullptr;

// Carries the arguments of FillTemplate through the single context pointer of
// DMode_EditDefaultOemDev.
struct TemplateFill {
  Kpd_File* file;
  Cfg_DeviceConfig* config;
  HINSTANCE instance;
};

// The private settings template from the section defaults of the model file;
// the colour defaults are looked up in the built-in colour lists, which the
// file has not replaced yet.
void FillTemplate(OEMDEV* oemdev, void* context) {
  auto* fill = static_cast<TemplateFill*>(context);
  Kpd_DefaultTargets targets = {};
  targets.oemdev = oemdev;
  targets.module = fill->instance;
  targets.fontLibrary = DDPROC_FONT_LIB_FILE_NAME;
  Kpd_FillDefaultSettings(fill->file, fill->config, nullptr, targets);
}

void LoadDisplayStrings(Kpd_File* file, LPCSTR section) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  if (table) Kpd_LoadDispStringTable(file, section, table->Rows);
}

// Fills the display texts of a one-row keyword list from a section.
void DDProc_ReadListSection(Kpd_File* file, LPCSTR section, const DDProc_ColorListRow* list) {
  // The getters give null when the built-in list is absent or has another row size, and then
  // nothing is relabelled. The rows are handed out as const but are rewritten in place during
  // loading, hence the cast.
  if (list)
    Kpd_RelabelOptionRows(file, section, const_cast<DDProc_ColorListRow*>(list),
                          sizeof(DDProc_ColorListRow));
}

}  // namespace

DDProc_ModuleState& DDProc_GetModuleState(void) {
  return g_state;
}

// The pointer holds only until DDProc_FreeTables, which frees the record and sets the field to
// null.
const Cfg_DeviceConfig* DDProc_GetDeviceConfig(void) {
  return g_state.Config;
}

// The order of steps matters, as later ones read what earlier ones filled. A file that does not
// open, or yields no record, returns before any state has been changed.
void DDProc_LoadTablesFrom(LPCWSTR path, HINSTANCE instance) {
  Kpd_File* file = path ? Kpd_OpenFileW(path) : nullptr;
  if (!file) return;
  Kpd_File* hold = nullptr;
  Cfg_DeviceConfig* config = Cfg_LoadDeviceConfig(file, &hold);
  if (!config) {
    Kpd_CloseFile(file);
    return;
  }
  // The previous hold is let go only once a new record exists, so a failed load leaves the current
  // record with its hold.
  Cfg_ReleaseConfigHold(g_configHold);
  g_state.Config = config;
  g_configHold = hold;
  TemplateFill fill = {file, config, instance};
  // Has to stay ahead of DDProc_LoadColorLists: run after it, the colour defaults would be looked
  // up in lists the file may already have replaced.
  DMode_EditDefaultOemDev(FillTemplate, &fill);
  Kpd_LoadModelDefaults(file, nullptr);
  LoadDisplayStrings(file, "Property_0");
  LoadDisplayStrings(file, "Dlg_ColorSetting");
  DDProc_LoadColorLists(file, config);
  // Fills the rows that DDProc_LoadMediaTypeColumns reads next; swapped, the column titles would
  // miss the texts from the file.
  LoadDisplayStrings(file, "Dlg_PaperSourceTraySetting");
  DDProc_LoadMediaTypeColumns();
  DDProc_ReadListSection(file, "MediaTypeList_PaperPrf", DDProc_GetPaperProfileUnknownRow());
  Kpd_LoadWeightUnitTexts(file, "MediaType_WeightUnit");
  Kpd_LoadMediaWeightTexts(file, "MediaWeight_by_Unit", config->MediaWeightList);
  g_state.MediaTypes = Kpd_BuildMediaTypeList(file, config);
  for (int kind : {1, 2, 4}) Kpd_LoadDestinationProfileList(file, kind);
  DDProc_ReadListSection(file, "SelectEntryPaperName", DDProc_GetEntryNameNoSetRow());
  Kpd_CloseFile(file);
}

void DDProc_LoadTables(HINSTANCE instance) {
  WCHAR path[MAX_PATH];
  // If the path cannot be built, nothing is loaded and the lists stay as they are.
  if (!Cfg_BuildSiblingPath(instance, DDPROC_MODEL_FILE_NAME, path, MAX_PATH)) return;
  DDProc_LoadTablesFrom(path, instance);
}

// Frees the record before releasing the hold that keeps its shared part. Both pointers are null
// afterwards, so a second call skips the two frees and just resets the tables again.
void DDProc_FreeTables(void) {
  if (g_state.Config) Cfg_FreeDeviceConfig(g_state.Config);
  Cfg_ReleaseConfigHold(g_configHold);
  g_configHold = nullptr;
  if (g_state.MediaTypes) Cfg_FreeMediaTypeList(g_state.MediaTypes);
  g_state.Config = nullptr;
  g_state.MediaTypes = nullptr;
  DDProc_ResetModelTables();
}

// Thread notifications match neither branch and change nothing.
BOOL DDProc_ModuleAttach(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_state.Module = instance;
    WCHAR path[MAX_PATH];
    // A path that cannot be built and a library that does not load both end as null, and the
    // tables are built regardless.
    g_state.DialogLib = Cfg_BuildSiblingPath(instance, DDPROC_DIALOG_LIB_FILE_NAME, path, MAX_PATH)
                            ? LoadLibraryW(path)
                            : nullptr;
    DDProc_LoadTables(g_state.Module);
  } else if (reason == DLL_PROCESS_DETACH) {
    if (g_state.DialogLib) FreeLibrary(g_state.DialogLib);
    g_state.DialogLib = nullptr;
    DDProc_FreeTables();
  }
  // Windows drops a library whose entry returns FALSE on process attach, so a missing dialog
  // library or model file is not reported here.
  return TRUE;
}

// SNMP is bound before the tables are built and unbound before they are freed.
BOOL DDProc_DllEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH) Snmp_Unbind();
  if (reason == DLL_PROCESS_ATTACH) {
    // Stored ahead of Snmp_Bind so that the handle is already in the module state while binding
    // runs; DDProc_ModuleAttach stores the same value again.
    g_state.Module = instance;
    Snmp_Bind();
  }
  return DDProc_ModuleAttach(instance, reason, reserved);
}

DLLEXPORT int SetChildInfo(...) {
  return 0;
}
