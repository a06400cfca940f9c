// One user's authentication settings, as the tests and the peer process
// store them: the clear passwords, and an OEMDEV holding them encoded with
// the library cipher of the shipped model.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "common/auth/auth_store.h"
#include "common/crypt/library_cipher.h"
#include "common/devmode_reset.h"

namespace auth_test {

inline constexpr char kUserPassword[] = "Us3r-Pa55word";
inline constexpr char kDeptPassword[] = "D3pt-Secret";
inline constexpr char kSecurePassword[] = "Pr1nt-Hold";
inline constexpr char kPassCopyPassword[] = "C0py-Guard";

template <size_t N>
void SetText(WCHAR (&field)[N], const std::u16string& text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1) * sizeof(WCHAR));
}

// Encodes text into the password field and its length, as the dialogs do.
template <size_t N>
void SetPassword(HANDLE printer, BYTE (&field)[N], WORD* length, const char* text) {
  BYTE buffer[N] = {};
  std::memcpy(buffer, text, std::min(std::strlen(text), N - 1));
  DWORD encoded = Crypt_EncryptSecret(printer, buffer, N);
  std::memset(field, 0, N);
  std::memcpy(field, buffer, std::min<size_t>(encoded, N));
  *length = static_cast<WORD>(encoded);
}

struct OemDevDeleter {
  void operator()(OEMDEV* oemdev) const { delete oemdev; }
};
using OemDevPtr = std::unique_ptr<OEMDEV, OemDevDeleter>;

inline OemDevPtr DefaultOemDev() {
  OemDevPtr oemdev(new OEMDEV);
  DMode_CopyDefaultOemDev(oemdev.get());
  return oemdev;
}

// A user's settings with every stored field set.
inline OemDevPtr FilledOemDev(HANDLE printer) {
  OemDevPtr o = DefaultOemDev();
  o->byUserKind = 1;
  SetText(o->szUserName, u"Ana Lindqvist");
  SetPassword(printer, o->szUserPassword, &o->nUserPasswordLen, kUserPassword);
  SetText(o->szDeptName, u"Finance");
  SetPassword(printer, o->szDeptPassword, &o->nDeptPasswordLen, kDeptPassword);
  o->nUserServerSetting = 4;
  SetText(o->szSecurePrintID, u"HOLD-17");
  SetPassword(printer, o->bySecurePrintPass, &o->nSecurePrintPassLen, kSecurePassword);
  SetPassword(printer, o->byPassCopyPass, &o->nPassCopyPassLen, kPassCopyPassword);
  o->nOutputMethod = 3;
  SetText(o->szBoxFileName, u"Quarterly");
  SetText(o->szBoxNumber, u"042");
  o->byAuthCarried = 0x5C;
  o->bHDDSave = 1;
  o->bPopupDocNameDlg = 1;
  return o;
}

// The store's fields of an OEMDEV as one record, for comparing.
inline AuthRecord StoredFields(const OEMDEV& oemdev) {
  AuthRecord record{};
  Auth_CopyDevmodeToRecord(&record, &oemdev);
  record.nOutputMethod = oemdev.nOutputMethod;
  std::memcpy(record.szBoxFileName, oemdev.szBoxFileName, sizeof record.szBoxFileName);
  std::memcpy(record.szBoxNumber, oemdev.szBoxNumber, sizeof record.szBoxNumber);
  return record;
}

}  // namespace auth_test
