/*
 * Keeps a printer's authentication settings in registry groups and moves them to and from OEMDEV.
 * An AuthRecord is the staging copy between the two: a load fills it from the groups and then
 * copies it out, a save fills it from OEMDEV and then writes the groups. The entry points for
 * single groups run the same helpers on the caller's record. Groups are handled one by one with no
 * rollback, so an answer of 0 can still mean that some values were read or written.
 */
#include "common/auth/auth_store.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/auth/store_keys.h"
#include "common/crypt/cipher.h"
#include "common/devmode_reset.h"

namespace {

constexpr char16_t kUserGroup[] = u"\\Authentication";
constexpr char16_t kAccountTrackGroup[] = u"\\AccountTrack";
constexpr char16_t kSecurePrintGroup[] = u"\\SecurePrint";
constexpr char16_t kOutputMethodGroup[] = u"\\OutputMethod";
constexpr char16_t kBoxFileNameGroup[] = u"\\BoxFileName";
constexpr char16_t kBoxNumberGroup[] = u"\\BoxNumber";
constexpr char16_t kPassCopyGroup[] = u"\\PassCopy";
constexpr char16_t kHddSaveGroup[] = u"\\HDDSave";
constexpr char16_t kPopupDocNameGroup[] = u"\\PopupDocNameDlg";

// Stored as one REG_BINARY byte, unlike the other byte fields, which are kept as REG_DWORD;
// readers and writers must agree on this.
constexpr char16_t kOutputMethodValue[] = u"OutputMethodValue";

// The printer's key path, or empty when it cannot be built (every group
// then fails).
std::u16string BasePath(HANDLE printer, LPCWSTR vendor) {
  std::u16string path;
  // Clearing drops whatever a failed build left in the string, so no partial path reaches a group
  // key.
  if (!Auth_BuildPrinterKeyPath(printer, vendor, &path)) path.clear();
  return path;
}

// Taking the field as an array reference lets the compiler supply its capacity, counted in
// characters here. A plain pointer would not compile, so a call cannot pass a wrong size.
template <size_t N>
bool ReadText(HKEY key, LPCWSTR name, WCHAR (&field)[N]) {
  return Auth_ReadTextValue(key, name, field, N);
}
template <size_t N>
bool WriteText(HKEY key, LPCWSTR name, const WCHAR (&field)[N]) {
  return Auth_WriteTextValue(key, name, field, N);
}
// N is the capacity in bytes; the length travels separately because the record keeps it in a field
// of its own.
template <size_t N>
bool ReadSecret(HKEY key, LPCWSTR name, BYTE (&field)[N], WORD* length) {
  return Auth_ReadSecretValue(key, name, field, N, length);
}
template <size_t N>
bool WriteSecret(HKEY key, LPCWSTR name, const BYTE (&field)[N], WORD length) {
  return Auth_WriteSecretValue(key, name, field, N, length);
}

// A byte or 16-bit field kept as a REG_DWORD: the low bits are the field.
bool ReadByte(HKEY key, LPCWSTR name, BYTE* field) {
  // The field is written only after a successful read, so a missing value leaves it as it was. A
  // stored 0x102 would give 0x02.
  DWORD value = 0;
  if (!Auth_ReadDwordValue(key, name, &value)) return false;
  *field = static_cast<BYTE>(value & 0xFF);
  return true;
}

bool ReadOneByte(HKEY key, LPCWSTR name, BYTE* field) {
  // Anything but exactly one byte read counts as a failure.
  return Auth_ReadTypedValue(key, name, REG_BINARY, field, 1) == 1;
}

// ---- groups over a built base path ----

int LoadUser(const std::u16string& base, AuthRecord* r) {
  Auth_GroupKey key(base, kUserGroup);
  if (!key.IsOpen()) return 0;
  bool ok = ReadByte(key.Get(), u"UserType", &r->byUserType);
  // &= evaluates its right side even when ok is already false, so one unreadable value does not
  // keep the later ones from being read. A && chain would stop at the first failure.
  ok &= ReadText(key.Get(), u"UserName", r->szUserName);
  ok &= ReadSecret(key.Get(), u"UserPass", r->byUserPassword, &r->nUserPasswordLen);
  // The setting is 16 bits wide, so it goes through a DWORD. SaveUser stores -1 as 0xFFFFFFFF, and
  // the low half 0xFFFF becomes -1 again here. When the value is missing, the record keeps what it
  // held before.
  DWORD server = 0;
  if (Auth_ReadDwordValue(key.Get(), u"UserServerSetting", &server))
    r->nUserServerSetting = static_cast<SHORT>(server & 0xFFFF);
  else
    ok = false;
  return ok ? 1 : 0;
}

int SaveUser(const std::u16string& base, const AuthRecord* r) {
  Auth_GroupKey key(base, kUserGroup);
  if (!key.IsOpen()) return 0;
  // The byte is widened without a sign, so ReadByte gets the same value back from the low eight
  // bits.
  bool ok = Auth_WriteDwordValue(key.Get(), u"UserType", r->byUserType);
  ok &= WriteText(key.Get(), u"UserName", r->szUserName);
  ok &= WriteSecret(key.Get(), u"UserPass", r->byUserPassword, r->nUserPasswordLen);
  // Sign-extended, as the setting is a signed 16-bit number.
  ok &= Auth_WriteDwordValue(key.Get(), u"UserServerSetting",
                             static_cast<DWORD>(static_cast<int32_t>(r->nUserServerSetting)));
  return ok ? 1 : 0;
}

int LoadAccountTrack(const std::u16string& base, AuthRecord* r) {
  Auth_GroupKey key(base, kAccountTrackGroup);
  if (!key.IsOpen()) return 0;
  // The name and the password are separate values: either can be loaded while the other fails, and
  // the answer is then 0.
  bool ok = ReadText(key.Get(), u"DepartmentName", r->szDeptName);
  ok &= ReadSecret(key.Get(), u"DepartmentPass", r->byDeptPassword, &r->nDeptPasswordLen);
  return ok ? 1 : 0;
}

int SaveAccountTrack(const std::u16string& base, const AuthRecord* r) {
  Auth_GroupKey key(base, kAccountTrackGroup);
  if (!key.IsOpen()) return 0;
  bool ok = WriteText(key.Get(), u"DepartmentName", r->szDeptName);
  // Written even when the name could not be, so a failed save can leave a new password beside an
  // old name.
  ok &= WriteSecret(key.Get(), u"DepartmentPass", r->byDeptPassword, r->nDeptPasswordLen);
  return ok ? 1 : 0;
}

int LoadSecurePrint(const std::u16string& base, AuthRecord* r) {
  Auth_GroupKey key(base, kSecurePrintGroup);
  if (!key.IsOpen()) return 0;
  bool ok = ReadText(key.Get(), u"ID", r->szSecurePrintID);
  // PassCopy uses the value name "Pass" too; the two are kept apart by their group keys alone.
  ok &= ReadSecret(key.Get(), u"Pass", r->bySecurePrintPass, &r->nSecurePrintPassLen);
  return ok ? 1 : 0;
}

int SaveSecurePrint(const std::u16string& base, const AuthRecord* r) {
  Auth_GroupKey key(base, kSecurePrintGroup);
  if (!key.IsOpen()) return 0;
  bool ok = WriteText(key.Get(), u"ID", r->szSecurePrintID);
  ok &= WriteSecret(key.Get(), u"Pass", r->bySecurePrintPass, r->nSecurePrintPassLen);
  return ok ? 1 : 0;
}

// The box number is looked at only when the box file name's key opened, the
// output method only when the box number's key opened.
int LoadOutputMethod(const std::u16string& base, HANDLE printer, AuthRecord* r,
                     const Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
                     const Cfg_DeviceOptionRow* list) {
  // Starts as false so that a box file name key that does not open gives 0 without a branch of its
  // own.
  bool ok = false;
  {
    Auth_GroupKey name(base, kBoxFileNameGroup);
    if (name.IsOpen()) {
      ok = ReadText(name.Get(), u"BoxFileNameValue", r->szBoxFileName);
      Auth_GroupKey number(base, kBoxNumberGroup);
      if (number.IsOpen()) {
        ok &= ReadText(number.Get(), u"BoxNumberValue", r->szBoxNumber);
        Auth_GroupKey method(base, kOutputMethodGroup);
        if (method.IsOpen())
          ok &= ReadOneByte(method.Get(), kOutputMethodValue, &r->nOutputMethod);
        else
          ok = false;
      } else {
        ok = false;
      }
    }
  }
  // Runs after the registry reads and whatever their outcome, so the fixed secure print mode
  // overrides a stored method and also applies when none was read. The answer still reports just
  // the reads. With a null config the stored method stands.
  if (config && Cfg_IsFixSecurePrintActive(config, block, list, printer))
    r->nOutputMethod = AUTH_OUTPUT_SECURE_PRINT;
  return ok ? 1 : 0;
}

int SaveOutputMethod(const std::u16string& base, const AuthRecord* r) {
  Auth_GroupKey name(base, kBoxFileNameGroup);
  if (!name.IsOpen()) return 0;
  bool ok = WriteText(name.Get(), u"BoxFileNameValue", r->szBoxFileName);
  Auth_GroupKey number(base, kBoxNumberGroup);
  // The box file name has already been written at this point. Stopping here also leaves the output
  // method untouched, in the same key order as LoadOutputMethod.
  if (!number.IsOpen()) return 0;
  ok &= WriteText(number.Get(), u"BoxNumberValue", r->szBoxNumber);
  Auth_GroupKey method(base, kOutputMethodGroup);
  // The IsOpen test must stay on the left, since && then skips the write when the key did not
  // open.
  ok &= method.IsOpen() && Auth_WriteBinaryValue(method.Get(), kOutputMethodValue,
                                                 &r->nOutputMethod, sizeof r->nOutputMethod);
  return ok ? 1 : 0;
}

int LoadPassCopy(const std::u16string& base, AuthRecord* r) {
  Auth_GroupKey key(base, kPassCopyGroup);
  // The secret is read only through an open key; otherwise the record's password and length stay
  // as they were.
  return key.IsOpen() && ReadSecret(key.Get(), u"Pass", r->byPassCopyPass, &r->nPassCopyPassLen)
             ? 1
             : 0;
}

int SavePassCopy(const std::u16string& base, const AuthRecord* r) {
  Auth_GroupKey key(base, kPassCopyGroup);
  return key.IsOpen() && WriteSecret(key.Get(), u"Pass", r->byPassCopyPass, r->nPassCopyPassLen)
             ? 1
             : 0;
}

// Also serves UserType and AuthType, so the byte is passed on whole and not reduced to 0 or 1. On
// failure the field is unchanged.
int LoadFlag(const std::u16string& base, LPCWSTR group, LPCWSTR name, BYTE* field) {
  Auth_GroupKey key(base, group);
  return key.IsOpen() && ReadByte(key.Get(), name, field) ? 1 : 0;
}

int SaveFlag(const std::u16string& base, LPCWSTR group, LPCWSTR name, BYTE value) {
  Auth_GroupKey key(base, group);
  return key.IsOpen() && Auth_WriteDwordValue(key.Get(), name, value) ? 1 : 0;
}

// The fields the record shares with OEMDEV, byte for byte. Output method,
// box file name and box number move separately.
struct SharedField {
  // Byte offsets of the same field in the two structures; with both at hand, one table can drive
  // the copies in either direction.
  size_t record;
  size_t oemdev;
  // Both widths are kept for the compile-time check; the copies themselves use recordSize.
  size_t recordSize;
  size_t oemdevSize;
};

// Offset and size come from the same member names, so a row follows along when a structure's
// layout changes.
#define AUTH_SHARED(r, o) \
  { offsetof(AuthRecord, r), offsetof(OEMDEV, o), sizeof(AuthRecord::r), sizeof(OEMDEV::o) }

constexpr SharedField kSharedFields[] = {
    AUTH_SHARED(byUserType, byUserKind),
    AUTH_SHARED(szUserName, szUserName),
    AUTH_SHARED(byUserPassword, szUserPassword),
    AUTH_SHARED(nUserPasswordLen, nUserPasswordLen),
    AUTH_SHARED(szDeptName, szDeptName),
    AUTH_SHARED(byDeptPassword, szDeptPassword),
    AUTH_SHARED(nDeptPasswordLen, nDeptPasswordLen),
    AUTH_SHARED(nUserServerSetting, nUserServerSetting),
    AUTH_SHARED(szSecurePrintID, szSecurePrintID),
    AUTH_SHARED(bySecurePrintPass, bySecurePrintPass),
    AUTH_SHARED(nSecurePrintPassLen, nSecurePrintPassLen),
    AUTH_SHARED(byPassCopyPass, byPassCopyPass),
    AUTH_SHARED(nPassCopyPassLen, nPassCopyPassLen),
    AUTH_SHARED(byAuthCarried, byAuthCarried),
    AUTH_SHARED(bHDDSave, bHDDSave),
    AUTH_SHARED(bPopupDocNameDlg, bPopupDocNameDlg),
};
#undef AUTH_SHARED

// Compares sizes, not types: two members of equal width but different meaning would pass, so pair
// them with care when adding a row.
constexpr bool SharedWidthsAgree() {
  for (const SharedField& field : kSharedFields)
    if (field.recordSize != field.oemdevSize) return false;
  return true;
}
// One length serves both sides of each memcpy. If the widths differed, a copy could run into the
// neighbouring member or leave part of the field stale, so a mismatch stops the build.
static_assert(SharedWidthsAgree());

}  // namespace

void Auth_InitRecord(AuthRecord* record) {
  if (!record) return;
  // Everything not set below starts as zero, including the password lengths.
  std::memset(record, 0, sizeof *record);
  record->nUserServerSetting = AUTH_DEFAULT_USER_SERVER;
  // When this allocation fails, the output method simply stays 0 from the memset; the caller is
  // not told.
  std::unique_ptr<OEMDEV> defaults(new (std::nothrow) OEMDEV);
  if (defaults) {
    DMode_CopyDefaultOemDev(defaults.get());
    record->nOutputMethod = defaults->nOutputMethod;
  }
}

void Auth_CopyDevmodeToRecord(AuthRecord* record, const OEMDEV* oemdev) {
  if (!record || !oemdev) return;
  // The table's offsets count bytes, so both structures are addressed through byte pointers.
  auto* to = reinterpret_cast<BYTE*>(record);
  const auto* from = reinterpret_cast<const BYTE*>(oemdev);
  for (const SharedField& field : kSharedFields)
    std::memcpy(to + field.record, from + field.oemdev, field.recordSize);
}

// Overwrites each shared field without looking at its content, so empty fields in the record also
// replace filled ones in OEMDEV.
void Auth_CopyRecordToDevmode(OEMDEV* oemdev, const AuthRecord* record) {
  if (!record || !oemdev) return;
  auto* to = reinterpret_cast<BYTE*>(oemdev);
  const auto* from = reinterpret_cast<const BYTE*>(record);
  for (const SharedField& field : kSharedFields)
    std::memcpy(to + field.oemdev, from + field.record, field.recordSize);
}

int Auth_LoadSettings(HANDLE printer, LPCWSTR vendor, OEMDEV* oemdev,
                      const Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
                      const Cfg_DeviceOptionRow* list) {
  if (!oemdev) return 0;
  std::unique_ptr<AuthRecord> record(new (std::nothrow) AuthRecord);
  if (!record) return 0;
  AuthRecord* r = record.get();
  // Must come before the groups: a group whose key does not open leaves its fields alone, and
  // these starting values are then what reaches oemdev.
  Auth_InitRecord(r);
  const std::u16string base = BasePath(printer, vendor);
  // The loaders answer exactly 0 or 1, so & combines them correctly, and each of them runs even
  // after an earlier one failed.
  int result = 1;
  result &= LoadUser(base, r);
  result &= LoadAccountTrack(base, r);
  result &= LoadSecurePrint(base, r);
  result &= LoadOutputMethod(base, printer, r, config, block, list);
  result &= LoadPassCopy(base, r);
  // The two flags keep the document's values when nothing is stored.
  if (!LoadFlag(base, kHddSaveGroup, u"HDDSave", &r->bHDDSave)) {
    r->bHDDSave = oemdev->bHDDSave;
    result = 0;
  }
  if (!LoadFlag(base, kPopupDocNameGroup, u"PopupDocNameDlg", &r->bPopupDocNameDlg)) {
    r->bPopupDocNameDlg = oemdev->bPopupDocNameDlg;
    result = 0;
  }
  // byAuthCarried belongs to no group but is in the shared table, so a load sets it to 0 in
  // oemdev.
  Auth_CopyRecordToDevmode(oemdev, r);
  // Without the block's nPreserveOutputMethod the document keeps its own output method, even when
  // LoadOutputMethod forced secure print in the record.
  if (block && block->nPreserveOutputMethod != 0) oemdev->nOutputMethod = r->nOutputMethod;
  // The box fields are outside the shared table and its width check. Load sizes the copies by
  // OEMDEV and save by the record, so the members must stay equally wide in both structures.
  std::memcpy(oemdev->szBoxFileName, r->szBoxFileName, sizeof oemdev->szBoxFileName);
  std::memcpy(oemdev->szBoxNumber, r->szBoxNumber, sizeof oemdev->szBoxNumber);
  // The record holds password fields, so it is overwritten before the unique_ptr frees it. An
  // early return added after the groups are loaded would have to wipe it as well.
  Crypt_Wipe(r, sizeof *r);
  return result;
}

int Auth_SaveSettings(HANDLE printer, LPCWSTR vendor, const OEMDEV* oemdev) {
  if (!oemdev) return 0;
  // The parentheses value-initialise the record. Auth_InitRecord is not needed, because each field
  // the savers read is copied from oemdev below.
  std::unique_ptr<AuthRecord> record(new (std::nothrow) AuthRecord());
  if (!record) return 0;
  AuthRecord* r = record.get();
  Auth_CopyDevmodeToRecord(r, oemdev);
  // Saved unconditionally, while Auth_LoadSettings applies the stored method only when
  // nPreserveOutputMethod is set.
  r->nOutputMethod = oemdev->nOutputMethod;
  std::memcpy(r->szBoxFileName, oemdev->szBoxFileName, sizeof r->szBoxFileName);
  std::memcpy(r->szBoxNumber, oemdev->szBoxNumber, sizeof r->szBoxNumber);
  const std::u16string base = BasePath(printer, vendor);
  int result = 1;
  // As in the load, a failed group does not stop the ones after it; 1 means that all seven were
  // written.
  result &= SaveUser(base, r);
  result &= SaveAccountTrack(base, r);
  result &= SaveSecurePrint(base, r);
  result &= SaveOutputMethod(base, r);
  result &= SavePassCopy(base, r);
  result &= SaveFlag(base, kHddSaveGroup, u"HDDSave", r->bHDDSave);
  result &= SaveFlag(base, kPopupDocNameGroup, u"PopupDocNameDlg", r->bPopupDocNameDlg);
  Crypt_Wipe(r, sizeof *r);
  return result;
}

int Auth_ReadUserType(HANDLE printer, LPCWSTR vendor, BYTE* value) {
  // LoadFlag writes through the pointer, so null is turned away here, before the key path is
  // built.
  return value ? LoadFlag(BasePath(printer, vendor), kUserGroup, u"UserType", value) : 0;
}
int Auth_WriteUserType(HANDLE printer, LPCWSTR vendor, BYTE value) {
  return SaveFlag(BasePath(printer, vendor), kUserGroup, u"UserType", value);
}
// AuthType lies in the same group as UserType, but LoadUser and SaveUser do not touch it, so it
// moves only through this pair of functions.
int Auth_ReadAuthType(HANDLE printer, LPCWSTR vendor, BYTE* value) {
  return value ? LoadFlag(BasePath(printer, vendor), kUserGroup, u"AuthType", value) : 0;
}
int Auth_WriteAuthType(HANDLE printer, LPCWSTR vendor, BYTE value) {
  return SaveFlag(BasePath(printer, vendor), kUserGroup, u"AuthType", value);
}

int Auth_ReadOutputMethodValue(HANDLE printer, LPCWSTR vendor, BYTE* buffer, DWORD size) {
  // One byte is the most that gets written, so any size from 1 up will do and the rest of a larger
  // buffer is unchanged.
  if (!buffer || size == 0) return 0;
  Auth_GroupKey key(BasePath(printer, vendor), kOutputMethodGroup);
  return key.IsOpen() && ReadOneByte(key.Get(), kOutputMethodValue, buffer) ? 1 : 0;
}

int Auth_WriteOutputMethodValue(HANDLE printer, LPCWSTR vendor, BYTE value) {
  // Opens the output method key directly. Unlike SaveOutputMethod it does not depend on the two
  // box keys, and it leaves their values alone.
  Auth_GroupKey key(BasePath(printer, vendor), kOutputMethodGroup);
  return key.IsOpen() && Auth_WriteBinaryValue(key.Get(), kOutputMethodValue, &value, 1) ? 1 : 0;
}

// The record is not initialised here: when the key does not open, the caller's earlier values
// remain, so call Auth_InitRecord first if defaults are wanted.
int Auth_LoadUserGroup(HANDLE printer, LPCWSTR vendor, AuthRecord* record) {
  return record ? LoadUser(BasePath(printer, vendor), record) : 0;
}
int Auth_SaveUserGroup(HANDLE printer, LPCWSTR vendor, const AuthRecord* record) {
  return record ? SaveUser(BasePath(printer, vendor), record) : 0;
}
int Auth_LoadAccountTrackGroup(HANDLE printer, LPCWSTR vendor, AuthRecord* record) {
  return record ? LoadAccountTrack(BasePath(printer, vendor), record) : 0;
}
int Auth_SaveAccountTrackGroup(HANDLE printer, LPCWSTR vendor, const AuthRecord* record) {
  return record ? SaveAccountTrack(BasePath(printer, vendor), record) : 0;
}
int Auth_LoadSecurePrintGroup(HANDLE printer, LPCWSTR vendor, AuthRecord* record) {
  return record ? LoadSecurePrint(BasePath(printer, vendor), record) : 0;
}
int Auth_SaveSecurePrintGroup(HANDLE printer, LPCWSTR vendor, const AuthRecord* record) {
  return record ? SaveSecurePrint(BasePath(printer, vendor), record) : 0;
}
// The printer is needed twice, for the key path and for the fixed secure print check. The forced
// method lands in the record whatever nPreserveOutputMethod says, since that is tested only in
// Auth_LoadSettings.
int Auth_LoadOutputMethodGroup(HANDLE printer, LPCWSTR vendor, AuthRecord* record,
                               const Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
                               const Cfg_DeviceOptionRow* list) {
  return record ? LoadOutputMethod(BasePath(printer, vendor), printer, record, config, block, list)
                : 0;
}
int Auth_SaveOutputMethodGroup(HANDLE printer, LPCWSTR vendor, const AuthRecord* record) {
  return record ? SaveOutputMethod(BasePath(printer, vendor), record) : 0;
}
int Auth_LoadPassCopyGroup(HANDLE printer, LPCWSTR vendor, AuthRecord* record) {
  return record ? LoadPassCopy(BasePath(printer, vendor), record) : 0;
}
int Auth_SavePassCopyGroup(HANDLE printer, LPCWSTR vendor, const AuthRecord* record) {
  return record ? SavePassCopy(BasePath(printer, vendor), record) : 0;
}
// There is no document to fall back on here: on 0 the record keeps its bHDDSave, whereas
// Auth_LoadSettings would take the value from oemdev.
int Auth_ReadHddSave(HANDLE printer, LPCWSTR vendor, AuthRecord* record) {
  return record ? LoadFlag(BasePath(printer, vendor), kHddSaveGroup, u"HDDSave", &record->bHDDSave)
                : 0;
}
int Auth_WriteHddSave(HANDLE printer, LPCWSTR vendor, const AuthRecord* record) {
  return record ? SaveFlag(BasePath(printer, vendor), kHddSaveGroup, u"HDDSave", record->bHDDSave)
                : 0;
}
int Auth_ReadPopupDocNameDlg(HANDLE printer, LPCWSTR vendor, AuthRecord* record) {
  return record ? LoadFlag(BasePath(printer, vendor), kPopupDocNameGroup, u"PopupDocNameDlg",
                           &record->bPopupDocNameDlg)
                : 0;
}
// Writes just this one value, so a dialog choice can be stored without saving the password groups
// again.
int Auth_WritePopupDocNameDlg(HANDLE printer, LPCWSTR vendor, const AuthRecord* record) {
  return record ? SaveFlag(BasePath(printer, vendor), kPopupDocNameGroup, u"PopupDocNameDlg",
                           record->bPopupDocNameDlg)
                : 0;
}
