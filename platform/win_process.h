// Process start of the platform layer. Starting a program is recorded, not
// carried out: nothing runs, but the caller gets what a successful start
// gives (process and thread handles, ids), and tests read back what was
// asked for through the controls at the end of this header.
#pragma once

#include "platform/win_base.h"

#define STARTF_USESHOWWINDOW 0x00000001
#define CREATE_NEW_CONSOLE 0x00000010
#define CREATE_NO_WINDOW 0x08000000
#define DETACHED_PROCESS 0x00000008
#define CREATE_UNICODE_ENVIRONMENT 0x00000400

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
typedef STARTUPINFOW* LPSTARTUPINFOW;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// The program is applicationName when given; otherwise the first word of
// commandLine (a quoted word, else everything up to the first blank), which
// is why callers that know the program's full path pass it as
// applicationName. The program must be an existing file: ERROR_FILE_NOT_FOUND
// otherwise (ERROR_ACCESS_DENIED for a folder). startupInfo and
// processInformation are required. On success the caller closes both
// handles of processInformation.
PLATAPI BOOL WINAPI CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine,
                                   LPSECURITY_ATTRIBUTES processAttributes,
                                   LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles,
                                   DWORD creationFlags, LPVOID environment,
                                   LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                                   LPPROCESS_INFORMATION processInformation);

// ---- controls for tests and tools ----
// Starts recorded in this state root, oldest first.
PLATAPI DWORD Plat_GetProcessStartCount(void);
// The start number `index`: the program as resolved, the command line as
// given (empty when none), the inherit-handles flag and the creation flags.
// Any out pointer may be NULL. FALSE with ERROR_NO_MORE_ITEMS past the end,
// ERROR_INSUFFICIENT_BUFFER when a text does not fit its buffer (sizes in
// characters, terminator included).
PLATAPI BOOL Plat_GetProcessStart(DWORD index, LPWSTR program, DWORD programChars,
                                  LPWSTR commandLine, DWORD commandLineChars,
                                  LPDWORD inheritHandles, LPDWORD creationFlags);
// Every later CreateProcessW of this process fails with `error` (0 ends the
// fault).
PLATAPI void Plat_SetProcessStartFault(DWORD error);
