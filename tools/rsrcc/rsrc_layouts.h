// Binary layouts of the resources rsrcc builds: string-table blocks, menu
// templates, extended dialog templates, icon and cursor groups, and device-
// independent bitmaps taken from .bmp files. Every builder answers the bytes
// exactly as the resource loader and the window manager read them
// (little-endian, UTF-16 text).
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace rsrc {

// A malformed input; the message says what is wrong, the caller adds where.
struct Rsrc_Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using Bytes = std::vector<uint8_t>;

// ---- string tables ----
// Strings of one language by id; answers the blocks by block id (id / 16 + 1),
// each 16 strings of a 16-bit length and that many UTF-16 units.
std::map<uint16_t, Bytes> Rsrc_BuildStringBlocks(const std::map<uint16_t, std::u16string>& strings);

// ---- menus ----
// Item flags of a menu template.
constexpr uint16_t kMenuGrayed = 0x0001;
constexpr uint16_t kMenuDisabled = 0x0002;
constexpr uint16_t kMenuChecked = 0x0008;
constexpr uint16_t kMenuPopup = 0x0010;
constexpr uint16_t kMenuBarBreak = 0x0020;
constexpr uint16_t kMenuBreak = 0x0040;
constexpr uint16_t kMenuEnd = 0x0080;
constexpr uint16_t kMenuSeparator = 0x0800;
constexpr uint16_t kMenuHelp = 0x4000;

struct Rsrc_MenuItem {
  uint16_t flags = 0;  // kMenuGrayed ... kMenuHelp; Popup, End and Separator are set by the builder
  bool popup = false;
  bool separator = false;
  uint16_t id = 0;  // items only
  std::u16string text;
  std::vector<Rsrc_MenuItem> children;  // popups only
};
// The menu template: a 4-byte header (version 0, header size 0), then the
// items depth first, the last item of each level marked with kMenuEnd.
Bytes Rsrc_BuildMenu(const std::vector<Rsrc_MenuItem>& items);

// ---- dialogs ----
constexpr uint32_t kDialogSetFont = 0x40;

// A window class or a title: text, or a 16-bit ordinal (0xFFFF then the value).
struct Rsrc_NameOrOrdinal {
  bool ordinal = false;
  uint16_t value = 0;
  std::u16string text;
};

struct Rsrc_DialogItem {
  uint32_t helpId = 0;
  uint32_t exStyle = 0;
  uint32_t style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t id = 0;
  Rsrc_NameOrOrdinal windowClass;  // predefined classes by atom (0x80 button ... 0x85 combobox)
  Rsrc_NameOrOrdinal title;
};

struct Rsrc_Dialog {
  uint32_t helpId = 0;
  uint32_t exStyle = 0;
  uint32_t style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  Rsrc_NameOrOrdinal menu;         // empty text: no menu
  Rsrc_NameOrOrdinal windowClass;  // empty text: the standard dialog class
  std::u16string title;
  bool hasFont = false;  // the builder sets kDialogSetFont in the style when true
  uint16_t pointSize = 0;
  uint16_t weight = 0;
  uint8_t italic = 0;
  uint8_t charset = 0;
  std::u16string typeface;
  std::vector<Rsrc_DialogItem> items;
};
// The extended dialog template: version 1, signature 0xFFFF, help id,
// extended style, style, item count, rectangle, menu, class, title, the font
// block when the style has kDialogSetFont, then each item on a 4-byte
// boundary: help id, extended style, style, rectangle, 32-bit id, class,
// title and a 16-bit count of creation data (always 0).
Bytes Rsrc_BuildDialog(const Rsrc_Dialog& dialog);

// ---- bitmaps ----
// The bitmap resource of a .bmp file: the file without its 14-byte header.
Bytes Rsrc_BitmapFromFile(const Bytes& file);

// ---- icons and cursors ----
struct Rsrc_IconImage {
  uint16_t id;
  Bytes bytes;  // icon: the image as in the file; cursor: hot spot x, y, then the image
};
struct Rsrc_IconGroup {
  Bytes directory;  // the group resource
  std::vector<Rsrc_IconImage> images;
};
// Splits an .ico (cursor false) or .cur (cursor true) file into its images,
// numbered from firstId on, and the group directory that names them.
Rsrc_IconGroup Rsrc_SplitIconFile(const Bytes& file, bool cursor, uint16_t firstId);

// ---- text ----
// UTF-8 to UTF-16; throws on malformed UTF-8.
std::u16string Rsrc_Utf16(const std::string& utf8);

}  // namespace rsrc
