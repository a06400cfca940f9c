// The stored forms of My Tab: the arrangement record and its readers, the
// order in which a sheet's arrangement is loaded, saving and sharing with
// the printer's data, the model's defaults, the settings-file sections and
// the management switches.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/mytab_record.h"
#include "common/ui_controls.h"
#include "platform/memory_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_profile.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "tools/kpdc/kpd_writer.h"
#include "uiproc/easyset/settings_text.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/stores/mytab/mytab_items.h"
#include "uiproc/stores/mytab/mytab_sheet_record.h"
#include "uiproc/stores/mytab/mytab_store.h"

namespace pages_test {
namespace mytab_store_test {

using Values = std::vector<int32_t>;
using quarten_test::W;

std::vector<BYTE> BytesOf(const Values& values) {
  std::vector<BYTE> bytes(values.size() * sizeof(int32_t));
  if (!bytes.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

Values ValuesOf(const BYTE* data, size_t size) {
  Values values(size / sizeof(int32_t));
  if (!values.empty()) std::memcpy(values.data(), data, values.size() * sizeof(int32_t));
  return values;
}

// The model's shipped default arrangement.
const Values kShippedDefaults = {1063, 1001, 1064, 1014, -1, 1779, 1065, 1026, 0};

// ---- the record and its readers ----

TEST(MyTabArrangementRecord, stored_values_read_as_columns_or_count_as_missing) {
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    bool read;
    Values left, right;
  } cases[] = {
      {"empty arrangement", BytesOf({-1, 0}), true, {}, {}},
      {"two columns", BytesOf({5, 6, -1, 7, 0}), true, {5, 6}, {7}},
      {"more values after the end", BytesOf({5, 0, -1, 9, 0, 0}), true, {5}, {}},
      {"no column break: all on the left", BytesOf({5, 7, 0}), true, {5, 7}, {}},
      {"only the end", BytesOf({0, 0, 0}), true, {}, {}},
      {"a second break names no item", BytesOf({5, -1, 6, -1, 7, 0}), true, {5}, {6, 7}},
      {"negative ids name no item", BytesOf({5, -3, -1, -7, 8, 0}), true, {5}, {8}},
      {"cut before its end", BytesOf({5, -1, 6}), false, {}, {}},
      {"nothing", {}, false, {}, {}},
      {"end cut to two bytes", {5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, false, {}, {}},
      {"a stray byte after the end",
       {9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 7},
       true,
       {9},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tab_MyTabColumns columns{{99}, {99}};
    EXPECT_EQ(Tab_ParseMyTabArrangement(c.bytes.data(), c.bytes.size(), &columns), c.read);
    EXPECT_EQ(columns.Left, c.left);
    EXPECT_EQ(columns.Right, c.right);
  }
}

// A buffer smaller than the arrangement keeps the break and the end: the
// right column gives way first, then the left.
TEST(MyTabArrangementRecord, written_arrangement_always_keeps_its_break_and_end) {
  const Tab_MyTabColumns columns{{1, 2, 3}, {4, 5}};
  struct Case {
    size_t capacity;
    Values expected;
  } cases[] = {
      {0, {}},
      {1, {}},
      {2, {-1, 0}},
      {4, {1, 2, -1, 0}},
      {5, {1, 2, 3, -1, 0}},
      {6, {1, 2, 3, -1, 4, 0}},
      {7, {1, 2, 3, -1, 4, 5, 0}},
      {9, {1, 2, 3, -1, 4, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    Values buffer(c.capacity + 1, 77);
    const size_t written = Tab_WriteMyTabArrangement(columns, buffer.data(), c.capacity);
    EXPECT_EQ(Values(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(written)),
              c.expected);
    for (size_t i = written; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 77) << i;
  }
}

// ---- the stores of a printer ----

class MyTabStoreTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    Ui_SetDialogLibInstance(templates_);
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    // The session's own handle may only use the printer, as a user's does.
    PRINTER_DEFAULTSW use = {nullptr, nullptr, PRINTER_ACCESS_USE};
    ASSERT_TRUE(OpenPrinterW(kPrinter, &use_, &use));
    session_ = std::make_unique<quarten_test::SheetSession>(use_);
    // The item table of the whole model: room for every control id + 2.
    record_.pItemTable = const_cast<int32_t*>(Tab_GetMyTabItemTable());
    record_.pArrangement = buffer_;
    session_->state().pMyTabRecord = &record_;
    config_->MyTab_Management = 1;
  }
  void TearDown() override {
    Ui_SetDialogLibInstance(nullptr);
    Plat_SetPrinterAccessDenied(nullptr, 0);
    session_.reset();
    if (use_) ClosePrinter(use_);
    if (printer_) ClosePrinter(printer_);
    PageTest::TearDown();
  }

  const void* context() { return session_->context(); }
  DMode_DeviceOptionBlock& device() { return session_->options(); }
  void Switches(int open, int share, int edit, int guide) {
    device().MT_MngOpen = static_cast<BYTE>(open);
    device().MT_MngShare = static_cast<BYTE>(share);
    device().MT_MngEdit = static_cast<BYTE>(edit);
    device().MT_MngGuide = static_cast<BYTE>(guide);
  }

  void StoreUser(const std::vector<BYTE>& bytes, int which = TAB_MYTAB_DATA) {
    ASSERT_TRUE(
        Tab_WriteMyTabUserValue(printer_, bytes.data(), static_cast<DWORD>(bytes.size()), which));
  }
  void StoreShared(const std::vector<BYTE>& bytes) {
    ASSERT_EQ(SetPrinterDataW(printer_, u"MyTabData", REG_BINARY, const_cast<BYTE*>(bytes.data()),
                              static_cast<DWORD>(bytes.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  // The stored bytes, read without the code under test; empty when missing.
  std::vector<BYTE> UserBytes(const char16_t* name = u"MyTabData") {
    WCHAR path[512] = {};
    EXPECT_EQ(Tab_FormatMyTabUserKey(printer_, path, 512), 1);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    std::vector<BYTE> bytes(4096);
    DWORD size = static_cast<DWORD>(bytes.size()), type = 0;
    const LONG read = RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS) return {};
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    bytes.resize(size);
    return bytes;
  }
  std::vector<BYTE> SharedBytes() {
    std::vector<BYTE> bytes(4096);
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(printer_, u"MyTabData", &type, bytes.data(),
                        static_cast<DWORD>(bytes.size()), &needed) != ERROR_SUCCESS)
      return {};
    bytes.resize(needed);
    return bytes;
  }
  // The record's arrangement up to its end.
  Values Arrangement() {
    Values values;
    for (size_t i = 0; i < std::size(buffer_); ++i) {
      values.push_back(buffer_[i]);
      if (buffer_[i] == 0) break;
    }
    return values;
  }

  static constexpr const char16_t* kPrinter = u"Office MFP";
  HANDLE printer_ = nullptr;
  HANDLE use_ = nullptr;
  std::unique_ptr<quarten_test::SheetSession> session_;
  Tab_MyTabRecord record_ = {};
  int32_t buffer_[300] = {};
};

// The record's buffer has room for the control ids of its item table + 2.
TEST_F(MyTabStoreTest, the_buffer_holds_every_control_id_of_the_item_table) {
  // 378 values: 7 page ids, 7 page ends, the table end and 82 item ends.
  EXPECT_EQ(Tab_MyTabArrangementCapacity(&record_), 378u - 7 - 7 - 1 - 82 + 2);
  const int32_t small[] = {200, 1063, 1211, -1, 1001, -1, -2, 201, 1779, -1, -2, 0};
  record_.pItemTable = const_cast<int32_t*>(small);
  EXPECT_EQ(Tab_MyTabArrangementCapacity(&record_), 4u + 2);
  record_.pArrangement = nullptr;
  EXPECT_EQ(Tab_MyTabArrangementCapacity(&record_), 0u);
  EXPECT_EQ(Tab_MyTabArrangementCapacity(nullptr), 0u);
}

// Shared (when My Tab is managed, shown and shared), else the user's, else
// the model's defaults; a value that is not an arrangement counts as
// missing and stays in its store.
TEST_F(MyTabStoreTest, arrangement_loads_shared_then_user_then_model_defaults) {
  const std::vector<BYTE> shared = BytesOf({1779, -1, 1063, 0});
  const std::vector<BYTE> user = BytesOf({1001, 1014, -1, 1296, 0});
  const std::vector<BYTE> cut = BytesOf({1001, -1, 1296});
  struct Case {
    const char* what;
    std::vector<BYTE> shared, user;
    int open, share;
    Values expected;
  } cases[] = {
      {"shared and switched on", shared, user, 1, 1, {1779, -1, 1063, 0}},
      {"shared but not shown under management", shared, user, 0, 1, {1001, 1014, -1, 1296, 0}},
      {"shared value but not shared", shared, user, 1, 0, {1001, 1014, -1, 1296, 0}},
      {"shared value cut short", cut, user, 1, 1, {1001, 1014, -1, 1296, 0}},
      {"no shared value", {}, user, 1, 1, {1001, 1014, -1, 1296, 0}},
      {"nothing stored", {}, {}, 1, 1, kShippedDefaults},
      {"the user's value cut short", {}, cut, 0, 0, kShippedDefaults},
      {"the user's empty arrangement", {}, BytesOf({-1, 0}), 0, 0, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeletePrinterDataW(printer_, u"MyTabData");
    WCHAR path[512] = {};
    ASSERT_EQ(Tab_FormatMyTabUserKey(printer_, path, 512), 1);
    RegDeleteKeyW(HKEY_CURRENT_USER, path);
    if (!c.shared.empty()) StoreShared(c.shared);
    if (!c.user.empty()) StoreUser(c.user);
    Switches(c.open, c.share, 1, 1);
    std::fill(std::begin(buffer_), std::end(buffer_), 55);
    Tab_LoadMyTabArrangement(context());
    EXPECT_EQ(Arrangement(), c.expected);
    // Loading changes no store.
    EXPECT_EQ(SharedBytes(), c.shared);
    EXPECT_EQ(UserBytes(), c.user);
  }
}

// The copy never passes the buffer, which is as long as the sheet's items
// allow, and keeps the arrangement's break and end.
TEST_F(MyTabStoreTest, a_long_stored_arrangement_is_cut_to_the_buffer) {
  const int32_t small[] = {200, 1063, 1211, -1, 1001, -1, -2, 0};  // 3 ids: room for 5 values
  record_.pItemTable = const_cast<int32_t*>(small);
  std::fill(std::begin(buffer_), std::end(buffer_), 55);
  StoreUser(BytesOf({1063, 1001, 1064, 1014, -1, 1779, 0}));
  Tab_LoadMyTabArrangement(context());
  EXPECT_EQ(Values(buffer_, buffer_ + 6), (Values{1063, 1001, 1064, -1, 0, 55}));
  // Without a buffer nothing is loaded.
  record_.pArrangement = nullptr;
  Tab_LoadMyTabArrangement(context());
  EXPECT_EQ(buffer_[0], 1063);
}

// Saving stores the values up to the end as the user's MyTabData and, when
// the arrangement is shared, writes it to the printer's data as well - with
// an administrator's handle when the session's may only use the printer.
TEST_F(MyTabStoreTest, saving_stores_for_the_user_and_shares_when_switched_on) {
  const Values arrangement = {1001, -1, 1063, 0};
  std::copy(arrangement.begin(), arrangement.end(), buffer_);
  buffer_[4] = 1296;  // behind the end: not stored
  Switches(1, 0, 1, 1);
  Tab_SaveMyTabArrangement(context());
  EXPECT_EQ(UserBytes(), BytesOf(arrangement));
  EXPECT_TRUE(SharedBytes().empty());

  Switches(1, 1, 1, 1);
  Tab_SaveMyTabArrangement(context());
  EXPECT_EQ(SharedBytes(), BytesOf(arrangement));

  // The session's handle alone cannot write; nor can it without a context.
  DeletePrinterDataW(printer_, u"MyTabData");
  EXPECT_FALSE(Tab_WriteMyTabPrinterData(nullptr, use_, arrangement.data(), 16, TAB_MYTAB_DATA));
  EXPECT_TRUE(SharedBytes().empty());
  // An administrator's handle that cannot be had: the failure is silent.
  Plat_SetPrinterAccessDenied(kPrinter, PRINTER_ACCESS_ADMINISTER);
  Tab_SaveMyTabArrangement(context());
  EXPECT_TRUE(SharedBytes().empty());
  EXPECT_EQ(UserBytes(), BytesOf(arrangement));

  // A buffer without its end stores nothing.
  const int32_t small[] = {200, 1063, -1, -2, 0};  // room for 3 values
  record_.pItemTable = const_cast<int32_t*>(small);
  buffer_[0] = 1063;
  buffer_[1] = -1;
  buffer_[2] = 1001;
  Tab_SaveMyTabArrangement(context());
  EXPECT_EQ(UserBytes(), BytesOf(arrangement));
}

// Applied from the Settings page: without sharing the user's guide switch
// follows MT_MngGuide; with sharing the user's arrangement (or the model's
// defaults, as long as its FeatureSetting section plus two values) goes to
// the printer's data. With MT_MngOpen 0 nothing happens at all.
TEST_F(MyTabStoreTest, applying_the_switches_shares_or_sets_the_guide) {
  Switches(0, 1, 1, 0);
  Tab_SyncSharedMyTabArrangement(context(), TRUE);
  EXPECT_TRUE(SharedBytes().empty());
  EXPECT_TRUE(UserBytes(u"MyTabInfo").empty());

  Switches(1, 0, 1, 0);
  Tab_SyncSharedMyTabArrangement(context(), TRUE);
  EXPECT_EQ(UserBytes(u"MyTabInfo"), BytesOf({1}));  // the guide is hidden
  EXPECT_TRUE(SharedBytes().empty());
  device().MT_MngGuide = 1;
  Tab_SyncSharedMyTabArrangement(context(), TRUE);
  EXPECT_EQ(UserBytes(u"MyTabInfo"), BytesOf({0}));
  // Without apply, and not shared: nothing.
  device().MT_MngGuide = 0;
  Tab_SyncSharedMyTabArrangement(context(), FALSE);
  EXPECT_EQ(UserBytes(u"MyTabInfo"), BytesOf({0}));

  Switches(1, 1, 1, 0);
  Tab_SyncSharedMyTabArrangement(context(), TRUE);
  const std::vector<BYTE> shared = SharedBytes();
  DWORD size = 0;
  BYTE* defaults = Tab_LoadMyTabDefaultsForShare(&size);
  ASSERT_NE(defaults, nullptr);
  EXPECT_EQ(shared, std::vector<BYTE>(defaults, defaults + size));
  GlobalFree(defaults);
  const Values values = ValuesOf(shared.data(), shared.size());
  ASSERT_GT(values.size(), kShippedDefaults.size());
  EXPECT_EQ(Values(values.begin(), values.begin() + 9), kShippedDefaults);
  for (size_t i = 9; i < values.size(); ++i) EXPECT_EQ(values[i], 0) << i;

  // The user's own arrangement is shared as stored; one that is not an
  // arrangement is not handed to every user.
  StoreUser(BytesOf({1296, -1, 0, 0}));
  Tab_SyncSharedMyTabArrangement(context(), FALSE);
  EXPECT_EQ(SharedBytes(), BytesOf({1296, -1, 0, 0}));
  StoreUser(BytesOf({1296, -1}));
  Tab_SyncSharedMyTabArrangement(context(), FALSE);
  EXPECT_EQ(SharedBytes(), shared);
  EXPECT_EQ(UserBytes(), BytesOf({1296, -1}));
}

// The switches on the model's levels: shown under management, a level the
// file gave as "on" follows MT_MngOpen; sharing opens My Tab for users and
// clients and takes their editing; otherwise every edit level follows
// MT_MngEdit.
TEST_F(MyTabStoreTest, switches_set_the_models_levels) {
  struct Levels {
    int open, openUser, openClient, edit, editUser, editClient;
    bool operator==(const Levels&) const = default;
  };
  auto levels = [&] {
    return Levels{config_->MyTab_Open, config_->MyTab_Open_User, config_->MyTab_Open_Client,
                  config_->MyTab_Edit, config_->MyTab_Edit_User, config_->MyTab_Edit_Client};
  };
  struct Case {
    const char* what;
    int management;
    int share, edit;
    Levels expected;
  } cases[] = {
      // From the file: open on/only/off, edit on/only/off.
      {"not shared, users may edit", 1, 0, 1, {1, 2, 0, 1, 1, 1}},
      {"not shared, editing forbidden", 1, 0, 0, {1, 2, 0, 0, 0, 0}},
      {"shared, the administrator may edit", 1, 1, 1, {1, 1, 1, 1, 0, 0}},
      {"shared, nobody may edit", 1, 1, 0, {1, 1, 1, 0, 0, 0}},
      {"shared without management in the model", 0, 1, 1, {0, 1, 1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    config_->MyTab_Management = c.management;
    config_->MyTab_Open_Copy = 1;
    config_->MyTab_Open_User_Copy = 2;
    config_->MyTab_Open_Client_Copy = 0;
    config_->MyTab_Open = 0;  // as a former application left it
    config_->MyTab_Open_User = 2;
    config_->MyTab_Open_Client = 0;
    config_->MyTab_Edit = 1;
    config_->MyTab_Edit_User = 2;
    config_->MyTab_Edit_Client = 0;
    Switches(1, c.share, c.edit, 1);
    EXPECT_EQ(Tab_GetSharedMyTabArrangement(context(), 1, nullptr), nullptr);
    EXPECT_EQ(levels(), c.expected);
  }
  // With MT_MngOpen 0 the switches change nothing.
  const Levels before = levels();
  Switches(0, 1, 0, 1);
  EXPECT_EQ(Tab_GetSharedMyTabArrangement(context(), 1, nullptr), nullptr);
  Tab_SyncSharedMyTabArrangement(context(), TRUE);
  EXPECT_EQ(levels(), before);
}

// Not shared, the guide switch of the session follows the user's "Do not
// show again".
TEST_F(MyTabStoreTest, the_users_guide_switch_reaches_the_session) {
  struct Case {
    std::vector<BYTE> info;
    int share;
    int guide;
  } cases[] = {
      {{}, 0, 1},
      {BytesOf({1}), 0, 0},
      {BytesOf({0}), 0, 1},
      {BytesOf({1}), 1, 7},
  };
  for (const Case& c : cases) {
    WCHAR path[512] = {};
    ASSERT_EQ(Tab_FormatMyTabUserKey(printer_, path, 512), 1);
    RegDeleteKeyW(HKEY_CURRENT_USER, path);
    if (!c.info.empty()) StoreUser(c.info, TAB_MYTAB_INFO);
    Switches(1, c.share, 1, 7);
    Tab_GetSharedMyTabArrangement(context(), 1, nullptr);
    EXPECT_EQ(device().MT_MngGuide, c.guide);
  }
}

// ---- the model's defaults ----

// A copy of the dialog-template library in a folder of its own, with a
// model file beside it.
class MyTabDefaultsTest : public MyTabStoreTest {
 protected:
  void SetUp() override {
    MyTabStoreTest::SetUp();
    folder_ = root() + "/model";
    CreateDirectoryW(W(folder_).c_str(), nullptr);
    const std::u16string copy = W(folder_ + "/QUARTENS.DLL");
    ASSERT_TRUE(CopyFileW(quarten_test::DriverPath("QUARTENS.DLL").c_str(), copy.c_str(), FALSE));
    library_ = LoadLibraryExW(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(library_, nullptr);
    Ui_SetDialogLibInstance(library_);
  }
  void TearDown() override {
    Ui_SetDialogLibInstance(nullptr);
    if (library_) FreeLibrary(library_);
    MyTabStoreTest::TearDown();
  }
  void WriteModel(const std::vector<std::pair<std::string, std::string>>& rows,
                  bool section = true) {
    kpdw::SectionFile file;
    if (section) {
      kpdw::Section& s = file.AddRows("FeatureSetting");
      for (const auto& [keyword, value] : rows) s.AddRow(keyword, value);
    } else {
      file.AddRows("OtherSection").AddRow("MyTab_Left01", "5");
    }
    const std::vector<uint8_t> bytes = file.Build();
    std::ofstream(folder_ + "/QUARTEND.KPD", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  Values ForShare(DWORD* size) {
    BYTE* block = Tab_LoadMyTabDefaultsForShare(size);
    if (!block) return {99};
    Values values = ValuesOf(block, *size);
    GlobalFree(block);
    return values;
  }

  std::string folder_;
  HMODULE library_ = nullptr;
};

// An entry numbered below the entries its column already has is inserted
// there; otherwise it is appended. Names are read without regard to case;
// an id below 1 would end or split the arrangement and is left out.
TEST_F(MyTabDefaultsTest, defaults_are_placed_by_their_numbers) {
  using Rows = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* what;
    Rows rows;
    Values expected;
  } cases[] = {
      {"left then right, numbered from 01",
       {{"MyTab_Left01", "10"},
        {"MyTab_Left02", "11"},
        {"MyTab_Left03", "12"},
        {"MyTab_Right01", "20"},
        {"MyTab_Right02", "21"}},
       {10, 11, 12, -1, 20, 21, 0}},
      {"interleaved, with other features",
       {{"Staple", "Enable"},
        {"MyTab_Right01", "20"},
        {"MyTab_Left01", "10"},
        {"MyTab_Right02", "21"},
        {"MyTab_Left02", "11"}},
       {10, 11, -1, 20, 21, 0}},
      {"a lower number is inserted",
       {{"MyTab_Left01", "10"},
        {"MyTab_Left02", "11"},
        {"mytab_left00", "9"},
        {"MYTAB_LEFT01", "8"},
        {"MyTab_Left09", "12"}},
       {9, 8, 10, 11, 12, -1, 0}},
      {"no number counts as 0",
       {{"MyTab_Right05", "21"}, {"MyTab_Right", "20"}, {"MyTab_RightX", "19"}},
       {-1, 19, 20, 21, 0}},
      {"ids below 1 are left out",
       {{"MyTab_Left01", "0"},
        {"MyTab_Left02", "-1"},
        {"MyTab_Left03", "x"},
        {"MyTab_Right01", "30"}},
       {-1, 30, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteModel(c.rows);
    std::fill(std::begin(buffer_), std::end(buffer_), 55);
    Tab_LoadMyTabDefaults(context(), &record_);
    EXPECT_EQ(Arrangement(), c.expected);
    DWORD size = 0;
    const Values shared = ForShare(&size);
    EXPECT_EQ(size, (c.rows.size() + 2) * sizeof(int32_t));
    Values expected = c.expected;
    expected.resize(c.rows.size() + 2, 0);
    EXPECT_EQ(shared, expected);
  }
}

// The defaults of a model file are kept with its bytes: a file rewritten in
// place, even to the same size at once, is read again.
TEST_F(MyTabDefaultsTest, a_rewritten_model_file_is_read_again) {
  const Values expected[] = {{10, -1, 0}, {11, -1, 0}, {-1, 12, 0}, {10, -1, 0}};
  const std::pair<std::string, std::string> rows[] = {{"MyTab_Left01", "10"},
                                                      {"MyTab_Left01", "11"},
                                                      {"MyTab_Right1", "12"},
                                                      {"MyTab_Left01", "10"}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    WriteModel({rows[i]});
    for (int again = 0; again < 2; ++again) {
      std::fill(std::begin(buffer_), std::end(buffer_), 55);
      Tab_LoadMyTabDefaults(context(), &record_);
      EXPECT_EQ(Arrangement(), expected[i]);
      DWORD size = 0;
      Values shared = expected[i];
      shared.resize(3, 0);
      EXPECT_EQ(ForShare(&size), shared);
    }
  }
  // A file cut to nothing after a good one has no defaults.
  std::ofstream(folder_ + "/QUARTEND.KPD", std::ios::binary | std::ios::trunc);
  std::fill(std::begin(buffer_), std::end(buffer_), 55);
  Tab_LoadMyTabDefaults(context(), &record_);
  EXPECT_EQ(buffer_[0], 55);
}

TEST_F(MyTabDefaultsTest, a_model_without_defaults) {
  // A section with no My Tab entries: the buffer stays, the shared form is
  // zeros.
  WriteModel({{"Staple", "Enable"}, {"Punch", "Enable"}});
  std::fill(std::begin(buffer_), std::end(buffer_), 55);
  Tab_LoadMyTabDefaults(context(), &record_);
  EXPECT_EQ(buffer_[0], 55);
  DWORD size = 0;
  EXPECT_EQ(ForShare(&size), (Values{0, 0, 0, 0}));
  EXPECT_EQ(size, 16u);
  // No section: the empty arrangement of 8 bytes.
  WriteModel({}, false);
  EXPECT_EQ(ForShare(&size), (Values{-1, 0}));
  EXPECT_EQ(size, 8u);
  Tab_LoadMyTabDefaults(context(), &record_);
  EXPECT_EQ(buffer_[0], 55);
  // No file: nothing.
  std::remove((folder_ + "/QUARTEND.KPD").c_str());
  EXPECT_EQ(Tab_LoadMyTabDefaultsForShare(&size), nullptr);
  // A model file cut short reads as far as it goes, never past it.
  WriteModel({{"MyTab_Left01", "10"}, {"MyTab_Left02", "11"}});
  std::ifstream in(folder_ + "/QUARTEND.KPD", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  for (size_t cut = 0; cut < bytes.size(); cut += 7) {
    std::ofstream(folder_ + "/QUARTEND.KPD", std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(cut));
    Tab_LoadMyTabDefaults(context(), &record_);
    BYTE* block = Tab_LoadMyTabDefaultsForShare(&size);
    if (block) GlobalFree(block);
  }
}

// ---- settings files ----

class MyTabSettingsFileTest : public MyTabStoreTest {
 protected:
  using TextPtr = std::unique_ptr<SetFile_Text, void (*)(SetFile_Text*)>;
  static TextPtr NewText() { return TextPtr(SetFile_Create(), SetFile_Free); }
  static TextPtr Parsed(const std::string& utf8) {
    return TextPtr(SetFile_ParseFileBytes(reinterpret_cast<const BYTE*>(utf8.data()), utf8.size()),
                   SetFile_Free);
  }
  static std::u16string Value(const SetFile_Text* text, const char16_t* section,
                              const char16_t* key) {
    WCHAR value[64] = {};
    SetFile_GetRawValue(text, section, key, u"(none)", value, 64);
    return value;
  }
  // The keys of the section's key lines, in order.
  static std::vector<std::u16string> Keys(const SetFile_Text* text, const char16_t* section) {
    std::vector<std::u16string> keys;
    for (const SetFile_Section* s = text->firstSection; s; s = s->next)
      if (s->name == section)
        for (const SetFile_Line* line = s->firstLine; line; line = line->next)
          if (line->kind == SETFILE_LINE_KEY) keys.push_back(line->key);
    return keys;
  }
};

// The export adds both sections to the text; the arrangement is the shared
// one when the arrangement is shared, else the user's own.
TEST_F(MyTabSettingsFileTest, export_writes_the_switches_and_the_arrangement) {
  StoreUser(BytesOf({1001, 1014, -1, 1296, 0}));
  StoreShared(BytesOf({1779, -1, 1063, 1026, 0}));
  struct Case {
    const char* what;
    int share;
    std::vector<std::u16string> keys;
    std::vector<std::u16string> values;
  } cases[] = {
      {"the user's own",
       0,
       {u"Is_MyTab_Arrangement", u"MyTab_Left01", u"MyTab_Left02", u"MyTab_Right01"},
       {u"1", u"1001", u"1014", u"1296"}},
      {"the shared one",
       1,
       {u"Is_MyTab_Arrangement", u"MyTab_Left01", u"MyTab_Right01", u"MyTab_Right02"},
       {u"1", u"1779", u"1063", u"1026"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextPtr text = NewText();
    Switches(1, c.share, 0, 1);
    EXPECT_EQ(Tab_ExportMyTabToIni(printer_, kPrinter, text.get(), &device()), 1);
    EXPECT_EQ(Keys(text.get(), u"MyTab_Management"),
              (std::vector<std::u16string>{u"Type", u"MT_MngOpen", u"MT_MngShare", u"MT_MngEdit",
                                           u"MT_MngGuide"}));
    std::vector<std::u16string> switches;
    for (const auto& key : Keys(text.get(), u"MyTab_Management"))
      switches.push_back(Value(text.get(), u"MyTab_Management", key.c_str()));
    EXPECT_EQ(switches,
              (std::vector<std::u16string>{u"2", u"1", c.share ? u"1" : u"0", u"0", u"1"}));
    EXPECT_EQ(Keys(text.get(), u"MyTab_Arrangement"), c.keys);
    std::vector<std::u16string> values;
    for (const auto& key : c.keys)
      values.push_back(Value(text.get(), u"MyTab_Arrangement", key.c_str()));
    EXPECT_EQ(values, c.values);
  }
}

// Without an arrangement only the flag is written; a model without
// management writes nothing; missing arguments fail.
TEST_F(MyTabSettingsFileTest, export_without_an_arrangement_writes_the_flag_only) {
  TextPtr text = NewText();
  Switches(1, 0, 1, 1);
  EXPECT_EQ(Tab_ExportMyTabToIni(printer_, kPrinter, text.get(), &device()), 1);
  EXPECT_EQ(Keys(text.get(), u"MyTab_Arrangement"),
            (std::vector<std::u16string>{u"Is_MyTab_Arrangement"}));
  EXPECT_EQ(Value(text.get(), u"MyTab_Arrangement", u"Is_MyTab_Arrangement"), u"0");

  config_->MyTab_Management = 0;
  TextPtr none = NewText();
  EXPECT_EQ(Tab_ExportMyTabToIni(printer_, kPrinter, none.get(), &device()), 1);
  EXPECT_EQ(none->firstSection, nullptr);
  EXPECT_EQ(Tab_ImportMyTabFromIni(printer_, kPrinter, text.get(), &device()), 1);
  config_->MyTab_Management = 1;

  EXPECT_EQ(Tab_ExportMyTabToIni(nullptr, kPrinter, text.get(), &device()), 0);
  EXPECT_EQ(Tab_ExportMyTabToIni(printer_, nullptr, text.get(), &device()), 0);
  EXPECT_EQ(Tab_ExportMyTabToIni(printer_, kPrinter, nullptr, &device()), 0);
  EXPECT_EQ(Tab_ExportMyTabToIni(printer_, kPrinter, text.get(), nullptr), 0);
  EXPECT_EQ(Tab_ImportMyTabFromIni(printer_, kPrinter, text.get(), nullptr), 0);
  EXPECT_EQ(Tab_ImportMyTabFromIni(printer_, kPrinter, nullptr, &device()), 0);
}

// Each column is read from its key 01 up to the first missing or 0 key; the
// switches present set their bytes; the arrangement goes to the printer's
// data when shared, else to the user.
TEST_F(MyTabSettingsFileTest, import_reads_each_column_up_to_its_first_missing_or_zero_key) {
  struct Case {
    const char* what;
    std::string arrangement;
    std::vector<BYTE> expected;  // empty: nothing written
  } cases[] = {
      {"both columns",
       "Is_MyTab_Arrangement=1\r\nMyTab_Left01=5\r\nMyTab_Left02=6\r\nMyTab_Right01=7\r\n",
       BytesOf({5, 6, -1, 7, 0})},
      {"first left key 0", "Is_MyTab_Arrangement=1\r\nMyTab_Left01=0\r\nMyTab_Left02=6\r\n",
       BytesOf({-1, 0})},
      {"a gap ends the column",
       "Is_MyTab_Arrangement=1\r\nMyTab_Left01=5\r\nMyTab_Left03=6\r\nMyTab_Right01=7\r\n"
       "MyTab_Right02=-4\r\nMyTab_Right03=8\r\n",
       BytesOf({5, -1, 7, 8, 0})},
      {"no arrangement", "Is_MyTab_Arrangement=0\r\nMyTab_Left01=5\r\n", {}},
      {"no flag", "MyTab_Left01=5\r\n", {}},
  };
  for (int share = 0; share <= 1; ++share)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (share ? ", shared" : ", per user"));
      DeletePrinterDataW(printer_, u"MyTabData");
      WCHAR path[512] = {};
      ASSERT_EQ(Tab_FormatMyTabUserKey(printer_, path, 512), 1);
      RegDeleteKeyW(HKEY_CURRENT_USER, path);
      // An empty value counts as missing, as in every section of the file.
      TextPtr text = Parsed(
          "[MyTab_Management]\r\nType=2\r\nMT_MngEdit=\r\nMT_MngShare=" + std::to_string(share) +
          "\r\nMT_MngGuide=0\r\n[MyTab_Arrangement]\r\n" + c.arrangement);
      ASSERT_NE(text, nullptr);
      Switches(1, 7, 1, 7);
      EXPECT_EQ(Tab_ImportMyTabFromIni(printer_, kPrinter, text.get(), &device()), 1);
      // Keys present set their switch; the others keep theirs.
      EXPECT_EQ(device().MT_MngOpen, 1);
      EXPECT_EQ(device().MT_MngShare, share);
      EXPECT_EQ(device().MT_MngEdit, 1);
      EXPECT_EQ(device().MT_MngGuide, 0);
      EXPECT_EQ(UserBytes(u"MyTabInfo"), BytesOf({1}));
      EXPECT_EQ(share ? SharedBytes() : UserBytes(), c.expected);
      EXPECT_TRUE((share ? UserBytes() : SharedBytes()).empty());
    }
}

// The sections ride in a settings file as the settings-file store writes
// it: the file still loads, and the import on another printer gives the
// same switches and arrangement.
TEST_F(MyTabSettingsFileTest, export_and_import_go_through_a_saved_settings_file) {
  const std::u16string file = W(root() + "/temp/settings.txt");
  TextPtr text = NewText();
  ASSERT_TRUE(SetFile_SetString(text.get(), u"Header", u"Model", u"Office MFP"));
  StoreUser(BytesOf({1063, 1001, -1, 1779, 0}));
  Switches(1, 0, 0, 1);
  ASSERT_EQ(Tab_ExportMyTabToIni(printer_, kPrinter, text.get(), &device()), 1);
  ASSERT_TRUE(SetFile_Save(text.get(), file.c_str()));
  TextPtr loaded(SetFile_Load(file.c_str()), SetFile_Free);
  ASSERT_NE(loaded, nullptr);
  WCHAR model[32] = {};
  EXPECT_TRUE(SetFile_GetString(loaded.get(), u"Header", u"Model", model, 32));
  EXPECT_EQ(std::u16string(model), u"Office MFP");
  int32_t left = 0;
  EXPECT_TRUE(SetFile_GetInt(loaded.get(), u"MyTab_Arrangement", u"MyTab_Left02", &left));
  EXPECT_EQ(left, 1001);

  HANDLE other = quarten_test::OpenTestPrinter({.name = u"Second MFP", .port = u"IP_127.1.2.4"});
  ASSERT_NE(other, nullptr);
  DMode_DeviceOptionBlock imported = {};
  EXPECT_EQ(Tab_ImportMyTabFromIni(other, u"Second MFP", loaded.get(), &imported), 1);
  EXPECT_EQ((std::vector<int>{imported.MT_MngOpen, imported.MT_MngShare, imported.MT_MngEdit,
                              imported.MT_MngGuide}),
            (std::vector<int>{1, 0, 0, 1}));
  DWORD size = 0;
  BYTE* block = Tab_ReadMyTabUserValue(other, &size, TAB_MYTAB_DATA);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(ValuesOf(block, size), (Values{1063, 1001, -1, 1779, 0}));
  GlobalFree(block);
  ClosePrinter(other);
}

// ---- reads under pressure ----

TEST_F(MyTabStoreTest, stores_answer_missing_when_memory_runs_out) {
  StoreUser(BytesOf({1001, -1, 0}));
  StoreShared(BytesOf({1063, -1, 0}));
  DWORD size = 0;
  Plat_SetGlobalAllocFault(0, 1);
  EXPECT_EQ(Tab_ReadMyTabUserValue(printer_, &size, TAB_MYTAB_DATA), nullptr);
  Plat_SetGlobalAllocFault(0, 1);
  EXPECT_EQ(Tab_ReadMyTabPrinterData(printer_, TAB_MYTAB_DATA, &size), nullptr);
  Plat_SetGlobalAllocFault(0, 0);
  BYTE* block = Tab_ReadMyTabPrinterData(printer_, TAB_MYTAB_DATA, &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, 12u);
  // Four zero bytes follow the value.
  EXPECT_EQ(ValuesOf(block, size + 4), (Values{1063, -1, 0, 0}));
  GlobalFree(block);
  EXPECT_EQ(Tab_ReadMyTabPrinterData(nullptr, TAB_MYTAB_DATA, &size), nullptr);
  EXPECT_EQ(Tab_ReadMyTabPrinterData(printer_, TAB_MYTAB_INFO, &size), nullptr);
  WCHAR path[4] = {};
  EXPECT_EQ(Tab_FormatMyTabUserKey(printer_, path, 4), 0);
  EXPECT_EQ(Tab_FormatMyTabUserKey(printer_, nullptr, 0), 0);
}

// ---- the Enter key after a popup ----

// Pages ignore the Enter key while the My Tab record's Enter-key flag is
// set, which a popup sets while it runs and clears when it ends.
TEST_F(PageTest, enter_is_ignored_only_while_the_records_enter_flag_is_set) {
  Tab_MyTabRecord record = {};
  struct Case {
    bool enterDown;
    bool record;
    DWORD marker;
    DWORD popupOpen;
    DWORD flags;
    BOOL allowed;
  } cases[] = {
      {true, true, 0, 1, 0, FALSE},
      {true, true, TAB_MYTAB_MARKER, 1, 0, FALSE},
      {true, true, TAB_MYTAB_MARKER, 0, TAB_MYTAB_REBUILD_PENDING, TRUE},
      {false, true, 0, 1, 0, TRUE},
      {true, false, 0, 1, 0, TRUE},
  };
  for (const Case& c : cases) {
    record.Marker = c.marker;
    record.bPopupOpen = c.popupOpen;
    record.Flags = c.flags;
    sheet_.state().pMyTabRecord = c.record ? &record : nullptr;
    Plat_SetKeyState(VK_RETURN, c.enterDown);
    EXPECT_EQ(Ui_AllowEnterKey(nullptr, sheet_.context()), c.allowed)
        << c.enterDown << c.record << c.marker << c.popupOpen << c.flags;
  }
  Plat_SetKeyState(VK_RETURN, FALSE);
  EXPECT_TRUE(Ui_AllowEnterKey(nullptr, nullptr));
  sheet_.state().pMyTabRecord = nullptr;
}

}  // namespace mytab_store_test
}  // namespace pages_test
