/*
 * Turns the static control table into the run-time item list that the rules work on, and keeps the
 * indexes of known items beside it. A build picks the option lists from the device library, the
 * model, the catalogue's live lists or the built-in ones. Cst_SetItems then makes the list current
 * and fills in its paper size lists. The cached indexes are shared state written by the latest
 * build, so the current list must be that build's. Option lists are borrowed, and disabled marks
 * are written straight into their entries.
 */
#include "uiproc/constraints/constraint_items.h"

#include <cstring>

#include "common/kpd_reader.h"
#include "common/option_catalogue.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/framework/small_kit.h"

namespace {

// After a build the slots are item indexes, -1 for an item that was not found; the
// CST_KNOWN_PAPER_SIZE_TWICE slot is a 0 or 1 flag instead.
int32_t g_cachedIndexes[CST_CACHED_ITEM_INDEXES];
// Setting another list does not free this one, and Cst_FreeGlobal does not clear this pointer.
// Give Cst_SetItems null or a new list before the current one is freed.
Cst_Item* g_items;
CHAR g_bindingEdgeFeature[CST_KEYWORD_BYTES] = "BindingEdge";

const Cfg_ControlItemRow kControlItemTable[] = {
#include "uiproc/constraints/control_item_table.inc"
    {{}, 0, 0, "", "", 0, {}, 0},
};
constexpr size_t kControlItemRows = sizeof(kControlItemTable) / sizeof(kControlItemTable[0]) - 1;

// The table row of the BindingEdge control, renamed with its item.
Cfg_ControlItemRow g_bindingEdgeRow;

typedef BYTE* (*FeatureNameItemTableProc)(int32_t sourceId, LPCSTR feature);

// Each byte becomes one unit without a code page. A keyword that fills all CST_KEYWORD_CHARS units
// gets no terminator, so readers must stop at that count, as Cst_ItemFeatureIs does.
void Widen(WCHAR* destination, LPCSTR source) {
  size_t i = 0;
  for (; i < CST_KEYWORD_CHARS && source[i]; ++i)
    destination[i] = static_cast<WCHAR>(static_cast<unsigned char>(source[i]));
  if (i < CST_KEYWORD_CHARS) destination[i] = 0;
}

size_t IdCount(const int32_t* ids) {
  size_t n = 0;
  while (n < CST_ID_SLOTS && ids[n]) ++n;
  return n;
}

bool RowIsEnd(const Cfg_ControlItemRow& row) {
  return row.Feature[0] == 0;
}

bool Is(const Cfg_ControlItemRow& row, LPCSTR feature) {
  return Kpd_KeywordEquals(row.Feature, feature);
}

// The model list of a feature (Kpd_KeywordEquals ignores case); null when
// the model holds none for it.
BYTE* ModelList(const Cfg_DeviceConfig* config, LPCSTR f) {
  if (!config) return nullptr;
  struct Entry {
    const char* feature;
    const void* list;
  };
  // Rebuilt on each call because it holds the pointers of the config passed in; a static table
  // would keep those of the first one.
  const Entry entries[] = {
      {"PaperSize", config->PaperSize},
      {"OutPaperSize", config->OutPaperSize},
      {"InTray", config->InTray},
      {"FCoverTray", config->FCoverTray},
      {"BCoverTray", config->BCoverTray},
      {"SeparatePageTray", config->SeparatePageTray},
      {"OHPIntTray", config->OHPIntTray},
      {"PIFrontCover_op", config->PIFrontCover},
      {"PIBackCover_op", config->PIBackCover},
      {"Resolution", config->Resolution},
      {"Combination_op", config->Combination},
      {"Staple_op", config->StapleList},
      {"HolePunch_op", config->HolePunchList},
      {"Folding_op", config->FoldingList},
      {"OutputTray", config->OutputTrayList},
      {"OutputOrder", config->OutputOrderList},
      {"Collate", config->CollateList},
      {"OHP_Interleave_op", config->OHP_InterleaveList},
      {"PaperArrangement", config->PaperArrangementList},
      {"OutputMethod", config->OutputMethod},
      {"PerPageListPrintType", config->PerPageListPrintType},
      {"PerPageListPaperSrc", config->PerPageListPaperSrc},
      {"PerPageListStaple", config->PerPageListStaple},
      {"PerPageListOutPaperSize", config->PerPageListOutPaperSize},
      {"PerPageListStapleWidth", config->PerPageListStapleWidth},
      {"MediaTypeList_Tray", config->MediaTypeList_Tray},
      {"NME_Density", config->NME_Density},
      {"Smoothing_op", config->Smoothing_opList},
      {"Thinning_op", config->Thinning_opList},
      {"SelectColor", config->SelectColor},
      {"PBCoverTray", config->PBCoverTray},
      {"Zoom", config->ZoomAuto},
      {"FeedDirection", config->FeedDirectionList},
      {"StapleWidth", config->StapleWidthList},
      {"PerPageListGlossyMode", config->PerPageListGlossyMode},
      {"ColAdj_ScrImage", config->ColAdj_ScrImage},
      {"ColAdj_ScrTextGraph", config->ColAdj_ScrTextGraph},
      {"ColAdj_ColConf", config->ColAdj_ColConf},
      {"CCD_RGBConv", config->RGBConversion},
      {"CCD_RGBRender_Img", config->RGBRender_Image},
      {"CCD_RGBRender_Graph", config->RGBRender_Graph},
      {"CCD_RGBRender_Text", config->RGBRender_Text},
      {"PerPageListFeedDirection", config->PerPageListFeedDirection},
      {"MediaType_WeightUnitDev", config->WeightUnitDev},
      {"MediaType_WeightUnitDoc", config->WeightUnitDoc},
      {"MediaColor", config->MediaColorList},
      // lists several features share
      {"MediaType", config->MediaType},
      {"MediaType_Tray1", config->MediaType},
      {"MediaType_Tray2", config->MediaType},
      {"MediaType_Tray3", config->MediaType},
      {"MediaType_Tray4", config->MediaType},
      {"MediaType_LCT", config->MediaType},
      {"MediaType_Manual", config->MediaType},
      {"PerPageListMediaType", config->MediaType},
      {"MediaWeight", config->MediaWeightList},
      {"PerPageListMediaWeight", config->MediaWeightList},
      {"MediaPrePunched", config->MediaPrePunchedList},
      {"PerPageListMediaPrePunched", config->MediaPrePunchedList},
      {"PerPagePunch", config->HolePunchList},
      {"PerPageStaple", config->StapleList},
  };
  for (const Entry& e : entries)
    if (Kpd_KeywordEquals(e.feature, f)) return const_cast<BYTE*>(static_cast<const BYTE*>(e.list));
  return nullptr;
}

// Lists that other subsystems keep and fill while the sheet runs (the
// entry-paper and paper-profile lists, the colour profile lists, the crop
// mark and crease lists): the catalogue's live lists of those names.
BYTE* RuntimeList(LPCSTR f, bool* known) {
  struct Entry {
    const char* feature;
    const char* section;
  };
  // The feature and its catalogue section can differ in name: PPSListEntryPaperName reads the
  // SelectEntryPaperName rows.
  static const Entry entries[] = {
      {"PerPageListPaperProfile", "PerPageListPaperProFile"},
      {"PPSListEntryPaperName", "SelectEntryPaperName"},
      {"ColAdj_ToneCrv", "ColAdj_ToneCrv"},
      {"CCD_RGBSrcProf", "CCD_RGBSrcProf"},
      {"CCD_DestProfMethod", "CCD_DestProfMethod"},
      {"CCD_SelectDestProf", "CCD_SelectDestProf"},
      {"CCD_RGBDevLink_Img", "CCD_RGBDevLink_Img"},
      {"CCD_RGBDevLink_Graph", "CCD_RGBDevLink_Graph"},
      {"CCD_RGBDevLink_Text", "CCD_RGBDevLink_Text"},
      {"CCD_ToneCrv", "CCD_ToneCrv"},
      {"CM_Position", "CM_Position"},
      {"Crease_cb", "Crease_cb"},
  };
  for (const Entry& e : entries) {
    if (Kpd_KeywordEquals(e.feature, f)) {
      *known = true;
      // The known flag is separate from the result so that OptionListOf can tell a run-time
      // feature without rows from one that is not listed here, and does not look further for the
      // former.
      return Cfg_GetBuiltinRows(e.section);
    }
  }
  *known = false;
  return nullptr;
}

// Features whose options always come from the model, also when the model
// lacks the list.
bool IsModelFeature(LPCSTR f) {
  // Holds the same keywords as the table in ModelList. A keyword added only there would not reach
  // it, since OptionListOf asks here first; one added only here would get a null list.
  static const char* const names[] = {"PaperSize",
                                      "OutPaperSize",
                                      "InTray",
                                      "FCoverTray",
                                      "BCoverTray",
                                      "SeparatePageTray",
                                      "OHPIntTray",
                                      "PIFrontCover_op",
                                      "PIBackCover_op",
                                      "Resolution",
                                      "Combination_op",
                                      "Staple_op",
                                      "HolePunch_op",
                                      "Folding_op",
                                      "OutputTray",
                                      "OutputOrder",
                                      "Collate",
                                      "OHP_Interleave_op",
                                      "PaperArrangement",
                                      "OutputMethod",
                                      "PerPageListPrintType",
                                      "PerPageListPaperSrc",
                                      "PerPageListStaple",
                                      "PerPageListOutPaperSize",
                                      "PerPageListStapleWidth",
                                      "MediaTypeList_Tray",
                                      "NME_Density",
                                      "Smoothing_op",
                                      "Thinning_op",
                                      "SelectColor",
                                      "PBCoverTray",
                                      "Zoom",
                                      "FeedDirection",
                                      "StapleWidth",
                                      "PerPageListGlossyMode",
                                      "ColAdj_ScrImage",
                                      "ColAdj_ScrTextGraph",
                                      "ColAdj_ColConf",
                                      "CCD_RGBConv",
                                      "CCD_RGBRender_Img",
                                      "CCD_RGBRender_Graph",
                                      "CCD_RGBRender_Text",
                                      "PerPageListFeedDirection",
                                      "MediaType_WeightUnitDev",
                                      "MediaType_WeightUnitDoc",
                                      "MediaColor",
                                      "MediaType",
                                      "MediaType_Tray1",
                                      "MediaType_Tray2",
                                      "MediaType_Tray3",
                                      "MediaType_Tray4",
                                      "MediaType_LCT",
                                      "MediaType_Manual",
                                      "PerPageListMediaType",
                                      "MediaWeight",
                                      "PerPageListMediaWeight",
                                      "MediaPrePunched",
                                      "PerPageListMediaPrePunched",
                                      "PerPagePunch",
                                      "PerPageStaple"};
  for (const char* name : names)
    if (Kpd_KeywordEquals(name, f)) return true;
  return false;
}

// Tries the sources of an item's options in a fixed order: a non-zero source id asks the device
// library, then come the model features, the run-time lists and last the built-in lists. The first
// source that claims the feature decides, even when it has nothing and the result is null.
BYTE* OptionListOf(const Cfg_ControlItemRow& row, const Cfg_DeviceConfig* config) {
  if (row.OptionSourceId != 0) {
    const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
    if (lib && lib->DDProc_FeatureNameItemTable)
      return reinterpret_cast<FeatureNameItemTableProc>(lib->DDProc_FeatureNameItemTable)(
          row.OptionSourceId, row.Feature);
    return nullptr;
  }
  if (IsModelFeature(row.Feature)) return ModelList(config, row.Feature);
  bool known = false;
  BYTE* runtime = RuntimeList(row.Feature, &known);
  if (known) return runtime;
  return Cst_FindBuiltinOptionList(row.Feature);
}

bool Switch(const Cfg_DeviceConfig* config, int32_t Cfg_DeviceConfig::*field) {
  return config && config->*field != 0;
}

int32_t StopIconOfRow(const Cfg_ControlItemRow& row, const Cfg_DeviceConfig* config) {
  if ((Is(row, "PaperOption1") && !Switch(config, &Cfg_DeviceConfig::PaperOption1)) ||
      (Is(row, "PaperOption2") && !Switch(config, &Cfg_DeviceConfig::PaperOption2)) ||
      ((Is(row, "OHP_Interleave") || Is(row, "OHP_Interleave_op") || Is(row, "OHPIntTray")) &&
       !Switch(config, &Cfg_DeviceConfig::OHP_Interleave)) ||
      (Is(row, "TonerSave") && !Switch(config, &Cfg_DeviceConfig::TonerSave)) ||
      (Is(row, "ColorSeparation") && !Switch(config, &Cfg_DeviceConfig::ColorSeparation)))
    return 0;
  return row.StopIconId;
}

// True drops the whole row from the item list, not only its icon. NME_Color is dropped for every
// model; the others stay when their model switch is on, and go when there is no config.
bool SkipColourlessItem(const Cfg_ControlItemRow& row, const Cfg_DeviceConfig* config) {
  if (Is(row, "NME_Color")) return true;
  if ((Is(row, "NME_Type") || Is(row, "NME_PagetoPrint") || Is(row, "NME_StartNumber") ||
       Is(row, "NME_Density")) &&
      !Switch(config, &Cfg_DeviceConfig::HeaderFooterNumber_Number))
    return true;
  if ((Is(row, "DPE_DateTimeColor") || Is(row, "DPE_PageNumColor")) &&
      !Switch(config, &Cfg_DeviceConfig::DateTimePageColor))
    return true;
  return false;
}

// Copies no end mark, so the destination must be zeroed beforehand, as the item memory is.
void CopyIds(int32_t* destination, const int32_t* source) {
  for (size_t i = 0; i < CST_ID_SLOTS && source[i]; ++i) destination[i] = source[i];
}

bool HasPerPageDialog(const int32_t* ids) {
  for (size_t i = 0; i < CST_ID_SLOTS && ids[i]; ++i)
    if (ids[i] == CST_DIALOG_PER_PAGE_LIST || ids[i] == CST_DIALOG_PER_PAGE_EDIT) return true;
  return false;
}

// Records the item index in the slot of its feature. If a feature occurs twice the later item
// wins, while the BindingEdge slot, set in the build loop, keeps the first.
void Remember(int32_t index, LPCSTR feature) {
  static const struct {
    const char* feature;
    Cst_KnownItem slot;
  } known[] = {
      {"PaperSize", CST_KNOWN_PAPER_SIZE},
      {"OutPaperSize", CST_KNOWN_OUT_PAPER_SIZE},
      {"Resolution", CST_KNOWN_RESOLUTION},
      {"Staple_op", CST_KNOWN_STAPLE_OP},
      {"HolePunch_op", CST_KNOWN_HOLE_PUNCH_OP},
      {"UserPaper_Width", CST_KNOWN_USER_PAPER_WIDTH},
      {"UserPaper_Length", CST_KNOWN_USER_PAPER_LENGTH},
      {"OutUserPaper_Width", CST_KNOWN_OUT_USER_PAPER_WIDTH},
      {"OutUserPaper_Length", CST_KNOWN_OUT_USER_PAPER_LENGTH},
      {"PerPageListStaple", CST_KNOWN_PER_PAGE_LIST_STAPLE},
      {"PerPageListHolePunch", CST_KNOWN_PER_PAGE_LIST_HOLE_PUNCH},
      {"ColAdj_Smoothing", CST_KNOWN_COLADJ_SMOOTHING},
      {"HeaderFooter", CST_KNOWN_HEADER_FOOTER},
  };
  for (const auto& k : known)
    if (Kpd_KeywordEquals(k.feature, feature)) g_cachedIndexes[k.slot] = index;
}

bool ListHasKeyword(const BYTE* list, LPCSTR keyword) {
  for (const BYTE* entry = list; entry; entry = Cst_NextEntry(entry)) {
    const Cst_OptionEntryHead head = Cst_ReadEntryHead(entry);
    if (!head.Keyword[0]) return false;
    // One byte more than the field, so that a keyword filling all of it still ends in a null. The
    // comparison below is case-sensitive, unlike Kpd_KeywordEquals.
    CHAR name[CST_KEYWORD_BYTES + 1] = {};
    std::memcpy(name, head.Keyword, CST_KEYWORD_BYTES);
    if (std::strcmp(name, keyword) == 0) return true;
  }
  return false;
}

}  // namespace

// ---- cached indexes and tables ----

void Cst_ClearCachedItemIndexes(void) {
  std::memset(g_cachedIndexes, 0, sizeof g_cachedIndexes);
}

const int32_t* Cst_GetCachedItemIndexes(void) {
  return g_cachedIndexes;
}

int32_t Cst_KnownItemIndex(Cst_KnownItem which) {
  return which >= 0 && which < CST_CACHED_ITEM_INDEXES ? g_cachedIndexes[which] : -1;
}

const Cfg_ControlItemRow* Cst_GetControlItemTable(void) {
  return kControlItemTable;
}

size_t Cst_ControlItemRowCount(void) {
  return kControlItemRows;
}

// ---- option entries ----

Cst_OptionEntryHead Cst_ReadEntryHead(const BYTE* entry) {
  // The head is copied out because an entry sits in a byte list that promises no alignment. Null
  // gives a zeroed head, whose empty keyword reads as the end of a list.
  Cst_OptionEntryHead head = {};
  if (entry) std::memcpy(&head, entry, sizeof head);
  return head;
}

const BYTE* Cst_NextEntry(const BYTE* entry) {
  const Cst_OptionEntryHead head = Cst_ReadEntryHead(entry);
  // A record size below the head's would step into the same entry again, and a size of 0 would
  // loop for ever, so such a record ends the walk.
  if (!head.Keyword[0] || head.RecordSize < sizeof(Cst_OptionEntryHead)) return nullptr;
  const BYTE* next = entry + head.RecordSize;
  // Null for an empty next entry lets loops run until null without meeting the end record,
  // provided that they test the first entry themselves.
  return Cst_ReadEntryHead(next).Keyword[0] ? next : nullptr;
}

// Writes into the list itself, so the mark shows in every item that shares it: MediaType and
// MediaType_Tray1, when taken from the model, use one list, and disabling an entry for one
// disables it for the other.
void Cst_SetEntryDisabled(BYTE* entry, int32_t disabled) {
  if (entry)
    std::memcpy(entry + offsetof(Cst_OptionEntryHead, Disabled), &disabled, sizeof disabled);
}

size_t Cst_CountEntries(const BYTE* list, size_t limit) {
  if (!list || !Cst_ReadEntryHead(list).Keyword[0]) return 0;
  size_t n = 1;
  // Three entries with limit 2 count to 2. The first entry is counted before the limit is looked
  // at, so limit 0 still gives 1 for a list that is not empty.
  for (const BYTE* e = Cst_NextEntry(list); e && n < limit; e = Cst_NextEntry(e)) ++n;
  return n;
}

// ---- building ----

Cst_Item* Cst_BuildItemsFor(const Cfg_ControlItemRow* table,
                            const Cfg_DeviceOptionRow* deviceOptions,
                            const Cfg_DeviceConfig* config) {
  if (!table) return nullptr;
  size_t options = 0;
  while (deviceOptions && deviceOptions[options].Keyword[0]) ++options;
  size_t count = 0;
  // Counts the items before any row is skipped: five rows, one of them OptionSetting, with three
  // options need 4 + 3 = 7, and one more for the end mark. If a row is then skipped, 6 are filled
  // and the two left over stay zeroed, so the list still ends in an empty feature.
  for (size_t r = 0; !RowIsEnd(table[r]); ++r) count += Is(table[r], "OptionSetting") ? options : 1;
  auto* items = static_cast<Cst_Item*>(GlobalAlloc(GMEM_ZEROINIT, (count + 1) * sizeof(Cst_Item)));
  if (!items) return nullptr;

  // Preset only once the memory is there, so a failed build leaves the indexes of the current list
  // intact.
  for (size_t k = 0; k < CST_CACHED_ITEM_INDEXES; ++k) g_cachedIndexes[k] = -1;
  g_cachedIndexes[CST_KNOWN_PAPER_SIZE_TWICE] =
      config &&
      ListHasKeyword(reinterpret_cast<const BYTE*>(config->OutPaperSize), "PaperSizeTwice");
  int32_t n = 0;
  for (size_t r = 0; !RowIsEnd(table[r]); ++r) {
    const Cfg_ControlItemRow& row = table[r];
    if (Is(row, "OptionSetting")) {
      // One row becomes an item for each device option, all with the row's control and dialogs and
      // told apart by feature. They are not passed to Remember, so an option cannot take over a
      // known slot.
      for (size_t o = 0; o < options; ++o) {
        Cst_Item& item = items[n++];
        item.ControlId = row.ControlId;
        CopyIds(item.RelatedIds, row.RelatedIds);
        item.StopIconId = StopIconOfRow(row, config);
        CopyIds(item.DialogIds, row.DialogIds);
        item.Kind = row.Kind;
        CHAR name[CST_KEYWORD_BYTES + 1] = {};
        std::memcpy(name, deviceOptions[o].Keyword, CST_KEYWORD_BYTES);
        Widen(item.Feature, name);
        item.DeviceOption = 1;
        item.OptionSourceId = row.OptionSourceId;
        item.Pending = -1;
        // Borrowed from the option row, so the option data must outlive the items.
        item.Options = reinterpret_cast<BYTE*>(deviceOptions[o].Values);
      }
      continue;
    }
    // Skipped before a slot is taken, because an unused item in the middle would have an empty
    // feature and end the list there.
    if (SkipColourlessItem(row, config)) continue;
    Cst_Item& item = items[n];
    item.ControlId = row.ControlId;
    CopyIds(item.RelatedIds, row.RelatedIds);
    item.StopIconId = StopIconOfRow(row, config);
    CopyIds(item.DialogIds, row.DialogIds);
    item.PerPage = HasPerPageDialog(row.DialogIds) ? 1 : 0;
    item.Kind = row.Kind;
    Widen(item.Feature, row.Feature);
    Widen(item.Option, row.Option);
    item.OptionSourceId = row.OptionSourceId;
    item.Pending = -1;
    item.Options = OptionListOf(row, config);
    // Stores the item index, not the row number: the two can part as soon as a row is skipped or
    // expanded into device options.
    Remember(n, row.Feature);
    if (row.ControlId == CST_BINDING_EDGE_CONTROL && g_cachedIndexes[CST_KNOWN_BINDING_EDGE] < 0)
      g_cachedIndexes[CST_KNOWN_BINDING_EDGE] = n;
    ++n;
  }
  return items;
}

Cst_Item* Cst_BuildItems(const Cfg_ControlItemRow* table,
                         const Cfg_DeviceOptionRow* deviceOptions) {
  return Cst_BuildItemsFor(table, deviceOptions, Ui_GetDeviceConfig());
}

// Moves the Numbering items to control 2629 and stop icon 2630 when the model's dialog type is 3.
// Only the items change, so Cst_ControlRowIndex still knows the control by the table's id.
void Cst_ApplyNumberingType(Cst_Item* items, const Cfg_DeviceConfig* config) {
  if (!items || !config || config->DateTimePage_DlgType != 3) return;
  for (Cst_Item* item = items; !Cst_ItemIsEnd(item); ++item) {
    if (!Cst_ItemFeatureIsA(item, "Numbering")) continue;
    item->ControlId = 2629;
    item->StopIconId = 2630;
  }
}

void Cst_FreeGlobal(void* handle) {
  if (handle) GlobalFree(handle);
}

void Cst_SetItems(Cst_Item* items) {
  g_items = items;
  // New items start with the lists chosen at build time, so the stored paper lists are handed to
  // them again.
  if (items) Cst_SetPaperItemLists(Cst_GetPaperSizeItemList(), Cst_GetOutPaperSizeItemList());
}

Cst_Item* Cst_GetItems(void) {
  return g_items;
}

// ---- BindingEdge naming ----

int Cst_RenameBindingEdgeItem(const Cfg_DeviceConfig* config, const OEMDEV* settings) {
  // Without settings the sheet's rotation is unknown, and the name, the row and the item stay as
  // they were.
  if (!settings) return 0;
  const bool fourEdges = config && config->BindingEdge;
  const char* name = "BindingEdge_MFP";
  if (fourEdges)
    name = Ui_NupRotatesSheet(settings) == 1 ? "BindingEdge_PRN_Landscape"
                                             : "BindingEdge_PRN_Portrait";
  lstrcpynA(g_bindingEdgeFeature, name, sizeof g_bindingEdgeFeature);

  // The table row keeps the name with the item.
  const int row = Cst_ControlRowIndex(CST_BINDING_EDGE_CONTROL);
  // Cst_ControlRowIndex answers 0 for an unknown control too, so the row is checked before it is
  // copied.
  if (kControlItemTable[row].ControlId == CST_BINDING_EDGE_CONTROL) {
    g_bindingEdgeRow = kControlItemTable[row];
    lstrcpynA(g_bindingEdgeRow.Feature, name, sizeof g_bindingEdgeRow.Feature);
  }
  const int32_t index = g_cachedIndexes[CST_KNOWN_BINDING_EDGE];
  if (g_items && index >= 0 && g_items[index].ControlId == CST_BINDING_EDGE_CONTROL) {
    Cst_Item& item = g_items[index];
    // Widen ends the text with a single null, so a shorter name over a longer one, such as
    // BindingEdge_MFP over BindingEdge_PRN_Landscape, would leave old characters behind it.
    std::memset(item.Feature, 0, sizeof item.Feature);
    Widen(item.Feature, name);
    item.Options = fourEdges ? Cfg_GetBuiltinRows(name)
                             : reinterpret_cast<BYTE*>(config ? config->BindingEdge_MFP : nullptr);
  }
  return 1;
}

LPCSTR Cst_GetBindingEdgeFeature(void) {
  return g_bindingEdgeFeature;
}

// ---- lookups ----

bool Cst_ItemIsEnd(const Cst_Item* item) {
  return item->Feature[0] == 0;
}

// Compares exactly, case included, over at most CST_KEYWORD_CHARS units; a longer feature that
// agrees so far counts as equal.
bool Cst_ItemFeatureIs(const Cst_Item* item, LPCWSTR feature) {
  if (!feature) return false;
  for (size_t i = 0; i < CST_KEYWORD_CHARS; ++i) {
    if (item->Feature[i] != feature[i]) return false;
    if (!feature[i]) return true;
  }
  return true;
}

bool Cst_ItemFeatureIsA(const Cst_Item* item, LPCSTR feature) {
  // As Kpd_KeywordEquals on the narrowed keyword, without narrowing it
  // first: the binding of every check asks this of every item many times.
  if (!feature) return false;
  auto fold = [](CHAR c) { return (c >= 'a' && c <= 'z') ? static_cast<CHAR>(c - 'a' + 'A') : c; };
  for (size_t i = 0;; ++i) {
    // Past the end of the field the item reads as ended, so a keyword that fills it is compared in
    // full and must then meet the end of the feature text.
    const WCHAR unit = i < CST_KEYWORD_CHARS ? item->Feature[i] : 0;
    const CHAR c = unit < 0x80 ? static_cast<CHAR>(unit) : '\x7f';
    if (fold(c) != fold(feature[i])) return false;
    if (c == 0) return true;
  }
}

// Compares the low 16 bits only: an item with id 0x103E9 is found by 0x3E9. No match gives -1.
int Cst_FindItemByControlId(const Cst_Item* items, uint16_t controlId) {
  if (!items) return -1;
  for (int i = 0; !Cst_ItemIsEnd(&items[i]); ++i)
    if (static_cast<uint16_t>(items[i].ControlId) == controlId) return i;
  return -1;
}

// Compares all 32 bits and answers 0 for no match, which is also the index of the first item; a
// caller that must tell them apart has to check the item's ControlId.
int Cst_ItemIndexOfControl(const Cst_Item* items, int32_t controlId) {
  if (!items) return 0;
  for (int i = 0; !Cst_ItemIsEnd(&items[i]); ++i)
    if (items[i].ControlId == controlId) return i;
  return 0;
}

int Cst_ControlRowIndex(int32_t controlId) {
  for (size_t r = 0; r < kControlItemRows; ++r)
    if (kControlItemTable[r].ControlId == controlId) return static_cast<int>(r);
  return 0;
}

// Returns the entry inside the item's list, not a copy, so that Cst_MarkOptionDisabled can write
// to it. It searches the current list, hence the null while Cst_SetItems has not been given one.
BYTE* Cst_FindOptionEntry(LPCWSTR feature, LPCSTR option) {
  if (!g_items || !feature || !option) return nullptr;
  CHAR narrow[CST_KEYWORD_CHARS + 1] = {};
  for (size_t i = 0; i < CST_KEYWORD_CHARS && feature[i]; ++i)
    narrow[i] = feature[i] < 0x80 ? static_cast<CHAR>(feature[i]) : '\x7f';
  for (Cst_Item* item = g_items; !Cst_ItemIsEnd(item); ++item) {
    if (!Cst_ItemFeatureIsA(item, narrow)) continue;
    // Only the first item of a feature is searched.
    for (BYTE* entry = item->Options; entry; entry = const_cast<BYTE*>(Cst_NextEntry(entry))) {
      const Cst_OptionEntryHead head = Cst_ReadEntryHead(entry);
      if (!head.Keyword[0]) break;
      CHAR name[CST_KEYWORD_BYTES + 1] = {};
      std::memcpy(name, head.Keyword, CST_KEYWORD_BYTES);
      if (Kpd_KeywordEquals(name, option)) return entry;
    }
    return nullptr;
  }
  return nullptr;
}

// The first item that matches both control and dialog decides. Device option items share their
// row's control id and dialogs, so the first of them answers for the rest.
int Cst_IsControlLocked(int32_t dialogId, int32_t controlId, const Cst_Item* items) {
  if (!items) return 0;
  for (const Cst_Item* item = items; !Cst_ItemIsEnd(item); ++item) {
    if ((item->ControlId & 0xFFFF) != (controlId & 0xFFFF)) continue;
    const size_t ids = IdCount(item->DialogIds);
    // Dialog 0 stands for no particular dialog: an item with at least one dialog then qualifies,
    // an item without dialogs does not.
    bool onDialog = dialogId == 0 ? ids > 0 : false;
    for (size_t i = 0; i < ids && !onDialog; ++i) onDialog = item->DialogIds[i] == dialogId;
    if (onDialog) return item->Locked;
  }
  return 0;
}

int Cst_EnableControlUnlessLocked(HWND dialog, int32_t dialogId, int32_t controlId,
                                  const Cst_Item* items, BOOL allowed) {
  // A control the caller forbids is disabled without asking for the lock: a lock can take a
  // permission away but not grant one. The return value is the state that was set.
  if (!allowed) {
    Ui_EnableControl(dialog, controlId, FALSE);
    return 0;
  }
  const int enable = Cst_IsControlLocked(dialogId, controlId, items) ? 0 : 1;
  Ui_EnableControl(dialog, controlId, enable);
  return enable;
}

int Cst_MarkOptionDisabled(LPCWSTR feature, LPCSTR option, BOOL disable) {
  BYTE* entry = Cst_FindOptionEntry(feature, option);
  if (!entry) return 0;
  if (disable) {
    Cst_SetEntryDisabled(entry, 1);
    return 1;
  }
  // An option a forbid rule decided in this pass keeps its mark.
  if (!UiKit_PtrListFind(UiKit_GetEnabledOptionList(), entry)) Cst_SetEntryDisabled(entry, 0);
  return 0;
}

// The model's own id for InTrayAuto goes first; CST_AUTO_TRAY_ID serves a null config, an empty
// list and a list without that keyword.
int32_t Cst_AutoTrayId(const Cfg_DeviceConfig* config) {
  const BYTE* list = config ? reinterpret_cast<const BYTE*>(config->InTray) : nullptr;
  if (list && Cst_ReadEntryHead(list).Keyword[0]) {
    for (const BYTE* e = list; e; e = Cst_NextEntry(e)) {
      const Cst_OptionEntryHead head = Cst_ReadEntryHead(e);
      if (std::strncmp(head.Keyword, "InTrayAuto", CST_KEYWORD_BYTES) == 0) return head.ValueId;
    }
  }
  return CST_AUTO_TRAY_ID;
}

// Gives the position of a tray in the model's list, counted from 0 without the automatic one. For
// entries with ids 7 (automatic), 1 and 2, tray 2 gives 1: 7 is skipped, 1 raises the ordinal to
// 1, and 2 matches. The automatic tray, an unknown id and a missing list give -1.
int Cst_InTrayOrdinal(const Cfg_DeviceConfig* config, int32_t trayId) {
  if (!config || !config->InTray) return -1;
  const BYTE* list = reinterpret_cast<const BYTE*>(config->InTray);
  const int32_t autoId = Cst_AutoTrayId(config);
  if (trayId == autoId || !Cst_ReadEntryHead(list).Keyword[0]) return -1;
  int ordinal = 0;
  for (const BYTE* e = list; e; e = Cst_NextEntry(e)) {
    const Cst_OptionEntryHead head = Cst_ReadEntryHead(e);
    if (head.ValueId == autoId) continue;
    if (head.ValueId == trayId) return ordinal;
    ++ordinal;
  }
  return -1;
}

// ---- the lists of the two paper size items ----

namespace {
const void* g_paperSizeList = nullptr;
const void* g_outPaperSizeList = nullptr;

// A null list falls back to the model's, so clearing a stored list restores the model's choice.
// Without current items or a known index nothing is written.
void GivePaperList(Cst_KnownItem which, const void* list, const void* modelList) {
  Cst_Item* items = Cst_GetItems();
  const int32_t index = Cst_KnownItemIndex(which);
  if (!items || index < 0) return;
  // The const is dropped because Cst_SetEntryDisabled writes into item lists; a list given here
  // must be writable and outlive its use by the item.
  items[index].Options = static_cast<BYTE*>(const_cast<void*>(list ? list : modelList));
}
}  // namespace

const void* Cst_GetPaperSizeItemList(void) {
  return g_paperSizeList;
}
const void* Cst_GetOutPaperSizeItemList(void) {
  return g_outPaperSizeList;
}
// Stores both pointers first and then updates the current items, if there are any; lists set
// earlier reach a later item list through Cst_SetItems.
void Cst_SetPaperItemLists(const void* paperSizeList, const void* outPaperSizeList) {
  g_paperSizeList = paperSizeList;
  g_outPaperSizeList = outPaperSizeList;
  const Cfg_DeviceConfig* config = Cst_GetItems() ? Ui_GetDeviceConfig() : nullptr;
  GivePaperList(CST_KNOWN_PAPER_SIZE, paperSizeList, config ? config->PaperSize : nullptr);
  GivePaperList(CST_KNOWN_OUT_PAPER_SIZE, outPaperSizeList,
                config ? config->OutPaperSize : nullptr);
}
