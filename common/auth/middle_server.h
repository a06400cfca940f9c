// The middle-server login form and the user's answers to it, kept per user
// and printer under "Software\<vendor>\<driver>\<printer>\Middle Server
// Setting": the form as the device described it ("ControlInfo"), the answers
// ("InterimUI") and the current job's copy of them ("InterimUITmp"), and the
// flag values with which the device queries tell each other that the stored
// form is stale. Every text of "ControlInfo" and of the answers is kept
// encoded with the library's middle-server text encoding
// (Crypt_EncryptAesText); the answers may hold passwords.
//
// A null vendor means the loaded model's maker name. Writers follow one
// convention: 0 when the value was written, nonzero when it was not (the key
// could not be opened, memory failed or the write failed).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_registry.h"
#include "platform/win_types.h"

#define MS_FORM_MAX_ITEMS 100
#define MS_KEPT_ITEMS 10
#define MS_LIST_ENTRIES 20
#define MS_TABLE_COLUMNS 20
#define MS_ITEM_TYPE_TEXT 1
#define MS_ITEM_TYPE_NUMBER 2
#define MS_ITEM_TYPE_CHOICE 3
#define MS_ITEM_TYPE_DATE_TIME 4
#define MS_ITEM_TYPE_NOTE 5
#define MS_ITEM_TYPE_LIST 6
#define MS_ITEM_TYPE_TABLE 7
#define MS_ITEM_TYPE_NONE 8
#define MS_ITEM_TYPE_USER_NAME 9
#define MS_ITEM_TYPE_PASSWORD 10

#define MS_CONTROL_INFO_SIZE 54752
#define MS_INTERIM_UI_SIZE 4472
#define MS_FORM_SIZE 903772
#define MS_CONTROL_INFO_MAGIC "ZLCI"
#define MS_CONTROL_INFO_VERSION 50.1

#pragma pack(push, 1)

// ---- the form as the device sends it (texts UTF-8) ----
struct MiddleServerTextBlock {  // type 1
  CHAR szDefault[256];
  BYTE nEntryStyle;  // 1 plain, 2 masked
  BYTE nCharClass;   // 2 printable ASCII, 3 letters and digits, other any
  BYTE nMinLength;   // 0 means 1
  BYTE byCarried;
};
struct MiddleServerNumberBlock {  // type 2
  int32_t nDefault;
  BYTE nEntryStyle;
  BYTE byCarried;
  BYTE reserved_6[2];
  int32_t nMinimum;  // no range check unless below the maximum
  int32_t nMaximum;
};
struct MiddleServerChoiceBlock {  // type 3
  BYTE nDefault;                  // 0 or 1
  CHAR szFirst[32];
  CHAR szSecond[32];
};
struct MiddleServerDateBlock {  // type 4
  int16_t nYear;
  CHAR szMonth[8];
  CHAR szDay[8];
  CHAR szHour[8];
  CHAR szMinute[8];
  CHAR szZoneHours[8];  // may begin with "+" or "-"
  CHAR szZoneMinutes[8];
};
struct MiddleServerListEntry {
  CHAR szKey[32];
  CHAR szText[128];
  BYTE reserved_160[8];
};
struct MiddleServerListBlock {  // type 6
  CHAR szDefaultKey[32];
  BYTE byCarried;
  BYTE nCount;  // at most 20
  MiddleServerListEntry Entries[MS_LIST_ENTRIES];
};
struct MiddleServerTableBlock {  // type 7
  BYTE nColumns;
  CHAR szColumns[MS_TABLE_COLUMNS][32];
  BYTE byCarried;
  BYTE nCount;
  MiddleServerListEntry Entries[MS_LIST_ENTRIES];
};
struct MiddleServerUserBlock {  // types 9 and 10
  CHAR szDefault[256];
  BYTE byCarried;
  CHAR szText32[32];
  CHAR szText16[16];
  BYTE nCharClass;
  BYTE nMinLength;
  BYTE byLast;
};

struct MiddleServerFormItem {
  BYTE nKind;                      // 0: carried
  CHAR szLabel[64];                // 1
  CHAR szSecond[256];              // 65: carried
  CHAR szKey[32];                  // 321: answers match items by type and key
  BYTE nVisibility;                // 353: 2 hides the item
  BYTE nInputMode;                 // 354: 2 hidden, 3 required, 4 disabled, other optional
  CHAR szShort[8];                 // 355: carried
  BYTE nType;                      // 363: 1 to 10
  MiddleServerTextBlock Text;      // 364
  MiddleServerNumberBlock Number;  // 624
  MiddleServerChoiceBlock Choice;  // 640
  BYTE reserved_705;
  MiddleServerDateBlock Date;      // 706
  BYTE nDateFormat;                // 756: 1 date and time, 2 date, 3 time, 4 with the zone
  BYTE bNoDefault;                 // 757: 1, the fields start empty
  CHAR szNote[256];                // 758
  MiddleServerListBlock List;      // 1014
  MiddleServerTableBlock Table;    // 4408
  MiddleServerUserBlock User;      // 8411
  MiddleServerUserBlock Password;  // 8719
  BYTE reserved_9027;
};

struct MiddleServerForm {
  CHAR szFormId[32];  // 0
  WORD nCount;        // 32: as sent, up to 100; only 10 are kept
  BYTE reserved_34[2];
  MiddleServerFormItem Items[MS_FORM_MAX_ITEMS];  // 36
  CHAR szSettingId[934];                          // 902,836
  BYTE reserved_903770[2];
};

// ---- "ControlInfo": the form as kept, every text encoded ----
// A text of capacity n: the encoded bytes, then its 16-bit encoded length.
struct ControlInfoTextBlock {  // types 1, 5
  BYTE byText[401];
  BYTE reserved_401;
  WORD nTextLen;     // 402
  BYTE nEntryStyle;  // 404
  BYTE nCharClass;   // 405
  BYTE nMinLength;   // 406
  BYTE byCarried;    // 407
};
struct ControlInfoNumberBlock {  // type 2
  BYTE byDefault[33];
  BYTE reserved_33;
  WORD nDefaultLen;  // 34
  BYTE nEntryStyle;  // 36
  BYTE byCarried;    // 37
  BYTE reserved_38[2];
  int32_t nMinimum;  // 40
  int32_t nMaximum;  // 44
};
struct ControlInfoChoiceBlock {  // type 3
  BYTE byDefault[17];
  BYTE reserved_17;
  WORD nDefaultLen;  // 18
  BYTE byFirst[49];  // 20
  BYTE reserved_69;
  WORD nFirstLen;     // 70
  BYTE bySecond[49];  // 72
  BYTE reserved_121;
  WORD nSecondLen;  // 122
};
struct ControlInfoShortText {
  BYTE byText[17];
  BYTE reserved_17;
  WORD nTextLen;  // 18
};
struct ControlInfoDateBlock {      // type 4
  ControlInfoShortText Year;       // 0
  ControlInfoShortText Fields[6];  // 20: month, day, hour, minute, zone hours, zone minutes
  BYTE nDateFormat;                // 140
  BYTE bNoDefault;                 // 141
};
struct ControlInfoListEntry {
  BYTE byKey[49];
  BYTE reserved_49;
  WORD nKeyLen;      // 50
  BYTE byText[145];  // 52
  BYTE reserved_197;
  WORD nTextLen;  // 198
};
struct ControlInfoEntryList {
  BYTE nCount;
  BYTE reserved_1;
  ControlInfoListEntry Entries[MS_LIST_ENTRIES];  // 2
};
struct ControlInfoListBlock {  // type 6
  BYTE byDefaultKey[49];
  BYTE reserved_49;
  WORD nDefaultKeyLen;  // 50
  BYTE byCarried;       // 52
  BYTE reserved_53;
  ControlInfoEntryList List;  // 54
};
struct ControlInfoTableBlock {  // type 7
  BYTE nColumns;
  BYTE byColumns[MS_TABLE_COLUMNS][49];  // 1
  BYTE reserved_981;
  WORD nColumnLen[MS_TABLE_COLUMNS];  // 982
  BYTE byCarried;                     // 1,022
  BYTE reserved_1023;
  ControlInfoEntryList List;  // 1,024
};
struct ControlInfoUserBlock {  // types 9, 10
  BYTE byText[401];
  BYTE reserved_401;
  WORD nTextLen;   // 402
  BYTE byCarried;  // 404
  BYTE reserved_405;
  BYTE byText32[49];  // 406
  BYTE reserved_455;
  WORD nText32Len;    // 456
  BYTE byText16[33];  // 458
  BYTE reserved_491;
  WORD nText16Len;  // 492
  BYTE nCharClass;  // 494
  BYTE nMinLength;  // 495
  BYTE byLast;      // 496
};

struct ControlInfoItem {
  BYTE nKind;          // 0
  BYTE byLabel[81];    // 1
  WORD nLabelLen;      // 82
  BYTE bySecond[273];  // 84
  BYTE reserved_357;
  WORD nSecondLen;  // 358
  BYTE byKey[49];   // 360
  BYTE reserved_409;
  WORD nKeyLen;      // 410
  BYTE nVisibility;  // 412
  BYTE reserved_413;
  BYTE byShort[17];  // 414
  BYTE reserved_431;
  WORD nShortLen;   // 432
  BYTE nInputMode;  // 434
  BYTE nType;       // 435
  union {           // 436: the block of the item's type
    BYTE Raw[5028];
    ControlInfoTextBlock Text;
    ControlInfoNumberBlock Number;
    ControlInfoChoiceBlock Choice;
    ControlInfoDateBlock Date;
    ControlInfoListBlock List;
    ControlInfoTableBlock Table;
    ControlInfoUserBlock User;
  } Block;
};

struct ControlInfoRecord {
  CHAR Magic[4];  // "ZLCI"
  BYTE reserved_4[4];
  double Version;     // 8: 50.1
  int32_t nRenewal;   // 16: the device's renewal value when stored
  CHAR szFormId[32];  // 20: plain
  WORD nCount;        // 52: as the device sent it
  BYTE reserved_54[2];
  ControlInfoItem Items[MS_KEPT_ITEMS];  // 56
  BYTE bySettingId[49];                  // 54,696: encoded
  BYTE reserved_54745;
  WORD nSettingIdLen;  // 54,746
  BYTE reserved_54748[4];
};

// ---- "InterimUI" and "InterimUITmp": the user's answers ----
struct InterimUIShortText {
  BYTE byText[17];
  BYTE reserved_17;
  WORD nTextLen;  // 18
};
struct InterimUIDateValue {
  BYTE nDateFormat;  // 0
  // Year at 1 (its length at 18), then month, day, hour, minute, zone hours
  // and zone minutes in 20-byte fields from 20.
  BYTE byYear[17];               // 1
  WORD nYearLen;                 // 18
  InterimUIShortText Fields[6];  // 20
};
struct InterimUIListValue {
  BYTE byKey[33];
  BYTE reserved_33;
  WORD nKeyLen;     // 34
  int32_t bChosen;  // 36: 1 when an entry is chosen
};
struct InterimUIAnswer {
  CHAR szKey[32];  // 0: the item's key
  BYTE nType;      // 32
  BYTE reserved_33[3];
  union {  // 36
    BYTE Raw[404];
    struct {
      BYTE byText[401];
      BYTE reserved_401;
      WORD nTextLen;            // 402
    } Text;                     // types 1, 5, 9, 10
    InterimUIShortText Number;  // types 2, 3: decimal text
    InterimUIDateValue Date;    // type 4
    InterimUIListValue List;    // type 6
  } Value;
};

struct InterimUIRecord {
  DWORD nRenewal;     // 0: the RenewalFlag value when the dialog saved the answers
  CHAR szFormId[32];  // 4
  WORD nCount;        // 36
  BYTE reserved_38[2];
  InterimUIAnswer Answers[MS_KEPT_ITEMS];  // 40
  CHAR szSettingId[32];                    // 4,440: plain
};

#pragma pack(pop)

static_assert(sizeof(MiddleServerTextBlock) == 260);
static_assert(sizeof(MiddleServerNumberBlock) == 16 &&
              offsetof(MiddleServerNumberBlock, nMinimum) == 8);
static_assert(sizeof(MiddleServerChoiceBlock) == 65);
static_assert(sizeof(MiddleServerDateBlock) == 50 &&
              offsetof(MiddleServerDateBlock, szZoneHours) == 34);
static_assert(sizeof(MiddleServerListEntry) == 168);
static_assert(sizeof(MiddleServerListBlock) == 3394);
static_assert(sizeof(MiddleServerTableBlock) == 4003 &&
              offsetof(MiddleServerTableBlock, byCarried) == 641 &&
              offsetof(MiddleServerTableBlock, nCount) == 642);
static_assert(sizeof(MiddleServerUserBlock) == 308 &&
              offsetof(MiddleServerUserBlock, szText32) == 257 &&
              offsetof(MiddleServerUserBlock, nCharClass) == 305);
static_assert(sizeof(MiddleServerFormItem) == 9028);
static_assert(
    offsetof(MiddleServerFormItem, szKey) == 321 && offsetof(MiddleServerFormItem, nType) == 363 &&
    offsetof(MiddleServerFormItem, Number) == 624 && offsetof(MiddleServerFormItem, Date) == 706 &&
    offsetof(MiddleServerFormItem, nDateFormat) == 756 &&
    offsetof(MiddleServerFormItem, szNote) == 758 && offsetof(MiddleServerFormItem, List) == 1014 &&
    offsetof(MiddleServerFormItem, Table) == 4408 && offsetof(MiddleServerFormItem, User) == 8411 &&
    offsetof(MiddleServerFormItem, Password) == 8719);
static_assert(sizeof(MiddleServerForm) == MS_FORM_SIZE && offsetof(MiddleServerForm, Items) == 36 &&
              offsetof(MiddleServerForm, szSettingId) == 902836);

static_assert(sizeof(ControlInfoTextBlock) == 408);
static_assert(sizeof(ControlInfoNumberBlock) == 48 &&
              offsetof(ControlInfoNumberBlock, nMinimum) == 40);
static_assert(sizeof(ControlInfoChoiceBlock) == 124 &&
              offsetof(ControlInfoChoiceBlock, nSecondLen) == 122);
static_assert(sizeof(ControlInfoDateBlock) == 142 &&
              offsetof(ControlInfoDateBlock, nDateFormat) == 140);
static_assert(sizeof(ControlInfoListEntry) == 200);
static_assert(offsetof(ControlInfoListBlock, List) == 54 && sizeof(ControlInfoListBlock) == 4056);
static_assert(offsetof(ControlInfoTableBlock, nColumnLen) == 982 &&
              offsetof(ControlInfoTableBlock, byCarried) == 1022 &&
              offsetof(ControlInfoTableBlock, List) == 1024 &&
              sizeof(ControlInfoTableBlock) <= 5028);
static_assert(offsetof(ControlInfoUserBlock, byText32) == 406 &&
              offsetof(ControlInfoUserBlock, nText16Len) == 492 &&
              offsetof(ControlInfoUserBlock, byLast) == 496);
static_assert(sizeof(ControlInfoItem) == 5464 && offsetof(ControlInfoItem, nLabelLen) == 82 &&
              offsetof(ControlInfoItem, nSecondLen) == 358 &&
              offsetof(ControlInfoItem, nKeyLen) == 410 &&
              offsetof(ControlInfoItem, byShort) == 414 &&
              offsetof(ControlInfoItem, nShortLen) == 432 &&
              offsetof(ControlInfoItem, nType) == 435 && offsetof(ControlInfoItem, Block) == 436);
static_assert(sizeof(ControlInfoRecord) == MS_CONTROL_INFO_SIZE &&
              offsetof(ControlInfoRecord, Version) == 8 &&
              offsetof(ControlInfoRecord, szFormId) == 20 &&
              offsetof(ControlInfoRecord, nCount) == 52 &&
              offsetof(ControlInfoRecord, Items) == 56 &&
              offsetof(ControlInfoRecord, bySettingId) == 54696 &&
              offsetof(ControlInfoRecord, nSettingIdLen) == 54746);

static_assert(sizeof(InterimUIDateValue) == 140 && offsetof(InterimUIDateValue, nYearLen) == 18 &&
              offsetof(InterimUIDateValue, Fields) == 20);
static_assert(offsetof(InterimUIListValue, bChosen) == 36);
static_assert(sizeof(InterimUIAnswer) == 440 && offsetof(InterimUIAnswer, Value) == 36);
static_assert(sizeof(InterimUIRecord) == MS_INTERIM_UI_SIZE &&
              offsetof(InterimUIRecord, nCount) == 36 && offsetof(InterimUIRecord, Answers) == 40 &&
              offsetof(InterimUIRecord, szSettingId) == 4440);

// ---- encoded text fields ----
// Puts at most take bytes of text (which ends at its NUL or at width) into
// the zeroed field of capacity bytes and encodes it there. The encoded
// length; 0 with the field cleared when the encoding is refused, so that no
// clear text is left behind.
WORD Auth_EncodeTextField(HANDLE printer, const CHAR* text, size_t width, size_t take, BYTE* field,
                          DWORD capacity);
// Decodes the field in place (length bounded by capacity; 0 gives the empty
// text) and puts at most width - 1 bytes of the text into the zeroed
// destination; the field is wiped afterwards.
void Auth_DecodeTextField(HANDLE printer, BYTE* field, DWORD capacity, WORD length,
                          CHAR* destination, size_t width);

// ---- the key ----
// Opens (creating when missing) the printer's "Middle Server Setting" key.
// 1 with the key in *key (close it with RegCloseKey), else 0.
int Auth_OpenMiddleServerKey(HANDLE printer, LPCWSTR vendor, HKEY* key);

// ---- the stored form ----
// Encodes the first min(count, 10) items of form and stores them as
// "ControlInfo" with the renewal value; 0 when written, else 1.
int Auth_WriteControlInfo(HANDLE printer, int32_t renewal, const MiddleServerForm* form);
// 1 when a valid "ControlInfo" is stored: exactly 54,752 binary bytes (a
// value of another size or type is ignored), magic "ZLCI" and version 50.1
// (otherwise "RenewalFlag" is deleted, so that the next device query
// fetches the form again). With a form, its id, count, kept items and
// setting identifier are replaced by the decoded ones.
int Auth_ReadControlInfo(HANDLE printer, MiddleServerForm* form);
void Auth_DeleteControlInfo(HANDLE printer);

// ---- the answers ----
// 1 when exactly 4,472 binary bytes were read into record.
int Auth_ReadInterimUI(HANDLE printer, LPCWSTR vendor, InterimUIRecord* record);
int Auth_ReadInterimUITmp(HANDLE printer, LPCWSTR vendor, InterimUIRecord* record);
// 0 when written, nonzero when not.
int Auth_WriteInterimUI(HANDLE printer, LPCWSTR vendor, const InterimUIRecord* record);
int Auth_WriteInterimUITmp(HANDLE printer, LPCWSTR vendor, const InterimUIRecord* record);
void Auth_DeleteInterimUI(HANDLE printer, LPCWSTR vendor);
void Auth_DeleteInterimUITmp(HANDLE printer, LPCWSTR vendor);

// ---- flags ----
// 1 when the value was read: any type, exactly 4 bytes. value may be null.
int Auth_ReadUpdateFlag(HANDLE printer, LPCWSTR vendor, DWORD* value);
int Auth_ReadUpdateCount(HANDLE printer, LPCWSTR vendor, DWORD* value);
int Auth_ReadLastUpdateCount(HANDLE printer, LPCWSTR vendor, DWORD* value);
int Auth_ReadResetFlag(HANDLE printer, LPCWSTR vendor, DWORD* value);
int Auth_ReadRenewalFlag(HANDLE printer, LPCWSTR vendor, DWORD* value);
// 0 when written, 1 when not. "UpdateFlag", "UpdateCount",
// "LastUpdateCount" and "ResetFlag" are REG_DWORD, "RenewalFlag" a 4-byte
// REG_BINARY; the last two replace the old value whatever its type.
int Auth_WriteUpdateFlag(HANDLE printer, LPCWSTR vendor, DWORD value);
int Auth_WriteUpdateCount(HANDLE printer, LPCWSTR vendor, DWORD value);
int Auth_WriteLastUpdateCount(HANDLE printer, LPCWSTR vendor, DWORD value);
int Auth_WriteResetFlag(HANDLE printer, LPCWSTR vendor, DWORD value);
int Auth_WriteRenewalFlag(HANDLE printer, LPCWSTR vendor, DWORD value);
void Auth_DeleteRenewalFlag(HANDLE printer, LPCWSTR vendor);
