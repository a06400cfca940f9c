// The user's order of the printer's overlays 1 to 100: the order the device
// overlay file popup leaves its list in, which the number lists of the
// device overlay popup follow. Kept per user and printer under
// "Software\<maker>\<driver>\<printer>\DevOvlDevFile" as the binary value
// "Order": 100 little-endian 32-bit numbers, first row first.
//
// The stored value is outside input: only a value of exactly 400 bytes
// that holds each of 1 to 100 once is used; anything else gives the
// natural order 1 to 100.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

#define DEVOVL_ORDER_COUNT 100
#define DEVOVL_ORDER_KEY u"DevOvlDevFile"
#define DEVOVL_ORDER_VALUE u"Order"

struct DevOvl_OrderList {
  uint32_t Numbers[DEVOVL_ORDER_COUNT];  // little-endian as stored
};
static_assert(sizeof(DevOvl_OrderList) == 400);

// 1 to 100.
void DevOvl_NaturalOrder(DevOvl_OrderList* order);
// TRUE when the bytes are a usable order (exactly 400 bytes, each number
// of 1 to 100 once), copied into order; else FALSE with the natural order.
BOOL DevOvl_ParseOrder(const BYTE* bytes, size_t size, DevOvl_OrderList* order);

// Reads the value of the sheet's printer and user: 1 when a value of 400
// bytes was read into order (not yet checked), else 0 and order untouched.
int DevOvl_ReadOrder(const void* context, DevOvl_OrderList* order);
// Writes all 400 bytes, creating the key when needed: 1 when written.
int DevOvl_WriteOrder(const void* context, const DevOvl_OrderList* order);
// The order the popups use: the stored one when usable, else 1 to 100.
void DevOvl_LoadOrder(const void* context, DevOvl_OrderList* order);
