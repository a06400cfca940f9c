// The Configure page in a printer sheet: the device option list and its
// value list, the tray options that follow each other, the encryption key,
// the Lanternix list and Start Up, leaving and applying, and the device
// asked over SNMP (snmpd on loopback, or a peer that must stay unasked).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/auth/auth_store.h"
#include "common/auth/middle_server.h"
#include "common/bdc_records.h"
#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "common/custom_paper.h"
#include "common/disp_string_catalogue.h"
#include "common/kpd_reader.h"
#include "common/media_type_list.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/tray_sections.h"
#include "common/user_registry.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_registry.h"
#include "platform/win_shell.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "tests/ddproc/fake_agent.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/devcomm/fixtures/device_link.h"
#include "tests/uiproc/pages/fixtures/page_lists.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "tools/fake_quartenb/fake_quartenb.h"
#include "tools/kpdc/kpd_writer.h"
#include "tools/snmpd_agent/snmpd_agent.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/devcomm/device_gate.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/device_paper_block.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/pages/configure_page.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/startup/startup_state.h"

namespace pages_test {
namespace configure_page_test {

using quarten_test::W;

struct OptionDef {
  std::string keyword;
  std::vector<std::string> values;
};

// Device option "Op..." with text "<keyword> option" and values whose
// texts are "<value> text".
std::vector<uint8_t> OptionImage(const std::vector<OptionDef>& options) {
  kpdw::SectionFile file;
  auto& list = file.AddRecords("DeviceOption", 28);
  for (const OptionDef& option : options) {
    kpdw::Block record(28);
    record.U32(kpdw::Expr::PooledA(option.keyword))
        .U32(0)
        .U32(kpdw::Expr::PooledW(W(option.keyword + " option")));
    list.AddRecord(record);
  }
  for (const OptionDef& option : options) {
    auto& section = file.AddKeywords(option.keyword, 0x100);
    for (const std::string& value : option.values) section.AddEntry(value, "", W(value + " text"));
  }
  return file.Build();
}

std::u16string Text(HWND dialog, int id) {
  WCHAR text[256] = {};
  GetDlgItemTextW(dialog, id, text, 256);
  return text;
}

std::vector<std::u16string> ListLines(HWND page) {
  std::vector<std::u16string> lines;
  const LRESULT count = SendDlgItemMessageW(page, TAB_CFG_OPTION_LIST, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    WCHAR text[256] = {};
    SendDlgItemMessageW(page, TAB_CFG_OPTION_LIST, LB_GETTEXT, static_cast<WPARAM>(i),
                        reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}

std::vector<std::u16string> ComboItems(HWND page, int id) {
  std::vector<std::u16string> items;
  const LRESULT count = SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    WCHAR text[256] = {};
    SendDlgItemMessageW(page, id, CB_GETLBTEXT, static_cast<WPARAM>(i),
                        reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

class ConfigureTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    Ui_SetDialogLibInstance(templates_);
    // The library's start-up state first (made on first use, it starts
    // from empty texts), then the model's texts.
    Ui_StartupStateOf();
    Kpd_File* model = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(model, nullptr);
    for (const char* section : {"Property_0", "Property_10", "Dlg_Consumables"})
      Kpd_LoadDispStringTable(model, section, Ui_FindDispStringTable(section, 0)->Rows);
    // The Lanternix row labelled as the start-up loader does.
    const Cfg_BuiltinList* lanternix = Cfg_FindBuiltinList("Lanternix");
    ASSERT_NE(lanternix, nullptr);
    ASSERT_EQ(Kpd_RelabelOptionRows(model, "Lanternix", lanternix->Rows, lanternix->RowSize), 1);
    // Secrets are stored as the model says, with its key tables.
    ASSERT_EQ(Crypt_LoadKeyTables(model), 1);
    Crypt_LoadEncryptionConfig(model);
    Kpd_CloseFile(model);
    printer_ = quarten_test::OpenTestPrinter(
        {.name = u"Office MFP", .port = u"IP_127.0.0.1", .address = u"127.0.0.1"});
    ASSERT_NE(printer_, nullptr);
    session_ = &NewSession(printer_, UDC_MODE_PRINTER);
    config_->EncryptionKey = 1;
    config_->MediaTypeInfo = 1;
    config_->InterimAuthenticSetting = 1;
    Plat_ClearShellCalls();
  }
  void TearDown() override {
    for (HWND sheet : sheets_)
      if (IsWindow(sheet)) DestroyWindow(sheet);
    sheets_.clear();
    Plat_RedirectUdpPort(161, 0);
    Plat_SetWindowsVersion(0, 0, 0, 0);
    Crypt_ResetEncryptionConfig();
    Crypt_ResetKeyTables();
    Ui_ClearDispStringTexts();
    Cfg_ResetBuiltinLists();
    Plat_ClearShellCalls();
    if (printer_) ClosePrinter(printer_);
    if (shipped_) {
      Cfg_UnbindDeviceLib();
      FreeLibrary(shipped_);
      Cfg_BindDeviceLib(device_);
    }
    if (statusLib_) FreeLibrary(statusLib_);
    PageTest::TearDown();
  }

  Kpd_File* OpenImage(const std::vector<uint8_t>& image, const std::string& name) {
    const std::string path = root() + "/" + name;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return nullptr;
    std::fwrite(image.data(), 1, image.size(), out);
    std::fclose(out);
    return Kpd_OpenFileW(W(path).c_str());
  }

  // The model's device options become these.
  void UseOptions(const std::vector<OptionDef>& options) {
    Kpd_File* file = OpenImage(OptionImage(options), "OPTIONS.KPD");
    ASSERT_NE(file, nullptr);
    Cfg_DeviceOptionRow* list = Kpd_BuildDeviceOptionList(file, config_, nullptr);
    Kpd_CloseFile(file);
    ASSERT_NE(list, nullptr);
    Ui_SetLoadedConfig(config_, list);
    options_ = list;
    Build(list, false);
  }

  DMode_DeviceOptionBlock& Block() { return session_->options(); }
  Ui_PageState& State() { return session_->state(); }

  HWND Open() {
    sheet_window_ = OpenSheet(*session_, {{207, Prc_PrnDeviceOptionProc}});
    EXPECT_NE(sheet_window_, nullptr);
    page_ = sheet_window_ ? CurrentPage(sheet_window_) : nullptr;
    return page_;
  }
  HWND Control(int id) const { return GetDlgItem(page_, id); }
  void SelectLine(int line) { ASSERT_TRUE(Plat_UserSelect(Control(TAB_CFG_OPTION_LIST), line)); }
  void SelectValue(int index) { ASSERT_TRUE(Plat_UserSelect(Control(TAB_CFG_VALUE_LIST), index)); }
  void StoreCommunity(const char* community) {
    pages_test::StoreReadCommunity(printer_, community);
  }
  void UseShippedLibrary() {
    Cfg_UnbindDeviceLib();
    shipped_ = LoadLibraryW(quarten_test::DriverPath("QUARTEND.DLL").c_str());
    ASSERT_NE(shipped_, nullptr);
    Cfg_BindDeviceLib(shipped_);
  }
  // The shipped device library with the test tree's device status library
  // beside it, which answers as a supported machine with a stapler, a punch
  // kit and a saddle kit on its finisher.
  void UseStatusLibrary() {
    const std::string folder = root() + "/driver";
    std::filesystem::create_directories(folder);
    const auto overwrite = std::filesystem::copy_options::overwrite_existing;
    for (const char* file : {"QUARTEND.DLL", "QUARTEND.KPD"})
      std::filesystem::copy_file(quarten_test::DriverDir() + "/" + file, folder + "/" + file,
                                 overwrite);
    std::filesystem::copy_file(std::string(QUARTEN_DDPROC_FIXTURES) + "/QUARTENB.DLL",
                               folder + "/QUARTENB.DLL", overwrite);
    statusLib_ = LoadLibraryW(W(folder + "/QUARTENB.DLL").c_str());
    ASSERT_NE(statusLib_, nullptr);
    bdc_ = reinterpret_cast<PFN_FakeBdc_Device>(GetProcAddress(statusLib_, "FakeBdc_Device"))();
    Cfg_UnbindDeviceLib();
    shipped_ = LoadLibraryW(W(folder + "/QUARTEND.DLL").c_str());
    ASSERT_NE(shipped_, nullptr);
    Cfg_BindDeviceLib(shipped_);
    ScriptMachine("1.3.6.1.4.1.59377.1.2.1.2.1.90.2.2");
  }
  // The status library's device: its identifier (a machine the device
  // library supports or not), a stapler, a punch kit and a saddle kit.
  void ScriptMachine(const char* identifier) {
    auto bytes = [](const auto& record) {
      const auto* b = reinterpret_cast<const BYTE*>(&record);
      return std::vector<BYTE>(b, b + sizeof record);
    };
    bdc_->Answers.clear();
    bdc_->Calls.clear();
    bdc_->Answers["BdcGetLibVersion"].Records = {bytes(BdcLibVersion{})};
    bdc_->Answers["BdcGetDevCommInfoEx"].Records = {bytes(BdcCommInfo{})};
    BdcDeviceName name = {};
    int n = 0;
    for (const char* p = identifier; *p;) {
      char* end = nullptr;
      name.Identifier[n++] = static_cast<WORD>(std::strtoul(p, &end, 10));
      p = *end ? end + 1 : end;
    }
    bdc_->Answers["BdcGetDevNameEx2"].Records = {bytes(name)};
    BdcOptionRecord staple = {}, punch = {}, saddle = {};
    staple.Number1 = staple.Number2 = 5;
    std::strcpy(reinterpret_cast<char*>(staple.Name), "Staple Finisher");
    punch.Number1 = 10;
    punch.Number2 = 6;
    std::strcpy(reinterpret_cast<char*>(punch.Name), "Punch Kit");
    saddle.Number1 = 9;
    saddle.Number2 = 6;
    std::strcpy(reinterpret_cast<char*>(saddle.Name), "Saddle Stitch Kit");
    bdc_->Answers["BdcGetDevOptionInfo2"].Records = {bytes(staple), bytes(punch), bytes(saddle)};
    BdcFinisherRecord finisher = {};
    finisher.Capabilities = 0x50;
    bdc_->Answers["BdcGetDevFinisherInfo2"].Records = {bytes(finisher)};
  }
  // The address and community the status library was asked with, as
  // "address community"; "" when it was not asked.
  std::string StatusLibraryAsked() const {
    for (const FakeBdcCall& call : bdc_->Calls)
      if (call.Entry == "BdcGetDevCommInfoEx") return call.Address + " " + call.Community;
    return "";
  }
  std::string DecodedKey() {
    BYTE buffer[74] = {};
    std::memcpy(buffer, Block().szEncryptionKey, 73);
    const DWORD length =
        Crypt_DecryptSecret(printer_, buffer, Block().nEncryptionKeyLen, sizeof buffer);
    return std::string(reinterpret_cast<char*>(buffer), length);
  }
  void KeepPicture(const std::string& name) {
    if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
      UpdateWindow(sheet_window_);
      HBITMAP shot = Plat_CaptureWindow(sheet_window_);
      HBITMAP framed = Uishot_Frame(shot, u"Office MFP Properties", true);
      std::string error;
      EXPECT_TRUE(Uishot_WritePng(framed, std::string(keep) + "/" + name, error)) << error;
      DeleteObject(framed);
      DeleteObject(shot);
    }
  }

  HANDLE printer_ = nullptr;
  quarten_test::SheetSession* session_ = nullptr;
  HWND sheet_window_ = nullptr;
  HWND page_ = nullptr;
  HMODULE shipped_ = nullptr;
  HMODULE statusLib_ = nullptr;
  FakeBdcDevice* bdc_ = nullptr;
};

const std::vector<OptionDef> kTrayOptions = {
    {"OpInTray1", {"EnaOpInTray1", "DisOpInTray1"}},
    {"OpInTray2", {"DisOpInTray2", "EnaOpInTray2"}},
    {"OpInTray3", {"EnaOpInTray3", "DisOpInTray3"}},
    {"OpInTray4", {"EnaOpInTray4", "DisOpInTray4"}},
    {"OpInTray5", {"EnaOpInTray5", "DisOpInTray5"}},
};

TEST_F(ConfigureTest, the_list_shows_options_that_can_change_with_their_values) {
  UseOptions({{"OpMemory", {"OpMemory2GB", "OpMemory4GB"}},
              {"OpRelayUnit", {"EnaOpRelayUnit", "DisOpRelayUnit"}},
              {"OpSingle", {"OpSingleOnly"}},
              {"OpHDD", {"OpHDD_Installed", "OpHDD_None"}}});
  Block().nOptionValue[0] = 1;
  Block().nOptionValue[3] = 7;  // outside the option's values
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(ListLines(page_),
            (std::vector<std::u16string>{u"OpMemory option\tOpMemory4GB text", u"OpHDD option"}));
  EXPECT_EQ(Text(page_, 1079), u"Setting:") << "the page's own texts";
  EXPECT_EQ(ComboItems(page_, TAB_CFG_LANTERNIX), (std::vector<std::u16string>{u"Off"}));
  EXPECT_EQ(SendMessageW(Control(TAB_CFG_LANTERNIX), CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(ComboItems(page_, TAB_CFG_VALUE_LIST),
            (std::vector<std::u16string>{u"OpMemory2GB text", u"OpMemory4GB text"}));
  EXPECT_EQ(SendMessageW(Control(TAB_CFG_VALUE_LIST), CB_GETCURSEL, 0, 0), 1);

  // The second line: its values, none selected.
  SelectLine(1);
  EXPECT_EQ(ComboItems(page_, TAB_CFG_VALUE_LIST),
            (std::vector<std::u16string>{u"OpHDD_Installed text", u"OpHDD_None text"}));
  EXPECT_EQ(SendMessageW(Control(TAB_CFG_VALUE_LIST), CB_GETCURSEL, 0, 0), CB_ERR);

  // Choosing a value stores it, shows it in the line and tells the sheet.
  ForgetChanged(sheet_window_);
  SelectValue(1);
  EXPECT_EQ(Block().nOptionValue[3], 1u);
  EXPECT_EQ(ListLines(page_)[1], u"OpHDD option\tOpHDD_None text");
  EXPECT_EQ(SendMessageW(Control(TAB_CFG_OPTION_LIST), LB_GETCURSEL, 0, 0), 1) << "line kept";
  EXPECT_FALSE(ChangedFrom(sheet_window_).empty());
  EXPECT_TRUE(ApplyEnabled(sheet_window_));
}

TEST_F(ConfigureTest, tray_options_follow_the_one_the_user_changes) {
  UseOptions(kTrayOptions);
  struct Case {
    const char* name;
    std::vector<DWORD> before;
    int line;  // the option changed
    int value;
    std::vector<DWORD> after;
  };
  const Case cases[] = {
      {"enabling tray 3 enables 1 and 2", {1, 0, 1, 1, 1}, 2, 0, {0, 1, 0, 1, 1}},
      {"disabling tray 3 disables 4 and 5", {0, 1, 0, 0, 0}, 2, 1, {0, 1, 1, 1, 1}},
      {"enabling tray 1 touches nothing else", {1, 0, 1, 1, 1}, 0, 0, {0, 0, 1, 1, 1}},
      {"disabling tray 5 touches nothing else", {0, 1, 0, 0, 0}, 4, 1, {0, 1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i < c.before.size(); ++i) Block().nOptionValue[i] = c.before[i];
    ASSERT_NE(Open(), nullptr);
    SelectLine(c.line);
    SelectValue(c.value);
    EXPECT_EQ(std::vector<DWORD>(Block().nOptionValue, Block().nOptionValue + 5), c.after);
    DestroyWindow(sheet_window_);
  }
}

TEST_F(ConfigureTest, the_paper_feed_unit_is_no_tray_option) {
  // Its name begins like the trays' but it numbers no tray: choosing a unit
  // leaves the trays, and a tray leaves the unit.
  UseOptions({{"OpInTray2", {"EnaOpInTray2", "DisOpInTray2"}},
              {"OpInTrayUnit", {"DisOpInTrayUnit", "OpInTrayUnit1"}},
              {"OpInTray3", {"EnaOpInTray3", "DisOpInTray3"}}});
  ASSERT_NE(Open(), nullptr);
  SelectLine(1);
  SelectValue(1);
  EXPECT_EQ(std::vector<DWORD>(Block().nOptionValue, Block().nOptionValue + 3),
            (std::vector<DWORD>{0, 1, 0}));
  SelectLine(0);
  SelectValue(1);
  EXPECT_EQ(std::vector<DWORD>(Block().nOptionValue, Block().nOptionValue + 3),
            (std::vector<DWORD>{1, 1, 1}));
}

TEST_F(ConfigureTest, start_up_opens_the_devices_page_unless_lanternix_is_on) {
  UseOptions(kTrayOptions);
  struct Case {
    const char* fixed;  // the stored address, null: the port's
    BYTE webConnect;
    const char16_t* opened;
  };
  const Case cases[] = {
      {nullptr, 0, u"http://127.0.0.1/"},
      {"fe80::1%eth0", 0, u"http://[fe80::1]/"},
      {"mfp.office.example", 0, u"http://mfp.office.example/"},
      {"printer:8080", 0, nullptr},  // never taken for an IPv6 literal
      {"a b/x", 0, nullptr},
      {nullptr, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixed ? c.fixed : "port");
    Plat_ClearShellCalls();
    Block().byWebConnect = c.webConnect;
    Block().byFixedAddress = c.fixed ? 2 : 0;
    std::memset(Block().szFixedAddress, 0, sizeof Block().szFixedAddress);
    for (size_t i = 0; c.fixed && c.fixed[i]; ++i)
      Block().szFixedAddress[i] = static_cast<WCHAR>(c.fixed[i]);
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(Plat_UserClick(Control(TAB_CFG_START_UP)));
    if (c.opened) {
      ASSERT_EQ(Plat_GetShellCallCount(), 1);
      PLAT_SHELLCALL call = {};
      ASSERT_TRUE(Plat_GetShellCall(0, &call));
      EXPECT_EQ(std::u16string(call.verb), u"open");
      EXPECT_EQ(std::u16string(call.file), c.opened);
    } else {
      PLAT_SHELLCALL call = {};
      EXPECT_FALSE(Plat_GetShellCall(0, &call)) << quarten_test::U8(call.file);
    }
    DestroyWindow(sheet_window_);
  }
}

TEST_F(ConfigureTest, the_key_is_masked_and_stored_encoded) {
  UseOptions(kTrayOptions);
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(GetWindowLongW(Control(TAB_CFG_KEY_EDIT), GWL_STYLE) & ES_PASSWORD);
  EXPECT_FALSE(IsWindowEnabled(Control(TAB_CFG_KEY_EDIT))) << "no key while the box is clear";
  ASSERT_TRUE(Plat_UserClick(Control(TAB_CFG_KEY_CHECK)));
  EXPECT_EQ(Block().nEncryptionKey, 1);
  ASSERT_TRUE(IsWindowEnabled(Control(TAB_CFG_KEY_EDIT)));
  // Typing beyond 20 characters is cut at 20.
  Plat_UserType(Control(TAB_CFG_KEY_EDIT), u"Key-0123456789abcdefXYZ");
  ASSERT_TRUE(SendMessageW(sheet_window_, PSM_APPLY, 0, 0));
  ASSERT_GT(Block().nEncryptionKeyLen, 0);
  EXPECT_EQ(std::memcmp(Block().szEncryptionKey, "Key-0123456789abcdef", 20) == 0, false)
      << "never stored in the clear";
  EXPECT_EQ(DecodedKey(), "Key-0123456789abcdef");

  // A cleared key leaves nothing behind.
  Plat_UserType(Control(TAB_CFG_KEY_EDIT), u"\b");
  ASSERT_TRUE(SendMessageW(sheet_window_, PSM_APPLY, 0, 0));
  EXPECT_EQ(Block().nEncryptionKeyLen, 0);
  const BYTE zero[73] = {};
  EXPECT_EQ(std::memcmp(Block().szEncryptionKey, zero, sizeof zero), 0);
}

TEST_F(ConfigureTest, the_devices_encryption_answer_sets_the_key) {
  UseOptions(kTrayOptions);
  struct Case {
    const char* mode;
    const char* key;
    SHORT used;
    int code;
  };
  const Case cases[] = {
      {"UserDefined", "device-key", 1, TAB_ENC_MODE_USER_DEFINED},
      {"FactoryDefault", "factory", 0, TAB_ENC_MODE_FACTORY_DEFAULT},
      {"Unidentified", "ignored", 0, TAB_ENC_MODE_UNIDENTIFIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Block().nEncryptionKey = c.used ? 0 : 1;
    ASSERT_NE(Open(), nullptr);
    ForgetChanged(sheet_window_);
    Tab_DevOptionQuery query = {};
    ASSERT_TRUE(Tab_InitDevOptionQuery(&query, &Block()));
    query.bEncAnswer = 1;
    std::strcpy(query.pEncryption->Mode, c.mode);
    std::strcpy(query.pEncryption->Key, c.key);
    Tab_ApplyEncryptionAnswer(page_, session_->context(), &query);
    Tab_FreeDevOptionQuery(&query);
    EXPECT_EQ(Block().nEncryptionKey, c.used);
    EXPECT_EQ(SendMessageW(Control(TAB_CFG_KEY_CHECK), BM_GETCHECK, 0, 0),
              c.used ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_TRUE(State().bEncAnswerValid);
    EXPECT_EQ(State().nEncMode, c.code);
    EXPECT_STREQ(State().szEncKeyAnswer, c.key);
    EXPECT_FALSE(ChangedFrom(sheet_window_).empty()) << "the setting changed";
    DestroyWindow(sheet_window_);
  }
}

TEST_F(ConfigureTest, apply_writes_the_authentication_type_of_the_device_option) {
  UseOptions({{"DevUserAuthentication",
               {"DevUserAuthentic_Dis", "DevUserAuthentic_Engin", "DevUserAuthentic_GeneralSV",
                "DevUserAuthentic_InterSV", "DevUserAuthentic_Other"}}});
  const BYTE codes[] = {1, 3, 2, 4, 0};
  for (DWORD value = 0; value < 5; ++value) {
    SCOPED_TRACE(value);
    Block().nOptionValue[0] = value;
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(SendMessageW(sheet_window_, PSM_APPLY, 0, 0));
    BYTE type = 0xEE;
    ASSERT_EQ(Auth_ReadAuthType(printer_, Cfg_GetMakerName(), &type), 1);
    EXPECT_EQ(type, codes[value]);
    DestroyWindow(sheet_window_);
  }
}

TEST_F(ConfigureTest, switching_to_the_middle_server_resets_its_stored_form) {
  UseOptions({{"DevUserAuthentication",
               {"DevUserAuthentic_Dis", "DevUserAuthentic_Engin", "DevUserAuthentic_GeneralSV",
                "DevUserAuthentic_InterSV"}}});
  const LPCWSTR vendor = Cfg_GetMakerName();
  InterimUIRecord answers = {};
  ASSERT_EQ(Auth_WriteInterimUI(printer_, vendor, &answers), 0);
  ASSERT_EQ(Auth_WriteUpdateFlag(printer_, vendor, 0), 0);
  ASSERT_EQ(Auth_WriteResetFlag(printer_, vendor, 1), 0);
  ASSERT_EQ(Auth_WriteUserType(printer_, vendor, 2), 1);

  // Applying without a change of the authentication leaves them.
  Block().nOptionValue[0] = 0;
  ASSERT_NE(Open(), nullptr);
  SendMessageW(sheet_window_, PSM_APPLY, 0, 0);
  EXPECT_EQ(Auth_ReadInterimUI(printer_, vendor, &answers), 1);

  // The user picks the middle server: the stored form and answers go.
  SelectLine(0);
  SelectValue(3);
  ASSERT_EQ(Block().nOptionValue[0], 3u);
  SendMessageW(sheet_window_, PSM_APPLY, 0, 0);
  EXPECT_EQ(Auth_ReadInterimUI(printer_, vendor, &answers), 0);
  DWORD flag = 7;
  EXPECT_EQ(Auth_ReadUpdateFlag(printer_, vendor, &flag), 1);
  EXPECT_EQ(flag, 1u);
  EXPECT_EQ(Auth_ReadResetFlag(printer_, vendor, &flag), 1);
  EXPECT_EQ(flag, 0u);
  BYTE userType = 9;
  EXPECT_EQ(Auth_ReadUserType(printer_, vendor, &userType), 1);
  EXPECT_EQ(userType, 0);
}

TEST_F(ConfigureTest, the_driver_account_is_written_encoded_and_cleared_when_cleared) {
  UseOptions(kTrayOptions);
  ASSERT_NE(Open(), nullptr);
  struct Case {
    const char16_t* password;
    const char* decoded;
  };
  const Case cases[] = {{u"drv-pass", "drv-pass"}, {u"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.decoded);
    std::memset(State().szDrvAccountPassword, 0, sizeof State().szDrvAccountPassword);
    std::memcpy(State().szDrvAccountPassword, c.password,
                std::char_traits<char16_t>::length(c.password) * 2);
    State().bDrvAccountEdited = 1;  // what the Acquisition Setting popup leaves
    SendMessageW(sheet_window_, PSM_APPLY, 0, 0);
    BYTE record[80] = {};
    DWORD type = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"CrossAPIDrvUserPass"), &type, record,
                              sizeof record, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    ASSERT_EQ(needed, 76u);
    const WORD length = static_cast<WORD>(record[74] | record[75] << 8);
    if (!c.decoded[0]) {
      const BYTE zero[76] = {};
      EXPECT_EQ(std::memcmp(record, zero, 76), 0) << "the old account does not stay";
      continue;
    }
    ASSERT_GT(length, 0);
    EXPECT_NE(std::memcmp(record, c.decoded, std::strlen(c.decoded)), 0);
    const DWORD clear = Crypt_DecryptSecret(printer_, record, length, 74);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record), clear), c.decoded);
  }
  // Without an edit nothing is written again.
  ASSERT_EQ(DeletePrinterDataW(printer_, u"CrossAPIDrvUserPass"),
            static_cast<DWORD>(ERROR_SUCCESS));
  SendMessageW(sheet_window_, PSM_APPLY, 0, 0);
  DWORD type = 0, needed = 0;
  BYTE record[80] = {};
  EXPECT_NE(GetPrinterDataW(printer_, const_cast<LPWSTR>(u"CrossAPIDrvUserPass"), &type, record,
                            sizeof record, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
}

const std::vector<OptionDef> kDeviceOptions = {
    {"OpStaplerUnit", {"DisOpStaplerUnit", "OpStaplerUnit1"}},
    {"OpPunchKit", {"DisOpPunchKit", "OpPunchKit2", "OpPunchKit3"}},
    {"OpSaddleKit", {"DisSaddleKit", "SaddleKit1"}},
};
// What the status library's device answers for them.
const std::vector<DWORD> kAnswered = {1, 2, 1};

std::vector<DWORD> FirstOptions(const DMode_DeviceOptionBlock& block, size_t n = 3) {
  return std::vector<DWORD>(block.nOptionValue, block.nOptionValue + n);
}

// With automatic acquisition the page asks the printer when it is shown,
// through the device status library at the printer's address with the
// stored community: the installed options are what the printer says.
TEST_F(ConfigureTest, showing_the_page_asks_the_printer_through_its_status_library) {
  UseStatusLibrary();
  UseOptions(kDeviceOptions);
  StoreCommunity("office-read");
  Block().nAutoAcquisition = 1;
  for (int i = 0; i < 3; ++i) Block().nOptionValue[i] = 0;
  Plat_ClearMessageBoxes();
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(FirstOptions(Block()), kAnswered);
  EXPECT_EQ(ListLines(page_)[2], u"OpSaddleKit option\tSaddleKit1 text");
  EXPECT_EQ(StatusLibraryAsked(), "127.0.0.1 office-read");
  EXPECT_TRUE(State().bDeviceReachable);
  EXPECT_TRUE(State().bOptionsFromDevice);
  EXPECT_FALSE(ChangedFrom(sheet_window_).empty());
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0) << "shown silently";
  KeepPicture("configure.png");
}

// Refresh asks first; No sends nothing to the printer and changes nothing.
TEST_F(ConfigureTest, refresh_answered_no_asks_nothing) {
  quarten_test::FakeAgent agent([](const quarten_test::SeenRequest&, size_t) {
    return std::vector<quarten_test::Datagram>{};
  });
  Plat_RedirectUdpPort(161, agent.Port());
  UseStatusLibrary();
  UseOptions(kDeviceOptions);
  StoreCommunity("office-read");
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(StatusLibraryAsked(), "") << "nothing asked without automatic acquisition";
  ForgetChanged(sheet_window_);
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), 155, u"Ask the printer now?");
  Plat_ClearMessageBoxes();
  Plat_PushMessageBoxAnswer(IDNO);
  ASSERT_TRUE(Plat_UserClick(Control(TAB_CFG_REFRESH)));
  ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
  PLAT_MESSAGEBOX box = {};
  ASSERT_TRUE(Plat_GetMessageBox(0, &box));
  EXPECT_EQ(std::u16string(box.text), u"Ask the printer now?");
  EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(StatusLibraryAsked(), "");
  EXPECT_TRUE(agent.Requests().empty());
  EXPECT_TRUE(ChangedFrom(sheet_window_).empty());
}

// Refresh answered Yes asks the printer and takes its answers.
TEST_F(ConfigureTest, refresh_answered_yes_takes_the_printers_options) {
  UseStatusLibrary();
  UseOptions(kDeviceOptions);
  StoreCommunity("office-read");
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Block().nOptionValue[2], 0u);
  Plat_ClearMessageBoxes();
  Plat_PushMessageBoxAnswer(IDYES);
  ASSERT_TRUE(Plat_UserClick(Control(TAB_CFG_REFRESH)));
  EXPECT_EQ(FirstOptions(Block()), kAnswered);
  EXPECT_EQ(StatusLibraryAsked(), "127.0.0.1 office-read");
  EXPECT_FALSE(ChangedFrom(sheet_window_).empty());
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1) << "only the question";
}

// A printer without a stored read community is asked with the standard
// one; when it does not answer, the page's hint says so in the model's
// words.
TEST_F(ConfigureTest, without_a_stored_community_the_standard_one_asks_and_silence_is_told) {
  // The model's hints.
  Kpd_File* model = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
  ASSERT_NE(model, nullptr);
  auto* hints = static_cast<WCHAR*>(GlobalLock(Ui_GetHintPool()));
  ASSERT_NE(hints, nullptr);
  ASSERT_EQ(Kpd_LoadStringPool(model, "HintStr", hints, UI_POOL_SLOT_CHARS), 1);
  GlobalUnlock(Ui_GetHintPool());
  Kpd_CloseFile(model);
  WCHAR silent[UI_POOL_SLOT_CHARS] = {}, own[UI_POOL_SLOT_CHARS] = {};
  Ui_GetHintText(305, silent, UI_POOL_SLOT_CHARS);
  ASSERT_NE(silent[0], 0) << "the model has a text for a printer that does not answer";
  Ui_GetHintText(304, own, UI_POOL_SLOT_CHARS);
  ASSERT_NE(own[0], 0) << "the model has a hint for the page";

  UseStatusLibrary();
  UseOptions(kDeviceOptions);
  DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"SNMPReadCommunityName"));
  for (const bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "the printer answers" : "the printer is silent");
    ScriptMachine("1.3.6.1.4.1.59377.1.2.1.2.1.90.2.2");
    if (!answers) bdc_->Answers.erase("BdcGetDevNameEx2");
    session_ = &NewSession(printer_, UDC_MODE_PRINTER);  // a sheet of its own
    Block().nAutoAcquisition = 1;
    for (int i = 0; i < 3; ++i) Block().nOptionValue[i] = 0;
    Plat_ClearMessageBoxes();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(StatusLibraryAsked(), "127.0.0.1 public");
    EXPECT_EQ(FirstOptions(Block()), (answers ? kAnswered : std::vector<DWORD>{0, 0, 0}));
    EXPECT_TRUE(State().bDeviceReachable) << "the printer can be asked";
    EXPECT_EQ(State().bOptionsFromDevice != 0, answers);
    EXPECT_EQ(State().bDeviceSilent != 0, !answers);
    EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
    const std::u16string hint = Text(page_, UI_HINT_EDIT_CONTROL);
    EXPECT_EQ(hint.find(silent) != std::u16string::npos, !answers) << quarten_test::U8(hint);
    // The page's own hint speaks of its option list: it has no paper
    // picture to click.
    EXPECT_NE(hint.find(own), std::u16string::npos) << quarten_test::U8(hint);
    EXPECT_EQ(hint.find(u"picture"), std::u16string::npos) << quarten_test::U8(hint);
    KeepPicture(answers ? "configure_standard_community.png" : "configure_no_answer.png");
    DestroyWindow(sheet_window_);
  }
  hints = static_cast<WCHAR*>(GlobalLock(Ui_GetHintPool()));
  std::memset(hints, 0, GlobalSize(Ui_GetHintPool()));
  GlobalUnlock(Ui_GetHintPool());
}

// The model has a text for every message the page can show: the caption
// of its questions, the Refresh question and each reason the printer's
// settings could not be read.
TEST_F(ConfigureTest, the_model_words_every_message_of_the_page) {
  Kpd_File* model = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
  ASSERT_NE(model, nullptr);
  auto* messages = static_cast<WCHAR*>(GlobalLock(Ui_GetMessagePool()));
  ASSERT_NE(messages, nullptr);
  ASSERT_EQ(Kpd_LoadStringPool(model, "MessageStr", messages, UI_POOL_SLOT_CHARS), 1);
  GlobalUnlock(Ui_GetMessagePool());
  Kpd_CloseFile(model);
  for (const int slot : {7, 8, 152, 153, 154, 155, 290, 291, 292, 293, 438, 441, 447}) {
    WCHAR text[UI_POOL_SLOT_CHARS] = {};
    Ui_GetMessageText(slot, text, UI_POOL_SLOT_CHARS);
    EXPECT_NE(text[0], 0) << "slot " << slot;
  }
  // The refused device information password is shown alone, with nothing
  // to fill in: it names the setting to correct.
  {
    WCHAR text[UI_POOL_SLOT_CHARS] = {};
    Ui_GetMessageText(447, text, UI_POOL_SLOT_CHARS);
    const std::u16string refused(text);
    EXPECT_EQ(refused.find(u'%'), std::u16string::npos);
    EXPECT_NE(refused.find(u"Device Information Password"), std::u16string::npos);
  }
  // The captions read as a title, not as a sentence.
  for (const int slot : {7, 8}) {
    WCHAR text[UI_POOL_SLOT_CHARS] = {};
    Ui_GetMessageText(slot, text, UI_POOL_SLOT_CHARS);
    EXPECT_EQ(std::u16string(text).find(u'.'), std::u16string::npos)
        << "slot " << slot << ": " << quarten_test::U8(text);
  }
  messages = static_cast<WCHAR*>(GlobalLock(Ui_GetMessagePool()));
  std::memset(messages, 0, GlobalSize(Ui_GetMessagePool()));
  GlobalUnlock(Ui_GetMessagePool());
}

// Refresh tells in one message, after the question, why the printer gave
// nothing; the settings stay as they were.
TEST_F(ConfigureTest, refresh_tells_once_why_the_printer_gave_nothing) {
  UseOptions(kDeviceOptions);
  StoreCommunity("office-read");
  for (int slot : {152, 153, 154})
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), slot,
                              W("message " + std::to_string(slot)).c_str());
  struct Case {
    const char* name;
    bool statusLibrary;
    const char* identifier;  // the machine the status library answers as
    const char* failing;     // an entry of the status library that fails
    int text;
  };
  const Case cases[] = {
      {"no device status library", false, nullptr, nullptr, 152},
      {"a machine the device library does not support", true, "1.3.6.1.4.1.59377.1.9.9", nullptr,
       153},
      {"the printer does not answer", true, "1.3.6.1.4.1.59377.1.2.1.2.1.90.2.2",
       "BdcGetDevNameEx2", 154},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.statusLibrary) {
      if (!statusLib_) UseStatusLibrary();
      ScriptMachine(c.identifier);
      if (c.failing) bdc_->Answers.erase(c.failing);
    } else {
      UseShippedLibrary();
    }
    session_ = &NewSession(printer_, UDC_MODE_PRINTER);
    for (int i = 0; i < 3; ++i) Block().nOptionValue[i] = 0;
    ASSERT_NE(Open(), nullptr);
    const DMode_DeviceOptionBlock before = Block();
    ForgetChanged(sheet_window_);
    Plat_ClearMessageBoxes();
    Plat_PushMessageBoxAnswer(IDYES);
    ASSERT_TRUE(Plat_UserClick(Control(TAB_CFG_REFRESH)));
    ASSERT_EQ(Plat_GetMessageBoxCount(), 2);
    PLAT_MESSAGEBOX box = {};
    ASSERT_TRUE(Plat_GetMessageBox(1, &box));
    EXPECT_EQ(quarten_test::U8(box.text), "message " + std::to_string(c.text));
    EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONWARNING | MB_OK));
    EXPECT_EQ(FirstOptions(Block()), FirstOptions(before));
    EXPECT_EQ(std::memcmp(Block().TrayRows, before.TrayRows, sizeof before.TrayRows), 0);
    EXPECT_TRUE(ChangedFrom(sheet_window_).empty());
    DestroyWindow(sheet_window_);
    if (!c.statusLibrary) {
      Cfg_UnbindDeviceLib();
      FreeLibrary(shipped_);
      shipped_ = nullptr;
      Cfg_BindDeviceLib(device_);
    }
  }
}

// Refresh on a printer whose agent port refuses tells at once that the
// printer was not reached: the model's wake-up wait ends at the refusal,
// and the status library is not asked again. A silent printer is waited
// for as before (10 seconds on the held clock, then a second question),
// with the same message; the settings stay as they were either way.
TEST_F(ConfigureTest, refresh_tells_at_once_that_a_refusing_printer_is_not_reached) {
  UseOptions(kDeviceOptions);
  StoreCommunity("office-read");
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), 154, u"Not reached.");
  config_->SNMP_MIBResendTime = 10;
  config_->SNMP_MIBResend = 1;
  UseStatusLibrary();
  quarten_test::FakeAgent silent(quarten_test::NoAnswer);
  const unsigned short closed = quarten_test::FreeUdpPort();
  Plat_HoldTickCount(TRUE);
  struct Case {
    const char* what;
    unsigned short port;
    DWORD waited;  // on the held clock
    size_t asked;  // sessions of the status library
  };
  const Case cases[] = {
      {"a silent printer", silent.Port(), 10000, 2},
      {"a printer whose port refuses", closed, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plat_RedirectUdpPort(161, c.port);
    ScriptMachine("1.3.6.1.4.1.59377.1.2.1.2.1.90.2.2");
    bdc_->Answers.erase("BdcGetDevNameEx2");  // the printer does not answer
    session_ = &NewSession(printer_, UDC_MODE_PRINTER);
    for (int i = 0; i < 3; ++i) Block().nOptionValue[i] = 0;
    ASSERT_NE(Open(), nullptr);
    const DMode_DeviceOptionBlock before = Block();
    bdc_->Calls.clear();
    Plat_ClearMessageBoxes();
    Plat_PushMessageBoxAnswer(IDYES);
    const DWORD start = GetTickCount();
    ASSERT_TRUE(Plat_UserClick(Control(TAB_CFG_REFRESH)));
    EXPECT_EQ(GetTickCount() - start, c.waited);
    size_t asked = 0;
    for (const FakeBdcCall& call : bdc_->Calls) asked += call.Entry == "BdcGetLibVersion";
    EXPECT_EQ(asked, c.asked);
    ASSERT_EQ(Plat_GetMessageBoxCount(), 2);
    PLAT_MESSAGEBOX box = {};
    ASSERT_TRUE(Plat_GetMessageBox(1, &box));
    EXPECT_EQ(std::u16string(box.text), u"Not reached.");
    EXPECT_EQ(FirstOptions(Block()), FirstOptions(before));
    DestroyWindow(sheet_window_);
  }
  Plat_HoldTickCount(FALSE);
}

// A bidirectional USB printer is asked through a status job, whose reply
// the port monitor writes: a supported machine's reply names its options;
// another machine's reply is told once (153) and changes nothing. The page
// holds the reply's table until it closes. The status jobs stay listed as
// printed, as do finished print jobs: the printer is asked again each time,
// and each ask takes the printer's answer of that moment.
TEST_F(ConfigureTest, a_usb_printer_is_asked_through_its_status_job) {
  UseShippedLibrary();
  UseOptions(kDeviceOptions);
  Plat_HoldTickCount(TRUE);  // the looks for the reply move the held clock on
  HANDLE usb = quarten_test::OpenTestPrinter({.name = u"Desk MFP",
                                              .port = u"USB001",
                                              .address = u"",
                                              .deviceId = nullptr,
                                              .portType = PORT_TYPE_WRITE | PORT_TYPE_READ});
  ASSERT_NE(usb, nullptr);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                            u"SYSTEM\\CurrentControlSet\\Enum\\USBPRINT\\QuartenDesk\\"
                            u"7&1a2b&0&USB001\\Device Parameters",
                            0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(
      RegSetValueExW(key, u"PortName", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"USB001"), 14),
      ERROR_SUCCESS);
  RegCloseKey(key);
  DWORD needed = 0;
  GetPrinterW(usb, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(usb, 2, info.data(), needed, &needed));
  reinterpret_cast<PRINTER_INFO_2W*>(info.data())->Attributes = PRINTER_ATTRIBUTE_ENABLE_BIDI;
  ASSERT_TRUE(SetPrinterW(usb, 2, info.data(), 0));
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), 153, u"Not supported");
  const struct {
    const char* name;
    const char* reply;
    std::vector<DWORD> options;
    int boxes;
  } cases[] = {
      {"a supported machine",
       "[PrinterStatus]\r\nMODEL=60KT-7\r\nSTAPLEKIT=ENABLE\r\nPUNCHKIT=HT-957(4H)\r\n"
       "SADDLEKIT=VC-372\r\n",
       kAnswered, 1},
      {"the same machine with another punch kit and no stapler or saddle kit",
       "[PrinterStatus]\r\nMODEL=60KT-7\r\nPUNCHKIT=HT-957(3H)\r\n",
       {0, 1, 0},
       1},
      {"another machine", "[PrinterStatus]\r\nMODEL=Other\r\nSTAPLEKIT=ENABLE\r\n", {0, 0, 0}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Plat_SetPortStatusReply(u"USB001", c.reply));
    session_ = &NewSession(usb, UDC_MODE_PRINTER);
    for (int i = 0; i < 3; ++i) Block().nOptionValue[i] = 0;
    ASSERT_NE(Open(), nullptr);
    Plat_ClearMessageBoxes();
    Plat_PushMessageBoxAnswer(IDYES);
    ASSERT_TRUE(Plat_UserClick(Control(TAB_CFG_REFRESH)));
    EXPECT_EQ(FirstOptions(Block()), c.options);
    EXPECT_EQ(State().nAddressKind, 1) << "a USB printer";
    EXPECT_NE(State().pUsbStatus, nullptr) << "the reply is held";
    ASSERT_EQ(Plat_GetMessageBoxCount(), c.boxes);
    if (c.boxes == 2) {
      PLAT_MESSAGEBOX box = {};
      ASSERT_TRUE(Plat_GetMessageBox(1, &box));
      EXPECT_EQ(std::u16string(box.text), u"Not supported");
    }
    DestroyWindow(sheet_window_);
    EXPECT_EQ(State().pUsbStatus, nullptr) << "freed with the page";
  }

  // A USB printer that cannot be asked now says why, once.
  auto attributes = [&](DWORD value) {
    DWORD size = 0;
    GetPrinterW(usb, 2, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    ASSERT_TRUE(GetPrinterW(usb, 2, buffer.data(), size, &size));
    reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->Attributes = value;
    ASSERT_TRUE(SetPrinterW(usb, 2, buffer.data(), 0));
  };
  auto status = [&](DWORD value) {
    ASSERT_TRUE(SetPrinterW(usb, 0, reinterpret_cast<LPBYTE>(&value), PRINTER_CONTROL_SET_STATUS));
  };
  const struct {
    const char* name;
    std::function<void()> make;
    std::function<void()> undo;
    int text;
  } states[] = {
      {"without bidirectional support", [&] { attributes(0); },
       [&] { attributes(PRINTER_ATTRIBUTE_ENABLE_BIDI); }, 290},
      {"offline", [&] { status(0x80); }, [&] { status(0); }, 291},
      {"paused", [&] { status(0x1); }, [&] { status(0); }, 292},
      {"a job in its queue still being spooled",
       [&] {
         DOC_INFO_1W doc = {const_cast<LPWSTR>(u"Letter"), nullptr, const_cast<LPWSTR>(u"RAW")};
         ASSERT_NE(StartDocPrinterW(usb, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
         DWORD written = 0;
         ASSERT_TRUE(WritePrinter(usb, const_cast<char*>("page"), 4, &written));
       },
       [&] { ASSERT_TRUE(EndDocPrinter(usb)); }, 293},
  };
  for (int slot : {290, 291, 292, 293})
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), slot,
                              W("message " + std::to_string(slot)).c_str());
  for (const auto& state : states) {
    SCOPED_TRACE(state.name);
    session_ = &NewSession(usb, UDC_MODE_PRINTER);
    for (int i = 0; i < 3; ++i) Block().nOptionValue[i] = 0;
    ASSERT_NE(Open(), nullptr);
    state.make();
    Plat_ClearMessageBoxes();
    Plat_PushMessageBoxAnswer(IDYES);
    ASSERT_TRUE(Plat_UserClick(Control(TAB_CFG_REFRESH)));
    ASSERT_EQ(Plat_GetMessageBoxCount(), 2);
    PLAT_MESSAGEBOX box = {};
    ASSERT_TRUE(Plat_GetMessageBox(1, &box));
    EXPECT_EQ(quarten_test::U8(box.text), "message " + std::to_string(state.text));
    EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONWARNING | MB_OK));
    EXPECT_EQ(FirstOptions(Block()), (std::vector<DWORD>{0, 0, 0}));
    state.undo();
    DestroyWindow(sheet_window_);
  }

  // The queue now lists the status jobs and the letter, all printed: the
  // printer is asked, and answers.
  DWORD listedBytes = 0, listed = 0;
  EnumJobsW(usb, 0, 100, 1, nullptr, 0, &listedBytes, &listed);
  EXPECT_GT(listedBytes, 0u) << "the printed jobs stay listed";
  ASSERT_TRUE(Plat_SetPortStatusReply(u"USB001", cases[0].reply));
  session_ = &NewSession(usb, UDC_MODE_PRINTER);
  for (int i = 0; i < 3; ++i) Block().nOptionValue[i] = 0;
  ASSERT_NE(Open(), nullptr);
  Plat_ClearMessageBoxes();
  Plat_PushMessageBoxAnswer(IDYES);
  ASSERT_TRUE(Plat_UserClick(Control(TAB_CFG_REFRESH)));
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
  EXPECT_EQ(FirstOptions(Block()), kAnswered);
  DestroyWindow(sheet_window_);
  ClosePrinter(usb);
  Plat_ResetSpoolerControls();
  Plat_HoldTickCount(FALSE);
}

// A printer that turns out to be another machine than the settings
// describe (its "OpMachine" differs, automatic acquisition off) is only
// taken when the user says so: No keeps every setting; Yes puts the
// model's defaults in place of the trays, the key and the options before
// the device's web service is asked, so that the authentication mode the
// web service gives and the key it fetches are what the page then shows.
TEST_F(ConfigureTest, another_machine_is_taken_only_when_the_user_says_so) {
  quarten_test::DeviceLink link;
  std::strcpy(link.device().Capability.szAuthType, "Device");
  std::strcpy(link.device().Capability.szAccountTrack, "None");
  std::strcpy(link.device().Encryption.szKind, "UserDefined");
  std::strcpy(link.device().Encryption.szKey, "DEVICE-KEY-42");
  UseStatusLibrary();
  std::vector<OptionDef> options = kDeviceOptions;
  options.push_back({"OpMachine", {"OpMachine2", "OpMachine1"}});
  options.push_back({"DevUserAuthentication", {"DevUserAuthentic_Dis", "DevUserAuthentic_Engin"}});
  UseOptions(options);
  // The device's machine speaks the newest web-service interface.
  Cfg_MachineInfoItem version = {};
  std::strcpy(version.Key, "XAPIVersion");
  std::strcpy(version.Value, "VERSION_5_0");
  Cfg_MachineInfoRow machine = {};
  std::strcpy(machine.Name, "OpMachine1");
  machine.ItemCount = 1;
  machine.Items = &version;
  Cfg_MachineInfoRow* savedMachines = config_->MachineInfo;
  const uint32_t savedCount = config_->MachineInfoCount;
  config_->MachineInfo = &machine;
  config_->MachineInfoCount = 1;
  StoreCommunity("office-read");
  // The model's defaults: no options, trays named "Default", no key.
  auto defaults = std::make_unique<DMode_DeviceOptionBlock>();
  for (DMode_TrayRow& row : defaults->TrayRows)
    std::memcpy(row.TrayInfo.szTrayName, u"Default", 16);
  defaults->nDeviceOptionCount = 5;
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"DefaultDevOption"), REG_BINARY,
                            reinterpret_cast<BYTE*>(defaults.get()), sizeof *defaults),
            static_cast<DWORD>(ERROR_SUCCESS));
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), 438, u"Another machine answered. Take it?");

  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
    session_ = &NewSession(printer_, UDC_MODE_PRINTER);
    Block().nAutoAcquisition = 0;
    Block().nDeviceOptionCount = 5;
    for (int i = 0; i < 5; ++i) Block().nOptionValue[i] = 0;  // OpMachine2
    std::memcpy(Block().TrayRows[0].TrayInfo.szTrayName, u"Mine", 8);
    ASSERT_NE(Open(), nullptr);
    link.device().Calls.clear();
    const DMode_DeviceOptionBlock before = Block();
    ForgetChanged(sheet_window_);
    Plat_ClearMessageBoxes();
    Plat_PushMessageBoxAnswer(IDYES);
    Plat_PushMessageBoxAnswer(answer);
    ASSERT_TRUE(Plat_UserClick(Control(TAB_CFG_REFRESH)));
    ASSERT_EQ(Plat_GetMessageBoxCount(), 2) << "the refresh question and the machine question";
    PLAT_MESSAGEBOX box = {};
    ASSERT_TRUE(Plat_GetMessageBox(1, &box));
    EXPECT_EQ(std::u16string(box.text), u"Another machine answered. Take it?");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
    if (answer == IDNO) {
      EXPECT_EQ(std::memcmp(Block().TrayRows, before.TrayRows, sizeof before.TrayRows), 0);
      EXPECT_EQ(FirstOptions(Block(), 5), FirstOptions(before, 5)) << "every option kept";
      EXPECT_EQ(Block().nEncryptionKeyLen, before.nEncryptionKeyLen);
      EXPECT_TRUE(ChangedFrom(sheet_window_).empty());
      EXPECT_EQ(link.Calls("XAPIConfigurationCheck"), 0) << "no session with the device";
    } else {
      EXPECT_EQ(std::u16string(Block().TrayRows[0].TrayInfo.szTrayName), u"Default");
      EXPECT_EQ(Block().nOptionValue[3], 1u) << "the answered machine";
      EXPECT_EQ(FirstOptions(Block()), kAnswered);
      EXPECT_EQ(Block().nOptionValue[4], 1u) << "the web service's mode, after the reset";
      EXPECT_EQ(link.Calls("XAPIGetPrinterEncryptionSetting"), 1);
      EXPECT_EQ(Block().nEncryptionKey, 1) << "a key of the user's own";
      EXPECT_EQ(Text(page_, TAB_CFG_KEY_EDIT), u"DEVICE-KEY-42");
      EXPECT_FALSE(ChangedFrom(sheet_window_).empty());
      KeepPicture("configure_after_acquisition_other_machine.png");
    }
    DestroyWindow(sheet_window_);
  }
  config_->MachineInfo = savedMachines;
  config_->MachineInfoCount = savedCount;
}

// Windows NT 4.0: a plug-in host gets a warning when the page opens, and
// the option list is given the system's dialogue font.
TEST_F(ConfigureTest, windows_nt4_warns_a_plug_in_host_and_sets_the_list_font) {
  UseOptions(kTrayOptions);
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), 254, u"Configure");
  quarten_test::SetPoolSlot(Ui_GetMessagePool(), 255, u"Not all settings\\nwork here.");
  struct Case {
    const char* name;
    DWORD major;
    bool pluginHost;
    bool warned;
    bool guiFont;
  };
  const Case cases[] = {
      {"NT 4.0, plug-in host", 4, true, true, true},
      {"NT 4.0, own sheet", 4, false, false, true},
      {"later system, plug-in host", 6, true, false, false},
  };
  const WORD layout = (*session_)->LayoutWord;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plat_SetWindowsVersion(c.major, 0, c.major == 4 ? 1381 : 7601, 2);
    (*session_)->LayoutWord = c.pluginHost ? 0x0201 : layout;
    Plat_ClearMessageBoxes();
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(Plat_GetMessageBoxCount(), c.warned ? 1 : 0);
    if (c.warned) {
      PLAT_MESSAGEBOX box = {};
      ASSERT_TRUE(Plat_GetMessageBox(0, &box));
      EXPECT_EQ(std::u16string(box.caption), u"Configure");
      EXPECT_EQ(std::u16string(box.text), u"Not all settings \nwork here.");
      EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    }
    const HGDIOBJ font =
        reinterpret_cast<HGDIOBJ>(SendMessageW(Control(TAB_CFG_OPTION_LIST), WM_GETFONT, 0, 0));
    EXPECT_EQ(font == GetStockObject(DEFAULT_GUI_FONT), c.guiFont);
    DestroyWindow(sheet_window_);
  }
  (*session_)->LayoutWord = layout;
}

// ---- the Acquisition Setting popup ----

// The popup runs modally: the script acts on it the first time it waits
// for the user; when the popup is still open the next time, it is closed
// as by Escape.
struct AcquisitionScript {
  std::function<void(HWND)> act;
  bool ran = false;
};
BOOL RunAcquisitionScript(HWND dialog, void* context) {
  auto* script = static_cast<AcquisitionScript*>(context);
  if (script->ran) return FALSE;
  script->ran = true;
  script->act(dialog);
  return TRUE;
}

bool ShownAndEnabled(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control && IsWindowVisible(control) && IsWindowEnabled(control);
}

// The machine options of a model whose machines take different
// web-service interfaces: "MachOld" only the first generation, "MachMid"
// version 51.1, "MachNew" 4.0 in its first phase and 5.0 in its second.
const std::vector<OptionDef> kMachineOptions = {
    {"OpMachine", {"MachOld", "MachMid", "MachNew"}},
    {"OpMachinePhase", {"PhaseOne", "PhaseTwo"}},
};

class AcquisitionTest : public ConfigureTest {
 protected:
  void SetUp() override {
    ConfigureTest::SetUp();
    Kpd_File* model = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(model, nullptr);
    Kpd_LoadDispStringTable(model, "Dlg_AcquisitionSetting",
                            Ui_FindDispStringTable("Dlg_AcquisitionSetting", 0)->Rows);
    // The model's own rules of the address, community and password fields,
    // as the library loads them when it attaches.
    UiKit_LoadEditFieldDescs(model, config_);
    Kpd_CloseFile(model);
    config_->SnmpSetting = 1;
    config_->XAPIDriverUserPassword = 1;
    Item(items_[0][0], "XAPIVersion", "VERSION_4_0");
    Item(items_[1][0], "XAPIVersion", "VERSION_51_1");
    Item(items_[2][0], "XAPIVersion", "VERSION_4_0 , VERSION_5_0");
    const char* names[] = {"MachOld", "MachMid", "MachNew"};
    for (int i = 0; i < 3; ++i) {
      std::strcpy(machines_[i].Name, names[i]);
      machines_[i].ItemCount = 2;
      machines_[i].Items = items_[i];
    }
    // The model's own table goes back at the end (the model frees it).
    savedMachines_ = config_->MachineInfo;
    savedMachineCount_ = config_->MachineInfoCount;
    config_->MachineInfo = machines_;
    config_->MachineInfoCount = 4;
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 1, u"Printer Driver");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 3, u"The settings could not be saved.");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 150, u"\\nEnter the address.");
    Plat_ClearMessageBoxes();
  }
  void TearDown() override {
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    UiKit_FreeEditFieldDescs();
    config_->MachineInfo = savedMachines_;
    config_->MachineInfoCount = savedMachineCount_;
    ConfigureTest::TearDown();
  }
  static void Item(Cfg_MachineInfoItem& item, const char* key, const char* value) {
    std::strcpy(item.Key, key);
    std::strcpy(item.Value, value);
  }

  // Opens the popup as the Configure page's button does; the script acts
  // on it.
  INT_PTR Popup(std::function<void(HWND)> act) {
    AcquisitionScript script{std::move(act)};
    Plat_SetDialogIdleHandler(RunAcquisitionScript, &script);
    const INT_PTR result =
        UiKit_OpenAcquisitionSetting(nullptr, reinterpret_cast<LPARAM>(session_->context()));
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    EXPECT_TRUE(script.ran) << "the popup never waited for the user";
    return result;
  }
  // The stored community, decoded; "-" when none is stored.
  std::string StoredCommunity(std::vector<BYTE>* raw = nullptr) {
    BYTE stored[128] = {};
    DWORD size = 0;
    if (!Bidi_ReadSnmpCommunity(printer_, stored, sizeof stored, &size)) return "-";
    if (raw) raw->assign(stored, stored + size);
    const DWORD length = Crypt_DecryptSecret(printer_, stored, size, sizeof stored);
    return std::string(reinterpret_cast<char*>(stored), length);
  }
  void SetText(WCHAR* field, size_t capacity, const char16_t* text) {
    std::memset(field, 0, capacity * sizeof(WCHAR));
    std::memcpy(field, text, std::char_traits<char16_t>::length(text) * sizeof(WCHAR));
  }

  Cfg_MachineInfoItem items_[3][2] = {};
  Cfg_MachineInfoRow machines_[4] = {};
  Cfg_MachineInfoRow* savedMachines_ = nullptr;
  uint32_t savedMachineCount_ = 0;
};

// The password row is there whenever the model keeps a driver account,
// but open only for a machine whose interface takes the account; the
// community row only for the first kind of SNMP setting.
TEST_F(AcquisitionTest, rows_follow_the_model_and_the_machines_interface) {
  UseOptions(kMachineOptions);
  struct Case {
    const char* name;
    DWORD machine, phase;
    int32_t snmp, account;
    bool passwordShown, passwordOpen, communityShown;
  } cases[] = {
      {"version 4.0", 0, 0, 1, 1, true, false, true},
      {"version 51.1", 1, 0, 1, 1, true, false, true},
      {"version 4.0 in the first phase", 2, 0, 1, 1, true, false, true},
      {"version 5.0 in the second phase", 2, 1, 1, 1, true, true, true},
      {"no machine chosen", 9, 0, 1, 1, true, false, true},
      {"SNMP setting of the second kind", 2, 1, 2, 1, true, true, false},
      {"no driver account", 2, 1, 1, 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config_->SnmpSetting = c.snmp;
    config_->XAPIDriverUserPassword = c.account;
    Block().nOptionValue[0] = c.machine;
    Block().nOptionValue[1] = c.phase;
    Popup([&](HWND popup) {
      EXPECT_EQ(IsWindowVisible(GetDlgItem(popup, 3282)) != 0, c.passwordShown);
      EXPECT_EQ(IsWindowVisible(GetDlgItem(popup, 3283)) != 0, c.passwordShown);
      EXPECT_EQ(ShownAndEnabled(popup, 3282), c.passwordOpen);
      EXPECT_EQ(ShownAndEnabled(popup, 3281), c.passwordOpen);
      EXPECT_EQ(ShownAndEnabled(popup, 3476), c.communityShown);
      EXPECT_EQ(IsWindowVisible(GetDlgItem(popup, 3477)) != 0, c.communityShown);
    });
    EXPECT_EQ(State().bDrvAccountUsable != 0, c.passwordOpen);
  }
}

// The address edit is open for the named device only; switching to the
// printer's port keeps its text. An empty address for the named device is
// refused: the warning, the focus on the address, nothing stored.
TEST_F(AcquisitionTest, the_named_device_needs_an_address) {
  UseOptions(kTrayOptions);
  Block().byFixedAddress = 2;
  SetText(Block().szFixedAddress, 64, u"10.1.2.3");
  const INT_PTR result = Popup([&](HWND popup) {
    EXPECT_TRUE(ShownAndEnabled(popup, 1857));
    EXPECT_EQ(Text(popup, 1857), u"10.1.2.3");
    EXPECT_EQ(IsDlgButtonChecked(popup, 1855), static_cast<UINT>(BST_CHECKED));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, 1852)));
    EXPECT_EQ(Block().byFixedAddress, 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(popup, 1857)));
    EXPECT_EQ(Text(popup, 1857), u"10.1.2.3");
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, 1855)));
    EXPECT_EQ(Block().byFixedAddress, 2);
    SetDlgItemTextW(popup, 1857, u"");
    Plat_UserType(GetDlgItem(popup, 3476), u"changed");
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
    EXPECT_TRUE(IsWindow(popup)) << "the popup stays open";
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    PLAT_MESSAGEBOX box = {};
    ASSERT_TRUE(Plat_GetMessageBox(0, &box));
    EXPECT_EQ(std::u16string(box.caption), u"Printer Driver");
    EXPECT_EQ(std::u16string(box.text), u"The settings could not be saved. \nEnter the address.");
    EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(GetFocus(), GetDlgItem(popup, 1857));
    EXPECT_EQ(StoredCommunity(), "-") << "nothing is stored";
  });
  EXPECT_EQ(result, IDCANCEL);
  // Cancel put back what the popup found.
  EXPECT_EQ(Block().byFixedAddress, 2);
  EXPECT_EQ(std::u16string(Block().szFixedAddress), u"10.1.2.3");
}

// The read community goes to the printer encoded, and only when it
// changed; Cancel puts back every value and the texts.
TEST_F(AcquisitionTest, the_community_is_stored_encoded_only_when_changed) {
  UseOptions(kTrayOptions);
  DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"SNMPReadCommunityName"));
  SetText(State().szReadCommunity, 65, u"public");
  Block().nAutoAcquisition = 0;
  // Unchanged: nothing written.
  EXPECT_EQ(Popup([](HWND popup) {
              EXPECT_EQ(Text(popup, 3476), u"public");
              Plat_UserClick(GetDlgItem(popup, IDOK));
            }),
            IDOK);
  EXPECT_EQ(StoredCommunity(), "-");
  // Changed: written encoded.
  EXPECT_EQ(Popup([](HWND popup) {
              SetDlgItemTextW(popup, 3476, u"office-read");
              SetDlgItemTextW(popup, 3282, u"drv-secret");
              Plat_UserClick(GetDlgItem(popup, IDOK));
            }),
            IDOK);
  std::vector<BYTE> raw;
  EXPECT_EQ(StoredCommunity(&raw), "office-read");
  EXPECT_EQ(
      std::search(raw.begin(), raw.end(), std::begin("office-read"), std::end("office-read") - 1),
      raw.end())
      << "the community is never stored in clear";
  EXPECT_EQ(std::u16string(State().szReadCommunity), u"office-read");
  EXPECT_EQ(std::u16string(State().szDrvAccountPassword), u"drv-secret");
  // Cancel after changes: every value as it was.
  ForgetChanged(sheet_window_);
  EXPECT_EQ(Popup([](HWND popup) {
              Plat_UserClick(GetDlgItem(popup, 1851));
              Plat_UserClick(GetDlgItem(popup, 1855));
              SetDlgItemTextW(popup, 3476, u"other");
              Plat_UserClick(GetDlgItem(popup, IDCANCEL));
            }),
            IDCANCEL);
  EXPECT_EQ(Block().nAutoAcquisition, 0);
  EXPECT_EQ(Block().byFixedAddress, 0);
  EXPECT_EQ(std::u16string(State().szReadCommunity), u"office-read");
  EXPECT_EQ(StoredCommunity(), "office-read");
  // Default empties both texts; with an empty backup too, OK writes nothing.
  SetText(State().szReadCommunity, 65, u"");
  DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"SNMPReadCommunityName"));
  EXPECT_EQ(Popup([](HWND popup) {
              SetDlgItemTextW(popup, 3476, u"typed");
              Plat_UserClick(GetDlgItem(popup, 1032));
              EXPECT_EQ(Text(popup, 3476), u"");
              EXPECT_EQ(Text(popup, 3282), u"");
              Plat_UserClick(GetDlgItem(popup, IDOK));
            }),
            IDOK);
  EXPECT_EQ(StoredCommunity(), "-");
  EXPECT_EQ(std::u16string(State().szDrvAccountPassword), u"");
}

// OK with the model's own field rules, on a new printer (the device of the
// printer's port, no address): whatever happens to the read community (a new
// one typed, left as it was, emptied by Default), OK keeps the choice; only
// the named device without an address is refused, with a warning and the
// focus on the address.
TEST_F(AcquisitionTest, ok_keeps_the_choice_with_the_models_own_field_rules) {
  UseOptions(kTrayOptions);
  enum Destination { kPort, kNamedEmpty, kNamedAddress };
  enum Community { kChanged, kUnchanged, kEmptiedByDefault };
  const char* const destinations[] = {"port device", "named device, no address",
                                      "named device with an address"};
  const char* const communities[] = {"community changed", "community unchanged",
                                     "community emptied by Default"};
  for (Destination destination : {kPort, kNamedEmpty, kNamedAddress}) {
    for (Community community : {kChanged, kUnchanged, kEmptiedByDefault}) {
      SCOPED_TRACE(std::string(destinations[destination]) + ", " + communities[community]);
      Block().nAutoAcquisition = 1;
      Block().byFixedAddress = 0;
      SetText(Block().szFixedAddress, 64, u"");
      SetText(State().szReadCommunity, 65, u"public");
      DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"SNMPReadCommunityName"));
      Plat_ClearMessageBoxes();
      bool stayed = false, focusOnAddress = false;
      const INT_PTR result = Popup([&](HWND popup) {
        if (community == kChanged) {
          SetDlgItemTextW(popup, 3476, u"");
          Plat_UserType(GetDlgItem(popup, 3476), u"lab");
        } else if (community == kEmptiedByDefault) {
          Plat_UserClick(GetDlgItem(popup, 1032));
        }
        if (destination != kPort) Plat_UserClick(GetDlgItem(popup, 1855));
        if (destination == kNamedAddress) Plat_UserType(GetDlgItem(popup, 1857), u"10.1.2.3");
        Plat_UserClick(GetDlgItem(popup, IDOK));
        stayed = IsWindow(popup) && IsWindowVisible(popup);
        focusOnAddress = stayed && GetFocus() == GetDlgItem(popup, 1857);
      });
      if (destination == kNamedEmpty) {
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(focusOnAddress);
        EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
        EXPECT_EQ(StoredCommunity(), "-") << "nothing is stored";
        continue;
      }
      EXPECT_EQ(result, IDOK);
      EXPECT_FALSE(stayed);
      EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
      EXPECT_EQ(Block().byFixedAddress, destination == kPort ? 0 : 2);
      EXPECT_EQ(std::u16string(Block().szFixedAddress), destination == kPort ? u"" : u"10.1.2.3");
      const char16_t* community_text = community == kChanged     ? u"lab"
                                       : community == kUnchanged ? u"public"
                                                                 : u"";
      EXPECT_EQ(std::u16string(State().szReadCommunity), community_text);
      if (community == kChanged) EXPECT_EQ(StoredCommunity(), "lab");
      if (community == kUnchanged) EXPECT_EQ(StoredCommunity(), "-");
    }
  }
}

// From the Configure page: the user sets the device's address and its
// read community in the popup, and the page asks the printer at that
// address with that community. The printer's own port leads nowhere.
TEST_F(AcquisitionTest, the_page_asks_the_device_the_popup_names) {
  UseStatusLibrary();
  HANDLE far = quarten_test::OpenTestPrinter(
      {.name = u"Far MFP", .port = u"IP_127.0.0.9", .address = u"127.0.0.9"});
  ASSERT_NE(far, nullptr);
  ClosePrinter(printer_);
  printer_ = far;
  session_ = &NewSession(printer_, UDC_MODE_PRINTER);
  UseOptions(kDeviceOptions);
  StoreCommunity("public");
  for (int i = 0; i < 3; ++i) Block().nOptionValue[i] = 0;
  ASSERT_NE(Open(), nullptr);
  ForgetChanged(sheet_window_);
  AcquisitionScript script{[](HWND popup) {
    Plat_UserClick(GetDlgItem(popup, 1851));
    Plat_UserClick(GetDlgItem(popup, 1855));
    Plat_UserType(GetDlgItem(popup, 1857), u"127.0.0.1");
    SetDlgItemTextW(popup, 3476, u"");
    Plat_UserType(GetDlgItem(popup, 3476), u"lab-community");
    Plat_UserClick(GetDlgItem(popup, IDOK));
  }};
  Plat_SetDialogIdleHandler(RunAcquisitionScript, &script);
  ASSERT_TRUE(Plat_UserClick(Control(TAB_CFG_ACQUISITION)));
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  ASSERT_TRUE(script.ran);
  EXPECT_EQ(Block().nAutoAcquisition, 1);
  EXPECT_EQ(Block().byFixedAddress, 2);
  EXPECT_EQ(std::u16string(Block().szFixedAddress), u"127.0.0.1");
  EXPECT_EQ(StoredCommunity(), "lab-community");
  EXPECT_STREQ(State().szPrinterAddress, "127.0.0.1");
  EXPECT_EQ(StatusLibraryAsked(), "127.0.0.1 lab-community");
  EXPECT_TRUE(State().bDeviceReachable);
  EXPECT_EQ(FirstOptions(Block()), kAnswered) << "the options are what the printer answered";
  EXPECT_FALSE(ChangedFrom(sheet_window_).empty());
  KeepPicture("configure_after_acquisition.png");
}

// ---- the trays and the device's custom papers ----

Bdc_CustomPaperRow DevicePaper(const char* name, int length, int width, int order) {
  Bdc_CustomPaperRow row = {};
  std::strncpy(row.Name, name, sizeof row.Name - 1);
  row.Value136 = length;
  row.Value140 = width;
  row.Value4 = order;
  return row;
}

std::string RegisterNames() {
  const Cfg_DevicePaperData* block = Ui_GetCustomPaperBlock();
  std::string names;
  for (int r = 0; r < Cfg_DevicePaperCount(block); ++r)
    names += std::string(names.empty() ? "" : ",") + block->Rows[r].szName;
  return names;
}

class ConfigureTrayTest : public ConfigureTest {
 protected:
  void SetUp() override {
    ConfigureTest::SetUp();
    Kpd_File* model = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(model, nullptr);
    media_ = Kpd_BuildMediaTypeList(model, config_);
    Kpd_CloseFile(model);
    ASSERT_NE(media_, nullptr);
    savedMedia_ = Cfg_GetMediaTypeList();
    Cfg_SetMediaTypeList(media_);
    config_->SetCustomPaper_Device = 1;
    Papers(1, {});
    Ui_BuildCustomPaperData(nullptr);
  }
  void TearDown() override {
    Cfg_SetMediaTypeList(savedMedia_);
    Cfg_FreeMediaTypeList(media_);
    Ui_BuildCustomPaperData(nullptr);
    ConfigureTest::TearDown();
  }

  // What the model-specific library answers: the device's custom papers
  // (ok 0: no answer) and its tray rows.
  void Papers(int ok, const std::vector<Bdc_CustomPaperRow>& rows,
              const std::vector<Bdc_TrayAnswerRow>& trays = {}) {
    reinterpret_cast<void (*)(int, const Bdc_CustomPaperRow*, int, const Bdc_TrayAnswerRow*, int)>(
        GetProcAddress(device_, "Fixture_SetDevicePapers"))(
        ok, rows.data(), static_cast<int>(rows.size()), trays.data(),
        static_cast<int>(trays.size()));
  }
  // The custom paper requests so far, and the last one's "address community".
  int PaperRequests(std::string* last = nullptr) {
    char text[128] = {};
    const int n = reinterpret_cast<int (*)(char*)>(
        GetProcAddress(device_, "Fixture_DevicePaperRequests"))(text);
    if (last) *last = text;
    return n;
  }
  // The printer's user papers: one, "Mine".
  void StoreUserPaper() {
    Cfg_CustomPaperData data = {};
    data.nUserCount = 1;
    std::memcpy(data.Entries[0].szName, u"Mine", 8);
    data.Entries[0].nWidth = 100000;
    data.Entries[0].nLength = 150000;
    data.Entries[0].wPaperId = 512;
    ASSERT_EQ(Cfg_WriteCustomPaperData(printer_, &data), 1);
  }
  bool PrinterHasRegister() {
    Cfg_DevicePaperData stored;
    DWORD type = 0, needed = 0;
    return GetPrinterDataW(printer_, const_cast<LPWSTR>(CFG_DEVICE_PAPER_VALUE), &type,
                           reinterpret_cast<BYTE*>(&stored), sizeof stored,
                           &needed) == ERROR_SUCCESS;
  }
  // The printer's register read back: its names, "" when none is stored.
  std::string StoredRegisterNames() {
    Cfg_DevicePaperData stored;
    if (!PrinterHasRegister() || !Cfg_ReadDevicePaperData(printer_, &stored)) return "";
    std::string names;
    for (int r = 0; r < Cfg_DevicePaperCount(&stored); ++r)
      names += std::string(names.empty() ? "" : ",") + stored.Rows[r].szName;
    return names;
  }
  const Cfg_OptionRow& ListRow(int slot, int index) const {
    return media_->Lists[slot][index].Head;
  }

  Cfg_MediaTypeList* media_ = nullptr;
  Cfg_MediaTypeList* savedMedia_ = nullptr;
};

// The device's papers become the register, in their display order and each
// name once; the trays that hold one are noted; the register goes to the
// printer and the device's papers stand behind the user's in the printer's
// custom-paper record.
TEST_F(ConfigureTrayTest, the_devices_custom_papers_become_the_register) {
  UseOptions(kTrayOptions);
  StoreCommunity("office-read");
  StoreUserPaper();
  Papers(1, {DevicePaper("Card", 2970, 2100, 2), DevicePaper("Thin", 2000, 1000, 1),
             DevicePaper("Card", 1, 1, 3)});
  ASSERT_NE(Open(), nullptr);
  Tab_DevOptionQuery query = {};
  ASSERT_TRUE(Tab_InitDevOptionQuery(&query, &Block()));
  ASSERT_GE(query.nTrays, 3u);
  std::strcpy(reinterpret_cast<char*>(query.pTrays[0].CustomPaper), "Card");
  std::strcpy(reinterpret_cast<char*>(query.pTrays[2].CustomPaper), "Card");
  std::strcpy(reinterpret_cast<char*>(query.pTrays[1].CustomPaper), "Unknown paper");
  State().bCustomPaperPending = 0;
  Tab_ApplyTrayAnswers(page_, session_->context(), &query, TRUE);

  std::string request;
  ASSERT_EQ(PaperRequests(&request), 1);
  EXPECT_EQ(request, "127.0.0.1 office-read");
  EXPECT_EQ(RegisterNames(), "Thin,Card");
  const Cfg_DevicePaperRow& card = Ui_GetCustomPaperBlock()->Rows[1];
  EXPECT_EQ(card.wPaperId, 522);
  EXPECT_EQ(card.nWidth, 2100);
  EXPECT_EQ(card.nLength, 2970);
  EXPECT_EQ(std::vector<DWORD>(card.dwTrays, card.dwTrays + 3), (std::vector<DWORD>{1, 3, 0}));
  EXPECT_EQ(StoredRegisterNames(), "Thin,Card");

  Cfg_CustomPaperData papers = {};
  ASSERT_EQ(Cfg_ReadCustomPaperData(printer_, &papers), 1);
  EXPECT_EQ(papers.nUserCount, 1);
  EXPECT_EQ(std::u16string(papers.Entries[0].szName), u"Mine") << "the user's paper stays";
  ASSERT_EQ(papers.nDeviceCount, 2);
  EXPECT_EQ(std::u16string(papers.Entries[1].szName), u"Thin");
  EXPECT_EQ(papers.Entries[2].wPaperId, 522);
  EXPECT_EQ(std::memcmp(&papers, &State().CustomPaperCopy, sizeof papers), 0);
  Tab_FreeDevOptionQuery(&query);
}

// Nothing is asked of the device, and the register stays, when the caller
// does not want the papers or the model keeps none; it stays too when the
// device does not answer, also when asked with the standard community for
// want of a stored one.
TEST_F(ConfigureTrayTest, the_register_stays_when_the_device_is_not_asked_or_silent) {
  UseOptions(kTrayOptions);
  StoreCommunity("office-read");
  ASSERT_NE(Open(), nullptr);
  struct Case {
    const char* name;
    BOOL wanted;
    int modelKeeps;
    bool community;
    int answers;
    int requests;
  };
  const Case cases[] = {
      {"not wanted", FALSE, 1, true, 1, 0},
      {"model keeps none", TRUE, 0, true, 1, 0},
      {"no community, no answer", TRUE, 1, false, 0, 1},
      {"no answer", TRUE, 1, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cfg_DevicePaperItem items[CFG_DEVICE_PAPER_ITEMS] = {};
    std::strcpy(items[0].szName, "Kept");
    Ui_BuildCustomPaperData(items);
    Papers(c.answers, {DevicePaper("New", 10, 10, 1)});
    config_->SetCustomPaper_Device = c.modelKeeps;
    if (!c.community) DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"SNMPReadCommunityName"));
    Tab_DevOptionQuery query = {};
    ASSERT_TRUE(Tab_InitDevOptionQuery(&query, &Block()));
    State().bCustomPaperPending = 0;
    Tab_ApplyTrayAnswers(page_, session_->context(), &query, c.wanted);
    Tab_FreeDevOptionQuery(&query);
    std::string request;
    EXPECT_EQ(PaperRequests(&request), c.requests);
    if (c.requests) {
      EXPECT_EQ(request, c.community ? "127.0.0.1 office-read" : "127.0.0.1 public");
    }
    EXPECT_EQ(RegisterNames(), "Kept");
    EXPECT_FALSE(PrinterHasRegister());
    if (!c.community) StoreCommunity("office-read");
  }
}

// Each answered keyword gives the value of the model's list row it names;
// an unknown keyword leaves the tray's value, an empty one takes the default
// settings' value. Weight, colour and pre-punched follow the model's media
// dialogue kind; the weight unit gives the default media type.
TEST_F(ConfigureTrayTest, tray_answers_store_the_values_the_keywords_name) {
  UseOptions(kTrayOptions);
  ASSERT_NE(Open(), nullptr);
  DMode_DeviceOptionBlock defaults = {};
  defaults.TrayRows[0].TrayInfo.nMediaType = 61;
  defaults.TrayRows[0].TrayInfo.nColor = 62;
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"DefaultDevOption"), REG_BINARY,
                            reinterpret_cast<BYTE*>(&defaults), sizeof defaults),
            static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_NE(config_->WeightUnitDoc, nullptr);
  const Cfg_OptionRow& unit = config_->WeightUnitDoc[1].Head;
  const Cfg_OptionRow& size = ListRow(CFG_MTL_SIZES, 1);
  const Cfg_OptionRow& weight = ListRow(CFG_MTL_WEIGHTS, 0);
  const Cfg_OptionRow& punched = ListRow(CFG_MTL_PREPUNCHED, 0);
  struct Case {
    int mediaDialog;
    bool weightStored;
    bool colourStored;
  };
  const Case cases[] = {{1, true, true}, {2, false, true}, {3, false, false}, {4, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mediaDialog);
    config_->Dlg_MediaType = c.mediaDialog;
    config_->Dlg_DefaultMediaType = 2;
    config_->MediaPaperProfile = 0;
    DMode_TrayInfo& info = Block().TrayRows[0].TrayInfo;
    info.nPaperSize = info.nFeed = info.nMediaType = info.nWeight = info.nColor = -5;
    info.byPunched = 0xEE;
    info.byDefMediaType = 0xEE;
    Tab_DevOptionQuery query = {};
    ASSERT_TRUE(Tab_InitDevOptionQuery(&query, &Block()));
    Tab_TrayQueryRow& row = query.pTrays[0];
    std::strcpy(row.PaperSize, size.Keyword);
    std::strcpy(row.Feed, "NoSuchFeed");
    std::strcpy(row.Weight, weight.Keyword);
    std::strcpy(row.Punched, punched.Keyword);
    std::strcpy(row.WeightUnit, unit.Keyword);
    std::memcpy(row.PaperName, u"Letterhead", 22);
    Tab_ApplyTrayAnswers(page_, session_->context(), &query, FALSE);
    Tab_FreeDevOptionQuery(&query);
    EXPECT_EQ(info.nPaperSize, size.Value);
    EXPECT_EQ(info.nFeed, -5) << "an unknown keyword leaves the value";
    EXPECT_EQ(info.nMediaType, 61) << "an empty keyword takes the default";
    EXPECT_EQ(info.nWeight, c.weightStored ? weight.Value : -5);
    EXPECT_EQ(info.nColor, c.colourStored ? 62 : -5);
    EXPECT_EQ(info.byPunched, c.colourStored ? punched.Value : 0xEE);
    EXPECT_EQ(info.byDefMediaType, unit.Value);
    EXPECT_EQ(std::u16string(info.szTrayName), u"Letterhead");
  }

  // With paper profiles the tray keeps the profile and not the name.
  config_->MediaPaperProfile = 1;
  DMode_TrayInfo& info = Block().TrayRows[1].TrayInfo;
  std::memcpy(info.szTrayName, u"Old", 8);
  Tab_DevOptionQuery query = {};
  ASSERT_TRUE(Tab_InitDevOptionQuery(&query, &Block()));
  query.pTrays[1].PaperProfile = 7;
  std::memcpy(query.pTrays[1].ProfileName, u"Glossy 7", 18);
  std::memcpy(query.pTrays[1].PaperName, u"Ignored", 16);
  Tab_ApplyTrayAnswers(page_, session_->context(), &query, FALSE);
  Tab_FreeDevOptionQuery(&query);
  EXPECT_EQ(info.nPaperProfile, 7);
  EXPECT_EQ(std::u16string(info.szPaperProfileName), u"Glossy 7");
  EXPECT_EQ(std::u16string(info.szTrayName), u"Old");
}

// The tray information list opens with one row per input tray of the model
// (the automatic source left out), each showing the paper the stored tray
// record names; the trays' keywords go into the option block's rows.
TEST_F(ConfigureTrayTest, the_tray_list_shows_the_stored_papers_when_the_page_opens) {
  UseOptions(kTrayOptions);
  std::vector<const Cfg_InTrayRow*> trays;
  for (const Cfg_InTrayRow* t = config_->InTray; t->Head.Keyword[0]; ++t)
    if (t->Head.Value != 7) trays.push_back(t);
  ASSERT_GE(trays.size(), 2u);
  const Cfg_OptionRow& size = ListRow(CFG_MTL_SIZES, 1);
  const Cfg_OptionRow& type = ListRow(CFG_MTL_TYPES, 0);
  DMode_TrayInfo& second = Block().TrayRows[1].TrayInfo;
  second.nPaperSize = static_cast<SHORT>(size.Value);
  second.nMediaType = static_cast<SHORT>(type.Value);
  ASSERT_NE(Open(), nullptr);
  KeepPicture("configure_trays.png");
  HWND view = Control(TAB_CFG_TRAY_LIST);
  ASSERT_EQ(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(trays.size()));
  const auto cell = [view](int row, int column) {
    WCHAR text[128] = {};
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 128;
    SendMessageW(view, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return std::u16string(text);
  };
  const auto rowText = [](const WCHAR* text) { return std::u16string(text); };
  // With paper profiles the profile comes first (six blanks and "Unknown"
  // for a tray without one), then size, orientation and type.
  const int profile = config_->MediaPaperProfile ? 1 : 0;
  EXPECT_EQ(cell(1, 0), rowText(trays[1]->Text));
  if (profile) {
    EXPECT_EQ(cell(1, 1).substr(0, 6), u"      ");
  }
  EXPECT_EQ(cell(1, 1 + profile), rowText(media_->Lists[CFG_MTL_SIZES][1].Text));
  EXPECT_EQ(cell(1, 3 + profile), rowText(media_->Lists[CFG_MTL_TYPES][0].Text));
  for (size_t i = 0; i < trays.size(); ++i) {
    EXPECT_STREQ(Block().TrayRows[i].szTrayKey, trays[i]->Head.Keyword);
    EXPECT_EQ(Block().TrayRows[i].nTrayId, trays[i]->Head.Value);
  }
}

// Refresh takes the device's papers but keeps them for Apply: the sheet is
// told of the change, and only Apply writes the register. Shown with
// automatic acquisition of the papers, the page writes them at once.
TEST_F(ConfigureTrayTest, refreshed_papers_wait_for_apply_automatic_ones_do_not) {
  UseOptions(kTrayOptions);
  StoreCommunity("office-read");
  Bdc_TrayAnswerRow tray2 = {};
  std::strcpy(tray2.TrayName, "InTray2");
  std::strcpy(tray2.CustomPaperName, "Card");
  Papers(1, {DevicePaper("Card", 2970, 2100, 1)}, {tray2});
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(PaperRequests(), 0) << "nothing asked without automatic acquisition";
  ForgetChanged(sheet_window_);
  Plat_PushMessageBoxAnswer(IDYES);
  ASSERT_TRUE(Plat_UserClick(Control(TAB_CFG_REFRESH)));
  EXPECT_EQ(PaperRequests(), 1);
  EXPECT_EQ(RegisterNames(), "Card");
  EXPECT_EQ(Ui_GetCustomPaperBlock()->Rows[0].dwTrays[0], 2u) << "InTray2 is the second tray";
  EXPECT_TRUE(State().bCustomPaperPending);
  EXPECT_FALSE(PrinterHasRegister());
  EXPECT_FALSE(ChangedFrom(sheet_window_).empty());
  ASSERT_TRUE(SendMessageW(sheet_window_, PSM_APPLY, 0, 0));
  EXPECT_EQ(StoredRegisterNames(), "Card");
  EXPECT_FALSE(State().bCustomPaperPending);
  DestroyWindow(sheet_window_);

  // Automatic: asked when the page is shown, written at once.
  ASSERT_EQ(DeletePrinterDataW(printer_, const_cast<LPWSTR>(CFG_DEVICE_PAPER_VALUE)),
            static_cast<DWORD>(ERROR_SUCCESS));
  Papers(1, {DevicePaper("Thick", 2970, 2100, 1)}, {tray2});
  config_->AutoAcquireCustomPaper = 1;
  Block().nAutoAcquisition = 1;
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(PaperRequests(), 1);
  EXPECT_EQ(StoredRegisterNames(), "Thick");
  EXPECT_FALSE(State().bCustomPaperPending);
}

}  // namespace configure_page_test
}  // namespace pages_test
