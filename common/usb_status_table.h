// The printer status a printer attached by USB answers to its status job:
// the device-dependent library reads the reply into this table for the
// user-interface library, one record per key of the reply in the order of
// the file. Keys and values are 8-bit texts cut to 255 characters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

#define USB_STATUS_TEXT_BYTES 256

struct UsbStatusRecord {
  CHAR Key[USB_STATUS_TEXT_BYTES];
  CHAR Value[USB_STATUS_TEXT_BYTES];
};
static_assert(sizeof(UsbStatusRecord) == 512 && offsetof(UsbStatusRecord, Value) == 256);

// The records follow the header in the same block.
struct UsbStatusTable {
  UsbStatusRecord* Records;
  uint32_t Count;
};
