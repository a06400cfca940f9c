// Security services of the platform layer: access masks, security
// identifiers, tokens and per-thread impersonation.
//
// There are no real accounts: a token carries a user SID and nothing else.
// The process runs as one user (see Plat_SetProcessUser); a thread can
// impersonate another user (Plat_ImpersonateUser or ImpersonateLoggedOnUser)
// until it reverts.
#pragma once

#include "platform/win_types.h"

// ---- access masks ----
typedef DWORD ACCESS_MASK;
typedef ACCESS_MASK* PACCESS_MASK;
typedef ACCESS_MASK REGSAM;
// Defined with the file services; only passed through here.
struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

#define DELETE 0x00010000L
#define READ_CONTROL 0x00020000L
#define WRITE_DAC 0x00040000L
#define WRITE_OWNER 0x00080000L
#define SYNCHRONIZE 0x00100000L
#define STANDARD_RIGHTS_REQUIRED 0x000F0000L
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_EXECUTE READ_CONTROL
#define STANDARD_RIGHTS_ALL 0x001F0000L
#define MAXIMUM_ALLOWED 0x02000000L
#ifndef GENERIC_READ
#define GENERIC_READ 0x80000000
#endif
#ifndef GENERIC_WRITE
#define GENERIC_WRITE 0x40000000
#endif
#define GENERIC_EXECUTE 0x20000000
#define GENERIC_ALL 0x10000000

// ---- security identifiers ----
struct SID_IDENTIFIER_AUTHORITY {
  BYTE Value[6];  // big-endian
};
typedef SID_IDENTIFIER_AUTHORITY* PSID_IDENTIFIER_AUTHORITY;

#define SID_REVISION 1
#define SID_MAX_SUB_AUTHORITIES 15
#define SECURITY_MAX_SID_SIZE (8 + 4 * SID_MAX_SUB_AUTHORITIES)

// The binary layout: revision, sub-authority count, the 6-byte identifier
// authority, then count 32-bit sub-authorities.
struct SID {
  BYTE Revision;
  BYTE SubAuthorityCount;
  SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
  DWORD SubAuthority[1];  // SubAuthorityCount entries
};
static_assert(sizeof(SID) == 12);
typedef void* PSID;

#define SECURITY_NULL_SID_AUTHORITY \
  {                                 \
    { 0, 0, 0, 0, 0, 0 }            \
  }
#define SECURITY_WORLD_SID_AUTHORITY \
  {                                  \
    { 0, 0, 0, 0, 0, 1 }             \
  }
#define SECURITY_LOCAL_SID_AUTHORITY \
  {                                  \
    { 0, 0, 0, 0, 0, 2 }             \
  }
#define SECURITY_CREATOR_SID_AUTHORITY \
  {                                    \
    { 0, 0, 0, 0, 0, 3 }               \
  }
#define SECURITY_NT_AUTHORITY \
  {                           \
    { 0, 0, 0, 0, 0, 5 }      \
  }
#define SECURITY_LOCAL_SYSTEM_RID 0x00000012L
#define SECURITY_BUILTIN_DOMAIN_RID 0x00000020L
#define SECURITY_NT_NON_UNIQUE 0x00000015L
#define DOMAIN_ALIAS_RID_ADMINS 0x00000220L
#define DOMAIN_ALIAS_RID_USERS 0x00000221L

struct SID_AND_ATTRIBUTES {
  PSID Sid;
  DWORD Attributes;
};

PLATAPI BOOL WINAPI IsValidSid(PSID sid);
// 8 + 4 x the sub-authority count; 0 for an invalid SID.
PLATAPI DWORD WINAPI GetLengthSid(PSID sid);
PLATAPI PSID_IDENTIFIER_AUTHORITY WINAPI GetSidIdentifierAuthority(PSID sid);
PLATAPI UCHAR* WINAPI GetSidSubAuthorityCount(PSID sid);
// NULL (ERROR_INVALID_PARAMETER) for an index beyond the SID's count.
PLATAPI DWORD* WINAPI GetSidSubAuthority(PSID sid, DWORD index);
PLATAPI BOOL WINAPI EqualSid(PSID a, PSID b);
PLATAPI BOOL WINAPI CopySid(DWORD destinationLength, PSID destination, PSID source);
// The SID comes from LocalAlloc here and is released with FreeSid.
PLATAPI BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count,
                                             DWORD sub0, DWORD sub1, DWORD sub2, DWORD sub3,
                                             DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7,
                                             PSID* sid);
PLATAPI PVOID WINAPI FreeSid(PSID sid);

// "S-1-<authority>-<sub>-<sub>...": the authority in decimal when it fits
// 32 bits, else "0x" and twelve hex digits. The text is LocalAlloc'd; the
// caller frees it with LocalFree.
PLATAPI BOOL WINAPI ConvertSidToStringSidW(PSID sid, LPWSTR* text);
// Also takes the common two-letter aliases ("SY", "BA", "WD"...). The SID is
// LocalAlloc'd; the caller frees it with LocalFree. ERROR_INVALID_SID when
// the text is not a SID.
PLATAPI BOOL WINAPI ConvertStringSidToSidW(LPCWSTR text, PSID* sid);

// ---- tokens ----
#define TOKEN_ASSIGN_PRIMARY 0x0001
#define TOKEN_DUPLICATE 0x0002
#define TOKEN_IMPERSONATE 0x0004
#define TOKEN_QUERY 0x0008
#define TOKEN_QUERY_SOURCE 0x0010
#define TOKEN_ADJUST_PRIVILEGES 0x0020
#define TOKEN_ADJUST_GROUPS 0x0040
#define TOKEN_ADJUST_DEFAULT 0x0080
#define TOKEN_ADJUST_SESSIONID 0x0100
#define TOKEN_READ (STANDARD_RIGHTS_READ | TOKEN_QUERY)
#define TOKEN_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | 0x01FF)

enum TOKEN_INFORMATION_CLASS {
  TokenUser = 1,
  TokenGroups,
  TokenPrivileges,
  TokenOwner,
  TokenPrimaryGroup,
  TokenDefaultDacl,
  TokenSource,
  TokenType,
  TokenImpersonationLevel,
};
enum TOKEN_TYPE { TokenPrimary = 1, TokenImpersonation };

// The SID follows the record in the caller's buffer; Sid points at it.
struct TOKEN_USER {
  SID_AND_ATTRIBUTES User;
};
struct TOKEN_OWNER {
  PSID Owner;
};
typedef TOKEN_USER* PTOKEN_USER;

// thread: GetCurrentThread(). FALSE with ERROR_NO_TOKEN when the thread is
// not impersonating.
PLATAPI BOOL WINAPI OpenThreadToken(HANDLE thread, DWORD access, BOOL openAsSelf, PHANDLE token);
// process: GetCurrentProcess(). The token carries the process user.
PLATAPI BOOL WINAPI OpenProcessToken(HANDLE process, DWORD access, PHANDLE token);
// TokenUser, TokenOwner and TokenType. A buffer too small (or NULL) fails
// with ERROR_INSUFFICIENT_BUFFER and *returnLength the size needed. The
// token needs TOKEN_QUERY.
PLATAPI BOOL WINAPI GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS infoClass,
                                        LPVOID info, DWORD length, LPDWORD returnLength);
// The calling thread takes the token's user until RevertToSelf.
PLATAPI BOOL WINAPI ImpersonateLoggedOnUser(HANDLE token);
PLATAPI BOOL WINAPI RevertToSelf(void);

// The account name of the calling thread's user (impersonated, else the
// process user); size in characters with the terminator, in and out.
// ERROR_INSUFFICIENT_BUFFER with the size needed when it does not fit.
PLATAPI BOOL WINAPI GetUserNameW(LPWSTR buffer, LPDWORD size);
