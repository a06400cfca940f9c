// What a login to the device's web service takes: the credential texts the
// device asks for, the login item list built from the user's stored answers
// to the middle-server form, and the language code of the form request.
#pragma once

#include <cstddef>

#include "common/auth/middle_server.h"
#include "platform/win_types.h"

#define XAPI_LOGIN_MOST_ITEMS 6
#define XAPI_LOGIN_MOST_VALUES 20
#define XAPI_DATE_TIME_BYTES 260
#define XAPI_LANGUAGE_CODE_BYTES 32

// The login item list the client library takes. Texts are separate
// zero-filled allocations owned by the list.
struct XapiLoginItem {
  CHAR* Name;
  WORD ValueCount;
  CHAR* Values[XAPI_LOGIN_MOST_VALUES];
};
struct XapiLoginItems {
  CHAR* MiddleServerId;
  WORD Count;
  XapiLoginItem Items[XAPI_LOGIN_MOST_ITEMS];
};

// Clears (empties) the texts the device does not ask for: user name and
// password when the user part is not wanted or user authentication is not
// required; department name and password when account track is not
// required; the server number when it is not wanted. Null buffers are
// skipped.
void XAPI_ClearCredentials(int userPartNotWanted, int userAuthRequired, int accountTrackRequired,
                           int serverNumberWanted, CHAR* userName, CHAR* userPassword,
                           CHAR* departmentName, CHAR* departmentPassword, WORD* serverNumber);

// The login item list of the user's answers (decoded in a copy; the record
// stays as it is), or null when memory fails. At most
// XAPI_LOGIN_MOST_ITEMS items are passed. Free it with
// XAPI_FreeLoginItemList, which wipes its texts.
XapiLoginItems* XAPI_BuildLoginItemList(HANDLE printer, const InterimUIRecord* answers);
void XAPI_FreeLoginItemList(XapiLoginItems* list);

// A date-and-time answer in the library's comma-separated form into buffer
// (XAPI_DATE_TIME_BYTES); the number of characters written (0 for an
// unknown format).
int XAPI_FormatDateTimeItem(const InterimUIAnswer* item, CHAR* buffer, size_t size);

// The language code of the middle-server form request for a language tag
// ("JA" gives "Ja"), or the tag itself, upper-cased, when it has none; cut
// to size - 1 characters.
void XAPI_LanguageCodeOf(LPCWSTR tag, CHAR* buffer, size_t size);
// The same for the model's language tag.
void XAPI_GetLanguageCode(CHAR* buffer, size_t size);

// A zero-filled copy of text, null for a null text or when memory fails.
CHAR* XAPI_DupString(const CHAR* text);
