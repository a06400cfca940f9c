// Texts of the result codes of the deployment exports, loaded from section
// DDFUM_ErrMsg of the device description file when the library attaches:
// entries "ERMSG_00" to "ERMSG_15" (one per code) and "ERMSG_XX" (any other
// code), keys compared without regard to case; the first entry of a key
// counts. Each text is ANSI, at most 289 characters, in a locked block of
// its own until the library detaches.
#pragma once

#include "common/kpd_reader.h"
#include "platform/win_types.h"

// Codes with a text of their own: 0 to 15.
#define SETFILE_ERR_MSG_CODES 16
// Bytes of a text's block.
#define SETFILE_ERR_MSG_BYTES 290

// Frees the texts loaded before, then loads the section's.
void SetFile_LoadErrMsgTable(Kpd_File* file);
// Unlocks and frees every loaded text.
void SetFile_FreeErrMsgTable(void);
// The text of the code: its own when loaded, else the text of "ERMSG_XX"
// when loaded, else an empty text; never null. Valid until the table is
// freed.
LPCSTR SetFile_GetErrMsg(int code);
