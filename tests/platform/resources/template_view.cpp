/*
 * Decodes a menu template or an extended dialog template from raw bytes into plain structs that
 * tests can compare. ReadMenu and ReadDialog each set a Cursor on the bytes and read the fields
 * strictly in template order, because every read moves the position the next one starts from. The
 * first read past the end fails the test once; later reads then yield zero or empty text, so the
 * loops watch ok() and the readers still return.
 */
#include "tests/platform/resources/template_view.h"

#include <gtest/gtest.h>

namespace res_test {

namespace {

class Cursor {
 public:
  Cursor(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  bool ok() const { return ok_; }
  size_t at() const { return at_; }
  uint8_t U8() { return Need(1) ? bytes_[at_++] : 0; }
  uint16_t U16() {
    if (!Need(2)) return 0;
    // Low byte first: 34 12 gives 0x1234.
    uint16_t v = static_cast<uint16_t>(bytes_[at_] | bytes_[at_ + 1] << 8);
    at_ += 2;
    return v;
  }
  uint32_t U32() {
    uint32_t low = U16();
    return low | static_cast<uint32_t>(U16()) << 16;
  }
  std::u16string Text() {
    std::u16string text;
    while (ok_) {
      char16_t unit = U16();
      if (!unit) break;
      text += unit;
    }
    return text;
  }
  NameOrOrdinal Name() {
    NameOrOrdinal name;
    // A first word of FFFF announces an ordinal in the word after it. Anything else is text, and a
    // lone zero word is an empty name.
    if (Need(2) && bytes_[at_] == 0xFF && bytes_[at_ + 1] == 0xFF) {
      U16();
      name.ordinal = true;
      name.value = U16();
    } else {
      name.text = Text();
    }
    return name;
  }
  // Rounds up the offset from the template start, not the address: 37 becomes 40, and 40 stays.
  void Align4() { at_ = (at_ + 3) & ~size_t{3}; }

 private:
  bool Need(size_t n) {
    if (ok_ && at_ + n <= size_) return true;
    if (ok_)
      ADD_FAILURE() << "template read of " << n << " bytes at " << at_ << " passes its end "
                    << size_;
    ok_ = false;
    return false;
  }
  const uint8_t* bytes_;
  size_t size_;
  size_t at_ = 0;
  bool ok_ = true;
};

void ReadMenuLevel(Cursor& in, int depth, std::vector<MenuRow>& rows) {
  while (in.ok()) {
    MenuRow row{depth, in.U16(), 0, {}};
    // MF_POPUP; such an item has no id in the template, and its children follow its text.
    const bool popup = row.flags & 0x0010;
    if (!popup) row.id = in.U16();
    row.text = in.Text();
    rows.push_back(row);
    if (popup) ReadMenuLevel(in, depth + 1, rows);
    // MF_END closes the level this row stands in, so for a popup it counts only after the popup's
    // own children are read.
    if (row.flags & 0x0080) return;
  }
}

}  // namespace

std::vector<MenuRow> ReadMenu(const uint8_t* bytes, size_t size) {
  Cursor in(bytes, size);
  std::vector<MenuRow> rows;
  EXPECT_EQ(in.U16(), 0) << "menu template version";
  EXPECT_EQ(in.U16(), 0) << "menu header size";
  ReadMenuLevel(in, 0, rows);
  EXPECT_EQ(in.at(), size) << "bytes after the last menu item";
  return rows;
}

DialogView ReadDialog(const uint8_t* bytes, size_t size) {
  Cursor in(bytes, size);
  DialogView d{};
  d.version = in.U16();
  d.signature = in.U16();
  d.helpId = in.U32();
  d.exStyle = in.U32();
  d.style = in.U32();
  d.itemCount = in.U16();
  d.x = static_cast<int16_t>(in.U16());
  d.y = static_cast<int16_t>(in.U16());
  d.cx = static_cast<int16_t>(in.U16());
  d.cy = static_cast<int16_t>(in.U16());
  d.menu = in.Name();
  d.windowClass = in.Name();
  d.title = in.Text();
  // DS_SETFONT; without it the font fields are absent from the bytes.
  if (d.style & 0x40) {
    d.pointSize = in.U16();
    d.weight = in.U16();
    d.italic = in.U8();
    d.charset = in.U8();
    d.typeface = in.Text();
  }
  for (uint16_t i = 0; i < d.itemCount && in.ok(); ++i) {
    in.Align4();
    DialogItemView item{};
    item.offset = in.at();
    item.helpId = in.U32();
    item.exStyle = in.U32();
    item.style = in.U32();
    item.x = static_cast<int16_t>(in.U16());
    item.y = static_cast<int16_t>(in.U16());
    item.cx = static_cast<int16_t>(in.U16());
    item.cy = static_cast<int16_t>(in.U16());
    item.id = in.U32();
    item.windowClass = in.Name();
    item.title = in.Name();
    item.extraCount = in.U16();
    d.items.push_back(item);
  }
  d.end = in.at();
  return d;
}

}  // namespace res_test
