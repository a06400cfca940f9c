// The records of device authentication that cross between the libraries:
//
// AuthRecord: what a user last entered for user authentication, account
// track, secure print, output method and box storage, exchanged between the
// private settings, the per-user registry store and the rendering core.
// Passwords travel as their encoded bytes with the encoded length beside
// them.
//
// InterimUI: the user's answers to the login form of a middle server, kept
// per user ("InterimUI", and "InterimUITmp" for the job in progress) and
// sent to the rendering core with the job. Every answer text is stored
// encoded with the AES text encoding; its stored length is beside it.
//
// Both are stored and exchanged as bytes: packed, little-endian, UTF-16 text
// as char16_t.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

#define AUTH_RECORD_SIZE 940u
#define INTERIM_UI_SIZE 4472u
#define INTERIM_UI_ANSWERS 10
#define INTERIM_UI_ANSWER_SIZE 440u
#define INTERIM_UI_ID_SIZE 32

// Answer types (the form item types).
#define INTERIM_TYPE_TEXT 1
#define INTERIM_TYPE_NUMBER 2
#define INTERIM_TYPE_TOGGLE 3
#define INTERIM_TYPE_DATE_TIME 4
#define INTERIM_TYPE_NOTE 5
#define INTERIM_TYPE_LIST 6
#define INTERIM_TYPE_TABLE 7
#define INTERIM_TYPE_USER_NAME 9
#define INTERIM_TYPE_PASSWORD 10

// Date and time forms of a type-4 answer.
#define INTERIM_DATE_AND_TIME 1
#define INTERIM_DATE_ONLY 2
#define INTERIM_TIME_ONLY 3
#define INTERIM_DATE_TIME_ZONE 4

#pragma pack(push, 1)

struct AuthRecord {
  BYTE byUserType;             // 0: 0 public user, 1 registered user
  BYTE reserved1;              // 1
  WCHAR szUserName[81];        // 2
  BYTE byUserPassword[81];     // 164: encoded
  BYTE reserved245;            // 245
  WORD nUserPasswordLen;       // 246
  WCHAR szDeptName[13];        // 248
  BYTE byDeptPassword[73];     // 274: encoded
  BYTE reserved347;            // 347
  WORD nDeptPasswordLen;       // 348
  SHORT nUserServerSetting;    // 350
  WCHAR szSecurePrintID[17];   // 352
  BYTE bySecurePrintPass[73];  // 386: encoded
  BYTE reserved459;            // 459
  WORD nSecurePrintPassLen;    // 460
  BYTE byPassCopyPass[73];     // 462: encoded
  BYTE reserved535;            // 535
  WORD nPassCopyPassLen;       // 536
  BYTE nOutputMethod;          // 538
  BYTE reserved539;            // 539
  WCHAR szBoxFileName[31];     // 540
  WCHAR szBoxNumber[17];       // 602
  BYTE byCarried;              // 636: carried along, never read
  BYTE bHDDSave;               // 637
  BYTE bPopupDocNameDlg;       // 638
  BYTE reserved639[301];       // 639
};

// An encoded answer text: the text field, then its encoded length.
struct InterimUIText {
  BYTE Text[401];  // 0
  BYTE reserved;   // 401
  WORD Length;     // 402
};
// A short encoded text (a number, a yes/no value, a part of a date).
struct InterimUIShortText {
  BYTE Text[17];  // 0
  BYTE reserved;  // 17
  WORD Length;    // 18
};
// The key of the chosen list entry.
struct InterimUISelection {
  BYTE Key[33];    // 0
  BYTE reserved;   // 33
  WORD Length;     // 34
  DWORD dwChosen;  // 36: 1 when an entry is chosen
};
// A date and time: the form, then year, month, day, hour, minute, time-zone
// hours and time-zone minutes as decimal texts.
struct InterimUIDateTime {
  BYTE byForm;                    // 0
  BYTE Year[17];                  // 1
  WORD YearLength;                // 18
  InterimUIShortText Month;       // 20
  InterimUIShortText Day;         // 40
  InterimUIShortText Hour;        // 60
  InterimUIShortText Minute;      // 80
  InterimUIShortText ZoneHour;    // 100
  InterimUIShortText ZoneMinute;  // 120
};
union InterimUIValue {
  InterimUIText Text;            // types 1, 5, 9, 10
  InterimUIShortText Number;     // types 2, 3
  InterimUISelection Selection;  // type 6
  InterimUIDateTime DateTime;    // type 4
  BYTE Raw[404];
};

struct InterimUIAnswer {
  CHAR szKey[32];        // 0: the form item's key
  BYTE byType;           // 32
  BYTE reserved33[3];    // 33
  InterimUIValue Value;  // 36
};

struct InterimUI {
  DWORD dwRenewalFlag;                          // 0
  CHAR szFormId[INTERIM_UI_ID_SIZE];            // 4
  SHORT nCount;                                 // 36: number of answers
  BYTE reserved38[2];                           // 38
  InterimUIAnswer Answers[INTERIM_UI_ANSWERS];  // 40
  CHAR szSettingId[INTERIM_UI_ID_SIZE];         // 4,440: the form's setting identifier
};

#pragma pack(pop)

static_assert(sizeof(AuthRecord) == AUTH_RECORD_SIZE);
static_assert(
    offsetof(AuthRecord, szUserName) == 2 && offsetof(AuthRecord, byUserPassword) == 164 &&
    offsetof(AuthRecord, nUserPasswordLen) == 246 && offsetof(AuthRecord, szDeptName) == 248 &&
    offsetof(AuthRecord, byDeptPassword) == 274 && offsetof(AuthRecord, nDeptPasswordLen) == 348 &&
    offsetof(AuthRecord, nUserServerSetting) == 350 &&
    offsetof(AuthRecord, szSecurePrintID) == 352 &&
    offsetof(AuthRecord, bySecurePrintPass) == 386 &&
    offsetof(AuthRecord, nSecurePrintPassLen) == 460 &&
    offsetof(AuthRecord, byPassCopyPass) == 462 && offsetof(AuthRecord, nPassCopyPassLen) == 536 &&
    offsetof(AuthRecord, nOutputMethod) == 538 && offsetof(AuthRecord, szBoxFileName) == 540 &&
    offsetof(AuthRecord, szBoxNumber) == 602 && offsetof(AuthRecord, byCarried) == 636 &&
    offsetof(AuthRecord, bHDDSave) == 637 && offsetof(AuthRecord, bPopupDocNameDlg) == 638);

static_assert(sizeof(InterimUIText) == 404 && offsetof(InterimUIText, Length) == 402);
static_assert(sizeof(InterimUIShortText) == 20 && offsetof(InterimUIShortText, Length) == 18);
static_assert(sizeof(InterimUISelection) == 40 && offsetof(InterimUISelection, Length) == 34 &&
              offsetof(InterimUISelection, dwChosen) == 36);
static_assert(sizeof(InterimUIDateTime) == 140 && offsetof(InterimUIDateTime, Year) == 1 &&
              offsetof(InterimUIDateTime, YearLength) == 18 &&
              offsetof(InterimUIDateTime, Month) == 20 && offsetof(InterimUIDateTime, Day) == 40 &&
              offsetof(InterimUIDateTime, Hour) == 60 &&
              offsetof(InterimUIDateTime, Minute) == 80 &&
              offsetof(InterimUIDateTime, ZoneHour) == 100 &&
              offsetof(InterimUIDateTime, ZoneMinute) == 120);
static_assert(sizeof(InterimUIValue) == 404);
static_assert(sizeof(InterimUIAnswer) == INTERIM_UI_ANSWER_SIZE &&
              offsetof(InterimUIAnswer, byType) == 32 && offsetof(InterimUIAnswer, Value) == 36);
static_assert(sizeof(InterimUI) == INTERIM_UI_SIZE && offsetof(InterimUI, szFormId) == 4 &&
              offsetof(InterimUI, nCount) == 36 && offsetof(InterimUI, Answers) == 40 &&
              offsetof(InterimUI, szSettingId) == 4440);
