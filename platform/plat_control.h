// Controls of the platform layer for tests and tools: the state root, hidden
// modules and exports, the ANSI code page and the clock. The driver itself
// never calls these.
#pragma once

#include "platform/win_types.h"

// The state root holds state.db, spool/ and temp/. It is taken from the
// environment variable QUARTEN_ROOT when first needed (default: a folder
// "quarten" under the user's state folder). Switching closes the database
// and creates the folders, owner-only. A root (or its spool/ or temp/) that
// belongs to another user or that other users can write to is refused: the
// switch answers FALSE (ERROR_ACCESS_DENIED), nothing is stored there, and
// Plat_GetStateProblem says why.
// QUARTEN_BUSY_TIMEOUT_MS sets how long a change waits for another
// process's change to end (default 10,000 ms); then it fails with
// ERROR_BUSY.
PLATAPI BOOL Plat_SetStateRoot(const char* path);
// The current root, as a native path without a trailing separator.
PLATAPI const char* Plat_GetStateRoot(void);
// Why the state cannot be used, as one line ("state root /x is owned by
// another user (uid 1001)", "state database ... is locked by another
// process"), or NULL when it can.
PLATAPI const char* Plat_GetStateProblem(void);

// A transaction of the state spanning several calls of the calling thread:
// what they change is kept by Plat_EndStateTransaction(TRUE) only; FALSE, a
// failed commit or the process ending first leaves the state as it was.
// Other threads and processes wait for it to end. Transactions nest.
PLATAPI BOOL Plat_BeginStateTransaction(void);
PLATAPI BOOL Plat_EndStateTransaction(BOOL commit);

// A hidden module cannot be loaded (ERROR_MOD_NOT_FOUND); a hidden export is
// not found (ERROR_PROC_NOT_FOUND). Names are file names, compared ignoring
// case, e.g. u"QUARTEND.DLL".
PLATAPI void Plat_HideModule(LPCWSTR fileName, BOOL hide);
PLATAPI void Plat_HideExport(LPCWSTR fileName, LPCSTR exportName, BOOL hide);
PLATAPI void Plat_ClearHidden(void);
// How many loads of the module are outstanding (0 when not loaded).
PLATAPI LONG Plat_GetModuleRefCount(LPCWSTR fileName);

// What OutputDebugStringW/A wrote since the last clear, as UTF-8 text, into
// buffer (size bytes, NUL included, cut when longer). Answers the full
// length in bytes.
PLATAPI DWORD Plat_GetDebugOutput(char* buffer, DWORD size);
PLATAPI void Plat_ClearDebugOutput(void);

// The ANSI code page answered by GetACP and used for CP_ACP (default 1252).
PLATAPI void Plat_SetACP(UINT codePage);

// A fixed local time for the clock (NULL returns to the real clock), and a
// step forward for the set clock and the tick count.
PLATAPI void Plat_SetClock(const SYSTEMTIME* localTime);
PLATAPI void Plat_AdvanceClock(DWORD milliseconds);
// While held, the tick count (and with it every timer) moves only with
// Plat_AdvanceClock: a test decides when a timer is due. Sleep then does not
// wait either: it moves the held clock on by its milliseconds; a WSAPoll that
// finds nothing ready within a moment moves it on by its timeout.
PLATAPI void Plat_HoldTickCount(BOOL hold);
// With QUARTEN_SKIP_SLEEP=1 in its environment, a process's Sleep does not
// wait either: it moves the clock (the tick count and the local time) on by
// its milliseconds and returns, while the clock keeps running. The tests
// set it for the tools they start, where a wait of the driver's for a
// printer that never answers would otherwise cost seconds of real time.

// The user the process runs as: a SID text ("S-1-5-21-..."); NULL returns to
// the default user. HKEY_CURRENT_USER is this user's hive under HKEY_USERS.
// FALSE (ERROR_INVALID_SID) when the text is not a SID.
PLATAPI BOOL Plat_SetProcessUser(LPCWSTR sidText);
// The calling thread impersonates the user with this SID (loading the user's
// hive under HKEY_USERS) until Plat_RevertToSelf; other threads are not
// affected. FALSE (ERROR_INVALID_SID) when the text is not a SID.
PLATAPI BOOL Plat_ImpersonateUser(LPCWSTR sidText);
PLATAPI void Plat_RevertToSelf(void);
// The account name GetUserNameW answers for a SID (NULL name forgets it).
PLATAPI BOOL Plat_SetUserName(LPCWSTR sidText, LPCWSTR userName);

// The path GetModuleFileNameW answers for the process's main module (NULL
// returns to the real program), so that a test runs as another program.
PLATAPI void Plat_SetHostProcessName(LPCWSTR path);

// The system GetVersionExW answers: platform id 1 (Windows 9x) or 2 (NT) with
// its version; all zero returns to the default, Windows 7 (NT 6.1.7601).
PLATAPI void Plat_SetWindowsVersion(DWORD major, DWORD minor, DWORD build, DWORD platformId);

// A UDP socket that connects or sends to port (host byte order) reaches port
// `to` instead; 0 removes the redirection. Tests put a peer on a free port
// where the driver expects a device's well-known port.
PLATAPI void Plat_RedirectUdpPort(WORD port, WORD to);
// WSAStartup answers startupError (when not 0), or grants grantedVersion
// (when not 0) whatever was asked; both 0 return to the normal start-up.
PLATAPI void Plat_SetWinsockStartup(WORD grantedVersion, int startupError);

// The product and file version that GetFileVersionInfoW answers for the file
// at path (most and least significant parts, e.g. 0x000E0000 for 14.0); 0,
// 0 takes the version away. Files have no version block otherwise.
PLATAPI void Plat_SetFileVersion(LPCWSTR path, DWORD versionMS, DWORD versionLS);
