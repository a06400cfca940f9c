// The device message texts of the model (section MessageStr of the device
// description file) that the authentication and account dialogs and the
// print-time checks show. Each library that shows them loads its own copy
// at attach.
#pragma once

#include "common/kpd_reader.h"
#include "platform/win_types.h"

#define AUTH_MESSAGE_IDS 22
#define AUTH_MESSAGE_CHARS 290

// The MessageStr texts the authentication dialogs show, each backslash-n
// pair turned into a blank and a line feed. 1 when the section exists.
int Auth_LoadMessageTexts(Kpd_File* file);
void Auth_FreeMessageTexts(void);
// The text of message id, null when it is not one of the kept ids or the
// file did not give it.
const WCHAR* Auth_GetMessageText(int id);
