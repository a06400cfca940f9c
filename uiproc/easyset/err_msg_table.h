// Error texts of the settings-file exports, loaded from section
// DDFUM_ErrMsg of the device description file when the library attaches.
#pragma once

#include "common/kpd_reader.h"
#include "platform/win_types.h"

#define SETFILE_ERR_MSGS 32

// Entry i of the section becomes text i (at most 289 characters), each in a
// locked block of its own.
void SetFile_LoadErrMsgTable(Kpd_File* file);
// Unlocks and frees every loaded text.
void SetFile_FreeErrMsgTable(void);
// Text i, null when it was not loaded.
const WCHAR* SetFile_GetErrMsg(int index);
