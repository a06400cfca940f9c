// The printer's entry paper names and paper profiles as the sheet keeps
// them: their per-user registry stores (exact sizes, checksum, damaged
// values refused whole), the popup that lists them and fetches them again
// (template 3002, opened by the Basics page's select button of a real
// sheet) in its two forms, and its third form, opened by the Custom Paper
// Setting popup of the printer's Setting page, that registers user-size
// profiles as custom papers. Pictures are kept when QUARTEN_KEEP_PICTURES
// names a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "common/auth/store_keys.h"
#include "common/bdc_records.h"
#include "common/custom_paper.h"
#include "common/device_config.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "common/section_reading.h"
#include "common/tray_sections.h"
#include "common/user_registry.h"
#include "platform/plat_control.h"
#include "platform/win_bdc.h"
#include "platform/win_commctrl.h"
#include "platform/win_locale.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "tests/uiproc/pages/fixtures/page_lists.h"
#include "tools/fake_quartenb/fake_quartenb.h"
#include "uiproc/devcomm/blob_checksum.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/pages/basics_page.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/pages/settings_page.h"
#include "uiproc/popups/combo_tips.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/custom_paper_popup.h"
#include "uiproc/popups/custom_paper_profiles.h"
#include "uiproc/popups/paper_select_lists.h"
#include "uiproc/stores/paper/entry_paper_names.h"
#include "uiproc/stores/paper/paper_list_stores.h"
#include "uiproc/stores/paper/paper_profile_store.h"

namespace pages_test {
namespace paper_select_popup_test {

// ---- the registry stores ----

TEST(BlobChecksum, adds_padded_words_and_the_length) {
  // The bytes 61 62 63 are padded with a zero to the little-endian word 0x00636261, and the length
  // 3 is added, which gives 0x00636264. In the next check the fifth byte makes a word of its own,
  // 1, and the length adds 5.
  EXPECT_EQ(Bidi_CalcBlobChecksum("abc", 3), 0x00636264u);
  EXPECT_EQ(Bidi_CalcBlobChecksum("abcd\x01", 5), 0x64636261u + 1 + 5);
  // Without data the sum is 0 whatever length is passed; the length 3 is not added.
  EXPECT_EQ(Bidi_CalcBlobChecksum(nullptr, 3), 0u);
  EXPECT_EQ(Bidi_CalcBlobChecksum("", 0), 0u);
  // Wrap-around.
  const BYTE ones[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0};
  // The words are 0xFFFFFFFF and 2. Their sum wraps around to 1 in 32 bits, and the length 8 makes
  // it 9.
  EXPECT_EQ(Bidi_CalcBlobChecksum(ones, 8), 0x1u + 8);
}

TEST(ListStoreShapes, sizes_are_the_stored_ones) {
  // The 4 bytes are the checksum stored behind the rows. A stored list of another length is
  // refused as damaged, so a change to the size or the number of rows in a shape makes the lists
  // that users already have unreadable.
  EXPECT_EQ(Pop_EntryPaperStoreShape().RowsBytes + 4, 95608u);
  EXPECT_EQ(Pop_PaperProfileStoreShape().RowsBytes + 4, 100204u);
  // The names are part of the stored format as well: under another name the reader would find the
  // value absent.
  EXPECT_EQ(std::u16string(Pop_EntryPaperStoreShape().CountName), u"EntryPaperNameNum");
  EXPECT_EQ(std::u16string(Pop_EntryPaperStoreShape().ListName), u"EntryPaperNameList");
  EXPECT_EQ(std::u16string(Pop_PaperProfileStoreShape().CountName), u"PaperProfileNum");
  EXPECT_EQ(std::u16string(Pop_PaperProfileStoreShape().ListName), u"PaperProfileList");
}

// Gives each test an open key in a state root of its own. Value, Has and Put go to the registry
// directly and not through the store functions, so the tests can see the raw bytes and damage
// them.
class ListStoreTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    ASSERT_EQ(Cfg_OpenUserRegKey(TRUE, u"Software\\Store Test", &key_), ERROR_SUCCESS);
  }
  void TearDown() override {
    if (key_) RegCloseKey(key_);
    StateRootTest::TearDown();
  }
  // A patterned row image of the shape.
  static std::vector<BYTE> Rows(const Pop_ListStoreShape& shape) {
    std::vector<BYTE> rows(shape.RowsBytes);
    // The term i / 251 keeps the pattern from repeating every 256 bytes: byte 0 is 0, while byte
    // 256 is 1792 + 1, cut to 1. Rows shifted by a whole block would therefore be noticed.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<BYTE>(i * 7 + i / 251);
    return rows;
  }
  // Asks for the size first and then reads that many bytes. A missing value gives an empty vector
  // and leaves type untouched; an empty value looks the same, so Has is the one to ask whether a
  // value exists.
  std::vector<BYTE> Value(LPCWSTR name, DWORD* type = nullptr) const {
    DWORD size = 0, t = 0;
    if (RegQueryValueExW(key_, name, nullptr, &t, nullptr, &size) != ERROR_SUCCESS) return {};
    std::vector<BYTE> bytes(size);
    RegQueryValueExW(key_, name, nullptr, &t, bytes.data(), &size);
    if (type) *type = t;
    return bytes;
  }
  bool Has(LPCWSTR name) const {
    DWORD size = 0;
    return RegQueryValueExW(key_, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
  }
  void Put(LPCWSTR name, DWORD type, const std::vector<BYTE>& bytes) {
    ASSERT_EQ(RegSetValueExW(key_, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  }
  HKEY key_ = nullptr;
};

TEST_F(ListStoreTest, a_written_store_reads_back_whole) {
  for (const Pop_ListStoreShape* shape :
       {&Pop_EntryPaperStoreShape(), &Pop_PaperProfileStoreShape()}) {
    // Narrows the first 12 characters of the list's value name for the trace, "EntryPaperNa" or
    // "PaperProfile", which is enough to tell the two shapes apart.
    SCOPED_TRACE(std::string(shape->ListName, shape->ListName + 12));
    const std::vector<BYTE> rows = Rows(*shape);
    // A count of 17 goes with a row image that is filled to its end. The whole image is stored and
    // read back, not only the first 17 rows.
    ASSERT_TRUE(Pop_WriteListStore(key_, *shape, rows.data(), 17));
    DWORD type = 0;
    const std::vector<BYTE> list = Value(shape->ListName, &type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    ASSERT_EQ(list.size(), shape->RowsBytes + 4);
    // The sum covers the rows alone and lies directly behind them. The count is a value of its own
    // and is not part of it.
    const DWORD sum = Bidi_CalcBlobChecksum(rows.data(), shape->RowsBytes);
    EXPECT_EQ(std::memcmp(list.data() + shape->RowsBytes, &sum, 4), 0);
    const std::vector<BYTE> count = Value(shape->CountName, &type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(count, (std::vector<BYTE>{17, 0, 0, 0}));

    // The buffer and the count start with values the store does not hold, so a reader that left
    // one of them untouched would be caught.
    std::vector<BYTE> read(shape->RowsBytes, 0xEE);
    DWORD n = 99;
    EXPECT_EQ(Pop_ReadListStore(key_, *shape, read.data(), &n), POP_LIST_READ);
    EXPECT_EQ(n, 17u);
    EXPECT_EQ(read, rows);
    // A count the store cannot hold is not written.
    EXPECT_FALSE(Pop_WriteListStore(key_, *shape, rows.data(), shape->Capacity + 1));
  }
}

// Every damaged pair is deleted whole, and the store reads as empty: the
// count 0 and the rows zeroed, never a part of the list.
TEST_F(ListStoreTest, damaged_values_delete_both_and_leave_an_empty_store) {
  struct Case {
    const char* what;
    // Gets both values and their types by reference. Each case changes one of them and leaves the
    // rest valid, so it is that one check of the reader that has to refuse the pair.
    std::function<void(std::vector<BYTE>& count, DWORD& countType, std::vector<BYTE>& list,
                       DWORD& listType, const Pop_ListStoreShape& shape)>
        damage;
  };
  const Case cases[] = {
      {"list one byte short", [](auto&, auto&, auto& list, auto&, auto&) { list.pop_back(); }},
      {"list one byte long", [](auto&, auto&, auto& list, auto&, auto&) { list.push_back(0); }},
      {"list half long",
       [](auto&, auto&, auto& list, auto&, auto&) { list.resize(list.size() / 2); }},
      {"first byte flipped", [](auto&, auto&, auto& list, auto&, auto&) { list[0] ^= 0x01; }},
      {"last row byte flipped",
       [](auto&, auto&, auto& list, auto&, auto& s) { list[s.RowsBytes - 1] ^= 0x80; }},
      {"checksum byte flipped",
       [](auto&, auto&, auto& list, auto&, auto& s) { list[s.RowsBytes + 3] ^= 0x10; }},
      {"list of another type",
       [](auto&, auto&, auto&, DWORD& listType, auto&) { listType = REG_SZ; }},
      {"count of eight bytes", [](auto& count, auto&, auto&, auto&, auto&) { count.resize(8); }},
      {"count of two bytes", [](auto& count, auto&, auto&, auto&, auto&) { count.resize(2); }},
      {"count as binary",
       [](auto&, DWORD& countType, auto&, auto&, auto&) { countType = REG_BINARY; }},
      {"count past the store",
       [](auto& count, auto&, auto&, auto&, auto& s) {
         // One more than the store can hold. The list and its checksum stay valid here, so only
         // the range check on the count can find this.
         const DWORD n = s.Capacity + 1;
         std::memcpy(count.data(), &n, 4);
       }},
      {"count negative", [](auto& count, auto&, auto&, auto&,
                            auto&) { std::fill(count.begin(), count.end(), 0xFF); }},
  };
  for (const Pop_ListStoreShape* shape :
       {&Pop_EntryPaperStoreShape(), &Pop_PaperProfileStoreShape()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " / " +
                   std::string(shape->ListName, shape->ListName + 12));
      const std::vector<BYTE> rows = Rows(*shape);
      // A good pair is written anew for each case, because the read at the end of the previous
      // case deleted both values.
      ASSERT_TRUE(Pop_WriteListStore(key_, *shape, rows.data(), 3));
      std::vector<BYTE> count = Value(shape->CountName);
      std::vector<BYTE> list = Value(shape->ListName);
      DWORD countType = REG_DWORD, listType = REG_BINARY;
      c.damage(count, countType, list, listType, *shape);
      // Both values go back by raw registry writes, since Pop_WriteListStore would produce a valid
      // checksum and valid types again.
      Put(shape->CountName, countType, count);
      Put(shape->ListName, listType, list);
      std::vector<BYTE> read(shape->RowsBytes, 0xEE);
      DWORD n = 99;
      EXPECT_EQ(Pop_ReadListStore(key_, *shape, read.data(), &n), POP_LIST_DAMAGED);
      // The outputs started as 99 and 0xEE, so the zeros below were written by the reader. A
      // caller that ignores the result still gets an empty list.
      EXPECT_EQ(n, 0u);
      EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](BYTE b) { return b == 0; }));
      EXPECT_FALSE(Has(shape->CountName));
      EXPECT_FALSE(Has(shape->ListName));
    }
  }
}

TEST_F(ListStoreTest, a_missing_value_is_left_alone) {
  const Pop_ListStoreShape& shape = Pop_EntryPaperStoreShape();
  std::vector<BYTE> read(shape.RowsBytes, 0xEE);
  DWORD n = 99;
  // The key is still empty here: an absent store also reports the count 0, but with a result that
  // differs from a damaged one.
  EXPECT_EQ(Pop_ReadListStore(key_, shape, read.data(), &n), POP_LIST_ABSENT);
  EXPECT_EQ(n, 0u);
  // A count without its list: nothing to delete, nothing read.
  Put(shape.CountName, REG_DWORD, {2, 0, 0, 0});
  // Filled again so that the zeros checked below come from the second read and not from the first.
  read.assign(shape.RowsBytes, 0xEE);
  EXPECT_EQ(Pop_ReadListStore(key_, shape, read.data(), &n), POP_LIST_ABSENT);
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](BYTE b) { return b == 0; }));
  // Unlike a damaged pair, an incomplete one is not cleaned up: the lone count is still in the
  // registry.
  EXPECT_TRUE(Has(shape.CountName));
}

// ---- the popups on a real sheet ----

constexpr int kSelectButton = TAB_BASICS_ENTRY_NAME_SELECT;

// What the scripted device answers. The Scripted functions read it and a test changes it between
// calls; the defaults describe a device that answers every request, with empty lists.
struct DeviceScript {
  // infoOk, statusOk and trayOk are results of the calls, where 0 means failure. answered is
  // handed out through a parameter instead, so a call can succeed and still report that the device
  // gave no information.
  int infoOk = 1, answered = 1, statusOk = 1, trayOk = 1;
  std::vector<Bdc_EntryPaperNameRow> names;
  std::vector<Bdc_PaperProfileRow> profiles;
  // Tray keyword -> the name the device reports for it.
  std::vector<std::pair<std::string, std::u16string>> trays;
  // Counted on entry, so refused calls count too. A test sets a counter to 0 and checks later that
  // no request was made.
  int infoCalls = 0, statusCalls = 0;
};
// Global because the device library's entries are plain function pointers without a context
// argument. SetUp of the fixture resets it, so nothing passes from one test to the next.
DeviceScript g_device;

// Answers two kinds of request: with a tray table it is the tray request, which trayOk can refuse
// on its own, and without one it is the plain information request.
int ScriptedInfo(DWORD, int, LPCSTR, int* answered, int, MibOptionAnswerRow*, int trayCount,
                 Bdc_TrayAnswerRow* trays, LPCSTR, Bdc_WaitRequest*) {
  ++g_device.infoCalls;
  if (answered) *answered = g_device.answered;
  if (trays && !g_device.trayOk) return 0;
  // Fills only the rows whose tray keyword is in the script. At most 127 characters are copied and
  // no terminator, so the caller has to pass zeroed rows.
  for (int i = 0; trays && i < trayCount; ++i)
    for (const auto& [keyword, name] : g_device.trays)
      if (keyword == trays[i].TrayName)
        std::memcpy(trays[i].PaperText, name.data(),
                    std::min<size_t>(name.size(), 127) * sizeof(WCHAR));
  return g_device.infoOk;
}
// On refusal it returns 0 and leaves rows and count alone. Otherwise it copies all scripted names,
// so the caller's buffer must be large enough for them.
int ScriptedNames(LPCSTR, int* count, Bdc_EntryPaperNameRow* rows, LPCSTR) {
  ++g_device.statusCalls;
  if (!g_device.statusOk) return 0;
  std::copy(g_device.names.begin(), g_device.names.end(), rows);
  *count = static_cast<int>(g_device.names.size());
  return 1;
}
// Works as ScriptedNames does, with the profiles, and shares statusOk and the call counter with
// it: a refusal applies to both lists.
int ScriptedProfiles(LPCSTR, int* count, Bdc_PaperProfileRow* rows, LPCSTR) {
  ++g_device.statusCalls;
  if (!g_device.statusOk) return 0;
  std::copy(g_device.profiles.begin(), g_device.profiles.end(), rows);
  *count = static_cast<int>(g_device.profiles.size());
  return 1;
}

// Fills a fixed field as a device record holds it: zeros first, then the text cut to N. A text of
// N or more characters fills the field and leaves no terminator.
template <size_t N>
void Put(CHAR (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N));
}
// The same for wide fields: N counts characters, so the byte counts are scaled by the size of
// WCHAR.
template <size_t N>
void Put(WCHAR (&field)[N], const std::u16string& text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min(text.size(), N) * sizeof(WCHAR));
}

// The keyword of the model table's row with that id.
template <typename Row>
std::string KeywordOf(const Row* rows, int id) {
  // The model's tables end with a row whose keyword is empty. A null table or an id that is not
  // found gives an empty string.
  for (size_t i = 0; rows && rows[i].Head.Keyword[0]; ++i)
    if (rows[i].Head.Value == id) return rows[i].Head.Keyword;
  return {};
}
template <typename Row>
int IdAt(const Row* rows, size_t index) {
  return rows[index].Head.Value;
}

// Base of the popup tests: a sheet session on a test printer with the shipped model's defaults,
// and a device library whose three requests go to the Scripted functions. DeviceNames and
// DeviceProfiles fill the script; without them the device answers with empty lists.
class PaperSelectTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults());
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    session_ = &NewSession(printer_);
    DMode_CopyDefaultOemDev(&session_->settings());
    pages_test::StoreReadCommunity(printer_, "office-read");
    auto& lib = const_cast<Cfg_DeviceLibFunctions&>(*Cfg_GetDeviceLibFunctions());
    // The table is shared by the whole process and changed in place, so the copy has to be taken
    // before the first entry is replaced. TearDown writes it back.
    saved_ = lib;
    // The cast drops the signature. Each Scripted function must keep exactly the parameters with
    // which the library's callers call the entry, because the compiler no longer compares them.
    lib.DDProc_GetPrinterInfo_MIB2 = reinterpret_cast<FARPROC>(&ScriptedInfo);
    lib.DDProc_EntryPaperNameStatus = reinterpret_cast<FARPROC>(&ScriptedNames);
    lib.DDProc_PaperProFileStatus = reinterpret_cast<FARPROC>(&ScriptedProfiles);
    g_device = {};
    config_->SNMP_MIBResendTime = 0;
    config_->EntryPaperName = 1;
    // Known texts for the messages the tests compare word for word. The %s in the last two takes
    // the name of the paper.
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 153, u"The printer gave no information.");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 154, u"The printer could not be reached.");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 449, u"%s is taken. Replace it?");
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 450, u"A form %s exists. Add it anyway?");
    LoadModelTexts(
        {"Dlg_EntryNameSelect", "Dlg_UpdatePaperProFile", "Dlg_DeviceCustomPaper", "Property_0"});
    // The model's list texts as the start-up loads them.
    Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(file, nullptr);
    // The rows are shared built-in lists and get the model's words in place. Column texts and the
    // "none" choices come from them, and Cfg_ResetBuiltinLists in TearDown undoes this.
    for (const char* section : {"SelectEntryPaperName", "SelectViewName", "PaperProFileViewName",
                                "PaperProFileNoSet", "PaperProfile_Dir", "PaperProFile_UserPaper"})
      if (const Cfg_BuiltinList* list = Cfg_FindBuiltinList(section))
        Kpd_RelabelOptionRows(file, section, list->Rows, list->RowSize);
    Kpd_CloseFile(file);
    // The tests count message boxes from 0, so boxes shown during the setup must not be left over.
    Plat_ClearMessageBoxes();
  }
  void TearDown() override {
    const_cast<Cfg_DeviceLibFunctions&>(*Cfg_GetDeviceLibFunctions()) = saved_;
    Cfg_ResetBuiltinLists();
    Plat_ClearMessageBoxes();
    ModelPageTest::TearDown();
    // Closed after the base class has finished, because the sheet session was made on this handle.
    if (printer_) ClosePrinter(printer_);
  }
  const void* Context() { return session_->context(); }
  OEMDEV& S() { return session_->settings(); }
  HWND OpenBasics() {
    HWND shown = OpenPages(*session_, {{200, Prc_DocPaper1Proc}, {201, FixtureBasicsProc}});
    // Handles the messages that were posted while the sheet opened, so that a test starts from a
    // settled page.
    Plat_PumpMessages();
    return shown;
  }
  // The names on the device: a few entries with the model's media, the
  // first two held by trays.
  void DeviceNames() {
    const Cfg_DeviceConfig& c = *config_;
    const std::u16string names[] = {u"Letterhead 90g", u"Recycled Blue", u"Card Stock Ivory",
                                    u"Transparency", u"Envelope DL"};
    // The media repeat in cycles: types by i % 3, weights and colours by i % 2. The names at
    // indexes 1 and 2 therefore have different types, and the test that swaps their types relies
    // on that.
    for (size_t i = 0; i < std::size(names); ++i) {
      Bdc_EntryPaperNameRow row = {};
      // The device sends the number as text, "101" to "105". It is separate from the row's
      // position in the sheet's store, which counts from 1.
      Put(row.Number, std::to_string(101 + i));
      Put(row.Name, names[i]);
      Put(row.MediaType, c.MediaType[i % 3].Head.Keyword);
      Put(row.Weight, c.MediaWeightList[i % 2].Head.Keyword);
      Put(row.Colour, c.MediaColorList[i % 2].Head.Keyword);
      Put(row.PrePunched, c.MediaPrePunchedList[0].Head.Keyword);
      g_device.names.push_back(row);
    }
    // The first two trays of the model (the automatic source left out).
    std::vector<std::string> trays;
    for (size_t i = 0; c.InTray[i].Head.Keyword[0] && trays.size() < 2; ++i)
      if (c.InTray[i].Head.Value != 7) trays.push_back(c.InTray[i].Head.Keyword);
    ASSERT_EQ(trays.size(), 2u);
    // Both trays report the first name, so "Letterhead 90g" is held by two trays and the other
    // four names by none. The tray column of the list shows both cases.
    g_device.trays = {{trays[0], names[0]}, {trays[1], names[0]}};
    trayNames_ = trays;
  }
  // Profiles: user sizes and fixed sizes, long names among them.
  void DeviceProfiles() {
    const Cfg_DeviceConfig& c = *config_;
    // An empty string means not found yet; the loop below keeps the first user size and the first
    // fixed size of the model.
    std::string user, fixed;
    for (size_t i = 0; c.OutPaperSize[i].Head.Keyword[0]; ++i) {
      if (c.OutPaperSize[i].Head.Value == CFG_PAPER_ID_USER && user.empty())
        user = c.OutPaperSize[i].Head.Keyword;
      // A size of its own, not one that follows the original.
      if (c.OutPaperSize[i].Head.Value != CFG_PAPER_ID_USER && c.OutPaperSize[i].Head.Value < 357 &&
          fixed.empty())
        fixed = c.OutPaperSize[i].Head.Keyword;
    }
    struct P {
      int number;
      std::u16string name;
      bool userSize;
      int width, length;
    };
    // The numbers are out of order on purpose: the lists keep the device's order 12, 3, 7, 5,
    // while registering custom papers sorts by number. Only number 3 has a fixed size, which the
    // form for custom papers leaves out.
    const P profiles[] = {{12, u"A", true, 210000, 297000},
                          {3, u"Glossy Brochure", false, 210000, 297000},
                          {7, u"Banner Stock for the Spring Campaign", true, 330200, 482600},
                          {5, u"Coated Thick", true, 148000, 210000}};
    for (const P& p : profiles) {
      Bdc_PaperProfileRow row = {};
      row.Number = p.number;
      Put(row.Name, p.name);
      Put(row.PaperSize, p.userSize ? user : fixed);
      Put(row.Keyword148, c.MediaType[1].Head.Keyword);
      Put(row.Weight, c.MediaWeightList[1].Head.Keyword);
      Put(row.Colour, c.MediaColorList[0].Head.Keyword);
      Put(row.PrePunched, c.MediaPrePunchedList[0].Head.Keyword);
      Put(row.Keyword140, c.WeightUnitDoc[0].Head.Keyword);
      // Value164 carries the width and Value160 the length, in thousandths of a millimetre: 210000
      // and 297000 show as 210 x 297 mm.
      row.Value164 = p.width;
      row.Value160 = p.length;
      g_device.profiles.push_back(row);
    }
  }
  static int ItemCount(HWND popup) {
    return static_cast<int>(SendDlgItemMessageW(popup, POP_SELECT_LIST, LVM_GETITEMCOUNT, 0, 0));
  }
  // Reads one cell of the report list. Column 0 is the item's own text, and text beyond 259
  // characters is cut.
  static std::u16string Cell(HWND popup, int item, int column) {
    WCHAR text[260] = {};
    LVITEMW it = {};
    it.iSubItem = column;
    it.pszText = text;
    it.cchTextMax = 260;
    SendDlgItemMessageW(popup, POP_SELECT_LIST, LVM_GETITEMTEXTW, item,
                        reinterpret_cast<LPARAM>(&it));
    return text;
  }
  static std::u16string Header(HWND popup, int column) {
    WCHAR text[64] = {};
    LVCOLUMNW c = {};
    // The mask tells the list view which members to fill; without LVCF_TEXT the buffer would stay
    // empty.
    c.mask = LVCF_TEXT;
    c.pszText = text;
    c.cchTextMax = 64;
    SendDlgItemMessageW(popup, POP_SELECT_LIST, LVM_GETCOLUMNW, column,
                        reinterpret_cast<LPARAM>(&c));
    return text;
  }
  // The outer width with the frame, in pixels, which is what the limit POP_SELECT_MOST_WIDTH is
  // compared with.
  static int Width(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    return r.right - r.left;
  }
  // Every column wide enough for its header and its cells.
  static void ExpectNothingClipped(HWND popup, int columns) {
    HWND list = GetDlgItem(popup, POP_SELECT_LIST);
    for (int k = 0; k < columns; ++k) {
      const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, k, 0));
      const std::u16string header = Header(popup, k);
      // An empty header would pass any width check, so it has to be ruled out first.
      // LVM_GETSTRINGWIDTHW measures the bare text, so the comparison asks for the least width
      // that can show it.
      EXPECT_FALSE(header.empty()) << k;
      EXPECT_GE(width, static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0,
                                                     reinterpret_cast<LPARAM>(header.c_str()))))
          << "header " << k;
      for (int i = 0; i < ItemCount(popup); ++i) {
        const std::u16string cell = Cell(popup, i, k);
        EXPECT_GE(width, static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0,
                                                       reinterpret_cast<LPARAM>(cell.c_str()))))
            << "cell " << i << "," << k;
      }
    }
  }
  // Deletes a value behind the sheet's back, so that a test can tell whether a later call writes
  // it again. The key must exist already.
  void DeleteUserValue(LPCWSTR name) {
    std::u16string path;
    ASSERT_TRUE(Auth_BuildPrinterKeyPath(printer_, nullptr, &path));
    HKEY key = nullptr;
    ASSERT_EQ(Cfg_OpenUserRegKey(FALSE, path.c_str(), &key), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, name), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // A missing key and a missing value both give an empty vector, which the tests read as "nothing
  // was stored".
  std::vector<BYTE> UserValue(LPCWSTR name) {
    std::u16string path;
    EXPECT_TRUE(Auth_BuildPrinterKeyPath(printer_, nullptr, &path));
    HKEY key = nullptr;
    if (Cfg_OpenUserRegKey(FALSE, path.c_str(), &key) != ERROR_SUCCESS) return {};
    DWORD size = 0;
    std::vector<BYTE> bytes;
    if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
      bytes.resize(size);
      RegQueryValueExW(key, name, nullptr, nullptr, bytes.data(), &size);
    }
    RegCloseKey(key);
    return bytes;
  }

  HANDLE printer_ = nullptr;
  quarten_test::SheetSession* session_ = nullptr;
  Cfg_DeviceLibFunctions saved_ = {};
  std::vector<std::string> trayNames_;
};

// The sheet's stores under the printer's per-user key.
TEST_F(PaperSelectTest, the_sheets_stores_round_trip_through_the_users_key) {
  DeviceNames();
  // The store has 257 rows: row 0 stands for "none" and the device's names begin at row 1. The
  // conversion gets only the rows, so the count is set separately.
  Pop_ConvertDeviceEntryPaperNames(g_device.names.data(), 5, Pop_GetEntryPaperRows(Context()));
  session_->state().nEntryPaperNames = 5;
  ASSERT_EQ(Pop_SaveEntryPaperNames(Context()), 1);
  // The stored list has its full size even for five names; how many rows count is told by the
  // other value.
  EXPECT_EQ(UserValue(u"EntryPaperNameList").size(), 95608u);
  EXPECT_EQ(UserValue(u"EntryPaperNameNum"), (std::vector<BYTE>{5, 0, 0, 0}));
  // The mask, the count and the rows are wiped, so whatever is found after the reload came from
  // the registry.
  std::memset(S().byEntryNameMask, 0, sizeof S().byEntryNameMask);
  session_->state().nEntryPaperNames = 0;
  std::memset(Pop_GetEntryPaperRows(Context()), 0, sizeof(Pop_EntryPaperRow) * 257);
  ASSERT_EQ(Pop_ReloadEntryPaperNames(Context()), 1);
  EXPECT_EQ(Pop_GetEntryPaperCount(Context()), 5);
  // The reload also rebuilds the mask of offered entries: with five names bit 5 is set and bit 6
  // is not.
  EXPECT_EQ(Pop_TestEntryMaskBit(S().byEntryNameMask, 5), 1);
  EXPECT_EQ(Pop_TestEntryMaskBit(S().byEntryNameMask, 6), 0);

  DeviceProfiles();
  ASSERT_EQ(Pop_AcquirePaperProfiles(nullptr, Context(), FALSE), 1);
  ASSERT_EQ(Pop_SavePaperProfiles(Context()), 1);
  EXPECT_EQ(UserValue(u"PaperProfileList").size(), 100204u);
  session_->state().nPaperProfiles = 0;
  ASSERT_EQ(Pop_LoadPaperProfiles(Context()), 1);
  EXPECT_EQ(Pop_GetPaperProfileCount(Context()), 4);
}

// The entry paper name form: the store's names with their media and the
// trays holding them; Refresh fetches them again; Cancel gives back the
// store and the settings byte for byte.
TEST_F(PaperSelectTest, the_entry_name_list_shows_the_printers_names_and_cancel_puts_all_back) {
  // The type chooses what the select button opens: 1 gives the list of entry names, 2 the list of
  // profiles.
  config_->EntryPaperType = 1;
  DeviceNames();
  ASSERT_NE(OpenBasics(), nullptr);
  ASSERT_TRUE(IsWindowVisible(Control(kSelectButton)));
  // An old store of one name, chosen for the input tray.
  Pop_ConvertDeviceEntryPaperNames(g_device.names.data(), 1, Pop_GetEntryPaperRows(Context()));
  session_->state().nEntryPaperNames = 1;
  Pop_SetEntryMaskRange(S().byEntryNameMask, 1);
  S().TrayEntryNameSetInfo.InTaryEntryName.nEntryNameIndex = 1;
  // The store without what the page's lists write into it (warning marks,
  // the "none" row's text).
  auto store = [&] {
    // Copies all 257 rows and clears in the copy what the page may write at any time, so that the
    // byte comparison sees only changes made by the popup.
    std::vector<Pop_EntryPaperRow> rows(Pop_GetEntryPaperRows(Context()),
                                        Pop_GetEntryPaperRows(Context()) + 257);
    for (Pop_EntryPaperRow& row : rows) row.WarningBits = row.IconId = 0;
    std::memset(rows[0].Name, 0, sizeof rows[0].Name);
    return rows;
  };
  OEMDEV before = {};
  std::vector<Pop_EntryPaperRow> storeBefore;

  RunPopup(Control(kSelectButton), [&](HWND popup) {
    // Taken once the popup is open, not before, so that changes the page makes on the way there do
    // not count against Cancel.
    before = S();
    storeBefore = store();
    EXPECT_EQ(ItemCount(popup), 1);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, POP_SELECT_REFRESH)));
    // The old store had one name; the refresh brings in the five that the device holds. All of
    // this has to be undone by Cancel below.
    ASSERT_EQ(ItemCount(popup), 5);
    EXPECT_EQ(Cell(popup, 0, 0), u"101");
    EXPECT_EQ(Cell(popup, 0, 1), u"Letterhead 90g");
    EXPECT_EQ(Cell(popup, 4, 1), u"Envelope DL");
    EXPECT_FALSE(Cell(popup, 0, 2).empty()) << "the media type's text";
    EXPECT_FALSE(Cell(popup, 0, 3).empty()) << "the weight's text";
    // Trays in one cell are separated by a comma and a space. The first name is reported by two
    // trays and the second by none, so the next cell is empty.
    EXPECT_NE(Cell(popup, 0, 6).find(u", "), std::u16string::npos) << "two trays hold it";
    EXPECT_TRUE(Cell(popup, 1, 6).empty());
    EXPECT_EQ(Header(popup, 1), u"Paper Name");
    ExpectNothingClipped(popup, 7);
    EXPECT_TRUE(Picture(popup, "entry-paper-names"));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDCANCEL)));
  });
  EXPECT_EQ(std::memcmp(&S(), &before, sizeof(OEMDEV)), 0);
  const std::vector<Pop_EntryPaperRow> storeAfter = store();
  EXPECT_EQ(std::memcmp(storeAfter.data(), storeBefore.data(), 257 * sizeof(Pop_EntryPaperRow)), 0);
  EXPECT_EQ(Pop_GetEntryPaperCount(Context()), 1);
}

// OK keeps what Refresh fetched and drops a choice the store no longer
// holds as it was chosen.
TEST_F(PaperSelectTest, ok_keeps_the_fetch_and_drops_a_choice_that_changed) {
  config_->EntryPaperType = 1;
  DeviceNames();
  ASSERT_NE(OpenBasics(), nullptr);
  Pop_ConvertDeviceEntryPaperNames(g_device.names.data(), 2, Pop_GetEntryPaperRows(Context()));
  session_->state().nEntryPaperNames = 2;
  Pop_SetEntryMaskRange(S().byEntryNameMask, 2);
  const Pop_EntryPaperRow* rows = Pop_GetEntryPaperRows(Context());
  // Stores a choice as the settings keep it: the index together with the name and media of the
  // row. These copies are what allows a later fetch to find out that the entry with this index is
  // no longer the same.
  auto choose = [&](OemDev_EntryName& place, int n) {
    place.nEntryNameIndex = static_cast<SHORT>(n);
    std::memcpy(place.szValueEntryName, rows[n].Name, sizeof rows[n].Name);
    place.nValueMediaType = rows[n].MediaType;
    place.nValueMediaWeight = rows[n].MediaWeight;
    place.nValueMediaColor = rows[n].MediaColor;
    place.nValueMediaPunch = rows[n].PrePunched;
  };
  // The first choice is entry 1, which the device still reports unchanged. The second is entry 2,
  // whose media type is swapped below before the refresh.
  choose(S().TrayEntryNameSetInfo.FCTaryEntryName, 1);
  choose(S().TrayEntryNameSetInfo.BCTaryEntryName, 2);
  // On the device entry 2 now has another media type.
  std::swap(g_device.names[1].MediaType, g_device.names[2].MediaType);
  // What the sheet stored when it was applied as it opened.
  const auto stored = UserValue(u"EntryPaperNameList");
  RunPopup(Control(kSelectButton), [&](HWND popup) {
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, POP_SELECT_REFRESH)));
    ASSERT_EQ(ItemCount(popup), 5);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
  });
  EXPECT_EQ(Pop_GetEntryPaperCount(Context()), 5);
  EXPECT_EQ(Pop_TestEntryMaskBit(S().byEntryNameMask, 5), 1);
  // Entry 1 still matches its stored copy and keeps its index. Entry 2 has the old name but
  // another type, so its index falls back to 0, no choice.
  EXPECT_EQ(S().TrayEntryNameSetInfo.FCTaryEntryName.nEntryNameIndex, 1);
  EXPECT_EQ(S().TrayEntryNameSetInfo.BCTaryEntryName.nEntryNameIndex, 0);
  EXPECT_EQ(UserValue(u"EntryPaperNameList"), stored) << "the popup does not store";
}

// A failed request leaves the store, the mask and the choices as they
// were (the names arriving without their trays change nothing either).
TEST_F(PaperSelectTest, a_failed_fetch_changes_nothing_and_says_why) {
  config_->EntryPaperType = 1;
  DeviceNames();
  ASSERT_NE(OpenBasics(), nullptr);
  Pop_ConvertDeviceEntryPaperNames(g_device.names.data(), 1, Pop_GetEntryPaperRows(Context()));
  session_->state().nEntryPaperNames = 1;
  Pop_SetEntryMaskRange(S().byEntryNameMask, 1);
  struct Case {
    const char* what;
    int infoOk, answered, statusOk, trayOk;
    std::u16string told;
  };
  // Each case breaks one step of the fetch and lets the others succeed. Only a device that is
  // reached but gives no information has a message of its own.
  const Case cases[] = {
      {"not reached", 0, 1, 1, 1, u"The printer could not be reached."},
      {"no information", 1, 0, 1, 1, u"The printer gave no information."},
      {"names refused", 1, 1, 0, 1, u"The printer could not be reached."},
      {"trays refused", 1, 1, 1, 0, u"The printer could not be reached."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_device.infoOk = c.infoOk;
    g_device.answered = c.answered;
    g_device.statusOk = c.statusOk;
    g_device.trayOk = c.trayOk;
    const OEMDEV before = S();
    Plat_ClearMessageBoxes();
    // TRUE asks for a message on failure, with the page as its owner. The count stays at 1 and the
    // settings stay equal byte for byte, the mask among them.
    EXPECT_EQ(Pop_AcquireEntryPaperNames(page, Context(), TRUE), 0);
    EXPECT_EQ(Pop_GetEntryPaperCount(Context()), 1);
    EXPECT_EQ(std::memcmp(&S(), &before, sizeof(OEMDEV)), 0);
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    EXPECT_EQ(Box(0).second, c.told);
  }
}

TEST_F(PaperSelectTest, device_names_take_the_models_ids_and_their_trays) {
  const Cfg_DeviceConfig& c = *config_;
  Bdc_EntryPaperNameRow rows[2] = {};
  Put(rows[0].Number, "7");
  Put(rows[0].Name, u"Plain");
  std::string lowered = c.MediaType[1].Head.Keyword;
  for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  Put(rows[0].MediaType, lowered);  // case ignored
  // A keyword that the model does not know gives the id 0 and does not stop the conversion of the
  // row.
  Put(rows[0].Weight, "NoSuchWeight");
  Put(rows[1].Name, u"Other");
  std::vector<Pop_EntryPaperRow> store(257);
  Pop_ConvertDeviceEntryPaperNames(rows, 2, store.data());
  // Number is the position in the store, not the number the device sent: the first row came with
  // "7" and gets 1, while NumberText keeps the 7 for display.
  EXPECT_EQ(store[1].Number, 1);
  EXPECT_EQ(store[2].Number, 2);
  EXPECT_EQ(store[1].NumberText[0], u'7');
  EXPECT_EQ(store[1].MediaType, IdAt(c.MediaType, 1));
  EXPECT_EQ(store[1].MediaWeight, 0);
  // The model's first two trays (the automatic source left out).
  std::vector<const Cfg_InTrayRow*> model;
  for (size_t i = 0; c.InTray[i].Head.Keyword[0] && model.size() < 2; ++i)
    if (c.InTray[i].Head.Value != 7) model.push_back(&c.InTray[i]);
  ASSERT_EQ(model.size(), 2u);
  std::string upper = model[0]->Head.Keyword;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // The third row stays blank; a tray without a name must not be assigned to any entry.
  Bdc_TrayAnswerRow trays[3] = {};
  Put(trays[0].TrayName, upper);  // tray keywords compare without case
  Put(trays[0].PaperText, u"Plain");
  Put(trays[1].TrayName, model[1]->Head.Keyword);
  Put(trays[1].PaperText, u"plain");  // names compare exactly
  Pop_AssignEntryPaperTrays(trays, 3, store.data(), 2);
  // The first tray matches despite the upper-case keyword and becomes the first tray of "Plain".
  // The second reports "plain", which is another name, so the tray slot after it stays 0.
  EXPECT_EQ(store[1].Trays[0], static_cast<SHORT>(model[0]->Head.Value));
  EXPECT_EQ(store[1].Trays[1], 0);
  EXPECT_EQ(store[2].Trays[0], 0);
}

// A fetched list counts as changed by its count or a row's name (case
// ignored) and media; trays are not compared.
TEST(EntryPaperListChanged, compares_counts_names_and_media) {
  std::vector<Pop_EntryPaperRow> old(257), fresh(257);
  Put(old[1].Name, u"Letterhead");
  old[1].MediaType = 3;
  old[1].Trays[0] = 2;
  struct Case {
    const char* what;
    // A plain function pointer is enough because the edits capture nothing. Each one changes row
    // 1, the first real row, of a fresh copy of the old list.
    void (*edit)(Pop_EntryPaperRow&);
    int freshCount;
    bool changed;
  };
  const Case cases[] = {
      {"the same", [](Pop_EntryPaperRow&) {}, 1, false},
      {"name in other case", [](Pop_EntryPaperRow& r) { Put(r.Name, u"LETTERHEAD"); }, 1, false},
      {"other trays", [](Pop_EntryPaperRow& r) { r.Trays[0] = 5; }, 1, false},
      {"another name", [](Pop_EntryPaperRow& r) { Put(r.Name, u"Letterheads"); }, 1, true},
      {"another type", [](Pop_EntryPaperRow& r) { r.MediaType = 4; }, 1, true},
      {"another weight", [](Pop_EntryPaperRow& r) { r.MediaWeight = 1; }, 1, true},
      {"another colour", [](Pop_EntryPaperRow& r) { r.MediaColor = 1; }, 1, true},
      {"pre-punched", [](Pop_EntryPaperRow& r) { r.PrePunched = 1; }, 1, true},
      {"one more row", [](Pop_EntryPaperRow&) {}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh = old;
    c.edit(fresh[1]);
    // The old list has one row throughout. In the last case the rows are equal and only the fresh
    // count of 2 makes the lists differ.
    EXPECT_EQ(Pop_EntryPaperListChanged(fresh.data(), old.data(), c.freshCount, 1), c.changed);
  }
  // Names filling their whole field compare within it.
  for (auto* rows : {&old, &fresh})
    for (WCHAR& ch : (*rows)[1].Name) ch = u'x';
  fresh[1].MediaType = old[1].MediaType;
  fresh[1].Trays[0] = old[1].Trays[0];
  EXPECT_FALSE(Pop_EntryPaperListChanged(fresh.data(), old.data(), 1, 1));
}

// The refresh at the sheet's first show: the user's key is rewritten only
// when the printer's list changed and its trays arrived; a failure leaves
// the store as it was.
TEST_F(PaperSelectTest, a_refresh_stores_a_changed_list_with_its_trays_only) {
  DeviceNames();
  // The stored list: the printer's first two names.
  Pop_ConvertDeviceEntryPaperNames(g_device.names.data(), 2, Pop_GetEntryPaperRows(Context()));
  session_->state().nEntryPaperNames = 2;
  auto store = [&] {
    return std::vector<Pop_EntryPaperRow>(Pop_GetEntryPaperRows(Context()),
                                          Pop_GetEntryPaperRows(Context()) + 257);
  };
  const std::vector<Pop_EntryPaperRow> stored = store();

  // The tray request fails: nothing changes, nothing is written.
  g_device.trayOk = 0;
  // The device has five names and delivers them, but without the trays they are not taken over:
  // the store keeps its two.
  EXPECT_EQ(Pop_RefreshEntryPaperNamesFromDevice(nullptr, Context(), FALSE), 0);
  EXPECT_EQ(Pop_GetEntryPaperCount(Context()), 2);
  EXPECT_EQ(std::memcmp(store().data(), stored.data(), 257 * sizeof(Pop_EntryPaperRow)), 0);
  EXPECT_TRUE(UserValue(u"EntryPaperNameList").empty());
  EXPECT_EQ(Plat_GetMessageBoxCount(), 0) << "no message asked for";

  // The trays arrive: the five names and their trays are stored.
  g_device.trayOk = 1;
  // The count goes from 2 to 5, which marks the list as changed, so the trays are requested and
  // the whole store is written to the user's key.
  ASSERT_EQ(Pop_RefreshEntryPaperNamesFromDevice(nullptr, Context(), FALSE), 1);
  EXPECT_EQ(Pop_GetEntryPaperCount(Context()), 5);
  EXPECT_NE(Pop_GetEntryPaperRows(Context())[1].Trays[0], 0);
  EXPECT_EQ(UserValue(u"EntryPaperNameList").size(), 95608u);
  EXPECT_EQ(UserValue(u"EntryPaperNameNum"), (std::vector<BYTE>{5, 0, 0, 0}));

  // Nothing changed: no tray request, no write.
  DeleteUserValue(u"EntryPaperNameList");
  g_device.infoCalls = 0;
  EXPECT_EQ(Pop_RefreshEntryPaperNamesFromDevice(nullptr, Context(), FALSE), 1);
  // The tray request arrives at ScriptedInfo, so a counter still at 0 shows that the unchanged
  // list ended the refresh before it.
  EXPECT_EQ(g_device.infoCalls, 0);
  EXPECT_TRUE(UserValue(u"EntryPaperNameList").empty());

  // The names cannot be fetched: asked to, the user is told.
  g_device.statusOk = 0;
  Plat_ClearMessageBoxes();
  EXPECT_EQ(Pop_RefreshEntryPaperNamesFromDevice(nullptr, Context(), TRUE), 0);
  ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
  EXPECT_EQ(Box(0).second, u"The printer could not be reached.");
  EXPECT_EQ(Pop_GetEntryPaperCount(Context()), 5);
}

// The profile form: the store's profiles, never wider than 800 pixels;
// OK stores them, Cancel takes the stored ones back.
TEST_F(PaperSelectTest, the_profile_list_fills_fits_and_stores_on_ok) {
  // The sheet's first show finds the printer without profiles; they are
  // there by the time the user asks.
  config_->EntryPaperType = 2;
  ASSERT_NE(OpenBasics(), nullptr);
  DeviceProfiles();
  RunPopup(Control(kSelectButton), [&](HWND popup) {
    EXPECT_EQ(ItemCount(popup), 0);
    EXPECT_LE(Width(popup), POP_SELECT_MOST_WIDTH);
    // No hint, and no bulb standing alone.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(popup, POP_ID_HINT_TEXT)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(popup, POP_ID_HINT_ICON)));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, POP_SELECT_REFRESH)));
    ASSERT_EQ(ItemCount(popup), 4);
    // The rows keep the order and numbers of the device, so number 12 comes first and number 3,
    // the fixed size, second.
    EXPECT_EQ(Cell(popup, 0, 0), u"12");
    EXPECT_EQ(Cell(popup, 0, 1), u"A");
    EXPECT_EQ(Cell(popup, 0, 2), u"210 x 297 mm");
    EXPECT_EQ(Cell(popup, 0, 3), u"Auto");
    EXPECT_EQ(Cell(popup, 1, 3), u"Short Edge");
    EXPECT_EQ(Cell(popup, 1, 2), u"A3") << "a fixed size's name";
    EXPECT_EQ(Header(popup, 2), u"Size");
    EXPECT_TRUE(Picture(popup, "paper-profiles"));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
  });
  EXPECT_EQ(UserValue(u"PaperProfileList").size(), 100204u);
  // The count is stored as a little-endian DWORD, so four profiles read as 4, 0, 0, 0.
  EXPECT_EQ(UserValue(u"PaperProfileNum"), (std::vector<BYTE>{4, 0, 0, 0}));

  // A refresh then Cancel: the stored four come back.
  g_device.profiles.resize(1);
  RunPopup(Control(kSelectButton), [&](HWND popup) {
    EXPECT_EQ(ItemCount(popup), 4);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, POP_SELECT_REFRESH)));
    // The refresh replaces the four rows on display by the single profile left on the device.
    // Cancel must then bring back the four that OK stored in the first round.
    EXPECT_EQ(ItemCount(popup), 1);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDCANCEL)));
  });
  EXPECT_EQ(Pop_GetPaperProfileCount(Context()), 4);
}

// The page's button says what it opens on the shipped model: that model
// picks paper profiles, so the button is named after their popup.
TEST_F(PaperSelectTest, the_select_button_names_the_popup_it_opens_on_the_shipped_model) {
  {
    Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(file, nullptr);
    // The shipped model is parsed into a block of its own, and only EntryPaperType is carried
    // over, so the rest of the fixture's configuration stays as it was.
    auto* shipped = static_cast<Cfg_DeviceConfig*>(Cfg_AllocBlock(sizeof(Cfg_DeviceConfig)));
    ASSERT_NE(shipped, nullptr);
    Cfg_ParseFeatureOptions(file, shipped);
    config_->EntryPaperType = shipped->EntryPaperType;
    Cfg_FreeBlock(shipped);
    Kpd_CloseFile(file);
  }
  EXPECT_EQ(config_->EntryPaperType, 2);
  ASSERT_NE(OpenBasics(), nullptr);
  WCHAR button[128] = {};
  GetWindowTextW(Control(kSelectButton), button, 128);
  RunPopup(Control(kSelectButton), [&](HWND popup) {
    WCHAR caption[128] = {};
    GetWindowTextW(popup, caption, 128);
    // The button must carry the caption of the popup with three dots behind it, so that the two
    // texts cannot drift apart.
    EXPECT_EQ(std::u16string(button), std::u16string(caption) + u"...");
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDCANCEL)));
  });
}

TEST_F(PaperSelectTest, long_profile_texts_widen_the_popup_to_800_pixels_at_most) {
  config_->EntryPaperType = 2;
  DeviceProfiles();
  for (Bdc_PaperProfileRow& row : g_device.profiles)
    Put(row.Name, u"A very long paper profile name that runs on and on past any column");
  // Fetched before the page opens, so the popup finds the long names in the store and sizes itself
  // without a click on Refresh.
  ASSERT_EQ(Pop_AcquirePaperProfiles(nullptr, Context(), FALSE), 1);
  ASSERT_NE(OpenBasics(), nullptr);
  RunPopup(Control(kSelectButton), [&](HWND popup) {
    // The texts ask for more than the limit, so the width ends exactly on it. The list and the OK
    // button must still lie within the frame.
    EXPECT_EQ(Width(popup), POP_SELECT_MOST_WIDTH);
    RECT list = {}, ok = {}, frame = {};
    GetWindowRect(GetDlgItem(popup, POP_SELECT_LIST), &list);
    GetWindowRect(GetDlgItem(popup, IDOK), &ok);
    GetWindowRect(popup, &frame);
    EXPECT_LE(list.right, frame.right);
    EXPECT_LE(ok.right, frame.right);
    EXPECT_GT(ok.left, list.left + (list.right - list.left) / 2) << "the buttons moved along";
    EXPECT_TRUE(Picture(popup, "paper-profiles-long"));
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDCANCEL)));
  });
}

// ---- the tips of the list items ----

constexpr int kInTrayEntryName = 3014;
constexpr int kBasicsProfile = 3339;
constexpr int kPBCoverEntryName = 3017;
constexpr int kPBCoverSize = 3324;
constexpr int kPerfectBindingSettings = 2305;

// Adds what the item tips need, the tooltip text pool and the tip service, and helpers to open a
// list, move in it and read the tooltip that appears.
class ItemTipTest : public PaperSelectTest {
 protected:
  void SetUp() override {
    PaperSelectTest::SetUp();
    // The pool may exist already. ownTooltips_ remembers whether this fixture made it, and only
    // then does TearDown free it.
    if (!Ui_GetTooltipPool()) {
      Ui_AllocTooltipPool();
      ownTooltips_ = true;
    }
    // The item tips as the library's attach installs them.
    Ui_UpperServices services = {};
    services.ComboItemTip = Pop_ComboItemTip;
    Ui_SetUpperServices(services);
    // The text holds a backslash followed by an n, two characters. The tip shows a space and a
    // line break in their place, which is why the expected texts have a space before the break.
    quarten_test::SetPoolSlot(Ui_GetTooltipPool(), 336,
                              u"No entry paper name:\\nthe tray's own paper is used.");
  }
  void TearDown() override {
    // The sheet goes first while its tip service still works, then the service is removed, and the
    // pool it reads its texts from is freed last.
    PaperSelectTest::TearDown();
    Ui_SetUpperServices({});
    if (ownTooltips_) Ui_FreeTooltipPool();
  }
  // The store of the device's five names, all offered.
  void StoreNames() {
    DeviceNames();
    Pop_ConvertDeviceEntryPaperNames(g_device.names.data(), 5, Pop_GetEntryPaperRows(Context()));
    session_->state().nEntryPaperNames = 5;
    // The conversion does not touch the mask, and a list offers only the entries whose bit is set,
    // so the bits 1 to 5 are set here.
    Pop_SetEntryMaskRange(S().byEntryNameMask, 5);
  }
  void StoreProfiles() {
    DeviceProfiles();
    ASSERT_EQ(Pop_AcquirePaperProfiles(nullptr, Context(), FALSE), 1);
  }
  // What a tip function writes, and its answer.
  using TipFunction = int (*)(HWND, int, int, LPWSTR, int);
  static std::pair<int, std::u16string> Tip(TipFunction tip, HWND dialog, int combo, int item,
                                            int capacity = UI_ITEM_TIP_CHARS) {
    // The buffer is 8 characters longer than the capacity told to the function and filled with #.
    // A tip that writes past its capacity or leaves out the terminator shows up as extra text.
    // Where no tip is shown, the function must still have written an empty string, or the marks
    // would come back.
    std::vector<WCHAR> text(static_cast<size_t>(std::max(capacity, 1)) + 8, u'#');
    const int shown = tip(dialog, combo, item, text.data(), capacity);
    return {shown, capacity > 0 ? std::u16string(text.data()) : std::u16string()};
  }
  static std::u16string TipText(HWND tip, HWND toolWindow, UINT_PTR id) {
    WCHAR text[512] = {};
    TOOLINFOW tool{};
    // A tool is identified by its window and its id together. The tips of the page's lists use the
    // combo for both, and those of the popup use the popup with the id 0.
    tool.cbSize = sizeof tool;
    tool.hwnd = toolWindow;
    tool.uId = id;
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    return text;
  }
  // The visible tooltip windows owned by a window.
  static std::vector<HWND> ShownTips(HWND owner) {
    // Carries the owner in and the windows found out through the single LPARAM of EnumWindows,
    // whose callback cannot capture anything.
    struct Search {
      HWND owner;
      std::vector<HWND> found;
    } search{owner, {}};
    EnumWindows(
        [](HWND top, LPARAM param) -> BOOL {
          auto* s = reinterpret_cast<Search*>(param);
          WCHAR name[64] = {};
          GetClassNameW(top, name, 64);
          if (std::u16string(name) == TOOLTIPS_CLASSW && GetWindow(top, GW_OWNER) == s->owner &&
              IsWindowVisible(top))
            s->found.push_back(top);
          // TRUE continues the enumeration, so a second tooltip left standing would be found as
          // well.
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
  // Opens the combo's list and moves down to item.
  static void DropTo(HWND combo, int item) {
    ASSERT_TRUE(Plat_UserKey(combo, 0x73 /* F4 */));
    ASSERT_NE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
    // Starts at the current selection, which is -1 when nothing is selected; one key then leads to
    // item 0. It only moves down, so a selection already past item fails in the check below.
    for (int i = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); i < item; ++i)
      ASSERT_TRUE(Plat_UserKey(combo, VK_DOWN));
    ASSERT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), item);
  }
  // The open list painted: the page's subclassed combo places its tip.
  static void PaintList() {
    HWND list = FindWindowW(u"ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);
    // Marks the whole list as needing paint and has it painted at once, without waiting for the
    // message loop.
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
  }
  // The item-hint timer of a popup's lists ticks once.
  static void Tick() {
    // Moves the test's clock forward by one timer interval and then pumps, since the timer's
    // message is delivered only by the pump.
    Plat_AdvanceClock(UI_ITEM_HINT_MS);
    Plat_PumpMessages();
  }
  HWND OpenFinish() {
    HWND shown = OpenPages(*session_, {{202, Prc_DocFinishingProc_T2}});
    LoadModelTexts({"Dlg_PerfectBinding"});
    // The list texts as the library's start-up loads them: its state,
    // made on first use by the Finish page, starts them from empty.
    Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    // ASSERT_NE cannot be used in a function that returns a value, so a missing file is reported
    // here and tested again before each use.
    EXPECT_NE(file, nullptr);
    for (const char* section : {"PaperProFileViewName", "PaperProfile_Dir", "PBCoverMode"})
      if (const Cfg_BuiltinList* list = Cfg_FindBuiltinList(section); list && file)
        Kpd_RelabelOptionRows(file, section, list->Rows, list->RowSize);
    if (file) Kpd_CloseFile(file);
    Plat_PumpMessages();
    return shown;
  }
  bool ownTooltips_ = false;
};

// Every tip of the lists as a table: the "label: text" lines under the
// model's column texts for a name and a profile, the "none" item, items
// without a row, the user-defined cover size and buffers too small.
TEST_F(ItemTipTest, tips_describe_the_row_of_the_item) {
  config_->EntryPaperType = 1;
  ASSERT_NE(OpenBasics(), nullptr);
  StoreNames();
  StoreProfiles();
  // Six items are the five names behind the "none" item; the profile list has five, its "none"
  // item and four profiles.
  ASSERT_EQ(Pop_FillEntryPaperNameCombo(page, Context(), kInTrayEntryName), 6);
  ASSERT_EQ(Pop_FillPaperProfileCombo(page, Context(), kBasicsProfile), 5);
  // The user-defined cover size as the perfect binding list holds it.
  Pop_PaperProfileRow userSize = {};
  userSize.Value.nPPFIndex = CFG_PB_COVER_USER_PAPER;
  const auto extra = static_cast<int>(SendDlgItemMessageW(page, kBasicsProfile, CB_ADDSTRING, 0,
                                                          reinterpret_cast<LPARAM>(u"Custom")));
  // The item data points to the local row userSize, which must live as long as the tips of this
  // item are asked for.
  SendDlgItemMessageW(page, kBasicsProfile, CB_SETITEMDATA, static_cast<WPARAM>(extra),
                      reinterpret_cast<LPARAM>(&userSize));
  // Item 2 is the second device name: the number 102 and the texts of index 1 of the type, weight
  // and colour tables. The name itself is not repeated in the tip. A profile's tip does have a
  // line for the name.
  const std::u16string name2 =
      u"Number: 102\nPaper Type: Transparency\nPaper Weight: Thin (52-59 g/m\u00B2)\nPaper "
      u"Color: Yellow\nPre-Punched: Not Pre-punched";
  const std::u16string profile1 =
      u"Number: 12\nName: A\nSize: 210 x 297 mm\nFeed: Auto\nPaper Type: Transparency\nWeight: "
      u"Thin (52-59 g/m\u00B2)\nColor: White\nPre-Punched: Not Pre-punched";
  struct Case {
    const char* what;
    TipFunction tip;
    // The capacity counts the terminator: 12 leaves 11 characters of text, 6 leaves "No en", and 1
    // gives an empty text that still counts as shown. A capacity of 0 is refused.
    int combo, item, capacity;
    int shown;
    std::u16string text;
  };
  const Case cases[] = {
      {"a name", Pop_EntryPaperNameTipText, kInTrayEntryName, 2, UI_ITEM_TIP_CHARS, 1, name2},
      {"the none item of the names", Pop_EntryPaperNameTipText, kInTrayEntryName, 0,
       UI_ITEM_TIP_CHARS, 1, u"No entry paper name: \nthe tray's own paper is used."},
      {"the none item cut", Pop_EntryPaperNameTipText, kInTrayEntryName, 0, 6, 1, u"No en"},
      {"a name cut", Pop_EntryPaperNameTipText, kInTrayEntryName, 2, 12, 1, name2.substr(0, 11)},
      {"a name into one character", Pop_EntryPaperNameTipText, kInTrayEntryName, 2, 1, 1, u""},
      {"no buffer", Pop_EntryPaperNameTipText, kInTrayEntryName, 2, 0, 0, u""},
      {"no item", Pop_EntryPaperNameTipText, kInTrayEntryName, -1, UI_ITEM_TIP_CHARS, 0, u""},
      {"past the last item", Pop_EntryPaperNameTipText, kInTrayEntryName, 6, UI_ITEM_TIP_CHARS, 0,
       u""},
      {"a profile", Pop_PaperProfileTipText, kBasicsProfile, 1, UI_ITEM_TIP_CHARS, 1, profile1},
      {"a profile cut", Pop_PaperProfileTipText, kBasicsProfile, 1, 20, 1, profile1.substr(0, 19)},
      {"the none item of the profiles", Pop_PaperProfileTipText, kBasicsProfile, 0,
       UI_ITEM_TIP_CHARS, 0, u""},
      {"a cover profile", Pop_PBCoverSizeTipText, kBasicsProfile, 1, UI_ITEM_TIP_CHARS, 1,
       profile1},
      {"the user-defined cover size", Pop_PBCoverSizeTipText, kBasicsProfile, extra,
       UI_ITEM_TIP_CHARS, 0, u""},
      {"the user-defined size in the Basics list", Pop_PaperProfileTipText, kBasicsProfile, extra,
       UI_ITEM_TIP_CHARS, 1,
       u"Number: 510\nName: \nSize: \nFeed: Auto\nPaper Type: \nWeight: Auto\nColor: "
       u"\nPre-Punched: Not Pre-punched"},
  };
  // The item added for the user-defined size is asked twice: as a cover size it has no tip, while
  // the plain profile function describes it with the texts it can find and leaves the others
  // blank.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [shown, text] = Tip(c.tip, page, c.combo, c.item, c.capacity);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(text, c.text);
  }
  // Without the tooltip text the none item has no tip.
  quarten_test::SetPoolSlot(Ui_GetTooltipPool(), 336, u"");
  EXPECT_EQ(Tip(Pop_EntryPaperNameTipText, page, kInTrayEntryName, 0).first, 0);
}

// The tips reach the user: beside the open list of the Basics page's
// lists, and from the item-hint timer of the perfect binding popup's
// cover lists, opened by its button on the Finish page.
TEST_F(ItemTipTest, the_sheets_lists_show_the_tips_beside_the_open_list) {
  config_->EntryPaperType = 1;
  ASSERT_NE(OpenBasics(), nullptr);
  StoreNames();
  ASSERT_EQ(Pop_FillEntryPaperNameCombo(page, Context(), kInTrayEntryName), 6);
  HWND names = Control(kInTrayEntryName);
  ASSERT_TRUE(IsWindowVisible(names));
  // The tooltip of the page's lists is placed when the list is painted, so the list is opened,
  // moved to the item and painted before the tooltip is read from the sheet's state.
  ASSERT_NO_FATAL_FAILURE(DropTo(names, 1));
  ASSERT_NO_FATAL_FAILURE(PaintList());
  HWND tip = session_->state().hListTipTooltip;
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(IsWindowVisible(tip));
  const std::u16string first = TipText(tip, names, reinterpret_cast<UINT_PTR>(names));
  EXPECT_EQ(first.substr(0, first.find(u'\n')), u"Number: 101");
  EXPECT_NE(first.find(u"\nPaper Type: "), std::u16string::npos) << "words, not keywords";
  EXPECT_TRUE(Picture(tip, "entry-paper-name-tip"));
  ASSERT_TRUE(Plat_UserKey(names, VK_ESCAPE));
  // The sheet is closed before the configuration changes, because the next part opens new pages on
  // the same session.
  DestroyWindow(sheet);

  config_->EntryPaperType = 2;
  ASSERT_NO_FATAL_FAILURE(StoreProfiles());
  ASSERT_NE(OpenBasics(), nullptr);
  // An output size of its own: the list stays off while the output
  // follows the original.
  HWND output = Control(TAB_BASICS_OUT_PAPER_SIZE);
  const auto sizes = static_cast<int>(SendMessageW(output, CB_GETCOUNT, 0, 0));
  // Tries the output sizes in turn until the setting is below TAB_OUT_PAPER_AS_ORIGINAL, that is,
  // until a size of its own is chosen; picking stops there.
  for (int i = 0; i < sizes && S().nOutPaperSize >= TAB_OUT_PAPER_AS_ORIGINAL; ++i)
    ASSERT_TRUE(Plat_UserSelect(output, i));
  HWND profiles = Control(kBasicsProfile);
  ASSERT_EQ(SendMessageW(profiles, CB_GETCOUNT, 0, 0), 5);
  ASSERT_TRUE(IsWindowVisible(profiles));
  ASSERT_TRUE(IsWindowEnabled(profiles));
  ASSERT_NO_FATAL_FAILURE(DropTo(profiles, 3));
  ASSERT_NO_FATAL_FAILURE(PaintList());
  tip = session_->state().hListTipTooltip;
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(IsWindowVisible(tip));
  const std::u16string banner = TipText(tip, profiles, reinterpret_cast<UINT_PTR>(profiles));
  // Item 3 is the third profile the device reported, behind the "none" item, and that one has the
  // number 7.
  EXPECT_EQ(banner.substr(0, banner.find(u'\n')), u"Number: 7");
  EXPECT_NE(banner.find(u"\nName: Banner Stock for the Spring Campaign\n"), std::u16string::npos);
  EXPECT_TRUE(Picture(tip, "paper-profile-tip"));
  ASSERT_TRUE(Plat_UserKey(profiles, VK_ESCAPE));
  DestroyWindow(sheet);

  // The perfect binding popup: its cover size list (profiles) and, on a
  // model of entry paper names, its cover name list.
  config_->PerfectBinding = 1;
  config_->PBCoverSize = 1;
  S().bPerfectBinding = 1;
  S().nCoverMode = 3;
  S().nCoverTray = 1;
  ASSERT_NE(OpenFinish(), nullptr);
  RunPopup(Control(kPerfectBindingSettings), [&](HWND popup) {
    ASSERT_EQ(GetWindowLongPtrW(popup, GWLP_ID), 2309);
    HWND sizes = GetDlgItem(popup, kPBCoverSize);
    ASSERT_TRUE(IsWindowVisible(sizes));
    // The model's sizes first, then the four profiles.
    const auto count = static_cast<int>(SendMessageW(sizes, CB_GETCOUNT, 0, 0));
    // Two sizes of the model and four profiles. Item 1 is the user-defined size, so the first
    // profile, number 12, is item 2, one key further down.
    ASSERT_EQ(count, 6);
    ASSERT_NO_FATAL_FAILURE(DropTo(sizes, 1));
    Tick();
    EXPECT_TRUE(ShownTips(popup).empty()) << "the user-defined size has no tip";
    ASSERT_TRUE(Plat_UserKey(sizes, VK_DOWN));
    // The tip of the popup's lists comes from a timer and not from painting, so each move needs a
    // tick before the tooltip can show the new item.
    Tick();
    const std::vector<HWND> tips = ShownTips(popup);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(TipText(tips[0], popup, 0),
              u"Number: 12\nName: A\nSize: 210 x 297 mm\nFeed: Auto\nPaper Type: "
              u"Transparency\nWeight: Thin (52-59 g/m\u00B2)\nColor: White\nPre-Punched: Not "
              u"Pre-punched");
    EXPECT_TRUE(Picture(tips[0], "cover-size-tip"));
    ASSERT_TRUE(Plat_UserKey(sizes, VK_ESCAPE));
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
  DestroyWindow(sheet);

  config_->EntryPaperType = 1;
  StoreNames();
  ASSERT_NE(OpenFinish(), nullptr);
  RunPopup(Control(kPerfectBindingSettings), [&](HWND popup) {
    HWND covers = GetDlgItem(popup, kPBCoverEntryName);
    ASSERT_TRUE(IsWindowVisible(covers));
    // Item 0 is the "none" item, which shows the text of the tooltip pool and not a row of the
    // store.
    ASSERT_NO_FATAL_FAILURE(DropTo(covers, 0));
    Tick();
    std::vector<HWND> tips = ShownTips(popup);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(TipText(tips[0], popup, 0), u"No entry paper name: \nthe tray's own paper is used.");
    ASSERT_TRUE(Plat_UserKey(covers, VK_DOWN));
    Tick();
    tips = ShownTips(popup);
    ASSERT_EQ(tips.size(), 1u);
    const std::u16string text = TipText(tips[0], popup, 0);
    EXPECT_EQ(text.substr(0, text.find(u'\n')), u"Number: 101");
    ASSERT_TRUE(Plat_UserKey(covers, VK_ESCAPE));
    Plat_UserClick(GetDlgItem(popup, IDCANCEL));
  });
}

// The shipped device library, with the test tree's stand-in status
// library beside it, answers the Refresh: the device information request
// and the profile list go through the library's exports.
class ShippedLibraryTest : public PaperSelectTest {
 protected:
  // The base class first installs the Scripted functions. Binding the shipped library at the end
  // replaces them with its real exports, so the session and the device answers stay separate from
  // the script.
  void SetUp() override {
    PaperSelectTest::SetUp();
    // Copies the libraries and the model side by side into a folder of this test's own state root,
    // so the shipped library finds the status library and the model next to it.
    const std::string folder = root() + "/driver";
    std::filesystem::create_directories(folder);
    for (const char* file : {"QUARTEND.DLL", "QUARTEND.KPD"})
      std::filesystem::copy_file(quarten_test::DriverDir() + "/" + file, folder + "/" + file);
    std::filesystem::copy_file(std::string(QUARTEN_DDPROC_FIXTURES) + "/QUARTENB.DLL",
                               folder + "/QUARTENB.DLL");
    statusLib_ = LoadLibraryW(quarten_test::W(folder + "/QUARTENB.DLL").c_str());
    ASSERT_NE(statusLib_, nullptr);
    // The device object belongs to the status library. What a test puts into its Answers is what
    // the shipped library receives, and the pointer must not be used once the library is freed.
    device_ = reinterpret_cast<PFN_FakeBdc_Device>(GetProcAddress(statusLib_, "FakeBdc_Device"))();
    shipped_ = LoadLibraryW(quarten_test::W(folder + "/QUARTEND.DLL").c_str());
    ASSERT_NE(shipped_, nullptr);
    // The old binding is dropped before the new one is made, so that no Scripted entry remains in
    // the table.
    Cfg_UnbindDeviceLib();
    Cfg_BindDeviceLib(shipped_);
  }
  void TearDown() override {
    // Unbound first; then the base class writes back the table it saved. The libraries are freed
    // last, when the sheet is gone and nothing calls into them any more.
    Cfg_UnbindDeviceLib();
    PaperSelectTest::TearDown();
    if (shipped_) FreeLibrary(shipped_);
    if (statusLib_) FreeLibrary(statusLib_);
  }
  // Turns a record into the raw bytes the device object hands out, at the record's full size. This
  // suits only plain structs without pointers of their own.
  template <typename Record>
  static std::vector<BYTE> Bytes(const Record& record) {
    const auto* bytes = reinterpret_cast<const BYTE*>(&record);
    return std::vector<BYTE>(bytes, bytes + sizeof record);
  }
  // A supported device that answers the information request.
  void SupportedDevice() {
    device_->Answers["BdcGetLibVersion"].Records = {Bytes(BdcLibVersion{})};
    device_->Answers["BdcGetDevCommInfoEx"].Records = {Bytes(BdcCommInfo{})};
    BdcDeviceName name = {};
    const WORD id[] = {1, 3, 6, 1, 4, 1, 59377, 1, 2, 1, 2, 1, 90, 2, 2};
    std::copy(std::begin(id), std::end(id), name.Identifier);
    device_->Answers["BdcGetDevNameEx2"].Records = {Bytes(name)};
  }
  HMODULE statusLib_ = nullptr;
  HMODULE shipped_ = nullptr;
  FakeBdcDevice* device_ = nullptr;
};

TEST_F(ShippedLibraryTest, refresh_lists_the_profiles_the_device_library_reports) {
  config_->EntryPaperType = 2;
  SupportedDevice();
  std::vector<std::vector<BYTE>> records;
  const std::u16string names[] = {u"Office Bond", u"Heavy Gloss", u"Label Sheets"};
  // Three profiles with the numbers 40 to 42, given to the device as three separate records of one
  // answer.
  for (int i = 0; i < 3; ++i) {
    BdcPaperProfileRecord r = {};
    r.Number = 40 + i;
    std::memcpy(r.Name, names[i].data(), names[i].size() * sizeof(WCHAR));
    r.PaperSize = 260;  // A4
    r.Value160 = 2100;
    r.Value164 = 2970;
    records.push_back(Bytes(r));
  }
  device_->Answers["BdcGetDevPaperProfileInfo2"].Records = records;
  ASSERT_NE(OpenBasics(), nullptr);
  RunPopup(Control(kSelectButton), [&](HWND popup) {
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, POP_SELECT_REFRESH)));
    // Without a message box the information request went through, so the rows below come from the
    // device library and not from an error path that left an old list.
    EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
    ASSERT_EQ(ItemCount(popup), 3);
    EXPECT_EQ(Cell(popup, 0, 0), u"40");
    EXPECT_EQ(Cell(popup, 2, 1), u"Label Sheets");
    EXPECT_EQ(Cell(popup, 0, 2), u"A4");
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(popup, IDOK)));
  });
  EXPECT_EQ(UserValue(u"PaperProfileNum"), (std::vector<BYTE>{3, 0, 0, 0}));
  // The device was asked whether it answers before the list was fetched.
  bool asked = false;
  for (const FakeBdcCall& call : device_->Calls) asked |= call.Entry == "BdcGetDevNameEx2";
  EXPECT_TRUE(asked);
}

TEST(ProfileTexts, user_sizes_read_in_the_users_measure) {
  OemDev_PaperProfile v = {};
  // Sizes are in thousandths of a millimetre, so 210000 is 210 mm. In inches that is 210 / 25.4 =
  // 8.268, with three decimals, and 297 mm becomes 11.693.
  v.szPPFPaperSize.cx = 210000;
  v.szPPFPaperSize.cy = 297000;
  WCHAR text[64] = {};
  // Without the model's formats: the sizes and their unit.
  Cfg_ResetBuiltinLists();
  Plat_SetUserMeasure(0);
  Pop_FormatProfileUserSize(v, text, 64);
  EXPECT_EQ(std::u16string(text), u"210 x 297 mm");
  Plat_SetUserMeasure(1);
  Pop_FormatProfileUserSize(v, text, 64);
  EXPECT_EQ(std::u16string(text), u"8.268 x 11.693 in");
  // 148.45 mm is rounded to one decimal and gives 148.5, while 297 is written without a decimal
  // part.
  v.szPPFPaperSize.cx = 148450;
  Plat_SetUserMeasure(0);
  Pop_FormatProfileUserSize(v, text, 64);
  EXPECT_EQ(std::u16string(text), u"148.5 x 297 mm");
  // A capacity of 5 leaves four characters and the terminator; the text is cut, not refused.
  Pop_FormatProfileUserSize(v, text, 5);
  EXPECT_EQ(std::u16string(text), u"148.");
  // The model's format takes the two sizes; any other field stays text.
  auto* rows = reinterpret_cast<Cfg_TextRow*>(Cfg_GetBuiltinRows("PaperProFile_UserPaper"));
  ASSERT_NE(rows, nullptr);
  // Writes the format into the shared built-in row, terminator included, because sizeof counts it.
  // The reset at the end of the test takes it out again.
  std::memcpy(rows[0].Text, u"%s by %s (%d mm)", sizeof u"%s by %s (%d mm)");
  Pop_FormatProfileUserSize(v, text, 64);
  EXPECT_EQ(std::u16string(text), u"148.5 by 297 (%d mm)");
  Cfg_ResetBuiltinLists();
}

// ---- registering profiles as custom papers ----

Cfg_CustomPaperEntry Entry(const std::u16string& name, LONG w, LONG l, WORD code) {
  // Builds a list entry with at most 35 characters of name, ended by the zeros of e, and sizes in
  // thousandths of a millimetre.
  Cfg_CustomPaperEntry e = {};
  std::memcpy(e.szName, name.data(), std::min<size_t>(name.size(), 35) * sizeof(WCHAR));
  e.nWidth = w;
  e.nLength = l;
  e.wPaperId = code;
  return e;
}
std::vector<std::u16string> Names(const Cfg_CustomPaperData& d) {
  std::vector<std::u16string> out;
  // The user's papers and the printer's share one array, the user's first, so the two counts
  // together give the entries in use.
  for (int i = 0; i < d.nUserCount + d.nDeviceCount; ++i) out.emplace_back(d.Entries[i].szName);
  return out;
}

TEST(CustomPaperProfiles, names_codes_and_the_rebuilt_order) {
  Pop_PaperProfileRow row = {};
  row.Value.nPPFIndex = 12;
  // Copies only the letter, 2 bytes; the terminator comes from the zeroed row.
  std::memcpy(row.Value.szPPFName, u"A", 2);
  WCHAR name[32] = {};
  Pop_MakeProfilePaperName(&row, name);
  EXPECT_EQ(std::u16string(name), u"[12] A");
  std::memcpy(row.Value.szPPFName, u"An exceedingly long paper profile name", 78);
  Pop_MakeProfilePaperName(&row, name);
  // The result has room for 31 characters: "[12] " takes 5 and 26 remain for the profile's name,
  // which ends with the blank after "paper".
  EXPECT_EQ(std::u16string(name).size(), 31u);
  EXPECT_EQ(std::u16string(name), u"[12] An exceedingly long paper ");
  // Digits are collected between the brackets only and other characters are skipped, so "[1x2]"
  // gives 12 and the 9 behind it is ignored. Empty brackets give 0.
  EXPECT_EQ(Pop_ParseProfileNumber(u"[1x2] A 9"), 12);
  EXPECT_EQ(Pop_ParseProfileNumber(u"[] 7"), 0);

  Cfg_CustomPaperData d = {};
  d.nUserCount = 3;
  d.nDeviceCount = 3;
  d.Entries[0] = Entry(u"Mine", 100000, 150000, 512);
  // A paper code of 0 marks an entry as dropped; the rebuild leaves it out and lowers the count.
  d.Entries[1] = Entry(u"Dropped", 100000, 150000, 0);
  d.Entries[2] = Entry(u"Also mine", 110000, 150000, 513);
  d.Entries[3] = Entry(u"[30] C", 100000, 100000, 521);
  d.Entries[4] = Entry(u"[4] B", 100000, 100000, 523);
  d.Entries[5] = Entry(u"[30] D", 100000, 100000, 524);
  // 521, 523 and 524 are in use among the printer's papers, so the gap at 522 is filled before a
  // higher code is given out.
  EXPECT_EQ(Pop_NextFreeCustomPaperCode(&d), 522);
  // The index counts through the whole array, the user's three entries included, and the
  // comparison is exact: "[4] b" is not found.
  EXPECT_EQ(Pop_FindCustomPaperByName(&d, u"[4] B"), 4);
  EXPECT_EQ(Pop_FindCustomPaperByName(&d, u"[4] b"), -1);
  Cfg_CustomPaperData out = {};
  Pop_RebuildCustomPaperList(&out, &d);
  // The user's papers keep their order. The printer's are sorted by the number in the name, as
  // numbers, so 4 comes before 30, and the two entries with 30 stay in the order they had.
  EXPECT_EQ(Names(out),
            (std::vector<std::u16string>{u"Mine", u"Also mine", u"[4] B", u"[30] C", u"[30] D"}));
  EXPECT_EQ(out.nUserCount, 2);
  EXPECT_EQ(out.nDeviceCount, 3);
  // In place: a rebuild of a list onto itself.
  Pop_RebuildCustomPaperList(&d, &d);
  // Source and target may be the same list: the rebuild must not overwrite entries it has yet to
  // read.
  EXPECT_EQ(Names(d), Names(out));
}

// Opens the form that turns profiles into custom papers. Two popups are nested here: the custom
// paper popup of the Setting page and, opened from its Refresh button, the form itself.
class FormSelectTest : public PaperSelectTest {
 protected:
  void SetUp() override {
    PaperSelectTest::SetUp();
    config_->EntryPaperType = 2;
    config_->DeviceCustomPaperDlgOpen = 2;
    config_->SetCustomPaper_Device = 1;
    // A second session on the same printer, in printer mode, because the Setting page belongs to
    // the printer's sheet and not to the document's.
    printerSession_ = &NewSession(printer_, UDC_MODE_PRINTER);
    // The script is filled before the sheet opens, so any fetch made by the sheet or the form
    // finds the four profiles.
    DeviceProfiles();
  }
  // The Setting page of the printer's sheet.
  HWND OpenSettings() {
    HWND shown = OpenPages(*printerSession_, {{208, Prc_PrnSettingsProc}});
    Plat_PumpMessages();
    return shown;
  }
  // The custom paper popup's Refresh opens the form; act runs in it.
  void RunForm(std::function<void(HWND)> act) {
    RunPopup(Control(TAB_SETTINGS_CUSTOM_PAPER), [&](HWND d) {
      // The callback runs for each popup that opens. With one popup open it is in the custom paper
      // popup and clicks Refresh; that click opens the form and runs the callback again, now with
      // two popups, which leads to act. When the form has closed, the click returns and the outer
      // popup is cancelled.
      if (popups_.size() == 1) {
        EXPECT_TRUE(Plat_UserClick(GetDlgItem(d, TAB_CUSTOM_PAPER_REFRESH)));
        Plat_UserClick(GetDlgItem(d, IDCANCEL));
        return;
      }
      act(d);
    });
  }
  static int Selected(HWND popup) {
    return static_cast<int>(
        SendDlgItemMessageW(popup, POP_SELECT_LIST, LVM_GETSELECTEDCOUNT, 0, 0));
  }
  static bool IsSelected(HWND popup, int item) {
    return SendDlgItemMessageW(popup, POP_SELECT_LIST, LVM_GETITEMSTATE, item, LVIS_SELECTED) != 0;
  }
  static void Select(HWND popup, int item, bool on) {
    LVITEMW state = {};
    // stateMask names the bit to change and state its new value, so with on false the selection is
    // cleared and the item's other states are left alone.
    state.stateMask = LVIS_SELECTED;
    state.state = on ? LVIS_SELECTED : 0;
    SendDlgItemMessageW(popup, POP_SELECT_LIST, LVM_SETITEMSTATE, item,
                        reinterpret_cast<LPARAM>(&state));
  }
  // The list the custom paper popup works on. The tests copy it inside act, right after OK in the
  // form, because the outer popup is cancelled afterwards.
  Cfg_CustomPaperData& Working() { return printerSession_->state().CustomPaperCopy; }

  quarten_test::SheetSession* printerSession_ = nullptr;
};

// The user-size profiles are listed, those not registered chosen; OK adds
// them after the papers already there, in ascending profile numbers.
TEST_F(FormSelectTest, chosen_profiles_become_custom_papers_in_number_order) {
  ASSERT_NE(OpenSettings(), nullptr);
  Cfg_CustomPaperData registered = {};
  std::vector<std::u16string> seen;
  RunForm([&](HWND form) {
    // Of the profiles 12, 3, 7 and 5, number 3 has a fixed size, so three rows remain, in the
    // device's order.
    ASSERT_EQ(ItemCount(form), 3) << "the fixed-size profile is left out";
    for (int i = 0; i < 3; ++i) seen.push_back(Cell(form, i, 1));
    EXPECT_EQ(Selected(form), 3);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(form, POP_SELECT_REFRESH)));
    EXPECT_TRUE(Enabled(form, IDOK));
    EXPECT_LE(Width(form), POP_SELECT_MOST_WIDTH);
    ExpectNothingClipped(form, 8);
    EXPECT_TRUE(Picture(form, "custom-paper-profiles"));
    Plat_UserClick(GetDlgItem(form, IDOK));
    registered = Working();
  });
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"A", u"Banner Stock for the Spring Campaign",
                                               u"Coated Thick"}));
  EXPECT_EQ(registered.nDeviceCount, 3);
  const std::vector<std::u16string> names = Names(registered);
  ASSERT_EQ(names.size(), 3u);
  // The new papers are ordered by profile number, 5, 7, 12, and not as the form listed them. The
  // second name is cut: "[7] " and 27 characters of the profile's name make the 31 that fit.
  EXPECT_EQ(names[0], u"[5] Coated Thick");
  EXPECT_EQ(names[1], u"[7] Banner Stock for the Spring");
  EXPECT_EQ(names[2], u"[12] A");
  const Cfg_CustomPaperEntry& a = registered.Entries[2];
  LONG left = 0, top = 0, right = 0, bottom = 0;
  Cfg_GetCustomPaperMargins(config_, &left, &top, &right, &bottom);
  EXPECT_EQ(a.nWidth, 210000);
  EXPECT_EQ(a.nLength, 297000);
  // The margins come in units a hundred times larger than the paper sizes. The right and bottom
  // edges are measured from the left and top of the sheet, so the margin is taken off the width or
  // length: a right margin of 42 would give 210000 - 4200 = 205800.
  EXPECT_EQ(a.nImageableLeft, left * 100);
  EXPECT_EQ(a.nImageableRight, 210000 - right * 100);
  EXPECT_EQ(a.nImageableBottom, 297000 - bottom * 100);
  // The codes of the printer's papers start at 521; lower ones such as 512 are found on the user's
  // own papers.
  EXPECT_GE(a.wPaperId, 521);
}

// A profile registered already (same name and size) is not chosen; one
// whose name is taken with another size asks, and Yes replaces the entry
// in place with its paper code kept.
TEST_F(FormSelectTest, a_taken_name_asks_and_yes_replaces_in_place) {
  ASSERT_NE(OpenSettings(), nullptr);
  Cfg_CustomPaperData data = {};
  data.nUserCount = 1;
  data.nDeviceCount = 2;
  data.Entries[0] = Entry(u"Mine", 100000, 150000, 512);
  data.Entries[1] = Entry(u"[12] A", 200000, 280000, 530);  // another size
  data.Entries[2] = Entry(u"[5] Coated Thick", 148000, 210000, 531);
  // Written to the printer before the popup opens, so that the form finds two of its three
  // profiles already registered under their bracketed names.
  ASSERT_TRUE(Cfg_WriteCustomPaperData(printer_, &data));
  Cfg_CustomPaperData registered = {};
  // Must be queued before the form's OK, which asks about the taken name and waits for this
  // answer.
  Plat_PushMessageBoxAnswer(IDYES);
  RunForm([&](HWND form) {
    ASSERT_EQ(ItemCount(form), 3);
    EXPECT_TRUE(IsSelected(form, 0)) << "[12] A differs in size";
    EXPECT_FALSE(IsSelected(form, 2)) << "[5] Coated Thick is registered";
    // With 27 entries more, OK would overflow the list.
    Select(form, 1, false);
    // The banner profile is switched off and profile 12 is still chosen, so OK stays available. It
    // goes off only with the last selection and comes back when profile 12 is chosen again.
    EXPECT_TRUE(Enabled(form, IDOK));
    Select(form, 0, false);
    EXPECT_FALSE(Enabled(form, IDOK)) << "nothing chosen";
    Select(form, 0, true);
    Plat_UserClick(GetDlgItem(form, IDOK));
    registered = Working();
  });
  ASSERT_GE(Plat_GetMessageBoxCount(), 1);
  EXPECT_EQ(Box(0).second, u"[12] A is taken. Replace it?");
  // The replaced entry keeps its code 530 and takes the new width, while the rebuilt list puts the
  // printer's papers in number order, so "[12] A" now stands behind "[5] Coated Thick".
  EXPECT_EQ(Names(registered),
            (std::vector<std::u16string>{u"Mine", u"[5] Coated Thick", u"[12] A"}));
  EXPECT_EQ(registered.Entries[2].nWidth, 210000);
  EXPECT_EQ(registered.Entries[2].wPaperId, 530) << "the paper code is kept";
}

}  // namespace paper_select_popup_test
}  // namespace pages_test
