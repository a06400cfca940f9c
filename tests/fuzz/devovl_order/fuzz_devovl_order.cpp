// Fuzz target: the stored order of the printer's overlays, as many bytes as
// the value held. Whatever the bytes, the order read holds each of 1 to
// 100 exactly once; it is the natural order unless the bytes were a whole
// usable order, which it then equals.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "uiproc/stores/overlay/device_overlay_order.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DevOvl_OrderList order;
  for (uint32_t& n : order.Numbers) n = 0xA5A5A5A5u;
  const BOOL usable = DevOvl_ParseOrder(data, size, &order);
  bool seen[DEVOVL_ORDER_COUNT + 1] = {};
  for (uint32_t n : order.Numbers) {
    if (n < 1 || n > DEVOVL_ORDER_COUNT || seen[n]) std::abort();
    seen[n] = true;
  }
  for (size_t i = 0; i < DEVOVL_ORDER_COUNT; ++i) {
    const uint32_t expected =
        usable ? static_cast<uint32_t>(data[4 * i] | data[4 * i + 1] << 8 | data[4 * i + 2] << 16 |
                                       static_cast<uint32_t>(data[4 * i + 3]) << 24)
               : static_cast<uint32_t>(i + 1);
    if (order.Numbers[i] != expected) std::abort();
  }
  if (usable && size != sizeof(DevOvl_OrderList)) std::abort();
  return 0;
}
