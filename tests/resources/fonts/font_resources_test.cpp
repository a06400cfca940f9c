// The resources QUARTENF carries: the two metrics records of each of the 128
// faces, the code page 932 glyph set and the version block, read the way the
// rendering side and the font list read them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/xl_font_api.h"
#include "platform/win_base.h"
#include "platform/win_resource.h"
#include "tests/resources/fonts/font_fixture.h"

namespace quarten_test {
namespace {

// Reads the resources of QUARTENF as raw bytes and checks that their sizes, offsets and contents
// agree. The suite loads the DLL once as a data file, and Find turns a type and an id into a
// pointer and a size. U16, U32 and TextW take values out of those bytes; the number helpers copy
// them, because fields may lie at odd offsets. Face ids run from 1 to 128, four styles to a family
// in the order of kFamilies, and a metrics record and a printer-metrics record with the same id
// describe the same face.
uint32_t U32(const BYTE* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t U16(const BYTE* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Points into the loaded module and owns nothing, so it must not be used after the suite frees
// that module. Null data means that the resource was not found.
struct Resource {
  const BYTE* data = nullptr;
  DWORD size = 0;
};

class FontResourcesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // As a data file the DLL is only mapped for its resources and its entry point does not run.
    module_ = LoadLibraryExW(DriverPath("QUARTENF.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  static void TearDownTestSuite() {
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
  }
  // A fatal failure in SetUp keeps the test body from running, so the tests can use module_
  // without a check.
  void SetUp() override { ASSERT_NE(module_, nullptr); }

  static Resource Find(LPCWSTR type, int id) {
    HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(id), type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module_, found);
    return {static_cast<const BYTE*>(LockResource(loaded)), SizeofResource(module_, found)};
  }

  static HMODULE module_;
};
HMODULE FontResourcesTest::module_ = nullptr;

// Takes the family number counted from 1: Courier, Courier PS, Letter Gothic, HGGothic-Bold and
// HGMincho-Light. The HGP faces are proportional.
bool FixedPitchFamily(int k) {
  return k == 11 || k == 12 || k == 16 || k == 29 || k == 31;
}

// Stops at a zero unit or where fewer than two bytes are left, so a name without a terminator is
// cut at end instead of being read past it.
std::u16string TextW(const BYTE* p, const BYTE* end) {
  std::u16string s;
  for (; p + 2 <= end && U16(p); p += 2) s.push_back(static_cast<char16_t>(U16(p)));
  return s;
}

TEST_F(FontResourcesTest, faces_come_in_128_records_of_each_type) {
  for (int type : {XLFONT_RT_METRICS, XLFONT_RT_PRINTER_METRICS}) {
    for (int id = 1; id <= 128; ++id)
      EXPECT_NE(Find(MAKEINTRESOURCEW(type), id).data, nullptr) << type << "/" << id;
    // 32 families of four styles end at 128; one more would break the numbering.
    EXPECT_EQ(Find(MAKEINTRESOURCEW(type), 129).data, nullptr);
  }
}

// Every offset of a metrics record stays inside it, in the layout the font
// list and the rendering side read: header, IFIMETRICS, printer font name,
// widths (proportional faces only), EXTTEXTMETRIC last.
TEST_F(FontResourcesTest, metrics_records_hold_together) {
  for (int id = 1; id <= 128; ++id) {
    SCOPED_TRACE(id);
    // Id 22 gives (22 + 3) / 4 = 6 and (22 - 1) % 4 = 1, the bold face of ITC Bookman. In the
    // style, bit 0 is bold and bit 1 italic.
    const int k = (id + 3) / 4;
    const int style = (id - 1) % 4;
    Resource r = Find(MAKEINTRESOURCEW(XLFONT_RT_METRICS), id);
    ASSERT_GE(r.size, 60u);
    const BYTE* end = r.data + r.size;
    EXPECT_EQ(U32(r.data), 60u);
    ASSERT_EQ(U32(r.data + 8), 60u);
    const BYTE* ifi = r.data + 60;
    const uint32_t ifiSize = U32(ifi);
    ASSERT_LE(60u + ifiSize, r.size);
    EXPECT_EQ(ifi[44], kFamilies[k - 1].charset);
    // Low four bits of the pitch-and-family byte: 1 fixed, 2 variable.
    EXPECT_EQ(ifi[45] & 0x0F, FixedPitchFamily(k) ? 1 : 2);
    const uint16_t selection = U16(ifi + 52);
    EXPECT_EQ((selection & 0x20) != 0, (style & 1) != 0);  // bold
    EXPECT_EQ((selection & 0x01) != 0, (style & 2) != 0);  // italic
    // This offset counts from the start of IFIMETRICS, while those in the record header count from
    // the start of the record.
    const uint32_t familyAt = U32(ifi + 8);
    ASSERT_LT(familyAt, ifiSize);
    std::u16string family = TextW(ifi + familyAt, ifi + ifiSize);
    if (kFamilies[k - 1].charset == XLFONT_CHARSET_SYMBOL)
      for (char16_t& c : family) {
        // Symbol faces store their names shifted into the 0xF000 range. The mask brings them back
        // for the comparison: 0xF057 becomes 0x57, the W of Wingdings.
        EXPECT_EQ(c & 0xFF00, 0xF000);
        c = static_cast<char16_t>(c & 0x0FFF);
      }
    // The bold faces of families 1 and 6 are named Demi instead of Book or Light, so they cannot
    // equal the family's name in the list; the next test checks them.
    const bool demi = (k == 1 || k == 6) && (style & 1);
    if (!demi) {
      EXPECT_EQ(U8(family), kFamilies[k - 1].name);
    }

    const uint32_t nameAt = U32(r.data + 12);
    // The name block needs 26 bytes: the text length is at offset 4, and the text begins at offset
    // 6 in a field of 20.
    ASSERT_LE(nameAt + 26u, r.size);
    const uint16_t length = U16(r.data + nameAt + 4);
    // The name proper takes 16 characters. A trailing " B" makes it 18, and "  I" or " BI" makes
    // it 19.
    EXPECT_TRUE(length == 16 || length == 18 || length == 19) << length;
    const BYTE* mark = r.data + nameAt + 6 + 16;
    // Emulation marks only where the face asks for a style it has not got.
    if (mark[1] == 'B') {
      EXPECT_TRUE(style & 1);
    }
    if (mark[2] == 'I') {
      EXPECT_TRUE(style & 2);
    }

    const uint32_t widthsAt = U32(r.data + 20);
    if (FixedPitchFamily(k)) {
      EXPECT_EQ(widthsAt, 0u);
    } else {
      ASSERT_NE(widthsAt, 0u);
      // chFirstChar to chLastChar and the spare entry after them.
      ASSERT_LE(widthsAt + 2u * (ifi[109] - ifi[108] + 2), r.size);
      EXPECT_EQ(ifi[108], 0x20);
      EXPECT_EQ(ifi[109], 0xFF);
      for (int c = 0; c < 224; ++c) EXPECT_GT(U16(r.data + widthsAt + 2 * c), 0) << c;
    }
    const uint32_t etmAt = U32(r.data + 48);
    // The 52-byte block must end exactly where the record ends, so nothing may be added after it.
    EXPECT_EQ(etmAt + 52u, r.size);
    EXPECT_EQ(U16(r.data + etmAt), 52);
    (void)end;
  }
}

TEST_F(FontResourcesTest, faces_in_a_group_may_carry_their_own_family_name) {
  struct Case {
    int id;
    const char* family;
    const char* printerName;
  };
  // A null printer name means that only the family name is checked for that face.
  const Case cases[] = {
      {1, "ITC AvantGarde Book", "ITCAvantGard  Bk"},
      {2, "ITC AvantGarde Demi", "ITCAvantGard  Db"},
      {4, "ITC AvantGarde Demi", nullptr},
      {22, "ITC Bookman Demi", nullptr},
      {24, "ITC Bookman Demi", nullptr},
      {54, "Helvetica", "Helvetica     Bd"},
      {8, "Albertus Extra", "Albertus      Xb BI"},
      {6, "Albertus Extra", "Albertus      Xb B"},
      {7, "Albertus Extra", "Albertus      Xb  I"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Resource r = Find(MAKEINTRESOURCEW(XLFONT_RT_METRICS), c.id);
    ASSERT_NE(r.data, nullptr);
    const BYTE* ifi = r.data + U32(r.data + 8);
    EXPECT_EQ(U8(TextW(ifi + U32(ifi + 8), ifi + U32(ifi))), c.family);
    if (c.printerName) {
      const BYTE* block = r.data + U32(r.data + 12);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(block + 6), U16(block + 4)),
                c.printerName);
    }
    Resource p = Find(MAKEINTRESOURCEW(XLFONT_RT_PRINTER_METRICS), c.id);
    ASSERT_NE(p.data, nullptr);
    // The face name offset is itself stored at the odd offset 39 and counts from the start of the
    // record.
    EXPECT_STREQ(reinterpret_cast<const char*>(p.data + U32(p.data + 39)), c.family);
  }
}

TEST_F(FontResourcesTest, printer_metrics_records_end_with_the_printer_font_name) {
  for (int id = 1; id <= 128; ++id) {
    SCOPED_TRACE(id);
    Resource p = Find(MAKEINTRESOURCEW(XLFONT_RT_PRINTER_METRICS), id);
    Resource m = Find(MAKEINTRESOURCEW(XLFONT_RT_METRICS), id);
    ASSERT_GE(p.size, 51u + 22u);
    // Here the family index counts from 0, so ids 1 to 4 all give 0.
    EXPECT_EQ(p.data[19], kFamilies[(id - 1) / 4].charset);
    const uint32_t faceAt = U32(p.data + 39);
    ASSERT_LT(faceAt, p.size);
    // The name must end inside the record, because the previous test reads it as a C string.
    EXPECT_NE(std::memchr(p.data + faceAt, 0, p.size - faceAt), nullptr);
    // The same name as the metrics record, in a 20-byte field at the end.
    const BYTE* tail = p.data + p.size - 22;
    const BYTE* block = m.data + U32(m.data + 12);
    EXPECT_EQ(U16(tail), U16(block + 4));
    // All 20 bytes are compared, so the filling after a shorter name has to match too.
    EXPECT_EQ(std::memcmp(tail + 2, block + 6, 20), 0);
  }
}

// The glyph set: 7,484 characters of code page 932 in 4,247 runs, each glyph
// handle being the code page 932 code of its character.
TEST_F(FontResourcesTest, glyph_set_maps_every_character_to_its_cp932_code) {
  Resource g = Find(XLFONT_GLYPHSET_TYPE_NAME, 1);
  ASSERT_NE(g.data, nullptr);
  // The parts add up: a 16-byte header and 4247 runs of 8 bytes end at 33992, where the handles
  // begin; 7484 handles of 4 bytes bring the total to 63928.
  ASSERT_EQ(g.size, 63928u);
  EXPECT_EQ(U32(g.data), 33992u);
  EXPECT_EQ(U32(g.data + 4), 0u);
  ASSERT_EQ(U32(g.data + 8), 7484u);
  ASSERT_EQ(U32(g.data + 12), 4247u);
  const BYTE* handles = g.data + 33992;
  uint32_t glyph = 0;
  // Holds the first code after the previous run. The comparison is strict, so a gap of at least
  // one is required: after three characters from 0x20 the value is 0x23, and the next run may
  // start at 0x24. The initial -1 lets the first run start anywhere.
  int32_t previousEnd = -1;
  for (uint32_t run = 0; run < 4247; ++run) {
    const BYTE* r = g.data + 16 + 8 * run;
    const uint16_t first = U16(r), count = U16(r + 2);
    ASSERT_GT(count, 0);
    ASSERT_GT(static_cast<int32_t>(first), previousEnd) << "runs rise and do not touch";
    previousEnd = first + count;
    // The glyph counter is not reset between runs, since the handles form one array in the order
    // of the runs.
    for (uint16_t i = 0; i < count; ++i, ++glyph) {
      const uint32_t code = U32(handles + 4 * glyph);
      char bytes[2];
      int n = 0;
      // A double-byte code is passed with its high byte first: 0x82A0 becomes 0x82, 0xA0.
      if (code > 0xFF) bytes[n++] = static_cast<char>(code >> 8);
      bytes[n++] = static_cast<char>(code & 0xFF);
      ASSERT_FALSE(code >= 0xF040 && code < 0xFA00) << "user-defined area";
      WCHAR unit[2] = {};
      ASSERT_EQ(MultiByteToWideChar(932, 0, bytes, n, unit, 2), 1) << std::hex << code;
      ASSERT_EQ(unit[0], first + i) << std::hex << code;
    }
  }
  EXPECT_EQ(glyph, 7484u);
  EXPECT_EQ(U16(g.data + 16), 0x0020);
  const BYTE* last = g.data + 16 + 8 * 4246;
  EXPECT_EQ(U16(last) + U16(last + 2) - 1, 0xFFE5);
}

TEST_F(FontResourcesTest, characters_with_two_codes_take_the_ibm_extension_code) {
  Resource g = Find(XLFONT_GLYPHSET_TYPE_NAME, 1);
  ASSERT_NE(g.data, nullptr);
  // Walks the runs and adds up their lengths to get the position of the character's handle; a
  // character outside every run gives 0.
  auto handleOf = [&](char16_t unit) -> uint32_t {
    uint32_t glyph = 0;
    for (uint32_t run = 0; run < U32(g.data + 12); ++run) {
      const uint16_t first = U16(g.data + 16 + 8 * run), count = U16(g.data + 18 + 8 * run);
      if (unit >= first && unit < first + count)
        return U32(g.data + 33992 + 4 * (glyph + unit - first));
      glyph += count;
    }
    return 0;
  };
  // U+2252 keeps 0x81E0, so not every mathematical sign moves to the 0xFA and later rows. U+E000
  // is in no run and expects 0.
  const std::pair<char16_t, uint32_t> cases[] = {
      {u' ', 0x20},        {u'~', 0x7E},        {u'\uFF61', 0xA1},   {u'\u3042', 0x82A0},
      {u'\uFFE5', 0x818F}, {u'\u7E8A', 0xFA5C}, {u'\u2235', 0xFA5B}, {u'\uFFE2', 0xFA54},
      {u'\u2170', 0xFA40}, {u'\u2252', 0x81E0}, {u'\u9ED1', 0xFC4B}, {u'\uE000', 0},
  };
  for (const auto& [unit, code] : cases)
    EXPECT_EQ(handleOf(unit), code) << std::hex << static_cast<int>(unit);
}

TEST_F(FontResourcesTest, glyph_set_is_offered_under_the_numeric_type_too) {
  Resource named = Find(XLFONT_GLYPHSET_TYPE_NAME, 1);
  Resource numbered = Find(MAKEINTRESOURCEW(XLFONT_RT_GLYPHSET), 1);
  ASSERT_NE(numbered.data, nullptr);
  ASSERT_EQ(numbered.size, named.size);
  EXPECT_EQ(std::memcmp(named.data, numbered.data, named.size), 0);

  // Kept in a variable of its own because data() then gives a writable pointer to the path.
  std::u16string path = DriverPath("QUARTENF.DLL");
  HANDLE engine = EngLoadModule(path.data());
  ASSERT_NE(engine, nullptr);
  ULONG size = 0;
  // The id comes before the type here, the reverse of Find, and the size is returned through the
  // pointer.
  EXPECT_NE(EngFindResource(engine, 1, XLFONT_RT_GLYPHSET, &size), nullptr);
  EXPECT_EQ(size, 63928u);
  EXPECT_NE(EngFindResource(engine, 128, XLFONT_RT_METRICS, &size), nullptr);
  EngFreeModule(engine);
}

TEST_F(FontResourcesTest, version_block_names_the_library) {
  Resource v = Find(RT_VERSION, 1);
  ASSERT_NE(v.data, nullptr);
  ASSERT_EQ(U16(v.data), v.size);
  EXPECT_EQ(TextW(v.data + 6, v.data + v.size), u"VS_VERSION_INFO");
  // The 6-byte head and the 16 UTF-16 units of the key with its terminator end at 38; alignment to
  // four bytes moves the fixed part to 40.
  const BYTE* fixed = v.data + 40;
  EXPECT_EQ(U32(fixed), 0xFEEF04BDu);
  EXPECT_EQ(U32(fixed + 8), 0x00010000u);   // 1.0
  EXPECT_EQ(U32(fixed + 12), 0x00000001u);  // .0.1
  // The whole block is searched as UTF-16 text, which finds strings that start at an even offset
  // without walking the nested blocks.
  const std::u16string all(reinterpret_cast<const char16_t*>(v.data), v.size / 2);
  EXPECT_NE(all.find(u"FileDescription"), std::u16string::npos);
  EXPECT_NE(all.find(u"Font Resource"), std::u16string::npos);
}

}  // namespace
}  // namespace quarten_test
