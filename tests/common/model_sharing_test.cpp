// One image, one section index and one configuration record per model file
// and process: files opened on the same unchanged file share them, a file
// changed on disk is read anew, the shared record outlives whichever user
// goes first and is freed with the last; and the driver's libraries, loaded
// and unloaded in any order, build the model's record once between them.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define QUARTEN_LEAK_CHECK 1
#endif

#include "platform/memory_control.h"
#include "platform/win_locale.h"
#include "tests/common/kpd_fixture.h"

namespace quarten_test {
namespace {

Bytes TwoSections(const char* paper) {
  kpdw::SectionFile file;
  file.AddKeywords("PaperSize").AddEntry(paper);
  file.AddRange("Copies", 2, 9999, 5);
  return file.Build();
}

using KpdSharingTest = KpdTest;

TEST_F(KpdSharingTest, files_opened_on_one_file_share_its_image_and_index) {
  const std::string path = WriteImage(TwoSections("A4"));
  KpdPtr first(Kpd_OpenFileW(W(path).c_str()));
  ASSERT_TRUE(first && first->Shared);
  const DWORD copies = Kpd_FindSection(first.get(), "Copies");
  ASSERT_NE(copies, 0u);
  const DWORD walked = first->ReadCount;
  EXPECT_GT(walked, 0u);

  // The narrow path form reaches the same file.
  KpdPtr second(Kpd_OpenFile(path.c_str(), FALSE));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Shared, first->Shared);
  EXPECT_EQ(second->pImage, first->pImage);
  EXPECT_EQ(second->Shared->Users, 2);
  // The second finds the section in the index the first made: no read.
  EXPECT_EQ(Kpd_FindSection(second.get(), "copies"), copies);
  EXPECT_EQ(second->ReadCount, 0u);
  EXPECT_EQ(second->Sections, first->Sections);

  // The first user goes; the second reads on.
  first.reset();
  EXPECT_EQ(second->Shared->Users, 1);
  DWORD values[3] = {};
  ASSERT_EQ(Kpd_ReadTripleRecord(second.get(), copies + KPD_RANGE_RECORD_OFFSET, values), 1);
  EXPECT_EQ(values[0], 9999u);
  EXPECT_EQ(Kpd_FindSection(second.get(), "PaperSize") != 0, true);
}

TEST_F(KpdSharingTest, a_file_changed_on_disk_is_read_anew_and_old_users_keep_theirs) {
  const std::string path = WriteImage(TwoSections("A4"));
  KpdPtr before(Kpd_OpenFileW(W(path).c_str()));
  ASSERT_TRUE(before && before->Shared);
  const Bytes old(before->pImage, before->pImage + before->ImageSize);

  struct Change {
    const char* what;
    std::function<void()> apply;
  } changes[] = {
      // Written again in place, longer.
      {"rewritten", [&] { WriteImage(TwoSections("A4-Extra-Long-Name")); }},
      // Replaced by another file renamed over it, as an update does.
      {"replaced",
       [&] {
         const std::string other = WriteImage(TwoSections("B5"), "NEW.KPD");
         std::filesystem::rename(other, path);
       }},
  };
  for (const Change& change : changes) {
    change.apply();
    KpdPtr after(Kpd_OpenFileW(W(path).c_str()));
    ASSERT_TRUE(after && after->Shared) << change.what;
    EXPECT_NE(after->Shared, before->Shared) << change.what;
    std::ifstream in(path, std::ios::binary);
    const Bytes now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(after->ImageSize, now.size()) << change.what;
    EXPECT_EQ(0, std::memcmp(after->pImage, now.data(), now.size())) << change.what;
    // The file opened before still reads what it opened.
    ASSERT_EQ(before->ImageSize, old.size());
    EXPECT_EQ(0, std::memcmp(before->pImage, old.data(), old.size())) << change.what;
  }
}

TEST_F(KpdSharingTest, the_last_user_frees_and_the_next_open_loads_again) {
  const std::string path = WriteImage(TwoSections("A4"));
  KpdPtr file(Kpd_OpenFileW(W(path).c_str()));
  ASSERT_TRUE(file);
  Kpd_File* hold = Kpd_HoldImage(file.get());
  ASSERT_TRUE(hold);
  EXPECT_EQ(hold->Shared, file->Shared);
  EXPECT_EQ(hold->Shared->Users, 2);
  EXPECT_EQ(hold->hFile, INVALID_HANDLE_VALUE);
  ASSERT_NE(Kpd_FindSection(file.get(), "PaperSize"), 0u);

  // The hold keeps image and index after the file is closed; closing keeps
  // what the last error said.
  SetLastError(ERROR_INVALID_DATA);
  file.reset();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(hold->Shared->Users, 1);
  EXPECT_NE(Kpd_FindSection(hold, "PaperSize"), 0u);
  EXPECT_EQ(hold->ReadCount, 0u);
  Kpd_CloseFile(hold);

  // Nothing is left: the next open loads and walks again.
  KpdPtr again(Kpd_OpenFileW(W(path).c_str()));
  ASSERT_TRUE(again && again->Shared);
  EXPECT_EQ(again->Shared->Users, 1);
  EXPECT_EQ(again->Shared->Sections, nullptr);
  EXPECT_NE(Kpd_FindSection(again.get(), "PaperSize"), 0u);
  EXPECT_GT(again->ReadCount, 0u);
  again.reset();
#ifdef QUARTEN_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

// The libraries that read a model file come and go during a job; the
// process reads the file once while it stays as it was, and anew when it is
// rewritten or replaced. A file written again with its identity, size and
// write time kept shows which: what is opened is what was first read.
TEST_F(KpdSharingTest, an_unchanged_file_is_read_once_however_often_it_is_opened) {
  namespace fs = std::filesystem;
  const Bytes first = TwoSections("A4");
  const Bytes second = TwoSections("B5");
  ASSERT_EQ(first.size(), second.size());
  const std::string path = WriteImage(first);
  // Written well before the process reads it, as an installed file is.
  const fs::file_time_type written = fs::last_write_time(path) - std::chrono::hours(1);
  fs::last_write_time(path, written);
  auto Opened = [&path] {
    KpdPtr file(Kpd_OpenFileW(W(path).c_str()));
    EXPECT_TRUE(file && file->pImage);
    return file ? Bytes(file->pImage, file->pImage + file->ImageSize) : Bytes();
  };
  EXPECT_EQ(Opened(), first);

  // The same file, the same size and the same write time: not read again,
  // though nobody held it in between.
  WriteImage(second);
  fs::last_write_time(path, written);
  EXPECT_EQ(Opened(), first);
  EXPECT_EQ(Opened(), first);

  // A later write time: read anew, and kept in its turn.
  fs::last_write_time(path, written + std::chrono::minutes(1));
  EXPECT_EQ(Opened(), second);
  WriteImage(first);
  fs::last_write_time(path, written + std::chrono::minutes(1));
  EXPECT_EQ(Opened(), second);

  // Another file renamed over it: read anew.
  const std::string other = WriteImage(TwoSections("C5"), "NEW.KPD");
  fs::last_write_time(other, written);
  fs::rename(other, path);
  EXPECT_EQ(Opened(), TwoSections("C5"));

  // A file just written is read at each opening that finds nobody holding
  // it: it may be written again within the same tick of the file clock.
  WriteImage(first);
  EXPECT_EQ(Opened(), first);
  std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out)
      .write(reinterpret_cast<const char*>(second.data()),
             static_cast<std::streamsize>(second.size()));
  EXPECT_EQ(Opened(), second);
#ifdef QUARTEN_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

TEST_F(KpdSharingTest, a_file_without_an_image_holds_nothing) {
  Bytes image = TwoSections("A4");
  KpdPtr empty(Kpd_OpenFileW(W(WriteImage({}, "EMPTY.KPD")).c_str()));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Shared, nullptr);
  EXPECT_EQ(Kpd_HoldImage(empty.get()), nullptr);
  EXPECT_EQ(Kpd_HoldImage(nullptr), nullptr);
  Kpd_File* hold = nullptr;
  ConfigPtr config(Cfg_LoadDeviceConfig(empty.get(), &hold));
  EXPECT_TRUE(config);
  EXPECT_EQ(hold, nullptr);
  Cfg_ReleaseConfigHold(nullptr);
}

Bytes ShippedModelImage() {
  std::ifstream in(DriverDir() + "/QUARTEND.KPD", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every 8-byte word of the two blocks is equal, or both are blocks of the
// same values in turn (the machine-information rows hold their items): a
// copy and its original hold the same values, each in blocks of its own.
// Answers the blocks met.
size_t ExpectSameBlocks(const void* a, const void* b, size_t bytes, int depth) {
  const auto* wordsA = static_cast<const BYTE*>(a);
  const auto* wordsB = static_cast<const BYTE*>(b);
  size_t blocks = 0;
  for (size_t at = 0; at + 8 <= bytes; at += 8) {
    uint64_t wordA = 0, wordB = 0;
    std::memcpy(&wordA, wordsA + at, 8);
    std::memcpy(&wordB, wordsB + at, 8);
    if (wordA == wordB) continue;
    auto* blockA = reinterpret_cast<void*>(wordA);
    auto* blockB = reinterpret_cast<void*>(wordB);
    EXPECT_LT(depth, 2) << "byte " << at;
    if (depth >= 2) return blocks;
    EXPECT_NE(GlobalSize(blockA), 0u) << "byte " << at;
    EXPECT_EQ(GlobalSize(blockA), GlobalSize(blockB)) << "byte " << at;
    if (!GlobalSize(blockA) || GlobalSize(blockA) != GlobalSize(blockB)) return blocks;
    blocks += 1 + ExpectSameBlocks(blockA, blockB, GlobalSize(blockA), depth + 1);
  }
  return blocks;
}

void ExpectSameRecord(const Cfg_DeviceConfig* a, const Cfg_DeviceConfig* b) {
  ASSERT_TRUE(a && b);
  EXPECT_GT(ExpectSameBlocks(a, b, sizeof(Cfg_DeviceConfig), 0), 40u);
}

using SharedConfigTest = KpdTest;

TEST_F(SharedConfigTest, the_record_is_built_once_and_each_loader_gets_its_own_copy) {
  const std::string path = WriteImage(ShippedModelImage(), "QUARTEND.KPD");
  KpdPtr first(Kpd_OpenFileW(W(path).c_str()));
  ASSERT_TRUE(first && first->Shared);
  Kpd_File* firstHold = nullptr;
  ConfigPtr firstCopy(Cfg_LoadDeviceConfig(first.get(), &firstHold));
  ASSERT_TRUE(firstCopy && firstHold);
  EXPECT_GT(first->ReadCount, 0u);
  Kpd_SharedImage* shared = first->Shared;
  const auto* master = static_cast<const Cfg_DeviceConfig*>(shared->Config);
  ASSERT_TRUE(master);
  EXPECT_EQ(shared->ConfigUsers, 1);

  // The second loader copies: it reads nothing from the file.
  KpdPtr second(Kpd_OpenFileW(W(path).c_str()));
  Kpd_File* secondHold = nullptr;
  ConfigPtr secondCopy(Cfg_LoadDeviceConfig(second.get(), &secondHold));
  ASSERT_TRUE(secondCopy && secondHold);
  EXPECT_EQ(second->ReadCount, 0u);
  EXPECT_EQ(shared->Config, master);
  EXPECT_EQ(shared->ConfigUsers, 2);
  ExpectSameRecord(firstCopy.get(), secondCopy.get());
  ExpectSameRecord(master, secondCopy.get());
  {
    ConfigPtr built(Kpd_BuildDeviceConfig(second.get()));
    ExpectSameRecord(built.get(), secondCopy.get());
  }

  // One loader changes its own record: the others do not see it.
  ASSERT_TRUE(firstCopy->StapleList && firstCopy->StapleList[0].Head.Keyword[0]);
  firstCopy->StapleList[0].Head.Value += 77;
  firstCopy->BindingEdge = 5;
  ExpectSameRecord(master, secondCopy.get());
  EXPECT_NE(master->StapleList[0].Head.Value, firstCopy->StapleList[0].Head.Value);

  // The loader that built it goes first; the record stays for the other.
  firstCopy.reset();
  Cfg_ReleaseConfigHold(firstHold);
  first.reset();
  EXPECT_EQ(shared->Config, master);
  EXPECT_EQ(shared->ConfigUsers, 1);
  ExpectSameRecord(master, secondCopy.get());

  // The last hold frees the record; the image stays with the open file.
  secondCopy.reset();
  Cfg_ReleaseConfigHold(secondHold);
  EXPECT_EQ(shared->Config, nullptr);
  EXPECT_EQ(shared->ConfigUsers, 0);
  EXPECT_EQ(shared->Users, 1);
  second.reset();
#ifdef QUARTEN_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

TEST_F(SharedConfigTest, a_record_built_for_another_country_is_not_taken) {
  const std::string path = WriteImage(ShippedModelImage(), "QUARTEND.KPD");
  KpdPtr first(Kpd_OpenFileW(W(path).c_str()));
  Kpd_File* firstHold = nullptr;
  ConfigPtr firstCopy(Cfg_LoadDeviceConfig(first.get(), &firstHold));
  ASSERT_TRUE(firstCopy && firstHold);

  Plat_SetUserCountry(81);
  KpdPtr second(Kpd_OpenFileW(W(path).c_str()));
  Kpd_File* secondHold = nullptr;
  ConfigPtr secondCopy(Cfg_LoadDeviceConfig(second.get(), &secondHold));
  Plat_SetUserCountry(1);
  ASSERT_TRUE(secondCopy);
  EXPECT_EQ(secondHold, nullptr);
  EXPECT_GT(second->ReadCount, 0u) << "built for its own country";
  EXPECT_EQ(first->Shared->ConfigUsers, 1);
  Cfg_ReleaseConfigHold(firstHold);
}

TEST_F(SharedConfigTest, a_copy_is_its_own_and_a_failed_copy_leaves_nothing) {
  KpdPtr file(Kpd_OpenFileW(DriverPath("QUARTEND.KPD").c_str()));
  ASSERT_TRUE(file);
  ConfigPtr built(Kpd_BuildDeviceConfig(file.get()));
  ASSERT_TRUE(built);
  EXPECT_EQ(Cfg_CopyDeviceConfig(nullptr), nullptr);
  // A copy freed after its original shares no block with it.
  Cfg_DeviceConfig* copy = Cfg_CopyDeviceConfig(built.get());
  ASSERT_TRUE(copy);
  ExpectSameRecord(built.get(), copy);
  built.reset();
  Cfg_FreeDeviceConfig(copy);

  // Memory running out part way through leaves no half copy behind.
  ConfigPtr original(Kpd_BuildDeviceConfig(file.get()));
  for (DWORD after : {0u, 1u, 10u, 40u, 60u}) {
    Plat_SetGlobalAllocFault(after, 1);
    Cfg_DeviceConfig* partial = Cfg_CopyDeviceConfig(original.get());
    Plat_SetGlobalAllocFault(0, 0);
    EXPECT_EQ(partial, nullptr) << after;
  }
#ifdef QUARTEN_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

// The driver's libraries that keep the model's record, loaded in one order
// and unloaded in another: whichever goes first, the record built by the
// first stays the one record until the last is gone.
TEST_F(SharedConfigTest, the_libraries_build_the_model_once_in_any_load_order) {
  struct Case {
    std::vector<const char*> load;
    std::vector<size_t> unload;  // positions in load
  } cases[] = {
      {{"QUARTENX.DLL", "QUARTENC.DLL", "QUARTEND.DLL"}, {0, 2, 1}},
      {{"QUARTENC.DLL", "QUARTEND.DLL", "QUARTENX.DLL"}, {0, 1, 2}},
      {{"QUARTEND.DLL", "QUARTENU.DLL", "QUARTENX.DLL"}, {1, 2, 0}},
      {{"QUARTENU.DLL", "QUARTENX.DLL"}, {0, 1}},
  };
  KpdPtr model(Kpd_OpenFileW(DriverPath("QUARTEND.KPD").c_str()));
  ASSERT_TRUE(model && model->Shared);
  Kpd_SharedImage* shared = model->Shared;
  for (const Case& c : cases) {
    std::string order;
    for (const char* name : c.load) order += std::string(name) + " ";
    std::vector<HMODULE> modules;
    const void* record = nullptr;
    for (const char* name : c.load) {
      HMODULE module = LoadLibraryW(DriverPath(name).c_str());
      ASSERT_TRUE(module) << name;
      modules.push_back(module);
      ASSERT_TRUE(shared->Config) << order << name;
      if (!record) record = shared->Config;
      EXPECT_EQ(shared->Config, record) << order << name;
      EXPECT_GE(shared->ConfigUsers, static_cast<LONG>(modules.size())) << order << name;
    }
    for (size_t at = 0; at < c.unload.size(); ++at) {
      EXPECT_TRUE(FreeLibrary(modules[c.unload[at]])) << order;
      if (at + 1 < c.unload.size()) EXPECT_EQ(shared->Config, record) << order << at;
    }
    EXPECT_EQ(shared->Config, nullptr) << order;
    EXPECT_EQ(shared->ConfigUsers, 0) << order;
    EXPECT_EQ(shared->Users, 1) << order;
  }
  EXPECT_NE(Kpd_FindSection(model.get(), "PaperSize"), 0u);
}

}  // namespace
}  // namespace quarten_test
