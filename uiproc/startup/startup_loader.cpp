#include "uiproc/startup/startup_loader.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "common/crypt/library_cipher.h"
#include "common/devmode_reset.h"
#include "common/disp_string_catalogue.h"
#include "common/disp_strings.h"
#include "common/media_type_list.h"
#include "common/model_defaults.h"
#include "common/module_path.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/profile_store.h"
#include "common/section_entries.h"
#include "common/user_registry.h"
#include "common/version_strings.h"
#include "platform/win_base.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/devcomm/device_comm_setup.h"
#include "uiproc/easyset/err_msg_table.h"
#include "uiproc/framework/default_per_page_row.h"
#include "uiproc/framework/dialog_texts_gate.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/ui_tables.h"
#include "uiproc/framework/user_locale.h"
#include "uiproc/startup/model_default_settings.h"
#include "uiproc/startup/startup_state.h"
#include "uiproc/startup/startup_trace.h"

// The phases of the start-up load: the configuration record and what the
// library builds from it (edit-field rules, default settings, model
// defaults), then the lists and ranges of the pages (the settings part of
// Ui_LoadModelPart), then the model's default DEVMODE and fonts. The texts
// that only dialogs read wait for the first dialog.

namespace {

// The record's own subjects with their built-in values.
void ResetRecord(Ui_StartupState& state) {
  state.ModelPath[0] = 0;
  state.Config = nullptr;
  state.RelabelFontDownload = false;
  Ui_ResetLabels(state);
  Ui_ResetRanges(state);
  Ui_ResetWatermarks(state);
  Ui_ResetNameValues(state);
  Ui_ResetHostLists(state);
}

}  // namespace

Ui_StartupState& Ui_StartupStateOf() {
  // Built on first use, the record starts from its own built-in values and
  // leaves the catalogue's tables alone: they are built in until a load
  // changes them, and what was loaded into them before this first use
  // (a list a page reads) stays.
  struct Builtin {
    Ui_StartupState state{};
    Builtin() { ResetRecord(state); }
  };
  static Builtin builtin;
  return builtin.state;
}

void Ui_ResetStartupState(Ui_StartupState& state) {
  Ui_CancelDialogTexts();
  Cfg_ResetBuiltinLists();
  Ui_ClearDispStringTexts();
  if (!state.CopyProtectEditPristine.empty()) {
    const Ui_DispStringTable* edit = Ui_FindDispStringTable("Dlg_CopyProtectEdit", 0);
    if (edit)
      std::memcpy(edit->Rows, state.CopyProtectEditPristine.data(),
                  state.CopyProtectEditPristine.size() * sizeof(Cfg_DispStringRow));
  }
  Cfg_ResetWeightUnitTable();
  Kpd_ClearVersionDialogTexts();
  UiKit_ClearTabTips();
  Crypt_ResetEncryptionConfig();
  Crypt_ResetKeyTables();
  ResetRecord(state);
}

void Kpd_LoadUiConfig(HINSTANCE instance) {
  Ui_StartupState& state = Ui_StartupStateOf();
  // Texts of an earlier model not yet shown are not wanted any more.
  Ui_CancelDialogTexts();
  state.ModelPath[0] = 0;
  state.Config = nullptr;
  // Loaded again in the same process (another printer's model), the library
  // starts from its built-in defaults, as a fresh load of the module would:
  // the last model's values must not stay where this model sets none.
  DMode_RestoreDefaultOemDev();
  Pop_DefaultPerPageRow = Pop_BuiltInPerPageRow;
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(instance, UI_DEVICE_DESCRIPTION_FILE, path, MAX_PATH)) return;
  Kpd_File* file = Kpd_OpenFileW(path);
  if (!file) return;
  Ui_TraceStartupStep("Kpd_OpenFileW");
  Cfg_DeviceConfig* config = Ui_LoadDeviceConfig(file);
  if (!config) {
    Kpd_CloseFile(file);
    return;
  }
  // Readers during the load already find the record.
  Ui_SetLoadedConfig(config, nullptr);
  Ver_LoadVersionSection(file);
  UiKit_LoadEditFieldDescs(file, config);
  LPCSTR paperKey = Ui_GetDefaultPaperKey(config, file);
  Kpd_LoadDefaultSettings(file, config, 1, paperKey, instance, UI_FONT_LIBRARY_FILE);
  Ui_TraceStartupStep("Kpd_LoadDefaultSettings");
  Kpd_LoadModelDefaults(file, paperKey);
  Ui_TraceStartupStep("Kpd_LoadModelDefaults");
  Cst_RenameBindingEdgeItem(config, &DMode_DefaultOemDev);
  Cfg_ApplyStaplePunchTables(config);
  state.DeviceOptions = nullptr;
  Ui_LoadModelPart(state, file, config, Ui_ModelPart::Settings);
  Ui_LoadPageNumberPreviewText(file);
  Kpd_CloseFile(file);
  Ui_TraceStartupStep("Kpd_CloseFile");
  Ui_BuildModelDefaultDevMode();
  Ui_TraceStartupStep("Ui_BuildModelDefaultDevMode");
  Ui_InitFontDefaults(config);
  // A new page range's caption is written in the face of the model's
  // language.
  WCHAR face[32] = {};
  lstrcpynW(face, Ui_GetDefaultTabFontFace(), 32);
  std::memcpy(Pop_DefaultPerPageRow.TabText.szFontName, face, sizeof face);
  lstrcpynW(state.ModelPath, path, MAX_PATH);
  state.Config = config;
  Ui_DeferDialogTexts(Ui_LoadDeferredDialogTexts);
}

void Ui_LoadDeferredDialogTexts(void) {
  Ui_StartupState& state = Ui_StartupStateOf();
  // The texts go with the record the settings part was read with, as long
  // as the library still holds it; the file is read again only for them.
  if (!state.Config || state.Config != Ui_GetDeviceConfig() || !state.ModelPath[0]) return;
  Kpd_File* file = Kpd_OpenFileW(state.ModelPath);
  if (!file) return;
  Ui_LoadModelPart(state, file, state.Config, Ui_ModelPart::DialogTexts);
  Kpd_CloseFile(file);
}

void Ui_FreeStartupLoad(void) {
  Ui_FreeLoadedConfig();
  Ui_StartupState& state = Ui_StartupStateOf();
  state.DeviceOptions = nullptr;
  UiKit_FreeEditFieldDescs();
  Cfg_FreeMediaTypeList(Cfg_GetMediaTypeList());
  Cfg_SetMediaTypeList(nullptr);
  Auth_FreeMessageTexts();
  Ui_ResetStartupState(state);
}
