// PDEV phase settings: the state each phase leaves, compression, the
// printer's font memory, the watermark lists, the order and the selection.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/user_registry.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "render/core/phase_settings.h"
#include "render/device/gstate_cache.h"
#include "render/device/render_config.h"
#include "tests/render/device/output_fixture.h"
#include "tests/support/test_printer.h"

namespace quarten_test {
namespace {

// Checks what Rdr_PhaseSettings leaves in a printer record in each phase of a job, and checks the
// helpers for compression, font memory and watermark matching directly. The PhaseTest fixture
// opens a test printer, allocates the record and points settings_ into it. A test first writes
// printer data or user registry values, then runs the create phase, which reads them, and looks at
// the record or its live lists. Order matters: lists already loaded are not read again until a
// release phase has dropped them, and values seeded before create show what it resets.
constexpr char16_t kPrinter[] = u"Phase Printer";
constexpr char16_t kDriver[] = u"Quarten Driver";

// A key of a letter and a number, "S12".
std::string Key(const char* letter, int number) {
  std::string key = letter;
  key += std::to_string(number);
  return key;
}

// Builds a record whose text is its title plus " text", so "Draft" gives "Draft text". The record
// starts zeroed, and that supplies the terminators: strncpy stops one byte short of the key field,
// and the copies carry no null of their own. The copies are not bounded, so the title with five
// more characters must fit the fields.
Tab_WatermarkRecord Watermark(const char* key, const char16_t* title) {
  Tab_WatermarkRecord r{};
  std::strncpy(r.szKey, key, sizeof r.szKey - 1);
  std::u16string t(title);
  std::copy(t.begin(), t.end(), r.szWmkTitle);
  std::u16string text = t + u" text";
  std::copy(text.begin(), text.end(), r.szWmkStr);
  return r;
}

// Builds one order entry, zeroed first for the same reason as a watermark record. An empty key
// leaves only the name to match by. A non-zero isPublic points to the shared list, zero to the
// user's own.
Tab_WatermarkOrder Order(const char* key, int32_t isPublic, const char16_t* name) {
  Tab_WatermarkOrder o{};
  std::strncpy(o.szKey, key, sizeof o.szKey - 1);
  o.bPublic = isPublic;
  std::u16string n(name);
  std::copy(n.begin(), n.end(), o.szName);
  return o;
}

// Makes a value name from a stem and a number without padding: "WaterMark" and 3 give
// "WaterMark3". The result must fit in 64 characters with its terminator.
std::u16string Numbered(const char16_t* stem, int i) {
  WCHAR out[64];
  Plat_FormatW(out, 64, u"%s%d", stem, i);
  return out;
}

class PhaseTest : public StateRootTest {
 protected:
  // The module instance is set before Rdr_AllocPdev because the record is made from what lies
  // beside that module. An ASSERT that fails here ends SetUp early, leaving the later members
  // null.
  void SetUp() override {
    StateRootTest::SetUp();
    printer_ = OpenTestPrinter({.name = kPrinter,
                                .port = u"IP_127.0.0.7",
                                .address = u"127.0.0.7",
                                .driver = kDriver,
                                .deviceId = u"MFG:Quarten;"});
    ASSERT_NE(printer_, nullptr);
    // The driver's folder stands for the rendering core's: the record is
    // made with the model's command templates beside it. Mapped for its path
    // only: its own attach does not run.
    module_ = LoadLibraryExW(quarten_test::DriverPath("QUARTENX.DLL").c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
    Rdr_SetModuleInstance(module_);
    pdev_ = Rdr_AllocPdev();
    ASSERT_NE(pdev_, nullptr);
    pdev_->hPrinter = printer_;
    lstrcpynW(pdev_->szPrinterName, kPrinter, RDR_TEXT_CHARS);
    // Points into the record, so it is valid only as long as pdev_ and is never freed by itself.
    settings_ = &pdev_->Settings;
    settings_->DevMode.oemPrivate.nResoH = 600;
    settings_->DevMode.oemPrivate.nResoV = 600;
  }
  // Runs even when SetUp failed part way, hence the null checks. The release phase comes before
  // Rdr_FreePdev because it needs the record to find the lists it frees, and the module instance
  // is cleared before the module is unloaded so that it never names an unloaded one.
  void TearDown() override {
    if (pdev_ != nullptr) {
      Rdr_PhaseSettings(pdev_, settings_, RDR_PHASE_RELEASE);
      Rdr_FreePdev(pdev_);
    }
    if (printer_ != nullptr) ClosePrinter(printer_);
    Rdr_SetModuleInstance(nullptr);
    if (module_ != nullptr) FreeLibrary(module_);
    StateRootTest::TearDown();
  }

  // Stores the announced count apart from the records, so a test can claim more or fewer than it
  // supplies. Value names count from 1: records[0] becomes "WaterMark1".
  void SetShared(const std::vector<Tab_WatermarkRecord>& records, DWORD count) {
    SetPrinterDataW(printer_, u"WMInfoCnt", REG_BINARY, reinterpret_cast<const BYTE*>(&count),
                    sizeof count);
    for (size_t i = 0; i < records.size(); ++i)
      SetPrinterDataW(printer_, Numbered(u"WaterMark", static_cast<int>(i + 1)).c_str(), REG_BINARY,
                      reinterpret_cast<const BYTE*>(&records[i]), sizeof(Tab_WatermarkRecord));
  }
  // Opens the user's key for this driver and printer, with tail added to the path: an empty tail
  // for the watermarks, "\WMOrder" for their order. The caller must close the key. A failure is
  // reported but does not stop the test.
  HKEY UserKey(const char16_t* tail) {
    std::u16string path = u"Software\\" + std::u16string(Rdr_GetVendorName()) + u"\\" + kDriver +
                          u"\\" + kPrinter + tail;
    HKEY key = nullptr;
    EXPECT_EQ(Cfg_OpenUserRegKey(TRUE, path.c_str(), &key), ERROR_SUCCESS);
    return key;
  }
  // Writes the user's own list. Here the count is a REG_DWORD and is the true number of records,
  // while the shared count in the printer data is REG_BINARY and chosen by the caller.
  void SetUser(const std::vector<Tab_WatermarkRecord>& records) {
    HKEY key = UserKey(u"");
    DWORD count = static_cast<DWORD>(records.size());
    RegSetValueExW(key, u"WMInfoCnt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count),
                   sizeof count);
    for (size_t i = 0; i < records.size(); ++i)
      RegSetValueExW(key, Numbered(u"WaterMark", static_cast<int>(i + 1)).c_str(), 0, REG_BINARY,
                     reinterpret_cast<const BYTE*>(&records[i]), sizeof(Tab_WatermarkRecord));
    RegCloseKey(key);
  }
  // Order values count from 0 with at least two digits, "WMOrder00", "WMOrder01", unlike the
  // watermark values, which count from 1. No count is stored beside them.
  void SetOrder(const std::vector<Tab_WatermarkOrder>& entries) {
    HKEY key = UserKey(u"\\WMOrder");
    for (size_t i = 0; i < entries.size(); ++i) {
      WCHAR name[32];
      Plat_FormatW(name, 32, u"WMOrder%02d", static_cast<int>(i));
      RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&entries[i]),
                     sizeof entries[i]);
    }
    RegCloseKey(key);
  }
  // The list belongs to the record, and the release phase frees it. Fetch it again after a phase
  // instead of keeping the pointer.
  const Tab_WatermarkOrder* OrderList() {
    return static_cast<const Tab_WatermarkOrder*>(Rdr_LiveOf(pdev_)->pWmkOrder);
  }
  const Tab_WatermarkRecord* SharedList() {
    return static_cast<const Tab_WatermarkRecord*>(Rdr_LiveOf(pdev_)->pSharedWmks);
  }

  HANDLE printer_ = nullptr;
  HMODULE module_ = nullptr;
  Rdr_Pdev* pdev_ = nullptr;
  Udc_WorkDevMode* settings_ = nullptr;
};

// Modes 4 and 5 give method 2 and are the only rows with a sampling and a quality. Mode 6, outside
// the known range, gives -1 just as mode 1 does. The row {4, 9, 70} shows that an unusable rate of
// 9 falls back to sampling 0 while the quality of 70 is kept.
TEST(PhaseCompression, compress_mode_gives_method_sampling_and_quality) {
  struct Case {
    BYTE mode, rate, ratio;
    LONG method;
    DWORD sampling, quality;
  };
  const Case cases[] = {
      {0, 0, 85, 0, 0, 0},  {1, 0, 85, -1, 0, 0}, {2, 0, 85, 1, 0, 0},  {3, 0, 85, 3, 0, 0},
      {4, 0, 85, 2, 2, 85}, {5, 1, 60, 2, 1, 60}, {4, 9, 70, 2, 0, 70}, {6, 0, 85, -1, 0, 0},
  };
  std::unique_ptr<Rdr_Pdev, void (*)(Rdr_Pdev*)> pdev(Rdr_AllocPdev(), Rdr_FreePdev);
  for (const Case& c : cases) {
    OEMDEV oemdev{};
    oemdev.nCompressMode = c.mode;
    oemdev.nJpegSamplingRate = c.rate;
    oemdev.nJpegCompressRatio = c.ratio;
    // One record serves all the cases, so a stale value is planted first. A mode without sampling
    // must overwrite the 77 with 0, not merely leave the field alone.
    pdev->dwJpegSampling = 77;
    Rdr_SetCompression(pdev.get(), &oemdev);
    EXPECT_EQ(pdev->lCompression, c.method) << int(c.mode);
    EXPECT_EQ(pdev->dwJpegSampling, c.sampling) << int(c.mode);
    EXPECT_EQ(pdev->dwJpegQuality, c.quality) << int(c.mode);
  }
}

// A small device option list and MachineInfo table, as the model builds them.
struct FontMemoryModel {
  // The last row of values and of options stays zeroed. The lookup is given no lengths for these
  // lists, so an empty row has to mark their end; values + 2 is therefore an empty list.
  Cfg_TextRow values[3]{};
  Cfg_DeviceOptionRow options[3]{};
  Cfg_MachineInfoItem itemsA[4]{}, itemsB[2]{};
  Cfg_MachineInfoRow rows[2]{};
  Cfg_DeviceConfig* config = nullptr;
  DMode_DeviceOptionBlock block{};

  // The pointers set here lead into this same object, so a model must not be copied: the copy
  // would point at the first one's rows, and config would be freed twice.
  FontMemoryModel() {
    std::strcpy(values[0].Head.Keyword, "MachineTypeA");
    values[0].Head.Value = 0;
    std::strcpy(values[1].Head.Keyword, "machinetypeb-plus");
    values[1].Head.Value = 1;
    std::strcpy(options[0].Keyword, "OpFinisher");
    options[0].Index = 0;
    options[0].Values = values + 2;  // empty list
    // The lower-case keyword must still be found as the machine option. Its Index of 1 is the
    // place in nOptionValue where the chosen value is looked up, which is why the test sets
    // nOptionValue[1].
    std::strcpy(options[1].Keyword, "opmachine");
    options[1].Index = 1;
    options[1].Values = values;
    std::strcpy(rows[0].Name, "MachineTypeA");
    rows[0].ItemCount = 4;
    rows[0].Items = itemsA;
    std::strcpy(itemsA[0].Key, "FontMemorySize");
    std::strcpy(itemsA[0].Value, "1024");
    // Matches because it begins with "FontMemorySize", case aside, and replaces the 1024 found
    // before it. "FontMemory" below is too short to match; if it did, the result would be 9 and
    // not 2048.
    std::strcpy(itemsA[1].Key, "fontmemorysizeExtra");
    std::strcpy(itemsA[1].Value, "2048");
    std::strcpy(itemsA[2].Key, "FontMemory");
    std::strcpy(itemsA[2].Value, "9");
    std::strcpy(rows[1].Name, "MACHINETYPEB");
    rows[1].ItemCount = 2;
    rows[1].Items = itemsB;
    std::strcpy(itemsB[0].Key, "FontMemorySize");
    std::strcpy(itemsB[0].Value, "512");
    config = static_cast<Cfg_DeviceConfig*>(std::calloc(1, sizeof(Cfg_DeviceConfig)));
    config->MachineInfoCount = 2;
    config->MachineInfo = rows;
  }
  ~FontMemoryModel() { std::free(config); }
};

TEST(PhaseFontMemory, chosen_machine_value_names_the_font_memory) {
  FontMemoryModel m;
  // Value 0 is the keyword "MachineTypeA", which leads to the first row and its items 1024 and
  // 2048.
  m.block.nOptionValue[1] = 0;
  EXPECT_EQ(Rdr_FindFontMemorySize(m.config, m.options, &m.block), 2048u)
      << "the last matching item wins";
  // "machinetypeb-plus" against the row "MACHINETYPEB": the shorter length, case aside.
  m.block.nOptionValue[1] = 1;
  EXPECT_EQ(Rdr_FindFontMemorySize(m.config, m.options, &m.block), 512u);
  m.block.nOptionValue[1] = 5;
  EXPECT_EQ(Rdr_FindFontMemorySize(m.config, m.options, &m.block), 0u)
      << "no value at that position";
  m.config->MachineInfoCount = 0;
  EXPECT_EQ(Rdr_FindFontMemorySize(m.config, m.options, &m.block), 0u);
  EXPECT_EQ(Rdr_FindFontMemorySize(nullptr, m.options, &m.block), 0u);
}

TEST_F(PhaseTest, enable_resets_state_and_reads_the_printer) {
  BYTE paper[2904];
  // The size is exactly what the record takes. The pattern steps by 3 and wraps at 256, so shifted
  // or partly copied data would fail the comparison at the end.
  for (size_t i = 0; i < sizeof paper; ++i) paper[i] = static_cast<BYTE>(i * 3);
  SetPrinterDataW(printer_, u"CustomPaperData", REG_BINARY, paper, sizeof paper);
  // These fields are made non-zero so that the zeros expected after create prove a reset and not
  // just a fresh record.
  pdev_->dwNoOutput = 1;
  pdev_->dwDiscard = 1;
  pdev_->dwHostDrawing = 1;
  pdev_->ClipBounds[2] = 5;
  // The sampling rate stays 0, so mode 4 must give method 2, sampling 2 and quality 85, as in the
  // first JPEG row of the compression test.
  settings_->DevMode.oemPrivate.nCompressMode = 4;
  settings_->DevMode.oemPrivate.nJpegCompressRatio = 85;
  ASSERT_EQ(Rdr_PhaseSettings(pdev_, settings_, RDR_PHASE_CREATE), 1);
  EXPECT_EQ(pdev_->dwLastRop3, RDR_GS_SETUP_ROP);
  EXPECT_EQ(pdev_->nJobResoH, 600);
  EXPECT_EQ(pdev_->TextWords1[2], 1);
  EXPECT_EQ(pdev_->TextWords1[4], 1);
  EXPECT_EQ(pdev_->TextWords2[0], 1);
  EXPECT_EQ(pdev_->byClipMode, 0xFF) << "unset: the printer's mode is not known";
  EXPECT_EQ(pdev_->byFillMode, 0xFF);
  EXPECT_EQ(pdev_->byGsSpareByte, 0xFF);
  EXPECT_EQ(pdev_->byBrushKind, 0xFF);
  EXPECT_EQ(pdev_->wPatternId, 1);
  EXPECT_NE(Rdr_LiveOf(pdev_)->pFontTable, nullptr);
  EXPECT_EQ(pdev_->wFontSearch1, 0xFFFF);
  EXPECT_EQ(pdev_->ClipBounds[2], 0);
  EXPECT_EQ(pdev_->dwHostDrawing, 0u);
  EXPECT_EQ(pdev_->lCompression, 2);
  EXPECT_EQ(pdev_->dwJpegSampling, 2u);
  EXPECT_EQ(pdev_->dwJpegQuality, 85u);
  EXPECT_EQ(pdev_->hOverlayFile, -1);
  EXPECT_EQ(pdev_->lCellScaleY, 1000000);
  EXPECT_EQ(pdev_->dwNoOutput, 0u);
  EXPECT_EQ(pdev_->dwDiscard, 0u);
  EXPECT_EQ(std::memcmp(pdev_->CustomPaperData, paper, sizeof paper), 0);
}

// The stored data is 3000 bytes, not 2904. Its first byte is 1 and the record's is set to 9, so
// the expected 0 rules out both a truncated copy and an untouched field.
TEST_F(PhaseTest, paper_data_of_another_size_stays_zero) {
  BYTE tooLong[3000] = {1};
  SetPrinterDataW(printer_, u"CustomPaperData", REG_BINARY, tooLong, sizeof tooLong);
  pdev_->CustomPaperData[0] = 9;
  Rdr_PhaseSettings(pdev_, settings_, RDR_PHASE_CREATE);
  EXPECT_EQ(pdev_->CustomPaperData[0], 0);
}

TEST_F(PhaseTest, end_doc_and_start_page_change_nothing) {
  Rdr_PhaseSettings(pdev_, settings_, RDR_PHASE_CREATE);
  // Set after create, which would clear it. A phase that reset the output state would then change
  // the record and fail the byte comparison.
  pdev_->dwNoOutput = 1;
  std::vector<BYTE> before(reinterpret_cast<BYTE*>(pdev_),
                           reinterpret_cast<BYTE*>(pdev_) + RDR_PDEV_SIZE);
  for (int phase : {RDR_PHASE_END_DOC, RDR_PHASE_START_PAGE}) {
    EXPECT_EQ(Rdr_PhaseSettings(pdev_, settings_, phase), 1);
    EXPECT_EQ(std::memcmp(before.data(), pdev_, RDR_PDEV_SIZE), 0) << phase;
  }
}

TEST_F(PhaseTest, surface_phases_reset_and_release_the_font_table_and_cache) {
  Rdr_PhaseSettings(pdev_, settings_, RDR_PHASE_CREATE);
  auto* groups = static_cast<Rdr_FontGroup*>(Rdr_LiveOf(pdev_)->pFontTable);
  ASSERT_NE(groups, nullptr);
  // Gives one group two blocks. The array and the blocks pass to the record, which frees them when
  // the surface is disabled, so they must come from GlobalAlloc and the test must not free them.
  groups[3].wBlockCount = 2;
  groups[3].ppBlocks = static_cast<void**>(GlobalAlloc(GPTR, 2 * sizeof(void*)));
  groups[3].ppBlocks[0] = GlobalAlloc(GPTR, 10);
  groups[3].ppBlocks[1] = GlobalAlloc(GPTR, 10);
  const WORD dash[] = {1, 2};
  Xl_SetLineDash(pdev_, dash, 2);  // the output has nowhere to go; the cache still keeps a copy
  ASSERT_NE(Rdr_LiveOf(pdev_)->pDashArray, nullptr);
  Rdr_PhaseSettings(pdev_, settings_, RDR_PHASE_SURFACE_DISABLED);
  EXPECT_EQ(Rdr_LiveOf(pdev_)->pFontTable, nullptr);
  // The table is reachable through the live pointers and through a field of the record itself, and
  // both must be cleared, or one would still lead to freed memory.
  EXPECT_EQ(pdev_->pFontTable, 0u);
  EXPECT_EQ(pdev_->wFontSearch2, 0xFFFF);
  EXPECT_EQ(Rdr_LiveOf(pdev_)->pDashArray, nullptr);
  Rdr_PhaseSettings(pdev_, settings_, RDR_PHASE_SURFACE_ENABLED);
  EXPECT_NE(Rdr_LiveOf(pdev_)->pFontTable, nullptr);
  EXPECT_EQ(pdev_->CharScaleX, 0.0f);
}

// With no stored order, one is built from the lists: the two shared entries first, then the user's
// own, three in all.
TEST_F(PhaseTest, watermark_lists_load_once_and_are_freed_at_release) {
  SetShared({Watermark("S1", u"Confidential"), Watermark("S2", u"Draft")}, 2);
  SetUser({Watermark("", u"Mine")});
  Rdr_PhaseSettings(pdev_, settings_, RDR_PHASE_CREATE);
  ASSERT_EQ(pdev_->dwSharedWmkCount, 2u);
  ASSERT_EQ(pdev_->dwUserWmkCount, 1u);
  ASSERT_EQ(pdev_->dwWmkOrderCount, 3u);
  EXPECT_EQ(std::string(OrderList()[0].szKey), "S1");
  EXPECT_EQ(OrderList()[2].bPublic, 0);
  EXPECT_EQ(std::u16string(OrderList()[2].szName), u"Mine");
  const void* shared = Rdr_LiveOf(pdev_)->pSharedWmks;
  // The printer's data changes, but the second create must not read it: the pointer and the count
  // of 2 stay as they were.
  SetShared({Watermark("S9", u"Other")}, 1);
  Rdr_PhaseSettings(pdev_, settings_, RDR_PHASE_CREATE);
  EXPECT_EQ(Rdr_LiveOf(pdev_)->pSharedWmks, shared) << "a loaded list is kept";
  EXPECT_EQ(pdev_->dwSharedWmkCount, 2u);
  // TearDown runs the release phase again, so releasing lists that are already gone has to be
  // harmless.
  Rdr_PhaseSettings(pdev_, settings_, RDR_PHASE_RELEASE);
  EXPECT_EQ(Rdr_LiveOf(pdev_)->pSharedWmks, nullptr);
  EXPECT_EQ(pdev_->dwWmkOrderCount, 0u);
  EXPECT_EQ(pdev_->pWmkOrder, 0u);
}

// One bad value drops the whole list, even the good records before it. A larger count is cut to
// 30, and that limit also has to hold for 0xFFFFFFFF, which no allocation could follow.
TEST_F(PhaseTest, shared_list_is_all_or_nothing_and_bounded) {
  struct Case {
    const char* name;
    DWORD count;
    size_t stored;
    bool shortThird;
    DWORD kept;
  };
  const Case cases[] = {
      {"third_value_of_448_bytes", 3, 3, true, 0},
      {"value_missing", 3, 2, false, 0},
      {"thirty_five_keep_thirty", 35, 35, false, 30},
      {"count_beyond_any_list", 0xFFFFFFFFu, 30, false, 30},
      {"zero", 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    std::vector<Tab_WatermarkRecord> records;
    for (size_t i = 0; i < c.stored; ++i) records.push_back(Watermark("K", u"W"));
    SetShared(records, c.count);
    if (c.shortThird)
      SetPrinterDataW(printer_, u"WaterMark3", REG_BINARY,
                      reinterpret_cast<const BYTE*>(&records[2]), 448);
    Tab_WatermarkRecord* list = nullptr;
    EXPECT_EQ(Wmk_ReadSharedWatermarks(printer_, &list), c.kept) << c.name;
    // A null list tells a failed read from an empty one: a stored count of 0 returns no records
    // but still hands back a list, which the caller must free. Without any stored count the list
    // stays null, as checked after the loop.
    EXPECT_EQ(list != nullptr, c.kept != 0 || (c.count == 0)) << c.name;
    GlobalFree(list);
  }
  DeletePrinterDataW(printer_, u"WMInfoCnt");
  Tab_WatermarkRecord* list = nullptr;
  EXPECT_EQ(Wmk_ReadSharedWatermarks(printer_, &list), 0u);
  EXPECT_EQ(list, nullptr);
}

// "Deleted" has no record, and S1 is marked as the user's own, where no such key exists, so both
// entries are dropped. That leaves S2 and Mine. The records still unplaced follow, shared before
// user: S1, now marked public, then New.
TEST_F(PhaseTest, order_drops_deleted_entries_and_appends_missing_ones) {
  SetShared({Watermark("S1", u"One"), Watermark("S2", u"Two")}, 2);
  SetUser({Watermark("", u"Mine"), Watermark("", u"New")});
  SetOrder({Order("S2", 1, u"Two"), Order("", 0, u"Deleted"), Order("", 0, u"Mine"),
            Order("S1", 0, u"One")});
  Rdr_PhaseSettings(pdev_, settings_, RDR_PHASE_CREATE);
  ASSERT_EQ(pdev_->dwWmkOrderCount, 4u);
  const Tab_WatermarkOrder* order = OrderList();
  EXPECT_EQ(std::string(order[0].szKey), "S2");
  EXPECT_EQ(std::u16string(order[1].szName), u"Mine");
  EXPECT_EQ(std::string(order[2].szKey), "S1") << "the shared one the order left out";
  EXPECT_EQ(order[2].bPublic, 1);
  EXPECT_EQ(std::u16string(order[3].szName), u"New");
}

// The limit is 30 + 20 = 50. The 60 stored entries repeat S0 to S29, and repeats are not removed,
// so the last one kept is entry 49, with key 49 % 30 = 19. No user entry gets in.
TEST_F(PhaseTest, order_keeps_at_most_shared_plus_user_entries) {
  std::vector<Tab_WatermarkRecord> shared, user;
  for (int i = 0; i < 30; ++i) shared.push_back(Watermark(Key("S", i).c_str(), u"s"));
  for (int i = 0; i < 20; ++i) user.push_back(Watermark(Key("U", i).c_str(), u"u"));
  SetShared(shared, 30);
  SetUser(user);
  std::vector<Tab_WatermarkOrder> entries;
  for (int i = 0; i < 60; ++i) entries.push_back(Order(Key("S", i % 30).c_str(), 1, u"s"));
  SetOrder(entries);
  Rdr_PhaseSettings(pdev_, settings_, RDR_PHASE_CREATE);
  EXPECT_EQ(pdev_->dwWmkOrderCount, 50u);
  EXPECT_EQ(std::string(OrderList()[49].szKey), "S19")
      << "read entries only; no room left for the missing ones";
}

TEST_F(PhaseTest, list_position_past_the_order_selects_the_first_entry) {
  std::vector<Tab_WatermarkRecord> shared;
  for (int i = 0; i < 5; ++i) shared.push_back(Watermark(Key("S", i).c_str(), u"Title"));
  // Makes the first record's text differ from the others, which all share one title and text, so
  // the selected record can be told apart by its text as well as its key.
  shared[0].szWmkStr[0] = u'X';
  SetShared(shared, 5);
  OEMDEV& oemdev = settings_->DevMode.oemPrivate;
  // Valid positions are 0 to 4. Position 7 is set back to 0 in the settings themselves, and the
  // record found there is copied into WmkInfo.
  oemdev.wWmkListPos = 7;
  Rdr_PhaseSettings(pdev_, settings_, RDR_PHASE_CREATE);
  ASSERT_EQ(pdev_->dwWmkOrderCount, 5u);
  EXPECT_EQ(oemdev.wWmkListPos, 0);
  EXPECT_EQ(std::string(oemdev.WmkInfo.szKey), "S0")
      << "the job's watermark becomes the selected one";
  EXPECT_EQ(oemdev.WmkInfo.szWmkStr[0], u'X');

  // The same title and text: the settings keep their own record.
  oemdev.wWmkListPos = 2;
  // Releasing first makes the next create load the lists again and select anew.
  Rdr_PhaseSettings(pdev_, settings_, RDR_PHASE_RELEASE);
  oemdev.WmkInfo = shared[2];
  // The stored record has a wSize of 0. If the selection copied it over the settings, the 99 would
  // be lost.
  oemdev.WmkInfo.wSize = 99;
  Rdr_PhaseSettings(pdev_, settings_, RDR_PHASE_CREATE);
  EXPECT_EQ(oemdev.WmkInfo.wSize, 99);
}

// With both lists empty there is nothing to copy, so the job's own watermark stays.
// Rdr_SelectWatermark reports this with 0, and the position ends at 0 instead of 3.
TEST_F(PhaseTest, without_any_watermark_nothing_is_selected) {
  OEMDEV& oemdev = settings_->DevMode.oemPrivate;
  oemdev.wWmkListPos = 3;
  oemdev.WmkInfo = Watermark("OWN", u"Own");
  Rdr_PhaseSettings(pdev_, settings_, RDR_PHASE_CREATE);
  EXPECT_EQ(pdev_->dwWmkOrderCount, 0u);
  EXPECT_EQ(std::string(oemdev.WmkInfo.szKey), "OWN");
  Tab_WatermarkRecord out{};
  EXPECT_EQ(Rdr_SelectWatermark(pdev_, settings_, &out), 0);
  EXPECT_EQ(oemdev.wWmkListPos, 0);
}

// When both sides have a key, the titles do not count: K1 matches despite the title "Other", and
// K2 fails despite an equal title. As soon as either key is empty, the titles decide.
TEST(WatermarkMatch, keys_when_both_have_one_else_titles) {
  Tab_WatermarkRecord record = Watermark("K1", u"Title");
  Tab_WatermarkOrder byKey = Order("K1", 1, u"Other");
  Tab_WatermarkOrder otherKey = Order("K2", 1, u"Title");
  Tab_WatermarkOrder byTitle = Order("", 1, u"Title");
  EXPECT_EQ(Wmk_WatermarkMatchesOrder(&byKey, &record), 1);
  EXPECT_EQ(Wmk_WatermarkMatchesOrder(&otherKey, &record), 0);
  EXPECT_EQ(Wmk_WatermarkMatchesOrder(&byTitle, &record), 1);
  Tab_WatermarkRecord keyless = Watermark("", u"Title");
  EXPECT_EQ(Wmk_WatermarkMatchesOrder(&otherKey, &keyless), 1);
}

}  // namespace
}  // namespace quarten_test
