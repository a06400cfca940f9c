/*
 * Checks the platform's Win32-style resource calls against a fixture library whose contents are
 * known down to the byte. Most checks go through a fixture that loads the library before the test
 * and frees it afterwards, so a test that unloads it early must also clear the shared handle. A
 * helper turns find, load, lock and size into a plain byte vector, which is compared with source
 * files on disk, with literals or with views parsed from menu and dialog templates. Table-driven
 * suites cover strings, language choice and misses, while the later tests cover bitmaps, icon
 * sharing, data-file loads and the engine calls.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_resource.h"
#include "platform/win_user_control.h"
#include "platform/win_user_draw.h"
#include "tests/platform/resources/template_view.h"
#include "tests/support/state_root.h"

using quarten_test::W;

namespace {

const std::string kResFix = std::string(QUARTEN_RESFIX_DIR) + "/RESFIX.DLL";
const std::string kSources = QUARTEN_RESFIX_SOURCES;

// A file that cannot be opened gives an empty vector and no error of its own, so the size asserts
// in the callers are what turn a missing source file into a clear stop.
std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Reads low byte first, so bytes 34 12 give 0x1234. Past the end it answers 0xDEAD instead of
// reading out of bounds, so a resource that is too short fails a comparison and does not crash the
// test.
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return at + 2 <= b.size() ? static_cast<uint16_t>(b[at] | b[at + 1] << 8) : 0xDEAD;
}
// Checks the full four bytes up front, so neither half can be the 0xDEAD marker. The high half is
// widened before the shift because a 16-bit value would otherwise be promoted to a signed int and
// could overflow.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return at + 4 <= b.size() ? Le16(b, at) | static_cast<uint32_t>(Le16(b, at + 2)) << 16
                            : 0xDEADBEEF;
}

// The fixture library, fully loaded for each test.
class Resources : public quarten_test::StateRootTest {
 protected:
  // The assert stops the test body from running when the load fails, but TearDown still runs,
  // which is one reason it tests the handle for null.
  void SetUp() override {
    StateRootTest::SetUp();
    module_ = LoadLibraryW(W(kResFix).c_str());
    ASSERT_NE(module_, nullptr) << GetLastError();
  }
  // Unwinds in the reverse order of SetUp. Tests that free the library themselves set module_ to
  // null so that it is not freed a second time here.
  void TearDown() override {
    if (module_) FreeLibrary(module_);
    StateRootTest::TearDown();
  }
  // The bytes of a resource through find, load, lock and size.
  std::vector<uint8_t> Bytes(LPCWSTR type, LPCWSTR name, WORD language = 0,
                             HMODULE module = nullptr, bool exact = false) {
    // Null stands for the fixture library here, so this helper cannot reach the running program's
    // own resources; the test for module null calls the API directly.
    HMODULE from = module ? module : module_;
    // The two calls take type and name in opposite order. The language counts only when exact is
    // true; otherwise it is dropped without notice.
    HRSRC found =
        exact ? FindResourceExW(from, type, name, language) : FindResourceW(from, name, type);
    if (!found) {
      // A fatal assert cannot be used in a function that returns a value, so a failure is recorded
      // and an empty vector goes back to the caller.
      ADD_FAILURE() << "resource not found, error " << GetLastError();
      return {};
    }
    HGLOBAL loaded = LoadResource(from, found);
    auto* data = static_cast<const uint8_t*>(LockResource(loaded));
    if (!data) {
      ADD_FAILURE() << "resource not loaded";
      return {};
    }
    // The bytes are copied out, so the result stays valid after the module is unloaded.
    return std::vector<uint8_t>(data, data + SizeofResource(from, found));
  }
  HMODULE module_ = nullptr;
};

// ---- string tables ----

struct StringCase {
  // bufferMax counts characters including the terminator, while answer is the length without it.
  // With room for 6, "first of block two" becomes "first" and the answer is 5.
  const char* name;
  UINT id;
  int bufferMax;
  int answer;
  const char16_t* text;
};

// An id lives in block id / 16 + 1 at slot id % 16: 15 is the last slot of block 1, 16 opens block
// 2, and 40 falls in the absent block 3. The id 0x10010 has low 16 bits 0x10, which is 16, so
// cutting it down to 16 bits would wrongly find "first of block two".
const StringCase kStringCases[] = {
    {"first_slot_of_first_block", 1, 64, 2, u"一般"},
    {"last_slot_of_first_block", 15, 64, 17, u"last of block one"},
    {"first_slot_of_second_block", 16, 64, 18, u"first of block two"},
    {"placeholders_kept", 17, 64, 20, u"%sは、%sが%sのときに使用できます。"},
    {"high_block", 9950, 64, 14, u"PaperCassette1"},
    {"after_the_unused_id", 9955, 64, 14, u"PaperCassette5"},
    {"escapes_decoded", 1601, 64, 22, u"tab\tand \"quotes\" and \u00e9"},
    {"truncated_and_terminated", 16, 6, 5, u"first"},
    {"room_for_the_terminator_only", 16, 1, 0, u""},
    {"empty_slot_inside_a_block", 9954, 64, 0, u""},
    {"missing_block", 40, 64, 0, u""},
    {"id_above_16_bits", 0x10010, 64, 0, u""},
};

class LoadString : public Resources, public ::testing::WithParamInterface<StringCase> {};

TEST_P(LoadString, answers_length_and_terminated_text) {
  const StringCase& c = GetParam();
  // The filler exposes a missing terminator, since the text read back would then run on into '#'
  // characters. At 80 characters the buffer is longer than the largest bufferMax, 64.
  std::u16string buffer(80, u'#');
  EXPECT_EQ(LoadStringW(module_, c.id, buffer.data(), c.bufferMax), c.answer);
  EXPECT_EQ(std::u16string(buffer.c_str()), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadString, ::testing::ValuesIn(kStringCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With a size of zero the buffer argument is taken as the address of a pointer, and the call
// stores there where the text lies inside the resource. The strings in a block are counted, not
// terminated, so the returned length is needed to read one.
TEST_F(Resources, load_string_with_size_zero_answers_a_read_only_pointer) {
  LPCWSTR text = nullptr;
  int length = LoadStringW(module_, 16, reinterpret_cast<LPWSTR>(&text), 0);
  ASSERT_EQ(length, 18);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text, length), u"first of block two");

  // Starting from a pointer that is not null proves that a miss overwrites it with null and does
  // not leave the old value standing.
  text = reinterpret_cast<LPCWSTR>(0x1);
  EXPECT_EQ(LoadStringW(module_, 40, reinterpret_cast<LPWSTR>(&text), 0), 0);
  EXPECT_EQ(text, nullptr);
}

TEST_F(Resources, load_string_misses_say_why) {
  WCHAR buffer[8];
  EXPECT_EQ(LoadStringW(module_, 40, buffer, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  // Id 1 does exist, so the failure here comes from the null buffer paired with a nonzero size,
  // and the error must differ from that of a missing string.
  EXPECT_EQ(LoadStringW(module_, 1, nullptr, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Resources, string_blocks_hold_sixteen_counted_strings) {
  // Block 623 holds ids 9952-9967: three names, the unused 9954, the fifth name.
  std::vector<uint8_t> block =
      Bytes(RT_STRING, MAKEINTRESOURCEW(9952 / 16 + 1), 1041, nullptr, true);
  size_t at = 0;
  std::vector<uint16_t> lengths;
  for (int slot = 0; slot < 16; ++slot) {
    lengths.push_back(Le16(block, at));
    // Steps over the two-byte length and two bytes per UTF-16 unit. Three names of 14 take 30
    // bytes each and thirteen empty slots take 2 each, 116 in all, so ending exactly at the block
    // size rules out terminators and padding.
    at += 2 + 2u * lengths.back();
  }
  EXPECT_EQ(at, block.size());
  EXPECT_EQ(lengths, (std::vector<uint16_t>{14, 14, 0, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// ---- finding ----

struct LanguageCase {
  const char* name;
  WORD wanted;
  uint8_t answer;  // the one byte of RCDATA 7 (0x00 neutral, 0x11 Japanese, 0x09 English)
};

// A language id keeps its primary language in the low ten bits. 1033 is 0x409 and
// MAKELANGID(LANG_ENGLISH, 0x02) is 0x809, so both have primary 9 and share the English byte. 1031
// is 0x407, primary 7, which matches neither stored language and falls to neutral.
const LanguageCase kLanguageCases[] = {
    {"exact_japanese", 1041, 0x11},
    {"exact_english", 1033, 0x09},
    {"same_primary_language", MAKELANGID(LANG_ENGLISH, 0x02), 0x09},
    {"other_language_takes_neutral", 1031, 0x00},
    {"neutral_asked", 0, 0x00},
};

class FindLanguage : public Resources, public ::testing::WithParamInterface<LanguageCase> {};

// Passes exact as true; without it the helper would ignore the language and the cases would all
// make the same lookup.
TEST_P(FindLanguage, chooses_exact_then_primary_then_neutral) {
  std::vector<uint8_t> bytes =
      Bytes(RT_RCDATA, MAKEINTRESOURCEW(7), GetParam().wanted, nullptr, true);
  EXPECT_EQ(bytes, std::vector<uint8_t>{GetParam().answer});
}

INSTANTIATE_TEST_SUITE_P(Cases, FindLanguage, ::testing::ValuesIn(kLanguageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers both lookup paths, one with English asked for and one with no language given, and both
// must arrive at the same byte.
TEST_F(Resources, a_resource_in_one_language_is_found_from_any) {
  EXPECT_EQ(Bytes(RT_RCDATA, MAKEINTRESOURCEW(8), 1033, nullptr, true), std::vector<uint8_t>{0x88});
  EXPECT_EQ(Bytes(RT_RCDATA, MAKEINTRESOURCEW(8)), std::vector<uint8_t>{0x88});
}

struct MissCase {
  const char* name;
  LPCWSTR type;
  LPCWSTR resource;
  DWORD error;
};

// The type is judged before the name, so a name error means the type was found. "#179" is read as
// the number 179 and not as a name. Id 2 exists as an icon image, yet that must not satisfy a
// lookup under type 259.
const MissCase kMissCases[] = {
    {"type_not_present", RT_ACCELERATOR, MAKEINTRESOURCEW(1), ERROR_RESOURCE_TYPE_NOT_FOUND},
    {"named_type_not_present", u"NOPE", MAKEINTRESOURCEW(1), ERROR_RESOURCE_TYPE_NOT_FOUND},
    {"id_not_present", RT_BITMAP, MAKEINTRESOURCEW(999), ERROR_RESOURCE_NAME_NOT_FOUND},
    {"name_not_present", RT_RCDATA, u"OTHER", ERROR_RESOURCE_NAME_NOT_FOUND},
    {"number_text_not_present", RT_BITMAP, u"#179", ERROR_RESOURCE_NAME_NOT_FOUND},
    {"id_of_another_type", MAKEINTRESOURCEW(259), MAKEINTRESOURCEW(2),
     ERROR_RESOURCE_NAME_NOT_FOUND},
};

class FindMiss : public Resources, public ::testing::WithParamInterface<MissCase> {};

TEST_P(FindMiss, answers_null_and_the_reason) {
  // Clears the last error so that the value checked below can only come from this lookup.
  SetLastError(0);
  EXPECT_EQ(FindResourceW(module_, GetParam().resource, GetParam().type), nullptr);
  EXPECT_EQ(GetLastError(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindMiss, ::testing::ValuesIn(kMissCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A module with no resources at all reports a different error from one that merely lacks the type,
// and a handle that is no module gets a third.
TEST_F(Resources, modules_without_resources_and_unknown_handles) {
  HMODULE system = LoadLibraryW(u"KERNEL32.DLL");
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(FindResourceW(system, MAKEINTRESOURCEW(1), RT_RCDATA), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
  FreeLibrary(system);

  // Its address is a valid, non-null pointer that belongs to no module or resource, so the calls
  // have to recognise their own handles and cannot rely on a null check.
  int notAModule = 0;
  EXPECT_EQ(FindResourceW(reinterpret_cast<HMODULE>(&notAModule), MAKEINTRESOURCEW(1), RT_RCDATA),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // An HRSRC that is not one is refused, not read.
  EXPECT_EQ(LoadResource(module_, reinterpret_cast<HRSRC>(&notAModule)), nullptr);
  EXPECT_EQ(SizeofResource(module_, reinterpret_cast<HRSRC>(&notAModule)), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Text of the form "#n" means the number n, so "#1" equals id 1 and "#10" equals RT_RCDATA. Other
// text is matched without regard to case.
TEST_F(Resources, names_and_types_by_text_ignore_case_and_read_number_text) {
  const std::vector<uint8_t> glyphs = ReadFileBytes(kSources + "/glyphset.bin");
  ASSERT_EQ(glyphs.size(), 16u);
  EXPECT_EQ(Bytes(u"GLYPHSET", MAKEINTRESOURCEW(1)), glyphs);
  EXPECT_EQ(Bytes(u"glyphset", u"#1"), glyphs);
  EXPECT_EQ(Bytes(RT_RCDATA, u"settings"), (std::vector<uint8_t>{0xAA, 0xBB}));
  EXPECT_EQ(Bytes(u"#10", u"SETTINGS"), (std::vector<uint8_t>{0xAA, 0xBB}));
  EXPECT_EQ(Bytes(u"AVI", MAKEINTRESOURCEW(11141)), (std::vector<uint8_t>{'R', 'I', 'F', 'F'}));
  EXPECT_EQ(Bytes(MAKEINTRESOURCEW(259), MAKEINTRESOURCEW(1)).size(), 8u);
}

TEST_F(Resources, the_program_itself_is_module_null) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_RCDATA);
  ASSERT_NE(found, nullptr) << GetLastError();
  auto* data = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  ASSERT_NE(data, nullptr);
  // The data carries no terminator, so the string is built from the size of the resource.
  EXPECT_EQ(std::string(data, SizeofResource(nullptr, found)), "prog");
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(178), RT_BITMAP), nullptr)
      << "the library's are its own";
  // The error names the type, not the id: the program holds no bitmaps, and the lookup must not
  // stray into the loaded fixture library.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

// ---- bitmaps, icons, cursors ----

TEST_F(Resources, bitmap_is_the_file_without_its_file_header) {
  const std::vector<uint8_t> file = ReadFileBytes(kSources + "/tiny.bmp");
  ASSERT_EQ(file.size(), 70u);
  // A bitmap file opens with a 14-byte file header that the resource drops, leaving 56 of the 70
  // bytes.
  EXPECT_EQ(Bytes(RT_BITMAP, MAKEINTRESOURCEW(178)),
            std::vector<uint8_t>(file.begin() + 14, file.end()));
}

// A picture loaded again is a bitmap of its own with the resource's pixels,
// whatever was drawn into one loaded before.
TEST_F(Resources, each_load_of_a_bitmap_is_its_own_copy) {
  // Reads the picture through a temporary memory DC. The old object is selected back before the DC
  // goes, because a bitmap can be in only one DC at a time and must be free again for the caller
  // to draw into or delete.
  auto pixels = [](HBITMAP bitmap) {
    std::vector<COLORREF> out;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    for (int y = 0; y < info.bmHeight; ++y)
      for (int x = 0; x < info.bmWidth; ++x) out.push_back(GetPixel(dc, x, y));
    SelectObject(dc, previous);
    DeleteDC(dc);
    return out;
  };
  HBITMAP first = LoadBitmapW(module_, MAKEINTRESOURCEW(178));
  ASSERT_NE(first, nullptr);
  const std::vector<COLORREF> original = pixels(first);
  // Two empty lists would compare equal and let the later checks pass without looking at a single
  // pixel.
  ASSERT_FALSE(original.empty());
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, first);
  // Inverting the destination changes the colours whatever they were, so the picture is sure to
  // differ from the original.
  PatBlt(dc, 0, 0, 64, 64, DSTINVERT);
  SelectObject(dc, previous);
  DeleteDC(dc);
  EXPECT_NE(pixels(first), original);
  // The inverted bitmap is still alive here, so a cached handle or shared pixels would show. The
  // second round also proves that deleting a copy leaves the resource usable.
  for (int load = 0; load < 2; ++load) {
    HBITMAP again = LoadBitmapW(module_, MAKEINTRESOURCEW(178));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(pixels(again), original);
    DeleteObject(again);
  }
  DeleteObject(first);
}

// The file's directory has 16-byte entries ending in a 32-bit offset, while the group has 14-byte
// entries ending in a 16-bit image id. After 6 + 2 * 16 = 38 bytes comes the first image, and 38 +
// 64 = 102 is where the second starts.
TEST_F(Resources, icon_file_splits_into_images_and_a_group) {
  const std::vector<uint8_t> file = ReadFileBytes(kSources + "/tiny.ico");
  std::vector<uint8_t> group = Bytes(RT_GROUP_ICON, MAKEINTRESOURCEW(920));
  ASSERT_EQ(group.size(), 6u + 2 * 14);
  EXPECT_EQ(Le16(group, 0), 0);
  EXPECT_EQ(Le16(group, 2), 1);  // icons
  EXPECT_EQ(Le16(group, 4), 2);
  struct {
    uint8_t width;
    uint16_t planes, bitCount;
    uint32_t size, fileOffset;
    uint16_t id;
  } const expected[] = {{2, 1, 32, 64, 38, 1},
                        {4, 1, 32, 120, 102, 2}};  // the second from its DIB header
  for (size_t i = 0; i < 2; ++i) {
    // Entries follow the 6-byte header, so they begin at 6 and 20.
    const size_t entry = 6 + 14 * i;
    SCOPED_TRACE(i);
    EXPECT_EQ(group[entry], expected[i].width);
    EXPECT_EQ(group[entry + 1], expected[i].width);
    EXPECT_EQ(Le16(group, entry + 4), expected[i].planes);
    EXPECT_EQ(Le16(group, entry + 6), expected[i].bitCount);
    EXPECT_EQ(Le32(group, entry + 8), expected[i].size);
    EXPECT_EQ(Le16(group, entry + 12), expected[i].id);
    EXPECT_EQ(Bytes(RT_ICON, MAKEINTRESOURCEW(expected[i].id)),
              std::vector<uint8_t>(file.begin() + expected[i].fileOffset,
                                   file.begin() + expected[i].fileOffset + expected[i].size));
  }
}

TEST_F(Resources, shared_icons_are_made_once_and_go_with_their_module) {
  // Later counts are compared with this starting value, so icons that exist already do not matter.
  // The icon, the cursor and the 16 by 16 icon add three, and the unshared one makes it four for a
  // while.
  const int before = Plat_GetIconCount();
  // Every load of the same icon or cursor hands out the one made first,
  // which DestroyIcon leaves alone.
  const HICON icon = LoadIconW(module_, MAKEINTRESOURCEW(920));
  ASSERT_NE(icon, nullptr);
  const HCURSOR cursor = LoadCursorW(module_, MAKEINTRESOURCEW(10032));
  ASSERT_NE(cursor, nullptr);
  const HANDLE small = LoadImageW(module_, MAKEINTRESOURCEW(920), IMAGE_ICON, 16, 16, LR_SHARED);
  ASSERT_NE(small, nullptr);
  EXPECT_NE(small, icon) << "another size is another icon";
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(LoadIconW(module_, MAKEINTRESOURCEW(920)), icon);
    EXPECT_EQ(LoadCursorW(module_, MAKEINTRESOURCEW(10032)), cursor);
    EXPECT_EQ(LoadImageW(module_, MAKEINTRESOURCEW(920), IMAGE_ICON, 16, 16, LR_SHARED), small);
    // Reports success although the shared icon stays; the next round must get the same handle
    // back.
    EXPECT_TRUE(DestroyIcon(icon));
  }
  EXPECT_EQ(Plat_GetIconCount(), before + 3);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  // GetIconInfo hands out bitmaps that belong to the caller, so they are deleted here. Its success
  // also shows that the icon outlived the hundred DestroyIcon calls.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  // An icon loaded for itself is the caller's own, to destroy.
  const HANDLE own = LoadImageW(module_, MAKEINTRESOURCEW(920), IMAGE_ICON, 16, 16, 0);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, small);
  EXPECT_EQ(Plat_GetIconCount(), before + 4);
  EXPECT_TRUE(DestroyIcon(static_cast<HICON>(own)));
  EXPECT_EQ(Plat_GetIconCount(), before + 3);
  // Unloading the module takes its shared icons along.
  ASSERT_TRUE(FreeLibrary(module_));
  // Keeps TearDown from freeing the library again.
  module_ = nullptr;
  EXPECT_EQ(Plat_GetIconCount(), before);
  EXPECT_FALSE(GetIconInfo(icon, &info));
}

// Cursor group entries hold width and height as 16-bit values, unlike the single bytes of icon
// entries. The height of 4 is 2 rows of image plus 2 of mask, and the size is the 64-byte picture
// plus 4 bytes of hot spot.
TEST_F(Resources, cursor_image_starts_with_its_hot_spot) {
  const std::vector<uint8_t> file = ReadFileBytes(kSources + "/tiny.cur");
  std::vector<uint8_t> group = Bytes(RT_GROUP_CURSOR, MAKEINTRESOURCEW(10032));
  ASSERT_EQ(group.size(), 6u + 14);
  EXPECT_EQ(Le16(group, 2), 2);  // cursors
  EXPECT_EQ(Le16(group, 6), 2);  // width
  EXPECT_EQ(Le16(group, 8), 4);  // height of image and mask
  EXPECT_EQ(Le16(group, 10), 1);
  EXPECT_EQ(Le16(group, 12), 32);
  EXPECT_EQ(Le32(group, 14), 4u + 64);
  const uint16_t id = Le16(group, 18);
  EXPECT_EQ(id, 3) << "images of icons and cursors share one numbering";
  std::vector<uint8_t> image = Bytes(RT_CURSOR, MAKEINTRESOURCEW(id));
  // The hot spot as two little-endian words, x 1 and y 1. The picture follows from byte 22 of the
  // file, after a 6-byte header and one 16-byte directory entry.
  std::vector<uint8_t> expected = {1, 0, 1, 0};
  expected.insert(expected.end(), file.begin() + 22, file.end());
  EXPECT_EQ(image, expected);
}

// ---- menus and dialogs ----

TEST_F(Resources, menu_template_lists_items_depth_first_with_end_marks) {
  // The template stores no item counts. The last item at each depth carries 0x0080, and a row with
  // 0x0010 is followed by its children one level deeper, which is how the reader recovers the
  // depth.
  std::vector<uint8_t> bytes = Bytes(RT_MENU, MAKEINTRESOURCEW(900));
  std::vector<res_test::MenuRow> rows = res_test::ReadMenu(bytes.data(), bytes.size());
  const std::vector<res_test::MenuRow> expected = {
      {0, 0x0010 | 0x0080, 0, u"MyTAB"},
      {1, 0x0000, 901, u"Help"},
      {1, 0x0800, 0, u""},
      {1, 0x0010 | 0x0080, 0, u"MyTAB"},
      {2, 0x0000, 902, u"to &left"},
      {2, 0x0001, 903, u"to &right"},
      {2, 0x0000, 904, u"&up"},
      {2, 0x0000, 905, u"&down"},
      {2, 0x0008 | 0x0080, 906, u"dele&te"},
  };
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].depth, expected[i].depth);
    EXPECT_EQ(rows[i].flags, expected[i].flags);
    EXPECT_EQ(rows[i].id, expected[i].id);
    EXPECT_EQ(rows[i].text, expected[i].text);
  }
}

TEST_F(Resources, dialog_template_header_and_font) {
  std::vector<uint8_t> bytes = Bytes(RT_DIALOG, MAKEINTRESOURCEW(800));
  res_test::DialogView d = res_test::ReadDialog(bytes.data(), bytes.size());
  EXPECT_EQ(d.version, 1);
  EXPECT_EQ(d.signature, 0xFFFF);
  EXPECT_EQ(d.helpId, 77u);
  EXPECT_EQ(d.exStyle, 0x00010000u);
  EXPECT_EQ(d.style, 0x00000400u | 0x40000000u | 0x00C00000u | 0x40u) << "a font sets DS_SETFONT";
  EXPECT_EQ(d.itemCount, 8);
  EXPECT_EQ(d.x, 10);
  // A negative position checks that coordinates are read as signed 16-bit values.
  EXPECT_EQ(d.y, -4);
  EXPECT_EQ(d.cx, 252);
  EXPECT_EQ(d.cy, 218);
  EXPECT_FALSE(d.menu.ordinal);
  EXPECT_EQ(d.menu.text, u"");
  EXPECT_EQ(d.windowClass.text, u"");
  EXPECT_EQ(d.title, u"My Tab");
  EXPECT_EQ(d.pointSize, 9);
  EXPECT_EQ(d.weight, 400);
  EXPECT_EQ(d.italic, 0);
  EXPECT_EQ(d.charset, 1);
  EXPECT_EQ(d.typeface, u"MS Shell Dlg");
  // The reader must stop exactly at the end of the resource, so a misread length or stray padding
  // after the last item shows up here.
  EXPECT_EQ(d.end, bytes.size());
}

TEST_F(Resources, dialog_template_items_on_four_byte_boundaries) {
  std::vector<uint8_t> bytes = Bytes(RT_DIALOG, MAKEINTRESOURCEW(800));
  res_test::DialogView d = res_test::ReadDialog(bytes.data(), bytes.size());
  struct Row {
    uint16_t atom;  // 0: class by name
    const char16_t* className;
    uint32_t id;
    uint16_t titleOrdinal;  // 0: title is text
    const char16_t* title;
    uint32_t style, exStyle, helpId;
    int16_t x, y, cx, cy;
  };
  // Controls use either a class number or a class name, and titles work the same way: the row with
  // id 1005 has the number 920 in place of text. The id 0xFFFFFFFF checks that ids keep their full
  // 32 bits.
  const Row expected[] = {
      {0x80, u"", 1, 0, u"OK", 0x50010001, 0, 0, 190, 200, 50, 14},
      {0x81, u"", 1002, 0, u"", 0x50000080, 0x200, 55, 5, 5, 100, 12},
      {0x82, u"", 0xFFFFFFFF, 0, u"Label:", 0x50000000, 0, 0, 5, 20, 40, 8},
      {0x83, u"", 1001, 0, u"", 0x50A10101, 0, 0, 5, 30, 80, 60},
      {0x85, u"", 1003, 0, u"", 0x50000003, 0, 0, 90, 30, 80, 60},
      {0x84, u"", 1004, 0, u"", 0x50000001, 0, 0, 180, 30, 10, 60},
      {0x82, u"", 1005, 920, u"", 0x50000003, 0, 0, 200, 5, 21, 20},
      {0, u"SysListView32", 1006, 0, u"x", 0x50000000, 0, 0, 5, 100, 200, 90},
  };
  ASSERT_EQ(d.items.size(), std::size(expected));
  // Header 30 bytes, title 14, font block 6 + 26: the first item starts at 76.
  EXPECT_EQ(d.items[0].offset, 76u);
  for (size_t i = 0; i < d.items.size(); ++i) {
    const res_test::DialogItemView& item = d.items[i];
    const Row& row = expected[i];
    SCOPED_TRACE(i);
    // Items end in text of varying length, so padding is needed before the next one starts.
    EXPECT_EQ(item.offset % 4, 0u);
    EXPECT_EQ(item.windowClass.ordinal, row.atom != 0);
    // The number means something only when the ordinal flag is set, so it counts as 0 for a class
    // given by name.
    EXPECT_EQ(item.windowClass.ordinal ? item.windowClass.value : 0, row.atom);
    EXPECT_EQ(item.windowClass.text, row.className);
    EXPECT_EQ(item.id, row.id);
    EXPECT_EQ(item.title.ordinal, row.titleOrdinal != 0);
    EXPECT_EQ(item.title.ordinal ? item.title.value : 0, row.titleOrdinal);
    EXPECT_EQ(item.title.text, row.title);
    EXPECT_EQ(item.style, row.style);
    EXPECT_EQ(item.exStyle, row.exStyle);
    EXPECT_EQ(item.helpId, row.helpId);
    EXPECT_EQ(item.x, row.x);
    EXPECT_EQ(item.y, row.y);
    EXPECT_EQ(item.cx, row.cx);
    EXPECT_EQ(item.cy, row.cy);
    EXPECT_EQ(item.extraCount, 0);
  }
}

// ---- loading as a data file, engine resource modules ----

using Counter = int (*)();

TEST_F(Resources, data_file_load_runs_no_dllmain_and_shares_a_full_load) {
  // Gives up the full load from SetUp, so that the load below is a data-file load with no full one
  // beside it.
  FreeLibrary(module_);
  module_ = nullptr;

  HMODULE data = LoadLibraryExW(W(kResFix).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(data, nullptr);
  WCHAR text[32];
  EXPECT_EQ(LoadStringW(data, 9951, text, 32), 14);

  HMODULE full = LoadLibraryW(W(kResFix).c_str());
  ASSERT_NE(full, nullptr);
  auto attached = reinterpret_cast<Counter>(GetProcAddress(full, "ResFix_AttachCount"));
  auto detached = reinterpret_cast<Counter>(GetProcAddress(full, "ResFix_DetachCount"));
  ASSERT_TRUE(attached && detached);
  EXPECT_EQ(attached(), 1) << "only the full load attaches";

  // Asked again as data while fully loaded: the same module, one more load.
  HMODULE again = LoadLibraryExW(W(kResFix).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  // Three loads now stand on one module: data, full and this one. Giving this one back must not
  // detach, since the full load still holds.
  EXPECT_EQ(again, full);
  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_EQ(detached(), 0);

  EXPECT_TRUE(FreeLibrary(full));
  // Detaching follows the end of the last full load, not the unmapping. The data-file load keeps
  // the code mapped, which is why both counters can still be called here but not after the next
  // free.
  EXPECT_EQ(detached(), 1);
  EXPECT_EQ(attached(), 1);  // still mapped by the data-file load
  EXPECT_TRUE(FreeLibrary(data));
  EXPECT_EQ(Plat_GetModuleRefCount(u"RESFIX.DLL"), 0);
}

TEST_F(Resources, data_file_load_refuses_a_file_handle_and_hidden_modules) {
  EXPECT_EQ(
      LoadLibraryExW(W(kResFix).c_str(), reinterpret_cast<HANDLE>(1), LOAD_LIBRARY_AS_DATAFILE),
      nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // SetUp's load is still in place, so hiding has to refuse even a library that is already in
  // memory.
  Plat_HideModule(u"RESFIX.DLL", TRUE);
  EXPECT_EQ(LoadLibraryExW(W(kResFix).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(EngLoadModule(const_cast<LPWSTR>(W(kResFix).c_str())), nullptr);
}

TEST_F(Resources, engine_finds_resources_by_number_with_their_size) {
  // EngLoadModule takes a writable string, so the path is kept in a variable of its own.
  std::u16string path = W(kResFix);
  HANDLE engine = EngLoadModule(path.data());
  ASSERT_NE(engine, nullptr);

  // A value no resource here has, so the checks show that the size is really written, on a hit as
  // well as on a miss.
  ULONG size = 99;
  auto* metrics = static_cast<const uint8_t*>(EngFindResource(engine, 1, 259, &size));
  ASSERT_NE(metrics, nullptr);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(metrics[0], 0x3C);

  auto* glyphs = static_cast<const uint8_t*>(EngFindResource(engine, 1, 260, &size));
  ASSERT_NE(glyphs, nullptr);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(glyphs[3], 0x04);

  struct {
    int name, type;
  } const misses[] = {{2, 259}, {1, 261}, {-1, 259}, {1, 0}, {1, 70000}};
  // Besides an absent name and an absent type, these try numbers outside the valid range. 70000
  // does not fit in 16 bits and must be refused, not wrapped to 4464.
  for (const auto& miss : misses) {
    size = 99;
    EXPECT_EQ(EngFindResource(engine, miss.name, miss.type, &size), nullptr)
        << miss.name << "/" << miss.type;
    EXPECT_EQ(size, 0u);
  }
  size = 99;
  EXPECT_EQ(EngFindResource(nullptr, 1, 259, &size), nullptr);
  EXPECT_EQ(size, 0u);
  EngFreeModule(engine);
}

// ---- the driver's image-and-string library ----

TEST(ResourceLibraries, image_library_carries_its_string_table) {
  // Runs without the fixture, so this test frees the library itself.
  HMODULE images = LoadLibraryW(quarten_test::DriverPath("QUARTENR.DLL").c_str());
  ASSERT_NE(images, nullptr) << GetLastError();
  WCHAR text[32];
  EXPECT_EQ(LoadStringW(images, 9950, text, 32), 14);
  EXPECT_EQ(std::u16string(text), u"PaperCassette1");
  // 9950 is slot 14 of block 622, while 9954 and 9955 are slots 2 and 3 of block 623, so these
  // lookups reach into two blocks.
  EXPECT_EQ(LoadStringW(images, 9955, text, 32), 14);
  EXPECT_EQ(std::u16string(text), u"PaperCassette5");
  EXPECT_EQ(LoadStringW(images, 9954, text, 32), 0);
  HRSRC block = FindResourceExW(images, RT_STRING, MAKEINTRESOURCEW(9950 / 16 + 1), 1041);
  EXPECT_NE(block, nullptr) << "the table is in Japanese";
  FreeLibrary(images);
}

}  // namespace
