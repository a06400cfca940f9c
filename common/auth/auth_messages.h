// The device message texts of the model (section MessageStr of the device
// description file) that the authentication and account dialogs and the
// print-time checks show, and the message that goes with a device's answer
// to a login or verification. Each library that shows them loads its own
// copy at attach.
#pragma once

#include "common/kpd_reader.h"
#include "platform/win_types.h"

// Rows of the device message table.
#define AUTH_MESSAGE_ROWS 22
#define AUTH_MESSAGE_CHARS 290
// The message of an answer no row names more closely.
#define AUTH_MESSAGE_DEFAULT_ID 424

// Loads the texts of the table's message ids from MessageStr (an entry's
// key begins with its id), each backslash-n pair turned into a blank and a
// line feed, at most 289 characters. 1 when the section exists; without it,
// or when a text cannot be kept, every text is freed and the answer is 0.
int Auth_LoadMessageTexts(Kpd_File* file);
void Auth_FreeMessageTexts(void);
// The text of a message id of the table, null when it is not one of them
// or the file did not give it.
const WCHAR* Auth_GetMessageText(int id);
// The message for a device's result code and error text (null: none). The
// rows are tried in order: a row of a code needs the same code, a row of
// an error text the same text (case ignored); the rows without either
// match anything. The first match gives its text; when that text was not
// loaded, the search ends there and the text of id 424 is used (null when
// that is missing too).
const WCHAR* Auth_GetDeviceMessage(int resultCode, LPCSTR errorText);
