// Readers of menu and extended dialog templates for the tests: they walk the
// bytes the way a window manager does and fail the test on any read past the
// end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace res_test {

struct MenuRow {
  int depth;
  uint16_t flags;
  uint16_t id;  // 0 for popups
  std::u16string text;
};
std::vector<MenuRow> ReadMenu(const uint8_t* bytes, size_t size);

struct NameOrOrdinal {
  bool ordinal = false;
  uint16_t value = 0;
  std::u16string text;
};

struct DialogItemView {
  size_t offset;  // from the template start
  uint32_t helpId, exStyle, style;
  int16_t x, y, cx, cy;
  uint32_t id;
  NameOrOrdinal windowClass, title;
  uint16_t extraCount;
};

struct DialogView {
  uint16_t version, signature;
  uint32_t helpId, exStyle, style;
  uint16_t itemCount;
  int16_t x, y, cx, cy;
  NameOrOrdinal menu, windowClass;
  std::u16string title;
  uint16_t pointSize = 0, weight = 0;
  uint8_t italic = 0, charset = 0;
  std::u16string typeface;
  std::vector<DialogItemView> items;
  size_t end;  // offset just past the last item
};
DialogView ReadDialog(const uint8_t* bytes, size_t size);

}  // namespace res_test
