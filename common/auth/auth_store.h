// What a user last entered for device authentication, account track,
// secure print, output method and box storage, remembered per user and per
// printer in the registry so that every new document starts with it.
//
// Inside the driver these settings live in OEMDEV; between OEMDEV and the
// registry, and between the user-interface core and the rendering core, they
// travel in one 940-byte record. Passwords move as the encoded bytes of the
// library cipher (common/crypt/library_cipher.h) with their lengths beside
// them: this store never encodes or decodes, and no password reaches the
// registry in any other form.
//
// The keys lie under "Software\<vendor>\<driver>\<printer>\<group>" in the
// hive of the calling thread's user (Cfg_OpenUserRegKey). A connection's
// leading backslashes are dropped from the printer name, as for every other
// per-user key of the printer, so the store of "\\server\queue" lies under
// "...\server\queue\...". A null vendor means the loaded model's maker name.
#pragma once

#include <cstddef>

#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_types.h"

#define AUTH_RECORD_SIZE 940
#define AUTH_USER_NAME_CHARS 81
#define AUTH_USER_PASSWORD_BYTES 81
#define AUTH_DEPT_NAME_CHARS 13
#define AUTH_PASSWORD_BYTES 73
#define AUTH_SECURE_PRINT_ID_CHARS 17
#define AUTH_BOX_FILE_NAME_CHARS 31
#define AUTH_BOX_NUMBER_CHARS 17
// The user server setting of a record that has not been loaded.
#define AUTH_DEFAULT_USER_SERVER 1
// Output method 3 prints the job as a secure print.
#define AUTH_OUTPUT_SECURE_PRINT 3

#pragma pack(push, 1)
// A wire and storage format: offsets are fixed. Texts are UTF-16 with their
// NUL inside the field.
struct AuthRecord {
  BYTE byUserType;  // 0: 0 public user, 1 registered user
  BYTE reserved_1;
  WCHAR szUserName[AUTH_USER_NAME_CHARS];             // 2
  BYTE byUserPassword[AUTH_USER_PASSWORD_BYTES];      // 164: encoded
  BYTE reserved_245;                                  // 245
  WORD nUserPasswordLen;                              // 246
  WCHAR szDeptName[AUTH_DEPT_NAME_CHARS];             // 248
  BYTE byDeptPassword[AUTH_PASSWORD_BYTES];           // 274: encoded
  BYTE reserved_347;                                  // 347
  WORD nDeptPasswordLen;                              // 348
  SHORT nUserServerSetting;                           // 350: the server the user chose
  WCHAR szSecurePrintID[AUTH_SECURE_PRINT_ID_CHARS];  // 352
  BYTE bySecurePrintPass[AUTH_PASSWORD_BYTES];        // 386: encoded
  BYTE reserved_459;                                  // 459
  WORD nSecurePrintPassLen;                           // 460
  BYTE byPassCopyPass[AUTH_PASSWORD_BYTES];           // 462: encoded
  BYTE reserved_535;                                  // 535
  WORD nPassCopyPassLen;                              // 536
  BYTE nOutputMethod;                                 // 538
  BYTE reserved_539;                                  // 539
  WCHAR szBoxFileName[AUTH_BOX_FILE_NAME_CHARS];      // 540
  WCHAR szBoxNumber[AUTH_BOX_NUMBER_CHARS];           // 602
  BYTE byAuthCarried;                                 // 636: carried, never read
  BYTE bHDDSave;                                      // 637
  BYTE bPopupDocNameDlg;                              // 638
  BYTE reserved_639[301];                             // 639
};
#pragma pack(pop)
static_assert(sizeof(AuthRecord) == AUTH_RECORD_SIZE);
static_assert(offsetof(AuthRecord, szUserName) == 2);
static_assert(offsetof(AuthRecord, byUserPassword) == 164);
static_assert(offsetof(AuthRecord, nUserPasswordLen) == 246);
static_assert(offsetof(AuthRecord, szDeptName) == 248);
static_assert(offsetof(AuthRecord, byDeptPassword) == 274);
static_assert(offsetof(AuthRecord, nDeptPasswordLen) == 348);
static_assert(offsetof(AuthRecord, nUserServerSetting) == 350);
static_assert(offsetof(AuthRecord, szSecurePrintID) == 352);
static_assert(offsetof(AuthRecord, bySecurePrintPass) == 386);
static_assert(offsetof(AuthRecord, nSecurePrintPassLen) == 460);
static_assert(offsetof(AuthRecord, byPassCopyPass) == 462);
static_assert(offsetof(AuthRecord, nPassCopyPassLen) == 536);
static_assert(offsetof(AuthRecord, nOutputMethod) == 538);
static_assert(offsetof(AuthRecord, szBoxFileName) == 540);
static_assert(offsetof(AuthRecord, szBoxNumber) == 602);
static_assert(offsetof(AuthRecord, byAuthCarried) == 636);
static_assert(offsetof(AuthRecord, bHDDSave) == 637);
static_assert(offsetof(AuthRecord, bPopupDocNameDlg) == 638);

// ---- the record ----
// All 940 bytes 0, user server setting 1, the output method of the built-in
// default OEMDEV.
void Auth_InitRecord(AuthRecord* record);
// The fields both sides have, except output method, box file name and box
// number (nothing when either is null).
void Auth_CopyDevmodeToRecord(AuthRecord* record, const OEMDEV* oemdev);
void Auth_CopyRecordToDevmode(OEMDEV* oemdev, const AuthRecord* record);

// ---- the whole store ----
// Loads every group into a fresh record and copies it into oemdev: fields
// whose values are missing take the record's initial values, except bHDDSave
// and bPopupDocNameDlg, which keep theirs; nOutputMethod takes the stored
// value only when the option block's "Preserve Output Method Setting" is on;
// box file name and box number are always copied. The output method reads
// as secure print while the model's fixed secure print is in force (config,
// block and list decide; null config: never). 1 when every value was found.
int Auth_LoadSettings(HANDLE printer, LPCWSTR vendor, OEMDEV* oemdev,
                      const Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
                      const Cfg_DeviceOptionRow* list);
// Writes every group from oemdev (the output method whatever the preserve
// flag says). 1 when every value was written; values written before a
// failure stay.
int Auth_SaveSettings(HANDLE printer, LPCWSTR vendor, const OEMDEV* oemdev);

// ---- single values ----
// 1 on success. A value is read only when it has the type the store writes
// and fits its field (DWORD values exactly 4 bytes, the output method
// exactly 1); otherwise the destination is left as it was.
int Auth_ReadUserType(HANDLE printer, LPCWSTR vendor, BYTE* value);
int Auth_WriteUserType(HANDLE printer, LPCWSTR vendor, BYTE value);
// The device authentication type last chosen (not part of the record).
int Auth_ReadAuthType(HANDLE printer, LPCWSTR vendor, BYTE* value);
int Auth_WriteAuthType(HANDLE printer, LPCWSTR vendor, BYTE value);
int Auth_ReadOutputMethodValue(HANDLE printer, LPCWSTR vendor, BYTE* buffer, DWORD size);
int Auth_WriteOutputMethodValue(HANDLE printer, LPCWSTR vendor, BYTE value);

// ---- groups ----
// Each reads or writes its values between the record and its key and
// answers 1 only when every value of the group was read or written. A text
// that fills its field is cut so that the field ends with a NUL; a stored
// password's size becomes its length; a password whose length exceeds its
// field is not written.
int Auth_LoadUserGroup(HANDLE printer, LPCWSTR vendor, AuthRecord* record);
int Auth_SaveUserGroup(HANDLE printer, LPCWSTR vendor, const AuthRecord* record);
int Auth_LoadAccountTrackGroup(HANDLE printer, LPCWSTR vendor, AuthRecord* record);
int Auth_SaveAccountTrackGroup(HANDLE printer, LPCWSTR vendor, const AuthRecord* record);
int Auth_LoadSecurePrintGroup(HANDLE printer, LPCWSTR vendor, AuthRecord* record);
int Auth_SaveSecurePrintGroup(HANDLE printer, LPCWSTR vendor, const AuthRecord* record);
// Box file name, then box number only when the box file name's key opened,
// then the output method only when the box number's key opened; then the
// fixed secure print rule (config may be null).
int Auth_LoadOutputMethodGroup(HANDLE printer, LPCWSTR vendor, AuthRecord* record,
                               const Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
                               const Cfg_DeviceOptionRow* list);
int Auth_SaveOutputMethodGroup(HANDLE printer, LPCWSTR vendor, const AuthRecord* record);
int Auth_LoadPassCopyGroup(HANDLE printer, LPCWSTR vendor, AuthRecord* record);
int Auth_SavePassCopyGroup(HANDLE printer, LPCWSTR vendor, const AuthRecord* record);
int Auth_ReadHddSave(HANDLE printer, LPCWSTR vendor, AuthRecord* record);
int Auth_WriteHddSave(HANDLE printer, LPCWSTR vendor, const AuthRecord* record);
int Auth_ReadPopupDocNameDlg(HANDLE printer, LPCWSTR vendor, AuthRecord* record);
int Auth_WritePopupDocNameDlg(HANDLE printer, LPCWSTR vendor, const AuthRecord* record);
