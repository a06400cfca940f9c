// The model-file reader: section lookup, reads clipped at the end of the
// file, strings, number parsers, and files that lie about their own layout.

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "common/kpd_records.h"
#include "common/paper_sections.h"
#include "common/xl_font_api.h"
#include "tests/common/kpd_fixture.h"

namespace quarten_test {
namespace {

// Two sections whose names are prefixes of each other, then a third.
Bytes ThreeSections() {
  // The writer takes a range as minimum, maximum and default, so Copies runs from 2 to 9999 and
  // starts at 5. Paper, PaperSize and Copies are chained in this order, and the tests below that
  // patch links or the chain end rely on it.
  kpdw::SectionFile file;
  file.AddKeywords("Paper").AddEntry("A4");
  file.AddKeywords("PaperSize").AddEntry("Letter");
  file.AddRange("Copies", 2, 9999, 5);
  return file.Build();
}

// The first section header follows an 8-byte file header whose second DWORD, at offset 4, is the
// chain end. Because no header can sit at offset 0, the lookup can use 0 as its "not found"
// result.
constexpr DWORD kFirstHeader = 8;

// Each TEST_P below runs twice, once with the reader's in-memory image and once with the image
// dropped so that the reads go to the file. Both runs must give the same results, apart from the
// read counts.
class KpdReaderTest : public KpdTest, public ::testing::WithParamInterface<ReadMode> {};

// The second name begins with the first, so a lookup that compared only the length of the wanted
// or of the stored name would land on the wrong header.
TEST_P(KpdReaderTest, section_lookup_is_whole_name_and_case_blind) {
  Bytes image = ThreeSections();
  KpdPtr file = Open(image, GetParam());
  ASSERT_TRUE(file);
  const DWORD paper = Kpd_FindSection(file.get(), "Paper");
  const DWORD paperSize = Kpd_FindSection(file.get(), "PaperSize");
  ASSERT_EQ(paper, kFirstHeader);
  ASSERT_NE(paperSize, 0u);
  ASSERT_NE(paperSize, paper);

  // "Pape" and "PaperS" are shorter than a stored name and "PaperSizes" is longer than one. All
  // three must miss, as must the empty name, which is a prefix of everything.
  struct Case {
    const char* wanted;
    DWORD expected;
  } cases[] = {
      {"paper", paper},
      {"PAPERSIZE", paperSize},
      {"papersize", paperSize},
      {"Pape", 0},
      {"PaperSizes", 0},
      {"PaperS", 0},
      {"COPIES", Kpd_FindSection(file.get(), "Copies")},
      {"", 0},
      {"Missing", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Kpd_FindSection(file.get(), c.wanted), c.expected) << c.wanted;
}

// A name the chain holds twice is found at its first header; a loaded
// image is walked once, at the first lookup.
TEST_P(KpdReaderTest, first_of_a_repeated_name_is_found_and_the_image_walked_once) {
  kpdw::SectionFile built;
  built.AddKeywords("Paper").AddEntry("A4");
  built.AddKeywords("Copies").AddEntry("1");
  built.AddKeywords("Other").AddEntry("Letter");
  // Headers are linked by a DWORD 48 bytes into each one, holding the file offset of the next.
  // Following it from the first header to the second, and from there once more, gives the third.
  Bytes image = built.Build();
  // The builder keeps names apart: the third header is renamed in place.
  const DWORD third = U32At(image, U32At(image, kFirstHeader + 48) + 48);
  // "Other" and "PAPER" both have five letters, so the overwrite leaves the terminator and the
  // rest of the header as built.
  std::memcpy(&image[third], "PAPER", 5);
  KpdPtr file = Open(image, GetParam());
  ASSERT_TRUE(file);
  EXPECT_EQ(Kpd_FindSection(file.get(), "paper"), kFirstHeader);
  const DWORD copies = Kpd_FindSection(file.get(), "Copies");
  EXPECT_NE(copies, 0u);
  // The count is taken after two lookups, so whatever the first lookup has to read from the image
  // is already behind it. In image mode the next three lookups must add nothing, not even the one
  // that misses. In file mode they must read again.
  const DWORD readsBefore = file->ReadCount;
  for (const char* name : {"PAPER", "copies", "Missing"}) Kpd_FindSection(file.get(), name);
  if (GetParam() == ReadMode::kImage)
    EXPECT_EQ(file->ReadCount, readsBefore);
  else
    EXPECT_GT(file->ReadCount, readsBefore);
  // The renamed third header must not displace the first one, and repeated lookups must keep
  // giving the same offsets.
  EXPECT_EQ(Kpd_FindSection(file.get(), "PAPER"), kFirstHeader);
  EXPECT_EQ(Kpd_FindSection(file.get(), "COPIES"), copies);
}

// The chain end is exclusive: a header is found only if its offset lies below it. With the end
// equal to the second header's offset Paper is found and PaperSize is not. One byte more and
// PaperSize is found as well, although most of its header lies beyond the end.
TEST_P(KpdReaderTest, headers_at_or_past_the_chain_end_are_never_found) {
  Bytes image = ThreeSections();
  const DWORD second = U32At(image, kFirstHeader + 48);
  struct Case {
    uint32_t chainEnd;
    const char* name;
    bool found;
  } cases[] = {
      {second, "Paper", true},        {second, "PaperSize", false}, {second, "Copies", false},
      {kFirstHeader, "Paper", false}, {0, "Paper", false},          {second + 1, "PaperSize", true},
  };
  for (const Case& c : cases) {
    // Each case patches its own copy, so one case's chain end cannot leak into the next.
    Bytes patched = image;
    SetU32(patched, 4, c.chainEnd);
    KpdPtr file = Open(patched, GetParam());
    EXPECT_EQ(Kpd_FindSection(file.get(), c.name) != 0, c.found)
        << c.name << " chain end " << c.chainEnd;
  }
}

// A damaged link must end the search with "not found" and must not loop for ever. The cases cover
// a link to the same header, a link back to an earlier one, one far outside the file, and one to
// an offset inside the file with too few bytes left for a header.
TEST_P(KpdReaderTest, broken_chains_end_the_search) {
  Bytes image = ThreeSections();
  const DWORD second = U32At(image, kFirstHeader + 48);
  struct Case {
    const char* what;
    size_t at;
    uint32_t next;
  } cases[] = {
      {"names itself", kFirstHeader + 48, kFirstHeader},
      {"second names the first", second + 48, kFirstHeader},
      {"points outside the file", kFirstHeader + 48, 0x7FFFFFF0},
      {"points into the last bytes", kFirstHeader + 48, static_cast<uint32_t>(image.size() - 10)},
  };
  for (const Case& c : cases) {
    Bytes patched = image;
    SetU32(patched, 4, 0xFFFFFFFF);  // the chain end no longer stops the walk
    SetU32(patched, c.at, c.next);
    KpdPtr file = Open(patched, GetParam());
    // The count starts after the open, so that reads made by the open itself are not charged to
    // the search.
    const DWORD readsBefore = file->ReadCount;
    EXPECT_EQ(Kpd_FindSection(file.get(), "Missing"), 0u) << c.what;
    // The walk ends within the file: the file header, then at most one read
    // per header the file has room for.
    EXPECT_LE(file->ReadCount - readsBefore, 2 + image.size() / KPD_SECTION_HEADER_SIZE) << c.what;
  }
}

TEST_P(KpdReaderTest, unterminated_section_name_matches_nothing) {
  Bytes image = ThreeSections();
  // The name field is filled to its last byte, leaving no room for a terminator. Neither a wanted
  // name of the full field length nor one a character shorter may match, so the comparison must
  // not run on into the bytes after the field.
  std::memset(image.data() + kFirstHeader, 'N', KPD_SECTION_NAME_SIZE);
  KpdPtr file = Open(image, GetParam());
  EXPECT_EQ(Kpd_FindSection(file.get(), std::string(KPD_SECTION_NAME_SIZE, 'N').c_str()), 0u);
  EXPECT_EQ(Kpd_FindSection(file.get(), std::string(KPD_SECTION_NAME_SIZE - 1, 'N').c_str()), 0u);
  EXPECT_NE(Kpd_FindSection(file.get(), "PaperSize"), 0u);  // the chain still goes on
}

// With zero bytes in the file, offset 0 is already the end. Each record type has its own
// Kpd_ReadRecord call here, because the failure must hold whatever size is asked for.
TEST_P(KpdReaderTest, empty_file_finds_nothing_and_reads_nothing) {
  KpdPtr file = Open({}, GetParam());
  ASSERT_TRUE(file);
  Kpd_OptionEntry entry;
  Kpd_ValueRecord value;
  XLFont_UserFontRow font;
  Kpd_MediaRecord media;
  Kpd_TrayRecord tray;
  Kpd_OutPaperRecord outPaper;
  Kpd_PaperRecord paper;
  DWORD triple[3];
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  EXPECT_EQ(Kpd_FindSection(file.get(), "Paper"), 0u);
  EXPECT_EQ(Kpd_ReadSectionHeader(file.get(), kFirstHeader, &header), 0);
  EXPECT_EQ(Kpd_ReadDescriptor(file.get(), 0, &descriptor), 0);
  EXPECT_EQ(Kpd_ReadRecord(file.get(), 0, &entry), 0);
  EXPECT_EQ(Kpd_ReadRecord(file.get(), 0, &value), 0);
  EXPECT_EQ(Kpd_ReadRecord(file.get(), 0, &font), 0);
  EXPECT_EQ(Kpd_ReadRecord(file.get(), 0, &media), 0);
  EXPECT_EQ(Kpd_ReadRecord(file.get(), 0, &tray), 0);
  EXPECT_EQ(Kpd_ReadRecord(file.get(), 0, &outPaper), 0);
  EXPECT_EQ(Kpd_ReadRecord(file.get(), 0, &paper), 0);
  EXPECT_EQ(Kpd_ReadTripleRecord(file.get(), 0, triple), 0);
}

TEST_P(KpdReaderTest, reads_clip_at_the_end_of_the_file) {
  Bytes image(64);
  // The bytes run from 1 to 64, so each value tells its own position and none equals the 0xEE
  // filler used below.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i + 1);
  KpdPtr file = Open(image, GetParam());
  const DWORD size = static_cast<DWORD>(image.size());

  // A 16-byte entry 8 bytes before the end: its first half arrives, the rest
  // keeps what the destination held.
  Kpd_OptionEntry entry;
  std::memset(&entry, 0xEE, sizeof(entry));
  // A partly delivered record still counts as success. A caller that needs a complete record
  // therefore has to preset the destination or check the bounds itself.
  ASSERT_EQ(Kpd_ReadRecord(file.get(), size - 8, &entry), 1);
  const auto* entryBytes = reinterpret_cast<const BYTE*>(&entry);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(entryBytes[i], image[size - 8 + i]);
  for (int i = 8; i < 16; ++i) EXPECT_EQ(entryBytes[i], 0xEE);

  DWORD value = 0xCAFEF00D;
  // Kpd_ReadDword reports 1 even when the offset is at or far past the end and nothing arrives.
  // The variable keeps its earlier value, so callers must initialise it.
  EXPECT_EQ(Kpd_ReadDword(file.get(), size, &value), 1);
  EXPECT_EQ(Kpd_ReadDword(file.get(), 0xFFFFFFF0, &value), 1);
  EXPECT_EQ(value, 0xCAFEF00Du);

  BYTE bytes[8];
  // Kpd_ReadAt returns the number of bytes delivered: none at the end, and 3 of the 8 requested
  // when the read starts at offset 61 of 64.
  EXPECT_EQ(Kpd_ReadAt(file.get(), bytes, 8, size), 0u);
  EXPECT_EQ(Kpd_ReadAt(file.get(), bytes, 8, size - 3), 3u);
  // Unlike Kpd_ReadDword, a record read that delivers no byte at all is reported as a failure.
  EXPECT_EQ(Kpd_ReadRecord(file.get(), size, &entry), 0);
}

// The 8-bit reader refuses a text that is too long and does not cut it: 290 characters pass and
// 291 fail. The end of the file serves as a terminator, so 12 unterminated characters pass, while
// 400 fail on their length.
TEST_P(KpdReaderTest, eight_bit_strings_hold_at_most_290_characters) {
  struct Case {
    size_t length;
    bool terminated;  // false: the text runs into the end of the file
    int result;
  } cases[] = {{290, true, 1}, {291, true, 0}, {0, true, 1}, {12, false, 1}, {400, false, 0}};
  for (const Case& c : cases) {
    Bytes image(c.length, 'k');
    if (c.terminated) image.push_back(0);
    // The 'z' stands behind the terminator, where a reader that runs past it would pick it up. In
    // the unterminated cases it is removed again, so that the text touches the end of the file.
    image.push_back('z');
    if (!c.terminated) image.pop_back();
    KpdPtr file = Open(image, GetParam());
    CHAR text[KPD_STRINGA_SIZE];
    // The '#' filler shows whether a failing read has already written into the caller's buffer.
    std::memset(text, '#', sizeof(text));
    ASSERT_EQ(Kpd_ReadStringA(file.get(), 0, text), c.result) << c.length;
    if (c.result) {
      EXPECT_EQ(std::string(text), std::string(c.length, 'k'));
    } else {
      EXPECT_EQ(text[0], '#');  // untouched
    }
  }
}

// Writes UTF-16 units low byte first: 'a' followed by 0x30 is the unit 0x3061. The low byte cycles
// through 26 letters, so the unit at a given index can be computed. A zero unit ends the text.
Bytes WideText(size_t units) {
  Bytes image;
  for (size_t i = 0; i < units; ++i) {
    image.push_back(static_cast<uint8_t>('a' + i % 26));
    image.push_back(0x30);  // outside ASCII, so both bytes matter
  }
  image.push_back(0);
  image.push_back(0);
  return image;
}

// The UTF-16 readers cut long texts where the 8-bit reader refuses them: 300 units arrive as 289
// from the short reader, and 500 as 451 from the long one. An empty text is a failure for both.
TEST_P(KpdReaderTest, utf16_texts_are_cut_and_empty_ones_fail) {
  struct Case {
    size_t units;
    bool longReader;
    size_t delivered;  // 0: fails
  } cases[] = {{300, false, 289}, {289, false, 289}, {5, false, 5}, {0, false, 0},
               {500, true, 451},  {451, true, 451},  {0, true, 0}};
  for (const Case& c : cases) {
    Bytes image = WideText(c.units);
    KpdPtr file = Open(image, GetParam());
    // One buffer serves both readers. Its size follows the longer one, with 8 spare units in which
    // an overrun would show.
    WCHAR text[KPD_LONG_STRINGW_CHARS + 8];
    std::fill(std::begin(text), std::end(text), u'#');
    int result = c.longReader ? Kpd_ReadLongStringW(file.get(), 0, text)
                              : Kpd_ReadStringW(file.get(), 0, text);
    ASSERT_EQ(result, c.delivered ? 1 : 0) << c.units;
    if (!c.delivered) {
      EXPECT_EQ(text[0], u'#');
      continue;
    }
    EXPECT_EQ(static_cast<size_t>(lstrlenW(text)), c.delivered);
    // Checks that the cut falls at the right unit. For 300 units the last one delivered has index
    // 288, and 288 % 26 is 2, so it must be 0x3063.
    EXPECT_EQ(text[c.delivered - 1], static_cast<WCHAR>(0x3000 + 'a' + (c.delivered - 1) % 26));
    EXPECT_EQ(text[c.delivered + 1], u'#');  // nothing written past the terminator
  }
}

// A text that runs into the end of the file ends there; a last unit cut in
// half by the end keeps its one byte, as a clipped read delivers it.
TEST_P(KpdReaderTest, texts_running_into_the_end_of_the_file_end_there) {
  // The three-byte image holds one and a half units. Read from offset 0 it gives 0x3061 and then
  // 0x0062, the missing high byte counting as zero. A start at the end of the file, or at the
  // largest offset, delivers nothing and so fails like an empty text.
  struct Case {
    Bytes image;
    DWORD offset;
    std::u16string expected;  // empty: fails
  } cases[] = {
      {{'a', 0x30, 'b', 0x30}, 0, u"\u3061\u3062"},
      {{'a', 0x30, 'b'}, 0, u"\u3061b"},
      {{'a', 0x30, 'b'}, 2, u"b"},
      {{'a', 0x30}, 2, u""},
      {{'a', 0x30}, 0xFFFFFFFF, u""},
  };
  for (const Case& c : cases) {
    KpdPtr file = Open(c.image, GetParam());
    WCHAR text[KPD_STRINGW_CHARS];
    std::fill(std::begin(text), std::end(text), u'#');
    ASSERT_EQ(Kpd_ReadStringW(file.get(), c.offset, text), c.expected.empty() ? 0 : 1) << c.offset;
    if (c.expected.empty())
      EXPECT_EQ(text[0], u'#');
    else
      EXPECT_EQ(std::u16string(text), c.expected);
  }

  // Three bytes without a terminator. Offset 3 is exactly the end, and there the 8-bit reader
  // succeeds with an empty string, where the UTF-16 reader above fails.
  const Bytes eight = {'k', 'p', 'd'};
  KpdPtr file = Open(eight, GetParam());
  CHAR text[KPD_STRINGA_SIZE];
  ASSERT_EQ(Kpd_ReadStringA(file.get(), 1, text), 1);
  EXPECT_STREQ(text, "pd");
  ASSERT_EQ(Kpd_ReadStringA(file.get(), 3, text), 1);
  EXPECT_STREQ(text, "");
}

// The stored order differs from the order of the writer's arguments: AddRange took 2, 9999, 5 and
// the record gives 9999, 2, 5. Code that reads a range must take the maximum from index 0.
TEST_P(KpdReaderTest, range_record_is_stored_as_maximum_minimum_default) {
  Bytes image = ThreeSections();
  KpdPtr file = Open(image, GetParam());
  DWORD at = Kpd_FindSection(file.get(), "Copies");
  ASSERT_NE(at, 0u);
  DWORD values[3] = {};
  ASSERT_EQ(Kpd_ReadTripleRecord(file.get(), at + KPD_RANGE_RECORD_OFFSET, values), 1);
  EXPECT_EQ(values[0], 9999u);
  EXPECT_EQ(values[1], 2u);
  EXPECT_EQ(values[2], 5u);

  // A record whose last value lies past the end fails and stores nothing.
  DWORD untouched[3] = {7, 7, 7};
  // The file is cut 44 bytes into the range record. Copies is the last section, so the sections
  // before it keep their headers. The triple is delivered whole or not at all, unlike a clipped
  // Kpd_ReadRecord.
  Bytes cut(image.begin(), image.begin() + at + KPD_RANGE_RECORD_OFFSET + 44);
  KpdPtr short_file = Open(cut, GetParam());
  EXPECT_EQ(Kpd_ReadTripleRecord(short_file.get(), at + KPD_RANGE_RECORD_OFFSET, untouched), 0);
  EXPECT_EQ(untouched[0], 7u);
}

TEST_P(KpdReaderTest, default_entry_key_needs_room_for_the_keyword) {
  kpdw::SectionFile writer;
  auto& trays = writer.AddKeywords("InTray", kpdw::kSectionFlagApplyDefault);
  trays.AddEntry("InTray1").AddEntry("InTrayManual");
  // The default is given by position, so index 1 is InTrayManual, the second entry.
  trays.default_entry = 1;
  writer.AddKeywords("NoDefault").AddEntry("Only");
  KpdPtr file = Open(writer.Build(), GetParam());

  // InTrayManual has 12 characters and takes 13 bytes with its terminator, yet a size of 13 is
  // refused and 14 is accepted. The buffer has to be larger than the text and its terminator
  // together.
  struct Case {
    const char* section;
    DWORD size;
    int result;
    const char* key;
  } cases[] = {
      {"intray", 64, 1, "InTrayManual"},
      {"InTray", 14, 1, "InTrayManual"},
      {"InTray", 13, 0, ""},
      {"Missing", 64, 0, ""},
  };
  for (const Case& c : cases) {
    CHAR key[64];
    // The filler proves that a failing call still writes an empty string, so the key can be read
    // as text whatever the result.
    std::memset(key, '#', sizeof(key));
    EXPECT_EQ(Kpd_GetDefaultEntryKey(file.get(), c.section, key, c.size), c.result)
        << c.section << c.size;
    EXPECT_STREQ(key, c.key);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, KpdReaderTest, ::testing::Values(ReadMode::kImage, ReadMode::kFile),
                         [](const auto& info) {
                           // googletest appends this text to the test name and accepts only
                           // letters, digits and underscores, each name once per suite.
                           return info.param == ReadMode::kImage ? "image" : "file";
                         });

using KpdOpenTest = KpdTest;

// The narrow and the wide open must end in the same state, an image equal to the file byte for
// byte. They differ only in which path field is filled, and bWidePath tells which one that is.
TEST_F(KpdOpenTest, opens_by_either_path_form_and_keeps_the_image) {
  Bytes image = ThreeSections();
  std::string path = WriteImage(image);
  KpdPtr wide(Kpd_OpenFileW(W(path).c_str()));
  KpdPtr narrow(Kpd_OpenFile(path.c_str(), FALSE));
  for (Kpd_File* file : {wide.get(), narrow.get()}) {
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->pImage);
    EXPECT_EQ(file->ImageSize, image.size());
    EXPECT_EQ(0, std::memcmp(file->pImage, image.data(), image.size()));
  }
  EXPECT_TRUE(wide->bWidePath);
  EXPECT_FALSE(narrow->bWidePath);
  EXPECT_EQ(U8(wide->PathW), path);
  EXPECT_EQ(std::string(narrow->PathA), path);
}

// A null path is answered like a missing file, with no object and no crash.
TEST_F(KpdOpenTest, missing_file_gives_no_object) {
  EXPECT_EQ(Kpd_OpenFileW(W(root() + "/NOPE.KPD").c_str()), nullptr);
  EXPECT_EQ(Kpd_OpenFile((root() + "/NOPE.KPD").c_str(), FALSE), nullptr);
  EXPECT_EQ(Kpd_OpenFileW(nullptr), nullptr);
}

// Every section's table of entry offsets lies inside the file, or the file
// is refused when it is opened: a table that starts at, across or past the
// end would read as no entries and pass for a model without them. A file of
// a layout of its own is opened as it is.
TEST_F(KpdOpenTest, a_section_table_at_across_or_past_the_end_is_refused) {
  const Bytes good = ThreeSections();
  const DWORD size = static_cast<DWORD>(good.size());
  // The second section's descriptor: count, default entry, table.
  const DWORD second = U32At(good, kFirstHeader + 48);
  // The descriptor directly follows the section header. Its count is at offset 0 and its table
  // offset at 8, the two fields each case overwrites.
  const DWORD descriptor = second + KPD_SECTION_HEADER_SIZE;
  // The section must start out with entries, or the patched counts would not stand for damage to a
  // real table.
  ASSERT_GT(U32At(good, descriptor), 0u);
  // A table slot takes 4 bytes, so one slot at size - 4 just fits. Two cases would slip through
  // 32-bit arithmetic: 0xFFFFFFFF + 4 wraps to 3, and 0x7FFFFFFF slots of 4 bytes from offset 8
  // wrap to an end of 4. A count of zero or less has no table to check and is accepted.
  struct Case {
    const char* what;
    int32_t count;
    DWORD table;
    bool refused;
  } cases[] = {
      {"the last slot ends at the end", 1, size - 4, false},
      {"no entries, the table past the end", 0, size + 100, false},
      {"a negative count, the table past the end", -1, 0xFFFFFFF0u, false},
      {"the table at the end", 1, size, true},
      {"the last slot across the end", 1, size - 2, true},
      {"two slots, the second past the end", 2, size - 4, true},
      {"the table past the end", 1, size + 4, true},
      {"the table at the last offset", 1, 0xFFFFFFFFu, true},
      {"a count the file cannot hold", 0x7FFFFFFF, 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes image = good;
    SetU32(image, descriptor, static_cast<uint32_t>(c.count));
    SetU32(image, descriptor + 8, c.table);
    const std::string path = WriteImage(image);
    // Clearing the error first ensures that the code checked below was set by these opens and is
    // not a leftover.
    SetLastError(0);
    KpdPtr wide(Kpd_OpenFileW(W(path).c_str()));
    KpdPtr narrow(Kpd_OpenFile(path.c_str(), FALSE));
    EXPECT_EQ(wide == nullptr, c.refused);
    EXPECT_EQ(narrow == nullptr, c.refused);
    if (c.refused) EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_CORRUPT));
    // The same bytes must open through the own-layout call, which shows that the refusal comes
    // from the table check and not from reading the file.
    KpdPtr own(Kpd_OpenOwnLayoutFileW(W(path).c_str()));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->ImageSize, size);
  }
}

// The shipped device description with one section's table moved past its
// end, whichever section it is, is refused.
TEST_F(KpdOpenTest, the_shipped_model_with_a_section_table_past_its_end_is_refused) {
  std::ifstream in(DriverDir() + "/QUARTEND.KPD", std::ios::binary);
  const Bytes good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A stream that could not be opened yields an empty vector, so this stops the test before it
  // works on nothing.
  ASSERT_GT(good.size(), 1024u);
  KpdPtr sound(Kpd_OpenFileW(W(WriteImage(good, "QUARTEND.KPD")).c_str()));
  ASSERT_TRUE(sound);
  for (const char* name : {"FeatureSetting", "MediaType", "PaperSize", "DevInfo", "Version"}) {
    SCOPED_TRACE(name);
    const DWORD header = Kpd_FindSection(sound.get(), name);
    ASSERT_NE(header, 0u);
    const DWORD descriptor = header + KPD_SECTION_HEADER_SIZE;
    // A section without entries is not subject to the table check, so moving its table would not
    // cause a refusal.
    if (static_cast<int32_t>(U32At(good, descriptor)) <= 0) continue;
    Bytes image = good;
    // The table starts 64 bytes behind the last byte, while the rest of the file stays sound. The
    // refusal can therefore come only from this one field.
    SetU32(image, descriptor + 8, static_cast<uint32_t>(image.size()) + 64);
    SetLastError(0);
    EXPECT_EQ(KpdPtr(Kpd_OpenFileW(W(WriteImage(image, "DAMAGED.KPD")).c_str())), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_CORRUPT));
  }
}

// Only spaces are skipped before the sign: a leading tab gives 0, as does a blank between sign and
// digits. Parsing stops at the first character that is not a digit. Overflow wraps in 32 bits, so
// 4294967297, which is 2^32 + 1, gives 1.
TEST(KpdNumbers, parse_int_reads_blanks_sign_and_digits) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"  -42x", -42}, {"+7", 7},  {"x5", 0},    {"- 5", 0},
      {"", 0},         {"\t9", 0}, {"0012", 12}, {"4294967297", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Kpd_ParseInt(c.text), c.value) << c.text;
  EXPECT_EQ(Kpd_ParseInt(nullptr), 0);
}

// Everything before the first digit is skipped, a minus sign included, so "-8" gives 8. Text
// without a digit gives 0.
TEST(KpdNumbers, parse_first_int_starts_at_the_first_digit) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"abc123def", 123}, {"-8", 8}, {"none", 0}, {"v2.1", 2}};
  for (const Case& c : cases) EXPECT_EQ(Kpd_ParseFirstInt(c.text), c.value) << c.text;
}

// 999 marks an output that was not written: a number missing from the text leaves its variable
// alone. Any text may separate the numbers, and a third one is ignored. Values are cut to 16 bits,
// so 70000 becomes 70000 - 65536 = 4464.
TEST(KpdNumbers, parse_int_pair_keeps_a_missing_second_value) {
  struct Case {
    const char* text;
    WORD first, second;
  } cases[] = {{"10.25", 10, 25},
               {"3", 3, 999},
               {"", 999, 999},
               {"v2 rev 7 x 9", 2, 7},
               {"70000.1", 4464, 1}};
  for (const Case& c : cases) {
    WORD first = 999, second = 999;
    Kpd_ParseIntPair(c.text, &first, &second);
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(second, c.second) << c.text;
  }
}

// 0 means "not a type keyword", so TYPE0 cannot be told from a bad text. The word is matched in
// any case, but the number must follow at once, without a leading zero or trailing characters, and
// be at most 255.
TEST(KpdNumbers, type_keyword_is_type_and_1_to_255) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"TYPE1", 1},  {"type255", 255}, {"Type7", 7},    {"TYPE256", 0},
               {"TYPE0", 0},  {"TYPE01", 0},    {"TYPE", 0},     {"TYPE2x", 0},
               {"XTYPE2", 0}, {"TYPE 2", 0},    {"TYPE1000", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(Kpd_ParseTypeKeyword(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace quarten_test
