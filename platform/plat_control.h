// Controls of the platform layer for tests and tools: the state root, hidden
// modules and exports, the ANSI code page and the clock. The driver itself
// never calls these.
#pragma once

#include "platform/win_types.h"

// The state root holds state.db, spool/ and temp/. It is taken from the
// environment variable QUARTEN_ROOT when first needed (default: a folder
// "quarten" under the user's state folder). Switching closes the database
// and creates the folders; FALSE when the root cannot be created.
PLATAPI BOOL Plat_SetStateRoot(const char* path);
// The current root, as a native path without a trailing separator.
PLATAPI const char* Plat_GetStateRoot(void);

// A hidden module cannot be loaded (ERROR_MOD_NOT_FOUND); a hidden export is
// not found (ERROR_PROC_NOT_FOUND). Names are file names, compared ignoring
// case, e.g. u"QUARTEND.DLL".
PLATAPI void Plat_HideModule(LPCWSTR fileName, BOOL hide);
PLATAPI void Plat_HideExport(LPCWSTR fileName, LPCSTR exportName, BOOL hide);
PLATAPI void Plat_ClearHidden(void);
// How many loads of the module are outstanding (0 when not loaded).
PLATAPI LONG Plat_GetModuleRefCount(LPCWSTR fileName);

// The ANSI code page answered by GetACP and used for CP_ACP (default 1252).
PLATAPI void Plat_SetACP(UINT codePage);

// A fixed local time for the clock (NULL returns to the real clock), and a
// step forward for the set clock and the tick count.
PLATAPI void Plat_SetClock(const SYSTEMTIME* localTime);
PLATAPI void Plat_AdvanceClock(DWORD milliseconds);
