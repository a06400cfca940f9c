// The sections of the printer-side stores that only settings files carry:
// the Excel job control value, device options, the tray table, device
// acquisition with the driver's account and SNMP community, the initial
// settings, Lanternix and the custom papers.
#include <cstring>
#include <iterator>
#include <string>

#include "common/crypt/cipher.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "uiproc/easyset/list_sections.h"
#include "uiproc/easyset/section_fields.h"

namespace {

// Moves a record's printer-side settings to or from the text of a settings file, one function per
// group of keys, in the direction the caller passes. Field tables tie each key to a kind and an
// offset for the shared SetFile_Move helpers, while counts and secrets have code of their own.
// Each section gathers its results in one SetFile_Outcome, so a failing step does not stop the
// later ones. Secrets are written out straight from the printer's data, but reading puts them only
// into the record; SetFile_StoreDeviceSecrets has to be called afterwards to store them on the
// printer.
BOOL Failed(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Clamps a signed count to 0..room so that it can bound a loop over a fixed array. The sign is
// tested first, because -1 cast to DWORD would be 4294967295 and pass as a full table. With a room
// of 8, -1 gives 0, 5 gives 5 and 20 gives 8.
DWORD RowsOf(int32_t count, DWORD room) {
  if (count <= 0) return 0;
  return static_cast<DWORD>(count) < room ? static_cast<DWORD>(count) : room;
}

// The offsets count from the start of DMode_DeviceOptionBlock, so these fields need a base pointer
// to that block, not to the record.
#define BLOCK(key, kind, size, member, offset) \
  SETFILE_FIELD(key, u"", kind, size, DMode_DeviceOptionBlock, member, offset)

// Describes the first option only; the section copies it and moves the offset on for each further
// one.
constexpr SetFile_Field kOptionValue =
    SETFILE_FIELD(u"Option", u"", S4, 0, DMode_DeviceOptionBlock, nOptionValue[0], 6984);

// The six keys of a tray, on the tray's row of the tray table.
#define TRAY(key, kind, member, offset) \
  SETFILE_FIELD(key, u"", kind, 0, DMode_TrayRow, TrayInfo.member, 36 + (offset))
// The macro adds the 36 bytes in front of TrayInfo, so PaperType at 4 lies at byte 40 of its row.
// The base pointer must be the row itself.
constexpr SetFile_Field kTray[] = {
    TRAY(u"PaperSize", S2, nPaperSize, 0), TRAY(u"PaperDir", S2, nFeed, 2),
    TRAY(u"PaperType", S2, nMediaType, 4), TRAY(u"PaperWeight", S2, nWeight, 6),
    TRAY(u"PaperColor", S2, nColor, 8),    TRAY(u"PaperPrePunched", U1, byPunched, 10),
};
#undef TRAY

// The two secrets of the same section are not in this table, because they need hexadecimal coding
// and wiping.
constexpr SetFile_Field kAcquisition[] = {
    BLOCK(u"AutoAcquisition", S2, 0, nAutoAcquisition, 6848),
    BLOCK(u"CustomAcquisition", U1, 0, byFixedAddress, 6850),
    BLOCK(u"IPAddress", W, 64, szFixedAddress, 6852),
};

constexpr SetFile_Field kInitial[] = {
    BLOCK(u"EMFSpool", S2, 0, nEMFSpool, 7240),
    BLOCK(u"DisplayConstMsg", S2, 0, nShowConstraintMsg, 7242),
    BLOCK(u"UseServerForm", S2, 0, nUseServerForms, 7244),
    BLOCK(u"FirstSheetAll", S2, 0, nFirstSheetAll, 7246),
    BLOCK(u"HardSecurityMode", S2, 0, nHardSecurity, 7248),
};

constexpr SetFile_Field kLanternix = BLOCK(u"Lanternix", U1, 0, byWebConnect, 6846);
#undef BLOCK

#define PAPER(key, suffix, kind, size, member, offset) \
  SETFILE_FIELD(key, suffix, kind, size, Cfg_CustomPaperEntry, member, offset)
// The four image keys share a name and differ by their suffix. The name takes 36 characters of two
// bytes, which is why the width starts at 72.
constexpr SetFile_Field kCustomPaper[] = {
    PAPER(u"name", u"", W, 36, szName, 0),
    PAPER(u"width", u"", S4, 0, nWidth, 72),
    PAPER(u"length", u"", S4, 0, nLength, 76),
    PAPER(u"image", u".left", S4, 0, nImageableLeft, 80),
    PAPER(u"image", u".top", S4, 0, nImageableTop, 84),
    PAPER(u"image", u".right", S4, 0, nImageableRight, 88),
    PAPER(u"image", u".bottom", S4, 0, nImageableBottom, 92),
    PAPER(u"paper", u"", S2, 0, wPaperId, 96),
    PAPER(u"unit", u"", S2, 0, wValue, 98),
};
#undef PAPER

// ---- hexadecimal secrets ----

// Longest texts of the two keys: two digits a byte.
constexpr DWORD kAccountDigits = 146;    // 73 bytes
constexpr DWORD kCommunityDigits = 162;  // 81 bytes

// Writes the high half of each byte first, so the bytes 0A F3 become "0AF3". The result still
// spells out the secret, so the caller wipes it after use.
std::u16string Hex(const BYTE* bytes, DWORD count) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text;
  for (DWORD i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

// Accepts both letter cases, although Hex writes capitals only. Digits give 0 to 15, so -1 cannot
// be mistaken for one.
int DigitValue(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Decodes the key's text into at most room bytes: the count, or -1 for a
// text that is not pairs of hexadecimal digits or holds more than
// maxDigits of them. The decoded bytes are wiped on failure.
int DecodeHex(SetFile_Text* text, LPCWSTR key, DWORD maxDigits, BYTE* out, DWORD room,
              SetFile_Outcome* outcome) {
  // The length scan below is bounded by the buffer size as well as by the terminator, so a text
  // that fills the buffer is still measured inside it.
  WCHAR digits[SETFILE_STRING_BUFFER_CHARS] = {};
  const BOOL ok = SetFile_GetString(text, u"AcquistionSetting", key, digits, std::size(digits));
  outcome->Note(ok);
  size_t n = 0;
  while (n < std::size(digits) && digits[n]) ++n;
  int count = -1;
  // n / 2 is held against room so that the loop cannot write past out. An empty text passes and
  // decodes to 0 bytes, which is a result and not a failure.
  if (ok && n % 2 == 0 && n <= maxDigits && n / 2 <= room) {
    count = 0;
    for (size_t i = 0; i < n; i += 2) {
      const int high = DigitValue(digits[i]);
      const int low = DigitValue(digits[i + 1]);
      // One bad character rejects the whole text; the bytes already stored in out are cleared
      // below.
      if (high < 0 || low < 0) {
        count = -1;
        break;
      }
      // For "4F" the halves are 4 and 15, which gives 4 * 16 + 15 = 79.
      out[count++] = static_cast<BYTE>(high << 4 | low);
    }
  }
  if (count < 0) Crypt_Wipe(out, room);
  // The digits are the secret in another form, so they are wiped after success as well.
  Crypt_Wipe(digits, sizeof digits);
  return count;
}

// Writes the stored bytes as hexadecimal; two quotes when none could be
// read; nothing when they do not fit the key's text.
void WriteHex(SetFile_Text* text, LPCWSTR key, const BYTE* bytes, int count, DWORD maxDigits,
              SetFile_Outcome* outcome) {
  // The count comes from stored data and may be negative or too large, so it is checked before Hex
  // reads that many bytes. With 146 digits allowed, 73 bytes pass, while 74 leave the key
  // unwritten without noting a failure.
  if (count < 0 || static_cast<DWORD>(count) * 2 > maxDigits) return;
  std::u16string hex = Hex(bytes, static_cast<DWORD>(count));
  outcome->Note(SetFile_SetString(text, u"AcquistionSetting", key, hex.c_str()));
  Crypt_Wipe(hex.data(), hex.size() * sizeof(char16_t));
}

// Reads the printer's own data; what record->Secrets holds plays no part. Without a printer, or
// when a value cannot be read, WriteHex still gets a count of 0 and writes the key with an empty
// text.
void WriteSecrets(SetFile_Text* text, HANDLE printer, SetFile_Outcome* outcome) {
  BYTE account[EASYSET_ACCOUNT_BYTES] = {};
  DWORD type = 0, needed = 0;
  // The length field sits at a fixed place, so only a value of exactly the expected size is
  // accepted. Any other is cleared whole, which makes the length read below 0.
  if (!printer ||
      GetPrinterDataW(printer, const_cast<LPWSTR>(EASYSET_ACCOUNT_VALUE), &type, account,
                      sizeof account, &needed) != ERROR_SUCCESS ||
      needed != sizeof account)
    Crypt_Wipe(account, sizeof account);
  int16_t length = 0;
  // Copied instead of cast, since a place inside a byte array need not be aligned for an int16_t.
  std::memcpy(&length, account + EASYSET_ACCOUNT_LENGTH_AT, sizeof length);
  WriteHex(text, u"CrossAPIDrvUserPass", account, length, kAccountDigits, outcome);
  Crypt_Wipe(account, sizeof account);

  BYTE community[EASYSET_COMMUNITY_BYTES] = {};
  needed = 0;
  // The community carries no length field: the byte count the spooler returns is its length, and
  // this stays 0 when the read fails.
  int stored = 0;
  if (printer && GetPrinterDataW(printer, const_cast<LPWSTR>(EASYSET_COMMUNITY_VALUE), &type,
                                 community, sizeof community, &needed) == ERROR_SUCCESS)
    stored = static_cast<int>(needed);
  WriteHex(text, u"ReadCommunityName", community, stored, kCommunityDigits, outcome);
  Crypt_Wipe(community, sizeof community);
}

// A value that does not decode marks the file as damaged and is not taken:
// the printer keeps the secret it has (an import would otherwise store an
// empty one in its place).
void ReadSecrets(SetFile_Text* text, EasySet_DeviceSecrets* secrets, SetFile_Outcome* outcome) {
  if (SetFile_HasValue(text, u"AcquistionSetting", u"CrossAPIDrvUserPass")) {
    // One byte shorter than the space in front of the length field, so the byte before that field
    // stays zero after the copy.
    BYTE account[EASYSET_ACCOUNT_LENGTH_AT - 1] = {};
    const int count =
        DecodeHex(text, u"CrossAPIDrvUserPass", kAccountDigits, account, sizeof account, outcome);
    if (count < 0) {
      // DecodeHex notes only whether the text could be read, so a text that was read but does not
      // decode is noted here.
      outcome->Note(Failed(ERROR_INVALID_DATA));
    } else {
      // Cleared first so that a shorter secret leaves no tail of a longer one: 5 new bytes over 9
      // old ones would keep 4 of them.
      Crypt_Wipe(secrets->Account, sizeof secrets->Account);
      std::memcpy(secrets->Account, account, static_cast<size_t>(count));
      const auto length = static_cast<int16_t>(count);
      std::memcpy(secrets->Account + EASYSET_ACCOUNT_LENGTH_AT, &length, sizeof length);
      // Set once the bytes and their length are in place; SetFile_StoreDeviceSecrets skips the
      // account without it.
      secrets->bAccountRead = TRUE;
    }
    Crypt_Wipe(account, sizeof account);
  }
  if (SetFile_HasValue(text, u"AcquistionSetting", u"ReadCommunityName")) {
    BYTE community[sizeof secrets->Community] = {};
    const int count = DecodeHex(text, u"ReadCommunityName", kCommunityDigits, community,
                                sizeof community, outcome);
    if (count < 0) {
      outcome->Note(Failed(ERROR_INVALID_DATA));
    } else {
      Crypt_Wipe(secrets->Community, sizeof secrets->Community);
      std::memcpy(secrets->Community, community, static_cast<size_t>(count));
      // Kept beside the bytes because the printer's value is later stored at exactly this size.
      secrets->nCommunityBytes = static_cast<DWORD>(count);
      secrets->bCommunityRead = TRUE;
    }
    Crypt_Wipe(community, sizeof community);
  }
}

}  // namespace

// The DWORD travels through a signed copy, which is what SetFile_MoveCount works on. Without the
// copy back, a value read from the file would be lost.
BOOL SetFile_ExcelJobCtrlSection(SetFile_Text* text, EasySet_Record* record, int direction) {
  if (!text || !record) return Failed(ERROR_INVALID_PARAMETER);
  SetFile_Outcome outcome;
  auto value = static_cast<int32_t>(record->nExcelJobCtrl);
  SetFile_MoveCount(text, u"ExcelJobCtrl", u"ExcelJobCtrl", &value, direction, &outcome);
  record->nExcelJobCtrl = static_cast<DWORD>(value);
  return outcome.Finish();
}

BOOL SetFile_DeviceOptionSection(SetFile_Text* text, EasySet_Record* record, int direction) {
  if (!text || !record) return Failed(ERROR_INVALID_PARAMETER);
  SetFile_Outcome outcome;
  DMode_DeviceOptionBlock& block = record->DeviceOptions;
  auto count = static_cast<int32_t>(block.nDeviceOptionCount);
  // Limited before it goes into the text, so that the file does not announce more options than the
  // rows written after it.
  if (direction == SETFILE_WRITE)
    count = static_cast<int32_t>(RowsOf(count, DMODE_DEVICE_OPTIONS_MAX));
  SetFile_MoveCount(text, u"DeviceOption", u"OptionCount", &count, direction, &outcome);
  // On reading, the count now comes from the file, so it is limited again before it steers the
  // loop through the block.
  const DWORD rows = RowsOf(count, DMODE_DEVICE_OPTIONS_MAX);
  BYTE* base = reinterpret_cast<BYTE*>(&block);
  for (DWORD u = 1; u <= rows; ++u) {
    SetFile_Field field = kOptionValue;
    // Options lie one DWORD apart: option 1 is at 6984 and option 3 at 6984 + 2 * 4 = 6992.
    field.offset = static_cast<uint16_t>(kOptionValue.offset + (u - 1) * sizeof(DWORD));
    SetFile_MoveField(text, u"DeviceOption", field, static_cast<int>(u), base, direction, &outcome);
  }
  if (direction == SETFILE_READ) block.nDeviceOptionCount = rows;
  return outcome.Finish();
}

BOOL SetFile_TrayTableSection(SetFile_Text* text, EasySet_Record* record, int direction) {
  if (!text || !record) return Failed(ERROR_INVALID_PARAMETER);
  SetFile_Outcome outcome;
  // Keys number the trays from 1, the array from 0. No count key exists, so the full table is
  // moved in both directions.
  for (int tray = 1; tray <= DMODE_TRAY_ROWS; ++tray)
    SetFile_MoveFields(text, u"SourceTraySetting", kTray, std::size(kTray), tray,
                       reinterpret_cast<BYTE*>(&record->DeviceOptions.TrayRows[tray - 1]),
                       direction, &outcome);
  return outcome.Finish();
}

// The printer handle is used only for writing; reading leaves the device alone and fills
// record->Secrets.
BOOL SetFile_AcquisitionSection(SetFile_Text* text, EasySet_Record* record, int direction,
                                HANDLE printer) {
  if (!text || !record) return Failed(ERROR_INVALID_PARAMETER);
  SetFile_Outcome outcome;
  SetFile_MoveFields(text, u"AcquistionSetting", kAcquisition, std::size(kAcquisition), 0,
                     reinterpret_cast<BYTE*>(&record->DeviceOptions), direction, &outcome);
  if (direction == SETFILE_WRITE)
    WriteSecrets(text, printer, &outcome);
  else
    ReadSecrets(text, &record->Secrets, &outcome);
  return outcome.Finish();
}

BOOL SetFile_InitialSettingSection(SetFile_Text* text, EasySet_Record* record, int direction) {
  if (!text || !record) return Failed(ERROR_INVALID_PARAMETER);
  SetFile_Outcome outcome;
  // The row number is 0 because these keys occur once; trays, options and papers count from 1.
  SetFile_MoveFields(text, u"InitialSetting", kInitial, std::size(kInitial), 0,
                     reinterpret_cast<BYTE*>(&record->DeviceOptions), direction, &outcome);
  return outcome.Finish();
}

BOOL SetFile_LanternixSection(SetFile_Text* text, EasySet_Record* record, int direction) {
  if (!text || !record) return Failed(ERROR_INVALID_PARAMETER);
  SetFile_Outcome outcome;
  SetFile_MoveField(text, u"Lanternix", kLanternix, 0,
                    reinterpret_cast<BYTE*>(&record->DeviceOptions), direction, &outcome);
  return outcome.Finish();
}

BOOL SetFile_CustomPaperSection(SetFile_Text* text, EasySet_Record* record, int direction) {
  if (!text || !record) return Failed(ERROR_INVALID_PARAMETER);
  SetFile_Outcome outcome;
  Cfg_CustomPaperData& papers = record->CustomPaper;
  int32_t count = papers.nUserCount;
  if (direction == SETFILE_WRITE)
    count = static_cast<int32_t>(RowsOf(count, CFG_CUSTOM_PAPER_ENTRIES));
  // The count is a 16-bit field: a larger number fails the key.
  const SetFile_Field countField =
      SETFILE_FIELD(u"PaperCount", u"", S2, 0, Cfg_CustomPaperData, nUserCount, 0);
  // This local can stand in for the whole structure because the field's offset is 0. The record
  // keeps its old count until the rows have been moved.
  auto countBytes = static_cast<int16_t>(count);
  SetFile_MoveField(text, u"CustomPaper", countField, 0, reinterpret_cast<BYTE*>(&countBytes),
                    direction, &outcome);
  // A count of -3 from the file moves no papers, and one above the table's size is cut to it, so
  // Entries[n - 1] stays inside the array.
  const DWORD rows = RowsOf(countBytes, CFG_CUSTOM_PAPER_ENTRIES);
  for (DWORD n = 1; n <= rows; ++n)
    SetFile_MoveFields(text, u"CustomPaper", kCustomPaper, std::size(kCustomPaper),
                       static_cast<int>(n), reinterpret_cast<BYTE*>(&papers.Entries[n - 1]),
                       direction, &outcome);
  // Entries past this count keep what they held before, so the count alone separates current
  // papers from stale ones.
  if (direction == SETFILE_READ) papers.nUserCount = static_cast<SHORT>(rows);
  return outcome.Finish();
}

// Finishes an import by writing just the secrets whose read flag is set, so the printer keeps its
// value for the others. The second write is tried even when the first fails; if both fail, the
// community's error is returned.
BOOL SetFile_StoreDeviceSecrets(HANDLE printer, const EasySet_Record* record) {
  if (!printer || !record) return Failed(ERROR_INVALID_PARAMETER);
  const EasySet_DeviceSecrets& secrets = record->Secrets;
  DWORD error = ERROR_SUCCESS;
  if (secrets.bAccountRead) {
    // Written at the full fixed size whatever the account's length, because WriteSecrets accepts
    // no other size.
    const DWORD status =
        SetPrinterDataW(printer, const_cast<LPWSTR>(EASYSET_ACCOUNT_VALUE), REG_BINARY,
                        const_cast<BYTE*>(secrets.Account), EASYSET_ACCOUNT_BYTES);
    if (status != ERROR_SUCCESS) error = status;
  }
  if (secrets.bCommunityRead) {
    const DWORD status =
        SetPrinterDataW(printer, const_cast<LPWSTR>(EASYSET_COMMUNITY_VALUE), REG_BINARY,
                        const_cast<BYTE*>(secrets.Community), secrets.nCommunityBytes);
    if (status != ERROR_SUCCESS) error = status;
  }
  return error == ERROR_SUCCESS ? TRUE : Failed(error);
}
