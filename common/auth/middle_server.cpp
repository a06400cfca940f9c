/*
 * Moves a printer's login form, the user's answers to it and a few four-byte flags between memory
 * and one registry key. A form is turned item by item into a fixed-size record whose texts are
 * encoded field by field; reading checks the record first and then decodes it, so EncodeItem and
 * DecodeItem must stay mirror images. The answers pass through as finished records, with no
 * encoding here. Readers, writers and deleters open the key anew through StoreKey and keep nothing
 * between calls. Success is 1 for a read but 0 for a write.
 */
#include "common/auth/middle_server.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/auth/store_keys.h"
#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"

namespace {

constexpr char16_t kGroup[] = u"\\Middle Server Setting";
constexpr char16_t kControlInfo[] = u"ControlInfo";
constexpr char16_t kInterimUI[] = u"InterimUI";
constexpr char16_t kInterimUITmp[] = u"InterimUITmp";
constexpr char16_t kUpdateFlag[] = u"UpdateFlag";
constexpr char16_t kUpdateCount[] = u"UpdateCount";
constexpr char16_t kLastUpdateCount[] = u"LastUpdateCount";
constexpr char16_t kResetFlag[] = u"ResetFlag";
constexpr char16_t kRenewalFlag[] = u"RenewalFlag";

// A key of the store, closed when it goes.
class StoreKey {
 public:
  // A failed open leaves key_ null, so callers test IsOpen before using Get. Opening creates a
  // missing key, which means that even a read or a delete can leave an empty key behind.
  StoreKey(HANDLE printer, LPCWSTR vendor) {
    if (!Auth_OpenMiddleServerKey(printer, vendor, &key_)) key_ = nullptr;
  }
  ~StoreKey() {
    if (key_) RegCloseKey(key_);
  }
  // Copying is off because two owners of one handle would both close it in their destructors.
  StoreKey(const StoreKey&) = delete;
  StoreKey& operator=(const StoreKey&) = delete;
  bool IsOpen() const { return key_ != nullptr; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// ---- encoded text fields ----

template <size_t W, size_t C>
WORD Encode(HANDLE printer, const CHAR (&text)[W], size_t take, BYTE (&field)[C]) {
  // W and C are deduced from the arrays, so width and capacity cannot disagree with the real
  // sizes; a plain pointer does not compile here. In every call but the one for the setting
  // identifier take exceeds W, so the source width or the text's NUL sets the limit.
  return Auth_EncodeTextField(printer, text, W, take, field, C);
}

// A number as its decimal text, encoded.
template <size_t C>
WORD EncodeNumber(HANDLE printer, long value, BYTE (&field)[C]) {
  // The longest 32-bit value, "-2147483648", has 11 characters and so fits even the smallest field
  // used here, where capacity 17 leaves 16 bytes for text.
  CHAR digits[24];
  std::snprintf(digits, sizeof digits, "%ld", value);
  return Auth_EncodeTextField(printer, digits, sizeof digits, sizeof digits, field, C);
}

// The field is writable because decoding works in place and ends by wiping it, so a field can be
// decoded only once.
template <size_t C, size_t W>
void Decode(HANDLE printer, BYTE (&field)[C], WORD length, CHAR (&destination)[W]) {
  Auth_DecodeTextField(printer, field, C, length, destination, W);
}

// A field of length 0 decodes to the empty text, for which strtol gives 0; the caller cannot tell
// that from a stored 0.
template <size_t C>
long DecodeNumber(HANDLE printer, BYTE (&field)[C], WORD length) {
  CHAR digits[C];
  Auth_DecodeTextField(printer, field, C, length, digits, C);
  return std::strtol(digits, nullptr, 10);
}

// ---- items ----

void EncodeEntries(HANDLE printer, const MiddleServerListEntry* entries, BYTE count,
                   ControlInfoEntryList* list) {
  // The count is kept as given and does not steer the loop: all 20 slots are encoded, those past
  // the count too.
  list->nCount = count;
  for (int i = 0; i < MS_LIST_ENTRIES; ++i) {
    ControlInfoListEntry& out = list->Entries[i];
    out.nKeyLen = Encode(printer, entries[i].szKey, 48, out.byKey);
    out.nTextLen = Encode(printer, entries[i].szText, 144, out.byText);
  }
}

// Walks all 20 slots whatever the count says, which also wipes each of them in the record.
void DecodeEntries(HANDLE printer, ControlInfoEntryList* list, BYTE* count,
                   MiddleServerListEntry* entries) {
  *count = list->nCount;
  for (int i = 0; i < MS_LIST_ENTRIES; ++i) {
    ControlInfoListEntry& in = list->Entries[i];
    Decode(printer, in.byKey, in.nKeyLen, entries[i].szKey);
    Decode(printer, in.byText, in.nTextLen, entries[i].szText);
  }
}

// Serves both user name and password items. They share one stored layout, and only the item's type
// tells them apart.
void EncodeUserBlock(HANDLE printer, const MiddleServerUserBlock& in, ControlInfoUserBlock* out) {
  out->nTextLen = Encode(printer, in.szDefault, 400, out->byText);
  out->byCarried = in.byCarried;
  out->nText32Len = Encode(printer, in.szText32, 48, out->byText32);
  out->nText16Len = Encode(printer, in.szText16, 32, out->byText16);
  out->nCharClass = in.nCharClass;
  out->nMinLength = in.nMinLength;
  out->byLast = in.byLast;
}

// Each text comes back with room for its NUL, so one that filled its source array loses the last
// byte: szText16 returns at most 15 of its 16.
void DecodeUserBlock(HANDLE printer, ControlInfoUserBlock* in, MiddleServerUserBlock* out) {
  Decode(printer, in->byText, in->nTextLen, out->szDefault);
  out->byCarried = in->byCarried;
  Decode(printer, in->byText32, in->nText32Len, out->szText32);
  Decode(printer, in->byText16, in->nText16Len, out->szText16);
  out->nCharClass = in->nCharClass;
  out->nMinLength = in->nMinLength;
  out->byLast = in->byLast;
}

// The form item has a separate block for each type, the stored item a single union, so only the
// block chosen by nType is kept and whatever the others hold is dropped. out must arrive zeroed,
// since reserved bytes and unused parts of the union are not written here.
void EncodeItem(HANDLE printer, const MiddleServerFormItem& in, ControlInfoItem* out) {
  out->nKind = in.nKind;
  out->nLabelLen = Encode(printer, in.szLabel, 80, out->byLabel);
  out->nSecondLen = Encode(printer, in.szSecond, 272, out->bySecond);
  out->nKeyLen = Encode(printer, in.szKey, 48, out->byKey);
  out->nVisibility = in.nVisibility;
  out->nShortLen = Encode(printer, in.szShort, 16, out->byShort);
  out->nInputMode = in.nInputMode;
  out->nType = in.nType;
  auto& block = out->Block;
  switch (in.nType) {
    case MS_ITEM_TYPE_TEXT:
      block.Text.nTextLen = Encode(printer, in.Text.szDefault, 400, block.Text.byText);
      block.Text.nEntryStyle = in.Text.nEntryStyle;
      block.Text.nCharClass = in.Text.nCharClass;
      block.Text.nMinLength = in.Text.nMinLength;
      block.Text.byCarried = in.Text.byCarried;
      break;
    case MS_ITEM_TYPE_NUMBER:
      block.Number.nDefaultLen = EncodeNumber(printer, in.Number.nDefault, block.Number.byDefault);
      block.Number.nEntryStyle = in.Number.nEntryStyle;
      block.Number.byCarried = in.Number.byCarried;
      block.Number.nMinimum = in.Number.nMinimum;
      block.Number.nMaximum = in.Number.nMaximum;
      break;
    case MS_ITEM_TYPE_CHOICE:
      block.Choice.nDefaultLen = EncodeNumber(printer, in.Choice.nDefault, block.Choice.byDefault);
      block.Choice.nFirstLen = Encode(printer, in.Choice.szFirst, 48, block.Choice.byFirst);
      block.Choice.nSecondLen = Encode(printer, in.Choice.szSecond, 48, block.Choice.bySecond);
      break;
    case MS_ITEM_TYPE_DATE_TIME: {
      // The order must match the array in DecodeItem, or a day would come back as a month. Encode
      // cannot be used through these pointers because the array sizes are lost; sizeof szMonth
      // stands in for all six, which holds as long as each is 8 bytes wide.
      const CHAR* fields[6] = {in.Date.szMonth,  in.Date.szDay,       in.Date.szHour,
                               in.Date.szMinute, in.Date.szZoneHours, in.Date.szZoneMinutes};
      block.Date.Year.nTextLen = EncodeNumber(printer, in.Date.nYear, block.Date.Year.byText);
      for (int i = 0; i < 6; ++i)
        block.Date.Fields[i].nTextLen =
            Auth_EncodeTextField(printer, fields[i], sizeof in.Date.szMonth, 16,
                                 block.Date.Fields[i].byText, sizeof block.Date.Fields[i].byText);
      // These two lie beside the date block in the form item but inside it in the record, so they
      // survive only for date items.
      block.Date.nDateFormat = in.nDateFormat;
      block.Date.bNoDefault = in.bNoDefault;
      break;
    }
    case MS_ITEM_TYPE_NOTE:
      // A note borrows the text block and leaves its entry style, character class and minimum
      // length at 0.
      block.Text.nTextLen = Encode(printer, in.szNote, 400, block.Text.byText);
      break;
    case MS_ITEM_TYPE_LIST:
      block.List.nDefaultKeyLen =
          Encode(printer, in.List.szDefaultKey, 48, block.List.byDefaultKey);
      block.List.byCarried = in.List.byCarried;
      EncodeEntries(printer, in.List.Entries, in.List.nCount, &block.List.List);
      break;
    case MS_ITEM_TYPE_TABLE:
      block.Table.nColumns = in.Table.nColumns;
      for (int i = 0; i < MS_TABLE_COLUMNS; ++i)
        block.Table.nColumnLen[i] =
            Encode(printer, in.Table.szColumns[i], 48, block.Table.byColumns[i]);
      block.Table.byCarried = in.Table.byCarried;
      EncodeEntries(printer, in.Table.Entries, in.Table.nCount, &block.Table.List);
      break;
    case MS_ITEM_TYPE_USER_NAME:
      EncodeUserBlock(printer, in.User, &block.User);
      break;
    case MS_ITEM_TYPE_PASSWORD:
      EncodeUserBlock(printer, in.Password, &block.User);
      break;
    // Type 8 and unknown types keep just the common fields above, and DecodeItem ends in the same
    // empty case for them.
    default:
      break;
  }
}

// Fills only the block of the item's type, so out must be zeroed beforehand or old data would
// remain in the other blocks. The encoded texts of in are wiped on the way.
void DecodeItem(HANDLE printer, ControlInfoItem* in, MiddleServerFormItem* out) {
  out->nKind = in->nKind;
  Decode(printer, in->byLabel, in->nLabelLen, out->szLabel);
  Decode(printer, in->bySecond, in->nSecondLen, out->szSecond);
  Decode(printer, in->byKey, in->nKeyLen, out->szKey);
  out->nVisibility = in->nVisibility;
  Decode(printer, in->byShort, in->nShortLen, out->szShort);
  out->nInputMode = in->nInputMode;
  out->nType = in->nType;
  auto& block = in->Block;
  switch (in->nType) {
    case MS_ITEM_TYPE_TEXT:
      Decode(printer, block.Text.byText, block.Text.nTextLen, out->Text.szDefault);
      out->Text.nEntryStyle = block.Text.nEntryStyle;
      out->Text.nCharClass = block.Text.nCharClass;
      out->Text.nMinLength = block.Text.nMinLength;
      out->Text.byCarried = block.Text.byCarried;
      break;
    case MS_ITEM_TYPE_NUMBER:
      // EncodeItem wrote this text from an int32_t, so the narrowing loses nothing for a record it
      // made.
      out->Number.nDefault = static_cast<int32_t>(
          DecodeNumber(printer, block.Number.byDefault, block.Number.nDefaultLen));
      out->Number.nEntryStyle = block.Number.nEntryStyle;
      out->Number.byCarried = block.Number.byCarried;
      out->Number.nMinimum = block.Number.nMinimum;
      out->Number.nMaximum = block.Number.nMaximum;
      break;
    case MS_ITEM_TYPE_CHOICE:
      // Any nonzero number becomes 1, which keeps the result within the two choices: "2" gives 1,
      // an empty text 0.
      out->Choice.nDefault =
          DecodeNumber(printer, block.Choice.byDefault, block.Choice.nDefaultLen) != 0 ? 1 : 0;
      Decode(printer, block.Choice.byFirst, block.Choice.nFirstLen, out->Choice.szFirst);
      Decode(printer, block.Choice.bySecond, block.Choice.nSecondLen, out->Choice.szSecond);
      break;
    case MS_ITEM_TYPE_DATE_TIME: {
      CHAR* fields[6] = {out->Date.szMonth,  out->Date.szDay,       out->Date.szHour,
                         out->Date.szMinute, out->Date.szZoneHours, out->Date.szZoneMinutes};
      out->Date.nYear = static_cast<int16_t>(
          DecodeNumber(printer, block.Date.Year.byText, block.Date.Year.nTextLen));
      for (int i = 0; i < 6; ++i)
        Auth_DecodeTextField(printer, block.Date.Fields[i].byText,
                             sizeof block.Date.Fields[i].byText, block.Date.Fields[i].nTextLen,
                             fields[i], sizeof out->Date.szMonth);
      out->nDateFormat = block.Date.nDateFormat;
      out->bNoDefault = block.Date.bNoDefault;
      break;
    }
    case MS_ITEM_TYPE_NOTE:
      Decode(printer, block.Text.byText, block.Text.nTextLen, out->szNote);
      break;
    case MS_ITEM_TYPE_LIST:
      Decode(printer, block.List.byDefaultKey, block.List.nDefaultKeyLen, out->List.szDefaultKey);
      out->List.byCarried = block.List.byCarried;
      DecodeEntries(printer, &block.List.List, &out->List.nCount, out->List.Entries);
      break;
    case MS_ITEM_TYPE_TABLE:
      out->Table.nColumns = block.Table.nColumns;
      for (int i = 0; i < MS_TABLE_COLUMNS; ++i)
        Decode(printer, block.Table.byColumns[i], block.Table.nColumnLen[i],
               out->Table.szColumns[i]);
      out->Table.byCarried = block.Table.byCarried;
      DecodeEntries(printer, &block.Table.List, &out->Table.nCount, out->Table.Entries);
      break;
    case MS_ITEM_TYPE_USER_NAME:
      DecodeUserBlock(printer, &block.User, &out->User);
      break;
    case MS_ITEM_TYPE_PASSWORD:
      DecodeUserBlock(printer, &block.User, &out->Password);
      break;
    default:
      break;
  }
}

// The exact comparison of doubles works because the writer stores the same constant, bit for bit.
// memcpy is used since a packed record promises no alignment. The magic is compared over 4 bytes
// because its NUL is not stored.
bool IsValidControlInfo(const ControlInfoRecord& record) {
  double version = 0;
  std::memcpy(&version, &record.Version, sizeof version);
  return std::memcmp(record.Magic, MS_CONTROL_INFO_MAGIC, 4) == 0 &&
         version == MS_CONTROL_INFO_VERSION;
}

// ---- whole values ----

int ReadRecord(HANDLE printer, LPCWSTR vendor, LPCWSTR name, InterimUIRecord* record) {
  if (!record) return 0;
  StoreKey key(printer, vendor);
  return key.IsOpen() && Auth_ReadTypedValue(key.Get(), name, REG_BINARY, record, sizeof *record) ==
                             sizeof *record
             ? 1
             : 0;
}

// A null record answers 1 here but 0 in ReadRecord: both mean failure under their opposite
// conventions.
int WriteRecord(HANDLE printer, LPCWSTR vendor, LPCWSTR name, const InterimUIRecord* record) {
  if (!record) return 1;
  StoreKey key(printer, vendor);
  return key.IsOpen() && Auth_WriteBinaryValue(key.Get(), name, record, sizeof *record) ? 0 : 1;
}

// The outcome is not reported: a missing value, a failed open and a failed delete all look the
// same to the caller.
void DeleteValue(HANDLE printer, LPCWSTR vendor, LPCWSTR name) {
  StoreKey key(printer, vendor);
  if (key.IsOpen()) RegDeleteValueW(key.Get(), name);
}

int ReadFlag(HANDLE printer, LPCWSTR vendor, LPCWSTR name, DWORD* value) {
  StoreKey key(printer, vendor);
  return key.IsOpen() && Auth_ReadFourBytes(key.Get(), name, value) ? 1 : 0;
}

// The counters: the key is opened a second time when the first attempt
// fails.
int WriteCounter(HANDLE printer, LPCWSTR vendor, LPCWSTR name, DWORD value) {
  StoreKey first(printer, vendor);
  if (first.IsOpen()) return Auth_WriteDwordValue(first.Get(), name, value) ? 0 : 1;
  // Only a failed open is tried again; a failed write through an open key answers 1 at once.
  StoreKey second(printer, vendor);
  return second.IsOpen() && Auth_WriteDwordValue(second.Get(), name, value) ? 0 : 1;
}

// Replaces the value whatever type it had: delete, open again, write.
int ReplaceFlag(HANDLE printer, LPCWSTR vendor, LPCWSTR name, DWORD type, DWORD value) {
  {
    // The inner scope closes this handle before the key is opened again. If that second open or
    // the write fails, the old value is already gone and ReadFlag finds nothing.
    StoreKey key(printer, vendor);
    if (key.IsOpen()) RegDeleteValueW(key.Get(), name);
  }
  StoreKey key(printer, vendor);
  return key.IsOpen() &&
                 RegSetValueExW(key.Get(), name, 0, type, reinterpret_cast<const BYTE*>(&value),
                                sizeof value) == ERROR_SUCCESS
             ? 0
             : 1;
}

}  // namespace

// The result 0 covers a null field, a null text and a refused encoding alike. The callers here
// store the length as it comes and go on with the next field, so one refused text does not stop a
// form from being saved.
WORD Auth_EncodeTextField(HANDLE printer, const CHAR* text, size_t width, size_t take, BYTE* field,
                          DWORD capacity) {
  if (!field || capacity == 0) return 0;
  std::memset(field, 0, capacity);
  if (!text) return 0;
  // A 32-byte key array holding "user", with take 48 and capacity 49, gives min(4, 48, 48) = 4.
  // The capacity - 1 bound keeps at least one zero byte behind the text; the cipher call passes no
  // text length, so that zero is what marks the end.
  size_t n = std::min({strnlen(text, width), take, static_cast<size_t>(capacity - 1)});
  std::memcpy(field, text, n);
  DWORD length = Crypt_EncryptAesText(printer, field, capacity);
  // The last test protects the cast to WORD: a length of 0x10000 would turn into 0. A refused text
  // later reads back as empty, because the decoder skips length 0.
  if (length == 0 || length > capacity || length > 0xFFFF) {
    Crypt_Wipe(field, capacity);
    return 0;
  }
  return static_cast<WORD>(length);
}

void Auth_DecodeTextField(HANDLE printer, BYTE* field, DWORD capacity, WORD length,
                          CHAR* destination, size_t width) {
  if (!destination || width == 0) return;
  std::memset(destination, 0, width);
  if (!field || capacity == 0) return;
  if (length > 0) {
    // The length may come straight from the registry, so it is bounded first: 60000 for a 49-byte
    // field is passed on as 49.
    DWORD clear = Crypt_DecryptAesText(printer, field, std::min<DWORD>(length, capacity), capacity);
    // width - 1 keeps the destination's last zero byte as its NUL, and strnlen then drops whatever
    // follows the first NUL in the decoded bytes.
    size_t n = std::min({static_cast<size_t>(clear), static_cast<size_t>(capacity), width - 1});
    n = strnlen(reinterpret_cast<const CHAR*>(field), n);
    std::memcpy(destination, field, n);
  }
  // After decoding, the field itself holds clear text, possibly a password, so it must not outlive
  // the copy.
  Crypt_Wipe(field, capacity);
}

int Auth_OpenMiddleServerKey(HANDLE printer, LPCWSTR vendor, HKEY* key) {
  if (!key) return 0;
  *key = nullptr;
  std::u16string base;
  if (!Auth_BuildPrinterKeyPath(printer, vendor, &base)) return 0;
  // Release takes the handle out of group so that it stays open after this function; from then on
  // the caller must close it, as StoreKey does.
  Auth_GroupKey group(base, kGroup);
  *key = group.Release();
  return *key ? 1 : 0;
}

int Auth_WriteControlInfo(HANDLE printer, int32_t renewal, const MiddleServerForm* form) {
  if (!form) return 1;
  // The parentheses zero all 54,752 bytes. Reserved bytes, unused items and the NUL after szFormId
  // rely on that. Allocation failure becomes the return value 1 instead of an exception.
  std::unique_ptr<ControlInfoRecord> record(new (std::nothrow) ControlInfoRecord());
  if (!record) return 1;
  // The form is kept under the null vendor's key. Flags written with a different vendor name land
  // under another key and do not belong to this form.
  StoreKey key(printer, nullptr);
  if (!key.IsOpen()) return 1;
  ControlInfoRecord* r = record.get();
  std::memcpy(r->Magic, MS_CONTROL_INFO_MAGIC, 4);
  const double version = MS_CONTROL_INFO_VERSION;
  std::memcpy(&r->Version, &version, sizeof version);
  r->nRenewal = renewal;
  std::memcpy(r->szFormId, form->szFormId, strnlen(form->szFormId, sizeof r->szFormId - 1));
  // The count stays as the device sent it: 14 items give nCount 14 with only Items[0] to Items[9]
  // filled.
  r->nCount = form->nCount;
  const int kept = std::min<int>(form->nCount, MS_KEPT_ITEMS);
  for (int i = 0; i < kept; ++i) EncodeItem(printer, form->Items[i], &r->Items[i]);
  // The source array has 934 bytes, so here take is the real limit: up to 48 bytes are encoded, of
  // which reading returns at most 31.
  r->nSettingIdLen = Encode(printer, form->szSettingId, 48, r->bySettingId);
  bool written = Auth_WriteBinaryValue(key.Get(), kControlInfo, r, sizeof *r);
  Crypt_Wipe(r, sizeof *r);
  return written ? 0 : 1;
}

int Auth_ReadControlInfo(HANDLE printer, MiddleServerForm* form) {
  std::unique_ptr<ControlInfoRecord> record(new (std::nothrow) ControlInfoRecord());
  if (!record) return 0;
  StoreKey key(printer, nullptr);
  if (!key.IsOpen()) return 0;
  ControlInfoRecord* r = record.get();
  // A value of the wrong size or type leaves the renewal flag alone; only a full-size record that
  // fails the next check deletes it.
  if (Auth_ReadTypedValue(key.Get(), kControlInfo, REG_BINARY, r, sizeof *r) != sizeof *r) return 0;
  if (!IsValidControlInfo(*r)) {
    // The next device query then fetches the form again.
    RegDeleteValueW(key.Get(), kRenewalFlag);
    return 0;
  }
  // Without a form the call is a pure validity check. The form is first changed here, so every
  // failure above leaves it as it was.
  if (form) {
    std::memset(form->szFormId, 0, sizeof form->szFormId);
    std::memcpy(form->szFormId, r->szFormId, strnlen(r->szFormId, sizeof form->szFormId - 1));
    // Clears the count and all 100 item slots, as DecodeItem requires. With a stored count of 14,
    // nCount becomes 14 while Items[10] to Items[13] stay zero, so code that walks the form must
    // also stop at MS_KEPT_ITEMS.
    std::memset(&form->nCount, 0,
                offsetof(MiddleServerForm, szSettingId) - offsetof(MiddleServerForm, nCount));
    form->nCount = r->nCount;
    const int kept = std::min<int>(r->nCount, MS_KEPT_ITEMS);
    for (int i = 0; i < kept; ++i) DecodeItem(printer, &r->Items[i], &form->Items[i]);
    // The identifier keeps 31 characters, as the form's id does.
    std::memset(form->szSettingId, 0, sizeof form->szSettingId);
    Auth_DecodeTextField(printer, r->bySettingId, sizeof r->bySettingId, r->nSettingIdLen,
                         form->szSettingId, sizeof form->szFormId);
  }
  Crypt_Wipe(r, sizeof *r);
  return 1;
}

// Only the form goes; the answers and flags under the same key stay.
void Auth_DeleteControlInfo(HANDLE printer) {
  DeleteValue(printer, nullptr, kControlInfo);
}

// Nothing but the size is checked. Count, types and lengths arrive as stored, and the caller must
// bound them before using them as indexes or sizes.
int Auth_ReadInterimUI(HANDLE printer, LPCWSTR vendor, InterimUIRecord* record) {
  return ReadRecord(printer, vendor, kInterimUI, record);
}
int Auth_ReadInterimUITmp(HANDLE printer, LPCWSTR vendor, InterimUIRecord* record) {
  return ReadRecord(printer, vendor, kInterimUITmp, record);
}
// The record is written as it stands, so the caller must have encoded its texts, passwords
// included, beforehand.
int Auth_WriteInterimUI(HANDLE printer, LPCWSTR vendor, const InterimUIRecord* record) {
  return WriteRecord(printer, vendor, kInterimUI, record);
}
int Auth_WriteInterimUITmp(HANDLE printer, LPCWSTR vendor, const InterimUIRecord* record) {
  return WriteRecord(printer, vendor, kInterimUITmp, record);
}
void Auth_DeleteInterimUI(HANDLE printer, LPCWSTR vendor) {
  DeleteValue(printer, vendor, kInterimUI);
}
void Auth_DeleteInterimUITmp(HANDLE printer, LPCWSTR vendor) {
  DeleteValue(printer, vendor, kInterimUITmp);
}

int Auth_ReadUpdateFlag(HANDLE printer, LPCWSTR vendor, DWORD* value) {
  return ReadFlag(printer, vendor, kUpdateFlag, value);
}
int Auth_ReadUpdateCount(HANDLE printer, LPCWSTR vendor, DWORD* value) {
  return ReadFlag(printer, vendor, kUpdateCount, value);
}
int Auth_ReadLastUpdateCount(HANDLE printer, LPCWSTR vendor, DWORD* value) {
  return ReadFlag(printer, vendor, kLastUpdateCount, value);
}
int Auth_ReadResetFlag(HANDLE printer, LPCWSTR vendor, DWORD* value) {
  return ReadFlag(printer, vendor, kResetFlag, value);
}
int Auth_ReadRenewalFlag(HANDLE printer, LPCWSTR vendor, DWORD* value) {
  return ReadFlag(printer, vendor, kRenewalFlag, value);
}

// This flag takes the counters' route, with a second try at opening the key and no delete
// beforehand.
int Auth_WriteUpdateFlag(HANDLE printer, LPCWSTR vendor, DWORD value) {
  return WriteCounter(printer, vendor, kUpdateFlag, value);
}
int Auth_WriteUpdateCount(HANDLE printer, LPCWSTR vendor, DWORD value) {
  return WriteCounter(printer, vendor, kUpdateCount, value);
}
int Auth_WriteLastUpdateCount(HANDLE printer, LPCWSTR vendor, DWORD value) {
  return WriteCounter(printer, vendor, kLastUpdateCount, value);
}
int Auth_WriteResetFlag(HANDLE printer, LPCWSTR vendor, DWORD value) {
  return ReplaceFlag(printer, vendor, kResetFlag, REG_DWORD, value);
}
// The four bytes of the DWORD are stored in memory order. ReadFlag does not look at the type, so
// Auth_ReadRenewalFlag gets the same number back.
int Auth_WriteRenewalFlag(HANDLE printer, LPCWSTR vendor, DWORD value) {
  return ReplaceFlag(printer, vendor, kRenewalFlag, REG_BINARY, value);
}
// Leaves the same state as Auth_ReadControlInfo does after meeting a bad record: the next
// Auth_ReadRenewalFlag for that key answers 0.
void Auth_DeleteRenewalFlag(HANDLE printer, LPCWSTR vendor) {
  DeleteValue(printer, vendor, kRenewalFlag);
}
