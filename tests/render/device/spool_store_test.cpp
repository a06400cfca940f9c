// Spool stores and held-part lists.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "platform/memory_control.h"
#include "render/device/spool_store.h"
#include "tests/render/device/output_fixture.h"

namespace quarten_test {
namespace {

namespace fs = std::filesystem;

// Exercises byte stores, held either in memory or in a temporary file, and the growing lists of
// part records that point at ranges inside them. Pattern makes the bytes to write, StoreBytes
// reads a store back for comparison, and NameOf turns a store's wide file name into a plain
// string. The fixture supplies root(), whose "temp" folder is where file stores take their names.
// Parts refer to a store by an id, so the part test frees its lists and stores itself and then
// looks an id up once more.
Bytes Pattern(size_t count, uint8_t start) {
  Bytes out(count);
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(start + i * 7);
  return out;
}

std::string NameOf(const Spl_Store* store) {
  return U8(std::u16string(store->szFileName));
}

using SpoolStoreTest = StateRootTest;

// Capacity moves in steps of 65536 bytes, while the size follows the furthest byte written.
TEST_F(SpoolStoreTest, memory_store_grows_by_whole_chunks_and_keeps_bytes_across_them) {
  Spl_Store* store = Spl_CreateStore(7, SPL_KIND_MEMORY);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->wKind, SPL_KIND_MEMORY);
  EXPECT_EQ(store->dwCapacity, 65536u);
  Bytes tail = Pattern(100, 3);
  // The write starts beyond the first chunk and leaves a gap: it ends at 70000 + 100 = 70100,
  // which needs two chunks, or 131072 bytes.
  ASSERT_TRUE(Spl_WriteAt(store, 70000, tail.data(), 100));
  EXPECT_EQ(store->wChunkCount, 2);
  EXPECT_EQ(store->dwCapacity, 131072u);
  EXPECT_EQ(store->dwSize, 70100u);
  // A write across the chunk boundary, read back in one piece.
  Bytes across = Pattern(40, 9);
  // The 40 bytes cover 65516 to 65555, so 20 fall in the first chunk and 20 in the second.
  ASSERT_TRUE(Spl_WriteAt(store, 65536 - 20, across.data(), 40));
  Bytes all = StoreBytes(store);
  EXPECT_EQ(Bytes(all.begin() + 65516, all.begin() + 65556), across);
  EXPECT_EQ(Bytes(all.begin() + 70000, all.end()), tail);
  EXPECT_EQ(all[0], 0) << "unwritten bytes read as zero";
  EXPECT_EQ(store->dwSize, 70100u) << "a write below the size does not move it";
  Spl_FreeStore(store);
}

TEST_F(SpoolStoreTest, reads_refuse_positions_at_the_size_and_empty_counts) {
  Spl_Store* store = Spl_CreateStore(0, SPL_KIND_MEMORY);
  Bytes data = Pattern(10, 1);
  ASSERT_TRUE(Spl_Append(store, data.data(), 10));
  BYTE buffer[32];
  // Starts at 99 so that the zero checked after the refused read must have been stored by the
  // call.
  DWORD read = 99;
  // The store holds bytes 0 to 9, so position 10 is already outside it.
  EXPECT_FALSE(Spl_Read(store, 10, buffer, 5, &read));
  EXPECT_EQ(read, 0u);
  EXPECT_FALSE(Spl_Read(store, 0, buffer, 0, &read));
  EXPECT_FALSE(Spl_Read(nullptr, 0, buffer, 5, &read));
  // Asking for 32 bytes from position 6 of 10 succeeds with 10 - 6 = 4; the caller has to use the
  // returned count, not the one it asked for.
  ASSERT_TRUE(Spl_Read(store, 6, buffer, 32, &read));
  EXPECT_EQ(read, 4u) << "a read past the end delivers what there is";
  EXPECT_FALSE(Spl_WriteAt(store, 0, data.data(), 0));
  EXPECT_FALSE(Spl_WriteAt(store, 0, nullptr, 3));
  // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, which would look like a small valid end position.
  EXPECT_FALSE(Spl_WriteAt(store, 0xFFFFFFF0u, data.data(), 0x20))
      << "positions past 4 GB are refused";
  Spl_FreeStore(store);
}

TEST_F(SpoolStoreTest, growth_that_cannot_get_memory_leaves_the_store_as_it_was) {
  Spl_Store* store = Spl_CreateStore(0, SPL_KIND_MEMORY);
  Bytes data = Pattern(8, 2);
  // The fault stays set until it is cleared with zeros, which must happen before the retry below.
  Plat_SetGlobalAllocFault(1, 1);  // the table is had, its new chunk is not
  EXPECT_FALSE(Spl_WriteAt(store, 200000, data.data(), 8));
  Plat_SetGlobalAllocFault(0, 0);
  EXPECT_EQ(store->wChunkCount, 1);
  EXPECT_EQ(store->dwCapacity, 65536u);
  EXPECT_EQ(store->dwSize, 0u);
  // The same write now works, so the failed attempt left a usable store. It ends at 200008; three
  // chunks hold 196608 bytes, so four are needed.
  EXPECT_TRUE(Spl_WriteAt(store, 200000, data.data(), 8));
  EXPECT_EQ(store->wChunkCount, 4);
  Spl_FreeStore(store);
}

TEST_F(SpoolStoreTest, temp_name_uses_the_low_24_bits_in_lower_case_hex) {
  WCHAR name[300];
  // 0x12ABCDEF loses its top byte 0x12 and leaves abcdef; the id 5 below is padded to six digits.
  ASSERT_TRUE(Spl_MakeTempName(0x12ABCDEFu, name, 300));
  std::string text = U8(name);
  EXPECT_EQ(fs::path(text).filename().string(), "kpabcdef.tmp");
  EXPECT_EQ(fs::path(text).parent_path(), fs::path(root()) / "temp");
  ASSERT_TRUE(Spl_MakeTempName(5, name, 300));
  EXPECT_EQ(fs::path(U8(name)).filename().string(), "kp000005.tmp");
  // The name kp000005.tmp with its NUL takes 13 of the 20 characters, which leaves 7 for the
  // folder and separator.
  WCHAR tiny[20];
  EXPECT_FALSE(Spl_MakeTempName(5, tiny, 20)) << "folder and name do not fit";
}

// Names in the temporary folder (nothing else lives there in a test).
std::vector<std::string> TempNames(const std::string& root) {
  std::vector<std::string> names;
  // The iterator throws if the folder does not exist and gives entries in no fixed order, so
  // callers look at emptiness or the number of names, not at positions.
  for (const auto& entry : fs::directory_iterator(fs::path(root) / "temp"))
    names.push_back(entry.path().filename().string());
  return names;
}

// The file of a store has no name once open: its bytes live as long as the
// store, and a process that dies with a store open leaves nothing behind.
TEST_F(SpoolStoreTest, file_store_keeps_its_bytes_when_kept_and_leaves_no_file) {
  Spl_Store* store = Spl_CreateStore(0x42, SPL_KIND_FILE);
  ASSERT_NE(store, nullptr);
  // The store still reports the name it was opened under, although the folder no longer lists it.
  EXPECT_EQ(fs::path(NameOf(store)).filename().string(), "kp000042.tmp");
  EXPECT_TRUE(TempNames(root()).empty()) << "the name is gone once the file is open";
  Bytes data = Pattern(70000, 4);
  ASSERT_TRUE(Spl_Append(store, data.data(), 70000));
  EXPECT_EQ(StoreBytes(store), data);

  // With 1 as the second argument the store object survives the close: its size drops to 0, it can
  // be written again, and it still has to be freed.
  Spl_CloseStore(store, 1);
  EXPECT_EQ(store->dwSize, 0u);
  Bytes again = Pattern(10, 9);
  ASSERT_TRUE(Spl_Append(store, again.data(), 10)) << "a kept store takes bytes again";
  EXPECT_EQ(StoreBytes(store), again) << "a kept store starts empty";

  Spl_FreeStore(store);
  EXPECT_TRUE(TempNames(root()).empty());
}

TEST_F(SpoolStoreTest, file_names_in_use_are_never_opened_over) {
  // A file and a link planted where the next stores would go.
  fs::path folder = fs::path(root()) / "temp";
  {
    // The inner block closes the stream, so the 14 bytes are in the file before a store looks for
    // a name.
    std::ofstream planted(folder / "kp000001.tmp", std::ios::binary);
    planted << "someone else's";
  }
  // The link points at a file that does not exist. An open that followed it would create
  // target.txt, which is checked at the end.
  fs::create_symlink(folder / "target.txt", folder / "kp000002.tmp");
  // Id 1 is taken by the file and id 2 by the link, so the search moves on to 3.
  Spl_Store* first = Spl_CreateStore(1, SPL_KIND_FILE);
  Spl_Store* second = Spl_CreateStore(1, SPL_KIND_FILE);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(fs::path(NameOf(first)).filename().string(), "kp000003.tmp");
  EXPECT_EQ(fs::path(NameOf(second)).filename().string(), "kp000003.tmp")
      << "a store's name is free again once its file is open";
  Bytes data = Pattern(16, 8);
  ASSERT_TRUE(Spl_Append(first, data.data(), 16));
  ASSERT_TRUE(Spl_Append(second, data.data(), 8));
  EXPECT_EQ(StoreBytes(first), data) << "two stores of one name keep their own bytes";
  Spl_FreeStore(second);
  Spl_FreeStore(first);
  EXPECT_EQ(fs::file_size(folder / "kp000001.tmp"), 14u) << "the planted file is untouched";
  EXPECT_FALSE(fs::exists(folder / "target.txt")) << "the link was not followed";
  // What remains is the planted file and the planted link; neither store adds a name.
  EXPECT_EQ(TempNames(root()).size(), 2u);
  Spl_FreeStore(nullptr);
}

TEST_F(SpoolStoreTest, copy_range_moves_bytes_between_kinds_of_store) {
  Spl_Store* file = Spl_CreateStore(1, SPL_KIND_FILE);
  Spl_Store* memory = Spl_CreateStore(1, SPL_KIND_MEMORY);
  ASSERT_NE(file, nullptr);
  ASSERT_NE(memory, nullptr);
  Bytes data = Pattern(150000, 6);
  ASSERT_TRUE(Spl_Append(file, data.data(), 150000));
  Bytes lead = Pattern(5, 1);
  ASSERT_TRUE(Spl_Append(memory, lead.data(), 5));
  // Bytes 1000 to 140999 of the file land behind the five lead bytes, giving 140005. That is more
  // than two memory chunks, so the target has to grow while it is filled.
  ASSERT_TRUE(Spl_CopyRange(file, 1000, memory, 5, 140000));
  Bytes got = StoreBytes(memory);
  ASSERT_EQ(got.size(), 140005u);
  EXPECT_TRUE(std::equal(got.begin() + 5, got.end(), data.begin() + 1000));
  EXPECT_FALSE(Spl_CopyRange(file, 150000, memory, 0, 10)) << "source position at its size";
  // 149990 + 20 is 10 bytes too far. The copy is refused as a whole, unlike Spl_Read, which
  // shortens the count.
  EXPECT_FALSE(Spl_CopyRange(file, 149990, memory, 0, 20)) << "a range past the source's end";
  EXPECT_FALSE(Spl_CopyRange(nullptr, 0, memory, 0, 1));
  Spl_FreeStore(file);
  Spl_FreeStore(memory);
}

TEST_F(SpoolStoreTest, part_lists_keep_every_record_and_copy_bytes_to_a_target) {
  Spl_Store* page = Spl_CreateStore(0, SPL_KIND_MEMORY);
  Spl_Store* job = Spl_CreateStore(0, SPL_KIND_MEMORY);
  Bytes head = Pattern(3, 0), body = Pattern(50, 5);
  ASSERT_TRUE(Spl_Append(job, head.data(), 3));
  ASSERT_TRUE(Spl_Append(page, body.data(), 50));

  BYTE info[SPL_PART_INFO_SIZE];
  std::iota(info, info + SPL_PART_INFO_SIZE, 0);
  Spl_Part part;
  // Filled with junk so that the fields checked next hold the right values because the call set
  // them.
  std::memset(&part, 0xEE, sizeof part);
  // The length is taken from the store's present size, here 50.
  Spl_InitPartWhole(&part, 9, page, info);
  EXPECT_EQ(part.dwKind, 9u);
  EXPECT_EQ(part.dwLength, 50u);
  EXPECT_EQ(Spl_PartStore(&part), page);
  EXPECT_EQ(std::memcmp(part.Info, info, SPL_PART_INFO_SIZE), 0);

  // List and count must agree: a null list with a count of 2 is refused, and so is a real list
  // with a count of 0 further down.
  EXPECT_EQ(Spl_AppendPart(nullptr, 2, &part, nullptr, 1), nullptr);
  // With a target store the part's bytes are appended there and the new record points at the copy:
  // position 3, behind the head, and a job size of 3 + 50 = 53.
  Spl_Part* list = Spl_AppendPart(nullptr, 0, &part, job, 1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Spl_PartStore(&list[0]), job);
  EXPECT_EQ(list[0].dwPosition, 3u);
  EXPECT_EQ(list[0].dwNumber, 1u);
  EXPECT_EQ(job->dwSize, 53u);
  EXPECT_EQ(Spl_AppendPart(list, 0, &part, nullptr, 2), nullptr);

  DWORD count = 1;
  for (DWORD n = 2; n <= 40; ++n) {
    // Without a target the record keeps its own store and position. For n = 2 it gets kind 2,
    // position 2 and number 20.
    Spl_InitPart(&part, n, page, n, 1, nullptr);
    Spl_Part* grown = Spl_AppendPart(list, count, &part, nullptr, n * 10);
    ASSERT_NE(grown, nullptr);
    // The returned list takes the place of the old one, which must not be used after a successful
    // append.
    list = grown;
    ++count;
  }
  // Starts at 1 because record 0 was made with an information block and a target; it is checked
  // separately below.
  for (DWORD i = 1; i < count; ++i) {
    EXPECT_EQ(list[i].dwKind, i + 1);
    EXPECT_EQ(list[i].dwNumber, (i + 1) * 10);
    EXPECT_EQ(list[i].dwPosition, i + 1);
    EXPECT_EQ(list[i].Info[100], 0) << "a null information block is zero";
  }
  EXPECT_EQ(std::memcmp(list[0].Info, info, SPL_PART_INFO_SIZE), 0);

  // A part whose bytes cannot be copied gives no record and keeps the list.
  Spl_InitPart(&part, 1, page, 60, 5, nullptr);
  EXPECT_EQ(Spl_AppendPart(list, count, &part, job, 99), nullptr);
  EXPECT_EQ(list[count - 1].dwKind, count);
  Spl_FreePartList(list);

  // The same out-of-range part is accepted here, since without a target no bytes are copied.
  Spl_Part* single = Spl_NewPart(&part, nullptr, 4);
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->dwNumber, 4u);
  Spl_FreePartList(single);
  Spl_FreeStore(page);
  Spl_FreeStore(job);
  // The part still carries the page's id after the page is freed; looking it up gives null instead
  // of a stale pointer.
  EXPECT_EQ(Spl_StoreById(part.dwStore), nullptr) << "a freed store is no longer found";
}

}  // namespace
}  // namespace quarten_test
