// What the start-up loader keeps for the library's lifetime, in one record:
// the value ranges, labels, watermark fonts and defaults, name/value
// settings and host-side lists, each starting from its built-in value and
// changed by the model file. Ui_StartupStateOf() reaches it (built with the
// built-in values on first use); the Ui_Get* functions of
// startup_loader.h read it, and the loader's phases are handed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/disp_string_catalogue.h"
#include "common/disp_strings.h"
#include "common/kpd_reader.h"
#include "common/oemdev.h"
#include "common/option_catalogue.h"
#include "platform/win_types.h"
#include "uiproc/startup/startup_limits.h"

// A value range of a section: the built-in pair, the scale of the file's
// numbers, and the pair in use.
struct Ui_ValueRange {
  const char* Section;
  int32_t BuiltinMinimum;
  int32_t BuiltinMaximum;
  int32_t Scale;
  int32_t Minimum;
  int32_t Maximum;
};

// A text kept outside the tables: its key, built-in text, room (NUL
// included) and the text in use.
#define UI_LABEL_CHARS 64
struct Ui_Label {
  const char* Key;
  const char16_t* Builtin;
  size_t Chars;
  WCHAR Text[UI_LABEL_CHARS];
};

// Rows of the N-up and copy-protect string lists lie 146 bytes apart.
#define UI_LIST_ROW_SIZE 146u
#define UI_DERIVED_NUP_LISTS 3
#define UI_PAGE_ORDER_LISTS 3

struct Ui_StartupState {
  // The device option list built by the load (owned by the loaded
  // configuration, see Ui_SetLoadedConfig).
  Cfg_DeviceOptionRow* DeviceOptions;
  std::vector<Ui_ValueRange> Ranges;
  std::vector<Ui_Label> Labels;
  // Watermarks.
  WCHAR WatermarkFonts[UI_WM_FONTS][UI_WM_FONT_CHARS];
  WCHAR DefaultWatermarkFont[UI_WM_FONT_CHARS];
  Tab_WatermarkRecord Watermarks[UI_DEFAULT_WATERMARKS];
  Tab_WatermarkRecord WatermarkTemplate;
  // Name/value settings.
  BYTE ShopSwitch;
  CHAR ShopAddress[UI_SHOP_ADDRESS_BYTES];
  // Host-side lists.
  std::vector<BYTE> NupDerived[UI_DERIVED_NUP_LISTS];
  std::vector<Cfg_TextRow> PageOrder[UI_PAGE_ORDER_LISTS];
  Cfg_TextRow TabPaperChoice[4];
  BYTE CopyProtectStrings[2][UI_COPY_PROTECT_STRING_ROWS * UI_LIST_ROW_SIZE];
  // The copy-protect edit table as built in, kept while the driver's own
  // copy protection replaces it.
  std::vector<Cfg_DispStringRow> CopyProtectEditPristine;
  // The model file the dialog texts are read from on the first dialog
  // (empty: none loaded), the record read from it (owned by the loaded
  // configuration), and whether its font-download list is relabelled (a
  // model that does not reorder it).
  WCHAR ModelPath[MAX_PATH];
  Cfg_DeviceConfig* Config;
  bool RelabelFontDownload;
};

// The one state of the library, with its built-in values on first use.
Ui_StartupState& Ui_StartupStateOf();
// Everything back to its built-in value (the tables and lists of the
// catalogue, the texts the file loaded, the keys and this state).
void Ui_ResetStartupState(Ui_StartupState& state);

// ---- the subjects, each with its reset and its loaders ----
// Value ranges.
void Ui_ResetRanges(Ui_StartupState& state);
// A section's pair scaled into the pair of target (which may be another
// section's pair); target null: the section's own.
void Ui_LoadRange(Ui_StartupState& state, Kpd_File* file, LPCSTR section, LPCSTR target);
// Labels.
void Ui_ResetLabels(Ui_StartupState& state);
Ui_Label* Ui_FindLabel(Ui_StartupState& state, LPCSTR key);
// An empty or null text leaves the label as it is.
void Ui_SetLabel(Ui_StartupState& state, LPCSTR key, const WCHAR* text);
// Every row of a filled table whose key names a label and whose text is not
// empty gives it; with onlyCodeRows, only rows read by code.
void Ui_CopyLabels(Ui_StartupState& state, const Ui_DispStringTable* table, bool onlyCodeRows);
// Watermarks.
void Ui_ResetWatermarks(Ui_StartupState& state);
void Ui_LoadWatermarkFonts(Ui_StartupState& state, Kpd_File* file);
void Ui_LoadDefaultWatermarks(Ui_StartupState& state, Kpd_File* file);
// Name/value settings.
void Ui_ResetNameValues(Ui_StartupState& state);
void Ui_LoadNameValueSections(Ui_StartupState& state, Kpd_File* file);
// Host-side lists.
void Ui_ResetHostLists(Ui_StartupState& state);
// The derived N-up lists and the page-order lists take the texts of the
// relabelled built-in lists.
void Ui_RelabelNupLists(Ui_StartupState& state);
void Ui_RelabelPageOrderLists(Ui_StartupState& state);
// The tab-paper choice list for the model's tab-paper setting.
void Ui_SetTabPaperChoices(Ui_StartupState& state, int32_t tabPaperSetting);
// The copies of the copy-protect string lists, taken once they are loaded.
void Ui_KeepCopyProtectStrings(Ui_StartupState& state);
// The rows of a built-in list over another list of the same row size, as
// many as the target holds with its closing empty row kept.
void Ui_CopyListOver(const Cfg_BuiltinList* source, const Cfg_BuiltinList* target);

// The texts, lists and ranges of the dialogs and property pages, read from
// the model file in the order the pages need them, in two parts: what the
// settings depend on, at start-up, and what only dialogs read, on the first
// dialog (see uiproc/framework/dialog_texts_gate.h).
enum class Ui_ModelPart { Settings, DialogTexts };
void Ui_LoadModelPart(Ui_StartupState& state, Kpd_File* file, Cfg_DeviceConfig* config,
                      Ui_ModelPart part);
// The dialog texts of the model the last start-up load read, from its file
// (the loader Kpd_LoadUiConfig leaves for the first dialog).
void Ui_LoadDeferredDialogTexts(void);
