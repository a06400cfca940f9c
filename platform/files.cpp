// Files: CreateFileW and its companions, the temporary and system folders.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/files_control.h"
#include "platform/internal.h"
#include "platform/win_base.h"
#include "platform/win_file_info.h"
#include "platform/win_temp_file.h"

namespace {

// ---- injected faults ----

std::mutex g_faultMutex;
// Holds native paths without a trailing slash, the form InReadOnlyFolder builds for its lookup; a
// path stored in another form would not match. Guarded by g_faultMutex, like the other fault state
// here.
std::set<std::string> g_readOnlyFolders;
// Folders whose listing FindFirstFileW refuses, keyed like g_readOnlyFolders. Opening a file
// inside such a folder by its name does not consult this set.
std::set<std::string> g_unlistedFolders;
// The full disk: the bytes still taken, and the folder it covers (empty:
// every file).
DWORD g_writeBudget = PLAT_FILE_WRITE_NORMAL;
std::string g_fullFolder;

// The file replaced before one of its openings (Plat_SetFileReplaceFault).
struct ReplaceFault {
  std::string path;
  std::string replacement;
  // Counted from 1: with 3, the third opening of path meets the replacement. 0 means that no fault
  // is armed.
  DWORD opening = 0;
  // Openings of path counted so far; openings of other files leave it alone.
  DWORD seen = 0;
  bool inPlace = false;
};
ReplaceFault g_replace;
// Makes the environment setting load once, before the first opening or the first
// Plat_SetFileReplaceFault, so it cannot later overwrite a fault armed by that call.
std::once_flag g_replaceFromEnvironment;

// QUARTEN_REPLACE_BEFORE_OPENING="<opening>|<rename or rewrite>|<path>|<replacement>".
void ReadReplaceFault() {
  const char* env = std::getenv("QUARTEN_REPLACE_BEFORE_OPENING");
  if (!env || !*env) return;
  // Starts with one empty part so that each '|' opens the next one and empty parts are kept:
  // "2|rename|/a|/b" gives four parts. A path that itself contains '|' gives more than four, and
  // the whole setting is then ignored.
  std::vector<std::string> parts(1);
  for (const char* c = env; *c; ++c) {
    if (*c == '|')
      parts.emplace_back();
    else
      parts.back() += *c;
  }
  if (parts.size() != 4 || (parts[1] != "rename" && parts[1] != "rewrite")) return;
  // Text without leading digits comes back as 0, which the next check turns away together with
  // numbers too large for a DWORD.
  const unsigned long opening = std::strtoul(parts[0].c_str(), nullptr, 10);
  if (opening == 0 || opening > 0xFFFFFFFFul) return;
  std::lock_guard lock(g_faultMutex);
  g_replace = {parts[2], parts[3], static_cast<DWORD>(opening), 0, parts[1] == "rewrite"};
}

// Writes the replacement's bytes into the file in place, then deletes it.
void RewriteInPlace(const std::string& path, const std::string& replacement) {
  // The replacement is read to its end before the target is opened, because that opening already
  // empties the target. If the replacement cannot be opened, bytes stays empty and so does the
  // rewritten file.
  std::string bytes;
  if (FILE* in = std::fopen(replacement.c_str(), "rb")) {
    char block[65536];
    for (size_t got; (got = std::fread(block, 1, sizeof block, in)) != 0;) bytes.append(block, got);
    std::fclose(in);
  }
  // Without O_CREAT a missing target is not created. An existing one keeps its inode, so
  // descriptors already open on it see the new bytes.
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd >= 0) {
    for (size_t done = 0; done < bytes.size();) {
      // write may take fewer bytes than offered, so the loop goes on from where it stopped; an
      // error or a zero count ends it.
      const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
      if (wrote <= 0) break;
      done += static_cast<size_t>(wrote);
    }
    close(fd);
  }
  unlink(replacement.c_str());
}

// Strikes the replace fault when this is the opening it waits for.
void ReplaceBeforeOpening(const std::string& path) {
  // Must come before the lock: ReadReplaceFault takes g_faultMutex itself, and a std::mutex cannot
  // be locked twice by one thread.
  std::call_once(g_replaceFromEnvironment, ReadReplaceFault);
  std::lock_guard lock(g_faultMutex);
  // The order of the tests matters: seen grows only once a fault is armed and the path matches.
  // With opening 2, the first matching call raises seen to 1 and returns, the second raises it to
  // 2 and goes on to replace the file.
  if (g_replace.opening == 0 || path != g_replace.path || ++g_replace.seen != g_replace.opening)
    return;
  // The two ways differ for descriptors opened earlier: after a rename they still refer to the old
  // file, after a rewrite they see the changed contents.
  if (g_replace.inPlace)
    RewriteInPlace(g_replace.path, g_replace.replacement);
  else
    rename(g_replace.replacement.c_str(), g_replace.path.c_str());
  // Disarms the fault, so it strikes once; later openings find opening at 0.
  g_replace = {};
}

// "/a/b/c.txt" gives "/a/b"; a name without a slash lies in the current folder, hence ".".
std::string FolderOf(const std::string& nativePath) {
  size_t slash = nativePath.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : nativePath.substr(0, slash);
}

// Stops at one character so that the root "/" survives; "/a/b//" becomes "/a/b".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Whether writes into the folder holding nativePath are denied.
bool InReadOnlyFolder(const std::string& nativePath) {
  // Takes g_faultMutex, so a caller must not already hold it. The match is on the immediate
  // parent: with "/a" listed, "/a/x" is denied but "/a/b/x" is not.
  std::lock_guard lock(g_faultMutex);
  return !g_readOnlyFolders.empty() &&
         g_readOnlyFolders.count(WithoutTrailingSlash(FolderOf(nativePath))) != 0;
}

// The entries a FindFirstFileW call matched, handed out one by one.
struct FindObject : plat::HandleObject {
  std::vector<WIN32_FIND_DATAW> entries;
  // Index of the entry FindNextFileW hands out next; it equals entries.size() when the listing is
  // used up.
  size_t next = 0;
};

// Owns the descriptor and closes it when the last reference goes. Calls such as ReadFile hold the
// shared_ptr from FileOf while they run, so a CloseHandle on another thread cannot close the
// descriptor under them.
struct FileObject : plat::HandleObject {
  int fd = -1;
  // The native path as it was at opening, which WriteFile passes to DiskFullAllowance. A later
  // move of the file does not update it.
  std::string path;
  ~FileObject() override {
    if (fd >= 0) close(fd);
  }
};

std::shared_ptr<FileObject> FileOf(HANDLE file) {
  return plat::LookupHandleAs<FileObject>(file);
}

// Whether the system takes the path's names; if not, ERROR_INVALID_NAME
// is the last error.
bool NameAccepted(std::u16string_view path, bool pattern = false) {
  if (plat::NamesValid(path, pattern)) return true;
  SetLastError(ERROR_INVALID_NAME);
  return false;
}

// Two kinds of result: the length without the terminator when the path was copied, or the size
// needed including the terminator when it was not. A path of 10 characters returns 10 with a size
// of 11, but returns 11 and writes nothing with a size of 10 or a null buffer.
DWORD CopyPathOut(const std::string& native, LPWSTR buffer, DWORD size) {
  std::u16string wide = plat::ToU16(native);
  if (!buffer || wide.size() + 1 > size) return static_cast<DWORD>(wide.size() + 1);
  lstrcpyW(buffer, wide.c_str());
  return static_cast<DWORD>(wide.size());
}

}  // namespace

namespace plat {
// Tells how many of the wanted bytes may still be written and takes them off the budget under the
// same lock, so concurrent writers cannot spend the same bytes twice. PLAT_FILE_WRITE_NORMAL means
// no limit and is never counted down.
size_t DiskFullAllowance(const std::string& path, size_t wanted) {
  std::lock_guard lock(g_faultMutex);
  if (g_writeBudget == PLAT_FILE_WRITE_NORMAL) return wanted;
  // The character after the prefix must be a slash, so "/a/b" covers "/a/b/c" but neither "/a/bc"
  // nor "/a/b" itself. Files outside the folder use up none of the budget.
  if (!g_fullFolder.empty() &&
      (path.compare(0, g_fullFolder.size(), g_fullFolder) != 0 ||
       path.size() <= g_fullFolder.size() || path[g_fullFolder.size()] != '/'))
    return wanted;
  // With a budget of 100, two requests for 60 are granted 60 and then 40; from then on the answer
  // is 0.
  const size_t granted = std::min<size_t>(wanted, g_writeBudget);
  g_writeBudget -= static_cast<DWORD>(granted);
  return granted;
}
}  // namespace plat

// Turns access and disposition into open flags, checks the folder and the kind of file, and wraps
// the descriptor in a FileObject. Share mode, security attributes and template are ignored, so a
// share mode of 0 locks nobody out.
PLATAPI HANDLE WINAPI CreateFileW(LPCWSTR fileName, DWORD access, DWORD, LPSECURITY_ATTRIBUTES,
                                  DWORD disposition, DWORD flags, HANDLE) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (!NameAccepted(plat::View(fileName))) return INVALID_HANDLE_VALUE;
  std::string path = plat::MapPath(plat::View(fileName));
  // Strikes before the stat and the open below, so both see the replaced file. An opening that is
  // refused further down has been counted all the same.
  ReplaceBeforeOpening(path);
  int mode = 0;
  if ((access & GENERIC_READ) && (access & GENERIC_WRITE)) {
    mode = O_RDWR;
  } else if (access & GENERIC_WRITE) {
    mode = O_WRONLY;
  } else {
    // Access with neither generic right, 0 included, opens for reading.
    mode = O_RDONLY;
  }
  switch (disposition) {
    case CREATE_NEW:
      mode |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      mode |= O_CREAT | O_TRUNC;
      break;
    case OPEN_EXISTING:
      break;
    case OPEN_ALWAYS:
      mode |= O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      mode |= O_TRUNC;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  struct stat before {};
  // Has to be known before the open, which may create the file itself; the last error set at the
  // end depends on it.
  bool existed = stat(path.c_str(), &before) == 0;
  // Refused here because a read-only open of a directory would succeed and yield a handle.
  if (existed && S_ISDIR(before.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // An opening counts as a write when it asks for write access or may create or empty the file.
  // OPEN_ALWAYS with read access therefore works in a read-only folder when the file exists, and
  // is denied when it would have to be created.
  bool writes = (access & GENERIC_WRITE) || disposition == CREATE_NEW ||
                disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING ||
                (disposition == OPEN_ALWAYS && !existed);
  if (writes && InReadOnlyFolder(path)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // Not blocking while it opens: a pipe put where a file is expected must
  // not hold the caller up. Files of a folder are files, so a pipe or a
  // socket is refused.
  int fd = open(path.c_str(), mode | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd >= 0) {
    // Asks the descriptor, not the path, so the answer is about the very file that was opened even
    // if the name has since been given to another.
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || S_ISFIFO(opened.st_mode) || S_ISSOCK(opened.st_mode)) {
      close(fd);
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    // Back to blocking calls: ReadFile and WriteFile do not wait on EAGAIN but would report it as
    // a fault.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  if (fd < 0) {
    // errno still comes from the open here; it is read before the stat below can change it.
    DWORD error = plat::ErrorFromErrno(errno);
    // A missing file and a missing folder fail alike, so the folder is looked up to tell
    // ERROR_FILE_NOT_FOUND from ERROR_PATH_NOT_FOUND.
    if (error == ERROR_FILE_NOT_FOUND && path.find('/') != std::string::npos) {
      struct stat folder {};
      if (stat(path.substr(0, path.find_last_of('/')).c_str(), &folder) != 0)
        error = ERROR_PATH_NOT_FOUND;
    }
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  auto object = std::make_shared<FileObject>();
  // From here on the object owns the descriptor and no path below closes it by hand.
  object->fd = fd;
  object->path = path;
  // A file deleted on close loses its name at once: the handle keeps it, and
  // a process that dies without closing it cannot leave it behind.
  if ((flags & FILE_FLAG_DELETE_ON_CLOSE) != 0) unlink(path.c_str());
  // As the system does, opening over an existing file says so.
  SetLastError((existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS))
                   ? ERROR_ALREADY_EXISTS
                   : NO_ERROR);
  return plat::NewHandle(object);
}

PLATAPI HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD access, DWORD share,
                                  LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                  HANDLE templateFile) {
  if (!fileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  WCHAR wide[1024];
  // The limit of 1024 includes the terminator, as the length of -1 converts it too. A longer name
  // makes the conversion return 0 and is refused rather than cut short.
  if (!MultiByteToWideChar(CP_ACP, 0, fileName, -1, wide, 1024)) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(wide, access, share, security, disposition, flags, templateFile);
}

// Reads on until the request is filled or the file ends, so TRUE with a smaller count means the
// end of the file, and TRUE with 0 that nothing was left. CopyFileW ends its loop on that.
PLATAPI BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED) {
  if (read) *read = 0;
  auto object = FileOf(file);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  DWORD total = 0;
  while (total < toRead) {
    // The parameter named read hides the system call, hence the "::".
    ssize_t n = ::read(object->fd, static_cast<char*>(buffer) + total, toRead - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The object still holds its descriptor, so EBADF here means that it was not opened for
      // reading. The bytes read before the failure are still reported.
      SetLastError(errno == EBADF ? ERROR_ACCESS_DENIED : ERROR_READ_FAULT);
      if (read) *read = total;
      return FALSE;
    }
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (read) *read = total;
  return TRUE;
}

PLATAPI BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
                              LPOVERLAPPED) {
  if (written) *written = 0;
  auto object = FileOf(file);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The budget is charged before anything is written. With 10 bytes left, a write of 25 puts 10
  // into the file, reports 10 as written and fails with ERROR_DISK_FULL below.
  const DWORD allowed = static_cast<DWORD>(plat::DiskFullAllowance(object->path, toWrite));
  DWORD total = 0;
  while (total < allowed) {
    ssize_t n = ::write(object->fd, static_cast<const char*>(buffer) + total, allowed - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetLastError(errno == ENOSPC ? ERROR_DISK_FULL
                                   : (errno == EBADF ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT));
      if (written) *written = total;
      return FALSE;
    }
    total += static_cast<DWORD>(n);
  }
  if (written) *written = total;
  if (allowed < toWrite) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return TRUE;
}

PLATAPI DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method) {
  auto object = FileOf(file);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_SET_FILE_POINTER;
  }
  // With a high half the two form one signed 64-bit distance. The low half goes in unsigned, or
  // its top bit would overwrite the high half: high 0 and low 0x80000000 must give 2147483648.
  // High -1 with low -10 gives -10. Without a high half, distance is a signed 32-bit value.
  int64_t offset =
      distanceHigh ? (static_cast<int64_t>(*distanceHigh) << 32) | static_cast<uint32_t>(distance)
                   : static_cast<int64_t>(distance);
  // A method other than FILE_CURRENT and FILE_END counts from the start of the file.
  int whence = method == FILE_CURRENT ? SEEK_CUR : (method == FILE_END ? SEEK_END : SEEK_SET);
  off_t pos = lseek(object->fd, offset, whence);
  if (pos < 0) {
    SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<int64_t>(pos) >> 32);
  // The low half of a valid position can equal INVALID_SET_FILE_POINTER; the cleared last error
  // lets a caller tell it from a failure.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(pos & 0xFFFFFFFF);
}

PLATAPI BOOL WINAPI SetEndOfFile(HANDLE file) {
  auto object = FileOf(file);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The current position becomes the size: bytes beyond it are cut off, and a position past the
  // end extends the file with zeros. The position itself does not move.
  off_t pos = lseek(object->fd, 0, SEEK_CUR);
  if (pos < 0 || ftruncate(object->fd, pos) != 0) {
    SetLastError(plat::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

PLATAPI DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  auto object = FileOf(file);
  struct stat st {};
  if (!object || fstat(object->fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_FILE_SIZE;
  }
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
  // Cleared for the same reason as in SetFilePointer: the low half of a real size can equal
  // INVALID_FILE_SIZE.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(st.st_size & 0xFFFFFFFF);
}

namespace {

// A time of the file's status as the system counts it: 100-nanosecond
// ticks since 1601.
FILETIME FileTimeOf(const struct timespec& at) {
  // 11644473600 is the number of seconds from 1601 to 1970, so second 0 gives 116444736000000000
  // ticks. Nanoseconds are rounded down to whole ticks: 250 ns count as 2.
  const uint64_t ticks = (static_cast<uint64_t>(at.tv_sec) + 11644473600ull) * 10000000ull +
                         static_cast<uint64_t>(at.tv_nsec) / 100u;
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace

PLATAPI BOOL WINAPI GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info) {
  auto object = FileOf(file);
  struct stat st {};
  if (!object || !info || fstat(object->fd, &st) != 0) {
    SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *info = {};
  info->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  info->ftCreationTime = FileTimeOf(st.st_ctim);
  info->ftLastAccessTime = FileTimeOf(st.st_atim);
  info->ftLastWriteTime = FileTimeOf(st.st_mtim);
  // Folds the high half of the device number into the low one, so that a difference in either half
  // can show in the 32-bit serial number.
  info->dwVolumeSerialNumber =
      static_cast<DWORD>(st.st_dev ^ (static_cast<uint64_t>(st.st_dev) >> 32));
  info->nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
  info->nFileSizeLow = static_cast<DWORD>(st.st_size);
  info->nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
  // The inode number, split in two. Together with the volume serial number it lets a caller see
  // whether two handles refer to the same file.
  info->nFileIndexHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_ino) >> 32);
  info->nFileIndexLow = static_cast<DWORD>(st.st_ino);
  SetLastError(NO_ERROR);
  return TRUE;
}

PLATAPI DWORD WINAPI GetFileType(HANDLE file) {
  auto object = FileOf(file);
  struct stat st {};
  if (!object || fstat(object->fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FILE_TYPE_UNKNOWN;
  }
  SetLastError(NO_ERROR);
  if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return FILE_TYPE_DISK;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_CHAR;
}

PLATAPI BOOL WINAPI FlushFileBuffers(HANDLE file) {
  auto object = FileOf(file);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return fsync(object->fd) == 0 ? TRUE : FALSE;
}

PLATAPI BOOL WINAPI DeleteFileW(LPCWSTR fileName) {
  if (!fileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (!NameAccepted(plat::View(fileName))) return FALSE;
  std::string path = plat::MapPath(plat::View(fileName));
  struct stat st {};
  // lstat does not follow links, so a link to a directory is not taken for one, and the unlink
  // below removes the link itself.
  if ((lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) || InReadOnlyFolder(path)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(path.c_str()) != 0) {
    SetLastError(plat::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

PLATAPI BOOL WINAPI DeleteFileA(LPCSTR fileName) {
  if (!fileName) return DeleteFileW(nullptr);
  return DeleteFileW(plat::AnsiToU16(fileName).c_str());
}

PLATAPI DWORD WINAPI GetFileAttributesW(LPCWSTR fileName) {
  if (!fileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  if (!NameAccepted(plat::View(fileName))) return INVALID_FILE_ATTRIBUTES;
  struct stat st {};
  // Follows links, so the attributes are those of the link's target, and a link whose target is
  // gone fails here.
  if (stat(plat::MapPath(plat::View(fileName)).c_str(), &st) != 0) {
    SetLastError(plat::ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) attributes |= FILE_ATTRIBUTE_DEVICE;
  struct stat link {};
  if (lstat(plat::MapPath(plat::View(fileName)).c_str(), &link) == 0 && S_ISLNK(link.st_mode))
    attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  // Looks at the owner's write bit alone, not at whether this process may write or whether the
  // folder is in g_readOnlyFolders.
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

PLATAPI BOOL WINAPI CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES) {
  if (!path) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (!NameAccepted(plat::View(path))) return FALSE;
  // Without the strip, FolderOf would turn "/a/b/" into "/a/b", and the read-only check would look
  // at the new folder instead of its parent.
  std::string native = WithoutTrailingSlash(plat::MapPath(plat::View(path)));
  if (InReadOnlyFolder(native)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (mkdir(native.c_str(), 0700) != 0) {
    SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : plat::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

PLATAPI BOOL WINAPI CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
  // The source is opened first, so a missing source fails before the target is created or emptied.
  // Going through CreateFileW, ReadFile and WriteFile also makes the injected faults apply to
  // copies.
  HANDLE in = CreateFileW(from, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return FALSE;
  HANDLE out = CreateFileW(to, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS,
                           0, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    // Kept aside because CloseHandle may set the last error itself.
    DWORD error = GetLastError();
    CloseHandle(in);
    SetLastError(error);
    return FALSE;
  }
  char buffer[65536];
  BOOL ok = TRUE;
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(in, buffer, sizeof buffer, &n, nullptr)) {
      ok = FALSE;
      break;
    }
    if (n == 0) break;
    DWORD written = 0;
    if (!WriteFile(out, buffer, n, &written, nullptr) || written != n) {
      ok = FALSE;
      break;
    }
  }
  CloseHandle(in);
  CloseHandle(out);
  return ok;
}

PLATAPI BOOL WINAPI MoveFileW(LPCWSTR from, LPCWSTR to) {
  return MoveFileExW(from, to, 0);
}

PLATAPI BOOL WINAPI MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (!from || !to) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (!NameAccepted(plat::View(from)) || !NameAccepted(plat::View(to))) return FALSE;
  std::string source = plat::MapPath(plat::View(from));
  std::string target = plat::MapPath(plat::View(to));
  // A move changes the entries of both folders, so either one being read-only denies it.
  if (InReadOnlyFolder(source) || InReadOnlyFolder(target)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    if (S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  // A device, pipe or socket is no file a move can replace.
  struct stat there {};
  // Looks at the name itself, not at what a link points to. A link passes, and the rename then
  // replaces the link, leaving its target untouched.
  if (lstat(target.c_str(), &there) == 0 && !S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode) &&
      !S_ISDIR(there.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The name switches in one step, so others find either the old file or the new one. Across file
  // systems rename fails, and no copy is tried in its place.
  if (rename(source.c_str(), target.c_str()) != 0) {
    SetLastError(plat::ErrorFromErrno(errno));
    return FALSE;
  }
  if (flags & MOVEFILE_WRITE_THROUGH) {
    // Syncing the folder puts the new name on disk. The move has already happened, so a failure
    // here does not change the result.
    int folder = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      fsync(folder);
      close(folder);
    }
  }
  return TRUE;
}

PLATAPI DWORD WINAPI GetTempPathW(DWORD size, LPWSTR buffer) {
  if (!plat::StateRootUsable()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  std::string folder = plat::StateRoot() + "/temp";
  plat::MakeDirs(folder);
  // The slash is part of the result, so a caller can append a file name directly.
  return CopyPathOut(folder + "/", buffer, size);
}

PLATAPI UINT WINAPI GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique,
                                     LPWSTR tempFileName) {
  if (!folder || !*folder || !tempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string base(folder);
  if (base.back() != u'\\' && base.back() != u'/') base += u'\\';
  std::u16string lead = prefix ? std::u16string(plat::View(prefix).substr(0, 3)) : u"";
  auto nameOf = [&](UINT number) {
    char digits[8];
    // Four hexadecimal digits: 0x1A2 becomes "01A2", and with the prefix "abcd", cut to three
    // characters, the name is "abc01A2.tmp". The mask keeps the text within the buffer.
    std::snprintf(digits, sizeof digits, "%04X", number & 0xFFFF);
    return base + lead + plat::ToU16(digits) + u".tmp";
  };
  auto copyOut = [&](const std::u16string& name) {
    if (name.size() + 1 > MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return false;
    }
    lstrcpyW(tempFileName, name.c_str());
    return true;
  };
  // A number given by the caller just forms the name: no file is created, and whether one exists
  // is not checked.
  if (unique != 0) return copyOut(nameOf(unique)) ? unique & 0xFFFF : 0;
  // The candidates differ only in their hexadecimal digits, so checking one name covers them all.
  if (!NameAccepted(nameOf(1))) return 0;
  if (!plat::StateRootUsable()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  // Numbers are tried from a start of the tick count's, as the system does,
  // up to the whole range.
  const UINT start = (GetTickCount() ^ static_cast<UINT>(getpid())) & 0xFFFF;
  // The mask wraps the count round, so a start of 0xFFFF goes on to 0 and then 1. 0 is skipped
  // because as a result it means failure.
  for (UINT step = 0; step < 0x10000; ++step) {
    UINT number = (start + step) & 0xFFFF;
    if (number == 0) continue;
    const std::u16string name = nameOf(number);
    // Checked before the file is created, so none is left behind whose name does not fit the
    // caller's buffer; copyOut below therefore succeeds.
    if (name.size() + 1 > MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    const std::string path = plat::MapPath(name);
    if (InReadOnlyFolder(path)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    // O_EXCL tests for the name and creates the file in one step, so two processes cannot both get
    // the same name. A name already taken just moves on to the next number.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      SetLastError(plat::ErrorFromErrno(errno));
      return 0;
    }
    close(fd);
    copyOut(name);
    return number;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

PLATAPI UINT WINAPI GetSystemDirectoryW(LPWSTR buffer, UINT size) {
  std::string folder = plat::StateRoot() + "/windows/system32";
  plat::MakeDirs(folder);
  return CopyPathOut(folder, buffer, size);
}

PLATAPI UINT WINAPI GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  std::string folder = plat::StateRoot() + "/windows";
  plat::MakeDirs(folder);
  return CopyPathOut(folder, buffer, size);
}

PLATAPI BOOL WINAPI CloseHandle(HANDLE object) {
  if (!plat::ReleaseHandle(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

PLATAPI void Plat_SetFolderReadOnly(LPCWSTR folder, BOOL readOnly) {
  if (!folder) return;
  std::string native = WithoutTrailingSlash(plat::MapPath(plat::View(folder)));
  std::lock_guard lock(g_faultMutex);
  if (readOnly)
    g_readOnlyFolders.insert(native);
  else
    g_readOnlyFolders.erase(native);
}

// Shares one budget with Plat_SetFolderWriteFault: each call replaces the other's limit, and
// clearing the folder makes this one cover every file.
PLATAPI void Plat_SetFileWriteFault(DWORD afterBytes) {
  std::lock_guard lock(g_faultMutex);
  g_writeBudget = afterBytes;
  g_fullFolder.clear();
}

PLATAPI void Plat_SetFolderWriteFault(const char* folder, DWORD afterBytes) {
  std::lock_guard lock(g_faultMutex);
  g_writeBudget = afterBytes;
  // Taken as a native path, without the mapping Plat_SetFolderReadOnly does, since it is compared
  // with the native path of each file. A null folder covers every file.
  g_fullFolder = WithoutTrailingSlash(folder ? folder : "");
}

PLATAPI void Plat_SetFileReplaceFault(const char* path, DWORD opening, const char* replacement,
                                      BOOL inPlace) {
  // Loads the environment setting first, so that the fault set here replaces it and not the other
  // way round.
  std::call_once(g_replaceFromEnvironment, ReadReplaceFault);
  std::lock_guard lock(g_faultMutex);
  if (!path || !replacement || opening == 0) {
    g_replace = {};
    return;
  }
  g_replace = {path, replacement, opening, 0, inPlace != FALSE};
}

PLATAPI void Plat_ResetFileControls(void) {
  std::lock_guard lock(g_faultMutex);
  g_replace = {};
  g_readOnlyFolders.clear();
  g_unlistedFolders.clear();
  g_writeBudget = PLAT_FILE_WRITE_NORMAL;
  g_fullFolder.clear();
}

// Affects later FindFirstFileW calls; a search already begun goes on, as its entries were gathered
// at the start.
PLATAPI void Plat_SetFolderListingDenied(LPCWSTR folder, BOOL denied) {
  if (!folder) return;
  std::string native = WithoutTrailingSlash(plat::MapPath(plat::View(folder)));
  std::lock_guard lock(g_faultMutex);
  if (denied)
    g_unlistedFolders.insert(native);
  else
    g_unlistedFolders.erase(native);
}

PLATAPI HANDLE WINAPI FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  if (!pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if (!NameAccepted(plat::View(pattern), true)) return INVALID_HANDLE_VALUE;
  const std::string native = plat::MapPath(plat::View(pattern));
  const std::string folder = WithoutTrailingSlash(FolderOf(native));
  const size_t slash = native.find_last_of('/');
  // The part after the last slash is the pattern; wildcards in the folder part are not expanded.
  const std::string wanted = slash == std::string::npos ? native : native.substr(slash + 1);
  {
    std::lock_guard lock(g_faultMutex);
    if (g_unlistedFolders.count(folder)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
  }
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                     : plat::ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_shared<FindObject>();
  // The names are gathered before anything else because readdir gives them in no fixed order.
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  // "." and ".." first, the rest in name order, as a listing reads.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    // Turns "b", "..", "a", "." into ".", "..", "a", "b". Names compare by their bytes, so "B"
    // comes before "a".
    auto rank = [](const std::string& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
    return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
  });
  for (const std::string& name : names) {
    // "*.*" stands for every name, while fnmatch alone would pass over names without a dot, such
    // as "readme".
    if (fnmatch(wanted.c_str(), name.c_str(), FNM_CASEFOLD) != 0 && wanted != "*.*") continue;
    struct stat st {};
    // Leaves out an entry that cannot be examined, such as a link without a target or a file
    // deleted since the folder was read.
    if (stat((folder + "/" + name).c_str(), &st) != 0) continue;
    WIN32_FIND_DATAW found{};
    found.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    found.nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
    found.nFileSizeLow = static_cast<DWORD>(st.st_size);
    std::u16string wide = plat::ToU16(name);
    // Leaves room for the terminator, which is already there because found starts out zeroed.
    if (wide.size() >= MAX_PATH) continue;
    std::copy(wide.begin(), wide.end(), found.cFileName);
    find->entries.push_back(found);
  }
  if (find->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = find->entries[0];
  // Entry 0 has just been handed out, so FindNextFileW starts with the second.
  find->next = 1;
  return plat::NewHandle(find);
}

PLATAPI BOOL WINAPI FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
  auto object = plat::LookupHandleAs<FindObject>(find);
  if (!object || !data) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The end of the listing leaves data untouched and the handle open; the caller still has to call
  // FindClose.
  if (object->next >= object->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = object->entries[object->next++];
  return TRUE;
}

PLATAPI BOOL WINAPI FindClose(HANDLE find) {
  // The type is checked first, so a file handle passed here by mistake is refused and stays open.
  if (!plat::LookupHandleAs<FindObject>(find) || !plat::ReleaseHandle(find)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
