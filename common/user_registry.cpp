// Per-user registry keys: the thread user's hive, SID texts and the maker
// name of the key paths.
#include "common/user_registry.h"

#include <cstdio>
#include <new>

#include "platform/win_base.h"

namespace {

// Shared by the whole module. Cfg_GetMakerName hands out this buffer itself, so a later
// Cfg_SetMakerName changes the text under anyone who kept the pointer.
WCHAR g_makerName[CFG_MAKER_NAME_CHARS] = u"ZEPHRA LUMERIS";

// A LocalAlloc'd block released at the end of the scope.
struct LocalBlock {
  void* p = nullptr;
  explicit LocalBlock(SIZE_T bytes) : p(LocalAlloc(LPTR, bytes)) {}
  ~LocalBlock() {
    if (p) LocalFree(p);
  }
  LocalBlock(const LocalBlock&) = delete;
  LocalBlock& operator=(const LocalBlock&) = delete;
};

// The standard text form, written by hand when the system library cannot
// convert: the authority in decimal when its first two bytes are 0, else as
// twelve hexadecimal digits.
std::u16string FormatSid(PSID sid) {
  const SID_IDENTIFIER_AUTHORITY* authority = GetSidIdentifierAuthority(sid);
  const BYTE* a = authority->Value;
  char part[32];
  if (a[0] == 0 && a[1] == 0) {
    // Joins the last four authority bytes, highest first. Bytes 0 0 0 0 0 5 with sub-authorities
    // 21 and 1000 give "S-1-5-21-1000".
    unsigned long value = (static_cast<unsigned long>(a[2]) << 24) |
                          (static_cast<unsigned long>(a[3]) << 16) |
                          (static_cast<unsigned long>(a[4]) << 8) | a[5];
    std::snprintf(part, sizeof part, "S-%u-%lu", static_cast<unsigned>(SID_REVISION), value);
  } else {
    std::snprintf(part, sizeof part, "S-%u-0x%02hx%02hx%02hx%02hx%02hx%02hx",
                  static_cast<unsigned>(SID_REVISION), static_cast<unsigned short>(a[0]),
                  static_cast<unsigned short>(a[1]), static_cast<unsigned short>(a[2]),
                  static_cast<unsigned short>(a[3]), static_cast<unsigned short>(a[4]),
                  static_cast<unsigned short>(a[5]));
  }
  // The part holds plain ASCII, so widening it character by character is enough.
  std::u16string text(part, part + std::char_traits<char>::length(part));
  UCHAR count = *GetSidSubAuthorityCount(sid);
  for (DWORD i = 0; i < count; ++i) {
    std::snprintf(part, sizeof part, "-%lu",
                  static_cast<unsigned long>(*GetSidSubAuthority(sid, i)));
    text.append(part, part + std::char_traits<char>::length(part));
  }
  return text;
}

}  // namespace

BOOL Cfg_ConvertSidToString(PSID sid, LPWSTR* text) {
  WCHAR folder[MAX_PATH];
  static constexpr char16_t kLibrary[] = u"\\ADVAPI32.DLL";
  UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  // The sum leaves room for the terminating null. It also catches a folder too long for the
  // buffer, where GetSystemDirectoryW returns the size it needs.
  if (length == 0 || length + std::char_traits<char16_t>::length(kLibrary) >= MAX_PATH)
    return FALSE;
  lstrcpyW(folder + length, kLibrary);
  // The full path keeps the usual library search order out of play.
  HMODULE library = LoadLibraryW(folder);
  if (!library) return FALSE;
  using Convert = BOOL(WINAPI*)(PSID, LPWSTR*);
  auto convert = reinterpret_cast<Convert>(GetProcAddress(library, "ConvertSidToStringSidW"));
  BOOL result = FALSE;
  DWORD error = GetLastError();
  if (convert) {
    // On success the text is allocated by the system, and the caller releases it with LocalFree.
    result = convert(sid, text);
    error = GetLastError();
  }
  FreeLibrary(library);
  // FreeLibrary may change the last error, so the one from the conversion or the failed lookup is
  // put back.
  SetLastError(error);
  return result;
}

DWORD Cfg_GetTokenUserSidString(HANDLE token, LPWSTR destination, DWORD* size) {
  if (!size) return ERROR_INVALID_PARAMETER;
  DWORD needed = 0;
  // Asks for the size with no buffer, so the expected outcome is a failure with
  // ERROR_INSUFFICIENT_BUFFER; success here is treated as an error.
  if (GetTokenInformation(token, TokenUser, nullptr, 0, &needed)) return ERROR_INVALID_PARAMETER;
  if (DWORD error = GetLastError(); error != ERROR_INSUFFICIENT_BUFFER) return error;
  LocalBlock info(needed);
  if (!info.p) return ERROR_NOT_ENOUGH_MEMORY;
  if (!GetTokenInformation(token, TokenUser, info.p, needed, &needed)) return GetLastError();
  // The SID lies inside the info block and is valid only as long as that block.
  PSID sid = static_cast<TOKEN_USER*>(info.p)->User.Sid;
  if (!IsValidSid(sid)) return ERROR_INVALID_SID;

  std::u16string text;
  try {
    LPWSTR converted = nullptr;
    if (Cfg_ConvertSidToString(sid, &converted) && converted) {
      text = converted;
      LocalFree(converted);
    } else {
      text = FormatSid(sid);
    }
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  // The size counts characters with the terminating null and is written back even when the buffer
  // is too small: "S-1-5-18" needs 9. A caller can therefore ask with a null destination first and
  // call again.
  DWORD room = *size;
  *size = static_cast<DWORD>(text.size() + 1);
  if (!destination || room < text.size() + 1) return ERROR_INSUFFICIENT_BUFFER;
  std::char_traits<char16_t>::copy(destination, text.c_str(), text.size() + 1);
  return ERROR_SUCCESS;
}

LONG Cfg_OpenUserRegKey(BOOL create, LPCWSTR subKey, HKEY* key) {
  if (!key) return ERROR_INVALID_PARAMETER;
  std::u16string_view sub = subKey ? std::u16string_view(subKey) : std::u16string_view();
  HKEY root = HKEY_CURRENT_USER;
  std::u16string path;
  try {
    HANDLE token = nullptr;
    // Succeeds only while the thread impersonates a user. TRUE has the access check made as the
    // process, since the impersonated user may lack the right to open the token.
    if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) {
      DWORD chars = 0;
      DWORD status = Cfg_GetTokenUserSidString(token, nullptr, &chars);
      LocalBlock sid(
          status == ERROR_INSUFFICIENT_BUFFER ? static_cast<SIZE_T>(chars) * sizeof(WCHAR) : 0);
      if (status == ERROR_INSUFFICIENT_BUFFER) {
        status = sid.p ? Cfg_GetTokenUserSidString(token, static_cast<LPWSTR>(sid.p), &chars)
                       : static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY);
      }
      CloseHandle(token);
      if (status == ERROR_NOT_ENOUGH_MEMORY) return ERROR_NOT_ENOUGH_MEMORY;
      // Other failures leave the root at HKEY_CURRENT_USER, and the path is then set below without
      // a SID.
      if (status == ERROR_SUCCESS) {
        root = HKEY_USERS;
        path = static_cast<LPCWSTR>(sid.p);
        if (!sub.empty()) {
          path += u'\\';
          path += sub;
        }
      }
    }
    if (root == HKEY_CURRENT_USER) path = sub;
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  *key = nullptr;
  // Creating also opens a key that exists and adds missing levels of the path, while a plain open
  // fails on a missing key. The caller closes the key.
  if (create)
    return RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, key, nullptr);
  return RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, key);
}

void Cfg_SetMakerName(LPCWSTR name) {
  // Cuts the name to the buffer less one character and terminates it; null gives an empty name.
  lstrcpynW(g_makerName, name ? name : u"", CFG_MAKER_NAME_CHARS);
}

LPCWSTR Cfg_GetMakerName(void) {
  return g_makerName;
}

bool Cfg_BuildPrinterKeyPath(LPCWSTR maker, LPCWSTR driver, LPCWSTR printer, std::u16string* path) {
  // The printer's leading backslashes are dropped, but inner ones stay and add key levels: maker
  // M, driver D and printer \\srv\p give Software\M\D\srv\p.
  if (!maker || !driver || !printer || !path) return false;
  while (*printer == u'\\') ++printer;
  *path = u"Software\\";
  *path += maker;
  *path += u'\\';
  *path += driver;
  *path += u'\\';
  *path += printer;
  return true;
}
