// The .KPD writer and the kpdc compiler: images built through the library
// and files compiled from source read back section by section; malformed
// sources fail with file and line and leave no output.
#include <gtest/gtest.h>

#include "tests/support/state_root.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/kpdc/kpd_view.h"
#include "tools/kpdc/kpd_source.h"
#include "tools/kpdc/kpd_writer.h"

namespace fs = std::filesystem;
using kpdw::Block;
using kpdw::Expr;
using kpdw::SectionFile;

namespace {

// ---------------------------------------------------------------------------
// Fixture: a fresh folder per test, and a way to run the real compiler.

struct RunResult {
  // Stays -1 when the command did not end by a normal exit, so a crash cannot pass for a status
  // the compiler chose.
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Reads the whole file in binary mode, so line ends and NUL bytes come through unchanged. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Goes through ReadText, so a missing image becomes an empty vector. The failure then shows only
// when KpdView reads from it.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::string text = ReadText(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The tests share one piece of state, dir_: sources, images and the captured output streams all go
// there. Write puts a source in it, Run compiles that source, and Listing shows what is left
// behind.
class KpdcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the path has to sit in a writable string, and that
    // string holds the real folder name afterwards.
    std::string pattern = (fs::path(::testing::TempDir()) / "kpdc-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // remove_all deletes symbolic links without following them. Anything a test creates outside dir_
  // has to be removed by that test.
  void TearDown() override { fs::remove_all(dir_); }

  // The name may include a subfolder, as in "parts/a.kpds", but that folder must exist already
  // because the stream creates none. The temporary stream closes at the end of its statement, so
  // the text is on disk before the path is returned.
  fs::path Write(const std::string& name, const std::string& text) {
    fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Runs the built kpdc through the shell, with both output streams sent to files in dir_ and read
  // back afterwards. The paths are wrapped in single quotes, which copes with spaces but not with
  // a path that holds a single quote itself.
  RunResult Run(const fs::path& source, const fs::path& output) {
    const fs::path kpdc = fs::path(quarten_test::BinDir()) / "kpdc";
    const std::string command = "'" + kpdc.string() + "' '" + source.string() + "' '" +
                                output.string() + "' >'" + (dir_ / "stdout").string() + "' 2>'" +
                                (dir_ / "stderr").string() + "'";
    RunResult result;
    int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: an exit with 1 usually arrives as 256,
    // so it has to be unpacked before it is compared.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadText(dir_ / "stdout");
    result.err = ReadText(dir_ / "stderr");
    // The capture files go before returning, so that Listing shows just the test's own files and
    // whatever the compiler left.
    fs::remove(dir_ / "stdout");
    fs::remove(dir_ / "stderr");
    return result;
  }

  // Compiles `source` as bad.kpds: it must fail with exit status 1 and one
  // line that names the file and `line` and holds `message`, and leave no
  // output.
  void ExpectRefused(const std::string& source, int line, const std::string& message) {
    fs::path path = Write("bad.kpds", source);
    RunResult run = Run(path, dir_ / "OUT.KPD");
    EXPECT_EQ(run.exit_code, 1) << run.err;
    // rfind with position 0 can match only at the very start, so this checks a prefix: the message
    // has to begin with path, line and colon, not merely contain them.
    EXPECT_EQ(run.err.rfind(path.string() + ":" + std::to_string(line) + ": ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(fs::exists(dir_ / "OUT.KPD"));
  }

  // Names only the direct children of dir_; a subfolder counts as one name and its contents are
  // not listed. Directory order is unspecified, hence the sort before callers compare.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(dir_)) names.push_back(item.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// Suite names carry "kpdc" so that `ctest -R kpdc` selects them.
using kpdc_compiler = KpdcTest;

// Entries of a keyword section, walked as the chain and through the table.
std::vector<KpdEntryView> ChainEntries(const KpdView& kpd, const KpdSectionHead& head) {
  // Follows the next links from first_entry, but takes the number of steps from the descriptor's
  // count. A link that loops therefore cannot hang the test, and with a count of 0 first_entry is
  // not read at all.
  std::vector<KpdEntryView> entries;
  uint32_t at = head.first_entry;
  for (uint32_t i = 0; i < head.count; ++i) {
    entries.push_back(kpd.Entry(at));
    at = entries.back().next;
  }
  return entries;
}

// The table is an array of 4-byte file offsets, one per entry: entry 2 is found through the word
// at table + 8. Comparing this with ChainEntries shows whether both routes lead to the same
// entries.
std::vector<KpdEntryView> TableEntries(const KpdView& kpd, const KpdSectionHead& head) {
  std::vector<KpdEntryView> entries;
  for (uint32_t i = 0; i < head.count; ++i)
    entries.push_back(kpd.Entry(kpd.U32(head.table + 4 * i)));
  return entries;
}

// Reads a rows section as key and value pairs. The descriptor's table holds the offset of a row
// table, whose first word is the number of rows and whose word at +8 is the offset of the first
// row. Each row takes 64 bytes, two 32-byte fields: the key of row 1 is at first + 64 and its
// value at first + 96.
std::vector<std::pair<std::string, std::string>> Rows(const KpdView& kpd,
                                                      const KpdSectionHead& head) {
  std::vector<std::pair<std::string, std::string>> rows;
  const uint32_t row_table = kpd.U32(head.table);
  const uint32_t first = kpd.U32(row_table + 8);
  for (uint32_t i = 0; i < kpd.U32(row_table); ++i)
    rows.emplace_back(kpd.FixedA(first + 64 * i, 32), kpd.FixedA(first + 64 * i + 32, 32));
  return rows;
}

// ---------------------------------------------------------------------------
// The writer library

TEST(kpdc_writer, keyword_list_reads_the_same_as_chain_and_as_table) {
  SectionFile file;
  file.AddKeywords("Version", kpdw::kSectionFlagApplyDefault)
      .AddEntry("Ver_Basic", "", u"1")
      .AddEntry("Ver_UISetup", "setup", u"設定")
      .AddEntry("Ver_Localize", "ja", u"");
  // The default is set as an index, here 1 for Ver_UISetup, while the image stores the file offset
  // of that entry. The last check of this test therefore reads the entry at default_at instead of
  // comparing numbers.
  file.FindSection("version")->default_entry = 1;
  KpdView kpd(file.Build());

  KpdSectionHead head = kpd.Section("VERSION");
  EXPECT_EQ(head.name, "Version");
  EXPECT_EQ(head.flags, 0x100u);
  ASSERT_EQ(head.count, 3u);
  std::vector<KpdEntryView> chain = ChainEntries(kpd, head);
  std::vector<KpdEntryView> table = TableEntries(kpd, head);
  const std::vector<std::tuple<std::string, std::string, std::u16string>> expected = {
      {"Ver_Basic", "", u"1"}, {"Ver_UISetup", "setup", u"設定"}, {"Ver_Localize", "ja", u""}};
  for (size_t i = 0; i < expected.size(); ++i) {
    // Both routes are held against the same expected row, so an error in just the links or just
    // the table is caught.
    for (const KpdEntryView& entry : {chain[i], table[i]}) {
      EXPECT_EQ(entry.keyword, std::get<0>(expected[i]));
      EXPECT_EQ(entry.value, std::get<1>(expected[i]));
      EXPECT_EQ(entry.text, std::get<2>(expected[i]));
    }
  }
  EXPECT_EQ(kpd.Entry(head.default_at).keyword, "Ver_UISetup");
}

TEST(kpdc_writer, every_shape_keeps_its_layout_behind_the_descriptor) {
  SectionFile file;
  kpdw::Section& papers = file.AddRecords("PaperSize", 148);
  // The label comes after 4 + 4 + 2 + 2 = 12 bytes, so it stands for the file offset a4 + 12,
  // although the record is padded on to 148 bytes.
  papers.AddRecord(
      Block().U32(9).U32(Expr::PooledA("A4")).U16(2100).U16(2970).DefineLabel("a4_end"));
  // This record refers to a label defined inside another record, so labels are shared across the
  // section and not private to one block.
  papers.AddRecord(Block().U32(1).U32(Expr::At("a4_end")));
  papers.default_record = 1;
  file.AddRange("Copies", 1, 9999, 1).body.U32(0xabcd);
  file.AddRows("DevInfo").AddRow("PDLType", "2.1").AddRow("ColorDevice", "TRUE");
  file.AddKeywords("Empty");
  KpdView kpd(file.Build());

  KpdSectionHead paper = kpd.Section("PaperSize");
  ASSERT_EQ(paper.count, 2u);
  const uint32_t a4 = kpd.U32(paper.table), letter = kpd.U32(paper.table + 4);
  EXPECT_EQ(letter - a4, 148u);
  EXPECT_EQ(paper.default_at, letter);
  EXPECT_EQ(kpd.U32(a4), 9u);
  EXPECT_EQ(kpd.StringA(kpd.U32(a4 + 4)), "A4");
  EXPECT_EQ(kpd.U16(a4 + 8), 2100u);
  EXPECT_EQ(kpd.U16(a4 + 10), 2970u);
  // Only the first 12 bytes of the record were written; offset 144 is the last word of its 148
  // bytes.
  EXPECT_EQ(kpd.U32(a4 + 144), 0u) << "records are padded with zeros";
  EXPECT_EQ(kpd.U32(letter + 4), a4 + 12) << "labels inside records resolve to file offsets";

  KpdSectionHead copies = kpd.Section("Copies");
  // The range record starts 64 bytes after the header's offset. Minimum, maximum and default sit
  // at +36, +40 and +44 within it, and the body's first word follows at +48.
  EXPECT_EQ(kpd.U32(copies.offset + 64 + 36), 1u);
  EXPECT_EQ(kpd.U32(copies.offset + 64 + 40), 9999u);
  EXPECT_EQ(kpd.U32(copies.offset + 64 + 44), 1u);
  EXPECT_EQ(kpd.U32(copies.offset + 64 + 48), 0xabcdu) << "the body follows the range record";

  KpdSectionHead dev = kpd.Section("DevInfo");
  // A rows section counts as one item however many rows it has. The number of rows, 2 here, is
  // kept in the row table that Rows reads.
  EXPECT_EQ(dev.count, 1u);
  EXPECT_EQ(Rows(kpd, dev), (std::vector<std::pair<std::string, std::string>>{
                                {"PDLType", "2.1"}, {"ColorDevice", "TRUE"}}));
  // With this shape default_at leads to three zero words rather than to a row.
  for (uint32_t i = 0; i < 12; i += 4) EXPECT_EQ(kpd.U32(dev.default_at + i), 0u);

  KpdSectionHead empty = kpd.Section("Empty");
  EXPECT_EQ(empty.count, 0u);
  EXPECT_EQ(empty.first_entry, 0u);
}

TEST(kpdc_writer, header_chain_lies_below_its_end_and_ends_there) {
  SectionFile file;
  for (const char* name : {"First", "Second", "Third"}) file.AddKeywords(name).AddEntry("k");
  KpdView kpd(file.Build());

  std::vector<uint32_t> chain = kpd.HeaderChain();
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[0], 8u);
  for (uint32_t at : chain) EXPECT_LT(at, kpd.chain_end());
  EXPECT_EQ(kpd.Head(chain[2]).next, kpd.chain_end()) << "the last header names the chain end";
  EXPECT_EQ(kpd.FindSection("third"), chain[2]);
  // A name that is only the beginning of a section's name must not match, and 0 can mean absent
  // because the first header lies at 8.
  EXPECT_EQ(kpd.FindSection("Thir"), 0u);
  EXPECT_EQ(KpdView(SectionFile().Build()).chain_end(), 8u) << "an empty file has no header";
}

TEST(kpdc_writer, raw_block_resolves_labels_expressions_and_pooled_strings) {
  Block image;
  // The five words take bytes 0 to 19, and the fields after them end at 39, which Align(4) rounds
  // up to 40. So "table" is 40, "end" is 52, and the second word becomes (52 - 40) / 4 = 3.
  image.U32(Expr::At("table")).U32((Expr::At("end") - Expr::At("table")) / 4);
  image.U32(Expr::PooledA("same")).U32(Expr::PooledA("same")).U32(Expr::PooledW(u"wide"));
  // The one-byte value at 20 leaves what follows unaligned: the 16-bit value is at 21 and the two
  // fixed fields at 23 and 31. Nothing is aligned until Align asks for it. A negative value is
  // stored as two's complement, so -2 reads back as 0xfffe.
  image.U8(0xff).U16(-2).FixedA("name", 8).FixedW(u"ab", 8).Align(4);
  image.DefineLabel("table").U32(1).U32(2).U32(3).DefineLabel("end");
  KpdView kpd(kpdw::Kpdw_LinkRaw(image));

  EXPECT_EQ(kpd.U32(0), 40u);
  EXPECT_EQ(kpd.U32(4), 3u);
  EXPECT_EQ(kpd.U32(8), kpd.U32(12)) << "equal strings are pooled once";
  EXPECT_EQ(kpd.StringA(kpd.U32(8)), "same");
  EXPECT_EQ(kpd.StringW(kpd.U32(16)), u"wide");
  EXPECT_EQ(kpd.U8(20), 0xffu);
  EXPECT_EQ(kpd.U16(21), 0xfffeu);
  EXPECT_EQ(kpd.FixedA(23, 8), "name");
  EXPECT_EQ(kpd.FixedW(31, 8), u"ab");
}

TEST(kpdc_writer, misuse_is_an_error_with_its_line) {
  // Gives the line carried by the error, or -1 when nothing was thrown, so a misuse that is
  // accepted fails the comparison too.
  auto line_of = [](auto build) {
    try {
      build();
    } catch (const kpdw::Error& e) {
      return e.line();
    }
    return -1;
  };
  // The U32 fills the 4 bytes, so the U8 is the call that goes too far. The error carries the 8
  // set by Line, not the 7 given to the constructor.
  EXPECT_EQ(line_of([] { Block(4, 7).Line(8).U32(1).U8(2); }), 8);
  // Four characters need five bytes with their closing NUL, so they do not fit a field of 4.
  EXPECT_EQ(line_of([] { Block().Line(3).FixedA("abcd", 4); }), 3);
  EXPECT_EQ(line_of([] { kpdw::Kpdw_LinkRaw(Block().Line(5).U32(Expr::At("nowhere"))); }), 5);
  EXPECT_EQ(line_of([] { kpdw::Kpdw_LinkRaw(Block().Line(6).U16(0x10000)); }), 6);
  // A name of 32 characters is one over the limit: the 32-byte name field also has to hold a NUL.
  EXPECT_EQ(
      line_of([] { SectionFile().AddSection(std::string(32, 'x'), kpdw::Shape::kRows, 0, 9); }), 9);
}

// ---------------------------------------------------------------------------
// String literals of the source

TEST(kpdc_source, string_literals_give_their_bytes) {
  struct Case {
    const char* literal;
    std::vector<uint8_t> bytes;
  };
  // The raw C++ strings hand the backslashes on to the compiler under test. Double quotes decode
  // escapes and single quotes keep them as typed. The cp932 prefix converts the text but passes
  // \x80 through as a byte, and the u prefix gives little-endian UTF-16, where a character above
  // U+FFFF takes two units. Each result ends in a NUL of its own width.
  const Case cases[] = {
      {R"("A\x42\n\t")", {0x41, 0x42, 0x0a, 0x09, 0}},
      {R"('a\n"')", {'a', '\\', 'n', '"', 0}},
      {R"("é")", {0xc3, 0xa9, 0}},
      {R"(cp932"あ")", {0x82, 0xa0, 0}},
      {R"(cp932"a\x80")", {'a', 0x80, 0}},
      {R"(u"aé")", {'a', 0, 0xe9, 0, 0, 0}},
      {R"(u"\u3042\x41")", {0x42, 0x30, 0x41, 0, 0, 0}},
      {R"(u"😀")", {0x3d, 0xd8, 0x00, 0xde, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.literal);
    // The raw layout adds no header or chain, so the compiled bytes are exactly those of the
    // literal.
    kpdw::CompiledFile compiled =
        kpdw::Kpdw_CompileSource(std::string("layout raw\ntext ") + c.literal);
    EXPECT_EQ(compiled.bytes, c.bytes);
  }
}

// The converters are kept from text to text: each conversion starts clean,
// whatever the one before left half read or refused, on every thread.
TEST(kpdc_source, each_text_conversion_starts_clean_on_every_thread) {
  // Each refused input is followed by a valid one whose exact result is checked. Bytes left over
  // from the text cut after \xe3\x81 would spoil the next conversion, and the repeated rounds
  // cover the step from the last call back to the first.
  const auto convert_all = [] {
    for (int round = 0; round < 100; ++round) {
      EXPECT_THROW(kpdw::Kpdw_Utf8ToCp932("a\xe3\x81"), kpdw::Error);  // cut in a character
      EXPECT_EQ(kpdw::Kpdw_Utf8ToCp932("\xe3\x81\x82"), "\x82\xa0");
      EXPECT_THROW(kpdw::Kpdw_Utf8ToCp932("\xf0\x9f\x98\x80"), kpdw::Error);  // not in 932
      EXPECT_EQ(kpdw::Kpdw_Utf8ToCp932("b"), "b");
      EXPECT_THROW(kpdw::Kpdw_Utf8ToUtf16("\xe3\x81"), kpdw::Error);
      EXPECT_EQ(kpdw::Kpdw_Utf8ToUtf16("a\xe3\x81\x82"), std::u16string(u"a\u3042"));
      EXPECT_EQ(kpdw::Kpdw_Utf8ToUtf16("\xf0\x9f\x98\x80"), std::u16string(u"\U0001F600"));
    }
  };
  // Four threads run the conversions while this one does the same. They must all be joined before
  // the vector goes, since destroying a joinable std::thread ends the program.
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back(convert_all);
  convert_all();
  for (std::thread& thread : threads) thread.join();
}

// ---------------------------------------------------------------------------
// The compiler

const char kEveryShapeSource[] = R"(# every section shape
filetag 0x4b5044

section Version keywords flags 0x100
  entry Ver_Basic text "2"
  entry Ver_UISetup value "setup" text u"設定" default   # comment after a line
  entry 'Spaced key' value "v\x41"
end

section PaperSize records 148
  record
    u32 9 &"A4"
    u16 2100 2970
    label a4_end
  end
  record 148 default
    u32 1 &u"Letter" @a4_end
  end
end

section Copies range
  min 1
  max 9999
  default 1
  lengths 101 1 4
  u32 7 8
end

section DevInfo rows
  row PDLType 2.1
  row ColorDevice "TRUE"
end

section MachineInfo raw
  count 1
  table @machine_table
  u32 0x11
end

data
  label machine_table
  u32 @machine_list
  label machine_list
  record 40
    fixed 32 "Standard"
    u32 0 0
  end
end
)";

TEST_F(kpdc_compiler, source_of_every_shape_reads_back_section_by_section) {
  fs::path output = dir_ / "MODEL.KPD";
  RunResult run = Run(Write("model.kpds", kEveryShapeSource), output);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The data block at the end of the source is not counted as a section, nor does it appear in the
  // header chain below.
  EXPECT_NE(run.out.find("5 sections"), std::string::npos) << run.out;
  KpdView kpd(ReadBytes(output));

  EXPECT_EQ(kpd.U32(0), 0x4b5044u);
  std::vector<std::string> names;
  for (uint32_t at : kpd.HeaderChain()) names.push_back(kpd.Head(at).name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Version", "PaperSize", "Copies", "DevInfo", "MachineInfo"}));

  KpdSectionHead version = kpd.Section("Version");
  EXPECT_EQ(version.flags, 0x100u);
  std::vector<KpdEntryView> entries = ChainEntries(kpd, version);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].keyword, "Ver_Basic");
  EXPECT_EQ(entries[0].text, u"2");
  EXPECT_EQ(entries[1].value, "setup");
  EXPECT_EQ(entries[1].text, u"設定");
  EXPECT_EQ(entries[2].keyword, "Spaced key");
  EXPECT_EQ(entries[2].value, "vA");
  EXPECT_EQ(TableEntries(kpd, version)[2].keyword, "Spaced key");
  EXPECT_EQ(kpd.Entry(version.default_at).keyword, "Ver_UISetup");

  KpdSectionHead paper = kpd.Section("PaperSize");
  ASSERT_EQ(paper.count, 2u);
  const uint32_t a4 = kpd.U32(paper.table), letter = kpd.U32(paper.table + 4);
  EXPECT_EQ(letter, a4 + 148);
  EXPECT_EQ(paper.default_at, letter);
  EXPECT_EQ(kpd.StringA(kpd.U32(a4 + 4)), "A4");
  EXPECT_EQ(kpd.U16(a4 + 10), 2970u);
  EXPECT_EQ(kpd.StringW(kpd.U32(letter + 4)), u"Letter");
  // The first record holds two 4-byte and two 2-byte values before its label, so @a4_end in the
  // second record becomes a4 + 12.
  EXPECT_EQ(kpd.U32(letter + 8), a4 + 12);

  KpdSectionHead copies = kpd.Section("Copies");
  // The range record begins at +64. The three numbers of the lengths line fill +88 to +96,
  // directly before minimum, maximum and default at +100 to +108, and the section's own u32 values
  // start at +112.
  EXPECT_EQ(kpd.U32(copies.offset + 84), 0u);
  EXPECT_EQ(kpd.U32(copies.offset + 88), 101u) << "the text rule: kind, then the lengths";
  EXPECT_EQ(kpd.U32(copies.offset + 92), 1u);
  EXPECT_EQ(kpd.U32(copies.offset + 96), 4u);
  EXPECT_EQ(kpd.U32(copies.offset + 100), 1u);
  EXPECT_EQ(kpd.U32(copies.offset + 104), 9999u);
  EXPECT_EQ(kpd.U32(copies.offset + 108), 1u);
  EXPECT_EQ(kpd.U32(copies.offset + 112), 7u);

  EXPECT_EQ(Rows(kpd, kpd.Section("DevInfo")), (std::vector<std::pair<std::string, std::string>>{
                                                   {"PDLType", "2.1"}, {"ColorDevice", "TRUE"}}));

  KpdSectionHead machine = kpd.Section("MachineInfo");
  // In a raw section the count and the table come from the source as written, and the section's
  // own data starts right after the 64 header bytes.
  EXPECT_EQ(machine.count, 1u);
  EXPECT_EQ(kpd.U32(machine.offset + 64), 0x11u);
  // Two steps lead to the record: the section's table points at machine_table, whose only word
  // holds the offset of machine_list.
  EXPECT_EQ(kpd.FixedA(kpd.U32(machine.table), 32), "Standard");
}

TEST_F(kpdc_compiler, malformed_source_names_file_and_line_and_leaves_no_output) {
  struct Case {
    const char* name;
    const char* source;
    int line;
    const char* message;
  };
  // The expected line is where the fault can be mended. A section without 'end' is reported at the
  // line that opens it, not at the end of the file, and a repeated name at its second use, where
  // "a" counts as the same as "A".
  const Case cases[] = {
      {"unknown statement", "section A rows\nend\nbogus 1\n", 3, "unknown statement 'bogus'"},
      {"unclosed string", "section A keywords\n  entry K text \"abc\nend\n", 2, "no closing"},
      {"section without end", "# c\nsection A rows\n  row a b\n", 2, "has no 'end'"},
      {"end without block", "layout raw\nu8 1\nend\n", 3, "'end' without an open block"},
      {"long section name", "section ABCDEFGHIJKLMNOPQRSTUVWXYZ012345 rows\nend\n", 1,
       "longer than 31"},
      {"same section twice", "section A rows\nend\nsection a rows\nend\n", 3,
       "already defined at line 1"},
      {"unknown shape", "section A table\nend\n", 1, "unknown section shape"},
      {"wrong line in keywords", "section A keywords\n  row a b\nend\n", 2, "'entry' lines"},
      {"row value too long", "section A rows\n  row a 0123456789012345678901234567890123\nend\n", 2,
       "longer than 31"},
      {"record of another size", "section P records 148\n  record 16\n  end\nend\n", 2,
       "148-byte records"},
      {"record content too large", "layout raw\nrecord 4\n  u32 1\n  u8 2\nend\n", 4,
       "exceeds the record size"},
      {"undefined label", "layout raw\nu32 0\nu32 @nowhere\n", 3, "label 'nowhere' is not defined"},
      {"label defined twice", "layout raw\nlabel x\nu8 0\nlabel x\n", 4, "defined twice"},
      {"value too wide", "layout raw\nu8 256\n", 2, "does not fit 8 bits"},
      {"bad number", "layout raw\nu32 12abc\n", 2, "bad value '12abc'"},
      {"fixed text too long", "layout raw\nfixed 4 \"abcd\"\n", 2, "does not fit a 4-byte field"},
      {"invalid UTF-8", "layout raw\ntext u\"\xff\"\n", 2, "cannot be converted"},
      {"no code page 932 form", "layout raw\ntext cp932\"\xf0\x9f\x98\x80\"\n", 2, "code page 932"},
      {"layout not first", "section A rows\nend\nlayout raw\n", 3, "must be the first statement"},
      {"string without &", "layout raw\nu32 \"abc\"\n", 2, "needs '&'"},
      {"two default entries", "section A keywords\n entry a default\n entry b default\nend\n", 3,
       "already has a default entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(c.source, c.line, c.message);
    // Each case overwrites the same bad.kpds, so one name is the whole expected listing, and a
    // temporary file left by the compiler would show up as a second.
    EXPECT_EQ(Listing(), std::vector<std::string>{"bad.kpds"}) << "no output and no temporary file";
  }
}

TEST_F(kpdc_compiler, missing_source_fails_without_output) {
  RunResult run = Run(dir_ / "absent.kpds", dir_ / "OUT.KPD");
  // There is no source line to name here, so ExpectRefused does not fit; the message has the path
  // followed directly by its reason.
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.err.find("absent.kpds: cannot read"), std::string::npos) << run.err;
  EXPECT_TRUE(Listing().empty());
}

TEST_F(kpdc_compiler, included_parts_compile_as_one_source_and_errors_name_the_part) {
  fs::create_directory(dir_ / "parts");
  Write("parts/a.kpds", "section A rows\n  row a 1\nend\n");
  Write("parts/b.kpds", "# second part\nsection B rows\n  row b 2\nend\n");
  fs::path whole =
      Write("WHOLE.kpds", "include \"parts/a.kpds\"\ninclude \"parts/b.kpds\"  # both\n");
  RunResult run = Run(whole, dir_ / "WHOLE.KPD");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  KpdView kpd(ReadBytes(dir_ / "WHOLE.KPD"));
  EXPECT_EQ(Rows(kpd, kpd.Section("B")),
            (std::vector<std::pair<std::string, std::string>>{{"b", "2"}}));
  // The image of the successful run has to go, or the checks below that no output exists would
  // find this one.
  fs::remove(dir_ / "WHOLE.KPD");

  // A null part means that the file is not written at all. The error is then expected at the
  // include line of the whole source, while an error inside an existing part names the part and
  // the line within it.
  struct Case {
    const char* name;
    const char* part;
    std::string where;
  } cases[] = {
      {"error inside a part", "section C rows\n  row c 3\nbogus\n",
       (dir_ / "parts/c.kpds").string() + ":3: "},
      {"missing part", nullptr, whole.string() + ":1: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.part) Write("parts/c.kpds", c.part);
    Write("WHOLE.kpds", "include \"parts/c.kpds\"\n");
    run = Run(whole, dir_ / "WHOLE.KPD");
    EXPECT_NE(run.exit_code, 0);
    EXPECT_EQ(run.err.rfind(c.where, 0), 0u) << run.err;
    EXPECT_FALSE(fs::exists(dir_ / "WHOLE.KPD"));
    // Clears the part so that the next case really finds none. For the missing part this does
    // nothing, as removing an absent file is not an error.
    fs::remove(dir_ / "parts/c.kpds");
  }
}

// Sources that would overflow, divide by zero, nest without end or reach
// outside their folder fail with one line naming file and line, in bounded
// time and stack, and leave no output.
TEST_F(kpdc_compiler, hostile_sources_fail_within_limits_without_output) {
  fs::create_directory(dir_ / "parts");
  Write("parts/ok.kpds", "section A rows\nend\n");
  // The file sits beside dir_, not in it, and takes its name from the unique folder, so tests
  // running at the same time do not share it.
  const fs::path outside = dir_.parent_path() / (dir_.filename().string() + "-outside.kpds");
  std::ofstream(outside) << "section O rows\nend\n";
  fs::create_symlink(outside, dir_ / "parts" / "link.kpds");
  // Reading this device gives zeros without end, so a compiler that tried to read the include to
  // its end would not return.
  fs::create_symlink("/dev/zero", dir_ / "parts" / "zero.kpds");
  // Opening a pipe for reading normally waits for a writer, and there is none, so a plain open
  // would hang the test instead of failing it.
  ASSERT_EQ(mkfifo((dir_ / "parts" / "pipe.kpds").c_str(), 0600), 0);
  // 0x10000000000 is 2^40 and 0x400000 is 2^22, so each product is 2^62. It is subtracted twice
  // because 2^63 itself does not fit a signed 64-bit value. One less than this, or its division by
  // -1, leaves the range.
  const std::string minimum = "((0-0x10000000000*0x400000)-0x10000000000*0x400000)";  // -2^63

  struct Case {
    const char* name;
    std::string source;
    int line;
    std::string message;
  } cases[] = {
      {"product past 64 bits", "layout raw\nu32 0x7fffffffff*0x7fffffffff\n", 2,
       "arithmetic overflow in a value"},
      {"difference past 64 bits", "layout raw\nu32 " + minimum + "-1\n", 2,
       "arithmetic overflow in a value"},
      {"sum past 64 bits", "layout raw\nu32 0x10000000000*0x400000+0x10000000000*0x400000\n", 2,
       "arithmetic overflow in a value"},
      {"smallest value divided by -1", "layout raw\nu32 " + minimum + "/-1\n", 2,
       "arithmetic overflow in a value"},
      {"division by zero", "layout raw\nu32 1/(2-2)\n", 2, "division by zero"},
      {"deep parentheses", "layout raw\nu32 " + std::string(100, '(') + "1" + std::string(100, ')'),
       2, "value nested deeper than 32 levels"},
      {"many signs", "layout raw\nu32 " + std::string(40, '-') + "1\n", 2,
       "value nested deeper than 32 levels"},
      {"a long value",
       "layout raw\nu32 1" +
           [] {
             std::string terms;
             // The value grows to 400001 characters but has no parentheses, so it runs into the
             // limit on length and not the one on nesting.
             for (int i = 0; i < 200000; ++i) terms += "+1";
             return terms;
           }() +
           "\n",
       2, "value longer than 256 characters"},
      {"deep records",
       "layout raw\n" +
           [] {
             std::string text;
             for (int i = 0; i < 40; ++i) text += "record 4\n";
             for (int i = 0; i < 40; ++i) text += "end\n";
             return text;
           }(),
       18, "records nested deeper than 16 levels"},
      {"sized items past 64 MB",
       "layout raw\n" +
           [] {
             std::string text;
             for (int i = 0; i < 5; ++i) text += "zeros 16000000\n";
             return text;
           }(),
       6, "the file would be larger than 64 MB"},
      {"an absolute include", "include \"" + (dir_ / "parts/ok.kpds").string() + "\"\n", 1,
       "only names relative to the source are allowed"},
      {"an include leading outside", "include \"../" + outside.filename().string() + "\"\n", 1,
       "lies outside the source folder"},
      {"an include through a link leading outside", "include \"parts/link.kpds\"\n", 1,
       "lies outside the source folder"},
      {"an include of a device", "include \"parts/zero.kpds\"\n", 1,
       "lies outside the source folder"},
      {"an include of a folder", "include \"parts\"\n", 1, "cannot read: is a folder"},
      {"an include of a pipe", "include \"parts/pipe.kpds\"\n", 1,
       "cannot read: is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(c.source, c.line, c.message);
  }
  // TearDown clears only dir_, so the file beside it is removed here.
  fs::remove(outside);
}

// Many sections compile in time proportional to their number: each name is
// looked up once, not compared with every earlier one.
TEST_F(kpdc_compiler, many_sections_compile) {
  std::string source;
  // Comparing every name with all earlier ones would take about 200 million comparisons for 20000
  // sections. No time limit is asserted, so a slow lookup would show only as a long run.
  constexpr int kSections = 20000;
  for (int i = 0; i < kSections; ++i) source += "section S" + std::to_string(i) + " rows\nend\n";
  RunResult run = Run(Write("MANY.kpds", source), dir_ / "MANY.KPD");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find(std::to_string(kSections) + " sections"), std::string::npos) << run.out;
}

// ---------------------------------------------------------------------------
// The model files the build installs beside the libraries

TEST(kpdc_model_files, installed_files_answer_the_keys_the_driver_reads) {
  const fs::path driver = fs::path(quarten_test::DriverDir());

  KpdView version(ReadBytes(driver / "QUARTEN_.KPD"));
  std::vector<KpdEntryView> keys = ChainEntries(version, version.Section("Version"));
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys[0].keyword, "Ver_driver");
  EXPECT_FALSE(keys[0].text.empty());

  KpdView device(ReadBytes(driver / "QUARTEND.KPD"));
  bool has_pdl_type = false;
  // The PDLType value has to contain a dot, as "2.1" does; just having the key is not enough.
  for (const auto& [key, value] : Rows(device, device.Section("DevInfo")))
    has_pdl_type |= key == "PDLType" && value.find('.') != std::string::npos;
  EXPECT_TRUE(has_pdl_type);
  EXPECT_FALSE(Rows(device, device.Section("FeatureSetting")).empty());

  // The rule file: a 240-byte directory whose version keyword is Ver_Cst.
  KpdView rules(ReadBytes(driver / "QUARTENC.KPD"));
  // This assertion stops the test early, so the fixed offsets read below lie inside the image.
  ASSERT_GE(rules.size(), 240u);
  EXPECT_EQ(rules.FixedA(48, 64), "Ver_Cst");
  // Word 1 is the offset of the first rule, word 0 the number of rules, each 292 bytes long, and
  // the word at 16 the offset of the conditions. Three rules starting at 240 would put the
  // conditions at 240 + 876 = 1116.
  EXPECT_EQ(rules.U32(4) + rules.U32(0) * 292, rules.U32(16)) << "rules end where conditions start";

  // The template file: 40-byte rows with an 8-byte descriptor, from offset 8
  // up to the chain end.
  KpdView templates(ReadBytes(driver / "QUARTENM.KPD"));
  std::vector<std::string> sections;
  std::u16string command_version;
  // These rows are shorter than the headers KpdView::Head reads, so the chain is walked by hand:
  // the name at +0, the first entry at +32, the next row at +36 and the entry count at +40. The
  // limit of 100 stops a chain that loops, and the size check after the loop turns that into a
  // failure.
  for (uint32_t at = 8; at < templates.chain_end() && sections.size() < 100;
       at = templates.U32(at + 36)) {
    sections.push_back(templates.FixedA(at, 32));
    if (sections.back() != "Version") continue;
    uint32_t entry = templates.U32(at + 32);
    // The entries themselves have the usual layout, so Entry can read them. The count bounds the
    // walk here as well, whatever the last link holds.
    for (uint32_t i = 0; i < templates.U32(at + 40); ++i, entry = templates.Entry(entry).next)
      if (templates.Entry(entry).keyword == "Ver_Command")
        command_version = templates.Entry(entry).text;
  }
  // The sections the template loader looks up are all there, in a chain that ends.
  for (const char* name : {"Version", "BeginPage", "PJL_StartCommand", "PJL_EndCommand"})
    EXPECT_NE(std::find(sections.begin(), sections.end(), name), sections.end()) << name;
  EXPECT_LT(sections.size(), 100u);
  EXPECT_FALSE(command_version.empty());
}

}  // namespace
