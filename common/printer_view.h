// The request the property sheets hand to the model's printer picture
// (DrawPrinterView of QUARTEND): whether the document's selections are drawn
// too, the device options with their chosen values, and the selections:
// the paper source tray, the output bin, the finishing and the covers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_options.h"
#include "common/devmode_records.h"
#include "platform/win_types.h"

#pragma pack(push, 1)
// The request handed to the printer picture. The two pointer slots are
// 4 bytes and hold 0; the live pointers travel beside the block in
// Prv_PrinterViewRequest. Flags are 1 or 0.
struct Prv_PrinterViewBlock {
  BYTE bFilled;                // 0: 1 draws the document's selections too
  uint32_t pDeviceOptionList;  // 1
  uint32_t pDeviceSettings;    // 5
  CHAR szInputTray[32];        // 9: keyword of the default source
  int32_t OutputTrays[15];     // 41
  int32_t bCenterStapleFold;   // 101
  int32_t CoverTrays[5];       // 105: post-inserter trays 1 to 5
  int32_t FoldingModes[4];     // 125: modes 3, 4, 5, 6
  int32_t bTrim;               // 141
  int32_t FoldingModes2[11];   // 145: modes 15, 13, 14, 1, 2, 7 to 12
  int32_t bFolding;            // 189
  int32_t bPerfectBinding;     // 193
  int32_t bRingBinding;        // 197
};
#pragma pack(pop)
static_assert(sizeof(Prv_PrinterViewBlock) == 201);
static_assert(offsetof(Prv_PrinterViewBlock, pDeviceOptionList) == 1);
static_assert(offsetof(Prv_PrinterViewBlock, pDeviceSettings) == 5);
static_assert(offsetof(Prv_PrinterViewBlock, szInputTray) == 9);
static_assert(offsetof(Prv_PrinterViewBlock, OutputTrays) == 41);
static_assert(offsetof(Prv_PrinterViewBlock, bCenterStapleFold) == 101);
static_assert(offsetof(Prv_PrinterViewBlock, CoverTrays) == 105);
static_assert(offsetof(Prv_PrinterViewBlock, FoldingModes) == 125);
static_assert(offsetof(Prv_PrinterViewBlock, bTrim) == 141);
static_assert(offsetof(Prv_PrinterViewBlock, FoldingModes2) == 145);
static_assert(offsetof(Prv_PrinterViewBlock, bFolding) == 189);
static_assert(offsetof(Prv_PrinterViewBlock, bPerfectBinding) == 193);
static_assert(offsetof(Prv_PrinterViewBlock, bRingBinding) == 197);

// What DrawPrinterView receives: the block, then the live pointers of its
// two slots (null when the block leaves them out).
struct Prv_PrinterViewRequest {
  Prv_PrinterViewBlock Block;
  const Cfg_DeviceOptionRow* pDeviceOptionList;
  DMode_DeviceOptionBlock* pDeviceSettings;
};

static_assert(offsetof(Prv_PrinterViewRequest, pDeviceOptionList) ==
              (sizeof(Prv_PrinterViewBlock) + alignof(void*) - 1) / alignof(void*) *
                  alignof(void*));
