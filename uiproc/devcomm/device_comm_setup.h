// What the library attach sets up for device communication: the lock and
// the binding of the device web-service client library QUARTENO (outside
// the shipped files: absent, or incomplete, it is simply not used). The
// authentication message texts it loads are common/auth/auth_messages.h.
#pragma once

#include "common/auth/auth_messages.h"
#include "common/kpd_reader.h"
#include "platform/win_types.h"

#define XAPI_LIBRARY_FILE_NAME u"QUARTENO.DLL"
#define XAPI_ENTRY_COUNT 19

void XAPI_InitLock(void);
void XAPI_DeleteLock(void);
// The lock around one call into the library (re-entrant).
void XAPI_Lock(void);
void XAPI_Unlock(void);
// Under the lock: loads QUARTENO from the folder of the user-interface
// library and binds its 19 entries by name. All or nothing: when one entry
// is missing the library is unloaded again. The kept handle, or null.
HMODULE XAPI_LoadLibrary(void);
// Under the lock: frees QUARTENO when it is loaded.
void XAPI_UnloadLibrary(void);
HMODULE XAPI_GetModule(void);
// Entry i (0 to 18) in binding order; null while the library is not bound.
FARPROC XAPI_GetEntry(int index);
LPCSTR XAPI_GetEntryName(int index);
