#include "tools/fontgen/version_block.h"

#include <cstdio>

namespace fontgen {
namespace {

// Each block: u16 length (the whole block with its children), u16 value
// length, u16 type (1 text, 0 binary), key text, padding to 4, value,
// padding to 4, children. Lengths are counted from the block start.
class Block {
 public:
  explicit Block(ByteWriter& w) : w_(w), start_(w.size()) {}
  void Begin(std::u16string_view key, uint16_t valueLength, uint16_t type) {
    w_.Align(4);
    start_ = w_.size();
    w_.U16(0);
    w_.U16(valueLength);
    w_.U16(type);
    w_.TextW(key);
    w_.Align(4);
  }
  void End() { w_.PatchU16(start_, static_cast<uint32_t>(w_.size() - start_)); }

 private:
  ByteWriter& w_;
  size_t start_;
};

}  // namespace

Bytes Fg_VersionImage(const VersionInfo& info) {
  ByteWriter w;
  Block root(w);
  root.Begin(u"VS_VERSION_INFO", 52, 0);
  const uint32_t ms = (uint32_t{info.fileVersion[0]} << 16) | info.fileVersion[1];
  const uint32_t ls = (uint32_t{info.fileVersion[2]} << 16) | info.fileVersion[3];
  w.U32(0xFEEF04BD);  // signature of the fixed information
  w.U32(0x00010000);  // its structure version
  w.U32(ms);
  w.U32(ls);
  w.U32(ms);  // product version
  w.U32(ls);
  w.U32(0x3F);     // flags mask
  w.U32(0);        // flags
  w.U32(0x40004);  // NT, 32-bit Windows
  w.U32(info.fileType);
  w.U32(info.fileSubtype);
  w.U32(0);  // date
  w.U32(0);

  Block stringInfo(w);
  stringInfo.Begin(u"StringFileInfo", 0, 1);
  char16_t tableKey[9];
  char ascii[9];
  std::snprintf(ascii, sizeof ascii, "%04X%04X", info.language, info.codePage);
  for (int i = 0; i < 9; ++i) tableKey[i] = static_cast<char16_t>(ascii[i]);
  Block table(w);
  table.Begin(tableKey, 0, 1);
  for (const auto& [key, value] : info.strings) {
    Block entry(w);
    entry.Begin(key, static_cast<uint16_t>(value.size() + 1), 1);
    w.TextW(value);
    entry.End();
  }
  table.End();
  stringInfo.End();

  Block varInfo(w);
  varInfo.Begin(u"VarFileInfo", 0, 1);
  Block translation(w);
  translation.Begin(u"Translation", 4, 0);
  w.U16(info.language);
  w.U16(info.codePage);
  translation.End();
  varInfo.End();

  root.End();
  return w.bytes();
}

}  // namespace fontgen
