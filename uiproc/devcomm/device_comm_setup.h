// What the library attach sets up for device communication: the lock and
// the binding of the device web-service client library QUARTENO (outside
// the shipped files: absent, or incomplete, it is simply not used) and the
// authentication message texts.
#pragma once

#include "common/kpd_reader.h"
#include "platform/win_types.h"

#define XAPI_LIBRARY_FILE_NAME u"QUARTENO.DLL"
#define XAPI_ENTRY_COUNT 19
#define AUTH_MESSAGE_IDS 22
#define AUTH_MESSAGE_CHARS 290

void XAPI_InitLock(void);
void XAPI_DeleteLock(void);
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

// The MessageStr texts the authentication dialogs show, each backslash-n
// pair turned into a blank and a line feed. 1 when the section exists.
int Auth_LoadMessageTexts(Kpd_File* file);
void Auth_FreeMessageTexts(void);
// The text of message id, null when it is not one of the kept ids or the
// file did not give it.
const WCHAR* Auth_GetMessageText(int id);
