// The rendering core's configuration: the shared records under their
// reference count, refusal without a model file, the default paper, the
// vendor name, copy-protect texts, colour-setting commands and device
// option values.
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/crypt/library_cipher.h"
#include "platform/win_base.h"
#include "render/device/host_copies.h"
#include "render/device/render_config.h"
#include "tests/render/device/render_fixture.h"

namespace quarten_test {
namespace {

using RenderConfigTest = RenderTest;

// A RegistryKeySetting section: one row table of 288-byte name/value rows.
void AddRegistryRows(kpdw::SectionFile& file,
                     const std::vector<std::pair<std::string, std::string>>& rows) {
  auto& section = file.AddRaw("RegistryKeySetting");
  // The count is the number of tables, not of rows; the row count stands in the table's own
  // header. The data is reached in steps, from section to slot to table to rows, through labels
  // that are defined after they are first used.
  section.count = 1;
  section.table = kpdw::Expr::At("registry_slots");
  file.trailer().DefineLabel("registry_slots").U32(kpdw::Expr::At("registry_table"));
  file.trailer()
      .DefineLabel("registry_table")
      .U32(rows.size())
      .U32(0)
      .U32(kpdw::Expr::At("registry_rows"));
  file.trailer().DefineLabel("registry_rows");
  // The widths must stay 32 and 256, which make the 288-byte row. Any other width would shift
  // every row after the first.
  for (const auto& [name, value] : rows) file.trailer().FixedA(name, 32).FixedA(value, 256);
}

TEST_F(RenderConfigTest, attach_and_one_pdev_share_the_records_until_the_last_release) {
  Bytes model = RenderModel();
  UseFolder(&model);
  ASSERT_EQ(Rdr_AcquireConfig(), 1);  // library attach
  // The pointer is kept to show below that the second acquire shares this record and does not
  // build another.
  Cfg_DeviceConfig* config = Rdr_GetConfig();
  ASSERT_NE(config, nullptr);
  ASSERT_NE(Rdr_GetDeviceOptionList(), nullptr);
  EXPECT_EQ(Rdr_GetConfigRefCount(), 1);

  ASSERT_EQ(Rdr_AcquireConfig(), 1);  // DrvEnablePDEV
  EXPECT_EQ(Rdr_GetConfigRefCount(), 2);
  EXPECT_EQ(Rdr_GetConfig(), config);
  Rdr_ReleaseConfig();  // DrvDisablePDEV
  EXPECT_EQ(Rdr_GetConfigRefCount(), 1);
  EXPECT_EQ(Rdr_GetConfig(), config) << "the record survives the PDEV";

  Rdr_ReleaseConfig();  // library detach
  EXPECT_EQ(Rdr_GetConfigRefCount(), 0);
  EXPECT_EQ(Rdr_GetConfig(), nullptr);
  EXPECT_EQ(Rdr_GetDeviceOptionList(), nullptr);
  // If the count dropped to -1 here, the next acquire would bring it to 0 and not to 1, so it has
  // to stop at zero.
  Rdr_ReleaseConfig();  // one release too many frees nothing twice
  EXPECT_EQ(Rdr_GetConfigRefCount(), 0);
  ASSERT_EQ(Rdr_AcquireConfig(), 1) << "the next acquire rebuilds";
  EXPECT_NE(Rdr_GetConfig(), nullptr);
}

TEST_F(RenderConfigTest, a_missing_or_unusable_model_file_holds_nothing) {
  struct Case {
    const char* name;
    // A null pointer means that no file is written at all, which differs from a file with unusable
    // content.
    std::unique_ptr<Bytes> model;
  };
  std::vector<Case> cases;
  cases.push_back({"missing", nullptr});
  cases.push_back(
      {"garbage", std::make_unique<Bytes>(Bytes{'n', 'o', 't', ' ', 'a', ' ', 'k', 'p', 'd'})});
  // This file is well formed but has no DeviceOption section, and that alone must make the acquire
  // fail.
  cases.push_back({"no device options", std::make_unique<Bytes>([] {
                     kpdw::SectionFile file;
                     file.AddRows("FeatureSetting").AddRow("CopyProtect", "Driver");
                     return file.Build();
                   }())});
  UseFolder(nullptr);
  for (const Case& c : cases) {
    std::string path = folder() + "/QUARTEND.KPD";
    // The file of the previous row is deleted first, so that a row without a model really finds
    // none.
    std::remove(path.c_str());
    if (c.model) {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(c.model->data()),
                static_cast<std::streamsize>(c.model->size()));
    }
    EXPECT_EQ(Rdr_AcquireConfig(), 0) << c.name;
    // A refused acquire must not be counted. A caller that got 0 has nothing to release, so a
    // leftover count would never return to zero.
    EXPECT_EQ(Rdr_GetConfigRefCount(), 0) << c.name;
    EXPECT_EQ(Rdr_GetConfig(), nullptr) << c.name;
  }
}

TEST_F(RenderConfigTest, the_library_refuses_to_load_without_its_model_file) {
  std::string lib = root() + "/lib";
  // The library is copied into a folder of its own, where no model file lies beside it yet.
  CreateDirectoryW(W(lib).c_str(), nullptr);
  std::u16string copy = W(lib + "/QUARTENX.DLL");
  ASSERT_TRUE(CopyFileW(DriverPath("QUARTENX.DLL").c_str(), copy.c_str(), FALSE));
  // The last error is cleared first, so the code checked below must come from this load. Windows
  // reports ERROR_DLL_INIT_FAILED when a library's entry point refuses the attach.
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(copy.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));

  Bytes model = RenderModel();
  // The stream is a temporary and closes at the end of this statement, so the model is fully
  // written before the library is loaded again. The model file is the one thing that differs
  // between the two loads.
  std::ofstream(lib + "/QUARTEND.KPD", std::ios::binary)
      .write(reinterpret_cast<const char*>(model.data()),
             static_cast<std::streamsize>(model.size()));
  HMODULE library = LoadLibraryW(copy.c_str());
  ASSERT_NE(library, nullptr) << GetLastError();
  EXPECT_TRUE(FreeLibrary(library));
}

TEST_F(RenderConfigTest, threads_enabling_at_once_build_one_record) {
  Bytes model = RenderModel();
  UseFolder(&model, true);
  constexpr int kThreads = 8;
  std::vector<Cfg_DeviceConfig*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&seen, i] {
      // Each thread writes its own element of a vector that does not change size, so the results
      // need no lock. A failed acquire leaves its element null.
      if (Rdr_AcquireConfig()) seen[static_cast<size_t>(i)] = Rdr_GetConfig();
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(Rdr_GetConfigRefCount(), kThreads);
  for (Cfg_DeviceConfig* config : seen) EXPECT_EQ(config, seen[0]);
  // Without this check the comparison above would also pass if every thread had failed, since all
  // the pointers would be null and equal.
  ASSERT_NE(seen[0], nullptr);
  threads.clear();
  // There is one release for each acquire, again from threads running at once. Whichever comes
  // last must free the record.
  for (int i = 0; i < kThreads; ++i) threads.emplace_back([] { Rdr_ReleaseConfig(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(Rdr_GetConfigRefCount(), 0);
  EXPECT_EQ(Rdr_GetConfig(), nullptr);
}

TEST_F(RenderConfigTest, default_paper_comes_from_the_user_interface_library_else_the_section) {
  struct Case {
    const char* name;
    bool withPapers;
    bool withQuartenu;
    WORD merge;
    WORD page;
  } cases[] = {
      {"key from QUARTENU", true, true, 8, 8},  // the stand-in names A3
      {"section default", true, false, 9, 9},
      {"no PaperSize", false, false, RDR_MERGE_DEFAULT_PAPER_ID, RDR_PAGE_DEFAULT_PAPER_ID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The defaults outlive a release, so they are reset for each row; otherwise a row could pass
    // with the paper found by the one before it.
    Rdr_ResetConfigDefaults();
    Bytes model = RenderModel();
    if (!c.withPapers) {
      // This model leaves out PaperSize but keeps a device option with one value, because an
      // acquire without device options is refused.
      kpdw::SectionFile file;
      file.AddRecords("DeviceOption", 28)
          .AddRecord(kpdw::Block(28)
                         .U32(kpdw::Expr::PooledA("OpHDD"))
                         .U32(0)
                         .U32(kpdw::Expr::PooledW(u"HDD")));
      file.AddKeywords("OpHDD").AddEntry("Installed");
      model = file.Build();
    }
    // Libraries left by the previous row are removed before UseFolder sets up this one. With
    // QUARTENU.DLL still there, the second row could get 8, which is A3, in place of the section's
    // 9, which is A4.
    std::remove((folder() + "/QUARTENU.DLL").c_str());
    std::remove((folder() + "/QUARTENX.DLL").c_str());
    Rdr_SetModuleInstance(nullptr);
    UseFolder(&model, c.withQuartenu);
    ASSERT_EQ(Rdr_AcquireConfig(), 1);
    // The merge and page papers are separate values. They agree when a paper is found, but each
    // has its own fallback constant when there is no PaperSize section.
    EXPECT_EQ(Rdr_GetMergeDefaultPaperId(), c.merge);
    EXPECT_EQ(Rdr_GetPageDefaultPaperId(), c.page);
    Rdr_ReleaseConfig();
  }
}

TEST_F(RenderConfigTest, vendor_name_takes_the_last_vendor_row) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> rows;
    std::u16string expected;
  } cases[] = {
      {"two rows",
       {{"VendorName", "First Maker"}, {"Other", "x"}, {"vendorname", "Second Maker"}},
       u"Second Maker"},
      {"none", {{"VendorNameX", "Not This"}}, u"ZEPHRA LUMERIS"},
      {"long", {{"VendorName", std::string(200, 'v')}}, std::u16string(127, u'v')},
  };
  UseFolder(nullptr);
  for (const Case& c : cases) {
    // Without the reset, the name read for one row could still be there for the next, and the row
    // without a VendorName key would not show the built-in name.
    Rdr_ResetConfigDefaults();
    Bytes model = RenderModel({}, [&](kpdw::SectionFile& file) { AddRegistryRows(file, c.rows); });
    std::ofstream(folder() + "/QUARTEND.KPD", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(model.data()),
               static_cast<std::streamsize>(model.size()));
    ASSERT_EQ(Rdr_AcquireConfig(), 1) << c.name;
    // Keys match whole and without regard to case, so "vendorname" counts and "VendorNameX" does
    // not. Of two matches the later wins. A value of 200 letters is cut to 127.
    EXPECT_EQ(std::u16string(Rdr_GetVendorName()), c.expected) << c.name;
    Rdr_ReleaseConfig();
  }
}

// The fields are copied into owned strings, so rows can be compared by value and stay valid after
// the configuration is released.
struct CopyProtectRowView {
  std::string keyword;
  uint32_t id;
  std::u16string text;
  bool operator==(const CopyProtectRowView&) const = default;
};

std::vector<CopyProtectRowView> CopyProtectRows() {
  std::vector<CopyProtectRowView> rows;
  // The list carries no count; a row with an empty keyword ends it.
  for (const Rdr_CopyProtectRow* row = Rdr_GetCopyProtectTexts(); row->Keyword[0]; ++row)
    rows.push_back({row->Keyword, row->TextId, row->Text});
  return rows;
}

void AddCopyProtectSections(kpdw::SectionFile& file) {
  auto& strings = file.AddKeywords("CPDE_String");
  // The third text comes before the first on purpose, to show that the result keeps the section's
  // order. The unknown key must be dropped, and the lower-case key must be matched and then listed
  // in its built-in spelling.
  strings.AddEntry("CPDE_String3", "", u"Confidential");
  strings.AddEntry("CPDE_Unknown", "", u"Skipped");
  strings.AddEntry("cpde_string1", "", std::u16string(60, u'c'));
  auto& fonts = file.AddKeywords("WM_Font");
  for (int i = 0; i < 40; ++i) {
    // The key "Gothic" appears twice, at 5 and at 35. The default names entry 35, but the search
    // by its key stops at entry 5, so that text is the font and "Too Late" must not appear.
    std::string key = (i == 5 || i == 35) ? "Gothic" : "Face" + std::to_string(i);
    std::u16string text = i == 5 ? std::u16string(40, u'G') : i == 35 ? u"Too Late" : u"Other";
    fonts.AddEntry(key, "", text);
  }
  fonts.default_entry = 35;  // its key is compared; the entry itself lies beyond the first 32
}

TEST_F(RenderConfigTest, copy_protect_texts_follow_the_section_when_the_driver_draws_them) {
  Bytes model = RenderModel({{"CopyProtect", "Driver"}}, AddCopyProtectSections);
  UseFolder(&model);
  ASSERT_EQ(Rdr_AcquireConfig(), 1);
  // The section replaces the built-in rows and is not merged with them, so two rows remain and id
  // 100 of the built-in list is no longer found. The 60 letters are cut to 48.
  std::vector<CopyProtectRowView> expected = {{"CPDE_String3", 3, u"Confidential"},
                                              {"CPDE_String1", 1, std::u16string(48, u'c')}};
  EXPECT_EQ(CopyProtectRows(), expected);
  EXPECT_EQ(std::u16string(Rdr_FindCopyProtectText(3)), u"Confidential");
  EXPECT_EQ(Rdr_FindCopyProtectText(100), nullptr);
  // Entry 5 has 40 letters, of which 31 are kept.
  EXPECT_EQ(std::u16string(Rdr_GetFallbackFont()), std::u16string(31, u'G'));
  EXPECT_EQ(Rdr_GetCopyProtectTexts()[0].RowSize, 146u);
  EXPECT_EQ(Rdr_GetCopyProtectTexts()[0].IconId, 32515);
}

TEST_F(RenderConfigTest, copy_protect_texts_stay_built_in_unless_the_driver_draws_them) {
  // The sections are the same as in the test above; just the CopyProtect value differs. The texts
  // and fonts in the file must therefore be ignored.
  Bytes model = RenderModel({{"CopyProtect", "Enable"}}, AddCopyProtectSections);
  UseFolder(&model);
  ASSERT_EQ(Rdr_AcquireConfig(), 1);
  std::vector<CopyProtectRowView> rows = CopyProtectRows();
  ASSERT_EQ(rows.size(), 9u);
  // The built-in rows have ids 1 to 8 and empty texts. The custom row follows them with id 100, so
  // an id is not a position in the list.
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(rows[static_cast<size_t>(i)],
              (CopyProtectRowView{"CPDE_String" + std::to_string(i + 1),
                                  static_cast<uint32_t>(i + 1), u""}));
  EXPECT_EQ(rows[8], (CopyProtectRowView{"CPDE_Custom", 100, u""}));
  EXPECT_EQ(std::u16string(Rdr_GetFallbackFont()), u"");
}

TEST_F(RenderConfigTest, colour_setting_commands_are_listed_with_their_items) {
  Bytes model = RenderModel({}, [](kpdw::SectionFile& file) {
    // A record is 40 bytes: a 32-byte name, a count and a reference to the items, four bytes each.
    auto& section = file.AddRecords("ColorSettingCommand", 40);
    section.AddRecord(
        kpdw::Block(40).FixedA("RGBSOURCE", 32).U32(2).U32(kpdw::Expr::At("rgb_items")));
    // A name of 31 letters is the longest that leaves room for a NUL in 32 bytes. This command
    // also has no items and a null reference, which must still load as an empty list.
    section.AddRecord(kpdw::Block(40).FixedA(std::string(31, 'L'), 32).U32(0).U32(0));
    file.trailer().DefineLabel("rgb_items");
    // The items are pairs of a name and a value, 32 bytes each, so the count of 2 above covers
    // these four strings.
    file.trailer()
        .FixedA("SRGB", 32)
        .FixedA("ON", 32)
        .FixedA(std::string(31, 'k'), 32)
        .FixedA("VALUE", 32);
  });
  UseFolder(&model);
  Rdr_ColorSettingCommand* list = nullptr;
  // No configuration is held at this point, so the list is read straight from the model file.
  Rdr_LoadColorSettingCommands(&list);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list[0].Name, "RGBSOURCE");
  ASSERT_NE(list[0].Items, nullptr);
  EXPECT_STREQ(list[0].Items[0].Name, "SRGB");
  EXPECT_STREQ(list[0].Items[0].Value, "ON");
  EXPECT_EQ(std::string(list[0].Items[1].Name), std::string(31, 'k'));
  // An empty name ends the items, and likewise the commands. The item pointer of a command without
  // items is therefore not null but leads to such an end row.
  EXPECT_STREQ(list[0].Items[2].Name, "");
  EXPECT_EQ(std::string(list[1].Name), std::string(31, 'L'));
  ASSERT_NE(list[1].Items, nullptr);
  EXPECT_STREQ(list[1].Items[0].Name, "");
  EXPECT_STREQ(list[2].Name, "");
  // The free function takes the address of the pointer and sets it to null, so the caller keeps no
  // dangling list.
  Rdr_FreeColorSettingCommands(&list);
  EXPECT_EQ(list, nullptr);

  // While the records are held, each list is a copy of the commands read
  // with them, whatever the file holds by then.
  ASSERT_EQ(Rdr_AcquireConfig(), 1);
  // The file is replaced after the acquire, so commands found from here on can only come from the
  // records in memory.
  Bytes without = RenderModel();
  std::ofstream(folder() + "/QUARTEND.KPD", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(without.data()),
             static_cast<std::streamsize>(without.size()));
  Rdr_ColorSettingCommand* held[2] = {};
  for (Rdr_ColorSettingCommand*& copy : held) {
    Rdr_LoadColorSettingCommands(&copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy[0].Name, "RGBSOURCE");
    ASSERT_NE(copy[0].Items, nullptr);
    EXPECT_STREQ(copy[0].Items[0].Name, "SRGB");
    EXPECT_STREQ(copy[0].Items[0].Value, "ON");
    EXPECT_EQ(std::string(copy[0].Items[1].Name), std::string(31, 'k'));
    EXPECT_STREQ(copy[0].Items[1].Value, "VALUE");
    EXPECT_STREQ(copy[0].Items[2].Name, "");
    EXPECT_EQ(std::string(copy[1].Name), std::string(31, 'L'));
    ASSERT_NE(copy[1].Items, nullptr);
    EXPECT_STREQ(copy[1].Items[0].Name, "");
    EXPECT_STREQ(copy[2].Name, "");
  }
  EXPECT_NE(held[0], held[1]) << "each device record owns its list";
  EXPECT_NE(held[0][0].Items, held[1][0].Items);
  // The items are separate copies too, so freeing the first list must not disturb the strings of
  // the second.
  Rdr_FreeColorSettingCommands(&held[0]);
  EXPECT_STREQ(held[1][0].Items[0].Value, "ON") << "freeing one leaves the other";
  Rdr_FreeColorSettingCommands(&held[1]);
  Rdr_ReleaseConfig();

  // Released, the file is read again.
  Rdr_LoadColorSettingCommands(&list);
  EXPECT_EQ(list, nullptr);
  ASSERT_EQ(Rdr_AcquireConfig(), 1);
  Rdr_LoadColorSettingCommands(&list);
  EXPECT_EQ(list, nullptr) << "records read from a file without the section";
  Rdr_ReleaseConfig();
}

TEST_F(RenderConfigTest, device_option_values_are_chosen_by_exact_keywords) {
  Bytes model = RenderModel();
  UseFolder(&model);
  ASSERT_EQ(Rdr_AcquireConfig(), 1);
  const Cfg_DeviceOptionRow* list = Rdr_GetDeviceOptionList();
  // The block starts zeroed and is shared by all the rows below, so the expected numbers build up
  // from row to row.
  auto block = std::make_unique<DMode_DeviceOptionBlock>();
  struct Case {
    const char* option;
    const char* value;
    int answer;
    DWORD machine, hdd;
  } cases[] = {
      {"OpHDD", "Installed", 1, 0, 1},    {"OpMachine", "MachineB", 1, 1, 1},
      {"ophdd", "NotInstalled", 0, 1, 1},  // case counts
      {"OpHDD", "installed", 0, 1, 1},    {"OpNone", "Installed", 0, 1, 1},
  };
  for (const Case& c : cases) {
    // The first row sets the disk option to 1 while the machine option stays 0, and the second
    // sets the machine option to 1. The last three match no option or no value, answer 0 and must
    // leave both at 1.
    EXPECT_EQ(Rdr_SelectDeviceOptionValue(block.get(), list, c.option, c.value), c.answer)
        << c.option << c.value;
    // The block is indexed by an option's place in the list: OpMachine is 0 and OpHDD is 1.
    EXPECT_EQ(block->nOptionValue[0], c.machine);
    EXPECT_EQ(block->nOptionValue[1], c.hdd);
  }
  // This call stores the given number without looking up a value keyword. The option keyword must
  // still match exactly, so the 9 sent to "opmachine" changes nothing.
  Rdr_SetDeviceOptionIndex(7, block.get(), list, "OpMachine");
  EXPECT_EQ(block->nOptionValue[0], 7u);
  Rdr_SetDeviceOptionIndex(9, block.get(), list, "opmachine");
  EXPECT_EQ(block->nOptionValue[0], 7u);
}

TEST_F(RenderConfigTest, encryption_settings_are_read_with_the_configuration) {
  Bytes model = RenderModel({}, [](kpdw::SectionFile& file) {
    file.AddRows("UI_Encryption")
        .AddRow("Encryption", "aes")
        .AddRow("EncKeyID", "7")
        .AddRow("ModelID", "12");
  });
  UseFolder(&model);
  ASSERT_EQ(Rdr_AcquireConfig(), 1);
  // The text "aes" becomes mode 2, and the two ids are read from their decimal strings.
  EXPECT_EQ(Crypt_GetEncryptionMode(), 2);
  EXPECT_EQ(Crypt_GetEncKeyId(), 7);
  EXPECT_EQ(Crypt_GetModelId(), 12);
  // The release must come before the next acquire, which would otherwise share the held record and
  // not read the new file.
  Rdr_ReleaseConfig();
  Bytes plain = RenderModel();
  std::ofstream(folder() + "/QUARTEND.KPD", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(plain.data()),
             static_cast<std::streamsize>(plain.size()));
  ASSERT_EQ(Rdr_AcquireConfig(), 1);
  // Without the section the mode returns to 0 and the key id to 1, so the earlier 2 and 7 must not
  // linger.
  EXPECT_EQ(Crypt_GetEncryptionMode(), 0);
  EXPECT_EQ(Crypt_GetEncKeyId(), 1);
}

}  // namespace
}  // namespace quarten_test
