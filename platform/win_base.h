// Kernel services of the platform layer: last error, memory, text, modules,
// files, synchronisation, threads and time.
#pragma once

#include <cstdarg>

#include "platform/win_types.h"

// ---- last error (per thread) ----
PLATAPI DWORD WINAPI GetLastError(void);
PLATAPI void WINAPI SetLastError(DWORD code);

// ---- memory ----
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define HEAP_ZERO_MEMORY 0x00000008
#define HEAP_NO_SERIALIZE 0x00000001

// Every block is zero-filled, whatever the flags say: records that cross
// libraries are expected to start cleared.
PLATAPI HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
PLATAPI HGLOBAL WINAPI GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
PLATAPI LPVOID WINAPI GlobalLock(HGLOBAL mem);
PLATAPI BOOL WINAPI GlobalUnlock(HGLOBAL mem);
PLATAPI SIZE_T WINAPI GlobalSize(HGLOBAL mem);
PLATAPI HGLOBAL WINAPI GlobalHandle(LPCVOID mem);
PLATAPI HGLOBAL WINAPI GlobalFree(HGLOBAL mem);
PLATAPI HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes);
PLATAPI HLOCAL WINAPI LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags);
PLATAPI LPVOID WINAPI LocalLock(HLOCAL mem);
PLATAPI BOOL WINAPI LocalUnlock(HLOCAL mem);
PLATAPI SIZE_T WINAPI LocalSize(HLOCAL mem);
PLATAPI HLOCAL WINAPI LocalFree(HLOCAL mem);
PLATAPI HANDLE WINAPI HeapCreate(DWORD options, SIZE_T initial, SIZE_T maximum);
PLATAPI BOOL WINAPI HeapDestroy(HANDLE heap);
PLATAPI LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
PLATAPI LPVOID WINAPI HeapReAlloc(HANDLE heap, DWORD flags, LPVOID mem, SIZE_T bytes);
PLATAPI BOOL WINAPI HeapFree(HANDLE heap, DWORD flags, LPVOID mem);
PLATAPI SIZE_T WINAPI HeapSize(HANDLE heap, DWORD flags, LPCVOID mem);
PLATAPI HANDLE WINAPI GetProcessHeap(void);

// ---- UTF-16 text ----
PLATAPI int WINAPI lstrlenW(LPCWSTR s);
PLATAPI int WINAPI lstrlenA(LPCSTR s);
PLATAPI LPWSTR WINAPI lstrcpyW(LPWSTR dst, LPCWSTR src);
// Copies at most max-1 characters and always terminates (when max > 0).
PLATAPI LPWSTR WINAPI lstrcpynW(LPWSTR dst, LPCWSTR src, int max);
PLATAPI LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int max);
PLATAPI LPWSTR WINAPI lstrcatW(LPWSTR dst, LPCWSTR src);
PLATAPI int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b);
// Compares ignoring the case of ASCII letters.
PLATAPI int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b);
PLATAPI int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b);
PLATAPI int WINAPI _wcsicmp(LPCWSTR a, LPCWSTR b);
PLATAPI int WINAPI _wcsnicmp(LPCWSTR a, LPCWSTR b, size_t n);
PLATAPI int WINAPI _wtoi(LPCWSTR s);
// Wide formatting: %d %i %u %x %X %c %s (wide text) %S and %hs (8-bit text)
// %ls, flags '-', '0', width, precision and the 'l' and 'h' size prefixes.
PLATAPI int wsprintfW(LPWSTR dst, LPCWSTR format, ...);
PLATAPI int Plat_FormatW(LPWSTR dst, size_t capacity, LPCWSTR format, ...);
PLATAPI int Plat_VFormatW(LPWSTR dst, size_t capacity, LPCWSTR format, va_list args);
PLATAPI int WINAPI MulDiv(int number, int numerator, int denominator);

// ---- code pages ----
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400
// The ANSI code page is 1252 unless a test or tool sets another.
PLATAPI UINT WINAPI GetACP(void);
PLATAPI int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen,
                                       LPWSTR dst, int dstLen);
PLATAPI int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen,
                                       LPSTR dst, int dstLen, LPCSTR defaultChar,
                                       LPBOOL usedDefault);
// Whether a byte starts a double-byte character in the code page (932 and
// the other double-byte pages; never in single-byte pages such as 1252).
PLATAPI BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE testChar);
// The same in the ANSI code page.
PLATAPI BOOL WINAPI IsDBCSLeadByte(BYTE testChar);

// ---- modules ----
PLATAPI HMODULE WINAPI LoadLibraryW(LPCWSTR fileName);
PLATAPI HMODULE WINAPI LoadLibraryA(LPCSTR fileName);
// With one of the data-file flags the module is mapped for its resources
// only: its DllMain is not called on load nor on the last FreeLibrary. A
// module already fully loaded is shared. The file handle must be NULL.
#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040
PLATAPI HMODULE WINAPI LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags);
PLATAPI BOOL WINAPI FreeLibrary(HMODULE module);
PLATAPI FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);
PLATAPI DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
PLATAPI DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
PLATAPI HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName);
// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS moduleName is an address in
// the module (code or data) rather than its name. Without
// GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT the module gains a
// reference, released by FreeLibrary. FALSE with ERROR_MOD_NOT_FOUND when
// no loaded library holds it (the program itself is no library here).
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004
PLATAPI BOOL WINAPI GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module);
PLATAPI BOOL WINAPI SetDllDirectoryW(LPCWSTR path);
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3
typedef BOOL(WINAPI* PDLLMAIN)(HINSTANCE, DWORD, LPVOID);

// ---- system version ----
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
struct OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFOW) == 276 && sizeof(OSVERSIONINFOEXW) == 284);
// The system the process runs on (Plat_SetWindowsVersion; by default
// Windows 7, NT 6.1). dwOSVersionInfoSize must be the size of either record,
// else ERROR_INSUFFICIENT_BUFFER.
PLATAPI BOOL WINAPI GetVersionExW(OSVERSIONINFOW* info);

// ---- files ----
#define GENERIC_READ 0x80000000
#define GENERIC_WRITE 0x40000000
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

// Paths: a native path ("/...") is used as it is; a drive path ("C:\...")
// lives under the state root; backslashes separate folders either way.
PLATAPI HANDLE WINAPI CreateFileW(LPCWSTR fileName, DWORD access, DWORD share,
                                  LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                  HANDLE templateFile);
PLATAPI HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD access, DWORD share,
                                  LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                  HANDLE templateFile);
PLATAPI BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read,
                             LPOVERLAPPED overlapped);
PLATAPI BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
                              LPOVERLAPPED overlapped);
PLATAPI DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
PLATAPI BOOL WINAPI SetEndOfFile(HANDLE file);
PLATAPI DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh);
PLATAPI BOOL WINAPI FlushFileBuffers(HANDLE file);
PLATAPI BOOL WINAPI DeleteFileW(LPCWSTR fileName);
PLATAPI BOOL WINAPI DeleteFileA(LPCSTR fileName);
PLATAPI DWORD WINAPI GetFileAttributesW(LPCWSTR fileName);
PLATAPI BOOL WINAPI CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
PLATAPI BOOL WINAPI CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
PLATAPI BOOL WINAPI MoveFileW(LPCWSTR from, LPCWSTR to);
#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_WRITE_THROUGH 0x00000008
// Renames within one volume. Without MOVEFILE_REPLACE_EXISTING an existing
// target fails with ERROR_ALREADY_EXISTS; with it, the target is replaced in
// one step (readers see the old file or the new one, never a mix).
// MOVEFILE_WRITE_THROUGH returns only once the rename is on disk.
PLATAPI BOOL WINAPI MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
PLATAPI DWORD WINAPI GetTempPathW(DWORD size, LPWSTR buffer);
PLATAPI UINT WINAPI GetSystemDirectoryW(LPWSTR buffer, UINT size);
PLATAPI UINT WINAPI GetWindowsDirectoryW(LPWSTR buffer, UINT size);

// ---- listing a folder ----
struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATAW;
// The entries of the folder whose names match the pattern's last part ("*"
// and "?" as wildcards, case ignored), "." and ".." first as the system
// lists them. INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing
// matches, ERROR_PATH_NOT_FOUND for a missing folder, ERROR_ACCESS_DENIED
// when listing is refused.
PLATAPI HANDLE WINAPI FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
PLATAPI BOOL WINAPI FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
PLATAPI BOOL WINAPI FindClose(HANDLE find);
PLATAPI BOOL WINAPI CloseHandle(HANDLE object);

// ---- what the system knows of an open file ----
struct BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD dwVolumeSerialNumber;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD nNumberOfLinks;
  DWORD nFileIndexHigh;
  DWORD nFileIndexLow;
};
typedef BY_HANDLE_FILE_INFORMATION* LPBY_HANDLE_FILE_INFORMATION;
// The volume and file index name the file itself, whatever path opened it;
// the times are those of the file's last status, access and write.
PLATAPI BOOL WINAPI GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info);

// ---- synchronisation, threads, processes ----
struct CRITICAL_SECTION {
  void* impl;
  LONG reserved[4];
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
PLATAPI void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION cs);
PLATAPI void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION cs);
PLATAPI void WINAPI EnterCriticalSection(LPCRITICAL_SECTION cs);
PLATAPI BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION cs);
PLATAPI void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION cs);
PLATAPI LONG WINAPI InterlockedIncrement(LONG volatile* value);
PLATAPI LONG WINAPI InterlockedDecrement(LONG volatile* value);
PLATAPI LONG WINAPI InterlockedExchange(LONG volatile* target, LONG value);

#define WAIT_OBJECT_0 0x00000000L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)
#define STILL_ACTIVE 0x00000103L
PLATAPI HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manualReset,
                                   BOOL initialState, LPCWSTR name);
PLATAPI BOOL WINAPI SetEvent(HANDLE event);
PLATAPI BOOL WINAPI ResetEvent(HANDLE event);
// Waits for an event or a thread to be signalled, or for a mutex to be free
// (the calling thread then owns it; its owner may wait for it again).
PLATAPI DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds);
// A mutex, owned by one thread at a time. Named objects (mutexes and file
// mappings) are found by their name throughout the process: creating one
// whose name is taken opens the existing object with ERROR_ALREADY_EXISTS
// (initialOwner then ignored). An object lives until its last handle (and,
// for a mapping, its last view) is gone.
PLATAPI HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name);
// FALSE with ERROR_NOT_OWNER when the calling thread does not own the mutex.
PLATAPI BOOL WINAPI ReleaseMutex(HANDLE mutex);

// ---- file mappings (sections) ----
#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004
#define FILE_MAP_ALL_ACCESS 0x000F001F
// A section backed by the paging file (file INVALID_HANDLE_VALUE; mapping
// a file itself is not offered): maximumHigh:maximumLow zero-filled bytes,
// PAGE_READWRITE or PAGE_READONLY (win_memory.h). A name makes it a named object (see
// CreateMutexW); opening an existing one keeps its size.
PLATAPI HANDLE WINAPI CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect,
                                         DWORD maximumHigh, DWORD maximumLow, LPCWSTR name);
// The named section, or null with ERROR_FILE_NOT_FOUND.
PLATAPI HANDLE WINAPI OpenFileMappingW(DWORD access, BOOL inheritHandle, LPCWSTR name);
// A view of the section from the offset (bytes 0: to its end); every view
// of a section shows the same bytes. The view keeps the section alive after
// its handles are closed.
PLATAPI LPVOID WINAPI MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                                    SIZE_T bytes);
PLATAPI BOOL WINAPI UnmapViewOfFile(LPCVOID address);
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID);
PLATAPI HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize,
                                   LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                                   LPDWORD threadId);
PLATAPI BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// Ends the calling thread of CreateThread with exitCode after its start
// routine's frames are left, then releases one reference of module: a
// thread that holds its own library loaded lets it go without running its
// code afterwards. The routine's objects are destroyed on the way out.
PLATAPI __attribute__((noreturn)) void WINAPI FreeLibraryAndExitThread(HMODULE module,
                                                                       DWORD exitCode);
PLATAPI DWORD WINAPI GetCurrentThreadId(void);
PLATAPI DWORD WINAPI GetCurrentProcessId(void);
PLATAPI HANDLE WINAPI GetCurrentThread(void);
PLATAPI HANDLE WINAPI GetCurrentProcess(void);
PLATAPI void WINAPI Sleep(DWORD milliseconds);

// ---- time ----
PLATAPI DWORD WINAPI GetTickCount(void);
PLATAPI void WINAPI GetLocalTime(SYSTEMTIME* time);
PLATAPI void WINAPI GetSystemTime(SYSTEMTIME* time);
PLATAPI void WINAPI GetSystemTimeAsFileTime(FILETIME* time);
PLATAPI BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
PLATAPI BOOL WINAPI FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);

// ---- diagnostics ----
// The text goes to the standard error stream and is kept for
// Plat_GetDebugOutput.
PLATAPI void WINAPI OutputDebugStringW(LPCWSTR text);
PLATAPI void WINAPI OutputDebugStringA(LPCSTR text);
