// The deployment exports through the shipped library, as a deployment tool
// calls them: the result code of every path, the private settings carried
// from one printer to another byte for byte, the device option block in
// its eight printer-data pieces, the rights a user without full access
// keeps, the administrator defaults, the fixed settings and the texts of
// the codes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/device_options.h"
#include "platform/plat_control.h"
#include "platform/store_control.h"
#include "tests/uiproc/deployment/deployment_fixture.h"

namespace deployment_exports_test {

using deployment_test::DeploymentTest;
using deployment_test::kOtherPrinter;
using deployment_test::kPrinter;
using deployment_test::kPrinterW;
using deployment_test::ReadBytes;
using deployment_test::WriteBytes;

// The file with one line of its header replaced.
std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  // Only the first match is replaced. Text that is not found is reported as a failure and the
  // bytes come back unchanged, so the case still runs, but on an unedited file.
  const size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

// Adds up the first OEMDEV_CHECKSUM_DWORDS words of the record, wrapping at 32 bits as DWORD
// arithmetic does. The words are copied out with memcpy, so the record is never read through a
// pointer of another type.
DWORD Sum(const OEMDEV& settings) {
  DWORD words[OEMDEV_CHECKSUM_DWORDS];
  std::memcpy(words, &settings, sizeof words);
  DWORD sum = 0;
  for (DWORD w : words) sum += w;
  return sum;
}

// The settings' bytes without the two that are no setting: the handle of
// the call that built them and the checksum (which covers the handle).
std::vector<BYTE> SettingsOnly(OEMDEV settings) {
  // The record came in by value, so clearing the two fields here leaves the caller's copy as it
  // was.
  settings.hPrinter = 0;
  settings.dwChecksum = 0;
  const auto* bytes = reinterpret_cast<const BYTE*>(&settings);
  return std::vector<BYTE>(bytes, bytes + sizeof settings);
}

// Asks with no buffer, so only the existence and the size are learnt. A value with bytes in it
// answers ERROR_MORE_DATA and an empty one may answer ERROR_SUCCESS; both count as present. The
// size is handed back even when the answer is false.
bool HasValue(HANDLE printer, const char16_t* name, DWORD* size = nullptr) {
  DWORD type = 0, needed = 0;
  const DWORD result = GetPrinterDataW(printer, name, &type, nullptr, 0, &needed);
  if (size) *size = needed;
  return result == ERROR_SUCCESS || result == ERROR_MORE_DATA;
}

// The helpers are public because the lambdas in the case table call them through a
// DeploymentExportsTest reference, from a test body that is a class derived from this one.
class DeploymentExportsTest : public DeploymentTest {
 public:
  // A settings file exported from the printer, its bytes changed by edit.
  std::string ExportedFile(const char* name,
                           const std::function<std::string(std::string)>& edit = nullptr) {
    // The export is checked with EXPECT, since ASSERT needs a function that returns void. A failed
    // export is therefore reported here and the caller goes on with the path. An edit rewrites the
    // same file in place, so the path returned names the edited bytes.
    const std::string file = PathOf(name);
    EXPECT_EQ(settingExport(kPrinter, file.c_str()), 0);
    if (edit) WriteBytes(file, edit(ReadBytes(file)));
    return file;
  }
  std::string IniFile(const char* name, const std::string& text) {
    const std::string file = PathOf(name);
    WriteBytes(file, text);
    return file;
  }
};

// One row of the result code table. run does its own preparation and returns the code of the
// export under test; code is the value expected from it.
struct CodeCase {
  const char* what;
  std::function<int(DeploymentExportsTest&)> run;
  int code;
};

TEST_F(DeploymentExportsTest, result_codes) {
  using T = DeploymentExportsTest;
  // Gives back a std::string, whose c_str() stays valid until the end of the full expression, that
  // is, for the length of the call it is passed to.
  const auto file = [](T& t, const char* name) { return t.PathOf(name); };
  const CodeCase cases[] = {
      {"export of a printer that does not exist",
       [&](T& t) { return t.settingExport("No Such Printer", file(t, "a.zsf").c_str()); }, 1},
      {"import to a printer that does not exist",
       [&](T& t) { return t.settingImport("No Such Printer", t.ExportedFile("a.zsf").c_str()); },
       1},
      {"default settings without the right to administer",
       [&](T& t) {
         // The file is exported before the right is taken away, so the 1 comes from defaultSetting
         // itself and not from a failed preparation.
         const std::string f = t.ExportedFile("a.zsf");
         Plat_SetPrinterAccessDenied(kPrinterW, PRINTER_ACCESS_ADMINISTER);
         return t.defaultSetting(kPrinter, f.c_str());
       },
       1},
      {"fixed settings of a printer that does not exist",
       [&](T& t) { return t.fixSetting("No Such Printer", file(t, "fix.ini").c_str()); }, 1},
      {"personal information for a printer that does not exist",
       [&](T& t) { return t.personalInfoImport("No Such Printer", file(t, "p.ini").c_str()); }, 1},
      {"a printer whose driver gives no DEVMODE",
       [&](T& t) {
         Plat_SetPrinterDriverDir(kPrinterW, t.PathOf("no-driver").c_str());
         return t.settingExport(kPrinter, file(t, "a.zsf").c_str());
       },
       2},
      {"an authentication store that cannot be written",
       [&](T& t) {
         // The fault covers the import alone: it is set after the ini file is written and cleared
         // before the code is returned, so it cannot reach the cases that follow.
         const std::string f = t.IniFile("p.ini", "[PersonalInfo]\r\nZLUserName=Bob\r\n");
         Plat_SetValueWriteFault(0, 100000);
         const int code = t.personalInfoImport(kPrinter, f.c_str());
         Plat_SetValueWriteFault(0, 0);
         return code;
       },
       3},
      {"device settings with a piece cut short",
       [&](T& t) {
         // A whole third piece has 1024 bytes, so 10 bytes are a damaged block. That is an error
         // of its own, code 4, unlike the next case, where no piece exists and the export
         // succeeds.
         BYTE piece[10] = {};
         SetPrinterDataW(t.printer_, u"Private DevMode03", REG_BINARY, piece, sizeof piece);
         return t.settingExport(kPrinter, file(t, "a.zsf").c_str());
       },
       4},
      {"a printer without device settings exports the model's block",
       [&](T& t) {
         // All eight pieces have to go: a block with some of them left would be an incomplete one,
         // not an absent one.
         for (const char16_t* name :
              {u"Private DevMode01", u"Private DevMode02", u"Private DevMode03",
               u"Private DevMode04", u"Private DevMode05", u"Private DevMode06",
               u"Private DevMode07", u"Private DevMode08"})
           DeletePrinterDataW(t.printer_, name);
         return t.settingExport(kPrinter, file(t, "a.zsf").c_str());
       },
       0},
      {"device settings that cannot be written back",
       [&](T& t) {
         // The export comes first, while the printer still takes data of any size the fixture
         // allows. The limit of 512 is below the 1024 bytes of a full piece, so writing the device
         // settings back is what fails.
         const std::string f = t.ExportedFile("a.zsf");
         Plat_SetPrinterDataLimit(512);
         return t.settingImport(kPrinter, f.c_str());
       },
       5},
      {"an import file that is missing",
       [&](T& t) { return t.settingImport(kPrinter, file(t, "missing.zsf").c_str()); }, 7},
      {"an import file that is not a settings file",
       [&](T& t) { return t.settingImport(kPrinter, t.IniFile("x.zsf", "hello").c_str()); }, 7},
      {"default settings from a missing file",
       [&](T& t) { return t.defaultSetting(kPrinter, file(t, "missing.zsf").c_str()); }, 7},
      {"fixed settings from a missing file",
       [&](T& t) { return t.fixSetting(kPrinter, file(t, "missing.ini").c_str()); }, 7},
      {"personal information from a missing file",
       [&](T& t) { return t.personalInfoImport(kPrinter, file(t, "missing.ini").c_str()); }, 7},
      {"an export into a folder that does not exist",
       [&](T& t) { return t.settingExport(kPrinter, file(t, "none/a.zsf").c_str()); }, 8},
      {"default values the printer data refuses",
       [&](T& t) {
         // As with the import above, the limit is set after the export, so it bears on the default
         // values that defaultSetting writes.
         const std::string f = t.ExportedFile("a.zsf");
         Plat_SetPrinterDataLimit(1024);
         return t.defaultSetting(kPrinter, f.c_str());
       },
       9},
      {"a file for another model",
       [&](T& t) {
         // Only the model name differs from a good export. The file still parses, which is why the
         // answer is 10 and not the 7 of an unreadable file.
         return t.settingImport(kPrinter, t.ExportedFile("a.zsf", [](std::string b) {
                                             return Replaced(b, "model=\"Quarten PCL XL\"",
                                                             "model=\"Quarten Mono\"");
                                           }).c_str());
       },
       10},
      {"a file for another language",
       [&](T& t) {
         return t.settingImport(kPrinter, t.ExportedFile("a.zsf", [](std::string b) {
                                             return Replaced(b, "language=\"EN\"",
                                                             "language=\"DE\"");
                                           }).c_str());
       },
       11},
      {"default settings from a file for another language",
       [&](T& t) {
         return t.defaultSetting(kPrinter, t.ExportedFile("a.zsf", [](std::string b) {
                                              return Replaced(b, "language=\"EN\"",
                                                              "language=\"DE\"");
                                            }).c_str());
       },
       11},
      {"a file whose header version is 2",
       [&](T& t) {
         // The rest of the header still matches this printer, so 13 stands for the version number
         // alone.
         return t.settingImport(kPrinter, t.ExportedFile("a.zsf", [](std::string b) {
                                             return Replaced(b, "versionnum=1", "versionnum=2");
                                           }).c_str());
       },
       13},
      {"a fixed-setting list the printer data refuses",
       [&](T& t) {
         // The limit may come before the ini file is made, because that file is written to disk
         // and not to the printer data.
         Plat_SetPrinterDataLimit(400);
         return t.fixSetting(
             kPrinter, t.IniFile("fix.ini", "[FixSetting]\r\nSelectColor=Grayscale\r\n").c_str());
       },
       15},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // googletest has already run SetUp once and will run TearDown once more at the end. Calling
    // them here in this order keeps the pairs matched and gives every case a fixture of its own,
    // so a denied right or a deleted value is not carried on by the test object.
    TearDown();
    SetUp();
    EXPECT_EQ(c.run(*this), c.code);
  }
}

TEST_F(DeploymentExportsTest, a_refused_file_changes_nothing) {
  // The first round changes the language; the null pointer of the second selects the model
  // instead. The list type is spelled out because it cannot be deduced from a string literal and
  // nullptr together.
  for (const char* language : std::initializer_list<const char*>{"language=\"DE\"", nullptr}) {
    const std::string f = ExportedFile("a.zsf", [language](std::string b) {
      return language ? Replaced(b, "language=\"EN\"", language)
                      : Replaced(b, "model=\"Quarten PCL XL\"", "model=\"Other\"");
    });
    EXPECT_NE(settingImport(kPrinter, f.c_str()), 0);
    // Level 9 is the user's own default DEVMODE and level 8 the printer's default for everyone.
    // Both start out empty here, so anything found was written by the refused import.
    EXPECT_TRUE(StoredDevMode(printer_, 9).empty());
    EXPECT_TRUE(StoredDevMode(printer_, 8).empty());
  }
}

TEST_F(DeploymentExportsTest, a_deployment_read_back_gives_the_same_private_settings) {
  OEMDEV chosen = CurrentSettings(printer_);
  chosen.nScale = 141;
  chosen.nColorMode = 1;
  chosen.bCopyProtect = 1;
  chosen.nFormListPos = -1;  // the printer has no forms
  StoreUserSettings(printer_, chosen);
  // The settings are read back after storing, and the comparison below uses this copy and not
  // chosen, so it holds what the export really saw. The check on 141 proves that the stored
  // changes arrived.
  const OEMDEV exported = CurrentSettings(printer_);
  ASSERT_EQ(exported.nScale, 141);
  const std::string first = ExportedFile("first.zsf");

  HANDLE other = AddOtherPrinter();
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(settingImport(kOtherPrinter, first.c_str()), 0);
  const OEMDEV user = StoredSettings(other, 9);
  const OEMDEV global = StoredSettings(other, 8);
  EXPECT_EQ(SettingsOnly(user), SettingsOnly(exported)) << "the user's default";
  EXPECT_EQ(SettingsOnly(global), SettingsOnly(exported)) << "the printer's default";
  // The checksum is left out of the comparison above because it covers the handle, which belongs
  // to one printer. It is checked on its own, against the sum of the record as stored.
  EXPECT_EQ(user.dwChecksum, Sum(user));

  // The second printer exports the same file again.
  const std::string second = PathOf("second.zsf");
  // The text has to survive the way through the second printer's storage. A byte that depended on
  // which printer was exported would show up here.
  ASSERT_EQ(settingExport(kOtherPrinter, second.c_str()), 0);
  EXPECT_EQ(ReadBytes(second), ReadBytes(first));
}

TEST_F(DeploymentExportsTest, the_device_option_block_travels_in_eight_pieces) {
  DMode_DeviceSettings mine{};
  // The block is read first and then changed, so everything the test does not set keeps the values
  // the printer already had.
  ASSERT_TRUE(DMode_ReadDeviceSettingsData(printer_, &mine));
  mine.OptionBlock.nDeviceOptionCount = 3;
  // The three options get 5, 6 and 7. Different values per slot show a shifted or repeated entry,
  // which equal ones would hide.
  for (int i = 0; i < 3; ++i) mine.OptionBlock.nOptionValue[i] = 5 + i;
  mine.OptionBlock.nWeightUnit = 1;  // not carried by the file
  ASSERT_TRUE(DMode_WriteDeviceSettingsData(printer_, &mine, DMODE_DEVICE_SETTINGS_PIECE_SIZE));
  const std::string file = ExportedFile("a.zsf");

  HANDLE other = AddOtherPrinter();
  ASSERT_NE(other, nullptr);
  // Taken before the import: the fields the file does not carry must still match this copy
  // afterwards.
  DMode_DeviceSettings before{};
  ASSERT_TRUE(DMode_ReadDeviceSettingsData(other, &before));
  ASSERT_EQ(settingImport(kOtherPrinter, file.c_str()), 0);
  for (int piece = 1; piece <= 8; ++piece) {
    // The digit is made by adding to the character zero, so piece 3 gives "Private DevMode03".
    // This works for one digit only, which eight pieces never exceed.
    const std::u16string name = u"Private DevMode0" + std::u16string(1, u'0' + piece);
    DWORD size = 0;
    ASSERT_TRUE(HasValue(other, name.c_str(), &size));
    // Seven full pieces and a rest of 932 bytes make 7 * 1024 + 932 = 8100 bytes in total.
    EXPECT_EQ(size, piece < 8 ? 1024u : 932u) << piece;
  }
  DMode_DeviceSettings theirs{};
  ASSERT_TRUE(DMode_ReadDeviceSettingsData(other, &theirs));
  EXPECT_EQ(theirs.OptionBlock.nDeviceOptionCount, 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(theirs.OptionBlock.nOptionValue[i], 5u + i) << i;
  EXPECT_EQ(theirs.OptionBlock.nWeightUnit, before.OptionBlock.nWeightUnit);
  // The head belongs to the receiving printer and must not be overwritten by the one the settings
  // came from.
  EXPECT_EQ(std::memcmp(theirs.dwHead, before.dwHead, sizeof before.dwHead), 0);
}

TEST_F(DeploymentExportsTest, without_full_access_only_the_users_parts_are_written) {
  DMode_DeviceSettings mine{};
  ASSERT_TRUE(DMode_ReadDeviceSettingsData(printer_, &mine));
  mine.OptionBlock.nWeightUnit = 1;
  ASSERT_TRUE(DMode_WriteDeviceSettingsData(printer_, &mine, DMODE_DEVICE_SETTINGS_PIECE_SIZE));
  const std::string file = ExportedFile("a.zsf");

  HANDLE other = AddOtherPrinter();
  ASSERT_NE(other, nullptr);
  DMode_DeviceSettings before{};
  ASSERT_TRUE(DMode_ReadDeviceSettingsData(other, &before));
  // The right is withdrawn once the printer is set up and its state is copied. The import still
  // answers 0: the parts that need the right are skipped without an error, whereas defaultSetting
  // refuses with 1.
  Plat_SetPrinterAccessDenied(deployment_test::kOtherPrinterW, PRINTER_ACCESS_ADMINISTER);
  ASSERT_EQ(settingImport(kOtherPrinter, file.c_str()), 0);
  // Lifted again before the results are read, so the checks below do not depend on the denied
  // right.
  Plat_SetPrinterAccessDenied(nullptr, 0);

  EXPECT_FALSE(StoredDevMode(other, 9).empty()) << "the user's default is written";
  EXPECT_TRUE(StoredDevMode(other, 8).empty()) << "the printer's default is not";
  DMode_DeviceSettings after{};
  ASSERT_TRUE(DMode_ReadDeviceSettingsData(other, &after));
  EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0) << "nor are the device settings";
  EXPECT_FALSE(HasValue(other, u"CustomPaperData")) << "nor the custom papers";
}

TEST_F(DeploymentExportsTest, default_settings_become_the_printers_administrator_defaults) {
  OEMDEV chosen = CurrentSettings(printer_);
  chosen.nScale = 77;
  // The easy-set state and name are given values here so that the zeros expected in the stored
  // record show they were cleared, not merely never set.
  chosen.nEasySetState = 2;
  chosen.szEasySetName[0] = u'P';
  StoreUserSettings(printer_, chosen);
  const std::string file = ExportedFile("a.zsf");
  ASSERT_EQ(defaultSetting(kPrinter, file.c_str()), 0);

  OEMDEV stored{};
  DWORD type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(printer_, u"DefaultOEMDEV", &type, reinterpret_cast<LPBYTE>(&stored),
                            sizeof stored, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(needed, sizeof(OEMDEV));
  EXPECT_EQ(stored.nScale, 77);
  EXPECT_EQ(stored.nEasySetState, 0);
  EXPECT_EQ(stored.szEasySetName[0], 0);
  // The sum must fit the record after the easy-set fields were cleared; a checksum taken over from
  // the user's settings would not match.
  EXPECT_EQ(stored.dwChecksum, Sum(stored));
  DWORD size = 0;
  EXPECT_TRUE(HasValue(printer_, u"DefaultDevOption", &size));
  // The default holds the option block alone, not the whole device settings that the eight pieces
  // store.
  EXPECT_EQ(size, DMODE_DEVICE_OPTION_BLOCK_SIZE);
  EXPECT_TRUE(HasValue(printer_, u"DefaultExcelJobCtrl", &size));
  EXPECT_EQ(size, 4u);
  // The settings text as UTF-16, header sections first.
  ASSERT_TRUE(HasValue(printer_, u"DefaultEasySet", &size));
  // size comes from the HasValue call just before, so the buffer is exactly as long as the value.
  std::vector<BYTE> text(size);
  ASSERT_EQ(GetPrinterDataW(printer_, u"DefaultEasySet", &type, text.data(), size, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  // Twelve UTF-16 units are the length of "[DriverInfo]". The stored text begins with the bracket
  // itself, so no byte order mark may stand in front.
  const std::u16string start(reinterpret_cast<const char16_t*>(text.data()), 12);
  EXPECT_EQ(start, u"[DriverInfo]");
  // StoreUserSettings put this DEVMODE there before the call; the check is that it still exists,
  // not what it contains.
  EXPECT_TRUE(StoredDevMode(printer_, 9).empty() == false) << "the user's own settings stay";
}

// One ini file and what fixSetting must leave behind: the rows of the stored list in order, and
// the colour mode of both DEVMODEs.
struct FixCase {
  const char* what;
  const char* ini;
  std::vector<std::pair<std::string, std::string>> rows;  // name (empty: zeroed), value
  int colorMode;  // expected nColorMode of the stored DEVMODEs; -1: nothing stored
};

TEST_F(DeploymentExportsTest, fixed_settings) {
  // A SelectColor key takes two rows, its own and SelectColor_RB. A value that cannot be fixed
  // keeps its row but loses the name, so the count stays the same. In the case of eight keys,
  // SelectColor gets the seventh and last row: its _RB partner and H find no room, yet the colour
  // mode is still set to 1. The second case also shows that key names match in any letter case,
  // and the last that keys of other sections are not taken.
  const FixCase cases[] = {
      {"grayscale fixes the colour twice",
       "[FixSetting]\r\nSelectColor=Grayscale\r\n",
       {{"SelectColor", "Grayscale"}, {"SelectColor_RB", "Grayscale"}},
       1},
      {"full colour is no value the list fixes",
       "[FixSetting]\r\nselectcolor=FullColor\r\n",
       {{"", "FullColor"}, {"", "FullColor"}},
       0},
      {"an output method the model does not know is named nowhere",
       "[FixSetting]\r\nOutputMethod=Nowhere\r\nStaple=1\r\n",
       {{"", "Nowhere"}, {"Staple", "1"}},
       0},
      {"at most seven rows",
       "[FixSetting]\r\nA=1\r\nB=2\r\nC=3\r\nD=4\r\nE=5\r\nF=6\r\nSelectColor=Grayscale\r\nH=8\r\n",
       {{"A", "1"},
        {"B", "2"},
        {"C", "3"},
        {"D", "4"},
        {"E", "5"},
        {"F", "6"},
        {"SelectColor", "Grayscale"}},
       1},
      {"empty values give no rows and nothing is written",
       "[FixSetting]\r\nSelectColor=\r\n[Other]\r\nA=1\r\n",
       {},
       -1},
  };
  for (const FixCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // Even a file that fixes nothing is a success; the difference shows only in what is stored.
    ASSERT_EQ(fixSetting(kPrinter, IniFile("fix.ini", c.ini).c_str()), 0);
    Cfg_FixSettingList list{};
    DWORD type = 0, needed = 0;
    const DWORD read = GetPrinterDataW(printer_, u"DD-FixSetting", &type,
                                       reinterpret_cast<LPBYTE>(&list), sizeof list, &needed);
    if (c.colorMode < 0) {
      EXPECT_EQ(read, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
      EXPECT_TRUE(StoredDevMode(printer_, 9).empty());
      EXPECT_TRUE(StoredDevMode(printer_, 8).empty());
      // With no DEVMODE and no list stored, the checks below would have nothing to read.
      continue;
    }
    ASSERT_EQ(read, static_cast<DWORD>(ERROR_SUCCESS));
    // The list is stored at its full size however few rows are filled.
    EXPECT_EQ(needed, sizeof list);
    // An ASSERT, because the loop indexes the stored rows by the expected count.
    ASSERT_EQ(list.Count, static_cast<int32_t>(c.rows.size()));
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(std::string(list.Names[i]), c.rows[i].first) << i;
      // One entry of Names holds two zero-terminated texts: the name at offset 0 and the value
      // from offset 32, such as "SelectColor" and "Grayscale".
      EXPECT_EQ(std::string(list.Names[i] + 32), c.rows[i].second) << i;
    }
    EXPECT_EQ(StoredSettings(printer_, 9).nColorMode, c.colorMode);
    EXPECT_EQ(StoredSettings(printer_, 8).nColorMode, c.colorMode);
  }
}

// The counterpart of the output method "Nowhere" above: a method the model knows keeps its name in
// the list and also reaches the private settings of the DEVMODE.
TEST_F(DeploymentExportsTest, a_known_output_method_is_fixed_in_the_settings) {
  ASSERT_EQ(fixSetting(kPrinter,
                       IniFile("fix.ini", "[FixSetting]\r\nOutputMethod=securePrint\r\n").c_str()),
            0);
  Cfg_FixSettingList list{};
  DWORD type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(printer_, u"DD-FixSetting", &type, reinterpret_cast<LPBYTE>(&list),
                            sizeof list, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_STREQ(list.Names[0], "OutputMethod");
  EXPECT_NE(StoredSettings(printer_, 9).nOutputMethod, 0);
}

TEST_F(DeploymentExportsTest, error_texts) {
  // 12 lies between codes that have a text but has none itself, 16 is just past the last one and
  // -1 is below the first. All three must give the fallback text and not read outside the table.
  const std::pair<int, const char*> cases[] = {
      {0, "The operation completed successfully."},
      {10, "The settings file was made for another printer model."},
      {15, "The fixed settings cannot be stored."},
      {12, "An unknown error occurred."},
      {16, "An unknown error occurred."},
      {-1, "An unknown error occurred."},
  };
  for (const auto& [index, text] : cases) EXPECT_STREQ(errorText(index), text) << index;
}

TEST_F(DeploymentExportsTest, find_oemdev_needs_the_whole_record_inside_the_driver_extra) {
  // The vector starts zeroed. The record is placed 8 bytes into the driver extra, so it has to be
  // searched for, and 8 spare bytes follow it, so the buffer stays larger than any dmDriverExtra
  // set below.
  std::vector<BYTE> block(sizeof(DEVMODEW) + 16 + sizeof(OEMDEV));
  auto* devmode = reinterpret_cast<DEVMODEW*>(block.data());
  devmode->dmSize = sizeof(DEVMODEW);
  const DWORD head[3] = {OEMDEV_SIZE, 0x584C5053u, OEMDEV_VERSION};
  std::memcpy(block.data() + sizeof(DEVMODEW) + 8, head, sizeof head);

  // Cleared first, so that the error read afterwards was set by this call.
  SetLastError(0);
  EXPECT_EQ(findOemDev(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // The 12 bytes cover the 8 before the record and the first 4 of its head. The rest of the head
  // is in memory behind them, so the answer shows that the search stops at dmDriverExtra.
  devmode->dmDriverExtra = 12;
  EXPECT_EQ(findOemDev(devmode), nullptr) << "12 bytes hold no record";

  // The exact fit: the last byte of the record is the last byte of the driver extra, and the
  // record is found at its offset of 8.
  devmode->dmDriverExtra = static_cast<WORD>(8 + sizeof(OEMDEV));
  EXPECT_EQ(reinterpret_cast<BYTE*>(findOemDev(devmode)), block.data() + sizeof(DEVMODEW) + 8);

  // One byte less than the exact fit. The head is still complete and matches, so the refusal comes
  // from the length of the record, and it is reported as invalid data.
  devmode->dmDriverExtra = static_cast<WORD>(8 + sizeof(OEMDEV) - 1);
  SetLastError(0);
  EXPECT_EQ(findOemDev(devmode), nullptr) << "a record that runs past the DEVMODE";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}

}  // namespace deployment_exports_test
