// Attach and detach of the user-interface library and its start-up loader,
// run on a copy of QUARTENU.DLL in a folder of the test's own, with the
// sibling libraries and model files each test puts beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/crypt/library_cipher.h"
#include "common/devmode_reset.h"
#include "common/disp_string_catalogue.h"
#include "common/disp_strings.h"
#include "common/media_type_list.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/user_registry.h"
#include "common/version_strings.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "tests/support/state_root.h"
#include "tools/kpdc/kpd_source.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/option_state.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/devcomm/device_comm_setup.h"
#include "uiproc/devcomm/header_footer.h"
#include "uiproc/device_caps.h"
#include "uiproc/devmode_exports.h"
#include "uiproc/easyset/preset_list.h"
#include "uiproc/easyset/preset_marks.h"
#include "uiproc/framework/default_per_page_row.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/dialog_box.h"
#include "uiproc/framework/dialog_texts_gate.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/ui_tables.h"
#include "uiproc/framework/upper_services.h"
#include "uiproc/library_attach.h"
#include "uiproc/popups/combo_tips.h"
#include "uiproc/popups/common/shift_ranges.h"
#include "uiproc/popups/finishing_popups.h"
#include "uiproc/popups/mytab/mytab_hosting.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/startup/startup_loader.h"

namespace {

using quarten_test::DriverDir;
using quarten_test::DriverPath;
using quarten_test::U8;
using quarten_test::W;

constexpr const char* kFixtures = QUARTEN_STARTUP_FIXTURES;

void Record(const char* step, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(step);
}

std::string Text(const WCHAR* text) {
  return text ? U8(text) : std::string("<null>");
}

// Texts of packed records may lie at odd addresses: read them by copying.
std::string FieldAt(const void* record, size_t offset, size_t chars) {
  std::u16string copy(chars, u'\0');
  std::memcpy(copy.data(), static_cast<const BYTE*>(record) + offset, chars * sizeof(char16_t));
  return U8(copy.c_str());
}
#define FIELD(record, member)                            \
  FieldAt(record, offsetof(Tab_WatermarkRecord, member), \
          sizeof(Tab_WatermarkRecord::member) / sizeof(WCHAR))

class StartupTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    folder_ = root() + "/drv";
    CreateDirectoryW(W(folder_).c_str(), nullptr);
  }

  void TearDown() override {
    Ui_SetLifecycleTrace(nullptr, nullptr);
    if (Ui_IsAttached()) Ui_DllMain(instance_, DLL_PROCESS_DETACH, nullptr);
    if (instance_) FreeLibrary(instance_);
    Plat_ClearHidden();
    StateRootTest::TearDown();
  }

  // Copies a shipped file of the build's driver folder beside the library.
  void Ship(const char* name) {
    ASSERT_TRUE(CopyFileW(DriverPath(name).c_str(), W(folder_ + "/" + name).c_str(), FALSE))
        << name;
  }
  void ShipAll() {
    for (const char* name : {"QUARTENR.DLL", "QUARTENS.DLL", "QUARTEND.KPD", "QUARTENC.KPD",
                             "QUARTEN_.KPD", "QUARTENM.KPD"})
      Ship(name);
  }
  // A stand-in sibling built beside this test (folder device, web_full, web_partial).
  void Fixture(const char* fixtureFolder, const char* name) {
    std::string from = std::string(kFixtures) + "/" + fixtureFolder + "/" + name;
    ASSERT_TRUE(CopyFileW(W(from).c_str(), W(folder_ + "/" + name).c_str(), FALSE)) << from;
  }
  void WriteModel(const std::string& source) {
    std::vector<uint8_t> bytes = kpdw::Kpdw_CompileSource(source).bytes;
    std::ofstream out(folder_ + "/QUARTEND.KPD", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  // The library's copy, mapped without running its own attach: the attach
  // under test is the one of the objects linked into this program.
  HINSTANCE Instance() {
    if (!instance_) {
      std::u16string copy = W(folder_ + "/QUARTENU.DLL");
      EXPECT_TRUE(CopyFileW(DriverPath("QUARTENU.DLL").c_str(), copy.c_str(), FALSE));
      instance_ = LoadLibraryExW(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    return instance_;
  }
  void Attach() {
    HINSTANCE instance = Instance();
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(Ui_DllMain(instance, DLL_PROCESS_ATTACH, nullptr));
  }
  void Detach() { ASSERT_TRUE(Ui_DllMain(instance_, DLL_PROCESS_DETACH, nullptr)); }

  std::string folder_;
  HINSTANCE instance_ = nullptr;
};

// ---------------------------------------------------------------------------
// Order of the sequences

TEST_F(StartupTest, attach_and_detach_run_their_steps_in_order) {
  ShipAll();
  std::vector<std::string> log;
  Ui_SetLifecycleTrace(Record, &log);
  Attach();
  const std::vector<std::string> attach = {
      "Ui_SetModuleInstance", "Ui_SetImageLibInstance", "Ui_SetDialogLibInstance",
      "XAPI_LoadLibrary", "Ui_AllocHintTable", "Cst_ClearCachedItemIndexes",
      // the loader: defaults while the file is open, the template after it is closed
      "Kpd_OpenFileW", "Kpd_LoadDefaultSettings", "Kpd_LoadModelDefaults", "Kpd_CloseFile",
      "Ui_BuildModelDefaultDevMode", "Kpd_LoadUiConfig", "Kpd_LoadRuleTables", "Cfg_BindDeviceLib",
      "Ui_AllocPageListBlocks", "Cst_BuildItems", "Cst_RenameBindingEdgeItem", "Cst_BuildRuleIndex",
      "Ver_LoadRuleFileVersion"};
  EXPECT_EQ(log, attach);
  log.clear();
  Detach();
  const std::vector<std::string> detach = {
      "Ui_FreeHintPool",         "Ui_FreePageListBlocks", "XAPI_DeleteLock",     "FreeImageLib",
      "Cst_FreeRuleTables",      "Cst_FreeRuleIndex",     "Ui_FreeLoadedConfig", "Cst_FreeGlobal",
      "SetFile_FreeErrMsgTable", "Cfg_UnbindDeviceLib"};
  EXPECT_EQ(log, detach);
}

// The framework reaches the popups, pages, Easy Set and device communication
// only through what attach installs; detach takes it back.
TEST_F(StartupTest, attach_installs_the_services_of_the_layers_above_the_framework) {
  ShipAll();
  Attach();
  const Ui_UpperServices& services = Ui_GetUpperServices();
  EXPECT_EQ(services.ComboItemTip, Pop_ComboItemTip);
  EXPECT_EQ(services.SelectedPresetMarks, EasySet_GetSelectedPresetMarks);
  EXPECT_EQ(services.IsControlAvailable, Tab_IsControlAvailable);
  EXPECT_EQ(services.MyTabControlPlace, Tab_GetMyTabControlRect);
  EXPECT_EQ(services.ApplyDeviceHeaderFooter, XAPI_ApplyDeviceHeaderFooter);
  Detach();
  EXPECT_EQ(Ui_GetUpperServices().ComboItemTip, nullptr);
  EXPECT_EQ(Ui_GetUpperServices().SelectedPresetMarks, nullptr);
  EXPECT_EQ(Ui_GetUpperServices().IsControlAvailable, nullptr);
  EXPECT_EQ(Ui_GetUpperServices().MyTabControlPlace, nullptr);
  EXPECT_EQ(Ui_GetUpperServices().ApplyDeviceHeaderFooter, nullptr);
}

TEST_F(StartupTest, thread_notifications_touch_nothing) {
  ShipAll();
  Attach();
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  HGLOBAL pool = Ui_GetMessagePool();
  std::vector<std::string> log;
  Ui_SetLifecycleTrace(Record, &log);
  EXPECT_TRUE(Ui_DllMain(instance_, 2, nullptr));
  EXPECT_TRUE(Ui_DllMain(instance_, 3, nullptr));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Ui_GetDeviceConfig(), config);
  EXPECT_EQ(Ui_GetMessagePool(), pool);
  EXPECT_TRUE(Ui_IsAttached());
}

// ---------------------------------------------------------------------------
// Siblings

struct SiblingCase {
  const char* name;
  bool resources;             // QUARTENR and QUARTENS beside the library
  const char* webServiceLib;  // fixture folder of QUARTENO, or null
  bool deviceLib;             // the QUARTEND stand-in with three exports
  bool expectWebService;
};

class SiblingTest : public StartupTest, public ::testing::WithParamInterface<SiblingCase> {};

TEST_P(SiblingTest, binds_what_is_there_and_leaves_the_rest_null) {
  const SiblingCase& c = GetParam();
  for (const char* name : {"QUARTEND.KPD", "QUARTENC.KPD"}) Ship(name);
  if (c.resources) {
    Ship("QUARTENR.DLL");
    Ship("QUARTENS.DLL");
  }
  if (c.webServiceLib) Fixture(c.webServiceLib, "QUARTENO.DLL");
  if (c.deviceLib) Fixture("device", "QUARTEND.DLL");
  Attach();

  EXPECT_EQ(GetImgResInst() != nullptr, c.resources);
  EXPECT_EQ(Ui_GetDialogLibInstance() != nullptr, c.resources);
  EXPECT_EQ(XAPI_GetModule() != nullptr, c.expectWebService);
  for (int i = 0; i < XAPI_ENTRY_COUNT; ++i)
    EXPECT_EQ(XAPI_GetEntry(i) != nullptr, c.expectWebService) << i;
  // An incomplete web-service library is not kept loaded.
  EXPECT_EQ(Plat_GetModuleRefCount(u"QUARTENO.DLL"), c.expectWebService ? 1 : 0);

  EXPECT_EQ(Cfg_GetDeviceLibModule() != nullptr, c.deviceLib);
  const FARPROC* entries = reinterpret_cast<const FARPROC*>(Cfg_GetDeviceLibFunctions());
  for (int i = 0; i < CFG_DEVICE_LIB_FUNCTIONS; ++i) {
    std::string name = Cfg_GetDeviceLibFunctionName(i);
    bool exported = name == "DDProc_DeviceCapabilities" || name == "DrawPrinterView" ||
                    name == "DDProc_ColorConfigStatus";
    EXPECT_EQ(entries[i] != nullptr, c.deviceLib && exported) << name;
  }
  if (c.deviceLib) {
    using Caps = int(WINAPI*)(void*, void*, void*, void*, int, void*, long*);
    long result = -1;
    EXPECT_EQ(reinterpret_cast<Caps>(Cfg_GetDeviceLibFunctions()->DDProc_DeviceCapabilities)(
                  nullptr, nullptr, nullptr, nullptr, 7, nullptr, &result),
              1);
    EXPECT_EQ(result, 7);
  }

  Detach();
  EXPECT_EQ(GetImgResInst(), nullptr);
  EXPECT_EQ(Cfg_GetDeviceLibModule(), nullptr);
  EXPECT_EQ(Cfg_GetDeviceLibFunctions()->DDProc_DeviceCapabilities, nullptr);
  EXPECT_EQ(XAPI_GetModule(), nullptr);
  for (const char16_t* name : {u"QUARTENR.DLL", u"QUARTENS.DLL", u"QUARTENO.DLL", u"QUARTEND.DLL"})
    EXPECT_EQ(Plat_GetModuleRefCount(name), 0) << U8(name);
}

INSTANTIATE_TEST_SUITE_P(
    Siblings, SiblingTest,
    ::testing::Values(SiblingCase{"all_present", true, "web_full", true, true},
                      SiblingCase{"none_present", false, nullptr, false, false},
                      SiblingCase{"web_service_lacks_an_entry", true, "web_partial", true, false},
                      SiblingCase{"only_resources", true, nullptr, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, siblings_come_from_the_library_folder_not_the_driver_folder) {
  // The build's driver folder holds a QUARTEND.DLL; the library's own folder
  // does not, so nothing may be bound.
  Ship("QUARTEND.KPD");
  Attach();
  EXPECT_EQ(Cfg_GetDeviceLibModule(), nullptr);
  EXPECT_EQ(GetImgResInst(), nullptr);
}

TEST_F(StartupTest, a_hidden_export_leaves_only_its_entry_null) {
  Ship("QUARTEND.KPD");
  Fixture("device", "QUARTEND.DLL");
  Plat_HideExport(u"QUARTEND.DLL", "DrawPrinterView", TRUE);
  Attach();
  EXPECT_NE(Cfg_GetDeviceLibModule(), nullptr);
  EXPECT_EQ(Cfg_GetDeviceLibFunctions()->DrawPrinterView, nullptr);
  EXPECT_NE(Cfg_GetDeviceLibFunctions()->DDProc_DeviceCapabilities, nullptr);
}

TEST_F(StartupTest, a_second_bind_changes_nothing) {
  Ship("QUARTEND.KPD");
  Fixture("device", "QUARTEND.DLL");
  Attach();
  HMODULE module = Cfg_GetDeviceLibModule();
  Cfg_DeviceLibFunctions before = *Cfg_GetDeviceLibFunctions();
  Cfg_BindDeviceLib(instance_);
  EXPECT_EQ(Cfg_GetDeviceLibModule(), module);
  EXPECT_EQ(std::memcmp(&before, Cfg_GetDeviceLibFunctions(), sizeof before), 0);
  EXPECT_EQ(Plat_GetModuleRefCount(u"QUARTEND.DLL"), 1);
}

TEST_F(StartupTest, own_file_name_is_replaced_by_the_sibling_name) {
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(Ui_ReplaceOwnFileName(Instance(), u"QUARTENO.DLL", path, MAX_PATH));
  EXPECT_EQ(U8(path), folder_ + "/QUARTENO.DLL");
  EXPECT_FALSE(Ui_ReplaceOwnFileName(Instance(), u"QUARTENO.DLL", path, 4));
  EXPECT_EQ(path[0], 0);
}

// ---------------------------------------------------------------------------
// Missing model file, and detach

TEST_F(StartupTest, missing_model_file_still_attaches_without_configuration) {
  Ship("QUARTENC.KPD");
  Fixture("device", "QUARTEND.DLL");
  Attach();
  EXPECT_TRUE(Ui_IsAttached());
  EXPECT_EQ(Ui_GetDeviceConfig(), nullptr);
  EXPECT_EQ(Ui_GetDeviceOptionList(), nullptr);
  size_t slots = 99;
  EXPECT_EQ(Ui_GetPageListSlots(0, &slots), nullptr);
  EXPECT_EQ(slots, 0u);
  EXPECT_EQ(Cst_GetRuleIndex(nullptr), nullptr);
  // The pools, the rules and QUARTEND do not depend on the model file.
  EXPECT_NE(Ui_GetMessagePool(), nullptr);
  EXPECT_NE(Cfg_GetDeviceLibModule(), nullptr);
  EXPECT_EQ(U8(Ui_GetLabel("EasySetDefaults")), "Default");
  WCHAR maker[64];
  GetCompanyName(maker, 64);
  EXPECT_EQ(U8(maker), "ZEPHRA LUMERIS");
}

TEST_F(StartupTest, attach_and_detach_twice_free_everything) {
  ShipAll();
  Fixture("device", "QUARTEND.DLL");
  Fixture("web_full", "QUARTENO.DLL");
  for (int round = 0; round < 2; ++round) {
    Attach();
    ASSERT_NE(Ui_GetDeviceConfig(), nullptr) << round;
    EXPECT_NE(Ui_GetDeviceOptionList(), nullptr);
    EXPECT_NE(Cfg_GetMediaTypeList(), nullptr);
    size_t slots = 0;
    EXPECT_NE(Ui_GetPageListSlots(0, &slots), nullptr);
    EXPECT_GT(slots, 0u);
    EXPECT_NE(Cst_GetRuleIndex(nullptr), nullptr);
    EXPECT_NE(UiKit_GetEditFieldDesc("UserPaper_Width"), nullptr);
    EXPECT_EQ(Crypt_GetEncryptionMode(), 2);
    EXPECT_EQ(Crypt_HasKeyTables(), 1);
    for (const char16_t* name :
         {u"QUARTENR.DLL", u"QUARTENS.DLL", u"QUARTENO.DLL", u"QUARTEND.DLL"})
      EXPECT_EQ(Plat_GetModuleRefCount(name), 1) << U8(name);
    Detach();
    EXPECT_FALSE(Ui_IsAttached());
    EXPECT_EQ(Crypt_HasKeyTables(), 0);
    EXPECT_EQ(Crypt_GetEncKeyId(), 1);
    for (HGLOBAL pool : {Ui_GetMessagePool(), Ui_GetChangeMessagePool(),
                         Ui_GetConstraintMessagePool(), Ui_GetTooltipPool(), Ui_GetViewTipPool(),
                         Ui_GetHintPool(), Ui_GetHintLongText(), Ui_GetTooltipLongText()})
      EXPECT_EQ(pool, nullptr);
    EXPECT_EQ(Ui_GetHintTextBlock(0), nullptr);
    EXPECT_EQ(Cfg_GetMediaTypeList(), nullptr);
    EXPECT_EQ(Cst_GetRuleIndex(nullptr), nullptr);
    EXPECT_EQ(UiKit_GetEditFieldDesc("UserPaper_Width"), nullptr);
    EXPECT_EQ(Ui_GetRuleDirectory()->RuleCount, 0u);
    for (const char16_t* name :
         {u"QUARTENR.DLL", u"QUARTENS.DLL", u"QUARTENO.DLL", u"QUARTEND.DLL"})
      EXPECT_EQ(Plat_GetModuleRefCount(name), 0) << U8(name);
  }
}

TEST_F(StartupTest, the_shipped_library_attaches_and_detaches_on_load_and_free) {
  ShipAll();
  Fixture("device", "QUARTEND.DLL");
  std::u16string copy = W(folder_ + "/QUARTENU.DLL");
  ASSERT_TRUE(CopyFileW(DriverPath("QUARTENU.DLL").c_str(), copy.c_str(), FALSE));
  for (int round = 0; round < 2; ++round) {
    HMODULE library = LoadLibraryW(copy.c_str());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(Plat_GetModuleRefCount(u"QUARTEND.DLL"), 1);
    EXPECT_EQ(Plat_GetModuleRefCount(u"QUARTENR.DLL"), 1);
    auto company =
        reinterpret_cast<void(WINAPI*)(LPWSTR, int)>(GetProcAddress(library, "GetCompanyName"));
    ASSERT_NE(company, nullptr);
    WCHAR maker[64];
    company(maker, 64);
    EXPECT_EQ(U8(maker), "ZEPHRA LUMERIS");
    FreeLibrary(library);
    EXPECT_EQ(Plat_GetModuleRefCount(u"QUARTEND.DLL"), 0);
    EXPECT_EQ(Plat_GetModuleRefCount(u"QUARTENR.DLL"), 0);
  }
}

// ---------------------------------------------------------------------------
// The loader's script on small model files

std::string Features(const std::string& rows) {
  return "section FeatureSetting rows\n" + rows + "end\n";
}

std::string KeywordSection(const std::string& name,
                           const std::vector<std::pair<std::string, std::string>>& entries,
                           const std::string& defaultKey = "") {
  std::string s = "section " + name + " keywords\n";
  for (const auto& [key, text] : entries)
    s += "  entry " + key + " text \"" + text + "\"" + (key == defaultKey ? " default" : "") + "\n";
  return s + "end\n";
}

std::string WatermarkRecord(const std::string& key, const std::string& title, int size) {
  return "  record\n    u32 &\"" + key + "\"\n    zeros 16\n    u32 &u\"" + title +
         "\"\n    zeros 8\n    u32 &u\"" + title +
         " text\"\n    zeros 8\n    u32 &u\"Verdana\"\n    u32 1 " + std::to_string(size) +
         " 0x123456 30 -5 7 2\n    u8 1 0 1\n  end\n";
}

TEST_F(StartupTest, watermark_none_entry_names_the_none_label_and_takes_no_slot) {
  std::string source =
      "section Watermark records 80\n" + WatermarkRecord("WM_None", "(no mark)", 0);
  for (int i = 1; i <= 25; ++i)
    source += WatermarkRecord("WM_" + std::to_string(100 + i), "Mark" + std::to_string(i), i);
  source += "end\n";
  WriteModel(source);
  Attach();
  EXPECT_EQ(U8(Ui_GetLabel("WM_None")), "(no mark)");
  // Only entries 1 to 19 of the first twenty fill slots.
  for (int i = 0; i < 19; ++i) {
    const Tab_WatermarkRecord* wm = Ui_GetDefaultWatermark(i);
    EXPECT_EQ(std::string(wm->szKey), "WM_" + std::to_string(101 + i));
    EXPECT_EQ(FIELD(wm, szWmkTitle), "Mark" + std::to_string(i + 1));
  }
  EXPECT_EQ(Ui_GetDefaultWatermark(19)->szKey[0], 0);
  const Tab_WatermarkRecord* first = Ui_GetDefaultWatermark(0);
  EXPECT_EQ(FIELD(first, szWmkStr), "Mark1 text");
  EXPECT_EQ(FIELD(first, szFontName), "Verdana");
  EXPECT_EQ(+first->nStyle, 1);
  EXPECT_EQ(+first->wSize, 1);
  EXPECT_EQ(+first->nAngle, 30);
  EXPECT_EQ(+first->ptWmkPos.x, -5);
  EXPECT_EQ(+first->ptWmkPos.y, 7);
  EXPECT_EQ(+first->wFrame, 2);
  EXPECT_EQ(+first->bBkGrnd, 1);
  EXPECT_EQ(+first->bMultiStamp, 1);
  // The colour is the template's, not the entry's.
  EXPECT_EQ(+first->crColor, +Ui_GetNewWatermarkTemplate()->crColor);
}

TEST_F(StartupTest, watermark_fonts_take_the_first_32_and_the_default) {
  std::vector<std::pair<std::string, std::string>> fonts;
  for (int i = 0; i < 40; ++i)
    fonts.push_back({"Font" + std::to_string(i), "Face " + std::to_string(i)});
  WriteModel(KeywordSection("WM_Font", fonts, "Font5"));
  Attach();
  for (int i = 0; i < UI_WM_FONTS; ++i)
    EXPECT_EQ(Text(Ui_GetWatermarkFontName(i)), "Face " + std::to_string(i));
  EXPECT_EQ(Ui_GetWatermarkFontName(UI_WM_FONTS), nullptr);
  EXPECT_EQ(U8(Ui_GetDefaultWatermarkFontName()), "Face 5");
  EXPECT_EQ(FIELD(Ui_GetNewWatermarkTemplate(), szFontName), "Face 5");
}

TEST_F(StartupTest, without_watermark_sections_the_builtin_ones_stay) {
  WriteModel(Features("  row CropMark Enable\n"));
  Attach();
  EXPECT_EQ(U8(Ui_GetDefaultWatermarkFontName()), "Arial");
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(std::string(Ui_GetDefaultWatermark(i)->szKey), "WM_00" + std::to_string(i + 1));
}

std::string NameValueSection(const std::string& name, const std::string& key,
                             const std::string& valueItems) {
  // The entry-offset table's one slot points at the row table.
  return "section " + name + " raw\n  count 1\n  table @" + name + "_s\nend\ndata\n  label " +
         name + "_s\n  u32 @" + name + "_t\n  label " + name + "_t\n  u32 1 0 @" + name +
         "_r\n  label " + name + "_r\n  record 288\n    fixed 32 \"" + key + "\"\n" + valueItems +
         "  end\nend\n";
}

TEST_F(StartupTest, vendor_name_fills_the_maker_name_as_far_as_it_fits) {
  // A value field filled to its last byte, without a terminator.
  std::string bytes = "    u8";
  std::string expected;
  for (int i = 0; i < 256; ++i) {
    bytes += ' ';
    bytes += std::to_string('A' + i % 26);
    expected += static_cast<char>('A' + i % 26);
  }
  WriteModel(
      NameValueSection("RegistryKeySetting", "VendorName", bytes + "\n") +
      NameValueSection("ConsumSetting", "url", "    fixed 256 \"https://example.test/shop\"\n") +
      "section Velmshop records 20\n  record\n    zeros 16\n    u32 0x1234500\n  end\nend\n");
  Attach();
  EXPECT_EQ(U8(Cfg_GetMakerName()), expected.substr(0, CFG_MAKER_NAME_CHARS - 1));
  WCHAR shortName[8];
  GetCompanyName(shortName, 8);
  EXPECT_EQ(U8(shortName), expected.substr(0, 7));
  EXPECT_STREQ(Ui_GetConsumablesShopAddress(), "https://example.test/shop");
  // The low byte of 0x1234500.
  EXPECT_EQ(Ui_GetConsumablesShopSwitch(), 0);
  Detach();
  EXPECT_EQ(U8(Cfg_GetMakerName()), "ZEPHRA LUMERIS");
  EXPECT_EQ(Ui_GetConsumablesShopSwitch(), 1);
  EXPECT_STREQ(Ui_GetConsumablesShopAddress(), UI_DEFAULT_SHOP_ADDRESS);
}

TEST_F(StartupTest, shipped_model_gives_the_name_value_settings) {
  ShipAll();
  Attach();
  EXPECT_EQ(U8(Cfg_GetMakerName()), "ZEPHRA LUMERIS");
  EXPECT_EQ(Ui_GetConsumablesShopSwitch(), 1);
  EXPECT_STREQ(Ui_GetConsumablesShopAddress(), "https://shop.zephra-lumeris.example/consumables");
  EXPECT_EQ(Crypt_GetEncKeyId(), 3);
  EXPECT_EQ(Crypt_GetModelId(), 601);
}

struct RangeCase {
  const char* section;
  int32_t minimum;
  int32_t maximum;
};

TEST_F(StartupTest, value_ranges_are_scaled_or_keep_their_builtin_pair) {
  auto range = [](const std::string& name, int lo, int hi) {
    return "section " + name + " range\n  min " + std::to_string(lo) + "\n  max " +
           std::to_string(hi) + "\n  default 0\nend\n";
  };
  WriteModel(range("ImgShiftPOD_FrontI", -200, 200) + range("ImgShiftPrn_BackV", -30, 40) +
             range("DivideFinish", 2, 500) + range("TABImageShiftValue", 20, 40) +
             range("PIBInsertPage", 2, 5));
  Attach();
  const RangeCase cases[] = {
      {"ImgShiftPOD_FrontI", -20000, 20000},  // scale 100
      {"ImgShiftPrn_BackV", -300, 400},       // scale 10
      {"DivideFinish", 2, 500},
      {"PBSpinWidth", 20, 40},  // taken from TABImageShiftValue
      {"PIBInsertPage", 2, 5},
      {"BindShift_Back", 0, 50},  // absent: built-in
      {"ImgShiftMFP_FrontO", 0, 500},
      {"ImgShiftPOD_BackI", -25000, 25000},
  };
  for (const RangeCase& c : cases) {
    int32_t minimum = 0;
    int32_t maximum = 0;
    ASSERT_TRUE(Ui_GetValueRange(c.section, &minimum, &maximum)) << c.section;
    EXPECT_EQ(minimum, c.minimum) << c.section;
    EXPECT_EQ(maximum, c.maximum) << c.section;
  }
  EXPECT_EQ(UiKit_GetDivideFinishMax(), 500);
  EXPECT_EQ(UiKit_GetPBSpinWidthMin(), 20);
  Detach();
  EXPECT_EQ(UiKit_GetDivideFinishMax(), 9999);
}

const Cfg_DispStringRow& FirstRow(const char* section, int occurrence) {
  return Ui_FindDispStringTable(section, occurrence)->Rows[0];
}

TEST_F(StartupTest, date_time_type_2_fills_the_table_for_other_types) {
  WriteModel(Features("  row DateTimePage_DlgType TYPE2\n") +
             KeywordSection("Dlg_DateTimePageEdit", {{"Dlg_DateTimePageEdit", "Date and page"}}));
  Attach();
  Ui_EnsureDialogTexts();  // as the first dialog does
  ASSERT_EQ(Ui_GetDeviceConfig()->DateTimePage_DlgType, 2);
  EXPECT_EQ(U8(FirstRow("Dlg_DateTimePageEdit", 2).Text), "Date and page");
  EXPECT_EQ(U8(FirstRow("Dlg_DateTimePageEdit", 0).Text), "");
  EXPECT_EQ(U8(FirstRow("Dlg_DateTimePageEdit", 1).Text), "");
}

TEST_F(StartupTest, colour_adjust_off_fills_only_the_quality_page_table) {
  WriteModel(Features("  row Dlg_ColorAdjust Disable\n") +
             KeywordSection("Dlg_ColorAdjust", {{"Dlg_ColorAdjust", "Colour"}, {"Dummy", "Tabs"}}) +
             KeywordSection("Dlg_ColorAdjust_T1", {{"Dlg_ColorAdjust_T1", "Type 1"}}));
  Attach();
  Ui_EnsureDialogTexts();  // as the first dialog does
  ASSERT_EQ(Ui_GetDeviceConfig()->Dlg_ColorAdjust, 0);
  for (int occurrence = 0; occurrence < 7; ++occurrence)
    EXPECT_EQ(U8(FirstRow("Dlg_ColorAdjust", occurrence).Text), "") << occurrence;
  EXPECT_EQ(U8(FirstRow("Dlg_ColorAdjust_T1", 0).Text), "");
  EXPECT_EQ(U8(FirstRow("Dlg_ColorAdjust", 7).Text), "Colour");
}

TEST_F(StartupTest, driver_copy_protect_gets_the_driver_lists_without_their_sections) {
  WriteModel(Features("  row CopyProtect Driver\n"));
  Attach();
  ASSERT_EQ(Ui_GetDeviceConfig()->CopyProtect, 256);
  const Cfg_BuiltinList* working = Cfg_FindBuiltinList("CPE_String");
  const Cfg_BuiltinList* driver = Cfg_FindBuiltinList("CPDE_String");
  ASSERT_TRUE(working && driver);
  Cfg_OptionRow head;
  std::memcpy(&head, working->Rows, sizeof head);
  EXPECT_STREQ(head.Keyword, "CPDE_String1");
  EXPECT_EQ(Cfg_CountOptionRows(working->Rows, working->RowSize, working->Capacity),
            Cfg_CountOptionRows(driver->Rows, driver->RowSize, driver->Capacity));
  const Cfg_BuiltinList* colour = Cfg_FindBuiltinList("CPE_CP_Color");
  std::memcpy(&head, colour->Rows, sizeof head);
  EXPECT_STREQ(head.Keyword, "CPDE_Black");
  // The edit table is the driver's until the library is unloaded.
  EXPECT_STREQ(FirstRow("Dlg_CopyProtectEdit", 0).Key, "Dlg_CopyProtectDrvEdit");
  // A new record names the default watermark font for the drawn text.
  EXPECT_EQ(std::u16string(DMode_DefaultOemDev.szCPFontName), u"Arial");
  Detach();
  std::memcpy(&head, working->Rows, sizeof head);
  EXPECT_STREQ(head.Keyword, "CPE_InvalidCopy");
  EXPECT_STREQ(FirstRow("Dlg_CopyProtectEdit", 0).Key, "Dlg_CopyProtectEdit");
}

TEST_F(StartupTest, label_copies_take_non_empty_texts_only) {
  WriteModel(KeywordSection("Property_0", {{"EasySetDefaults", "Standard"}}) +
             KeywordSection("Dlg_ManageOvlForm", {{"OvlForm_FileNameList", "Datei"}}) +
             KeywordSection("Dlg_FontSetting", {{"PrinterFontNotUse", ""}}));
  Attach();
  Ui_EnsureDialogTexts();  // as the first dialog does
  EXPECT_EQ(U8(Ui_GetLabel("EasySetDefaults")), "Standard");
  EXPECT_EQ(U8(Ui_GetLabel("EasySetUntitled")), "Untitled");
  EXPECT_EQ(U8(Ui_GetLabel("OvlForm_FileNameList")), "Datei");
  EXPECT_EQ(U8(Ui_GetLabel("PrinterFontNotUse")), "<Not use>");
  Detach();
  EXPECT_EQ(U8(Ui_GetLabel("EasySetDefaults")), "Default");
}

TEST_F(StartupTest, nup_derived_lists_keep_their_own_rows_after_relabelling) {
  WriteModel(KeywordSection("Nup", {{"2up", "Two"}, {"4up", "Four"}, {"16up", "Sixteen"}}));
  Attach();
  Ui_EnsureDialogTexts();  // as the first dialog does
  for (int which = 1; which <= 3; ++which) {
    const BYTE* list = Ui_GetNupList(which);
    Cfg_OptionRow head;
    std::memcpy(&head, list, sizeof head);
    EXPECT_STREQ(head.Keyword, "2up") << which;
    WCHAR text[48];
    std::memcpy(text, list + sizeof head, sizeof text);
    EXPECT_EQ(U8(text), "Two") << which;
    std::memcpy(&head, list + 146, sizeof head);
    std::memcpy(text, list + 146 + sizeof head, sizeof text);
    EXPECT_STREQ(head.Keyword, "4up");
    EXPECT_EQ(U8(text), "Four");
  }
}

// ---------------------------------------------------------------------------
// The defaults a new document starts from, as the shipped model leaves them:
// each lies among its control's choices or in its control's range, so that a
// page or popup opens on the stored choice and OK accepts what it shows.

// The values of a built-in option list (rows of the size their heads give,
// ending at an empty keyword).
std::vector<int32_t> ListValues(const BYTE* rows) {
  std::vector<int32_t> values;
  for (const BYTE* at = rows; at;) {
    Cfg_OptionRow head;
    std::memcpy(&head, at, sizeof head);
    if (!head.Keyword[0] || head.RowSize < sizeof head) break;
    values.push_back(head.Value);
    at += head.RowSize;
  }
  return values;
}

bool Holds(const std::vector<int32_t>& values, int32_t value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// The shipped model's source, its includes expanded in place.
std::string ExpandedSource(const std::string& path) {
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  std::ifstream in(path);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    const size_t start = line.find_first_not_of(" \t");
    if (start != std::string::npos && line.compare(start, 8, "include ") == 0) {
      const size_t open = line.find('"'), close = line.rfind('"');
      out += ExpandedSource(folder + line.substr(open + 1, close - open - 1));
      continue;
    }
    out += line + "\n";
  }
  return out;
}

// The models the dialogs are tried with: the shipped one, and one that
// switches on what the shipped one hides (the slit, the tabbed colour
// adjustment, the second overlay form manager, paper fed long edge first).
struct ModelCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> rows;  // shipped row, variant row
};
const ModelCase kModelCases[] = {
    {"shipped", {}},
    {"variant",
     {{"row Slit                           Disable", "row Slit                           Enable"},
      {"row Dlg_ColorAdjust                TYPE2", "row Dlg_ColorAdjust                TYPE3"},
      {"row PrinterOverlay_MgrType         TYPE1", "row PrinterOverlay_MgrType         TYPE2"},
      {"row Paper_L_LargerThan_W           Disable", "row Paper_L_LargerThan_W           Enable"}}},
};

// The slots of the message boxes a popup shows only when the slot has a
// text (else it refuses OK without a word): copy protect density and
// contrast, device overlay density, custom paper shorter than wide, copy
// protect with no item, the centre staple's fold intensity and the Trim
// Settings popup's warnings.
constexpr int kTextDependentSlots[] = {94,  95,  96,  220, 260, 455, 456, 457, 458,
                                       459, 460, 461, 462, 463, 464, 465, 466, 467};

// Every MessageStr slot that the loaded model's field rules and the
// text-dependent boxes show, without its text.
std::string MissingMessageTexts() {
  std::string missing;
  auto need = [&](int slot, const std::string& who) {
    if (slot > 0 && !Ui_HasMessageText(slot))
      missing += "slot " + std::to_string(slot) + " (" + who + ") has no text\n";
  };
  for (const UiKit_EditFieldRule* rule = UiKit_GetEditFieldRules(); rule->ControlId; ++rule) {
    const UiKit_EditFieldDesc* d = rule->pDesc;
    if (!d) continue;
    if (d->Numeric.Mode == UI_CHECK_FILTER || d->Numeric.Mode == UI_CHECK_NUMERIC)
      for (int slot : {d->Numeric.CaptionSlot, d->Numeric.MessageSlot, d->Numeric.MetricFormatSlot,
                       d->Numeric.InchFormatSlot})
        need(slot, rule->SectionName);
    if (d->Length.Mode == UI_CHECK_LENGTH)
      for (int slot : {d->Length.CaptionSlot, d->Length.MessageSlot, d->Length.FormatSlot})
        need(slot, rule->SectionName);
  }
  for (int slot : kTextDependentSlots) need(slot, "a popup's warning");
  return missing;
}

std::string DefaultsOutsideTheirControls();

TEST_F(StartupTest, the_default_settings_lie_among_their_controls_choices_and_in_their_ranges) {
  for (const ModelCase& model : kModelCases) {
    SCOPED_TRACE(model.name);
    ShipAll();
    if (!model.rows.empty()) {
      std::string source = ExpandedSource(quarten_test::SourceDir() + "/data/QUARTEND.kpds");
      for (const auto& [from, to] : model.rows) {
        const size_t at = source.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        source.replace(at, from.size(), to);
      }
      WriteModel(source);
    }
    Attach();
    Ui_EnsureDialogTexts();  // as the first dialog does
    EXPECT_EQ(DefaultsOutsideTheirControls(), "");
    EXPECT_EQ(MissingMessageTexts(), "");
    Detach();
  }
}

std::string DefaultsOutsideTheirControls() {
  const OEMDEV& d = DMode_DefaultOemDev;
  std::string faults;

  // Every setting the rules bind to a feature with a built-in list, but
  // these, whose 0 is kept:
  // - the watermark's style and frame: with no watermark chosen the record
  //   is empty, and the watermark popup shows the record of the row chosen
  //   in its list (or a new watermark's), never this one;
  // - the registered copy-protect string: read only with the stamp type of
  //   a registered string, which sets it; the string list shows the fixed
  //   string otherwise;
  // - the alternative colour, a check box (0 unticked), whose list holds the
  //   rule ids of its two states.
  const char* const kKept[] = {
      "WM_Style",
      "WM_Box",
      "CP_RegistStamp_op",
      "CCD_AltCol",
  };
  size_t count = 0;
  const Cst_FieldBinding* bindings = Cst_GetSettingsBindings(&count);
  size_t lists = 0;
  for (size_t i = 0; i < count; ++i) {
    const Cst_FieldBinding& b = bindings[i];
    const BYTE* rows = b.TextHead ? nullptr : Cst_FindBuiltinOptionList(b.Keyword);
    const std::vector<int32_t> values = ListValues(rows);
    if (values.empty()) continue;
    ++lists;
    if (std::any_of(std::begin(kKept), std::end(kKept),
                    [&](const char* kept) { return std::strcmp(kept, b.Keyword) == 0; }))
      continue;
    Cst_Item item{};
    item.WidthCode = b.WidthCode;
    const int32_t value = Cst_ReadItemValue(reinterpret_cast<const BYTE*>(&d) + b.Offset, &item);
    if (!Holds(values, value))
      faults += std::string(b.Keyword) + " is " + std::to_string(value) + ", not in its list\n";
  }
  EXPECT_GT(lists, 60u);

  // Lists the pages fill from a built-in list of their own.
  struct ListCase {
    const char* list;
    int32_t value;
  };
  const ListCase listCases[] = {
      {"HFE_SelectDevSetting", d.nHFE_DevSetting},
      {"PerPageSetting", d.CoverMFP.nPerPageList},
      {"BorderLine", d.bPageBorder},
  };
  for (const ListCase& c : listCases)
    if (!Holds(ListValues(Cfg_GetBuiltinRows(c.list)), c.value))
      faults += std::string(c.list) + " is " + std::to_string(c.value) + ", not in its list\n";

  // The number fields with a range of the model.
  struct RangeCase {
    const char* section;
    int32_t value;
  };
  const RangeCase rangeCases[] = {
      {"PBSpinWidth", d.nSpinWidth_mm},           {"TABImageShift", d.nTABWidth_mm},
      {"DivideFinish", d.nPageLoopNum},           {"PIFInsertPage", d.CoverMFP.nPIFCoverNum},
      {"PIBInsertPage", d.CoverMFP.nPIBCoverNum},
  };
  for (const RangeCase& c : rangeCases) {
    int32_t minimum = 0, maximum = 0;
    if (!Ui_GetValueRange(c.section, &minimum, &maximum)) {
      faults += std::string(c.section) + " has no range\n";
      continue;
    }
    if (c.value < minimum || c.value > maximum)
      faults += std::string(c.section) + " is " + std::to_string(c.value) + ", outside [" +
                std::to_string(minimum) + ".." + std::to_string(maximum) + "]\n";
  }

  // The device overlays' densities, in the popup's bounds.
  struct DensityCase {
    const char* side;
    int32_t value, minimum, maximum;
  };
  const DensityCase densityCases[] = {
      {"front", d.DevOvlInfo.DevOvlSurface.nDevOvlDensity, UiKit_GetDevOvlSurfaceDensityMin(),
       UiKit_GetDevOvlSurfaceDensityMax()},
      {"back", d.DevOvlInfo.DevOvlBack.nDevOvlDensity, UiKit_GetDevOvlBackDensityMin(),
       UiKit_GetDevOvlBackDensityMax()},
  };
  for (const DensityCase& c : densityCases)
    if (c.value < c.minimum || c.value > c.maximum)
      faults += std::string(c.side) + " overlay density is " + std::to_string(c.value) + "\n";

  // The crease positions at every crease count, in millimetres and in
  // inches: those the count uses in their ranges, the others in the ranges
  // the popup shows beside them while disabled.
  const SHORT OEMDEV::*const creaseFields[4][2] = {
      {&OEMDEV::nCrease_One_Pos_MM, &OEMDEV::nCrease_One_Pos_IN},
      {&OEMDEV::nCrease_Two_Pos_MM, &OEMDEV::nCrease_Two_Pos_IN},
      {&OEMDEV::nCrease_Tri_Pos_MM, &OEMDEV::nCrease_Tri_Pos_IN},
      {&OEMDEV::nCrease_For_Pos_MM, &OEMDEV::nCrease_For_Pos_IN}};
  for (SHORT count = 0; count < 4; ++count) {
    OEMDEV s = d;
    s.nCreasePos = count;
    const Pop_CreaseRanges crease = Pop_CreaseRangesFor(&s, s.sizOutPaper.cy, nullptr);
    for (int k = 0; k < 4; ++k) {
      int32_t inchLow = 0, inchHigh = 0;
      Pop_MmRangeToInch(1, &inchLow, &inchHigh, crease.Minimum[k], crease.Maximum[k]);
      const int32_t mm = s.*creaseFields[k][0], inch = s.*creaseFields[k][1];
      const std::string where =
          "crease count " + std::to_string(count + 1) + ", position " + std::to_string(k + 1);
      if (mm < crease.Minimum[k] || mm > crease.Maximum[k])
        faults += where + " is " + std::to_string(mm) + " tenths of a mm\n";
      if (inch < inchLow || inch > inchHigh)
        faults += where + " is " + std::to_string(inch) + " thousandths\n";
    }
  }

  // The Trim Settings popup's three lengths, in millimetres and in inches:
  // top and bottom 5.0 to 26.0 mm, the cover difference -1.0 to 1.0 mm.
  struct SlitCase {
    const char* name;
    int32_t mm, inch, minimum, maximum;
  };
  const SlitCase slitCases[] = {
      {"top slit position", d.nTopSlitPostionMM, d.nTopSlitPostionIN, 50, 260},
      {"bottom slit position", d.nBottomSlitPostionMM, d.nBottomSlitPostionIN, 50, 260},
      {"cover slit difference", d.nBodySlitPostionMM, d.nBodySlitPostionIN, -10, 10},
  };
  for (const SlitCase& c : slitCases) {
    int32_t inchLow = 0, inchHigh = 0;
    Pop_MmRangeToInch(1, &inchLow, &inchHigh, c.minimum, c.maximum);
    if (c.mm < c.minimum || c.mm > c.maximum)
      faults += std::string(c.name) + " is " + std::to_string(c.mm) + " tenths of a mm\n";
    if (c.inch < inchLow || c.inch > inchHigh)
      faults += std::string(c.name) + " is " + std::to_string(c.inch) + " thousandths\n";
  }
  return faults;
}

// The shipped model offers long custom paper (457.1 to 1200.0 mm long, 210.0
// to 320.0 mm wide): the custom size's overall limits let a user reach it,
// the length field takes it and such a size is long paper.
TEST_F(StartupTest, long_custom_paper_is_within_the_shipped_models_limits) {
  ShipAll();
  Attach();
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  ASSERT_NE(config, nullptr);
  ASSERT_NE(config->UseLongLengthPaper, 0);
  SIZE minimum{}, maximum{};
  Ui_GetUserPaperRange(config, &minimum, &maximum);
  EXPECT_EQ(maximum.cy, config->UserLongLengthPaperLengthMax);
  EXPECT_EQ(maximum.cy, 12000);
  const UiKit_EditFieldDesc* length = UiKit_GetEditFieldDesc("UserPaper_Length");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length->MaxValue, 12000);
  EXPECT_EQ(Ui_ClassifyUserPaperSize(config, 2100, 6000), UI_USER_PAPER_LONG);
  EXPECT_EQ(Ui_ClassifyUserPaperSize(config, 2100, 12000), UI_USER_PAPER_LONG);
  EXPECT_EQ(Ui_ClassifyUserPaperSize(config, 2100, 12001), UI_USER_PAPER_NONE);
  Detach();
}

// The first byte at which two records differ, or -1.
template <typename Record>
long FirstDifference(const Record& a, const Record& b) {
  const auto* x = reinterpret_cast<const BYTE*>(&a);
  const auto* y = reinterpret_cast<const BYTE*>(&b);
  const auto end = std::mismatch(x, x + sizeof(Record), y);
  return end.first == x + sizeof(Record) ? -1 : static_cast<long>(end.first - x);
}

// The face of a new page range's caption follows the model's language: the
// shipped model's texts are English, so its captions are in Arial; a
// Japanese model's in its Japanese face. The Caption Detail popup's
// Default button gives the same face (caption_detail_test).
TEST_F(StartupTest, a_new_caption_takes_the_face_of_the_models_language) {
  auto face = [](const Pop_PerPageRow& row) {
    WCHAR copy[32] = {};
    std::memcpy(copy, row.TabText.szFontName, sizeof copy);
    copy[31] = 0;
    return U8(copy);
  };
  ShipAll();
  Attach();
  ASSERT_NE(Ui_GetDeviceConfig(), nullptr);
  EXPECT_EQ(Ui_GetDeviceConfig()->Country, 9) << "the shipped model's texts are English";
  EXPECT_EQ(U8(Ui_GetDefaultTabFontFace()), "Arial");
  EXPECT_EQ(face(Pop_DefaultPerPageRow), "Arial");
  Detach();

  const struct {
    int country;
    const char16_t* face;
  } cases[] = {{17, u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF"}, {9, u"Arial"}, {7, u"Arial"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country);
    WriteModel(
        "section Country raw\n  count 1\n  table @country_table\n  label country_table\n"
        "  u32 @country_block\n  label country_block\n  u32 " +
        std::to_string(c.country) + " 0\nend\n");
    Attach();
    ASSERT_NE(Ui_GetDeviceConfig(), nullptr);
    EXPECT_EQ(Ui_GetDeviceConfig()->Country, c.country);
    EXPECT_EQ(U8(Ui_GetDefaultTabFontFace()), U8(c.face));
    EXPECT_EQ(face(Pop_DefaultPerPageRow), U8(c.face));
    Detach();
  }
}

// A process that opens the sheets of printers of two models loads the
// library twice: the second model's defaults are written over the built-in
// ones, not over what the first model left.
TEST_F(StartupTest, a_second_load_starts_from_the_built_in_defaults) {
  ShipAll();
  Attach();
  const OEMDEV shipped = DMode_DefaultOemDev;
  const Pop_PerPageRow shippedRow = Pop_DefaultPerPageRow;
  Detach();
  // A model with a watermark font list and nothing else.
  WriteModel(KeywordSection("WM_Font", {{"Font0", "Face"}}, "Font0"));
  Attach();
  EXPECT_NE(FirstDifference(DMode_DefaultOemDev, shipped), -1);
  Detach();
  ShipAll();
  Attach();
  EXPECT_EQ(FirstDifference(DMode_DefaultOemDev, shipped), -1);
  EXPECT_EQ(FirstDifference(Pop_DefaultPerPageRow, shippedRow), -1);
  Detach();
}

// ---------------------------------------------------------------------------
// The dialog texts wait for the first dialog

// The text of a row of the occurrence-th table of section, by its key.
std::string RowText(const char* section, const char* key) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  if (!table) return "<no table>";
  for (int i = 0; i < table->RowCount; ++i) {
    CHAR rowKey[CFG_DISP_KEY_BYTES + 1];
    Kpd_CopyField(rowKey, table->Rows[i].Key, CFG_DISP_KEY_BYTES);
    if (std::strcmp(rowKey, key) == 0) return U8(table->Rows[i].Text);
  }
  return "<no row>";
}

// The same text as the model file holds it.
std::string ModelText(const std::string& path, const char* section, const char* key) {
  Kpd_File* file = Kpd_OpenFileW(W(path).c_str());
  WCHAR text[CFG_SINGLE_TEXT_CHARS] = {};
  if (file) Kpd_GetDispString(file, section, key, text, 0);
  Kpd_CloseFile(file);
  return U8(text);
}

// A popup that notes, as it opens, a text of the layout page's table and a
// column label of the per-page list, and closes.
struct PopupSeen {
  std::string layoutNup;
  std::string pageColumn;
};
INT_PTR CALLBACK NotingPopupProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* seen = reinterpret_cast<PopupSeen*>(lParam);
  seen->layoutNup = RowText("Property_2", "Nup");
  seen->pageColumn = Text(Ui_GetLabel("PerPageListNum"));
  EndDialog(dialog, IDOK);
  return TRUE;
}

TEST_F(StartupTest, printing_entries_leave_the_dialog_texts_to_the_first_popup) {
  ShipAll();
  const std::string model = folder_ + "/QUARTEND.KPD";
  const std::string layoutNup = ModelText(model, "Property_2", "Nup");
  const std::string pageColumn = ModelText(model, "Dlg_PerPageSetting", "PerPageListNum");
  ASSERT_FALSE(layoutNup.empty());
  // The model's own text, not the one built in.
  ASSERT_NE(pageColumn, "No.");
  Attach();
  ASSERT_NE(Ui_GetDeviceConfig(), nullptr);
  // What a print job asks of the library: the default settings, their
  // check, the device's capabilities.
  auto oem = std::make_unique<OEMDEV>();
  DEVMODEW pub{};
  DMode_DeviceSettings settings{};
  ASSERT_TRUE(Prc_ResetDocDMode(&pub, oem.get(), nullptr, nullptr));
  Prc_NormalizeDMode(&pub, oem.get(), nullptr, nullptr);
  ASSERT_TRUE(Prc_ResetDevDMode(&settings, nullptr, nullptr));
  EXPECT_GT(
      Prc_DeviceCapabilities(&pub, oem.get(), &settings, nullptr, DC_PAPERS, nullptr, nullptr), 0);
  EXPECT_TRUE(Ui_DialogTextsPending());
  EXPECT_EQ(RowText("Property_2", "Nup"), "");
  EXPECT_EQ(Text(Ui_GetLabel("PerPageListNum")), "No.");
  // The names the Easy Set presets are stored under come with the settings.
  EXPECT_EQ(U8(EasySet_GetDefaultName()), ModelText(model, "Property_0", "EasySetDefaults"));

  // The first popup a printing document opens (its launch parameter is the
  // popup's own).
  PopupSeen seen;
  EXPECT_EQ(MyDialogBox(Ui_GetDialogLibInstance(), nullptr, UI_TEMPLATE_CHK_BLANK_RATIO,
                        NotingPopupProc, reinterpret_cast<LPARAM>(&seen)),
            IDOK);
  EXPECT_EQ(seen.layoutNup, layoutNup);
  EXPECT_EQ(seen.pageColumn, pageColumn);
  EXPECT_FALSE(Ui_DialogTextsPending());
}

TEST_F(StartupTest, dialog_texts_load_once_for_threads_that_ask_together) {
  ShipAll();
  const std::string layoutNup = ModelText(folder_ + "/QUARTEND.KPD", "Property_2", "Nup");
  Attach();
  std::vector<std::string> seen(4);
  std::vector<std::thread> threads;
  for (std::string& text : seen)
    threads.emplace_back([&text] {
      Ui_EnsureDialogTexts();
      text = RowText("Property_2", "Nup");
    });
  for (std::thread& thread : threads) thread.join();
  for (const std::string& text : seen) EXPECT_EQ(text, layoutNup);
  EXPECT_FALSE(Ui_DialogTextsPending());
}

TEST_F(StartupTest, another_model_loads_its_own_dialog_texts) {
  ShipAll();
  Attach();
  Ui_EnsureDialogTexts();
  EXPECT_EQ(RowText("Property_2", "Nup"),
            ModelText(folder_ + "/QUARTEND.KPD", "Property_2", "Nup"));
  Detach();
  EXPECT_FALSE(Ui_DialogTextsPending());
  EXPECT_EQ(RowText("Property_2", "Nup"), "");
  WriteModel(KeywordSection("Property_2", {{"Nup", "Seiten pro Blatt"}}) +
             KeywordSection("Dlg_ManageOvlForm", {{"OvlForm_FormNameList", "Formular"}}));
  Attach();
  EXPECT_TRUE(Ui_DialogTextsPending());
  EXPECT_EQ(U8(Ui_GetLabel("OvlForm_FormNameList")), "Overlay Name");
  Ui_EnsureDialogTexts();
  EXPECT_EQ(RowText("Property_2", "Nup"), "Seiten pro Blatt");
  EXPECT_EQ(U8(Ui_GetLabel("OvlForm_FormNameList")), "Formular");
}

}  // namespace
