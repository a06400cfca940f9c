// The constraint items: one per dialog control of the control-item table
// (and one per device option), each tying a control to a feature keyword of
// the rule file, to the options the model offers for that feature and, while
// a check runs, to the setting field that holds its value. Rules name
// features and options by keyword; the items turn those keywords into
// control ids, dialog ids, option value ids and setting fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/oemdev.h"
#include "platform/win_types.h"

// What kind of control an item stands for.
enum Cst_ItemKind : int32_t {
  CST_KIND_COMBO = 1,            // entries carry the option row they show
  CST_KIND_LIST = 2,             // list box
  CST_KIND_OPTION_BUTTON = 3,    // radio or check button of one option (the item's option keyword)
  CST_KIND_NUMBER_EDIT = 4,      // edit holding a number: the option index is the number itself
  CST_KIND_CHECK = 5,            // check box, 0 or 1
  CST_KIND_PUSH = 6,             // opens a popup; never written
  CST_KIND_PER_PAGE_COLUMN = 7,  // column of the per-page list: the value lives in the current row
  CST_KIND_TRAY_MEDIA_LIST = 8,  // tray media list of the Configure page
};

#define CST_ID_SLOTS 10
#define CST_KEYWORD_BYTES 32
#define CST_KEYWORD_CHARS 32

// The per-page popups: items standing on them work on the per-page row.
#define CST_DIALOG_PER_PAGE_LIST 137
#define CST_DIALOG_PER_PAGE_EDIT 2297

#pragma pack(push, 1)
// A row of the static control-item table, in the library's data. A row
// with an empty feature keyword ends the table.
struct Cfg_ControlItemRow {
  int32_t DialogIds[CST_ID_SLOTS];  // page and popup templates (and page ids); 0 ends
  int32_t ControlId;
  int32_t Kind;                      // Cst_ItemKind
  CHAR Feature[CST_KEYWORD_BYTES];   // feature keyword (8-bit)
  CHAR Option[CST_KEYWORD_BYTES];    // option keyword, for a button of one option
  int32_t StopIconId;                // 0: none
  int32_t RelatedIds[CST_ID_SLOTS];  // labels, spin buttons, group boxes; 0 ends
  int32_t OptionSourceId;            // 0: the option list is found by keyword
};

// The head every option entry begins with, whichever list it belongs to
// (the model's lists, the built-in lists, the run-time lists of popups).
// Rows of some lists have odd sizes and lie at odd addresses: read and
// write heads through Cst_ReadEntryHead and Cst_SetEntryDisabled.
struct Cst_OptionEntryHead {
  uint32_t RecordSize;              // distance to the next entry
  CHAR Keyword[CST_KEYWORD_BYTES];  // an empty keyword ends the list
  int32_t ValueId;                  // the value stored in the setting for this option
  int32_t Disabled;                 // 1 while a rule disables the option
};
#pragma pack(pop)
static_assert(sizeof(Cfg_ControlItemRow) == 160 && offsetof(Cfg_ControlItemRow, ControlId) == 40 &&
              offsetof(Cfg_ControlItemRow, Kind) == 44 &&
              offsetof(Cfg_ControlItemRow, Feature) == 48 &&
              offsetof(Cfg_ControlItemRow, Option) == 80 &&
              offsetof(Cfg_ControlItemRow, StopIconId) == 112 &&
              offsetof(Cfg_ControlItemRow, RelatedIds) == 116 &&
              offsetof(Cfg_ControlItemRow, OptionSourceId) == 156);
static_assert(sizeof(Cst_OptionEntryHead) == 44 && offsetof(Cst_OptionEntryHead, Keyword) == 4 &&
              offsetof(Cst_OptionEntryHead, ValueId) == 36 &&
              offsetof(Cst_OptionEntryHead, Disabled) == 40);

// One constraint item (in-process; fields in the order of the record the
// rule functions were written against).
struct Cst_Item {
  int32_t ControlId;
  int32_t RelatedIds[CST_ID_SLOTS];
  int32_t StopIconId;
  int32_t DialogIds[CST_ID_SLOTS];
  int32_t Kind;
  WCHAR Feature[CST_KEYWORD_CHARS];  // not terminated when all 32 units are used
  WCHAR Option[CST_KEYWORD_CHARS];
  int32_t DeviceOption;  // 1 for items made from the OptionSetting row
  int32_t OptionSourceId;
  void* Setting;        // the field holding the current value; null when unbound
  int32_t WidthCode;    // how Setting is read and written (Cst_ReadItemValue)
  int32_t Pending;      // -1 none; else the option value id the rules want written
  int32_t Locked;       // 1 when a rule or a fixed setting locks the item
  int32_t DeviceSheet;  // bound to the device settings
  int32_t PerPage;      // item of the per-page popups, or named by a per-page rule
  BYTE* Options;        // first option entry, null when the feature has none
};

// The items the engine remembers while building (the last one built wins),
// kept in the cached item indexes; -1 when the model has no such item.
enum Cst_KnownItem {
  CST_KNOWN_PAPER_SIZE = 0,
  CST_KNOWN_OUT_PAPER_SIZE,
  CST_KNOWN_RESOLUTION,
  CST_KNOWN_STAPLE_OP,
  CST_KNOWN_HOLE_PUNCH_OP,
  CST_KNOWN_USER_PAPER_WIDTH,
  CST_KNOWN_USER_PAPER_LENGTH,
  CST_KNOWN_OUT_USER_PAPER_WIDTH,
  CST_KNOWN_OUT_USER_PAPER_LENGTH,
  CST_KNOWN_PER_PAGE_LIST_STAPLE,
  CST_KNOWN_PER_PAGE_LIST_HOLE_PUNCH,
  CST_KNOWN_COLADJ_SMOOTHING,
  CST_KNOWN_HEADER_FOOTER,
  CST_KNOWN_BINDING_EDGE,      // the item of control 1046, found once
  CST_KNOWN_PAPER_SIZE_TWICE,  // 1 when the model's OutPaperSize list has PaperSizeTwice
};
#define CST_CACHED_ITEM_INDEXES 15
#define CST_BINDING_EDGE_CONTROL 1046

// The cached item indexes: all 0 after the clear that starts the library's
// load; Cst_BuildItems sets each to its item (or -1).
void Cst_ClearCachedItemIndexes(void);
const int32_t* Cst_GetCachedItemIndexes(void);
int32_t Cst_KnownItemIndex(Cst_KnownItem which);

// The shipped control-item table (ended by an empty keyword) and its rows.
const Cfg_ControlItemRow* Cst_GetControlItemTable(void);
size_t Cst_ControlItemRowCount(void);

// The option-list table of the features whose options the model does not
// list: {8-bit feature keyword, first entry}, ended by an empty keyword.
// The model defaults set the lists of FrontCover_op and BackCover_op.
struct Cst_FeatureOptionRow {
  const char* Keyword;
  BYTE* OptionList;  // null: no list
};
extern Cst_FeatureOptionRow Cst_FeatureOptionTable[];
// The built-in list of a feature (keyword compared without case), or null.
BYTE* Cst_FindBuiltinOptionList(LPCSTR feature);

// Reads the head of an option entry (any alignment).
Cst_OptionEntryHead Cst_ReadEntryHead(const BYTE* entry);
// The entry after this one; null at the end of the list or for a broken
// record size.
const BYTE* Cst_NextEntry(const BYTE* entry);
void Cst_SetEntryDisabled(BYTE* entry, int32_t disabled);
// Entries of a list before its end (at most limit).
size_t Cst_CountEntries(const BYTE* list, size_t limit = 4096);

// Builds the items from the table and the device option list with the
// library's configuration record. Null when the allocation fails. The
// array ends at an item with an empty feature keyword.
Cst_Item* Cst_BuildItems(const Cfg_ControlItemRow* table, const Cfg_DeviceOptionRow* deviceOptions);
// The same with the configuration given (tests, tools).
Cst_Item* Cst_BuildItemsFor(const Cfg_ControlItemRow* table,
                            const Cfg_DeviceOptionRow* deviceOptions,
                            const Cfg_DeviceConfig* config);
void Cst_FreeGlobal(void* handle);

// On models whose date and page-number popup is of type 3 the Numbering
// items stand for the Overlay page's second numbering control (2629, stop
// icon 2630). Applied once the items exist, before the rules are resolved.
void Cst_ApplyNumberingType(Cst_Item* items, const Cfg_DeviceConfig* config);

// The library's items (set at load, null before and after).
void Cst_SetItems(Cst_Item* items);
Cst_Item* Cst_GetItems(void);

// Gives the BindingEdge item its model-specific name and option list; 0
// when settings is null, else 1. The name chosen is kept for the rule index.
int Cst_RenameBindingEdgeItem(const Cfg_DeviceConfig* config, const OEMDEV* settings);
// The feature name the BindingEdge item currently has.
LPCSTR Cst_GetBindingEdgeFeature(void);

// Lookups.
int Cst_FindItemByControlId(const Cst_Item* items, uint16_t controlId);  // -1 none
int Cst_ItemIndexOfControl(const Cst_Item* items, int32_t controlId);    // 0 none
int Cst_ControlRowIndex(int32_t controlId);                              // 0 none
BYTE* Cst_FindOptionEntry(LPCWSTR feature, LPCSTR option);
int Cst_IsControlLocked(int32_t dialogId, int32_t controlId, const Cst_Item* items);
int Cst_EnableControlUnlessLocked(HWND dialog, int32_t dialogId, int32_t controlId,
                                  const Cst_Item* items, BOOL allowed);
int Cst_MarkOptionDisabled(LPCWSTR feature, LPCSTR option, BOOL disable);
// The id of the automatic source: the InTrayAuto row's value, else 7.
#define CST_AUTO_TRAY_ID 7
int32_t Cst_AutoTrayId(const Cfg_DeviceConfig* config);
// Position of a tray in the model's InTray list (rows carrying the
// automatic source id not counted); -1 for the automatic source.
int Cst_InTrayOrdinal(const Cfg_DeviceConfig* config, int32_t trayId);

// Keyword helpers: item keywords hold at most 32 units.
bool Cst_ItemFeatureIs(const Cst_Item* item, LPCWSTR feature);  // case counts
bool Cst_ItemFeatureIsA(const Cst_Item* item, LPCSTR feature);  // case ignored
bool Cst_ItemIsEnd(const Cst_Item* item);

// ---- the lists of the two paper size items ----
// The option lists of the two items that show paper sizes: the paper size
// and the output paper size. While a page exists they are the page's own
// lists (model papers, custom papers and forms); otherwise the
// configuration's PaperSize and OutPaperSize tables. Every list row carries
// its own size in its first 32-bit field.
const void* Cst_GetPaperSizeItemList(void);
const void* Cst_GetOutPaperSizeItemList(void);
// Keeps the two lists and gives them to the PaperSize and OutPaperSize items
// (a null list gives the item the configuration's table).
void Cst_SetPaperItemLists(const void* paperSizeList, const void* outPaperSizeList);
