// The name table of the Easy Sets a model ships and the comments of its
// "EasySetName_" sections, read from model files compiled for the test.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/kpd_reader.h"
#include "tests/support/state_root.h"
#include "tools/kpdc/kpd_source.h"
#include "uiproc/easyset/preset_install.h"

namespace preset_install_test {

using quarten_test::U8;
using quarten_test::W;

// Capacity counts the terminator: "abcdef" with capacity 4 leaves three letters. In the case with
// capacity 5, "abc" leaves room for one more character, but a line end needs two, so it is dropped
// whole.
TEST(EasySetComment, escapes_of_the_model_file_become_text) {
  struct Case {
    std::u16string text;
    int capacity;
    std::u16string expected;
  } cases[] = {
      {u"One\\nTwo", 256, u"One\r\nTwo"},
      {u"a\\\\b", 256, u"a\\b"},
      {u"a\\rb", 256, u"ab"},
      {u"a\\qb\\", 256, u"aqb"},  // another character keeps it; a last backslash goes
      {u"abc\\n", 5, u"abc"},     // never half of a line end
      {u"abcdef", 4, u"abc"},
      {u"", 256, u""},
  };
  for (const Case& c : cases) {
    // Filled with '#' instead of zeros, so the terminator that ends the compared string has to
    // come from the function itself.
    std::vector<WCHAR> out(static_cast<size_t>(c.capacity), u'#');
    EasySet_UnescapeComment(c.text.c_str(), out.data(), c.capacity);
    EXPECT_EQ(std::u16string(out.data()), c.expected) << U8(c.text);
  }
}

class NameTableTest : public quarten_test::StateRootTest {
 protected:
  // Compiles the source to a model file under the state root and reads its table. The file is
  // closed before the rows are returned, so they must not depend on it. A second call overwrites
  // the same path.
  std::vector<EasySet_NameRow> Read(const std::string& source) {
    const std::vector<uint8_t> bytes = kpdw::Kpdw_CompileSource(source).bytes;
    const std::string path = root() + "/MODEL.KPD";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    Kpd_File* file = Kpd_OpenFileW(W(path).c_str());
    EXPECT_NE(file, nullptr);
    std::vector<EasySet_NameRow> table = EasySet_ReadNameTable(file);
    Kpd_CloseFile(file);
    return table;
  }
};

TEST_F(NameTableTest, one_row_per_entry_with_its_names_section) {
  const auto table = Read(R"(
section EasySet keywords
  entry Report text u"Report.ZSF" default
  entry Plain text u"Plain.ZSF"
end
section EasySetName_report keywords
  entry Name text u"A name longer than thirty-one characters"
  entry comment text u'Line\nnext'
  entry other text u"ignored"
end
)");
  // "EasySetName_report" is found for the key "Report", so case does not matter there. The name is
  // cut to 31 characters, and "Plain", which has no section, still gets a row with empty texts.
  ASSERT_EQ(table.size(), 2u);
  EXPECT_STREQ(table[0].Key, "Report");
  EXPECT_EQ(U8(table[0].Name), "A name longer than thirty-one c");
  EXPECT_EQ(U8(table[0].Comment), "Line\r\nnext");
  EXPECT_STREQ(table[1].Key, "Plain");
  EXPECT_EQ(table[1].Name[0], 0);
  EXPECT_EQ(table[1].Comment[0], 0);
  EXPECT_TRUE(Read("section Other keywords\n  entry A text u\"a\"\nend\n").empty());
}

}  // namespace preset_install_test
