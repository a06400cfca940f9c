// Binary layouts of string tables, menus, dialogs, bitmaps, icons and cursors.
#include "tools/rsrcc/rsrc_layouts.h"

#include <cstring>

namespace rsrc {

namespace {

// Collects a resource in memory, low byte first whatever the host's byte order: U16 of 0x1234
// appends 34 12. The wider writers are built on U8, so the layout does not depend on struct
// padding.
class Rsrc_Writer {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  // The terminating zero is written for empty text too. That single zero word is how a dialog
  // template says it has no menu or uses the standard class.
  void Text(const std::u16string& text) {
    for (char16_t unit : text) U16(unit);
    U16(0);
  }
  void NameOrOrdinal(const Rsrc_NameOrOrdinal& name) {
    if (name.ordinal) {
      U16(0xFFFF);
      U16(name.value);
    } else {
      Text(name.text);
    }
  }
  // Pads with zero to three bytes, counted from the start of this buffer, so the result is right
  // only when the buffer begins where the template begins.
  void Align4() {
    while (bytes_.size() % 4) U8(0);
  }
  void Append(const Bytes& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }
  // Moves the buffer out, so a writer is finished once this has been called.
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

// Neither reader checks bounds: the caller must have made sure that the two or four bytes from
// this position exist.
uint16_t Rsrc_Le16(const Bytes& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
uint32_t Rsrc_Le32(const Bytes& b, size_t at) {
  // The top byte is widened to unsigned before the shift, since a value of 0x80 or more would
  // otherwise reach the sign bit of an int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Writes one level of the menu, with a popup's children directly after the popup itself. The
// template holds no item counts, so kMenuEnd on the last item of a level is what tells a reader to
// return to the level above.
void Rsrc_WriteMenuLevel(Rsrc_Writer& out, const std::vector<Rsrc_MenuItem>& items, int depth) {
  if (depth > 32) throw Rsrc_Error("menu nested deeper than 32 levels");
  for (size_t i = 0; i < items.size(); ++i) {
    const Rsrc_MenuItem& item = items[i];
    uint16_t flags = item.flags;
    if (i + 1 == items.size()) flags |= kMenuEnd;
    if (item.popup) {
      // With no child there would be nothing to carry kMenuEnd, and a reader would take the
      // popup's following siblings for its children.
      if (item.children.empty()) throw Rsrc_Error("a popup has no items");
      // A popup entry has no id word: its text follows the flags at once, unlike the two other
      // kinds below.
      out.U16(static_cast<uint16_t>(flags | kMenuPopup));
      out.Text(item.text);
      Rsrc_WriteMenuLevel(out, item.children, depth + 1);
    } else if (item.separator) {
      out.U16(static_cast<uint16_t>(flags | kMenuSeparator));
      out.U16(0);
      out.Text(u"");
    } else {
      out.U16(flags);
      out.U16(item.id);
      out.Text(item.text);
    }
  }
}

// Planes and bit count of a DIB image (a BITMAPINFOHEADER of 40 bytes or
// more); false for other images (PNG-compressed icon images).
bool Rsrc_DibFormat(const Bytes& file, size_t offset, size_t size, uint16_t& planes,
                    uint16_t& bitCount) {
  if (size < 40 || Rsrc_Le32(file, offset) < 40) return false;
  planes = Rsrc_Le16(file, offset + 12);
  bitCount = Rsrc_Le16(file, offset + 14);
  return true;
}

}  // namespace

std::map<uint16_t, Bytes> Rsrc_BuildStringBlocks(
    const std::map<uint16_t, std::u16string>& strings) {
  std::map<uint16_t, Bytes> blocks;
  // The loop head does not advance the iterator; the slot loop does. Each pass starts at a string
  // not yet written and consumes at least that one, so the walk ends.
  for (auto it = strings.begin(); it != strings.end();) {
    const unsigned blockIndex = it->first >> 4;
    Rsrc_Writer out;
    for (unsigned slot = 0; slot < 16; ++slot) {
      const unsigned id = blockIndex * 16 + slot;
      // The map and the slots both ascend, so one comparison per slot is enough. String 37 has
      // block index 2 and slot 5, and lands in block 3.
      if (it != strings.end() && it->first == id) {
        if (it->second.size() > 0xFFFF)
          throw Rsrc_Error("string " + std::to_string(id) + " is too long");
        out.U16(static_cast<uint16_t>(it->second.size()));
        for (char16_t unit : it->second) out.U16(unit);
        ++it;
      } else {
        // An absent string is stored as length 0, the same as a string that is present but empty.
        out.U16(0);
      }
    }
    blocks[static_cast<uint16_t>(blockIndex + 1)] = out.Take();
  }
  return blocks;
}

Bytes Rsrc_BuildMenu(const std::vector<Rsrc_MenuItem>& items) {
  if (items.empty()) throw Rsrc_Error("menu has no items");
  Rsrc_Writer out;
  out.U16(0);  // version
  out.U16(0);  // header size
  Rsrc_WriteMenuLevel(out, items, 0);
  return out.Take();
}

Bytes Rsrc_BuildDialog(const Rsrc_Dialog& dialog) {
  if (dialog.items.size() > 0xFFFF) throw Rsrc_Error("dialog has more than 65535 controls");
  Rsrc_Writer out;
  out.U16(1);       // template version
  out.U16(0xFFFF);  // extended template
  out.U32(dialog.helpId);
  out.U32(dialog.exStyle);
  // The style bit announces the font block after the title, so a dialog with a font gets the bit
  // even if its source did not set it.
  out.U32(dialog.hasFont ? dialog.style | kDialogSetFont : dialog.style);
  out.U16(static_cast<uint16_t>(dialog.items.size()));
  // The casts keep the two's complement bits, so a coordinate of -1 is stored as 0xFFFF.
  out.U16(static_cast<uint16_t>(dialog.x));
  out.U16(static_cast<uint16_t>(dialog.y));
  out.U16(static_cast<uint16_t>(dialog.cx));
  out.U16(static_cast<uint16_t>(dialog.cy));
  out.NameOrOrdinal(dialog.menu);
  out.NameOrOrdinal(dialog.windowClass);
  out.Text(dialog.title);
  if (dialog.hasFont) {
    out.U16(dialog.pointSize);
    out.U16(dialog.weight);
    out.U8(dialog.italic);
    out.U8(dialog.charset);
    out.Text(dialog.typeface);
  }
  for (const Rsrc_DialogItem& item : dialog.items) {
    // Class and title vary in length, so the padding has to be worked out anew before each item.
    // None follows the last one.
    out.Align4();
    out.U32(item.helpId);
    out.U32(item.exStyle);
    out.U32(item.style);
    out.U16(static_cast<uint16_t>(item.x));
    out.U16(static_cast<uint16_t>(item.y));
    out.U16(static_cast<uint16_t>(item.cx));
    out.U16(static_cast<uint16_t>(item.cy));
    out.U32(item.id);
    out.NameOrOrdinal(item.windowClass);
    out.NameOrOrdinal(item.title);
    out.U16(0);  // no creation data
  }
  return out.Take();
}

Bytes Rsrc_BitmapFromFile(const Bytes& file) {
  // The smallest acceptable file is the 14-byte file header plus a 12-byte bitmap header, which
  // makes the fixed reads at 10 and 14 and the subtraction below valid.
  if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M')
    throw Rsrc_Error("not a .bmp file");
  const uint32_t bitsOffset = Rsrc_Le32(file, 10);
  const uint32_t headerSize = Rsrc_Le32(file, 14);
  if (headerSize < 12 || headerSize > file.size() - 14)
    throw Rsrc_Error("truncated .bmp file (bitmap header)");
  // The pixel offset is only checked here and is lost with the file header. Users of the resource
  // find the pixels from the bitmap header instead.
  if (bitsOffset < 14 + headerSize || bitsOffset > file.size())
    throw Rsrc_Error("truncated .bmp file (pixel data)");
  return Bytes(file.begin() + 14, file.end());
}

Rsrc_IconGroup Rsrc_SplitIconFile(const Bytes& file, bool cursor, uint16_t firstId) {
  const char* kind = cursor ? ".cur" : ".ico";
  if (file.size() < 6 || Rsrc_Le16(file, 0) != 0 || Rsrc_Le16(file, 2) != (cursor ? 2 : 1))
    throw Rsrc_Error(std::string("not a ") + kind + " file");
  const uint16_t count = Rsrc_Le16(file, 4);
  if (count == 0) throw Rsrc_Error(std::string(kind) + " file holds no image");
  if (file.size() < 6 + size_t{count} * 16)
    throw Rsrc_Error(std::string("truncated ") + kind + " file (directory)");
  // Checks the last id to be given out: firstId 65530 with 6 images ends at 65535 and passes, with
  // 7 it fails.
  if (size_t{firstId} + count - 1 > 0xFFFF) throw Rsrc_Error("image ids run past 65535");

  Rsrc_IconGroup group;
  Rsrc_Writer dir;
  dir.U16(0);
  dir.U16(cursor ? 2 : 1);
  dir.U16(count);
  for (uint16_t i = 0; i < count; ++i) {
    const size_t entry = 6 + size_t{i} * 16;
    const uint8_t width = file[entry];
    const uint8_t height = file[entry + 1];
    const uint8_t colours = file[entry + 2];
    const uint16_t field4 = Rsrc_Le16(file, entry + 4);  // icon: planes; cursor: hot spot x
    const uint16_t field6 = Rsrc_Le16(file, entry + 6);  // icon: bit count; cursor: hot spot y
    const uint32_t size = Rsrc_Le32(file, entry + 8);
    const uint32_t offset = Rsrc_Le32(file, entry + 12);
    // Testing the offset first keeps the subtraction from wrapping, and subtracting instead of
    // adding avoids overflow in offset + size.
    if (size == 0 || offset > file.size() || size > file.size() - offset)
      throw Rsrc_Error(std::string("truncated ") + kind + " file (image " + std::to_string(i + 1) +
                       ")");
    const uint16_t id = static_cast<uint16_t>(firstId + i);
    // A cursor's image starts with its hot spot.
    Bytes imageBytes(file.begin() + offset, file.begin() + offset + size);
    if (cursor) {
      Rsrc_Writer hotSpot;
      hotSpot.U16(field4);
      hotSpot.U16(field6);
      const Bytes head = hotSpot.Take();
      imageBytes.insert(imageBytes.begin(), head.begin(), head.end());
    }

    // In a cursor file these two fields hold the hot spot, so they cannot serve as planes and bit
    // count. A cursor starts from 1 and 0 and takes the values from its image header when there is
    // one.
    uint16_t planes = cursor ? 1 : field4;
    uint16_t bitCount = cursor ? 0 : field6;
    uint16_t dibPlanes, dibBits;
    if ((cursor || planes == 0 || bitCount == 0) &&
        Rsrc_DibFormat(file, offset, size, dibPlanes, dibBits)) {
      planes = dibPlanes;
      bitCount = dibBits;
    }
    if (cursor) {
      // A cursor's group entry counts the height of the image and its mask.
      dir.U16(width ? width : 256);
      // A stored height of 0 means 256, so it gives 512 here, while 32 gives 64.
      dir.U16(static_cast<uint16_t>((height ? height : 256) * 2));
    } else {
      dir.U8(width);
      dir.U8(height);
      dir.U8(colours);
      dir.U8(0);
    }
    dir.U16(planes);
    dir.U16(bitCount);
    // Taken after the hot spot was put in front, so a cursor's size is 4 more than in its file.
    dir.U32(static_cast<uint32_t>(imageBytes.size()));
    // The file's directory has the image's offset here; the group has the resource id, which ties
    // the entry to the image returned beside it.
    dir.U16(id);
    group.images.push_back({id, std::move(imageBytes)});
  }
  group.directory = dir.Take();
  return group;
}

std::u16string Rsrc_Utf16(const std::string& utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    uint32_t cp;
    size_t extra;
    if (lead < 0x80) {
      cp = lead;
      extra = 0;
    } else if ((lead & 0xE0) == 0xC0) {
      cp = lead & 0x1F;
      extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0F;
      extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      cp = lead & 0x07;
      extra = 3;
    } else {
      throw Rsrc_Error("text is not UTF-8");
    }
    // All continuation bytes must be present before the loop reads them. A two-byte lead as the
    // last byte has one byte left, not more than extra, and fails.
    if (utf8.size() - i <= extra) throw Rsrc_Error("text is not UTF-8");
    for (size_t k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) throw Rsrc_Error("text is not UTF-8");
      cp = cp << 6 | (c & 0x3F);
    }
    // Smallest code point for each sequence length, which rejects overlong forms: C0 80 decodes to
    // 0, below the 0x80 a two-byte sequence must reach.
    static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      throw Rsrc_Error("text is not UTF-8");
    if (cp >= 0x10000) {
      // Splits the code point into a surrogate pair. U+1F600 leaves 0xF600, whose upper bits 0x3D
      // give D83D and whose lower ten bits 0x200 give DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += extra + 1;
  }
  return out;
}

}  // namespace rsrc
