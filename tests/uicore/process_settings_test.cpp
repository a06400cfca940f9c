// What QUARTENC reads when a process attaches it, seen through the DEVMODEs
// it builds: the glyph-mode program list of the model file and of the
// user, the ExcelJobCtrl default and the maker name of the per-user key,
// and a model file that is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "tests/uicore/uicore_fixture.h"

namespace {

using quarten_test::U8;
using uicore_test::UicoreTest;

// UseList searches the model source for this text, so it has to match the shipped model letter for
// letter. Changing the shipped list means changing it here too.
constexpr char kShippedList[] = "fixed 256 'POWERPNT.EXE,MSPUB.EXE'";

class ProcessSettingsTest : public UicoreTest {
 protected:
  // Call this before Load. The list stands between single quotes in the model source, which leaves
  // double quotes free to mark names inside it.
  void UseList(const std::string& list) {
    std::string model = uicore_test::ModelSource();
    uicore_test::Replace(&model, kShippedList, "fixed 256 '" + list + "'");
    UseModel(model);
  }
  // The program name is set first because the flag is worked out while the DEVMODE is built. One
  // loaded module can thus be asked about many programs in turn.
  BYTE FlagFor(const char16_t* path) {
    Plat_SetHostProcessName(path);
    return DriverDefault()->oemPrivate.bChkPclGlyphApp;
  }
  // Creates the key or opens the present one, and replaces the value as a whole: a second call
  // drops the earlier list instead of adding to it. The size includes the terminator.
  void StoreUserList(const std::u16string& list) {
    const std::u16string key = std::u16string(uicore_test::kUserKey) + u"\\ChkPclGlyphMode";
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(handle, u"AppFileName", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(list.c_str()),
                             static_cast<DWORD>((list.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(handle);
  }
};

TEST_F(ProcessSettingsTest, the_shipped_model_names_its_glyph_mode_programs) {
  Load();
  EXPECT_EQ(FlagFor(u"C:\\Office\\POWERPNT.EXE"), 1);
  // Only the file name of the path counts, and letter case does not: mspub.exe matches MSPUB.EXE
  // in the list.
  EXPECT_EQ(FlagFor(u"C:\\Office\\mspub.exe"), 1);
  EXPECT_EQ(FlagFor(u"C:\\Office\\WINWORD.EXE"), 0);
}

TEST_F(ProcessSettingsTest, names_are_split_at_commas_outside_quotes_and_kept_when_short) {
  // A plain name, a quoted name holding a comma, an empty name and one of
  // 23 characters: the first two are kept.
  UseList(R"(PLAIN.EXE,  "A,B.EXE",,ABCDEFGHIJKLMNOPQRSTUVW.EXE)");
  Load();
  // B.EXE stays 0 because the comma inside the quotes does not split the name. The row with the
  // first fifteen letters of the long name shows that a name too long is dropped, not kept in a
  // shortened form. POWERPNT.EXE shows that the new list replaced the shipped one.
  struct Case {
    const char16_t* program;
    BYTE flag;
  } cases[] = {
      {u"C:\\Apps\\PLAIN.EXE", 1},
      {u"C:\\Apps\\plain.exe", 1},
      {u"C:\\Apps\\A,B.EXE", 1},
      {u"C:\\Apps\\B.EXE", 0},
      {u"C:\\Apps\\ABCDEFGHIJKLMNOPQRSTUVW.EXE", 0},
      {u"C:\\Apps\\ABCDEFGHIJKLMNO", 0},
      {u"C:\\Apps\\POWERPNT.EXE", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FlagFor(c.program), c.flag) << U8(c.program);
}

TEST_F(ProcessSettingsTest, at_most_fifty_names_are_kept) {
  std::string list;
  for (int i = 1; i <= 60; ++i) {
    if (i > 1) list += ',';
    list += 'N';
    list += std::to_string(i);
  }
  // N1 to N9 take 18 characters, N10 to N60 take 153, and 59 commas make 230. The list must fit
  // the 256 of the model's entry, or names could be lost by length and the test would say nothing
  // about their number.
  ASSERT_LT(list.size(), 256u);
  UseList(list);
  Load();
  EXPECT_EQ(FlagFor(u"C:\\N1"), 1);
  EXPECT_EQ(FlagFor(u"C:\\N50"), 1);
  // The first name past the limit. N50 above is the last one kept, so the two lines fix the limit
  // from both sides.
  EXPECT_EQ(FlagFor(u"C:\\N51"), 0);
  EXPECT_EQ(FlagFor(u"C:\\N60"), 0);
}

TEST_F(ProcessSettingsTest, the_users_list_is_read_once_per_process) {
  // Stored before Load, since the list is read when the module is attached.
  StoreUserList(u"\"MY APP.EXE\", TOOL.EXE");
  Load();
  EXPECT_EQ(FlagFor(u"C:\\Apps\\my app.exe"), 1);
  EXPECT_EQ(FlagFor(u"C:\\Apps\\TOOL.EXE"), 1);
  EXPECT_EQ(FlagFor(u"C:\\Office\\POWERPNT.EXE"), 1) << "the model's half still counts";
  // A name added now is seen only by the next process.
  StoreUserList(u"LATE.EXE");
  EXPECT_EQ(FlagFor(u"C:\\Apps\\LATE.EXE"), 0);
  Unload();
  Load();
  EXPECT_EQ(FlagFor(u"C:\\Apps\\LATE.EXE"), 1);
  // The second store replaced the value, so the names of the first list are gone after reloading.
  EXPECT_EQ(FlagFor(u"C:\\Apps\\TOOL.EXE"), 0);
}

TEST_F(ProcessSettingsTest, excel_job_ctrl_defaults_to_on_without_the_models_section) {
  // The shipped model defaults to on; a model saying off, and one without
  // the section (on), decide the spreadsheet rule when the user stored
  // nothing.
  struct Case {
    // For EXCEL.EXE the switch being on takes DM_DUPLEX out of dmFields, so duplexField is true
    // just where the switch is off. The second row moves the word default from the ON record to
    // the OFF one; the third renames the section so that it is not found.
    const char* what;
    std::string from, to;
    bool duplexField;
  } cases[] = {
      {"shipped", "", "", false},
      {"model says off",
       "  record\n    u32 &\"ExcelJobCtrlOFF\" 0 &u\"Off\" 0\n  end\n  record default\n    u32 "
       "&\"ExcelJobCtrlON\"",
       "  record default\n    u32 &\"ExcelJobCtrlOFF\" 0 &u\"Off\" 0\n  end\n  record\n    u32 "
       "&\"ExcelJobCtrlON\"",
       true},
      {"no section", "section ExcelJobCtrl records", "section ExcelJobCtrlGone records", false},
  };
  Plat_SetHostProcessName(u"C:\\Office\\EXCEL.EXE");
  for (const Case& c : cases) {
    std::string model = uicore_test::ModelSource();
    // The shipped row has nothing to replace and uses the model as it is.
    if (!c.from.empty()) uicore_test::Replace(&model, c.from, c.to);
    UseModel(model);
    Load();
    EXPECT_EQ((DriverDefault()->dmPublic.dmFields & DM_DUPLEX) != 0, c.duplexField) << c.what;
    Unload();
  }
}

TEST_F(ProcessSettingsTest, the_models_vendor_name_leads_the_per_user_key) {
  std::string model = uicore_test::ModelSource();
  uicore_test::Replace(&model, "fixed 256 \"ZEPHRA LUMERIS\"", "fixed 256 \"OTHER MAKER\"");
  UseModel(model);
  // The switch under the shipped maker's key is not this model's.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, uicore_test::kUserKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // If this key were still read, DM_DUPLEX would be present in the first check below, and that
  // check would fail.
  DWORD off = 0;
  RegSetValueExW(key, u"ExcelJobCtrl", 0, REG_DWORD, reinterpret_cast<BYTE*>(&off), 4);
  RegCloseKey(key);
  // The maker's name from the model comes directly after Software in the path.
  const std::u16string other = u"Software\\OTHER MAKER\\Quarten PCL XL\\Office MFP";
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, other.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // On is also what the shipped model falls back to, so this value alone would not show which key
  // is read. That is proved further down, when it is turned off under the same key.
  DWORD on = 1;
  RegSetValueExW(key, u"ExcelJobCtrl", 0, REG_DWORD, reinterpret_cast<BYTE*>(&on), 4);
  Load();
  Plat_SetHostProcessName(u"C:\\Office\\EXCEL.EXE");
  EXPECT_EQ(DriverDefault()->dmPublic.dmFields & DM_DUPLEX, 0u);
  // The module is not reloaded here. The change still reaches the next DEVMODE, so unlike the
  // user's program list this switch is not fixed when the process attaches.
  off = 0;
  RegSetValueExW(key, u"ExcelJobCtrl", 0, REG_DWORD, reinterpret_cast<BYTE*>(&off), 4);
  RegCloseKey(key);
  EXPECT_NE(DriverDefault()->dmPublic.dmFields & DM_DUPLEX, 0u);
}

TEST_F(ProcessSettingsTest, without_a_model_file_the_exports_still_answer) {
  // Removed before Load, so the module never gets to see a model; the assertion makes sure that a
  // file was really there to remove.
  ASSERT_EQ(unlink((folder() + "/QUARTEND.KPD").c_str()), 0);
  Load();
  EXPECT_EQ(core().DocumentProperties(nullptr, printer(), name(), nullptr, nullptr, 0), 11640);
  auto devmode = DriverDefault();
  // The size of the public DEVMODEW; together with the total of 11,640 it shows that the layout
  // does not depend on the model.
  EXPECT_EQ(devmode->dmPublic.dmSize, 220);
  // With no model list and no user list stored, no program gets the flag.
  EXPECT_EQ(devmode->oemPrivate.bChkPclGlyphApp, 0);
  EXPECT_EQ(devmode->oemPrivate.dwChecksum, uicore_test::ChecksumOf(devmode->oemPrivate));
}

}  // namespace
