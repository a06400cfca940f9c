// Security identifiers, tokens and per-thread impersonation. Accounts are
// simulated: the process runs as one user SID, a thread may take another
// user's SID while it impersonates, and a token is a SID captured when the
// token was opened.
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_security.h"

namespace {

// Keeps each SID in two forms: the binary layout callers pass in and out, and canonical text for
// the process user, the account names and each thread's impersonation. ParseSid and FormatSid
// convert between them, and SID text from callers is brought to canonical form before it is
// stored, so plain string comparison works. Opening a token captures the current user's SID, which
// GetTokenInformation copies out and ImpersonateLoggedOnUser makes the calling thread's user.
// g_userMutex guards the process user and the names, while the impersonated SID is thread local
// and needs no lock.
constexpr char16_t kDefaultProcessUser[] = u"S-1-5-21-1004336348-1177238915-682003330-1001";
constexpr size_t kSidHeader = 8;  // revision, count, 6-byte authority

std::mutex g_userMutex;
std::u16string g_processUser = kDefaultProcessUser;
std::map<std::u16string, std::u16string> g_userNames;  // canonical SID text -> account name
// Empty while the thread acts as the process user.
thread_local std::optional<std::u16string> t_impersonated;

using SidBytes = std::vector<BYTE>;

// The SID is the token's own copy, so a later revert or change of process user leaves an open
// token as it was. The access mask is what GetTokenInformation tests for TOKEN_QUERY.
struct Token : plat::HandleObject {
  SidBytes sid;
  DWORD access = 0;
  TOKEN_TYPE type = TokenPrimary;
};

const BYTE* SidPtr(PSID sid) {
  return static_cast<const BYTE*>(sid);
}

// Reads only the first two bytes. It cannot tell whether the memory really holds as many
// sub-authorities as the count byte claims; that is up to the caller.
bool ValidSid(PSID sid) {
  const BYTE* p = SidPtr(sid);
  return p && p[0] == SID_REVISION && p[1] <= SID_MAX_SUB_AUTHORITIES;
}

// Trusts the count byte, so ValidSid must have passed first. S-1-5-32-544 has two sub-authorities
// and takes 8 + 4 * 2 = 16 bytes.
size_t SidLength(PSID sid) {
  return kSidHeader + 4u * SidPtr(sid)[1];
}

// Copies the bytes because the value may be misaligned for a DWORD. The index is not checked here;
// the caller keeps it below the count.
DWORD SubAuthorityAt(const BYTE* sid, size_t index) {
  DWORD value;
  std::memcpy(&value, sid + kSidHeader + 4 * index, 4);
  return value;
}

// Digits of a decimal or "0x" hexadecimal number; false on overflow past max.
bool ParseNumber(std::u16string_view text, uint64_t max, uint64_t* value) {
  unsigned base = 10;
  // A bare "0x" is too short to count as a prefix, so it is read as decimal and refused at the
  // 'x'.
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // Refuses the empty field that a doubled or trailing dash leaves, as in "S-1--5".
  if (text.empty()) return false;
  uint64_t result = 0;
  for (char16_t c : text) {
    unsigned digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (base == 16 && c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else if (base == 16 && c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else {
      return false;
    }
    // Tested before multiplying, so the sum can neither wrap nor pass max. With max 255, "256"
    // stops at its last digit: 25 > (255 - 6) / 10 = 24. "255" passes, since (255 - 5) / 10 = 25.
    if (result > (max - digit) / base) return false;
    result = result * base + digit;
  }
  *value = result;
  return true;
}

struct SidAlias {
  const char16_t* alias;
  const char16_t* text;
};
constexpr SidAlias kAliases[] = {
    {u"WD", u"S-1-1-0"},  {u"CO", u"S-1-3-0"},  {u"AU", u"S-1-5-11"},     {u"SY", u"S-1-5-18"},
    {u"LS", u"S-1-5-19"}, {u"NS", u"S-1-5-20"}, {u"BA", u"S-1-5-32-544"}, {u"BU", u"S-1-5-32-545"},
};

std::optional<SidBytes> ParseSid(std::u16string_view text) {
  // An alias must be the whole text, in this exact case. "BA" is replaced by S-1-5-32-544 and then
  // parsed like any other SID text.
  for (const SidAlias& alias : kAliases) {
    if (text == alias.alias) {
      text = alias.text;
      break;
    }
  }
  if (text.size() < 2 || (text[0] != u'S' && text[0] != u's') || text[1] != u'-')
    return std::nullopt;
  text.remove_prefix(2);
  std::vector<std::u16string_view> fields;
  // "1-5-18" gives the fields "1", "5" and "18". The last field has no dash after it, so substr
  // takes the rest and the loop ends.
  for (;;) {
    size_t dash = text.find(u'-');
    fields.push_back(text.substr(0, dash));
    if (dash == std::u16string_view::npos) break;
    text.remove_prefix(dash + 1);
  }
  // revision, authority, then up to 15 sub-authorities
  if (fields.size() < 2 || fields.size() > 2 + SID_MAX_SUB_AUTHORITIES) return std::nullopt;
  uint64_t revision = 0, authority = 0;
  if (!ParseNumber(fields[0], 0xFF, &revision) || revision != SID_REVISION) return std::nullopt;
  if (!ParseNumber(fields[1], 0xFFFFFFFFFFFFull, &authority)) return std::nullopt;
  SidBytes sid(kSidHeader + 4 * (fields.size() - 2));
  sid[0] = SID_REVISION;
  sid[1] = static_cast<BYTE>(fields.size() - 2);
  // The authority is stored with its highest byte first: 5 becomes 00 00 00 00 00 05.
  for (int i = 0; i < 6; ++i) sid[2 + i] = static_cast<BYTE>(authority >> (8 * (5 - i)));
  for (size_t i = 2; i < fields.size(); ++i) {
    uint64_t sub = 0;
    if (!ParseNumber(fields[i], 0xFFFFFFFFull, &sub)) return std::nullopt;
    DWORD value = static_cast<DWORD>(sub);
    // Unlike the authority, a sub-authority keeps the machine's own byte order, which is how
    // SubAuthorityAt reads it back.
    std::memcpy(sid.data() + kSidHeader + 4 * (i - 2), &value, 4);
  }
  return sid;
}

// Needs a valid SID, as the count byte sets how far it reads. ParseSid accepts the text it makes,
// so the two round-trip.
std::u16string FormatSid(const BYTE* sid) {
  // Appended piece by piece: GCC 12 at -O3 takes "literal" + string for an
  // overlapping copy (a false -Wrestrict).
  std::string text = "S-";
  text += std::to_string(sid[0]);
  text += '-';
  const BYTE* a = sid + 2;
  // An authority that fits in 32 bits is written in decimal, a larger one as "0x" and twelve hex
  // digits, which with the terminator fill 15 of the 16 chars.
  if (a[0] == 0 && a[1] == 0) {
    uint32_t value = (uint32_t{a[2]} << 24) | (uint32_t{a[3]} << 16) | (uint32_t{a[4]} << 8) | a[5];
    text += std::to_string(value);
  } else {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%02x%02x%02x%02x%02x%02x", a[0], a[1], a[2], a[3], a[4],
                  a[5]);
    text += hex;
  }
  for (size_t i = 0; i < sid[1]; ++i) {
    text += '-';
    text += std::to_string(SubAuthorityAt(sid, i));
  }
  return plat::ToU16(text);
}

// Parsing and formatting again gives each SID one spelling: "SY", "s-1-5-18" and "S-1-0x5-18" all
// become "S-1-5-18". Null or malformed text gives nullopt.
std::optional<std::u16string> CanonicalSid(LPCWSTR text) {
  if (!text) return std::nullopt;
  auto sid = ParseSid(plat::View(text));
  if (!sid) return std::nullopt;
  return FormatSid(sid->data());
}

// Copies bytes into a LocalAlloc'd block.
void* LocalCopy(const void* bytes, size_t size) {
  void* block = LocalAlloc(LMEM_FIXED, size);
  if (block) std::memcpy(block, bytes, size);
  return block;
}

// A user's hive exists while the user is logged on; impersonating a user
// loads it, so that keys can be opened below it straight away.
void LoadUserHive(const std::u16string& sid) {
  HKEY hive = nullptr;
  // Creating a key that already exists just opens it, so repeated impersonation does no harm. A
  // failure is ignored and the impersonation goes ahead.
  if (RegCreateKeyExW(HKEY_USERS, sid.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ,
                      nullptr, &hive, nullptr) == ERROR_SUCCESS)
    RegCloseKey(hive);
}

HANDLE NewToken(const std::u16string& sidText, DWORD access, TOKEN_TYPE type) {
  auto token = std::make_shared<Token>();
  // Dereferenced without a test, so sidText must be parseable. Both callers pass stored text that
  // is the default SID or came from CanonicalSid or FormatSid.
  token->sid = *ParseSid(sidText);
  // MAXIMUM_ALLOWED anywhere in the mask grants full access; otherwise the token gets exactly the
  // bits asked for.
  token->access = (access & MAXIMUM_ALLOWED) ? TOKEN_ALL_ACCESS : access;
  token->type = type;
  return plat::NewHandle(std::move(token));
}

}  // namespace

namespace plat {

std::u16string ProcessUserSid() {
  std::lock_guard lock(g_userMutex);
  return g_processUser;
}

// May lock g_userMutex through ProcessUserSid, so it must not be called with that mutex held.
std::u16string ThreadUserSid() {
  return t_impersonated ? *t_impersonated : ProcessUserSid();
}

}  // namespace plat

// ---- SIDs ----
PLATAPI BOOL WINAPI IsValidSid(PSID sid) {
  return ValidSid(sid) ? TRUE : FALSE;
}

PLATAPI DWORD WINAPI GetLengthSid(PSID sid) {
  return ValidSid(sid) ? static_cast<DWORD>(SidLength(sid)) : 0;
}

// By byte offset: a SID inside a caller's buffer need not be aligned.
PLATAPI PSID_IDENTIFIER_AUTHORITY WINAPI GetSidIdentifierAuthority(PSID sid) {
  return sid ? reinterpret_cast<PSID_IDENTIFIER_AUTHORITY>(static_cast<BYTE*>(sid) + 2) : nullptr;
}

PLATAPI UCHAR* WINAPI GetSidSubAuthorityCount(PSID sid) {
  return sid ? static_cast<UCHAR*>(sid) + 1 : nullptr;
}

PLATAPI DWORD* WINAPI GetSidSubAuthority(PSID sid, DWORD index) {
  if (!ValidSid(sid) || index >= SidPtr(sid)[1]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return reinterpret_cast<DWORD*>(static_cast<BYTE*>(sid) + kSidHeader + 4 * index);
}

PLATAPI BOOL WINAPI EqualSid(PSID a, PSID b) {
  if (!ValidSid(a) || !ValidSid(b)) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  // Clears the last error so that a caller can tell FALSE for two different SIDs from FALSE for an
  // invalid one.
  SetLastError(ERROR_SUCCESS);
  // Comparing the lengths first keeps memcmp from reading past the shorter SID.
  return SidLength(a) == SidLength(b) && std::memcmp(a, b, SidLength(a)) == 0;
}

PLATAPI BOOL WINAPI CopySid(DWORD destinationLength, PSID destination, PSID source) {
  if (!ValidSid(source)) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  if (!destination || destinationLength < SidLength(source)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // memmove allows the two buffers to overlap.
  std::memmove(destination, source, SidLength(source));
  return TRUE;
}

PLATAPI BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count,
                                             DWORD sub0, DWORD sub1, DWORD sub2, DWORD sub3,
                                             DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7,
                                             PSID* sid) {
  // At most 8 sub-authorities, since that is how many parameters there are, although SIDs in text
  // form may have 15.
  if (!authority || !sid || count > 8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD subs[8] = {sub0, sub1, sub2, sub3, sub4, sub5, sub6, sub7};
  SidBytes bytes(kSidHeader + 4u * count);
  bytes[0] = SID_REVISION;
  bytes[1] = count;
  std::memcpy(&bytes[2], authority->Value, 6);
  std::memcpy(bytes.data() + kSidHeader, subs, 4u * count);
  *sid = LocalCopy(bytes.data(), bytes.size());
  return *sid ? TRUE : FALSE;
}

PLATAPI PVOID WINAPI FreeSid(PSID sid) {
  // Matches LocalCopy, which allocates the SIDs handed out here.
  return LocalFree(sid);
}

PLATAPI BOOL WINAPI ConvertSidToStringSidW(PSID sid, LPWSTR* text) {
  if (!text) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!ValidSid(sid)) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  // The caller owns the returned text and releases it with LocalFree; the copied size includes the
  // terminator.
  std::u16string formatted = FormatSid(SidPtr(sid));
  *text =
      static_cast<LPWSTR>(LocalCopy(formatted.c_str(), (formatted.size() + 1) * sizeof(char16_t)));
  return *text ? TRUE : FALSE;
}

PLATAPI BOOL WINAPI ConvertStringSidToSidW(LPCWSTR text, PSID* sid) {
  if (!text || !sid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto bytes = ParseSid(plat::View(text));
  if (!bytes) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  *sid = LocalCopy(bytes->data(), bytes->size());
  return *sid ? TRUE : FALSE;
}

// ---- tokens ----
PLATAPI BOOL WINAPI OpenThreadToken(HANDLE thread, DWORD access, BOOL, PHANDLE token) {
  // Only the current thread's pseudo-handle is accepted, because another thread's impersonation is
  // thread local and cannot be reached from here.
  if (!token || thread != GetCurrentThread()) {
    SetLastError(token ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!t_impersonated) {
    SetLastError(ERROR_NO_TOKEN);
    return FALSE;
  }
  *token = NewToken(*t_impersonated, access, TokenImpersonation);
  return TRUE;
}

// Takes the process user even while the calling thread impersonates someone else.
PLATAPI BOOL WINAPI OpenProcessToken(HANDLE process, DWORD access, PHANDLE token) {
  if (!token || process != GetCurrentProcess()) {
    SetLastError(token ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *token = NewToken(plat::ProcessUserSid(), access, TokenPrimary);
  return TRUE;
}

PLATAPI BOOL WINAPI GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS infoClass,
                                        LPVOID info, DWORD length, LPDWORD returnLength) {
  auto object = plat::LookupHandleAs<Token>(token);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!returnLength) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!(object->access & TOKEN_QUERY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The record, then the SID it points at.
  size_t head = 0;
  switch (infoClass) {
    case TokenUser:
      head = sizeof(TOKEN_USER);
      break;
    case TokenOwner:
      head = sizeof(TOKEN_OWNER);
      break;
    case TokenType:
      head = sizeof(DWORD);
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
  // The length is reported before the buffer is checked, so a first call with a null buffer learns
  // the size to allocate. For S-1-5-18 and TokenUser it is sizeof(TOKEN_USER) + 12.
  size_t needed = head + (infoClass == TokenType ? 0 : object->sid.size());
  *returnLength = static_cast<DWORD>(needed);
  if (!info || length < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* out = static_cast<BYTE*>(info);
  if (infoClass == TokenType) {
    DWORD type = object->type;
    std::memcpy(out, &type, sizeof type);
    return TRUE;
  }
  std::memcpy(out + head, object->sid.data(), object->sid.size());
  if (infoClass == TokenUser) {
    TOKEN_USER user{};
    // Points into the caller's own buffer, so the record is good only while that buffer stays in
    // place. It is built locally and copied, which puts no alignment demand on the buffer.
    user.User.Sid = out + head;
    std::memcpy(out, &user, sizeof user);
  } else {
    TOKEN_OWNER owner{out + head};
    std::memcpy(out, &owner, sizeof owner);
  }
  return TRUE;
}

PLATAPI BOOL WINAPI ImpersonateLoggedOnUser(HANDLE token) {
  auto object = plat::LookupHandleAs<Token>(token);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The thread keeps its own copy of the SID, so the token may be closed while impersonation goes
  // on.
  std::u16string sid = FormatSid(object->sid.data());
  LoadUserHive(sid);
  t_impersonated = sid;
  return TRUE;
}

// Succeeds also when the thread was not impersonating.
PLATAPI BOOL WINAPI RevertToSelf(void) {
  t_impersonated.reset();
  return TRUE;
}

PLATAPI BOOL WINAPI GetUserNameW(LPWSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Must come before the lock below: ThreadUserSid may take the same mutex, which is not
  // recursive.
  std::u16string sid = plat::ThreadUserSid();
  std::u16string name;
  {
    std::lock_guard lock(g_userMutex);
    // A name set through Plat_SetUserName wins, even for the process user; the USER variable is
    // consulted only without one.
    auto it = g_userNames.find(sid);
    if (it != g_userNames.end()) {
      name = it->second;
    } else if (sid == g_processUser) {
      const char* login = std::getenv("USER");
      name = plat::ToU16(login && *login ? login : "user");
    } else {
      name = sid;  // an account nobody named: its SID stands for it
    }
  }
  // Counted in characters with the terminator, so "user" needs 5. The same count is returned on
  // success and when the buffer is too small.
  DWORD needed = static_cast<DWORD>(name.size() + 1);
  if (!buffer || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), needed * sizeof(char16_t));
  *size = needed;
  return TRUE;
}

// ---- controls ----
PLATAPI BOOL Plat_SetProcessUser(LPCWSTR sidText) {
  // Null restores the default user. Open tokens and impersonating threads are not affected by the
  // change.
  std::optional<std::u16string> sid =
      sidText ? CanonicalSid(sidText) : std::u16string(kDefaultProcessUser);
  if (!sid) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  std::lock_guard lock(g_userMutex);
  g_processUser = *sid;
  return TRUE;
}

// Impersonates without a token. Null text is refused as an invalid SID; it does not revert.
PLATAPI BOOL Plat_ImpersonateUser(LPCWSTR sidText) {
  std::optional<std::u16string> sid = CanonicalSid(sidText);
  if (!sid) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  LoadUserHive(*sid);
  t_impersonated = *sid;
  return TRUE;
}

PLATAPI void Plat_RevertToSelf(void) {
  t_impersonated.reset();
}

PLATAPI BOOL Plat_SetUserName(LPCWSTR sidText, LPCWSTR userName) {
  std::optional<std::u16string> sid = CanonicalSid(sidText);
  if (!sid) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  std::lock_guard lock(g_userMutex);
  // A null name removes the entry, and GetUserNameW falls back to USER or the SID text.
  if (userName) {
    g_userNames[*sid] = userName;
  } else {
    g_userNames.erase(*sid);
  }
  return TRUE;
}
