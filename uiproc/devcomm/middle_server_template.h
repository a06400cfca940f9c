// The middle-server login dialog has no template of its own: each device's
// form is different, so the dialog is built in memory from the form's item
// list, and laid out in pixels when it opens. This is the template, the
// control ids, the layout and the time-zone list of its date items.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/auth/middle_server.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "uiproc/devcomm/middle_server_answers.h"

// Fixed controls.
#define MS_ID_PUBLIC_USER 999
#define MS_ID_FRAME 2172
#define MS_ID_VERIFY 2177
#define MS_ID_LINE 1069
// First ids of the counters, fresh for every dialog.
#define MS_ID_LABELS 1000
#define MS_ID_TEXTS 1500
#define MS_ID_NUMBERS 2000
#define MS_ID_CHOICES 2500
#define MS_ID_DATES 3000
#define MS_ID_LISTS 3500
#define MS_ID_USER_NAMES 4500
#define MS_ID_PASSWORDS 5000
#define MS_ID_INPUTS_END 5500

// The fields of a date item, by input id offset (and label id offset).
#define MS_DATE_YEAR 0
#define MS_DATE_MONTH 1
#define MS_DATE_DAY 2
#define MS_DATE_HOUR 3
#define MS_DATE_MINUTE 4
#define MS_DATE_ZONE 5
#define MS_DATE_FIELDS 6
// Label ids of a date item after its six field labels.
#define MS_DATE_SLASH1 6
#define MS_DATE_SLASH2 7
#define MS_DATE_COLON 8
#define MS_DATE_GROUP 9

// The date formats (the item's format byte).
#define MS_DATE_FORMAT_DATE_TIME 1
#define MS_DATE_FORMAT_DATE 2
#define MS_DATE_FORMAT_TIME 3
#define MS_DATE_FORMAT_WITH_ZONE 4

// Why a form cannot become a dialog.
#define MS_FORM_OK 0
#define MS_FORM_TOO_MANY_ITEMS 1
#define MS_FORM_FIELD_PAST_ITS_SIZE 2
#define MS_FORM_TEMPLATE_TOO_LARGE 3

// The time-zone list: "none" first (value -1), then -12:00 to +13:00 in
// steps of 30 minutes, each row's value (hours x 65,536) + minutes, the
// minutes carrying the row's sign.
#define MS_TIME_ZONE_ROWS 52
#define MS_TIME_ZONE_NONE (-1)
struct Auth_TimeZoneRow {
  const char16_t* Text;  // empty for "none"
  int32_t Hours;
  int32_t Minutes;
  LPARAM Value;
};
const Auth_TimeZoneRow* Auth_GetTimeZoneRows(void);
// The row value of a zone stored as texts (hours "-0" with minutes "30" is
// the row -00:30); MS_TIME_ZONE_NONE when either text is empty or not a
// number.
LPARAM Auth_TimeZoneValue(const CHAR* hours, const CHAR* minutes);

// Which of the six date fields a format shows.
bool Auth_DateFieldShown(BYTE format, int field);

// Whether the form can become a dialog: at most 10 items, each list and
// table within its 20 entries and columns, each item's type one the
// dialog knows (1 to 10). MS_FORM_OK or the reason.
int Auth_CheckMiddleServerForm(const MiddleServerForm* form);

// Controls the items make (2 per text, number, note, list, user-name and
// password item, 3 per yes/no, 16 per date, none for tables and empty
// items or an entry style the dialog does not know).
int Auth_CountItemControls(const Auth_ItemNode* list);
// The template's buffer: 94 + 242 x (6 + controls) bytes.
size_t Auth_TemplateBufferBytes(int controls);

// Builds the dialog template of the item list into a new buffer (freed with
// delete[]) and gives every node its ids. Null when a control would not fit
// in the buffer (*reason MS_FORM_TEMPLATE_TOO_LARGE) or memory fails.
BYTE* Auth_BuildMiddleServerTemplate(Auth_ItemNode* list, size_t* size, int* reason);

// Places the controls of the opened dialog in pixels: the check box, the
// items in columns of at most 600 pixels, the frame around them, the
// buttons below, and sizes and centres the window. dateTexts are the
// display strings of the date labels (Year to Minute, Timezone, "/", ":"),
// null or empty for the template's own.
void Auth_LayoutMiddleServerDlg(HWND dialog, const Auth_ItemNode* list,
                                const WCHAR* const dateTexts[8]);
// Places a date item's group at (x, y) within the available width; the
// bottom of its group box.
int Auth_LayoutDateGroup(HWND dialog, const Auth_ItemNode* node, int x, int y, int available,
                         int unit);
