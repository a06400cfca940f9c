/*
 * Supplies the user name, host name, job name and date as 8-bit text. The value functions check
 * which form of the line is asked for, fetch the UTF-16 text from the device state, the thread's
 * account or the spooler, and pass it on for conversion. User and host names are stripped of
 * unsafe characters first and then share one conversion routine, which clears the output before it
 * writes. Callers own the output buffers; a text that fills its buffer exactly gets no terminating
 * NUL.
 */
#include "render/pjl/job_values.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_security.h"
#include "platform/win_spool.h"
#include "render/pjl/placeholder.h"

namespace {

// Shared core of both conversions. It returns 1 for missing, empty or unconvertible text too, with
// the output left cleared; only a failed allocation can give 0, and only when failWithoutWork is
// set.
int Convert(UINT codePage, LPCWSTR text, int length, CHAR* out, DWORD size, bool failWithoutWork) {
  if (!out || size == 0) return 1;
  std::memset(out, 0, size);
  if (!text) return 1;
  size_t n = length < 0 ? static_cast<size_t>(lstrlenW(text)) : static_cast<size_t>(length);
  if (n == 0) return 1;
  std::vector<CHAR> work;
  try {
    // Three bytes per UTF-16 unit are enough for UTF-8: a single unit needs at most three, and a
    // surrogate pair needs four for its two units.
    work.assign(n * 3, 0);
  } catch (...) {
    return failWithoutWork ? 0 : 1;
  }
  int produced = WideCharToMultiByte(codePage, 0, text, static_cast<int>(n), work.data(),
                                     static_cast<int>(work.size()), nullptr, nullptr);
  if (produced <= 0) return 1;
  const size_t count =
      Pjl_WholeCharacters(codePage, work.data(), static_cast<size_t>(produced), size);
  std::memcpy(out, work.data(), count);
  // The NUL is added only if room remains: with size 4, "ABC" is terminated but "ABCD" fills the
  // buffer and is not.
  if (count < size) out[count] = 0;
  return 1;
}

bool IsServiceAccount(const WCHAR* name) {
  static const WCHAR kLower[] = u"system";
  static const WCHAR kUpper[] = u"SYSTEM";
  // Seven characters include the terminating NUL, so a longer name such as "system2" does not
  // match. Mixed case, as in "System", does not match either.
  return std::char_traits<WCHAR>::compare(name, kLower, 7) == 0 ||
         std::char_traits<WCHAR>::compare(name, kUpper, 7) == 0;
}

// The name to send: the thread's user, or the job's owner in its place.
void UserName(HANDLE printer, DWORD jobId, WCHAR (&name)[PJL_USER_NAME_CHARS]) {
  std::memset(name, 0, sizeof name);
  DWORD chars = PJL_USER_NAME_CHARS;
  if (!GetUserNameW(name, &chars)) {
    name[0] = 0;
    chars = 0;
  }
  name[PJL_USER_NAME_CHARS - 1] = 0;
  if (chars == 0 || name[0] == 0 || IsServiceAccount(name)) {
    WCHAR owner[PJL_USER_NAME_CHARS] = {};
    // The owner replaces the name only when one was found. Otherwise the first name stays, be it
    // empty or that of the service account.
    if (Pjl_GetJobUserName(printer, jobId, owner) && owner[0])
      std::memcpy(name, owner, sizeof name);
  }
  // Stripping comes after the choice, so it covers the name from either source. It may leave
  // nothing, which is why the callers test for an empty name again.
  Pjl_StripUnsafeWide(name, static_cast<size_t>(lstrlenW(name)));
}

}  // namespace

int Pjl_WideToCodePage(LPCWSTR text, int length, CHAR* out, DWORD size, UINT codePage) {
  return Convert(codePage, text, length, out, size, true);
}

int Pjl_WideToUtf8(LPCWSTR text, int length, CHAR* out, DWORD size) {
  Convert(CP_UTF8, text, length, out, size, false);
  return 1;
}

int Pjl_GetJobUserName(HANDLE printer, DWORD jobId, WCHAR buffer[PJL_USER_NAME_CHARS]) {
  if (!buffer) return 0;
  buffer[0] = 0;
  if (!printer) return 0;
  DWORD needed = 0;
  // The first call passes no buffer and only learns the size needed; the second one fetches the
  // record.
  GetJobW(printer, jobId, 2, nullptr, 0, &needed);
  if (needed < sizeof(JOB_INFO_2W)) return 0;
  std::vector<BYTE> record(needed, 0);
  if (!GetJobW(printer, jobId, 2, record.data(), needed, &needed)) return 0;
  const auto* info = reinterpret_cast<const JOB_INFO_2W*>(record.data());
  if (!info->pUserName || !info->pUserName[0]) return 0;
  int n = 0;
  // The name pointer belongs to the fetched record, so the text is copied out before that buffer
  // is released. At most 259 characters are taken, leaving room for the NUL.
  while (n < PJL_USER_NAME_CHARS - 1 && info->pUserName[n]) {
    buffer[n] = info->pUserName[n];
    ++n;
  }
  buffer[n] = 0;
  return 1;
}

int Pjl_GetUserNameUtf8(HANDLE printer, DWORD jobId, CHAR* out, DWORD size) {
  WCHAR name[PJL_USER_NAME_CHARS];
  UserName(printer, jobId, name);
  if (!name[0]) {
    if (out && size) std::memset(out, 0, size);
    return 0;
  }
  return Pjl_WideToUtf8(name, -1, out, size);
}

int Pjl_GetUserNameAnsi(HANDLE printer, DWORD jobId, CHAR* out, DWORD size) {
  WCHAR name[PJL_USER_NAME_CHARS];
  UserName(printer, jobId, name);
  if (!name[0]) {
    if (out && size) std::memset(out, 0, size);
    return 0;
  }
  return Pjl_WideToCodePage(name, -1, out, size, CP_ACP);
}

int Pjl_GetUserNameText(HANDLE printer, CHAR* out, DWORD size, int encoding, DWORD jobId) {
  // An encoding other than these two leaves the output untouched, yet the result is still 1.
  if (encoding == PJL_ENCODING_UTF8)
    Pjl_GetUserNameUtf8(printer, jobId, out, size);
  else if (encoding == PJL_ENCODING_ANSI)
    Pjl_GetUserNameAnsi(printer, jobId, out, size);
  return 1;
}

int Pjl_GetHostNameText(Rdr_Pdev* pdev, DWORD size, CHAR* out, int encoding) {
  if (!pdev || !out) return 0;
  if (encoding != PJL_ENCODING_UTF8 && encoding != PJL_ENCODING_ANSI) return 0;
  const BYTE* settings = reinterpret_cast<const BYTE*>(&Rdr_GetSettings(pdev)->DevSettings);
  // One element more than the field holds: a name using all 17 characters has no NUL of its own,
  // and the zeroed last element supplies it.
  WCHAR name[PJL_HOST_NAME_CHARS + 1] = {};
  std::memcpy(name, settings + PJL_HOST_NAME_OFFSET, PJL_HOST_NAME_CHARS * sizeof(WCHAR));
  size_t length = Pjl_StripUnsafeWide(name, static_cast<size_t>(lstrlenW(name)));
  if (length == 0) {
    if (size) std::memset(out, 0, size);
    return 1;
  }
  if (encoding == PJL_ENCODING_UTF8)
    return Pjl_WideToUtf8(name, static_cast<int>(length), out, size);
  return Pjl_WideToCodePage(name, static_cast<int>(length), out, size, CP_ACP);
}

int Pjl_DateStampValue(Rdr_Pdev* pdev, DWORD unused, int apiForm, int utf8, BYTE cipher,
                       CHAR* value, DWORD maximum) {
  (void)unused;
  (void)cipher;
  if (!apiForm) return 0;
  // The date the printing application's side sent with the document (its
  // local date at the start of the job), when it sent eight digits; else
  // today's local date.
  char text[16] = {};
  // Starting from false for a null device keeps the loop from reading its date field. One
  // character that is not a digit rejects the whole date.
  bool sent = pdev != nullptr;
  for (size_t i = 0; sent && i < 8; ++i) sent = pdev->szDate[i] >= '0' && pdev->szDate[i] <= '9';
  if (sent) {
    std::memcpy(text, pdev->szDate, 8);
  } else {
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    // Month and day are padded to two digits, so the text keeps its eight digits: month 3 becomes
    // "03".
    std::snprintf(text, sizeof text, "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
  }
  return Pjl_PutValueText(text, utf8, value, maximum);
}

int Pjl_UserNameValue(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE cipher, CHAR* value,
                      DWORD maximum) {
  (void)cipher;
  if (!apiForm || !pdev) return 0;
  return Pjl_GetUserNameText(static_cast<HANDLE>(pdev->hPrinter), value, maximum,
                             utf8 ? PJL_ENCODING_UTF8 : PJL_ENCODING_ANSI, pdev->dwJobId);
}

int Pjl_JobNameValue(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE cipher, CHAR* value,
                     DWORD maximum) {
  (void)cipher;
  if (!apiForm || !pdev) return 0;
  WCHAR name[RDR_TEXT_CHARS] = {};
  // The last element is not copied and stays zero, so the name is terminated even if the source
  // fills its field.
  std::memcpy(name, pdev->szDocName, (RDR_TEXT_CHARS - 1) * sizeof(WCHAR));
  return Pjl_PutWideValueText(name, utf8, value, maximum);
}

int Pjl_DateStampPlaceholder(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE cipher, CHAR* value,
                             DWORD maximum) {
  return Pjl_DateStampValue(pdev, 0, apiForm, utf8, cipher, value, maximum);
}

int Pjl_HostNameValue(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE cipher, CHAR* value,
                      DWORD maximum) {
  (void)cipher;
  // The condition is the reverse of the other value functions: the host name is given only in the
  // plain form.
  if (apiForm || !pdev) return 0;
  return Pjl_GetHostNameText(pdev, maximum, value, utf8 ? PJL_ENCODING_UTF8 : PJL_ENCODING_ANSI);
}
