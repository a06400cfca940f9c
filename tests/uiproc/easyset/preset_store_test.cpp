// The Easy Set list and its stores: chunked blobs in printer data and in
// the user's key, the reader's limits on stored input, the order list,
// selection and counts, and entries built from texts, files and the
// printer's "DefaultEasySet".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "common/user_registry.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "tests/uiproc/easyset/easyset_fixture.h"
#include "tests/uiproc/easyset/preset_fixture.h"
#include "uiproc/easyset/preset_store.h"

namespace preset_store_test {

using namespace preset_test;

constexpr const char16_t* kMaker = u"ZEPHRA LUMERIS";

// Chunk numbers start at 1 and are padded to four digits, so ChunkName(2) is "EasySetData0002".
std::u16string ChunkName(int n) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04d", n);
  return u"EasySetData" + W(digits);
}

// The place a scope is kept, as the tests read and change it.
class Place {
 public:
  // Virtual because the tests hold places through Place pointers, and destroying a UserPlace has
  // to close its key.
  virtual ~Place() = default;
  // The value's bytes; "<missing>" when it does not exist.
  virtual std::string Get(const std::u16string& name) = 0;
  virtual void Set(const std::u16string& name, DWORD type, const void* data, DWORD size) = 0;
  virtual void Delete(const std::u16string& name) = 0;
};

class PrinterPlace : public Place {
 public:
  explicit PrinterPlace(HANDLE printer) : printer_(printer) {}
  std::string Get(const std::u16string& name) override {
    DWORD type = 0, size = 0;
    // The first call passes no buffer and only asks for the size. It does not succeed for a value
    // that has bytes, so only the "not found" code is taken as missing.
    if (GetPrinterDataW(printer_, name.c_str(), &type, nullptr, 0, &size) == ERROR_FILE_NOT_FOUND)
      return "<missing>";
    std::string bytes(size, '\0');
    GetPrinterDataW(printer_, name.c_str(), &type, reinterpret_cast<BYTE*>(bytes.data()), size,
                    &size);
    return bytes;
  }
  void Set(const std::u16string& name, DWORD type, const void* data, DWORD size) override {
    // A fatal assertion needs a function returning void and leaves only this function, so the
    // calling test goes on after a failed write.
    ASSERT_EQ(SetPrinterDataW(printer_, name.c_str(), type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
  }
  void Delete(const std::u16string& name) override { DeletePrinterDataW(printer_, name.c_str()); }

 private:
  HANDLE printer_;
};

class UserPlace : public Place {
 public:
  // The key path is built from maker, driver and printer, which must be the same three names the
  // store functions get, or the place would look at another key.
  UserPlace(const std::u16string& driver, const std::u16string& printer) {
    std::u16string path;
    Cfg_BuildPrinterKeyPath(kMaker, driver.c_str(), printer.c_str(), &path);
    Cfg_OpenUserRegKey(TRUE, path.c_str(), &key_);
  }
  ~UserPlace() override { RegCloseKey(key_); }
  std::string Get(const std::u16string& name) override {
    DWORD type = 0, size = 0;
    // Unlike the printer call, a registry query without a buffer succeeds and gives the size, so
    // every other result counts as missing here.
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      return "<missing>";
    std::string bytes(size, '\0');
    RegQueryValueExW(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()),
                     &size);
    return bytes;
  }
  void Set(const std::u16string& name, DWORD type, const void* data, DWORD size) override {
    ASSERT_EQ(RegSetValueExW(key_, name.c_str(), 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
  }
  void Delete(const std::u16string& name) override { RegDeleteValueW(key_, name.c_str()); }

 private:
  HKEY key_ = nullptr;
};

// The value's four bytes as they lie in memory, to compare with the raw bytes that Get returns.
std::string Dword(DWORD value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// A small preset text: its header sections, a scale and a comment line
// that makes texts of different lengths.
std::u16string PresetText(const std::u16string& name, int scale, int padding) {
  // Each padding character adds two bytes to the stored text. The padding sits in a comment line,
  // so it changes the length without changing a setting.
  return u"[DriverInfo]\r\nversionnum=1\r\n\r\n[EasySetName]\r\nname=\"" + name +
         u"\"\r\n\r\n[OEMDEV]\r\n; " + std::u16string(static_cast<size_t>(padding), u'x') +
         u"\r\nnScale=" + W(std::to_string(scale)) + u"\r\n";
}

class PresetStoreTest : public PresetTest {
 protected:
  // The place and the store functions of one scope.
  std::unique_ptr<Place> PlaceOf(DWORD scope) {
    if (scope == EASYSET_SCOPE_SHARED) return std::make_unique<PrinterPlace>(printer_);
    return std::make_unique<UserPlace>(driverName_, printerName_);
  }
  BOOL WriteBlob(DWORD scope, const std::string& blob) {
    if (scope == EASYSET_SCOPE_SHARED)
      return EasySet_WriteSharedBlob(blob.data(), static_cast<DWORD>(blob.size()), printer_);
    // The driver name comes before the printer name here, but after it in
    // EasySet_StorePrivatePresets. Both are plain strings, so the compiler would not notice a
    // swap.
    return EasySet_WritePrivateBlob(blob.data(), static_cast<DWORD>(blob.size()), kMaker,
                                    driverName_.c_str(), printerName_.c_str());
  }
  BOOL Store(const EasySet_PresetList* list, DWORD scope) {
    if (scope == EASYSET_SCOPE_SHARED) return EasySet_StoreSharedPresets(list, printer_);
    return EasySet_StorePrivatePresets(list, kMaker, printerName_.c_str(), driverName_.c_str());
  }
  // Reads one scope into a fresh list, so what a test finds in it can only have come from the
  // store.
  ListPtr Load(DWORD scope) {
    ListPtr list = NewList();
    if (scope == EASYSET_SCOPE_SHARED)
      EasySet_LoadSharedPresets(list.get(), printer_);
    else
      EasySet_LoadPrivatePresets(kMaker, driverName_.c_str(), printerName_.c_str(), list.get());
    return list;
  }
};

// Each TEST_P of this class runs once against the printer's data and once against the user's key,
// with the same expectations for both stores.
class BothScopes : public PresetStoreTest, public ::testing::WithParamInterface<DWORD> {};
// The suffix in the test name relies on the shared scope being 0 and the private one being
// nonzero.
INSTANTIATE_TEST_SUITE_P(Scopes, BothScopes,
                         ::testing::Values(EASYSET_SCOPE_SHARED, EASYSET_SCOPE_PRIVATE),
                         [](const auto& info) { return info.param ? "private" : "shared"; });

TEST_P(BothScopes, blobs_are_cut_into_chunks_of_0x4000_bytes) {
  struct Case {
    size_t size;
    std::vector<size_t> chunks;
  };
  // The order of the cases matters. The blobs grow to four chunks and then shrink to one and to
  // none, so the last two also show that chunks left by the blob before are removed.
  const Case cases[] = {
      {0x4000, {0x4000}},
      {0x4001, {0x4000, 1}},
      {3 * 0x4000 + 5, {0x4000, 0x4000, 0x4000, 5}},
      {10, {10}},
      {0, {}},
  };
  std::unique_ptr<Place> place = PlaceOf(GetParam());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string blob(c.size, '\0');
    // Without the i / 251 term the bytes would repeat every 256, and all full chunks would be
    // equal. With it the first chunk starts with 0 and the second with 16384 / 251 = 65, so chunks
    // stored twice or in the wrong order show in the joined text.
    for (size_t i = 0; i < c.size; ++i) blob[i] = static_cast<char>(i * 7 + i / 251);
    ASSERT_TRUE(WriteBlob(GetParam(), blob));
    EXPECT_EQ(GetLastError(), 0u);
    // The count is written for an empty blob too, as 0, and is not left out.
    EXPECT_EQ(place->Get(u"EasySetDataCnt"), Dword(static_cast<DWORD>(c.chunks.size())));
    std::string joined;
    for (size_t n = 1; n <= c.chunks.size(); ++n) {
      const std::string chunk = place->Get(ChunkName(static_cast<int>(n)));
      EXPECT_EQ(chunk.size(), c.chunks[n - 1]);
      joined += chunk;
    }
    EXPECT_EQ(joined, blob);
    // Nothing behind the last chunk: the longer blob's surplus is gone.
    EXPECT_EQ(place->Get(ChunkName(static_cast<int>(c.chunks.size()) + 1)), "<missing>");
  }
}

TEST_P(BothScopes, a_shorter_blob_deletes_the_surplus_chunks_and_nothing_else) {
  std::unique_ptr<Place> place = PlaceOf(GetParam());
  // 0x8001 bytes make two full chunks and one of a single byte. The 16-byte blob below needs only
  // chunk 1, so chunks 2 and 3 have to go. Number 4 does not exist and ends the deletion before it
  // reaches 5.
  ASSERT_TRUE(WriteBlob(GetParam(), std::string(0x8001, 'a')));
  // A gap after the chunks: the deletion stops at the first missing one.
  place->Set(ChunkName(5), REG_BINARY, "keep", 4);
  place->Set(u"Other", REG_BINARY, "keep", 4);
  ASSERT_TRUE(WriteBlob(GetParam(), std::string(16, 'b')));
  EXPECT_EQ(place->Get(u"EasySetDataCnt"), Dword(1));
  EXPECT_EQ(place->Get(ChunkName(1)), std::string(16, 'b'));
  EXPECT_EQ(place->Get(ChunkName(2)), "<missing>");
  EXPECT_EQ(place->Get(ChunkName(3)), "<missing>");
  EXPECT_EQ(place->Get(ChunkName(5)), "keep");
  EXPECT_EQ(place->Get(u"Other"), "keep");
}

// Twenty presets through the store and back; then the same store with its
// second chunk gone gives back exactly the presets that lie whole in the
// first.
TEST_P(BothScopes, twenty_presets_round_trip_and_a_lost_chunk_keeps_the_whole_ones) {
  const DWORD scope = GetParam();
  ListPtr list = NewList();
  // A Default entry and a preset of the other scope, which the store leaves out.
  EasySet_Preset* builtin = MakePreset(u"Default", PresetText(u"Default", 100, 0));
  // In the shared run this entry has the scope being stored, so only its Builtin mark keeps it
  // out. In the private run its scope differs as well.
  builtin->Builtin = 1;
  ASSERT_TRUE(EasySet_AppendPreset(list.get(), builtin, EASYSET_SCOPE_SHARED));
  // Flipping the lowest bit turns shared (0) into private (1) and back, so this entry is foreign
  // to whichever scope is being tested.
  ASSERT_TRUE(EasySet_AppendPreset(list.get(), MakePreset(u"Other", PresetText(u"Other", 1, 0)),
                                   scope ^ 1u));
  std::vector<std::string> texts;
  std::vector<size_t> ends;  // where each preset ends in the blob
  size_t end = 0;
  for (int i = 0; i < 20; ++i) {
    const std::u16string name = u"Preset " + W(std::to_string(i + 1));
    // The lengths grow by 97 characters from one preset to the next, so presets do not line up
    // with chunk edges. The padding alone is 28430 characters, or 56860 bytes, which is more than
    // three chunks.
    const std::u16string text = PresetText(name, 30 + i, 500 + 97 * i);
    EasySet_Preset* entry = MakePreset(name, text);
    // The flag position moves on with the preset, so the first eight presets cover all eight flags
    // and a shifted header would be noticed.
    entry->Header.RestoreFlags[i % 8] = 1;
    entry->Header.IconNumber = static_cast<WORD>(i);
    texts.emplace_back(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    // A preset takes its header and then its text in the blob, with nothing between them. The
    // running sum is therefore the offset just past this preset, which later tells which presets
    // lie whole in the first chunk.
    end += sizeof(SetFile_Header) + text.size() * 2;
    ends.push_back(end);
    ASSERT_TRUE(EasySet_AppendPreset(list.get(), entry, scope));
  }
  ASSERT_TRUE(Store(list.get(), scope));
  std::unique_ptr<Place> place = PlaceOf(scope);
  // Rounds up to whole chunks: 0x4000 bytes give 1, 0x4001 give 2.
  const DWORD chunks = static_cast<DWORD>((end + 0x3FFF) / 0x4000);
  ASSERT_GE(chunks, 3u);
  EXPECT_EQ(place->Get(u"EasySetDataCnt"), Dword(chunks));

  // Used for the full list and for the one read after a chunk is lost. Presets must come back in
  // stored order from the first one on, so the index alone gives the expected name, flag, icon,
  // text and scale.
  auto check = [&](const EasySet_PresetList* loaded, size_t count) {
    ASSERT_EQ(EasySet_CountPresets(loaded), static_cast<int>(count));
    size_t i = 0;
    for (const EasySet_Preset* e = EasySet_FirstPreset(loaded); e; e = EasySet_NextPreset(e), ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(NameOf(e), "Preset " + std::to_string(i + 1));
      EXPECT_EQ(e->Scope, scope);
      EXPECT_EQ(e->Builtin, 0u);
      EXPECT_EQ(V(e->Header.RestoreFlags[i % 8]), 1);
      EXPECT_EQ(V(e->Header.IconNumber), i);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(e->pText), e->Header.TextSize), texts[i]);
      // The preset's settings come back through the preset reader.
      auto settings = std::make_unique<OEMDEV>();
      // Starts from the defaults, so the scale checked below has to come from the preset's text.
      DMode_CopyDefaultOemDev(settings.get());
      RecordPtr record(SetFile_ParsePresetBlob(printer_, e, settings.get()));
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(V(settings->nScale), 30 + static_cast<int>(i));
    }
  };
  ListPtr loaded = Load(scope);
  check(loaded.get(), 20);

  // The stored count stays as it was, so the reader meets a gap it was not told about. Chunks 3
  // and later still exist but cannot be joined to the first.
  place->Delete(ChunkName(2));
  // Counts the presets that end within the first 0x4000 bytes. One ending exactly at that offset
  // still counts as whole.
  size_t whole = 0;
  while (whole < ends.size() && ends[whole] <= 0x4000) ++whole;
  // These bounds keep the check meaningful: several presets must survive the lost chunk, and some
  // must be lost with it.
  ASSERT_GE(whole, 2u);
  ASSERT_LT(whole, 20u);
  ListPtr partial = Load(scope);
  check(partial.get(), whole);
}

TEST_P(BothScopes, stored_input_is_read_only_as_far_as_it_holds_whole_presets) {
  const DWORD scope = GetParam();
  std::unique_ptr<Place> place = PlaceOf(scope);
  // Joins headers and texts as the store lays them out, and frees the entries it is given. An
  // entry can therefore be used in one blob only, which is why "A" and "C" are made anew by the
  // small functions below.
  auto blobOf = [](std::initializer_list<EasySet_Preset*> entries) {
    std::string blob;
    for (EasySet_Preset* e : entries) {
      blob.append(reinterpret_cast<const char*>(&e->Header), sizeof e->Header);
      blob.append(reinterpret_cast<const char*>(e->pText), e->Header.TextSize);
      EasySet_FreePreset(e);
    }
    return blob;
  };
  auto badMagic = MakePreset(u"B", PresetText(u"B", 2, 0));
  std::memcpy(badMagic->Header.Magic, "ZLEX", 4);
  auto badVersion = MakePreset(u"V", PresetText(u"V", 2, 0));
  badVersion->Header.Version = 2;
  auto tooLong = MakePreset(u"L", PresetText(u"L", 2, 0));
  // This is 16 below 2^32, so adding the header's size to it in 32 bits would wrap to a small
  // number. A limit check done that way would wrongly accept the text.
  tooLong->Header.TextSize = 0xFFFFFFF0u;
  struct Case {
    const char* what;
    std::string blob;
    const char* names;
  };
  auto a = [] { return MakePreset(u"A", PresetText(u"A", 1, 0)); };
  auto c = [] { return MakePreset(u"C", PresetText(u"C", 3, 0)); };
  std::string longBlob = blobOf({a()});
  // Only the header is appended by hand. blobOf would copy as many bytes as TextSize claims, far
  // beyond the entry's real text.
  longBlob.append(reinterpret_cast<const char*>(&tooLong->Header), sizeof tooLong->Header);
  EasySet_FreePreset(tooLong);
  // In the first two cases a good preset "C" follows the bad one and must not appear, because the
  // reader does not search for the next valid header.
  const Case cases[] = {
      {"bad magic ends the scope", blobOf({a(), badMagic, c()}), "A"},
      {"other version ends the scope", blobOf({a(), badVersion, c()}), "A"},
      {"text past the end", longBlob, "A"},
      {"header cut short", blobOf({a(), c()}).substr(0, sizeof(SetFile_Header) * 2 + 200), "A"},
  };
  const std::string scopeText = std::to_string(scope) + ":";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(WriteBlob(scope, k.blob));
    ListPtr list = Load(scope);
    EXPECT_EQ(Names(list.get()), scopeText + k.names);
  }

  // A chunk count far past the chunks stored or the reader's limit, and a
  // chunk larger than a chunk may be: the chunks before are read.
  const std::string two = blobOf({a(), c()});
  // Both presets fit in chunk 1, and the changes below leave that chunk alone. Each result
  // therefore depends only on the count and on chunk 2.
  ASSERT_TRUE(WriteBlob(scope, two));
  const DWORD huge = 0xFFFFFFFFu;
  place->Set(u"EasySetDataCnt", REG_DWORD, &huge, sizeof huge);
  EXPECT_EQ(Names(Load(scope).get()), scopeText + "A " + scopeText + "C");
  const DWORD three = 3;
  place->Set(u"EasySetDataCnt", REG_DWORD, &three, sizeof three);
  // One byte over the chunk size. The temporary string lives until the call returns, so its data
  // may be passed directly.
  place->Set(ChunkName(2), REG_BINARY, std::string(0x4001, 'z').data(), 0x4001);
  EXPECT_EQ(Names(Load(scope).get()), scopeText + "A " + scopeText + "C");
  // A count that is not a 4-byte value: nothing stored.
  place->Set(u"EasySetDataCnt", REG_BINARY, "\x01", 1);
  EXPECT_EQ(Names(Load(scope).get()), "");
}

TEST_F(PresetStoreTest, the_shared_store_needs_administer_access) {
  ListPtr list = NewList();
  ASSERT_TRUE(EasySet_AppendPreset(list.get(), MakePreset(u"S", PresetText(u"S", 1, 0)),
                                   EASYSET_SCOPE_SHARED));
  // Access is denied by printer name. The function under test gets only the name, while the place
  // below reads through the handle the fixture opened before the denial.
  Plat_SetPrinterAccessDenied(printerName_.c_str(), PRINTER_ACCESS_ADMINISTER);
  EXPECT_FALSE(EasySet_StoreSharedPresetsByName(list.get(), printerName_.c_str()));
  PrinterPlace place(printer_);
  // A refused store must leave nothing behind, not even a count.
  EXPECT_EQ(place.Get(u"EasySetDataCnt"), "<missing>");
  // An access mask of 0 lifts the denial, and the same call then succeeds.
  Plat_SetPrinterAccessDenied(printerName_.c_str(), 0);
  EXPECT_TRUE(EasySet_StoreSharedPresetsByName(list.get(), printerName_.c_str()));
  EXPECT_EQ(place.Get(u"EasySetDataCnt"), Dword(1));
  EXPECT_EQ(Names(Load(EASYSET_SCOPE_SHARED).get()), "0:S");
}

TEST_F(PresetStoreTest, order_rows_round_trip_and_name_presets_by_scope_and_name) {
  UserPlace place(driverName_, printerName_);
  // The size covers the terminator, as a REG_SZ value should: "1,a,b" has 5 characters and is
  // stored as 12 bytes.
  auto putRow = [&](int n, const std::u16string& text) {
    char name[32];
    std::snprintf(name, sizeof name, "EasySetOrder%02d", n);
    place.Set(W(name), REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
  };
  const DWORD four = 4;
  place.Set(u"EasySetOrderCnt", REG_DWORD, &four, sizeof four);
  putRow(1, u"1,a,b");
  putRow(2, u"0,Default");
  // Row 3 is missing: skipped, not counted.
  putRow(4, u" -7," + std::u16string(40, u'n'));
  EasySet_OrderList order = {};
  ASSERT_TRUE(EasySet_ReadOrderList(kMaker, driverName_.c_str(), printerName_.c_str(), &order));
  ASSERT_EQ(V(order.Count), 3u);
  // Copies all 32 characters of the row's name and cuts at the first zero.
  auto row = [&](int i) {
    std::u16string name(order.Rows[i].Name, order.Rows[i].Name + 32);
    return std::to_string(order.Rows[i].Scope) + ":" + U8(name.c_str());
  };
  // Only the first comma separates scope and name, so "1,a,b" gives scope 1 and the name "a,b".
  EXPECT_EQ(row(0), "1:a,b");
  EXPECT_EQ(row(1), "0:Default");
  // The number -7 with a blank before it is read as scope 1, and the 40 letters are cut to 31,
  // which leaves room for the terminator.
  EXPECT_EQ(row(2), "1:" + std::string(31, 'n'));

  // Written back: rows of the earlier, longer order are deleted.
  putRow(3, u"0,three");
  // Row 3 was filled in again above, so rows 1 to 4 now exist without a gap. Writing two rows has
  // to delete both 3 and 4.
  order.Count = 2;
  ASSERT_TRUE(EasySet_WriteOrderList(kMaker, driverName_.c_str(), printerName_.c_str(), &order));
  EXPECT_EQ(place.Get(u"EasySetOrderCnt"), Dword(2));
  const std::u16string first = u"1,a,b";
  EXPECT_EQ(place.Get(u"EasySetOrder01"),
            std::string(reinterpret_cast<const char*>(first.c_str()), (first.size() + 1) * 2));
  EXPECT_EQ(place.Get(u"EasySetOrder03"), "<missing>");
  EXPECT_EQ(place.Get(u"EasySetOrder04"), "<missing>");

  // More rows than the order holds: 50 are read.
  const DWORD sixty = 60;
  // Ten rows more than the limit. Row index 49 is the fiftieth row, so "p50" shows that the first
  // 50 are kept and not the last.
  for (int n = 1; n <= 60; ++n) putRow(n, u"0,p" + W(std::to_string(n)));
  place.Set(u"EasySetOrderCnt", REG_DWORD, &sixty, sizeof sixty);
  ASSERT_TRUE(EasySet_ReadOrderList(kMaker, driverName_.c_str(), printerName_.c_str(), &order));
  EXPECT_EQ(V(order.Count), 50u);
  EXPECT_EQ(row(49), "0:p50");
}

TEST_F(PresetStoreTest, an_order_list_reorders_by_name_and_scope) {
  struct Case {
    std::vector<std::pair<DWORD, std::u16string>> rows;
    const char* expected;
  };
  // Entries named by the order come first, and the rest follow in their old sequence. Rows that
  // match no entry are skipped: in the third case "a,b" exists only with scope 1, so the row with
  // scope 0 changes nothing.
  const Case cases[] = {
      {{{1, u"Same"}, {0, u"Same"}, {0, u"Default"}}, "1:Same 0:Same 0:Default 1:a,b 0:Shared"},
      {{{1, u"a,b"}}, "1:a,b 0:Default 0:Same 1:Same 0:Shared"},
      {{{1, u"Nobody"}, {0, u"a,b"}}, "0:Default 0:Same 1:Same 1:a,b 0:Shared"},
      {{}, "0:Default 0:Same 1:Same 1:a,b 0:Shared"},
  };
  for (const Case& c : cases) {
    ListPtr list = NewList();
    for (auto [scope, name] : std::vector<std::pair<DWORD, std::u16string>>{
             {0, u"Default"}, {0, u"Same"}, {1, u"Same"}, {1, u"a,b"}, {0, u"Shared"}})
      ASSERT_TRUE(EasySet_AppendPreset(list.get(), MakePreset(name, u"x"), scope));
    // Index 1 is the shared "Same". The selection belongs to the entry and not to its position: in
    // the second case the entry moves to index 2 and must still be the selected one.
    EasySet_Preset* selected = EasySet_SelectPresetByIndex(list.get(), 1);
    EasySet_OrderList order = {};
    for (const auto& [scope, name] : c.rows) {
      EasySet_OrderRow& row = order.Rows[order.Count++];
      // The order was zero-filled, so the copied name is already terminated.
      for (size_t i = 0; i < name.size(); ++i) row.Name[i] = name[i];
      row.Scope = scope;
    }
    EasySet_ApplyOrderList(&order, list.get());
    EXPECT_EQ(Names(list.get()), c.expected);
    EXPECT_EQ(EasySet_GetSelectedPreset(list.get()), selected);
    // Reordering relinks the entries, so the ends of the chain are checked too. A stale pointer
    // there could make a walk run on or loop.
    EXPECT_EQ(list->pLast->pNext, nullptr);
    EXPECT_EQ(list->pFirst->pPrev, nullptr);
  }

  // The order of a list, stored and read back, puts a reversed list back.
  ListPtr list = NewList();
  // The first letter picks the scope: "Two" is private and the others are shared.
  for (const char16_t* name : {u"Default", u"One", u"Two"})
    ASSERT_TRUE(EasySet_AppendPreset(list.get(), MakePreset(name, u"x"),
                                     name[0] == u'T' ? EASYSET_SCOPE_PRIVATE : 0));
  // The printer name goes before the driver name here, the reverse of EasySet_ReadOrderList below.
  ASSERT_TRUE(EasySet_StoreOrder(list.get(), kMaker, printerName_.c_str(), driverName_.c_str()));
  UserPlace place(driverName_, printerName_);
  EXPECT_EQ(place.Get(u"EasySetOrderCnt"), Dword(3));
  ListPtr other = NewList();
  for (const char16_t* name : {u"Two", u"One", u"Default"})
    ASSERT_TRUE(EasySet_AppendPreset(other.get(), MakePreset(name, u"x"),
                                     name[0] == u'T' ? EASYSET_SCOPE_PRIVATE : 0));
  EasySet_OrderList order = {};
  ASSERT_TRUE(EasySet_ReadOrderList(kMaker, driverName_.c_str(), printerName_.c_str(), &order));
  EasySet_ApplyOrderList(&order, other.get());
  EXPECT_EQ(Names(other.get()), "0:Default 0:One 1:Two");
}

TEST_F(PresetStoreTest, counts_include_the_default_entry_and_stray_indexes_clear_the_selection) {
  ListPtr list = NewList();
  // With no entries the last index is -1, not 0.
  EXPECT_EQ(V(EasySet_GetComboTips(list.get())->nLastIndex), -1);
  EasySet_Preset* builtin = MakePreset(u"Default", u"x");
  builtin->Builtin = 1;
  ASSERT_TRUE(EasySet_AppendPreset(list.get(), builtin, EASYSET_SCOPE_SHARED));
  for (int i = 0; i < 29; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "S%d", i);
    ASSERT_TRUE(EasySet_AppendPreset(list.get(), MakePreset(W(name), u"x"), EASYSET_SCOPE_SHARED));
  }
  ASSERT_TRUE(EasySet_AppendPreset(list.get(), MakePreset(u"P", u"x"), EASYSET_SCOPE_PRIVATE));
  // The Default entry and the 29 named ones make 30 shared entries, and "P" makes 31 in all.
  EXPECT_EQ(EasySet_CountSharedPresets(list.get()), 30);
  EXPECT_EQ(EasySet_CountPrivatePresets(list.get()), 1);
  EXPECT_EQ(EasySet_CountPresets(list.get()), 31);

  // Index 30 is the last of the 31 entries, the private one appended at the end.
  EXPECT_EQ(EasySet_SelectPresetByIndex(list.get(), 30), EasySet_FindPreset(list.get(), u"P", 1));
  for (int index : {-1, 31, 1000}) {
    // Selects a valid entry first, so that the empty selection below is the work of the stray
    // index. The value 31 is the first one past the end.
    EasySet_SelectPresetByIndex(list.get(), 0);
    EXPECT_EQ(EasySet_SelectPresetByIndex(list.get(), index), nullptr);
    EXPECT_EQ(EasySet_GetSelectedPreset(list.get()), nullptr);
  }
  // A name is found only in its own scope and with the same case.
  EXPECT_EQ(EasySet_FindPreset(list.get(), u"P", EASYSET_SCOPE_SHARED), nullptr);
  EXPECT_EQ(EasySet_FindPreset(list.get(), u"p", EASYSET_SCOPE_PRIVATE), nullptr);

  // Entries without a settings header are refused; an entry of another
  // list cannot be selected.
  EasySet_Preset* stray = MakePreset(u"Stray", u"x");
  stray->Header.Version = 2;
  // A refused entry does not pass to the list, so the test still owns it and frees it below.
  EXPECT_FALSE(EasySet_AppendPreset(list.get(), stray, 0));
  EXPECT_FALSE(EasySet_SelectPreset(list.get(), stray));
  EasySet_FreePreset(stray);

  EasySet_Preset* copy = EasySet_CopyPreset(EasySet_FirstPreset(list.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(NameOf(copy), "Default");
  // The text lies directly behind the entry in the same block, so a copy must point to its own
  // text and not to the original's. It is also unlinked and is freed on its own.
  EXPECT_EQ(copy->pText, reinterpret_cast<WCHAR*>(copy + 1));
  EXPECT_EQ(copy->pNext, nullptr);
  EasySet_FreePreset(copy);
  // Clearing takes the Default entry too, and resets the list's end pointer along with the count.
  EasySet_ClearPresets(list.get());
  EXPECT_EQ(EasySet_CountPresets(list.get()), 0);
  EXPECT_EQ(list->pLast, nullptr);
}

TEST_F(PresetStoreTest, the_default_entry_comes_from_the_printers_default_text) {
  EXPECT_EQ(EasySet_LoadDefaultPreset(printer_), nullptr);
  // A value that holds no text does not parse.
  PrinterPlace place(printer_);
  // A single byte is not even one whole UTF-16 character.
  place.Set(u"DefaultEasySet", REG_BINARY, "\x00", 1);
  EXPECT_EQ(EasySet_LoadDefaultPreset(printer_), nullptr);

  // Only the settings section is stored. The model, version and name lines looked for below are
  // therefore added while the entry is built.
  const std::u16string text = u"[OEMDEV]\r\nnScale=77\r\n";
  place.Set(u"DefaultEasySet", REG_BINARY, text.data(), static_cast<DWORD>(text.size() * 2));
  EasySet_SetEntryNames(u"Standard settings", nullptr);
  EasySet_Preset* entry = EasySet_LoadDefaultPreset(printer_);
  // The names are held outside this test, so the usual one is put back before the assertion below
  // can end the test early.
  EasySet_SetEntryNames(u"Default", nullptr);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Builtin, 1u);
  EXPECT_EQ(entry->Scope, EASYSET_SCOPE_SHARED);
  EXPECT_EQ(V(entry->Header.DefaultFlag), 1);
  EXPECT_EQ(std::string(entry->Header.Magic, 4), "ZLES");
  EXPECT_EQ(NameOf(entry), "Standard settings");
  // TextSize counts bytes, so it is halved for characters. Taking the length from it avoids
  // relying on a terminator.
  const std::u16string written(entry->pText, entry->pText + entry->Header.TextSize / 2);
  EXPECT_NE(written.find(u"model=\"Quarten PCL XL\""), std::u16string::npos);
  EXPECT_NE(written.find(u"version=\"1.2.6\""), std::u16string::npos);
  EXPECT_NE(written.find(u"name=\"Standard settings\""), std::u16string::npos);
  EXPECT_NE(written.find(u"nScale=77"), std::u16string::npos);
  auto settings = std::make_unique<OEMDEV>();
  DMode_CopyDefaultOemDev(settings.get());
  RecordPtr record(SetFile_ParsePresetBlob(printer_, entry, settings.get()));
  EXPECT_NE(record, nullptr);
  EXPECT_EQ(V(settings->nScale), 77);
  EasySet_FreePreset(entry);
}

TEST_F(PresetStoreTest, entries_from_files_take_the_given_name_and_start_without_options) {
  const std::string path = root() + "/Brochure.ZSF";
  easyset_test::TextPtr text = easyset_test::Parse(
      u"[DriverInfo]\r\nmodel=\"Quarten PCL XL\"\r\nversionnum=1\r\n\r\n[EasySetName]\r\n"
      u"name=\"In the file\"\r\ncomment=\"old\"\r\n\r\n[OEMDEV]\r\nnScale=55\r\n");
  ASSERT_TRUE(SetFile_Save(text.get(), W(path).c_str()));

  SetFile_Header header = {};
  // Read directly from the file, the header carries the name written in it. The entry built below
  // replaces that name with the given one but keeps the file's comment.
  ASSERT_TRUE(EasySet_ReadFileHeader(W(path).c_str(), &header));
  EXPECT_EQ(HeaderName(header), "In the file");
  EXPECT_FALSE(EasySet_ReadFileHeader(W(root() + "/missing.ZSF").c_str(), nullptr));

  EasySet_Preset* entry = EasySet_PresetFromFile(W(path).c_str(), u"Given", nullptr);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(NameOf(entry), "Given");
  EXPECT_EQ(entry->Scope, 0u);
  EXPECT_EQ(entry->Builtin, 0u);
  EXPECT_EQ(V(entry->Header.DefaultFlag), 0);
  std::u16string written(entry->pText, entry->pText + entry->Header.TextSize / 2);
  EXPECT_NE(written.find(u"name=\"Given\""), std::u16string::npos);
  EXPECT_NE(written.find(u"comment=\"old\""), std::u16string::npos);

  // A changed header is written into the text by a rewrite.
  PutName(&entry->Header, u"Renamed");
  // The returned entry replaces the one passed in, so only the result is used and freed
  // afterwards.
  entry = EasySet_RewritePresetHeader(entry);
  ASSERT_NE(entry, nullptr);
  written.assign(entry->pText, entry->pText + entry->Header.TextSize / 2);
  EXPECT_NE(written.find(u"name=\"Renamed\""), std::u16string::npos);
  // The old name must be gone, which shows that the line was replaced and not added a second time.
  EXPECT_EQ(written.find(u"name=\"Given\""), std::u16string::npos);
  EasySet_FreePreset(entry);
}

}  // namespace preset_store_test
