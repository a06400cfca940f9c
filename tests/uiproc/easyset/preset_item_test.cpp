// The rows of the Easy Set lists as the bar's combo and the Edit Easy Set
// list draw them: a name longer than its row ends with an ellipsis instead
// of a letter cut in half.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win_gdi.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "tests/support/state_root.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/easyset/preset_list.h"

namespace preset_item_test {

class PresetItemTest : public quarten_test::StateRootTest {};

// One row of width pixels drawn into a white 32-bit picture: for each
// pixel, whether it is ink (dark).
std::vector<bool> DrawnRow(const std::u16string& name, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  EXPECT_NE(picture, nullptr);
  if (!picture) return {};
  HGDIOBJ old = SelectObject(dc, picture);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  auto* pixels = static_cast<uint32_t*>(bits);
  std::fill(pixels, pixels + width * height, 0xFFFFFFFFu);

  EasySet_Preset* entry = EasySet_AllocPreset(0);
  std::memcpy(entry->Header.Name, name.c_str(),
              std::min(name.size(), sizeof(entry->Header.Name) / 2 - 1) * sizeof(WCHAR));
  EasySet_Preset* record[1] = {entry};
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_LISTBOX;
  item.itemAction = ODA_DRAWENTIRE;
  item.hDC = dc;
  item.rcItem = RECT{0, 0, width, height};
  item.itemData = reinterpret_cast<ULONG_PTR>(record);
  EasySet_DrawPresetItem(nullptr, &item, EASYSET_ITEM_RECORD);
  EasySet_FreePreset(entry);

  std::vector<bool> ink(static_cast<size_t>(width) * height);
  for (int i = 0; i < width * height; ++i) {
    const uint32_t p = pixels[i];
    ink[i] = ((p >> 16) & 0xFF) < 128 && ((p >> 8) & 0xFF) < 128 && (p & 0xFF) < 128;
  }
  SelectObject(dc, old);
  DeleteObject(picture);
  DeleteDC(dc);
  return ink;
}

// Capital letters only, so that the dots of an ellipsis are the only ink
// on the line the letters stand on: the last columns of ink are dots on
// that line, not the top of a cut letter.
TEST_F(PresetItemTest, a_name_too_long_for_its_row_ends_with_an_ellipsis) {
  constexpr int kWidth = 150, kHeight = 16;
  for (const std::u16string& name : {std::u16string(u"WIDE WAVE WHEW WIDOW WOW"),
                                     std::u16string(u"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM")}) {
    SCOPED_TRACE(quarten_test::U8(name));
    const std::vector<bool> ink = DrawnRow(name, kWidth, kHeight);
    ASSERT_EQ(ink.size(), static_cast<size_t>(kWidth * kHeight));
    int top = kHeight, bottom = -1, last = -1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (ink[y * kWidth + x]) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
          last = std::max(last, x);
        }
    ASSERT_GE(bottom, 0) << "the name is drawn";
    ASSERT_GT(bottom - top, 4) << "letters of some height";
    for (int x = last - 5; x <= last; ++x)
      for (int y = top; y < bottom - 2; ++y)
        EXPECT_FALSE(ink[y * kWidth + x]) << "ink above the dots at " << x << "," << y;
  }
}

}  // namespace preset_item_test
