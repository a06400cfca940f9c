// Named objects of the process (mutexes and sections) and the identity of an
// open file: what lets the libraries of one process find and share one
// record.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win_base.h"
#include "platform/win_memory.h"
#include "tests/support/state_root.h"

using quarten_test::W;

namespace named_objects_test {
namespace {

TEST(NamedMutex, one_name_is_one_mutex_owned_by_one_thread_at_a_time) {
  HANDLE first = CreateMutexW(nullptr, FALSE, u"Local\\TestMutex");
  ASSERT_TRUE(first);
  // A successful create must also set the last error, since callers tell a new object from an
  // existing one by it alone.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  // Asks for ownership of a mutex that already exists: the handle is good, but the thread does not
  // become the owner.
  HANDLE second = CreateMutexW(nullptr, TRUE, u"Local\\TestMutex");
  ASSERT_TRUE(second);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(ReleaseMutex(second)) << "initialOwner is ignored for an existing mutex";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

  // Owned twice through either handle, released twice.
  ASSERT_EQ(WaitForSingleObject(first, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  // The owner can wait again without blocking, even through the other handle; ownership belongs to
  // the mutex and its thread, not to a handle.
  ASSERT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  // Tries the mutex from another thread, because a wait by the owning thread would succeed anyway.
  // The start value is neither of the answers the test expects.
  struct Probe {
    HANDLE mutex;
    std::atomic<DWORD> answer{0xFFFF};
  } probe{second};
  // Captures nothing, so that it converts to a plain thread function; its data comes through the
  // parameter.
  auto tryOnce = [](LPVOID p) -> DWORD {
    auto* probe = static_cast<Probe*>(p);
    probe->answer = WaitForSingleObject(probe->mutex, 0);
    // Given back at once, so the probing thread does not end as the owner.
    if (probe->answer == WAIT_OBJECT_0) ReleaseMutex(probe->mutex);
    return 0;
  };
  // Waits for the thread to end before reading the answer; the probe lives on this stack and must
  // outlast the thread.
  auto runProbe = [&] {
    HANDLE thread = CreateThread(nullptr, 0, tryOnce, &probe, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return probe.answer.load();
  };
  // Two waits need two releases: the probe times out at counts 2 and 1 and gets the mutex at 0.
  // One release more then fails.
  EXPECT_EQ(runProbe(), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(ReleaseMutex(first));
  EXPECT_EQ(runProbe(), static_cast<DWORD>(WAIT_TIMEOUT)) << "still owned once";
  EXPECT_TRUE(ReleaseMutex(second));
  EXPECT_EQ(runProbe(), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_FALSE(ReleaseMutex(first));
  CloseHandle(first);
  CloseHandle(second);

  // Gone with its handles: the name makes a new one.
  HANDLE again = CreateMutexW(nullptr, FALSE, u"Local\\TestMutex");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  CloseHandle(again);
}

TEST(NamedSection, views_share_bytes_and_keep_the_section_alive) {
  // An invalid file handle asks for a section backed by memory, here of 64 bytes.
  HANDLE created = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64,
                                      u"Local\\TestSection");
  ASSERT_TRUE(created);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  // A length of 0 maps the whole section.
  auto* view = static_cast<BYTE*>(MapViewOfFile(created, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_TRUE(view);
  EXPECT_EQ(view[0], 0);
  EXPECT_EQ(view[63], 0);
  // Seven bytes are the six letters and their terminator, so the other view can be read as a
  // string.
  std::memcpy(view, "shared", 7);

  // Created again by name (another size asked): the same section.
  HANDLE opened = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096,
                                     u"Local\\TestSection");
  ASSERT_TRUE(opened);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  auto* other = static_cast<char*>(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 0));
  ASSERT_TRUE(other);
  EXPECT_STREQ(other, "shared");
  // One byte past 64 fails, which shows that the 4096 asked for the second time did not enlarge
  // the section.
  EXPECT_EQ(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 65), nullptr) << "past its end";

  // Its handles closed, a view keeps it.
  CloseHandle(created);
  CloseHandle(opened);
  // With both handles closed, the name is found only because views are still mapped. This new
  // handle is closed again so that the views alone hold the section.
  HANDLE found = OpenFileMappingW(FILE_MAP_READ, FALSE, u"Local\\TestSection");
  ASSERT_TRUE(found);
  CloseHandle(found);
  EXPECT_TRUE(UnmapViewOfFile(view));
  // Unmapping one view leaves the other readable, since each has its own address and life.
  EXPECT_STREQ(other, "shared");
  EXPECT_TRUE(UnmapViewOfFile(other));
  // The address is no longer a view, so a second unmap is refused.
  EXPECT_FALSE(UnmapViewOfFile(other));

  // The last view gone, so is the section.
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, u"Local\\TestSection"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(NamedSection, bad_requests_fail_with_the_systems_codes) {
  // One fault in each row: size 0 with no file to take it from, an access a section does not
  // accept, and a null handle, which does not mean "no file" as INVALID_HANDLE_VALUE does.
  struct Case {
    HANDLE file;
    DWORD protect;
    DWORD size;
    LPCWSTR name;
    DWORD error;
  } cases[] = {
      {INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, nullptr, ERROR_INVALID_PARAMETER},
      {INVALID_HANDLE_VALUE, PAGE_EXECUTE, 16, nullptr, ERROR_INVALID_PARAMETER},
      {nullptr, PAGE_READWRITE, 16, nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CreateFileMappingW(c.file, nullptr, c.protect, 0, c.size, c.name), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // A name held by a mutex is no section.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, u"Local\\TestTaken");
  EXPECT_EQ(
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, u"Local\\TestTaken"),
      nullptr);
  // Mutexes and sections share one set of names, so a name taken by the other kind gives this code
  // and not ERROR_ALREADY_EXISTS.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, u"Local\\TestTaken"), nullptr);
  CloseHandle(mutex);
  EXPECT_EQ(MapViewOfFile(nullptr, FILE_MAP_READ, 0, 0, 0), nullptr);
  EXPECT_FALSE(UnmapViewOfFile(nullptr));
}

class FileIdentity : public quarten_test::StateRootTest {};

TEST_F(FileIdentity, the_file_not_its_path_and_each_write_tell_files_apart) {
  const std::string path = root() + "/model.bin";
  const std::string link = root() + "/link.bin";
  // The temporary stream closes at the end of the statement, so the five bytes are in the file
  // before it is linked and queried.
  std::ofstream(path, std::ios::binary) << "first";
  std::filesystem::create_hard_link(path, link);
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failure
  // the caller gets the zeroed structure.
  auto info = [](const std::string& at) {
    BY_HANDLE_FILE_INFORMATION got = {};
    HANDLE file = CreateFileW(W(at).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << at;
    EXPECT_TRUE(GetFileInformationByHandle(file, &got));
    CloseHandle(file);
    return got;
  };
  const BY_HANDLE_FILE_INFORMATION byPath = info(path);
  const BY_HANDLE_FILE_INFORMATION byLink = info(link);
  EXPECT_EQ(byPath.nFileSizeLow, 5u);
  EXPECT_EQ(byPath.nNumberOfLinks, 2u);
  // Volume serial and both index halves together name the file, so two paths to one file must
  // agree in all three.
  EXPECT_EQ(byPath.dwVolumeSerialNumber, byLink.dwVolumeSerialNumber);
  EXPECT_EQ(byPath.nFileIndexLow, byLink.nFileIndexLow);
  EXPECT_EQ(byPath.nFileIndexHigh, byLink.nFileIndexHigh);
  // 1601 to 2000 and later, in 100-nanosecond ticks.
  EXPECT_GT(byPath.ftLastWriteTime.dwHighDateTime, 0x01BF5000u);

  // Written again later: a new write time.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
  // The access time is left alone; only the write time is set, to a whole second, so the tick
  // count below is exact.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  const BY_HANDLE_FILE_INFORMATION later = info(path);
  EXPECT_NE(later.ftLastWriteTime.dwLowDateTime, byPath.ftLastWriteTime.dwLowDateTime);
  const uint64_t ticks = (static_cast<uint64_t>(later.ftLastWriteTime.dwHighDateTime) << 32) |
                         later.ftLastWriteTime.dwLowDateTime;
  // 11644473600 seconds lie between 1601 and 1970. Added to 1700000000 they give 13344473600
  // seconds, times 10000000 ticks each.
  EXPECT_EQ(ticks, (1700000000ull + 11644473600ull) * 10000000ull);

  EXPECT_FALSE(GetFileInformationByHandle(nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
}  // namespace named_objects_test
