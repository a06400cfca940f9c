// The dialog-template library QUARTENS and the image-and-string library
// QUARTENR, loaded from the driver folder the way the user-interface and
// rendering libraries load them, and read through the resource calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_resource.h"
#include "platform/win_user.h"
#include "tests/platform/resources/template_view.h"
#include "tests/support/state_root.h"

using quarten_test::DriverDir;
using quarten_test::DriverPath;
using quarten_test::U8;

namespace {

// Decimal language identifiers: 1033 is 0x0409 and 1041 is 0x0411. Dialogs, menus and the dialog
// library's icons are looked up under the first, the version blocks and the image library's
// contents under the second.
constexpr WORD kEnglish = 1033;
constexpr WORD kJapanese = 1041;

// Window and control styles as the templates store them.
constexpr uint32_t kWsChild = 0x40000000;
constexpr uint32_t kWsVisible = 0x10000000;
// The kind is a number, not a set of flags: 0xB contains both bits of 0x3, so an owner-drawn
// button would pass a plain bit test for an auto check box. Mask first, then compare for equality.
constexpr uint32_t kButtonKind = 0xF;  // low bits of a button style
constexpr uint32_t kOwnerDraw = 0xB;
constexpr uint32_t kAutoCheckBox = 0x3;
// Static controls keep their kind in the low five bits, again a number to be masked and compared.
constexpr uint32_t kStaticKind = 0x1F;
constexpr uint32_t kStaticIcon = 0x3;
// Unlike the kinds above, these are independent flags and may be combined: together they make
// 0x51.
constexpr uint32_t kListOwnerDrawFixed = 0x10, kListHasStrings = 0x40, kListNotify = 0x1;

// Reads byte by byte, so the address need not be aligned: bytes 34 12 give 0x1234. There is no
// bounds check; the caller must know that two bytes are there.
uint16_t Le16(const uint8_t* b) {
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}
// The upper half is widened to unsigned before the shift, so a value with its top bit set, such as
// 0xFEEF04BD, does not overflow a signed int.
uint32_t Le32(const uint8_t* b) {
  return Le16(b) | static_cast<uint32_t>(Le16(b + 2)) << 16;
}
// For header fields that carry a sign, such as a bitmap's height, where a negative value means
// rows stored top-down.
int32_t Sle32(const uint8_t* b) {
  return static_cast<int32_t>(Le32(b));
}

// A view that owns nothing: the bytes belong to the loaded module and are valid only until
// TearDown frees it. Copy whatever must live longer.
struct Bytes {
  const uint8_t* data = nullptr;
  size_t size = 0;
  explicit operator bool() const { return data != nullptr; }
};

// Found through FindResourceExW with the exact language the library carries.
Bytes Find(HMODULE module, LPCWSTR type, WORD id, WORD language) {
  HRSRC found = FindResourceExW(module, type, MAKEINTRESOURCEW(id), language);
  // A missing resource gives a null view that tests false. Nothing is called in between, so
  // GetLastError still has the reason when the caller builds its message.
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  return {static_cast<const uint8_t*>(LockResource(loaded)), SizeofResource(module, found)};
}

// An absent id and an empty string both come back as empty text, and the range test below relies
// on that. The buffer leaves room for 511 units and the terminator; a longer string would be cut
// there.
std::u16string Text(HMODULE module, UINT id) {
  char16_t buffer[512];
  const int n = LoadStringW(module, id, buffer, 512);
  return std::u16string(buffer, n > 0 ? n : 0);
}

// ---- bitmap headers ----

struct DibView {
  // All fields stay zero when the resource is too short for a header, so a check for a header size
  // of 40 fails cleanly.
  uint32_t headerSize = 0;
  int32_t width = 0, height = 0;
  uint16_t planes = 0, bitCount = 0;
  // Compression 0 means plain rows. The colour count is the number of table entries actually
  // present, after ReadDib has resolved a stored zero.
  uint32_t compression = 0, colours = 0;
  size_t bitsOffset = 0;  // from the resource start
  // Bytes from one row to the next, including the padding.
  size_t stride = 0;
};

// Bitmap resources begin directly with the info header; there is no file header in front. Icon
// images, cursor images after their hot spot, and the AVI stream format share this layout, so all
// of them are read here.
DibView ReadDib(const Bytes& b) {
  DibView d;
  if (b.size < 40) return d;
  d.headerSize = Le32(b.data);
  d.width = Sle32(b.data + 4);
  d.height = Sle32(b.data + 8);
  d.planes = Le16(b.data + 12);
  d.bitCount = Le16(b.data + 14);
  d.compression = Le32(b.data + 16);
  d.colours = Le32(b.data + 32);
  // A stored count of 0 means a full table at depths up to 8 bits: 2 entries for 1 bit, 256 for 8.
  // A 24-bit picture keeps 0, as it needs no table.
  if (d.colours == 0 && d.bitCount <= 8) d.colours = 1u << d.bitCount;
  // Each table entry takes four bytes, so an 8-bit picture with a full table has its rows at 40 +
  // 4 * 256 = 1064.
  d.bitsOffset = d.headerSize + 4 * size_t{d.colours};
  // Rows are padded to a multiple of four bytes. A 20-pixel mask row of 1 bit takes (20 + 31) / 32
  // = 1 word, 4 bytes; a 45-pixel row of 8 bits takes 391 / 32 = 12 words, 48 bytes.
  d.stride = ((size_t(d.width) * d.bitCount + 31) / 32) * 4;
  return d;
}

// ---- version blocks: {length, value length, type, key, value, children} ----

struct VersionNode {
  std::u16string key;
  // Points into the resource itself, so the tree must not be used after the module is freed.
  const uint8_t* value = nullptr;
  size_t valueBytes = 0;
  std::vector<VersionNode> children;
};

// Parses one block and, by recursion, the blocks nested in it. The room is the number of bytes
// left in the enclosing block, so no child can reach past its parent. On false the node may be
// partly filled and should not be used.
bool ReadVersionNode(const uint8_t* at, size_t room, VersionNode& node) {
  // The three 16-bit header words must be there before any of them is read.
  if (room < 6) return false;
  const size_t length = Le16(at);
  const size_t valueLength = Le16(at + 2);
  const bool text = Le16(at + 4) == 1;
  // The lower limit also guarantees progress: a child of length 0 would otherwise leave the loop
  // below standing on the same spot for ever.
  if (length < 6 || length > room) return false;
  size_t pos = 6;
  while (pos + 2 <= length && Le16(at + pos))
    node.key += static_cast<char16_t>(Le16(at + pos)), pos += 2;
  // Skips the key's terminator and rounds up to four bytes. For VS_VERSION_INFO, 15 units end at 6
  // + 30 = 36, and (36 + 5) & ~3 puts the value at 40. Offsets count from the block's start, which
  // works because blocks themselves start on four-byte boundaries.
  pos = (pos + 2 + 3) & ~size_t{3};
  // Text values give their length in 16-bit units, binary values in bytes.
  node.valueBytes = text ? valueLength * 2 : valueLength;
  // A block without a value may end right after its key, in which case the rounding alone has
  // moved the position past the end; that is accepted.
  if (pos + node.valueBytes > length && node.valueBytes) return false;
  node.value = at + pos;
  pos = (pos + node.valueBytes + 3) & ~size_t{3};
  while (pos < length) {
    VersionNode child;
    if (!ReadVersionNode(at + pos, length - pos, child)) return false;
    // The next sibling starts at the child's length rounded up to four. Padding after the last
    // child may carry the position past the end, which simply ends the loop.
    pos = (pos + Le16(at + pos) + 3) & ~size_t{3};
    node.children.push_back(std::move(child));
  }
  return true;
}

// Searches direct children only and returns the first match or null. The pointer refers into the
// parent's vector, so it lasts only as long as the tree is kept unchanged.
const VersionNode* Child(const VersionNode& node, const std::u16string& key) {
  for (const auto& c : node.children)
    if (c.key == key) return &c;
  return nullptr;
}

// ---- the libraries ----

class ResourceLibraries : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    // The user-interface library loads both fully; the rendering side maps
    // QUARTENR as a data file.
    dialogs_ = LoadLibraryW(DriverPath("QUARTENS.DLL").c_str());
    ASSERT_NE(dialogs_, nullptr) << GetLastError();
    images_ = LoadLibraryExW(DriverPath("QUARTENR.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(images_, nullptr) << GetLastError();
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so either handle may still be
    // null here. Both libraries go before the base fixture takes down its state.
    if (images_) FreeLibrary(images_);
    if (dialogs_) FreeLibrary(dialogs_);
    StateRootTest::TearDown();
  }
  // Returns a value, so it cannot use a fatal assertion. A missing template records a failure and
  // yields an empty view, in which Control finds nothing.
  res_test::DialogView Dialog(WORD id) {
    Bytes b = Find(dialogs_, RT_DIALOG, id, kEnglish);
    if (!b) {
      ADD_FAILURE() << "dialog " << id << " missing, error " << GetLastError();
      return {};
    }
    return res_test::ReadDialog(b.data, b.size);
  }
  HMODULE dialogs_ = nullptr;
  HMODULE images_ = nullptr;
};

// The result points into the view that was passed in, so callers keep that view in a variable for
// as long as they use the control. Null when no item has the id; the first one wins if several do.
const res_test::DialogItemView* Control(const res_test::DialogView& d, uint32_t id) {
  for (const auto& item : d.items)
    if (item.id == id) return &item;
  return nullptr;
}

// ---- QUARTENS ----

TEST_F(ResourceLibraries, menu_900_is_the_my_tab_context_menu_in_english) {
  Bytes b = Find(dialogs_, RT_MENU, 900, kEnglish);
  ASSERT_TRUE(b) << GetLastError();
  const auto rows = res_test::ReadMenu(b.data, b.size);
  struct Row {
    // Nesting level, counted from 0 for the outermost popup.
    int depth;
    // Flags add up: 0x90 is a popup (0x10) that is also the last item of its level (0x80).
    uint16_t flags, id;
    const char16_t* text;
  };
  // Popups carry 0x10, the last item of a level 0x80, the separator 0x800.
  const Row expected[] = {
      {0, 0x90, 0, u"MyTAB"}, {1, 0x00, 901, u"Help"},     {1, 0x800, 0, u""},
      {1, 0x90, 0, u"MyTAB"}, {2, 0x00, 902, u"to &left"}, {2, 0x00, 903, u"to &right"},
      {2, 0x00, 904, u"&up"}, {2, 0x00, 905, u"&down"},    {2, 0x80, 906, u"dele&te"},
  };
  // Fatal, because the loop below indexes the expected rows by the count that was read.
  ASSERT_EQ(rows.size(), std::size(expected));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].depth, expected[i].depth);
    EXPECT_EQ(rows[i].flags, expected[i].flags);
    EXPECT_EQ(rows[i].id, expected[i].id);
    EXPECT_EQ(rows[i].text, expected[i].text);
  }
}

struct DialogCase {
  WORD id;
  const char16_t* caption;
  int16_t x, y, cx, cy;
  std::vector<uint32_t> controls;  // every control id the code addresses
};

// Used twice: the template test walks all rows, and the window test looks up 861, 800 and 802 by
// id and dereferences the result unchecked, so those three rows must stay.
const DialogCase kDialogs[] = {
    {800,
     u"My TAB",
     0,
     0,
     452,
     300,
     {1199, 1235, 1123, 1131, 1132, 1133, 1134, 836, 1069, 1074, 1878, 811, 1032, 1130, 1201, 3150,
      3010}},
    {802, u"", 0, 0, 274, 195, {1135, 812, 815, 816, 813, 814}},
    {820, u"Edit My Tab", 0, 0, 387, 281, {821, 843, 851, 822, 827, 828, 844, 852, 824, 826,  845,
                                           846, 823, 825, 830, 831, 838, 829, 1,   2,   1032, 9}},
    {840, u"", 37, 48, 200, 100, {841, 842}},
    {861, u"My Tab Setting", 0, 0, 230, 108, {862, 863, 864, 865, 1, 2, 9}},
};

TEST_F(ResourceLibraries, my_tab_dialogs_are_english_templates_with_their_controls) {
  for (const auto& c : kDialogs) {
    SCOPED_TRACE(c.id);
    const auto d = Dialog(c.id);
    // Version 1 with signature 0xFFFF marks the extended form of a dialog template.
    EXPECT_EQ(d.version, 1);
    EXPECT_EQ(d.signature, 0xFFFF);
    EXPECT_EQ(d.title, c.caption);
    EXPECT_EQ(d.x, c.x);
    EXPECT_EQ(d.y, c.y);
    EXPECT_EQ(d.cx, c.cx);
    EXPECT_EQ(d.cy, c.cy);
    EXPECT_TRUE(d.style & 0x40) << "templates carry their font";
    EXPECT_FALSE(d.typeface.empty());
    // A multiset keeps repeated ids, so the count of exactly 1 below fails for a control that is
    // missing as well as for one that occurs twice. Ids not listed may repeat freely.
    std::multiset<uint32_t> ids;
    for (const auto& item : d.items) {
      ids.insert(item.id);
      EXPECT_EQ(item.style & kWsChild, kWsChild) << "control " << item.id;
      EXPECT_EQ(item.extraCount, 0);
    }
    for (uint32_t id : c.controls) EXPECT_EQ(ids.count(id), 1u) << "control " << id;
    // The English templates answer a request in any language: no other
    // language of them exists.
    EXPECT_NE(FindResourceW(dialogs_, MAKEINTRESOURCEW(c.id), RT_DIALOG), nullptr);
  }
}

TEST_F(ResourceLibraries, my_tab_controls_keep_the_positions_the_layout_code_relies_on) {
  struct Placed {
    WORD dialog;
    uint32_t id;
    int16_t x, y, cx, cy;
  };
  const Placed placed[] = {
      {800, 1199, 3, 5, 165, 276},   {800, 836, 436, 24, 9, 256},    {800, 1069, 173, 23, 276, 1},
      {800, 1074, 173, 280, 276, 1}, {800, 1878, 168, 24, 268, 256}, {800, 811, 175, 283, 90, 14},
      {800, 1032, 375, 283, 55, 14}, {802, 812, 17, 3, 245, 62},     {820, 843, 7, 19, 373, 87},
      {820, 844, 7, 129, 373, 121},
  };
  // Each template is parsed once and kept. Map entries do not move when others are added, so
  // control pointers taken from a view stay good to the end of the test.
  std::map<WORD, res_test::DialogView> views;
  for (const auto& p : placed) {
    SCOPED_TRACE(testing::Message() << p.dialog << "/" << p.id);
    if (!views.count(p.dialog)) views[p.dialog] = Dialog(p.dialog);
    const auto* item = Control(views[p.dialog], p.id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->x, p.x);
    EXPECT_EQ(item->y, p.y);
    EXPECT_EQ(item->cx, p.cx);
    EXPECT_EQ(item->cy, p.cy);
  }
  // Controls 1878, 836, 811 and, on dialog 802, 812 are read below without a null check. That
  // holds because each has a row in the table above, whose assertion ends the test if one is
  // missing.
  const auto& page = views[800];
  // The placeholder is never shown: the child dialog takes its rectangle.
  EXPECT_EQ(Control(page, 1878)->style & kWsVisible, 0u);
  const auto* scroll = Control(page, 836);
  // Predefined window classes are stored as a number instead of a name; 0x84 is the scroll bar.
  EXPECT_TRUE(scroll->windowClass.ordinal && scroll->windowClass.value == 0x84);
  EXPECT_EQ(scroll->style & 1u, 1u) << "vertical scroll bar";
  EXPECT_EQ(Control(page, 811)->style & kButtonKind, kOwnerDraw) << "Edit is owner-drawn";
  // The item area's guide fits above the first item row (y 69).
  const auto* guide = Control(views[802], 812);
  // In numbers: the guide starts at 3 and is 62 high, so it ends at 65, four units above the row.
  EXPECT_LE(guide->y + guide->cy, 69);
  // The child draws the guide's hint icon when asked to draw the button:
  // a button of any other kind is never asked and stays blank.
  ASSERT_NE(Control(views[802], 815), nullptr);
  EXPECT_EQ(Control(views[802], 815)->style & kButtonKind, kOwnerDraw) << "guide icon";
}

TEST_F(ResourceLibraries, edit_my_tab_draws_its_arrow_buttons_and_shows_the_column_icons) {
  const auto d = Dialog(820);
  for (uint32_t id : {827u, 828u, 829u, 830u, 831u, 838u}) {
    const auto* item = Control(d, id);
    ASSERT_NE(item, nullptr) << id;
    EXPECT_EQ(item->style & kButtonKind, kOwnerDraw) << "button " << id << " is owner-drawn";
  }
  for (auto [id, icon] : {std::pair{845u, 925}, std::pair{846u, 926}}) {
    const auto* item = Control(d, id);
    ASSERT_NE(item, nullptr) << id;
    // An icon control's title holds a resource number in place of text. The groups 925 and 926
    // named here are followed to their pictures in the icon test further down.
    EXPECT_TRUE(item->title.ordinal) << id;
    EXPECT_EQ(item->title.value, icon) << id;
    EXPECT_EQ(item->style & kStaticKind, kStaticIcon) << id;
  }
  const auto* items = Control(d, 822);
  ASSERT_NE(items, nullptr);
  constexpr uint32_t kItemList = kListOwnerDrawFixed | kListHasStrings | kListNotify;
  // Masking with all three flags and comparing with the same value demands every one of them,
  // while other list styles are left open.
  EXPECT_EQ(items->style & kItemList, kItemList);
  EXPECT_EQ(Control(d, 843)->windowClass.text, u"SysTabControl32");
}

TEST_F(ResourceLibraries, waiting_and_setting_dialogs_carry_their_texts) {
  const auto wait = Dialog(840);
  const auto* bar = Control(wait, 842);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->windowClass.text, u"msctls_progress32");
  EXPECT_EQ(Control(wait, 841)->title.text, u"processing. wait a moment, please.");

  const auto setting = Dialog(861);
  const struct {
    uint32_t id;
    const char16_t* text;
  } boxes[] = {{862, u"Show My Tab"},
               {863, u"Share the arrangement"},
               {864, u"Forbid editing"},
               {865, u"Show the guide"}};
  const auto* open = Control(setting, 862);
  ASSERT_NE(open, nullptr);
  for (const auto& box : boxes) {
    const auto* item = Control(setting, box.id);
    ASSERT_NE(item, nullptr) << box.id;
    EXPECT_EQ(item->title.text, box.text);
    EXPECT_EQ(item->style & kButtonKind, kAutoCheckBox) << box.id;
    // The three dependent switches stand indented under "Show My Tab".
    if (box.id != 862) {
      EXPECT_GT(item->x, open->x) << box.id;
    }
  }
}

// FALSE leaves each message to the dialog manager's default handling, so the windows show what the
// templates alone produce.
INT_PTR CALLBACK PassiveDialogProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

TEST_F(ResourceLibraries, window_manager_builds_the_dialogs_of_predefined_controls) {
  // The popup parents the page, the page its item area, as the sheet does.
  // (840 and 820 also hold common controls, which the property-sheet host
  // registers.)
  HWND setting = CreateDialogParamW(dialogs_, MAKEINTRESOURCEW(861), nullptr, PassiveDialogProc, 0);
  // Fatal, since this window is the parent of the next one; the same goes for the page and its
  // item area.
  ASSERT_NE(setting, nullptr) << GetLastError();
  HWND page = CreateDialogParamW(dialogs_, MAKEINTRESOURCEW(800), setting, PassiveDialogProc, 0);
  ASSERT_NE(page, nullptr) << GetLastError();
  HWND area = CreateDialogParamW(dialogs_, MAKEINTRESOURCEW(802), page, PassiveDialogProc, 0);
  ASSERT_NE(area, nullptr) << GetLastError();
  const std::pair<HWND, WORD> built[] = {{setting, 861}, {page, 800}, {area, 802}};
  for (const auto& [window, id] : built) {
    const DialogCase& c = *std::find_if(std::begin(kDialogs), std::end(kDialogs),
                                        [id = id](const DialogCase& d) { return d.id == id; });
    SCOPED_TRACE(c.id);
    char16_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    EXPECT_EQ(std::u16string(caption), c.caption);
    for (uint32_t control : c.controls)
      EXPECT_NE(GetDlgItem(window, static_cast<int>(control)), nullptr) << control;
  }
  char16_t text[64] = {};
  GetWindowTextW(GetDlgItem(setting, 864), text, 64);
  EXPECT_EQ(std::u16string(text), u"Forbid editing");
  // Destroying a window takes its descendants with it, so this one call removes the popup, the
  // page and the item area.
  DestroyWindow(setting);
}

// Group icons and cursors: {reserved 0, type, count}, then 14 bytes per image
// naming the image resource that holds the picture.
void ExpectGroupResolves(HMODULE module, WORD group, bool cursor, WORD language) {
  SCOPED_TRACE(testing::Message() << (cursor ? "cursor group " : "icon group ") << group);
  Bytes b = Find(module, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, group, language);
  ASSERT_TRUE(b) << GetLastError();
  ASSERT_GE(b.size, 6u);
  EXPECT_EQ(Le16(b.data), 0);
  EXPECT_EQ(Le16(b.data + 2), cursor ? 2 : 1);
  const size_t count = Le16(b.data + 4);
  ASSERT_GE(count, 1u);
  // The directory must be exactly as long as its count says: one image makes 20 bytes, three make
  // 48.
  ASSERT_EQ(b.size, 6 + 14 * count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = b.data + 6 + 14 * i;
    // The last word of an entry is the id of the image resource, and the four bytes before it are
    // that image's size.
    const WORD image = Le16(e + 12);
    const uint32_t declared = Le32(e + 8);
    Bytes img = Find(module, cursor ? RT_CURSOR : RT_ICON, image, language);
    ASSERT_TRUE(img) << "image " << image;
    EXPECT_EQ(img.size, declared);
    // A cursor image starts with its hot spot.
    const Bytes dib{img.data + (cursor ? 4 : 0), img.size - (cursor ? 4 : 0)};
    const DibView v = ReadDib(dib);
    EXPECT_EQ(v.headerSize, 40u);
    // An icon entry stores its width in a single byte, where 0 stands for 256; a cursor entry uses
    // a 16-bit word.
    const int width = cursor ? Le16(e) : (e[0] ? e[0] : 256);
    EXPECT_EQ(v.width, width);
    // The header counts picture and mask as one stacked bitmap, so a 32-pixel image declares a
    // height of 64. The pictures are expected to be square.
    EXPECT_EQ(v.height, 2 * width) << "image and mask";
    // Picture and AND mask both lie inside the resource.
    const size_t maskStride = ((size_t(v.width) + 31) / 32) * 4;
    // The width serves as the row count, as the declared height is doubled. A 32 by 32 image with
    // 16 colours needs 104 bytes of header and table, 16 * 32 for the picture and 4 * 32 for the
    // mask, 744 in all.
    EXPECT_GE(dib.size, v.bitsOffset + v.stride * v.width + maskStride * v.width);
  }
}

TEST_F(ResourceLibraries, dialog_library_icons_resolve_to_their_images) {
  for (WORD group : {920, 921, 922, 923, 925, 926, 927})
    ExpectGroupResolves(dialogs_, group, false, kEnglish);
}

// ---- both libraries ----

TEST_F(ResourceLibraries, version_blocks_name_each_library) {
  const struct {
    HMODULE* module;
    const char16_t* description;
  } cases[] = {{&dialogs_, u"Dialog Resource"}, {&images_, u"Dialog & Image Resource"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.description));
    Bytes b = Find(*c.module, RT_VERSION, 1, kJapanese);
    ASSERT_TRUE(b) << GetLastError();
    VersionNode root;
    ASSERT_TRUE(ReadVersionNode(b.data, b.size, root));
    EXPECT_EQ(root.key, u"VS_VERSION_INFO");
    // The root's value is the fixed version record of thirteen 32-bit fields. Its size is asserted
    // before the offsets below are read.
    ASSERT_EQ(root.valueBytes, 52u);
    EXPECT_EQ(Le32(root.value), 0xFEEF04BDu);
    // Each 32-bit half packs two numbers, the higher in the upper word, so the two halves together
    // read 1.0.0.1.
    EXPECT_EQ(Le32(root.value + 8), 0x00010000u) << "file version 1, 0";
    EXPECT_EQ(Le32(root.value + 12), 0x00000001u) << "file version 0, 1";
    const VersionNode* info = Child(root, u"StringFileInfo");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->children.size(), 1u);
    // The table's key is eight hex digits, language then code page; 0411 is kJapanese, 1041, in
    // hex.
    EXPECT_EQ(info->children[0].key.substr(0, 4), u"0411");
    const VersionNode* description = Child(info->children[0], u"FileDescription");
    ASSERT_NE(description, nullptr);
    std::u16string text;
    // Collects units up to the terminator, which the value length may include. Testing i + 1 keeps
    // an odd last byte from being read as half a unit.
    for (size_t i = 0; i + 1 < description->valueBytes; i += 2) {
      const char16_t unit = Le16(description->value + i);
      if (!unit) break;
      text += unit;
    }
    EXPECT_EQ(text, c.description);
  }
}

TEST_F(ResourceLibraries, each_library_exports_only_its_entry) {
  for (const char* file : {"QUARTENS.DLL", "QUARTENR.DLL"}) {
    SCOPED_TRACE(file);
    std::string out;
    ASSERT_EQ(
        quarten_test::RunCommand("nm -D --defined-only '" + DriverDir() + "/" + file + "'", &out),
        0);
    std::set<std::string> exported;
    size_t at = 0;
    while (at < out.size()) {
      size_t end = out.find('\n', at);
      // The last line may lack a newline; it then runs to the end of the output, and the step past
      // it ends the loop.
      if (end == std::string::npos) end = out.size();
      const std::string line = out.substr(at, end - at);
      at = end + 1;
      const size_t space = line.rfind(' ');
      // A line reads address, type letter, name. The last space stands before the name, so the
      // character just before it is the type: T for code, W for a weak symbol. Lines of other
      // types are not collected.
      if (space != std::string::npos && space >= 2 &&
          (line[space - 1] == 'T' || line[space - 1] == 'W'))
        exported.insert(line.substr(space + 1));
    }
    EXPECT_EQ(exported, (std::set<std::string>{"DllInitialize", "DllMain"}));

    HMODULE module = LoadLibraryW(DriverPath(file).c_str());
    ASSERT_NE(module, nullptr);
    using Entry = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
    auto entry = reinterpret_cast<Entry>(GetProcAddress(module, "DllInitialize"));
    ASSERT_NE(entry, nullptr);
    // The entry is called directly, in addition to whatever the loader did, and must accept all
    // four reasons.
    for (DWORD reason :
         {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH})
      EXPECT_EQ(entry(module, reason, nullptr), TRUE) << reason;
    FreeLibrary(module);
  }
}

// ---- QUARTENR: strings ----

struct IdRange {
  // Both ends belong to the range.
  UINT first, last;
};

// The string ids the driver's libraries look up, by range; the paper names
// (8001 to 8975, in groups) are counted apart.
const IdRange kStringRanges[] = {
    {1, 17},      {2001, 2051}, {4008, 4009}, {4026, 4029}, {4039, 4047}, {6027, 6039},
    {6054, 6058}, {6061, 6061}, {6063, 6065}, {6073, 6076}, {6078, 6088}, {6101, 6111},
    {6201, 6215}, {7227, 7231}, {7237, 7237}, {7245, 7247}, {7301, 7308}, {7501, 7505},
    {7507, 7523}, {7900, 7901}, {9001, 9002}, {9004, 9062}, {9950, 9953}, {9955, 9955},
};

TEST_F(ResourceLibraries, every_listed_string_id_resolves_and_nothing_outside_the_ranges) {
  for (const auto& r : kStringRanges)
    for (UINT id = r.first; id <= r.last; ++id)
      EXPECT_FALSE(Text(images_, id).empty()) << "string " << id;
  int total = 0, paperNames = 0;
  // The counter is wider than 16 bits on purpose of the bound: a 16-bit one would wrap from 0xFFFF
  // to 0 and never finish.
  for (UINT id = 0; id <= 0xFFFF; ++id) {
    if (Text(images_, id).empty()) continue;
    ++total;
    if (id >= 8001 && id <= 8975) {
      ++paperNames;
      continue;
    }
    const bool listed =
        std::any_of(std::begin(kStringRanges), std::end(kStringRanges),
                    [id](const IdRange& r) { return id >= r.first && id <= r.last; });
    EXPECT_TRUE(listed) << "string " << id << " is outside the listed ranges";
  }
  // The listed ranges hold 253 ids without overlap, so with all of them present 259 paper names
  // make up the rest. Adding or removing a string means changing this number too.
  EXPECT_EQ(total, 512);
  EXPECT_FALSE(Text(images_, 8001).empty());
  EXPECT_FALSE(Text(images_, 8975).empty());
  EXPECT_GT(paperNames, 0);
}

TEST_F(ResourceLibraries, strings_with_fixed_texts_read_as_given) {
  // Rows with an empty text state that the id has no string: 18, 2052 and 9954 lie just past the
  // end of a listed range, and 8000 just before the paper names.
  const struct {
    UINT id;
    const char16_t* text;
  } fixed[] = {
      {9950, u"PaperCassette1"},
      {9951, u"PaperCassette2"},
      {9952, u"PaperCassette3"},
      {9953, u"PaperCassette4"},
      {9955, u"PaperCassette5"},
      {9954, u""},
      {9015, u"None"},
      {9016, u"DuplexNoTumble"},
      {9017, u"DuplexTumble"},
      {9002, u"ドライババージョン : %x.%02x"},
      {17, u"%sは、%sが%sのときに使用できます。"},
      {18, u""},
      {2052, u""},
      {8000, u""},
  };
  for (const auto& f : fixed) EXPECT_EQ(Text(images_, f.id), f.text) << "string " << f.id;

  // The message that names two conflicting settings fills four placeholders.
  const std::u16string conflict = Text(images_, 4);
  size_t placeholders = 0;
  // The search resumes two units further on, past the placeholder just found, so none is counted
  // twice.
  for (size_t at = conflict.find(u"%s"); at != std::u16string::npos;
       at = conflict.find(u"%s", at + 2))
    ++placeholders;
  EXPECT_EQ(placeholders, 4u);
}

TEST_F(ResourceLibraries, string_table_is_japanese_only) {
  // Block 1 holds ids 0 to 15; block 622 holds 9936 to 9951.
  for (WORD block : {1, 126, 622}) {
    // A block holds sixteen ids starting at 16 * (block - 1), so block 126 covers 2000 to 2015.
    EXPECT_TRUE(Find(images_, RT_STRING, block, kJapanese)) << block;
    HRSRC english = FindResourceExW(images_, RT_STRING, MAKEINTRESOURCEW(block), kEnglish);
    ASSERT_NE(english, nullptr) << "falls back to the only language";
    // Equal addresses show that the English request reached the very same block, not a second copy
    // in another language.
    EXPECT_EQ(LockResource(LoadResource(images_, english)),
              Find(images_, RT_STRING, block, kJapanese).data);
  }
}

// ---- QUARTENR: pictures ----

struct PairCase {
  // One mask may serve several pictures, as 1063 does for seven of them, so a change to its size
  // or shape touches them all.
  WORD image, mask;
  int width, height;  // of the whole bitmap (strips hold several cells)
};

// From 192/193 on: the Basics page's pictures beside orientation, collate and
// divide, its output paper picture and output methods, then the Finish
// page's folding modes.
const PairCase kPairs[] = {
    {178, 180, 32, 160},      {371, 372, 144, 135},     {480, 481, 16, 64},
    {482, 483, 16, 32},       {1067, 1063, 16, 16},     {1068, 1063, 16, 16},
    {1069, 1063, 16, 16},     {1070, 1063, 16, 16},     {1071, 1063, 16, 16},
    {1072, 1063, 16, 16},     {1073, 1063, 16, 16},     {5191, 5190, 32, 384},
    {1008, 1007, 32, 128},    {1024, 1036, 140, 104},   {1035, 1047, 140, 104},
    {1074, 1075, 140, 104},   {1080, 1081, 140, 104},   {469, 470, 96, 92},
    {1020, 1021, 96, 92},     {1022, 1023, 96, 92},     {471, 472, 32, 32},
    {6050, 6051, 32, 896},    {9956, 9957, 24, 16},     {10034, 10035, 45, 15},
    {11000, 11001, 150, 108}, {11002, 11003, 150, 108}, {11309, 11310, 16, 16},
    {11307, 11310, 16, 16},   {11308, 11310, 16, 16},   {11311, 11306, 16, 16},
    {11312, 11306, 16, 16},   {11305, 11306, 16, 16},   {192, 193, 20, 20},
    {408, 409, 20, 20},       {194, 195, 20, 20},       {196, 197, 20, 20},
    {6073, 6074, 20, 20},     {6075, 6076, 20, 20},     {431, 432, 16, 16},
    {767, 768, 32, 32},       {769, 770, 32, 32},       {771, 772, 32, 32},
    {773, 774, 32, 32},       {775, 776, 32, 32},       {777, 778, 32, 32},
    {779, 780, 32, 32},       {781, 782, 32, 32},       {11146, 11147, 32, 32},
    {11148, 11149, 32, 32},   {1153, 1154, 32, 32},     {1155, 1156, 32, 32},
    {1157, 1158, 32, 32},     {988, 979, 32, 32},       {990, 991, 32, 32},
    {992, 993, 32, 32},       {994, 995, 32, 32},       {1004, 1005, 32, 32},
    {1006, 999, 32, 32},      {980, 981, 32, 32},       {982, 983, 32, 32},
    {984, 985, 32, 32},       {986, 987, 32, 32},       {998, 989, 32, 32},
    {1000, 1001, 32, 32},     {996, 997, 32, 32},       {1141, 1142, 32, 32},
    {1002, 1003, 32, 32},     {449, 450, 32, 128},      {451, 452, 32, 128},
    {6069, 6070, 32, 256},    {6071, 6072, 32, 256},    {963, 964, 32, 32},
    {978, 977, 32, 32},       {1145, 1146, 32, 32},
};

// A picture whose header, colour table and rows (bytes per row x height) all
// lie inside the resource: what a loader copying its bits relies on.
void ExpectCompleteDib(const Bytes& b, int width, int height, const char* what) {
  SCOPED_TRACE(what);
  // This assertion leaves only the helper; the calling test goes on with its next picture.
  ASSERT_GE(b.size, 40u);
  const DibView v = ReadDib(b);
  EXPECT_EQ(v.headerSize, 40u);
  EXPECT_EQ(v.width, width);
  // The height is compared with its sign, so a top-down bitmap, stored with a negative height,
  // fails here.
  EXPECT_EQ(v.height, height) << "bottom-up rows";
  EXPECT_EQ(v.planes, 1);
  EXPECT_EQ(v.compression, 0u);
  EXPECT_TRUE(v.bitCount == 1 || v.bitCount == 8 || v.bitCount == 24) << v.bitCount;
  // Extra bytes at the end are allowed. A 32 by 160 picture at 8 bits with a full table needs at
  // least 1064 + 32 * 160 = 6184.
  EXPECT_GE(b.size, v.bitsOffset + v.stride * size_t(height));
}

TEST_F(ResourceLibraries, masked_pictures_come_in_pairs_of_one_size) {
  for (const auto& p : kPairs) {
    SCOPED_TRACE(testing::Message() << p.image << "/" << p.mask);
    Bytes image = Find(images_, RT_BITMAP, p.image, kJapanese);
    Bytes mask = Find(images_, RT_BITMAP, p.mask, kJapanese);
    ASSERT_TRUE(image);
    ASSERT_TRUE(mask);
    ExpectCompleteDib(image, p.width, p.height, "image");
    ExpectCompleteDib(mask, p.width, p.height, "mask");
    EXPECT_EQ(ReadDib(mask).bitCount, 1) << "masks are one bit";
  }
  // The colour-matching sample is an 8-bit picture with a colour table.
  const DibView sample = ReadDib(Find(images_, RT_BITMAP, 371, kJapanese));
  EXPECT_EQ(sample.bitCount, 8);
  EXPECT_GT(sample.colours, 2u);
}

TEST_F(ResourceLibraries, masked_pictures_are_clear_where_the_mask_is_white) {
  // Drawn as mask AND then image XOR: where the mask bit is 1 (white) the
  // image must be black or the background shows through in the wrong colour.
  for (const auto& p : kPairs) {
    if (p.image == 371) continue;  // the sample is opaque and drawn as is
    SCOPED_TRACE(p.image);
    Bytes image = Find(images_, RT_BITMAP, p.image, kJapanese);
    Bytes mask = Find(images_, RT_BITMAP, p.mask, kJapanese);
    const DibView iv = ReadDib(image), mv = ReadDib(mask);
    // The loop below takes one byte as one pixel, which is true only at this depth.
    ASSERT_EQ(iv.bitCount, 8);
    // Mask colour table entry 1 is white.
    ASSERT_EQ(Le32(mask.data + mv.headerSize + 4) & 0xFFFFFF, 0xFFFFFFu);
    int clear = 0;
    for (int y = 0; y < iv.height; ++y)
      for (int x = 0; x < iv.width; ++x) {
        // Eight mask pixels share a byte with the leftmost in the top bit: x = 10 is byte 1, bit
        // 0x80 >> 2 = 0x20. Image and mask store their rows in the same order, so one y addresses
        // the same row in both.
        const uint8_t bits = mask.data[mv.bitsOffset + y * mv.stride + x / 8];
        if (!(bits & (0x80 >> (x % 8)))) continue;
        ++clear;
        const uint8_t index = image.data[iv.bitsOffset + y * iv.stride + x];
        // Fatal, to keep the table lookup that follows inside the colour table.
        ASSERT_LT(index, iv.colours);
        // The colour is looked up, since black need not be entry 0. The mask drops the entry's
        // fourth byte, which is not part of the colour.
        EXPECT_EQ(Le32(image.data + iv.headerSize + 4 * index) & 0xFFFFFF, 0u) << x << "," << y;
      }
    EXPECT_GT(clear, 0) << "every masked picture leaves some background";
  }
}

TEST_F(ResourceLibraries, rendering_side_finds_pictures_through_the_engine) {
  std::u16string path = DriverPath("QUARTENR.DLL");
  HANDLE engine = EngLoadModule(path.data());
  ASSERT_NE(engine, nullptr);
  ULONG size = 0;
  // The engine call takes the resource type as a plain number; 2 is the bitmap type, the same as
  // RT_BITMAP.
  const void* bits = EngFindResource(engine, 178, 2, &size);
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(size, Find(images_, RT_BITMAP, 178, kJapanese).size);
  // Starting from a nonzero value proves that the failed lookup itself sets the size to 0.
  size = 7;
  EXPECT_EQ(EngFindResource(engine, 179, 2, &size), nullptr);
  EXPECT_EQ(size, 0u);
  EngFreeModule(engine);
}

TEST_F(ResourceLibraries, image_library_icons_and_cursors_resolve_to_their_images) {
  for (WORD group : {453, 454, 456, 473, 474, 1122, 1123, 1139, 1140})
    ExpectGroupResolves(images_, group, false, kJapanese);
  for (WORD group : {10032, 10033}) ExpectGroupResolves(images_, group, true, kJapanese);
}

TEST_F(ResourceLibraries, wait_animation_is_a_playable_avi) {
  HRSRC found = FindResourceW(images_, MAKEINTRESOURCEW(11141), u"AVI");
  ASSERT_NE(found, nullptr) << GetLastError();
  const auto* avi = static_cast<const uint8_t*>(LockResource(LoadResource(images_, found)));
  const size_t size = SizeofResource(images_, found);
  ASSERT_GE(size, 12u);
  ASSERT_EQ(std::memcmp(avi, "RIFF", 4), 0);
  // The RIFF length leaves out its own tag and length field, hence the 8.
  ASSERT_EQ(Le32(avi + 4) + 8, size);
  ASSERT_EQ(std::memcmp(avi + 8, "AVI ", 4), 0);

  // Walk the chunks: the main header's frame count, the stream format and
  // the frames of the 'movi' list must agree, each frame a full picture.
  uint32_t declaredFrames = 0, indexed = 0;
  // Set when the stream format is met and compared only after the walk, so the comparison does not
  // depend on the order of the chunks.
  size_t frameBytes = 0;
  int32_t width = 0, height = 0;
  uint16_t bitCount = 0;
  std::vector<size_t> frames;
  // Chunks in file order; a list's chunks are read where the list stands.
  std::vector<std::pair<size_t, size_t>> open{{12, size}};
  while (!open.empty()) {
    // These are references into the stack's top entry. Pushing a list may move the stack's
    // storage, so the position is copied and advanced first, and neither name is used after the
    // push.
    auto& [at, end] = open.back();
    // Fewer than eight bytes cannot hold a chunk header, so this level is finished and the walk
    // returns to the enclosing one.
    if (at + 8 > end) {
      open.pop_back();
      continue;
    }
    const uint8_t* id = avi + at;
    const size_t length = Le32(avi + at + 4);
    // Keeps the chunk inside its list, which also makes the reads from its body below stay within
    // the resource once their own length is known.
    ASSERT_LE(at + 8 + length, end) << "chunk passes its list";
    const uint8_t* body = avi + at + 8;
    const size_t chunk = at;
    // Chunks start on even offsets: a body of 5 bytes is followed by one pad byte, so the step is
    // 8 + 5 + 1 = 14.
    at += 8 + length + (length & 1);
    if (!std::memcmp(id, "LIST", 4)) {
      // A list's body begins with a four-byte list type, so its first chunk stands 12 bytes in.
      // The end is counted from the body at 8, as the length includes that type.
      open.push_back({chunk + 12, chunk + 8 + length});
    } else if (!std::memcmp(id, "avih", 4)) {
      ASSERT_GE(length, 56u);
      declaredFrames = Le32(body + 16);
      EXPECT_EQ(Le32(body + 24), 1u) << "one stream";
    } else if (!std::memcmp(id, "strh", 4)) {
      EXPECT_EQ(std::memcmp(body, "vids", 4), 0);
    } else if (!std::memcmp(id, "strf", 4)) {
      // For a video stream the format is a bitmap info header, so the bitmap reader gives the
      // frame size as row stride times height.
      const DibView v = ReadDib({body, length});
      width = v.width, height = v.height, bitCount = v.bitCount;
      EXPECT_EQ(v.compression, 0u);
      frameBytes = v.stride * size_t(v.height);
    } else if (!std::memcmp(id, "00db", 4)) {
      // The tag means an uncompressed picture of stream 0.
      frames.push_back(length);
    } else if (!std::memcmp(id, "idx1", 4)) {
      // Index entries are 16 bytes each, one for every frame, as the last check demands.
      indexed = static_cast<uint32_t>(length / 16);
    }
  }
  for (size_t bytes : frames) EXPECT_EQ(bytes, frameBytes) << "every frame is a full picture";
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  EXPECT_EQ(bitCount, 8);
  EXPECT_GT(frames.size(), 1u);
  EXPECT_EQ(frames.size(), declaredFrames);
  EXPECT_EQ(indexed, frames.size());
}

}  // namespace
