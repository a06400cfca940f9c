// The watermark stores: the built-in watermarks a printer starts with, the
// shared list in the printer's data, the user's list and order in the
// user's printer key, the sheet's working copy, and what a failed write
// leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/page_context.h"
#include "common/user_registry.h"
#include "platform/store_control.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"
#include "tools/sheet_session/sheet_session.h"
#include "uiproc/stores/watermark/watermark_stores.h"

namespace watermark_stores_test {

constexpr char16_t kMaker[] = u"ZEPHRA LUMERIS";
constexpr char16_t kPrinter[] = u"Office MFP";
constexpr char16_t kDriver[] = u"Quarten PCL XL";

std::u16string Text(const WCHAR* field, size_t chars) {
  std::u16string out;
  for (size_t i = 0; i < chars; ++i) {
    WCHAR c;
    std::memcpy(&c, reinterpret_cast<const BYTE*>(field) + i * 2, 2);
    if (!c) break;
    out.push_back(c);
  }
  return out;
}
#define TITLE(r) Text((r).szWmkTitle, 32)

Tab_WatermarkRecord Record(const char* key, const char16_t* title) {
  Tab_WatermarkRecord r = Tab_NewWatermarkTemplate;
  lstrcpynA(r.szKey, key, sizeof r.szKey);
  std::memset(r.szWmkTitle, 0, sizeof r.szWmkTitle);
  std::memcpy(r.szWmkTitle, title, std::char_traits<char16_t>::length(title) * 2);
  std::memcpy(r.szWmkStr, title, std::char_traits<char16_t>::length(title) * 2);
  return r;
}

Tab_WatermarkOrder Entry(const Tab_WatermarkRecord& r, bool shared) {
  Tab_WatermarkOrder e{};
  std::memcpy(e.szKey, r.szKey, sizeof e.szKey);
  std::memcpy(e.szName, r.szWmkTitle, sizeof e.szName);
  e.bPublic = shared ? 1 : 0;
  return e;
}

struct Listed {
  std::vector<std::u16string> titles;
  bool operator==(const Listed&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Listed& l) {
  for (const auto& t : l.titles) out << quarten_test::U8(t) << ";";
  return out;
}

class WatermarkStoreTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    Plat_SetValueWriteFault(0, 0);
    Plat_ResetSpoolerControls();
    if (printer_) ClosePrinter(printer_);
    StateRootTest::TearDown();
  }

  // A printer-data value as stored: type and bytes; type 0 when missing.
  std::pair<DWORD, std::vector<BYTE>> Data(const char16_t* name) const {
    DWORD type = 0, needed = 0;
    GetPrinterDataW(printer_, name, &type, nullptr, 0, &needed);
    std::vector<BYTE> bytes(needed);
    if (GetPrinterDataW(printer_, name, &type, bytes.data(), needed, &needed) != ERROR_SUCCESS)
      return {0, {}};
    return {type, bytes};
  }
  void SetData(const char16_t* name, const void* data, DWORD size, DWORD type = REG_BINARY) {
    ASSERT_EQ(
        SetPrinterDataW(printer_, name, type, static_cast<LPBYTE>(const_cast<void*>(data)), size),
        ERROR_SUCCESS);
  }
  HKEY UserKey(const char16_t* tail = u"") const {
    std::u16string path;
    Cfg_BuildPrinterKeyPath(kMaker, kDriver, kPrinter, &path);
    path += tail;
    HKEY key = nullptr;
    Cfg_OpenUserRegKey(TRUE, path.c_str(), &key);
    return key;
  }
  bool UserValueExists(const char16_t* tail, const char16_t* name) const {
    HKEY key = UserKey(tail);
    const bool exists =
        RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return exists;
  }

  Listed Shared() const {
    Tab_WatermarkRecord* list = nullptr;
    Listed out;
    const DWORD n = Tab_ReadSharedWatermarks(printer_, &list);
    for (DWORD i = 0; i < n; ++i) out.titles.push_back(TITLE(list[i]));
    LocalFree(list);
    return out;
  }
  Listed User() const {
    Tab_WatermarkRecord* list = nullptr;
    Listed out;
    const DWORD n = Tab_ReadUserWatermarks(kMaker, kPrinter, kDriver, &list);
    for (DWORD i = 0; i < n; ++i) out.titles.push_back(TITLE(list[i]));
    LocalFree(list);
    return out;
  }
  // The order as "S:title" / "U:title".
  Listed Order(const std::vector<Tab_WatermarkRecord>& shared,
               const std::vector<Tab_WatermarkRecord>& user) const {
    Tab_WatermarkOrder* order = nullptr;
    const DWORD n =
        Tab_ReadWatermarkOrder(kMaker, kPrinter, kDriver, static_cast<DWORD>(shared.size()),
                               shared.data(), static_cast<DWORD>(user.size()), user.data(), &order);
    Listed out;
    for (DWORD i = 0; i < n; ++i)
      out.titles.push_back((order[i].bPublic ? u"S:" : u"U:") + Text(order[i].szName, 32));
    LocalFree(order);
    return out;
  }

  HANDLE printer_ = nullptr;
};

// The built-in watermarks and the new-watermark template, field by field.
TEST(WatermarkRecords, built_in_watermarks_and_the_new_template_hold_their_values) {
  struct Row {
    const char* key;
    const char16_t* title;
    const char16_t* text;
    SHORT style;
    WORD size;
    SHORT angle;
    LONG x, y;
    WORD frame;
  };
  const Row rows[] = {
      {"WM_001", u"CONFIDENTIAL", u"Confidential", 1, 200, 0, 0, 0, 2},
      {"WM_002", u"TOP SECRET", u"Top Secret", 3, 48, 0, 28, -36, 3},
      {"WM_003", u"COPY", u"Copy", 3, 48, 0, 28, -36, 3},
      {"WM_004", u"DO NOT COPY", u"Do Not Copy", 3, 48, -45, 50, -50, 3},
      {"WM_005", u"DRAFT", u"Draft", 1, 114, 45, 0, 0, 1},
      {"WM_006", u"FINAL", u"Final", 1, 88, 45, 0, 0, 1},
      {"", u"", u"", 1, 72, 0, 0, 0, 1},  // the template
  };
  ASSERT_EQ(Tab_CountDefaultWatermarks(), 6u);
  EXPECT_EQ(Tab_DefaultWatermarks[6].szWmkTitle[0], 0);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Tab_WatermarkRecord& r = i < 6 ? Tab_DefaultWatermarks[i] : Tab_NewWatermarkTemplate;
    const Row& want = rows[i];
    SCOPED_TRACE(want.key);
    EXPECT_STREQ(r.szKey, want.key);
    EXPECT_EQ(Text(r.szWmkTitle, 32), want.title);
    EXPECT_EQ(Text(r.szWmkStr, 129), want.text);
    EXPECT_EQ(Text(r.szFontName, 32), u"Arial");
    EXPECT_EQ(+r.nStyle, want.style);
    EXPECT_EQ(+r.wSize, want.size);
    EXPECT_EQ(+r.crColor, 0x0000FF);
    EXPECT_EQ(+r.nAngle, want.angle);
    EXPECT_EQ(+r.ptWmkPos.x, want.x);
    EXPECT_EQ(+r.ptWmkPos.y, want.y);
    EXPECT_EQ(+r.ptStrPOS.x, 0);
    EXPECT_EQ(+r.ptStrPOS.y, 0);
    EXPECT_EQ(+r.wFrame, want.frame);
    EXPECT_EQ(+r.bBkGrnd, 1);
    EXPECT_EQ(+r.bFstPg, 0);
    EXPECT_EQ(+r.bMultiStamp, 0);
  }
}

// A new printer gets the six built-ins; a second registration finds them
// and writes nothing.
TEST_F(WatermarkStoreTest, registration_writes_the_built_ins_once) {
  ASSERT_TRUE(Prc_RegDefWMarkW(kPrinter));
  auto count = Data(u"WMInfoCnt");
  EXPECT_EQ(count.first, static_cast<DWORD>(REG_DWORD));
  ASSERT_EQ(count.second.size(), 4u);
  EXPECT_EQ(count.second[0], 6);
  for (int i = 1; i <= 6; ++i) {
    std::u16string name = u"WaterMark" + quarten_test::W(std::to_string(i));
    auto record = Data(name.c_str());
    EXPECT_EQ(record.first, static_cast<DWORD>(REG_BINARY)) << i;
    ASSERT_EQ(record.second.size(), 449u) << i;
    EXPECT_EQ(std::memcmp(record.second.data(), &Tab_DefaultWatermarks[i - 1], 449), 0) << i;
  }
  EXPECT_EQ(Data(u"WaterMark7").first, 0u);

  // An administrator's change survives the next initialisation.
  Tab_WatermarkRecord mine = Record("", u"Ours");
  SetData(u"WaterMark1", &mine, 449);
  ASSERT_TRUE(Prc_RegDefWMarkA("Office MFP"));
  EXPECT_EQ(Shared().titles.front(), u"Ours");
  EXPECT_FALSE(Prc_RegDefWMarkW(u"No Such Printer"));
}

// A shared list shorter than the built-ins is replaced by them; records
// past the sixth stay as they are.
TEST_F(WatermarkStoreTest, registration_over_a_short_list_keeps_records_past_the_sixth) {
  const DWORD three = 3;
  SetData(u"WMInfoCnt", &three, 4, REG_DWORD);
  Tab_WatermarkRecord extra = Record("", u"Seventh");
  SetData(u"WaterMark7", &extra, 449);
  EXPECT_EQ(Tab_RegisterDefaultWatermarks(printer_), 6u);
  EXPECT_EQ(
      Shared(),
      (Listed{{u"CONFIDENTIAL", u"TOP SECRET", u"COPY", u"DO NOT COPY", u"DRAFT", u"FINAL"}}));
  EXPECT_EQ(Data(u"WaterMark7").second.size(), 449u);
}

// Damaged lists read as empty; a good one reads whole.
TEST_F(WatermarkStoreTest, a_damaged_list_reads_as_empty) {
  struct Case {
    const char* what;
    DWORD count;
    std::vector<DWORD> sizes;  // of the records 1, 2, ...
    size_t expected;
  };
  const Case cases[] = {
      {"whole", 3, {449, 449, 449}, 3},
      {"seventh record 300 bytes", 7, {449, 449, 449, 449, 449, 449, 300}, 0},
      {"a record missing", 3, {449, 449}, 0},
      {"a record one byte long", 2, {449, 450}, 0},
      {"no records", 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetData(u"WMInfoCnt", &c.count, 4, REG_DWORD);
    HKEY user = UserKey();
    RegSetValueExW(user, u"WMInfoCnt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&c.count), 4);
    for (DWORD i = 1; i <= 8; ++i) {
      std::u16string name = u"WaterMark" + quarten_test::W(std::to_string(i));
      DeletePrinterDataW(printer_, name.c_str());
      RegDeleteValueW(user, name.c_str());
      if (i > c.sizes.size()) continue;
      std::vector<BYTE> bytes(c.sizes[i - 1], 0x41);
      SetData(name.c_str(), bytes.data(), c.sizes[i - 1]);
      RegSetValueExW(user, name.c_str(), 0, REG_BINARY, bytes.data(), c.sizes[i - 1]);
    }
    RegCloseKey(user);
    EXPECT_EQ(Shared().titles.size(), c.expected);
    EXPECT_EQ(User().titles.size(), c.expected);
  }
}

// The display order: stored entries that still name a watermark, then
// every watermark not named yet, shared ones first. Keys identify the
// built-ins; titles (case counts) the user's own.
TEST_F(WatermarkStoreTest, the_order_keeps_named_entries_and_appends_the_rest) {
  std::vector<Tab_WatermarkRecord> shared = {Tab_DefaultWatermarks[0], Tab_DefaultWatermarks[4]};
  std::vector<Tab_WatermarkRecord> user = {Record("", u"Draft"), Record("", u"draft")};
  EXPECT_EQ(Order(shared, user), (Listed{{u"S:CONFIDENTIAL", u"S:DRAFT", u"U:Draft", u"U:draft"}}));

  // An administrator retitled the built-in "DRAFT": its entry still names it.
  Tab_WatermarkRecord retitled = Tab_DefaultWatermarks[4];
  Tab_WatermarkOrder stored[] = {
      Entry(user[1], false),
      Entry(Tab_DefaultWatermarks[4], true),
      Entry(Record("", u"Gone"), false),
      // A keyed entry never names a record without a key of the same title.
      Entry(Record("WM_009", u"Draft"), false),
  };
  ASSERT_EQ(Tab_WriteWatermarkOrder(kMaker, kPrinter, kDriver, stored, 4), 1);
  std::memset(retitled.szWmkTitle, 0, sizeof retitled.szWmkTitle);
  std::memcpy(retitled.szWmkTitle, u"Preliminary", 22);
  shared[1] = retitled;
  EXPECT_EQ(Order(shared, user), (Listed{{u"U:draft", u"S:DRAFT", u"S:CONFIDENTIAL", u"U:Draft"}}));
}

// A stored record whose key and title fill their fields to the last byte
// reads back cut to what an order entry holds, so the entry made from it
// still names it: the order stays as the user left it.
TEST_F(WatermarkStoreTest, records_filling_their_fields_keep_their_place_in_the_order) {
  Tab_WatermarkRecord full = Record("", u"");
  std::memset(full.szKey, 'K', sizeof full.szKey);
  for (size_t i = 0; i < 32; ++i)
    std::memcpy(reinterpret_cast<BYTE*>(full.szWmkTitle) + i * 2, u"T", 2);
  const Tab_WatermarkRecord plain = Tab_DefaultWatermarks[1];
  const std::vector<Tab_WatermarkRecord> stored = {full, plain};
  ASSERT_EQ(Tab_WriteSharedWatermarks(kPrinter, stored.data(), 2), 1);

  Tab_WatermarkRecord* list = nullptr;
  ASSERT_EQ(Tab_ReadSharedWatermarks(printer_, &list), 2u);
  const std::vector<Tab_WatermarkRecord> shared(list, list + 2);
  LocalFree(list);
  EXPECT_EQ(std::string(shared[0].szKey), std::string(31, 'K'));
  EXPECT_EQ(TITLE(shared[0]), std::u16string(31, u'T'));

  Tab_WatermarkOrder* order = nullptr;
  ASSERT_EQ(Tab_ReadWatermarkOrder(kMaker, kPrinter, kDriver, 2, shared.data(), 0, nullptr, &order),
            2u);
  ASSERT_EQ(Tab_WriteWatermarkOrder(kMaker, kPrinter, kDriver, order, 2), 1);
  LocalFree(order);
  const Listed expected{{u"S:" + std::u16string(31, u'T'), u"S:TOP SECRET"}};
  EXPECT_EQ(Order(shared, {}), expected);
}

// Writers and readers agree, and a shorter list leaves nothing of the
// longer one readable.
TEST_F(WatermarkStoreTest, lists_read_back_as_written_and_shrink_cleanly) {
  std::vector<Tab_WatermarkRecord> three = {Record("", u"A"), Record("", u"B"), Record("", u"C")};
  std::vector<Tab_WatermarkRecord> one = {Record("", u"Z")};
  ASSERT_EQ(Tab_WriteSharedWatermarks(kPrinter, three.data(), 3), 1);
  ASSERT_EQ(Tab_WriteUserWatermarks(kMaker, kPrinter, kDriver, three.data(), 3), 1);
  EXPECT_EQ(Shared(), (Listed{{u"A", u"B", u"C"}}));
  EXPECT_EQ(User(), (Listed{{u"A", u"B", u"C"}}));
  ASSERT_EQ(Tab_WriteSharedWatermarks(kPrinter, one.data(), 1), 1);
  ASSERT_EQ(Tab_WriteUserWatermarks(kMaker, kPrinter, kDriver, one.data(), 1), 1);
  EXPECT_EQ(Shared(), (Listed{{u"Z"}}));
  EXPECT_EQ(User(), (Listed{{u"Z"}}));
  // The shared records past the list are emptied, the user's deleted.
  EXPECT_EQ(Data(u"WaterMark2").first, static_cast<DWORD>(REG_BINARY));
  EXPECT_TRUE(Data(u"WaterMark2").second.empty());
  EXPECT_FALSE(UserValueExists(u"", u"WaterMark2"));

  Tab_WatermarkOrder entries[] = {Entry(three[0], false), Entry(three[1], false),
                                  Entry(three[2], false)};
  ASSERT_EQ(Tab_WriteWatermarkOrder(kMaker, kPrinter, kDriver, entries, 3), 1);
  ASSERT_EQ(Tab_WriteWatermarkOrder(kMaker, kPrinter, kDriver, entries + 2, 1), 1);
  EXPECT_TRUE(UserValueExists(u"\\WMOrder", u"WMOrder00"));
  EXPECT_FALSE(UserValueExists(u"\\WMOrder", u"WMOrder01"));
  EXPECT_EQ(Tab_WriteWatermarkOrder(kMaker, kPrinter, kDriver, nullptr, 0), 1);
  EXPECT_FALSE(UserValueExists(u"\\WMOrder", u"WMOrder00"));
}

// Only users who may administer the printer change the shared list.
TEST_F(WatermarkStoreTest, the_shared_list_needs_the_administer_right) {
  std::vector<Tab_WatermarkRecord> two = {Record("", u"A"), Record("", u"B")};
  ASSERT_EQ(Tab_WriteSharedWatermarks(kPrinter, two.data(), 2), 1);
  Plat_SetPrinterAccessDenied(kPrinter, PRINTER_ACCESS_ADMINISTER);
  std::vector<Tab_WatermarkRecord> other = {Record("", u"X")};
  EXPECT_EQ(Tab_WriteSharedWatermarks(kPrinter, other.data(), 1), 0);
  EXPECT_EQ(Shared(), (Listed{{u"A", u"B"}}));
}

// A change of a stored value fails at each step of each writer in turn:
// the writer reports it and the stored list is the old one, whole. When
// every change from that step on fails (nothing can be put back), the list
// still reads whole.
TEST_F(WatermarkStoreTest, a_failed_write_at_any_step_keeps_the_old_list) {
  std::vector<Tab_WatermarkRecord> oldList = {Record("", u"Old 1"), Record("", u"Old 2"),
                                              Record("", u"Old 3")};
  std::vector<Tab_WatermarkRecord> longer = {Record("", u"New 1"), Record("", u"New 2"),
                                             Record("", u"New 3"), Record("", u"New 4")};
  std::vector<Tab_WatermarkRecord> shorter = {Record("", u"New 1")};
  std::vector<Tab_WatermarkOrder> oldOrder, newOrder;
  for (auto& r : oldList) oldOrder.push_back(Entry(r, false));
  for (auto& r : longer) newOrder.push_back(Entry(r, false));

  struct Writer {
    const char* what;
    std::function<void()> setUp;
    std::function<int()> write;
    std::function<Listed()> read;
  };
  auto writeShared = [&](const std::vector<Tab_WatermarkRecord>& l) {
    return Tab_WriteSharedWatermarks(kPrinter, l.data(), static_cast<DWORD>(l.size()));
  };
  auto writeUser = [&](const std::vector<Tab_WatermarkRecord>& l) {
    return Tab_WriteUserWatermarks(kMaker, kPrinter, kDriver, l.data(),
                                   static_cast<DWORD>(l.size()));
  };
  auto writeOrder = [&](const std::vector<Tab_WatermarkOrder>& l) {
    return Tab_WriteWatermarkOrder(kMaker, kPrinter, kDriver, l.data(),
                                   static_cast<DWORD>(l.size()));
  };
  // The order as stored, entry by entry, until the first missing one.
  auto storedOrder = [&] {
    Listed out;
    HKEY key = UserKey(u"\\WMOrder");
    for (int i = 0;; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "WMOrder%02d", i);
      Tab_WatermarkOrder e{};
      DWORD size = sizeof e;
      if (RegQueryValueExW(key, quarten_test::W(name).c_str(), nullptr, nullptr,
                           reinterpret_cast<BYTE*>(&e), &size) != ERROR_SUCCESS)
        break;
      out.titles.push_back(Text(e.szName, 32));
    }
    RegCloseKey(key);
    return out;
  };
  const Writer writers[] = {
      {"shared, longer", [&] { writeShared(oldList); }, [&] { return writeShared(longer); },
       [&] { return Shared(); }},
      {"shared, shorter", [&] { writeShared(oldList); }, [&] { return writeShared(shorter); },
       [&] { return Shared(); }},
      {"user, longer", [&] { writeUser(oldList); }, [&] { return writeUser(longer); },
       [&] { return User(); }},
      {"user, shorter", [&] { writeUser(oldList); }, [&] { return writeUser(shorter); },
       [&] { return User(); }},
      {"order", [&] { writeOrder(oldOrder); }, [&] { return writeOrder(newOrder); }, storedOrder},
      {"registration", [&] { writeShared(oldList); },
       [&] { return Tab_RegisterDefaultWatermarks(printer_) != 0 ? 1 : 0; },
       [&] { return Shared(); }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.what);
    for (DWORD step = 0;; ++step) {
      SCOPED_TRACE("failing change " + std::to_string(step));
      ASSERT_LT(step, 40u);
      w.setUp();
      const Listed before = w.read();
      ASSERT_FALSE(before.titles.empty());
      Plat_SetValueWriteFault(step, 1);
      const int result = w.write();
      Plat_SetValueWriteFault(0, 0);
      if (result) {
        EXPECT_NE(w.read(), before);
        break;  // the writer needed fewer changes than step + 1
      }
      EXPECT_EQ(w.read(), before);

      // Every change from this step on fails.
      w.setUp();
      Plat_SetValueWriteFault(step, 1000);
      EXPECT_EQ(w.write(), 0);
      Plat_SetValueWriteFault(0, 0);
      EXPECT_EQ(w.read().titles.size(), before.titles.size());
    }
  }
}

// The sheet's working copy: loaded from the three stores with faces the
// screen has, and written back.
TEST_F(WatermarkStoreTest, the_sheet_lists_load_and_save) {
  Cfg_SetMakerName(kMaker);
  ASSERT_TRUE(Prc_RegDefWMarkW(kPrinter));
  Tab_WatermarkRecord mine = Record("", u"Mine");
  std::memset(mine.szFontName, 0, sizeof mine.szFontName);
  std::memcpy(mine.szFontName, u"No Such Face", 24);
  ASSERT_EQ(Tab_WriteUserWatermarks(kMaker, kPrinter, kDriver, &mine, 1), 1);
  Tab_WatermarkOrder first = Entry(mine, false);
  ASSERT_EQ(Tab_WriteWatermarkOrder(kMaker, kPrinter, kDriver, &first, 1), 1);

  quarten_test::SheetSession sheet(printer_);
  Tab_LoadSheetWatermarkLists(sheet.context());
  Ui_PageState& state = sheet.state();
  ASSERT_EQ(state.nSharedWatermarks, 6u);
  ASSERT_EQ(state.nUserWatermarks, 1u);
  ASSERT_EQ(state.nWatermarkOrder, 7u);
  EXPECT_EQ(Text(state.pWatermarkOrder[0].szName, 32), u"Mine");
  EXPECT_EQ(Text(state.pWatermarkOrder[1].szName, 32), u"CONFIDENTIAL");
  EXPECT_EQ(Text(state.pUserWatermarks[0].szFontName, 32), u"Arial");

  // Reversed order, and the user's watermark renamed.
  std::swap(state.pWatermarkOrder[0], state.pWatermarkOrder[6]);
  std::memcpy(state.pUserWatermarks[0].szWmkTitle, u"Ours", 10);
  std::memcpy(state.pWatermarkOrder[6].szName, u"Ours", 10);
  EXPECT_EQ(Tab_SaveSheetWatermarkLists(sheet.context()), 1);
  Tab_LoadSheetWatermarkLists(sheet.context());
  EXPECT_EQ(Text(state.pWatermarkOrder[0].szName, 32), u"FINAL");
  EXPECT_EQ(Text(state.pWatermarkOrder[6].szName, 32), u"Ours");

  // A user who may not administer the printer stores the own list only,
  // and that is a success.
  Plat_SetPrinterAccessDenied(kPrinter, PRINTER_ACCESS_ADMINISTER);
  state.nSharedWatermarks = 2;
  EXPECT_EQ(Tab_SaveSheetWatermarkLists(sheet.context()), 1);
  EXPECT_EQ(Shared().titles.size(), 6u);
  Tab_FreeSheetWatermarkLists(sheet.context());
  EXPECT_EQ(state.pSharedWatermarks, nullptr);
}

}  // namespace watermark_stores_test
