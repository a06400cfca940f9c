// Binding the constraint items to the current settings: at the start of
// every check each item is pointed at the field that holds its value (in the
// private settings, the device option block, a per-page row or a popup
// record) with the width code of that field. Reading an item's value and
// writing a pending value are then the same two operations for every
// feature.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/page_context.h"
#include "uiproc/constraints/constraint_items.h"

// Width codes of a bound setting.
enum Cst_WidthCode : int32_t {
  CST_WIDTH_NONE = 0,
  CST_WIDTH_U8 = 4,            // zero-extended, low byte written
  CST_WIDTH_S8 = 9,            // sign-extended, low byte written
  CST_WIDTH_S16 = 5,           // sign-extended, low 16 bits written
  CST_WIDTH_U16 = 6,           // zero-extended, low 16 bits written
  CST_WIDTH_I32 = 8,           // 1, 2, 3, 7 and 8: 32 bits
  CST_WIDTH_READ_ONLY32 = 10,  // 32 bits read, never written
};

// Bytes a width code reads (0 for codes that read nothing).
size_t Cst_WidthCodeBytes(int32_t code);
// The value through a setting pointer with the item's width code; 0 for a
// null pointer or a code outside 1 to 10.
int32_t Cst_ReadItemValue(const void* setting, const Cst_Item* item);
// Writes through a setting pointer with the item's width code; nothing for
// a null pointer or a code outside 1 to 9.
void Cst_WriteItemValue(const Cst_Item* item, void* setting, int32_t value);

// One binding of a keyword to a field: its offset in the private settings
// (or in the device option block) and its width code.
struct Cst_FieldBinding {
  const char* Keyword;
  uint16_t Offset;
  uint8_t WidthCode;
  bool TextHead;  // the first byte of a text field (the rules test it for empty)
};
// The unconditional bindings of the private settings, in chain order (the
// last match wins), and those of the device option block.
const Cst_FieldBinding* Cst_GetSettingsBindings(size_t* count);
const Cst_FieldBinding* Cst_GetDeviceBindings(size_t* count);

// Points every item at its field for the current settings (either record
// may be null: its items stay unbound). dialog and changedControl decide
// the custom-paper and entry-paper bindings; state gives the open paper
// popup; deviceOptions the positions of the device options.
void Cst_LoadOptionState(HWND dialog, int32_t changedControl, Cst_Item* items, OEMDEV* settings,
                         DMode_DeviceOptionBlock* deviceSettings, const Ui_PageState* state,
                         const Cfg_DeviceOptionRow* deviceOptions);
// The same with the configuration given.
void Cst_LoadOptionStateFor(const Cfg_DeviceConfig* config, HWND dialog, int32_t changedControl,
                            Cst_Item* items, OEMDEV* settings,
                            DMode_DeviceOptionBlock* deviceSettings, const Ui_PageState* state,
                            const Cfg_DeviceOptionRow* deviceOptions);
