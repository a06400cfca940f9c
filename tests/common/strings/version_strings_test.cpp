// Version texts from the device description file, QUARTEN_.KPD, the
// command file and the rule directory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/version_strings.h"
#include "platform/plat_control.h"
#include "tests/common/kpd_fixture.h"
#include "tests/common/strings/module_folder.h"

namespace {

using quarten_test::Bytes;
using quarten_test::KpdPtr;
using quarten_test::KpdTest;

// The version texts live in one store shared by the whole process, so every test starts and ends
// with a reset. Without it, a text loaded by one test could satisfy or break an expectation in
// another. The tests load from one source at a time and then read the store through Ver_GetTexts.
class VersionTest : public KpdTest {
 protected:
  void SetUp() override {
    KpdTest::SetUp();
    Ver_ResetTexts();
  }
  void TearDown() override {
    Ver_ResetTexts();
    // Leaves the ANSI code page at 1252 for whatever test runs next. In that page byte 0xE9 is é,
    // which the rule file test expects.
    Plat_SetACP(1252);
    KpdTest::TearDown();
  }
  static std::u16string T(const WCHAR* text) { return std::u16string(text); }
  // Builds a description file with a single Version section. Entries are added in the order given
  // and duplicates are kept, which the test for repeated keys depends on.
  static Bytes VersionFile(const std::vector<std::pair<std::string, std::u16string>>& entries) {
    kpdw::SectionFile file;
    auto& section = file.AddKeywords("Version");
    for (const auto& [key, text] : entries) section.AddEntry(key, "", text);
    return file.Build();
  }
};

TEST_F(VersionTest, version_section_keys_match_without_regard_to_case) {
  auto kpd = Open(VersionFile({{"ver_basic", u"3"},
                               {"VER_UISETUP", u"first"},
                               {"Ver_UISetup", u"7"},
                               {"Ver_Localize", std::u16string(40, u'9')},
                               {"Ver_Command", u"not from this file"}}));
  Ver_LoadVersionSection(kpd.get());
  const Ver_Texts* texts = Ver_GetTexts();
  EXPECT_EQ(T(texts->Basic), u"3");
  EXPECT_EQ(T(texts->Setup), u"7");  // a later entry replaces an earlier one
  // Forty nines go in and 31 come out: a long text is cut, not refused, and still ends in a
  // terminator.
  EXPECT_EQ(T(texts->Localize), std::u16string(31, u'9'));
  // Ver_Command belongs to the command file, so the same key in this section must leave the
  // Command text empty.
  EXPECT_EQ(T(texts->Command), u"");
  // No entry named the driver version, so it keeps the value that the reset gives it.
  EXPECT_EQ(T(texts->Driver), u"1.2.6");
}

TEST_F(VersionTest, driver_version_comes_from_the_file_beside_the_module) {
  quarten_test::ModuleFolder folder(root() + "/driver");
  ASSERT_NE(folder.module(), nullptr);
  Ver_LoadDriverVersion(folder.module());
  EXPECT_EQ(T(Ver_GetTexts()->Driver), u"1.2.6");  // no QUARTEN_.KPD

  // A file without the driver key leaves the default in place, and its Ver_Basic must not reach
  // the Basic text, which the last line of the test checks.
  folder.Write("QUARTEN_.KPD", VersionFile({{"Ver_Basic", u"ignored"}}));
  Ver_LoadDriverVersion(folder.module());
  EXPECT_EQ(T(Ver_GetTexts()->Driver), u"1.2.6");  // no key

  // The same file name gets new content, so this passes only if the loader reads the file again on
  // each call.
  folder.Write("QUARTEN_.KPD", VersionFile({{"VER_DRIVER", u"2.10.4"}}));
  Ver_LoadDriverVersion(folder.module());
  EXPECT_EQ(T(Ver_GetTexts()->Driver), u"2.10.4");
  EXPECT_EQ(T(Ver_GetTexts()->Basic), u"");
}

// A command file of section rows: 40 bytes (name, first entry, next row)
// and 8 bytes (entry count, table).
Bytes CommandFile(const std::u16string& version, bool withVersionRow, bool loopBack = false) {
  kpdw::Block file;
  // These two words take offsets 0 to 7, so the first row starts at 8 and loopBack makes that row
  // link to itself. Each row takes 48 bytes, which puts the second at 56 and "end" at 104.
  file.U32(0).U32(kpdw::Expr::At("end"));
  file.FixedA("BeginPage", 32)
      .U32(0)
      .U32(loopBack ? kpdw::Expr(8) : kpdw::Expr::At("second"))
      .U32(0)
      .U32(0);
  file.DefineLabel("second");
  // The name is in capitals although the section is Version, so rows too must match without regard
  // to case. The link to "end" closes the row list; the entries begin at that same offset and
  // would be misread as a row by a walk that went on.
  file.FixedA(withVersionRow ? "VERSION" : "Other", 32)
      .U32(kpdw::Expr::At("entry1"))
      .U32(kpdw::Expr::At("end"));
  file.U32(2).U32(0);
  file.DefineLabel("end");
  file.DefineLabel("entry1");
  // The wanted key is placed second, so the lookup has to pass this entry and follow its link to
  // find ver_command.
  file.U32(kpdw::Expr::PooledA("Ver_Other"))
      .U32(0)
      .U32(kpdw::Expr::PooledW(u"x"))
      .U32(kpdw::Expr::At("entry2"));
  file.DefineLabel("entry2");
  file.U32(kpdw::Expr::PooledA("ver_command")).U32(0).U32(kpdw::Expr::PooledW(version)).U32(0);
  return kpdw::Kpdw_LinkRaw(file);
}

TEST_F(VersionTest, command_version_is_found_through_the_command_files_rows) {
  quarten_test::ModuleFolder folder(root() + "/driver");
  ASSERT_NE(folder.module(), nullptr);
  struct Case {
    const char* name;
    Bytes file;
    std::u16string expected;
  } cases[] = {
      {"second row", CommandFile(u"4.1", true), u"4.1"},
      {"no Version row", CommandFile(u"4.1", false), u""},
      {"a row pointing back", CommandFile(u"4.1", true, true), u""},
      {"long text", CommandFile(std::u16string(40, u'5'), true), std::u16string(31, u'5')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the 4.1 of the first case would still be stored when the second case expects
    // an empty text.
    Ver_ResetTexts();
    folder.Write("QUARTENM.KPD", c.file);
    Ver_LoadCommandVersion(folder.module());
    EXPECT_EQ(T(Ver_GetTexts()->Command), c.expected);
  }
}

TEST_F(VersionTest, rule_file_version_needs_its_keyword_and_converts_from_ansi) {
  struct Case {
    const char* keyword;
    const char* text;
    std::u16string expected;
  } cases[] = {
      {"Ver_Cst", "1.0", u"1.0"},
      {"VER_CST", "caf\xE9", u"caf\u00E9"},
      {"Ver_Cst2", "1.0", u""},
      {"", "1.0", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    Ver_ResetTexts();
    // Zero filling supplies empty texts and terminators. Ver_Cst2 among the cases shows that the
    // whole keyword is compared, not just its beginning.
    Cst_RuleDirectory directory = {};
    std::strcpy(directory.VersionKeyword, c.keyword);
    std::strcpy(directory.VersionText, c.text);
    Ver_LoadRuleFileVersion(&directory);
    EXPECT_EQ(T(Ver_GetTexts()->Constraint), c.expected);
  }
  Cst_RuleDirectory longText = {};
  std::strcpy(longText.VersionKeyword, "Ver_Cst");
  // With every position filled, the loader has to stop at the field's size; a search for the
  // terminator would run past it.
  std::memset(longText.VersionText, '8', sizeof longText.VersionText);  // no NUL at all
  Ver_LoadRuleFileVersion(&longText);
  EXPECT_EQ(T(Ver_GetTexts()->Constraint), std::u16string(31, u'8'));
}

TEST_F(VersionTest, the_model_files_carry_every_version) {
  KpdPtr model(Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str()));
  ASSERT_TRUE(model);
  Ver_LoadVersionSection(model.get());
  quarten_test::ModuleFolder folder(root() + "/driver");
  ASSERT_NE(folder.module(), nullptr);
  // The loaders look beside the module they are given, so the model's files are copied into the
  // folder of the test module first.
  for (const char* name : {"QUARTEN_.KPD", "QUARTENM.KPD", "QUARTENC.KPD"}) {
    std::ifstream in(quarten_test::DriverDir() + "/" + name, std::ios::binary);
    folder.Write(name, Bytes(std::istreambuf_iterator<char>(in), {}));
  }
  Ver_LoadDriverVersion(folder.module());
  Ver_LoadCommandVersion(folder.module());
  Cst_RuleDirectory directory = {};
  Kpd_LoadRuleTables(folder.module(), &directory);
  Ver_LoadRuleFileVersion(&directory);
  // The tables are freed before the texts are checked, so the store must hold its own copy of the
  // rule version.
  Cst_FreeRuleTables(&directory);

  const Ver_Texts* texts = Ver_GetTexts();
  for (const WCHAR* text : {texts->Basic, texts->Setup, texts->Localize, texts->Command,
                            texts->Constraint, texts->Driver})
    EXPECT_NE(text[0], 0);
  // Five texts of at most 31 characters, four dots and a terminator take no more than 160 units.
  // The driver version is not part of this line.
  WCHAR line[6 * VER_TEXT_CHARS];
  Ver_FormatPartsVersion(line, 6 * VER_TEXT_CHARS);
  EXPECT_EQ(T(line), T(texts->Basic) + u"." + T(texts->Setup) + u"." + T(texts->Localize) + u"." +
                         T(texts->Command) + u"." + T(texts->Constraint));
}

}  // namespace
