/*
 * Builds the process-wide state of the library in a fixed order at process attach and takes it
 * down at process detach. Ui_DllMain chooses the sequence, and g_attached keeps either from
 * running out of turn. Attach first hands the framework its upper-layer functions, then loads
 * siblings, text pools, configuration and rule tables, and last derives the item list and the rule
 * index from them. Detach releases all this and empties what the getters hand out. Both report
 * step names through Ui_TraceStartupStep.
 */
#include "uiproc/library_attach.h"

#include <cstring>

#include "common/devmode_reset.h"
#include "common/module_path.h"
#include "common/version_strings.h"
#include "platform/win_base.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/devcomm/device_comm_setup.h"
#include "uiproc/devcomm/header_footer.h"
#include "uiproc/devmode_merge.h"
#include "uiproc/easyset/err_msg_table.h"
#include "uiproc/easyset/preset_marks.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/ui_tables.h"
#include "uiproc/framework/upper_services.h"
#include "uiproc/pages/overlay/overlay_page.h"
#include "uiproc/popups/combo_tips.h"
#include "uiproc/popups/mytab/mytab_hosting.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/startup/startup_trace.h"

namespace {

bool g_attached;
// Filled by Kpd_LoadRuleTables. Its RuleCount sizes the page-list blocks and bounds the rule
// index.
Cst_RuleDirectory g_ruleDirectory;
// Built by Cst_BuildItems and freed by Detach; Cst_SetItems only publishes the pointer. Stays null
// without a device configuration.
Cst_Item* g_items;
// Null when the sibling did not load. Detach calls FreeLibrary once for each handle that is set.
HMODULE g_imageLib;
HMODULE g_dialogLib;
Ui_LifecycleTrace g_trace;
void* g_traceContext;

// Loads a sibling from the folder of the library; null when it is not there.
HMODULE LoadSibling(HINSTANCE instance, LPCWSTR fileName) {
  WCHAR path[MAX_PATH];
  // A path that cannot be built gives the same null as a failed load, so Attach handles one
  // failure value.
  if (!Cfg_BuildSiblingPath(instance, fileName, path, MAX_PATH)) return nullptr;
  return LoadLibraryW(path);
}

// What the popups, pages, Easy Set and device communication do for the
// framework.
constexpr Ui_UpperServices kUpperServices = {
    .ComboItemTip = Pop_ComboItemTip,
    .SelectedPresetMarks = EasySet_GetSelectedPresetMarks,
    .IsControlAvailable = Tab_IsControlAvailable,
    .MyTabControlPlace = Tab_GetMyTabControlRect,
    .ApplyDeviceHeaderFooter = XAPI_ApplyDeviceHeaderFooter,
    .FetchDeviceOverlays = Tab_ApplyDeviceHeaderFooter,
    .UpdatePublicDevMode = Prc_UpdateSheetCmnDModeArea,
};

void Attach(HINSTANCE instance) {
  // Not a step of its own: nothing is loaded or allocated.
  Ui_SetUpperServices(kUpperServices);
  Ui_SetModuleInstance(instance);
  Ui_TraceStartupStep("Ui_SetModuleInstance");

  g_imageLib = LoadSibling(instance, UI_IMAGE_LIB_FILE_NAME);
  Ui_SetImageLibInstance(g_imageLib);
  Ui_TraceStartupStep("Ui_SetImageLibInstance");
  g_dialogLib = LoadSibling(instance, UI_DIALOG_LIB_FILE_NAME);
  Ui_SetDialogLibInstance(g_dialogLib);
  Ui_TraceStartupStep("Ui_SetDialogLibInstance");

  XAPI_InitLock();
  XAPI_LoadLibrary();
  Ui_TraceStartupStep("XAPI_LoadLibrary");

  Ui_AllocMessagePool();
  Ui_AllocChangeMessagePool();
  Ui_AllocConstraintMessagePool();
  Ui_AllocTooltipPool();
  Ui_AllocViewTipPool();
  Ui_AllocHintPool();
  Ui_AllocHintTable();
  Ui_TraceStartupStep("Ui_AllocHintTable");

  Cst_ClearCachedItemIndexes();
  Ui_TraceStartupStep("Cst_ClearCachedItemIndexes");

  Kpd_LoadUiConfig(instance);
  Ui_TraceStartupStep("Kpd_LoadUiConfig");

  // Cleared first so that a later attach cannot pick up the rule count of an earlier one if
  // loading fills nothing in.
  std::memset(&g_ruleDirectory, 0, sizeof g_ruleDirectory);
  Kpd_LoadRuleTables(instance, &g_ruleDirectory);
  Ui_TraceStartupStep("Kpd_LoadRuleTables");

  Cfg_BindDeviceLib(instance);
  Ui_TraceStartupStep("Cfg_BindDeviceLib");

  // Without the model file there is no configuration record to count the
  // page-list blocks from and no device option list to build items from:
  // those steps are skipped, and the pages see no items.
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (config) {
    Ui_AllocPageListBlocks(g_ruleDirectory.RuleCount);
    Ui_TraceStartupStep("Ui_AllocPageListBlocks");
    // The items come before the index because Cst_BuildRuleIndex takes the finished list, with
    // numbering type and binding edge already applied.
    g_items = Cst_BuildItems(Cst_GetControlItemTable(), Ui_GetDeviceOptionList());
    Cst_SetItems(g_items);
    Cst_ApplyNumberingType(g_items, config);
    Ui_TraceStartupStep("Cst_BuildItems");
    Cst_RenameBindingEdgeItem(config, &DMode_DefaultOemDev);
    Ui_TraceStartupStep("Cst_RenameBindingEdgeItem");
    const Cst_RuleTables* tables = Cst_GetRuleTables();
    Cst_BuildRuleIndex(tables ? tables->Rules : nullptr, g_ruleDirectory.RuleCount, g_items,
                       config);
    Ui_TraceStartupStep("Cst_BuildRuleIndex");
  }

  Ver_LoadDriverVersion(instance);
  Ver_LoadCommandVersion(instance);
  // Takes its version from the rule directory, so it has to follow Kpd_LoadRuleTables.
  Ver_LoadRuleFileVersion(&g_ruleDirectory);
  Ui_TraceStartupStep("Ver_LoadRuleFileVersion");
  g_attached = true;
}

void Detach() {
  Ui_FreeMessagePool();
  Ui_FreeChangeMessagePool();
  Ui_FreeConstraintMessagePool();
  Ui_FreeTooltipPool();
  Ui_FreeViewTipPool();
  Ui_FreeHintPool();
  Ui_TraceStartupStep("Ui_FreeHintPool");

  Ui_FreeHintTable();
  Ui_DestroyStopIconTooltips();
  Ui_FreePageListBlocks();
  Ui_TraceStartupStep("Ui_FreePageListBlocks");

  // The lock outlives the library: attach creates it before loading, and it is deleted only after
  // unloading.
  XAPI_UnloadLibrary();
  XAPI_DeleteLock();
  Ui_TraceStartupStep("XAPI_DeleteLock");

  if (g_imageLib) {
    FreeLibrary(g_imageLib);
    g_imageLib = nullptr;
    Ui_SetImageLibInstance(nullptr);
  }
  Ui_TraceStartupStep("FreeImageLib");

  Cst_FreeRuleTables(&g_ruleDirectory);
  Ui_TraceStartupStep("Cst_FreeRuleTables");
  Cst_FreeRuleIndex();
  Ui_TraceStartupStep("Cst_FreeRuleIndex");
  Ui_FreeStartupLoad();
  Ui_TraceStartupStep("Ui_FreeLoadedConfig");
  // The published pointer is withdrawn before the memory goes, so no reader is handed a freed
  // list.
  Cst_SetItems(nullptr);
  Cst_FreeGlobal(g_items);
  g_items = nullptr;
  Ui_TraceStartupStep("Cst_FreeGlobal");
  SetFile_FreeErrMsgTable();
  Ui_TraceStartupStep("SetFile_FreeErrMsgTable");
  Cfg_UnbindDeviceLib();
  Ui_TraceStartupStep("Cfg_UnbindDeviceLib");

  // Not a step of its own: the dialog templates are not used after detach,
  // and a library loaded by attach is released by detach.
  if (g_dialogLib) {
    FreeLibrary(g_dialogLib);
    g_dialogLib = nullptr;
  }
  Ui_SetDialogLibInstance(nullptr);
  Ver_ResetTexts();
  Ui_SetModuleInstance(nullptr);
  // An empty record sets every service pointer back to null.
  Ui_SetUpperServices({});
  g_attached = false;
}

}  // namespace

BOOL Ui_DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  // A second attach, or a detach without an attach, matches neither branch and still answers TRUE.
  if (reason == DLL_PROCESS_ATTACH && !g_attached)
    Attach(instance);
  else if (reason == DLL_PROCESS_DETACH && g_attached)
    Detach();
  return TRUE;
}

bool Ui_IsAttached(void) {
  return g_attached;
}
// Points at a static record, so the result is never null; before the first attach the record is
// all zero.
const Cst_RuleDirectory* Ui_GetRuleDirectory(void) {
  return &g_ruleDirectory;
}

// Can be called before Ui_DllMain to see the attach steps too. The context is only stored and
// passed back, so its owner must keep it alive while the trace is set.
void Ui_SetLifecycleTrace(Ui_LifecycleTrace trace, void* context) {
  g_trace = trace;
  g_traceContext = context;
}

void Ui_TraceStartupStep(const char* step) {
  if (g_trace) g_trace(step, g_traceContext);
}
