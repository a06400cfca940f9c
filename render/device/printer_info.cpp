/*
 * Asks the Windows spooler about a printer and its driver, and converts or builds text in buffers
 * the caller owns. Printer questions go through Rdr_GetPrinterInfo, which clears the destination,
 * fetches a spooler record into a temporary block and copies the wanted part out before that block
 * is freed. The code-page conversions clear their destination too and cut at whole characters. The
 * concatenation, copy and format helpers take no buffer size, so their callers must provide enough
 * room.
 */
#include "render/device/printer_info.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "platform/win_base.h"
#include "platform/win_devmode.h"
#include "platform/win_spool.h"

namespace {

// A spooler record asked for in two calls: its size, then into a block of
// that size. Null when the size question does not fail the usual way, the
// block cannot be had or the second call fails.
template <typename Query>
std::unique_ptr<BYTE[]> AskSpooler(Query query, DWORD* bytes) {
  DWORD needed = 0;
  // The size question is expected to fail, so a query that succeeds without a buffer gives null as
  // well. GetLastError has to be read straight after the failing query, before another call can
  // change it.
  if (query(nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
    return nullptr;
  std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[needed]);
  if (!block) return nullptr;
  std::memset(block.get(), 0, needed);
  DWORD filled = 0;
  // If the record has grown since its size was asked, this call fails and the caller gets null;
  // there is no second try.
  if (!query(block.get(), needed, &filled)) return nullptr;
  *bytes = needed;
  return block;
}

// The strings and the DEVMODE named by PRINTER_INFO_2W lie in the returned block itself, so the
// block must outlive their use.
std::unique_ptr<BYTE[]> PrinterInfo2(HANDLE printer, DWORD* bytes) {
  return AskSpooler(
      [printer](LPBYTE buffer, DWORD size, LPDWORD needed) {
        return GetPrinterW(printer, 2, buffer, size, needed);
      },
      bytes);
}

std::unique_ptr<BYTE[]> DriverInfo3(HANDLE printer, DWORD* bytes) {
  return AskSpooler(
      [printer](LPBYTE buffer, DWORD size, LPDWORD needed) {
        return GetPrinterDriverW(printer, nullptr, 3, buffer, size, needed);
      },
      bytes);
}

// A text into a destination of `chars` characters, cut so that its NUL fits.
int CopyText(LPCWSTR text, LPWSTR destination, DWORD chars) {
  if (!text || chars == 0) return 0;
  // lstrcpynW counts the NUL in its limit and takes an int, hence the cap. With chars 8, at most 7
  // characters are copied.
  lstrcpynW(destination, text, static_cast<int>(std::min<DWORD>(chars, INT32_MAX)));
  return 1;
}

int CopyDefaultDevMode(const BYTE* block, DWORD blockBytes, const DEVMODEW* devmode,
                       LPVOID destination, DWORD size) {
  if (!devmode) return 0;
  const BYTE* start = reinterpret_cast<const BYTE*>(devmode);
  // The record lies inside the spooler's answer; never read past it.
  if (start < block || start >= block + blockBytes) return 0;
  size_t available = static_cast<size_t>(block + blockBytes - start);
  // Checked before dmSize and dmDriverExtra are read, since a record cut short by the block's end
  // might not contain them.
  if (available < sizeof(DEVMODEW)) return 0;
  size_t wanted = static_cast<size_t>(devmode->dmSize) + devmode->dmDriverExtra;
  // With size 500, dmSize 220, dmDriverExtra 1000 and 1300 bytes available, 500 bytes are copied
  // and the answer is still 1. The copied header goes on stating 1220 bytes, so a caller has to
  // compare that sum with its own size.
  size_t bytes = std::min({static_cast<size_t>(size), wanted, available});
  std::memcpy(destination, start, bytes);
  return 1;
}

int CopyDriverDirectory(LPWSTR destination, DWORD chars) {
  DWORD needed = 0;
  // Null server and null environment mean this machine and its own environment, so no printer
  // handle is needed.
  if (GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed < sizeof(WCHAR))
    return 0;
  DWORD units = needed / sizeof(WCHAR);
  std::unique_ptr<WCHAR[]> folder(new (std::nothrow) WCHAR[units + 1]);
  if (!folder) return 0;
  // The extra zeroed unit keeps the folder terminated for lstrlenW even if the answer fills all
  // the others.
  std::memset(folder.get(), 0, (units + 1) * sizeof(WCHAR));
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder.get()),
                                  units * sizeof(WCHAR), &needed))
    return 0;
  // "\3" and the terminating NUL must both fit behind the folder.
  DWORD length = static_cast<DWORD>(lstrlenW(folder.get()));
  // Testing chars < 3 first keeps the unsigned chars - 3 from wrapping. With chars 260 the folder
  // may have 257 characters: 257 + 2 + 1 = 260.
  if (chars < 3 || length > chars - 3) return 0;
  lstrcpyW(destination, folder.get());
  lstrcatW(destination, u"\\3");
  return 1;
}

}  // namespace

int Rdr_GetPrinterInfo(HANDLE printer, DWORD unused, LPVOID destination, DWORD size, DWORD kind) {
  (void)unused;
  if (!destination) return 0;
  std::memset(destination, 0, size);
  LPWSTR text = static_cast<LPWSTR>(destination);
  // An odd size loses its last byte here: 65 bytes count as 32 characters.
  DWORD chars = size / sizeof(WCHAR);
  DWORD bytes = 0;
  switch (kind) {
    case RDR_INFO_DRIVER_NAME:
    case RDR_INFO_PRINTER_NAME:
    case RDR_INFO_DEFAULT_DEVMODE: {
      std::unique_ptr<BYTE[]> block = PrinterInfo2(printer, &bytes);
      if (!block) return 0;
      const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(block.get());
      if (kind == RDR_INFO_DEFAULT_DEVMODE)
        return CopyDefaultDevMode(block.get(), bytes, info->pDevMode, destination, size);
      return CopyText(kind == RDR_INFO_DRIVER_NAME ? info->pDriverName : info->pPrinterName, text,
                      chars);
    }
    case RDR_INFO_HELP_FILE: {
      std::unique_ptr<BYTE[]> block = DriverInfo3(printer, &bytes);
      if (!block) return 0;
      return CopyText(reinterpret_cast<const DRIVER_INFO_3W*>(block.get())->pHelpFile, text, chars);
    }
    case RDR_INFO_DRIVER_DIRECTORY:
      return CopyDriverDirectory(text, chars);
    default:
      return 0;
  }
}

// A null destination turns the call into a size question: GetPrinterDataW gets size 0 and reports
// the bytes needed. The answer is then normally 0, as the value does not fit, so such a caller has
// to read *needed instead of the result.
int Rdr_GetPrinterDataValue(HANDLE printer, DWORD unused, LPCWSTR name, LPVOID destination,
                            DWORD size, LPDWORD needed) {
  (void)unused;
  DWORD required = 0;
  DWORD type = 0;
  DWORD result = GetPrinterDataW(printer, name, &type, static_cast<LPBYTE>(destination),
                                 destination ? size : 0, &required);
  if (needed) *needed = required;
  return result == ERROR_SUCCESS ? 1 : 0;
}

int Rdr_SetPrinterDataValue(HANDLE printer, DWORD unused, LPCWSTR name, DWORD type, LPCVOID data,
                            DWORD size) {
  (void)unused;
  return SetPrinterDataW(printer, name, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS
             ? 1
             : 0;
}

int Rdr_WideToAnsi(LPCWSTR source, int length, LPSTR destination, int size, int codePage) {
  if (!destination || size <= 0) return 0;
  std::memset(destination, 0, static_cast<size_t>(size));
  if (!source) return 0;
  UINT page = codePage == -1 ? CP_ACP : static_cast<UINT>(codePage);
  size_t units = length < 0 ? static_cast<size_t>(lstrlenW(source)) : static_cast<size_t>(length);
  // One character at a time, so that a text too long for the destination is
  // cut behind its last whole character (a double-byte one is never halved).
  size_t used = 0;
  const size_t room = static_cast<size_t>(size) - 1;
  for (size_t i = 0; i < units && source[i];) {
    // A high surrogate is converted together with the unit after it, because half a pair has no
    // code of its own.
    size_t step = (source[i] >= 0xD800 && source[i] < 0xDC00 && i + 1 < units) ? 2 : 1;
    CHAR piece[16];
    // The piece goes to a small buffer first, so its length is known before the destination is
    // touched. With size 4 and double-byte characters, room is 3: the first takes 2 bytes, the
    // second would make 4, and the loop stops at 2.
    int n = WideCharToMultiByte(page, 0, source + i, static_cast<int>(step), piece, sizeof piece,
                                nullptr, nullptr);
    if (n <= 0 || used + static_cast<size_t>(n) > room) break;
    std::memcpy(destination + used, piece, static_cast<size_t>(n));
    used += static_cast<size_t>(n);
    i += step;
  }
  destination[size - 1] = 0;
  return static_cast<int>(std::strlen(destination));
}

// The whole source is converted into a temporary buffer and only then cut. When the conversion or
// the allocation fails, the cleared destination stays empty and the answer is 0.
int Rdr_AnsiToWide(LPCSTR source, int length, LPWSTR destination, int sizeBytes, int codePage) {
  if (!destination || sizeBytes <= 0) return 0;
  std::memset(destination, 0, static_cast<size_t>(sizeBytes));
  int chars = sizeBytes / static_cast<int>(sizeof(WCHAR));
  if (!source || chars == 0) return 0;
  UINT page = codePage == -1 ? CP_ACP : static_cast<UINT>(codePage);
  int bytes = length < 0 ? static_cast<int>(std::strlen(source)) : length;
  // Stop at an embedded NUL: the answer is a C string either way.
  bytes = static_cast<int>(strnlen(source, static_cast<size_t>(bytes)));
  if (bytes > 0) {
    int needed = MultiByteToWideChar(page, 0, source, bytes, nullptr, 0);
    if (needed > 0) {
      std::unique_ptr<WCHAR[]> wide(new (std::nothrow) WCHAR[static_cast<size_t>(needed)]);
      if (wide && MultiByteToWideChar(page, 0, source, bytes, wide.get(), needed) == needed) {
        // With sizeBytes 8, chars is 4 and at most 3 units are kept. If more follow and the third
        // is a high surrogate, 2 remain.
        int keep = std::min(needed, chars - 1);
        // Never keep the first half of a surrogate pair alone.
        if (keep > 0 && keep < needed && wide[keep - 1] >= 0xD800 && wide[keep - 1] < 0xDC00)
          --keep;
        std::memcpy(destination, wide.get(), static_cast<size_t>(keep) * sizeof(WCHAR));
      }
    }
  }
  destination[chars - 1] = 0;
  return lstrlenW(destination);
}

// With n 6, "Laser,Local" gives "Laser"; with n 4 it gives "Las". The NUL comes from the clearing,
// not from the loop. With n of 0 or less, destination comes back untouched.
LPWSTR Rdr_CopyPrinterName(LPWSTR destination, LPCWSTR name, int n) {
  if (!destination || !name) return nullptr;
  if (n <= 0) return destination;
  std::memset(destination, 0, static_cast<size_t>(n) * sizeof(WCHAR));
  for (int i = 0; i < n - 1 && name[i] && name[i] != u','; ++i) destination[i] = name[i];
  return destination;
}

// Nothing bounds the result: destination must already hold a terminated string and have room for
// source behind it.
LPWSTR Rdr_WStrCat(LPWSTR destination, LPCWSTR source) {
  return lstrcatW(destination, source ? source : u"");
}

LPWSTR Rdr_WStrCpy(LPWSTR destination, LPCWSTR source) {
  return lstrcpyW(destination, source ? source : u"");
}

int Rdr_FormatW(LPWSTR destination, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = Rdr_VFormatW(destination, format, args);
  va_end(args);
  return n;
}

// The bound passed on is the fixed RDR_FORMAT_MAX, not the size of destination, so it only helps
// buffers of at least 1024 characters.
int Rdr_VFormatW(LPWSTR destination, LPCWSTR format, va_list args) {
  if (!destination) return 0;
  return Plat_VFormatW(destination, RDR_FORMAT_MAX, format, args);
}
