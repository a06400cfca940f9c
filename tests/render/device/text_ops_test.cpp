// Font download and text operators, the download counter, the blank-text
// test and the TrueType tables of a download.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/engine_control.h"
#include "platform/win_gdi_types.h"
#include "render/device/pdev.h"
#include "render/device/row_compression.h"
#include "render/device/text_ops.h"
#include "tests/render/device/output_fixture.h"

namespace quarten_test {
namespace {

using TextOpsTest = CaptureTest;

// Checks the operators written for font downloads, font selection and text, together with the
// download counter and the ink mask kept in the device, and then the reading of TrueType tables.
// The operator tests call an Xl_ function, collect the output with Take, which also empties it,
// and decode it into named operators. The table tests build small font files in memory with
// FontFile and read them through TableOf, or damage them first. The last test compares a font from
// the engine with the file it came from.
TEST_F(TextOpsTest, character_block_opens_once_and_counts_every_call) {
  Xl_BeginChar(pdev(), "F1");
  Xl_BeginChar(pdev(), "F1");
  // Both begin calls add to the counter, 6 together, although the operator is written once.
  EXPECT_EQ(pdev()->dwDownloadBytes, 6u);
  EXPECT_EQ(xl::CountOps(xl::Decode(Take()), "BeginChar"), 1u);
  Xl_EndChar(pdev());
  Xl_EndChar(pdev());
  // The first end adds 1 and closes the block; the second finds none open and adds nothing.
  EXPECT_EQ(pdev()->dwDownloadBytes, 7u);
  EXPECT_EQ(xl::OpNames(xl::Decode(Take())), std::vector<std::string>{"EndChar"});
  EXPECT_EQ(pdev()->dwCharBlockOpen, 0u);
}

TEST_F(TextOpsTest, end_char_without_a_block_writes_nothing) {
  Xl_EndChar(pdev());
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(pdev()->dwDownloadBytes, 0u);
}

TEST_F(TextOpsTest, font_header_sequence_and_counter) {
  Bytes header(100, 0x5A);
  Xl_BeginFontHeader(pdev(), "QF000001");
  ASSERT_TRUE(Xl_ReadFontHeader(pdev(), header.data(), 100));
  Xl_EndFontHeader(pdev());
  // The header's 100 bytes count in full, with 7 for the begin and 1 for the end: 108.
  EXPECT_EQ(pdev()->dwDownloadBytes, 7u + 100 + 1);
  Bytes bytes = Take();
  // FontHeaderLength 100, ReadFontHeader, always the four-byte length.
  const Bytes read = Hex("C1 64 00 F8 A7 50 FA 64 00 00 00");
  // 100 is 0x64, stored low byte first, once in two bytes and once in four.
  EXPECT_NE(HexOf(bytes).find(HexOf(read)), std::string::npos) << HexOf(bytes);
  xl::Operators ops = xl::Decode(bytes);
  ASSERT_EQ(xl::OpNames(ops),
            (std::vector<std::string>{"BeginFontHeader", "ReadFontHeader", "EndFontHeader"}));
  EXPECT_EQ(ops[0].Text("FontName"), "QF000001") << "no terminating NUL";
  EXPECT_EQ(ops[0].Int("FontFormat"), 0);
  EXPECT_EQ(ops[1].Data(), header);

  EXPECT_FALSE(Xl_ReadFontHeader(pdev(), nullptr, 4));
  // 70000 is above 65535, the largest length 16 bits can hold. The call must refuse before
  // writing, or half an operator would be left in the output.
  Bytes huge(70000);
  EXPECT_FALSE(Xl_ReadFontHeader(pdev(), huge.data(), 70000)) << "FontHeaderLength is 16 bits";
  EXPECT_TRUE(Take().empty());
}

TEST_F(TextOpsTest, remove_and_select_fonts) {
  Xl_RemoveFont(pdev(), "QF1");
  // Name holds either narrow or 16-bit characters, and the last argument of Xl_SetFont says which.
  // The copies include the NUL: 8 bytes for "Courier", 2 * 7 = 14 for the wide "Mincho".
  Rdr_FontSelection narrow{};
  std::memcpy(narrow.Name, "Courier", 8);
  narrow.wCharSize = 600;
  narrow.wSymbolSet = 277;
  Xl_SetFont(pdev(), &narrow, FALSE);
  Rdr_FontSelection wide{};
  std::memcpy(wide.Name, u"Mincho", 14);
  wide.wCharSize = 1200;
  wide.wSymbolSet = 0x1A;
  Xl_SetFont(pdev(), &wide, TRUE);
  Rdr_FontSelection full{};  // a name without its NUL stays inside its 64 bytes
  std::memset(full.Name, 'A', sizeof full.Name);
  Xl_SetFont(pdev(), &full, FALSE);
  xl::Operators ops = xl::Decode(Take());
  ASSERT_EQ(xl::OpNames(ops),
            (std::vector<std::string>{"RemoveFont", "SetFont", "SetFont", "SetFont"}));
  EXPECT_EQ(ops[0].Text("FontName"), "QF1");
  EXPECT_EQ(ops[1].Text("FontName"), "Courier");
  EXPECT_EQ(ops[1].Int("CharSize"), 600);
  EXPECT_EQ(ops[1].Int("SymbolSet"), 277);
  EXPECT_EQ(ops[2].Get("FontName").kind, xl::Kind::UInt16)
      << "a wide name goes as 16-bit characters";
  EXPECT_EQ(ops[2].Ints("FontName"), (std::vector<int64_t>{'M', 'i', 'n', 'c', 'h', 'o'}));
  EXPECT_EQ(ops[3].Text("FontName"), std::string(64, 'A'));
  // Selecting and removing fonts is not counted as download.
  EXPECT_EQ(pdev()->dwDownloadBytes, 0u);
}

TEST_F(TextOpsTest, spacing_arrays_only_for_several_characters_with_a_non_zero_value) {
  // An array holds one value per character and is sent whole once one of them is non-zero, so x3
  // goes out as 10, 12, 0 with its last zero.
  const SHORT x3[] = {10, 12, 0}, zeros[] = {0, 0, 0}, y3[] = {0, 0, 5};
  struct SpacingCase {
    const char* name;
    const char* text;
    const SHORT *x, *y;
    bool hasX, hasY;
  } cases[] = {
      {"single character", "A", x3, y3, false, false},
      {"x only", "ABC", x3, nullptr, true, false},
      {"all-zero x left out", "ABC", zeros, y3, false, true},
      {"both", "ABC", x3, y3, true, true},
  };
  for (const auto& c : cases) {
    Xl_Text(pdev(), FALSE, FALSE, FALSE, c.text, c.x, c.y, static_cast<WORD>(std::strlen(c.text)));
    xl::Operators ops = xl::Decode(Take());
    ASSERT_EQ(xl::OpNames(ops), std::vector<std::string>{"Text"}) << c.name;
    EXPECT_EQ(ops[0].Text("TextData"), c.text) << c.name;
    EXPECT_EQ(ops[0].Has("XSpacingData"), c.hasX) << c.name;
    EXPECT_EQ(ops[0].Has("YSpacingData"), c.hasY) << c.name;
    if (c.hasX) {
      EXPECT_EQ(ops[0].Ints("XSpacingData"), (std::vector<int64_t>{10, 12, 0})) << c.name;
    }
  }
  const char16_t wide[] = u"\u3042\u3044";
  // The count is in characters, 2 here, not in bytes.
  Xl_Text(pdev(), TRUE, FALSE, FALSE, wide, nullptr, nullptr, 2);
  EXPECT_EQ(xl::Decode(Take())[0].Ints("TextData"), (std::vector<int64_t>{0x3042, 0x3044}));
}

TEST_F(TextOpsTest, blank_text_does_not_mark_the_page) {
  // The ink mask is only marked while this setting is on; the gate cases below also try it off.
  Rdr_GetSettings(pdev())->DevMode.oemPrivate.bStopBlankPaper = 1;
  const char16_t spacesAndReturns[] = u" \r \n";
  // As double-byte text, 0x8140 is the Shift-JIS full-width space and 0x0D0A a return and line
  // feed in one unit. Read as plain wide characters the same three values count as ink.
  const char16_t fullWidthSpace[] = {0x8140, 0x0D0A, 0x20};
  struct BlankCase {
    const char* name;
    BOOL wide, doubleByte;
    const void* text;
    WORD count;
    bool ink;
  } cases[] = {
      {"wide spaces and returns", TRUE, FALSE, spacesAndReturns, 4, false},
      {"double-byte full-width space", TRUE, TRUE, fullWidthSpace, 3, false},
      {"full-width space without double-byte", TRUE, FALSE, fullWidthSpace, 3, true},
      {"tab and space", FALSE, FALSE, "\t ", 2, false},
      {"a letter", FALSE, FALSE, " x", 2, true},
  };
  for (const auto& c : cases) {
    // Cleared for each case, since a bit left by an earlier one would look like ink.
    pdev()->dwInkMask = 0;
    Xl_Text(pdev(), c.wide, FALSE, c.doubleByte, c.text, nullptr, nullptr, c.count);
    EXPECT_EQ((pdev()->dwInkMask & RDR_INK_TEXT) != 0, c.ink) << c.name;
  }
  Take();
  // The first three rows each have one condition that keeps a visible "x" from marking the page.
  // The last shows the opposite: text that cannot be examined counts as ink even when it is a
  // space.
  struct GateCase {
    const char* name;
    BYTE stopBlank;
    DWORD hostDrawing;
    BYTE brushWhite;
    BOOL untestable;
    const char* text;
    bool ink;
  } gates[] = {
      {"suppression off", 0, 0, 0, FALSE, "x", false},
      {"host drawing", 1, 1, 0, FALSE, "x", false},
      {"white brush", 1, 0, 1, FALSE, "x", false},
      {"untestable blank text", 1, 0, 0, TRUE, " ", true},
  };
  for (const auto& g : gates) {
    pdev()->dwInkMask = 0;
    // These settings live in the device and outlast a call, so each case writes all three before
    // it draws.
    Rdr_GetSettings(pdev())->DevMode.oemPrivate.bStopBlankPaper = g.stopBlank;
    pdev()->dwHostDrawing = g.hostDrawing;
    pdev()->byBrushWhite = g.brushWhite;
    Xl_Text(pdev(), FALSE, g.untestable, FALSE, g.text, nullptr, nullptr, 1);
    EXPECT_EQ((pdev()->dwInkMask & RDR_INK_TEXT) != 0, g.ink) << g.name;
  }
}

TEST(TextNumbers, hypot_swap_and_non_zero) {
  // The result is rounded up, not to the nearest: 1,1 gives 2 and 100000,1 gives 100001. For
  // 46341,46341 the squares add up to 4294976562, which no longer fits in 32 bits, and the root
  // just above 65536 becomes 65537. Two lowest LONG values would give about 3037000500, so the
  // result stops at 0x7FFFFFFF.
  const struct {
    LONG a, b, expected;
  } cases[] = {{3, 4, 5},
               {1, 1, 2},
               {0, -7, 7},
               {-9, 0, 9},
               {5, 12, 13},
               {5, 13, 14},
               {-2147483647 - 1, -2147483647 - 1, 0x7FFFFFFF},
               {100000, 1, 100001},
               {46341, 46341, 65537}};
  for (const auto& c : cases) EXPECT_EQ(Rdr_Hypot(c.a, c.b), c.expected) << c.a << "," << c.b;
  EXPECT_EQ(Rdr_SwapUInt32(0x11223344u), 0x44332211u);
  const SHORT values[] = {0, 0, 3};
  // With a count of 2 the 3 in the last place is not looked at.
  EXPECT_EQ(Rdr_AnyNonZero(2, values), 0);
  EXPECT_EQ(Rdr_AnyNonZero(3, values), 1);
  EXPECT_EQ(Rdr_AnyNonZero(3, nullptr), 0);
}

// ---- TrueType tables ----

struct Table {
  // Must have at least four characters, as FontFile copies exactly four; that is why "cvt "
  // carries a space.
  std::string tag;
  Bytes data;
};

// TrueType numbers are stored high byte first: 0x11223344 is written as 11 22 33 44. The four
// bytes must already exist in the vector.
void PutBig32(Bytes& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A font file: the directory, then each table at a four-byte boundary.
Bytes FontFile(const std::vector<Table>& tables) {
  // 12 bytes of header and 16 for each table entry, so five tables put the first data at 12 + 80 =
  // 92. Version 1.0 makes the second byte 1.
  Bytes file(12 + 16 * tables.size(), 0);
  file[0] = 0;
  file[1] = 1;
  file[4] = 0;
  // The count is written to its low byte alone, so a file can have at most 255 tables.
  file[5] = static_cast<uint8_t>(tables.size());
  for (size_t t = 0; t < tables.size(); ++t) {
    while (file.size() % 4) file.push_back(0);
    size_t entry = 12 + 16 * t;
    std::memcpy(&file[entry], tables[t].tag.data(), 4);
    // Taken after the padding, so the size is exactly where this table begins. The entry's
    // checksum at entry + 4 stays zero.
    PutBig32(file, entry + 8, static_cast<uint32_t>(file.size()));
    PutBig32(file, entry + 12, static_cast<uint32_t>(tables[t].data.size()));
    file.insert(file.end(), tables[t].data.begin(), tables[t].data.end());
  }
  return file;
}

DWORD Tag(const char* t) {
  return FNT_TABLE_TAG(t[0], t[1], t[2], t[3]);
}

// Passes a null font so that the data comes from the file. Without a buffer the result is the
// table's size.
DWORD TableOf(const Bytes& file, const char* tag, BYTE* buffer = nullptr, DWORD length = 0,
              DWORD offset = 0, DWORD base = 0) {
  return Rdr_GetTrueTypeTableData(nullptr, file.data(), static_cast<DWORD>(file.size()), Tag(tag),
                                  offset, buffer, length, base);
}

TEST(TrueTypeTables, file_in_memory_tables_and_sizes) {
  Bytes file = FontFile({{"head", Bytes(54, 0x11)},
                         {"cvt ", Bytes(10, 0x22)},
                         {"fpgm", {1, 2, 3, 4, 5, 6, 7, 8}},
                         {"glyf", Bytes(400, 0x33)},
                         {"prep", Bytes(3, 0x44)}});
  EXPECT_EQ(TableOf(file, "fpgm"), 8u);
  EXPECT_EQ(TableOf(file, "gdir"), 0u) << "absent";
  // The result stays 8, the size of the table, though 4 bytes are copied.
  BYTE buffer[4] = {};
  // The table at offset 100 of a font whose table base is 98: bytes 2.. of fpgm.
  EXPECT_EQ(TableOf(file, "fpgm", buffer, 4, 100, 98), 8u);
  EXPECT_EQ(HexOf(Bytes(buffer, buffer + 4)), "03 04 05 06");
  // 56 (head) + 12 (cvt ) + 8 (fpgm) + 0 (gdir, maxp absent) + 4 (prep)
  EXPECT_EQ(Rdr_SumTrueTypeTableSizes(nullptr, file.data(), static_cast<DWORD>(file.size())), 80u);

  BYTE whole[8];
  // Tag 0 stands for the file as a whole, so the first 8 bytes are its header, with the version's
  // 1 in second place.
  EXPECT_EQ(Rdr_GetTrueTypeTableData(nullptr, file.data(), static_cast<DWORD>(file.size()), 0, 0,
                                     whole, 8, 0),
            8u);
  EXPECT_EQ(whole[1], 1);
  EXPECT_EQ(Rdr_GetTrueTypeTableData(nullptr, file.data(), static_cast<DWORD>(file.size()), 0, 0,
                                     nullptr, 8, 0),
            0u);
  EXPECT_EQ(Rdr_GetTrueTypeTableData(nullptr, nullptr, 0, Tag("head"), 0, nullptr, 0, 0), 0u)
      << "neither";
}

TEST(TrueTypeTables, damaged_files_are_refused_without_reading_past_them) {
  // The file is 62 bytes: 44 for header and directory, cvt at 44, prep at 56 after two bytes of
  // padding.
  Bytes good = FontFile({{"cvt ", Bytes(10, 0x22)}, {"prep", Bytes(6, 0x44)}});
  Bytes manyTables = good;
  // 200 entries would need 12 + 3200 bytes.
  manyTables[5] = 200;  // the directory would run past the file
  Bytes farTable = good;
  PutBig32(farTable, 12 + 8, 0xFFFFFFF0u);  // cvt  offset past the end
  Bytes longTable = good;
  PutBig32(longTable, 12 + 12, 0x7FFFFFFFu);  // cvt  length past the end
  Bytes shortHead(good.begin(), good.begin() + 8);
  struct DamageCase {
    const char* name;
    Bytes file;
  } cases[] = {{"table count", manyTables},
               {"table offset", farTable},
               {"table length", longTable},
               {"shorter than a directory", shortHead}};
  for (const auto& c : cases) {
    // A heap copy of exactly the file's size: any read past it is caught.
    std::vector<BYTE> exact(c.file.begin(), c.file.end());
    EXPECT_EQ(Rdr_GetTrueTypeTableData(nullptr, exact.data(), static_cast<DWORD>(exact.size()),
                                       Tag("cvt "), 0, nullptr, 0, 0),
              GDI_ERROR)
        << c.name;
    // The intact prep table may still add its 6 bytes, rounded to 8. GDI_ERROR from a bad table
    // must not enter the sum, where it would count as a huge size.
    EXPECT_LE(Rdr_SumTrueTypeTableSizes(nullptr, exact.data(), static_cast<DWORD>(exact.size())),
              8u)
        << c.name;
  }
  // Copies whose range leaves the file copy nothing.
  BYTE buffer[16];
  std::memset(buffer, 0xEE, sizeof buffer);
  // prep has 6 bytes and ends the file, so a copy of 16 would run 10 bytes beyond it.
  EXPECT_EQ(TableOf(good, "prep", buffer, 16, 0, 0), GDI_ERROR) << "length past the end";
  EXPECT_EQ(TableOf(good, "prep", buffer, 4, 0, 1000), GDI_ERROR) << "base before the file";
  // 0xFFFFFFF0 + 32 wraps to 16 in 32 bits, which would seem to lie inside the file.
  EXPECT_EQ(Rdr_GetTrueTypeTableData(nullptr, good.data(), static_cast<DWORD>(good.size()), 0,
                                     0xFFFFFFF0u, buffer, 32, 0),
            GDI_ERROR);
  EXPECT_EQ(buffer[0], 0xEE);
}

TEST(TrueTypeTables, engine_font_and_its_file_give_the_same_sizes) {
  LOGFONTW logFont{};
  // A negative height asks for a character height rather than a cell height. Table sizes do not
  // depend on it.
  logFont.lfHeight = -40;
  std::memcpy(logFont.lfFaceName, u"DejaVu Sans", sizeof(u"DejaVu Sans"));
  FONTOBJ* font = Fnt_CreateFont(&logFont, 600);
  ASSERT_NE(font, nullptr);
  char path[1024];
  ASSERT_TRUE(Fnt_GetFontFilePath(font, path, sizeof path));
  std::ifstream in(path, std::ios::binary);
  Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that failed to open would read as empty, and the comparisons below would then mean
  // nothing.
  ASSERT_GT(file.size(), 1000u);

  const DWORD fromFont = Rdr_SumTrueTypeTableSizes(font, nullptr, 0);
  EXPECT_GT(fromFont, 0u);
  EXPECT_EQ(fromFont,
            Rdr_SumTrueTypeTableSizes(nullptr, file.data(), static_cast<DWORD>(file.size())));
  // The head table of a TrueType font is 54 bytes, which also sizes the two buffers below.
  const DWORD headSize = Rdr_GetTrueTypeTableData(font, nullptr, 0, Tag("head"), 0, nullptr, 0, 0);
  EXPECT_EQ(headSize, 54u);
  BYTE viaFont[54], viaFile[54];
  ASSERT_EQ(Rdr_GetTrueTypeTableData(font, nullptr, 0, Tag("head"), 0, viaFont, 54, 0), 54u);
  ASSERT_EQ(TableOf(file, "head", viaFile, 54), 54u);
  EXPECT_EQ(Bytes(viaFont, viaFont + 54), Bytes(viaFile, viaFile + 54));
  // Font and file exclude each other: giving both yields 0, as giving neither does.
  EXPECT_EQ(Rdr_GetTrueTypeTableData(font, file.data(), 0, Tag("head"), 0, nullptr, 0, 0), 0u)
      << "both given";
  Fnt_DeleteFont(font);
}

}  // namespace
}  // namespace quarten_test
