// SPRINST_PersonalInfoImport: a deployment tool presets one user's
// authentication data for a printer from section [PersonalInfo] of an INI
// file. Each value is checked against the model's edit-field rule of its
// field, passwords are encoded at once with the driver's stored-password
// encoding (their clear text is wiped), and the result goes to the user's
// authentication store and the user's default DEVMODE. Keys missing from
// the file, empty values and values that break their rule leave the
// user's current values.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "common/auth/auth_store.h"
#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "common/device_config_record.h"
#include "common/devmode_reset.h"
#include "platform/win_base.h"
#include "platform/win_profile.h"
#include "platform/win_spool.h"
#include "uiproc/easyset/deployment_store.h"
#include "uiproc/easyset/ini_reader.h"
#include "uiproc/easyset/settings_text.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/loaded_config.h"

namespace {

constexpr WCHAR kSection[] = u"PersonalInfo";
constexpr DWORD kValueChars = SPRINST_NAME_CHARS;
// Room for a password's bytes and their encoded form.
constexpr DWORD kSecretBytes = 512;
constexpr UINT kPasswordCodePage = 1252;

enum class Kind { UserName, Password, Text, ServerSetting };
enum class Feature { None, TreeDomainName, ExpenseCode, ExpenseCodePassword };

// One key of the section: its edit-field rule and where it goes. Text
// fields are UTF-16 arrays, passwords byte arrays with a 16-bit length.
struct InfoKey {
  const char16_t* key;
  const char* rule;  // null: no rule
  int maxChars;
  Kind kind;
  size_t at;        // the field's offset in OEMDEV
  size_t width;     // bytes of the field
  size_t lengthAt;  // passwords: the offset of the 16-bit length
  Feature feature;
};

#define FIELD(name) offsetof(OEMDEV, name), sizeof(OEMDEV::name)

const InfoKey kKeys[] = {
    {u"ZLUserName", "RecipientUserName", 80, Kind::UserName, FIELD(szUserName), 0, Feature::None},
    {u"ZLUserKey", "RecipientPassword", 64, Kind::Password, FIELD(szUserPassword),
     offsetof(OEMDEV, nUserPasswordLen), Feature::None},
    {u"ZLSectionName", "DepartmentName", 12, Kind::Text, FIELD(szDeptName), 0, Feature::None},
    {u"ZLSectionKey", "DepartmentPassword", 8, Kind::Password, FIELD(szDeptPassword),
     offsetof(OEMDEV, nDeptPasswordLen), Feature::None},
    {u"ServerSetting", nullptr, 0, Kind::ServerSetting, FIELD(nUserServerSetting), 0,
     Feature::None},
    {u"TreeDomainName", "TreeDomainName", 80, Kind::Text, FIELD(szTreeDomainName), 0,
     Feature::TreeDomainName},
    {u"ExpenseCode", "ExpenseCode", 8, Kind::Text, FIELD(szExpenseCode), 0, Feature::ExpenseCode},
    {u"ExpenseCodePassword", "ExpenseCodePassword", 8, Kind::Password, FIELD(byExpenseCodePass),
     offsetof(OEMDEV, nExpenseCodePassLen), Feature::ExpenseCodePassword},
    {u"SecurePrintId", "SecurePrintId", 16, Kind::Text, FIELD(szSecurePrintID), 0, Feature::None},
    {u"SecPassword", "SecPassword", 16, Kind::Password, FIELD(bySecurePrintPass),
     offsetof(OEMDEV, nSecurePrintPassLen), Feature::None},
    {u"BoxFileName", "BoxFileName", 30, Kind::Text, FIELD(szBoxFileName), 0, Feature::None},
    {u"BoxNum", "BoxNum", 16, Kind::Text, FIELD(szBoxNumber), 0, Feature::None},
};
#undef FIELD
constexpr size_t kUserName = 0, kUserKey = 1, kSectionName = 2, kSectionKey = 3;

constexpr size_t kKeyCount = std::size(kKeys);

struct PrinterCloser {
  void operator()(HANDLE h) const {
    if (h) ClosePrinter(h);
  }
};
struct LocalBlock {
  void operator()(void* p) const {
    if (p) LocalFree(p);
  }
};

// A buffer wiped before it is freed: values read from the file may be
// passwords in clear.
template <typename T>
struct WipedBuffer {
  std::vector<T> data;
  ~WipedBuffer() {
    if (!data.empty()) Crypt_Wipe(data.data(), data.size() * sizeof(T));
  }
};

char16_t Fold(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Whether name is a prefix of full, without regard to case.
bool IsPrefixOf(const WCHAR* name, const char16_t* full) {
  size_t i = 0;
  for (; name[i]; ++i)
    if (!full[i] || Fold(name[i]) != Fold(full[i])) return false;
  return i > 0;
}

bool FeatureOn(Feature feature, const Cfg_DeviceConfig* config) {
  switch (feature) {
    case Feature::None:
      return true;
    case Feature::TreeDomainName:
      return config && config->TreeDomainName;
    case Feature::ExpenseCode:
      return config && config->ExpenseCode;
    case Feature::ExpenseCodePassword:
      return config && config->ExpenseCodePassword;
  }
  return false;
}

struct ProfileTextDeleter {
  void operator()(Plat_ProfileText* t) const { Plat_FreeProfileText(t); }
};

// The key names of the section, in a list of terminated names ended by a
// second terminator. False when memory runs out.
bool SectionKeys(const Plat_ProfileText* ini, std::vector<WCHAR>* keys) {
  constexpr DWORD kStep = 260;
  try {
    DWORD size = kStep;
    for (;;) {
      keys->assign(size, 0);
      const DWORD got = Plat_GetProfileTextString(ini, kSection, nullptr, u"", keys->data(), size);
      if (got < size - 2 || size > 0x100000) return true;
      size += kStep;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// A whole decimal number from 1 to 20, else 0.
SHORT ServerNumber(const WCHAR* text) {
  int value = 0;
  size_t i = 0;
  for (; text[i]; ++i) {
    if (text[i] < u'0' || text[i] > u'9' || i >= 2) return 0;
    value = value * 10 + (text[i] - u'0');
  }
  return value >= 1 && value <= 20 ? static_cast<SHORT>(value) : 0;
}

void PutText(OEMDEV* settings, const InfoKey& key, const WCHAR* value) {
  auto* field = reinterpret_cast<BYTE*>(settings) + key.at;
  std::memset(field, 0, key.width);
  const size_t chars = key.width / sizeof(WCHAR);
  for (size_t i = 0; i + 1 < chars && value[i]; ++i) {
    const WCHAR c = value[i];
    std::memcpy(field + i * sizeof(WCHAR), &c, sizeof c);
  }
}

// The password as code page 1252 bytes, encoded in place and stored with
// its encoded length. A password that does not convert, does not encode or
// whose encoded form does not fit its field leaves the field as it was.
void PutPassword(HANDLE printer, OEMDEV* settings, const InfoKey& key, const WCHAR* value) {
  WipedBuffer<BYTE> secret;
  secret.data.assign(kSecretBytes, 0);
  auto* bytes = reinterpret_cast<LPSTR>(secret.data.data());
  const int converted = WideCharToMultiByte(kPasswordCodePage, 0, value, -1, bytes,
                                            kSecretBytes - 1, nullptr, nullptr);
  if (converted <= 1) return;
  const DWORD encoded = Crypt_EncryptSecret(printer, secret.data.data(), kSecretBytes);
  if (encoded == 0 || encoded > key.width) return;
  auto* field = reinterpret_cast<BYTE*>(settings) + key.at;
  std::memset(field, 0, key.width);
  std::memcpy(field, secret.data.data(), encoded);
  const WORD length = static_cast<WORD>(encoded);
  std::memcpy(reinterpret_cast<BYTE*>(settings) + key.lengthAt, &length, sizeof length);
}

WORD LengthAt(const OEMDEV* settings, size_t at) {
  WORD length = 0;
  std::memcpy(&length, reinterpret_cast<const BYTE*>(settings) + at, sizeof length);
  return length;
}

}  // namespace

DLLEXPORT int WINAPI SPRINST_PersonalInfoImport(LPCSTR printerName, LPCSTR fileName) {
  WCHAR printerW[SPRINST_NAME_CHARS];
  WCHAR path[SPRINST_NAME_CHARS];
  if (!SPRINST_ToWide(printerName, printerW)) return SPRINST_ERR_PRINTER;
  if (!SPRINST_ToWide(fileName, path)) return SPRINST_ERR_FILE_READ;

  HANDLE opened = nullptr;
  if (!OpenPrinterW(printerW, &opened, nullptr)) return SPRINST_ERR_PRINTER;
  std::unique_ptr<void, PrinterCloser> printer(opened);
  // The file is read once, from a regular file of bounded size; the key
  // list, every value and the user password all come from this copy, which
  // is wiped when it goes (it may hold passwords in clear).
  WipedBuffer<BYTE> bytes;
  if (!SetFile_ReadFileBytes(path, &bytes.data)) return SPRINST_ERR_FILE_READ;
  std::unique_ptr<Plat_ProfileText, ProfileTextDeleter> ini(
      Plat_ParseProfileText(bytes.data.data(), bytes.data.size()));
  if (!ini)
    return GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? SPRINST_ERR_MEMORY : SPRINST_ERR_FILE_READ;

  // The keys the file holds, each counted for the first name of the table
  // it begins.
  bool present[kKeyCount] = {};
  std::vector<WCHAR> names;
  if (!SectionKeys(ini.get(), &names)) return SPRINST_ERR_MEMORY;
  for (const WCHAR* name = names.data(); *name; name += lstrlenW(name) + 1)
    for (size_t k = 0; k < kKeyCount; ++k)
      if (IsPrefixOf(name, kKeys[k].key)) {
        present[k] = true;
        break;
      }

  DEVMODEW* devmode = nullptr;
  OEMDEV* settings = nullptr;
  int code = SPRINST_GetUserDevMode(opened, printerW, &devmode, &settings);
  std::unique_ptr<DEVMODEW, LocalBlock> devmodeBlock(devmode);
  if (code != SPRINST_OK) return code;

  WipedBuffer<WCHAR> value;
  try {
    value.data.assign(kValueChars, 0);
  } catch (const std::bad_alloc&) {
    return SPRINST_ERR_MEMORY;
  }
  // The user password keeps the bytes the tool wrote: code page 1252. A
  // file the reader refuses is refused whole, not read without it.
  SetFile_IniReader reader;
  if (present[kUserKey] &&
      !reader.LoadBytes(bytes.data.data(), bytes.data.size(), kPasswordCodePage))
    return GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? SPRINST_ERR_MEMORY : SPRINST_ERR_FILE_READ;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  for (size_t k = 0; k < kKeyCount; ++k) {
    const InfoKey& key = kKeys[k];
    if (!present[k] || !FeatureOn(key.feature, config)) continue;
    std::fill(value.data.begin(), value.data.end(), 0);
    if (k == kUserKey) {
      reader.GetValue(kSection, key.key, u"", value.data.data(), kValueChars);
      reader.Clear();
    } else {
      Plat_GetProfileTextString(ini.get(), kSection, key.key, u"", value.data.data(), kValueChars);
    }
    const WCHAR* text = value.data.data();
    if (!text[0]) continue;
    if (key.rule && !UiKit_ValidateFieldText(key.rule, text, key.maxChars)) continue;
    switch (key.kind) {
      case Kind::UserName: {
        const bool isPublic = std::u16string_view(text) == u"Public";
        settings->byUserKind = isPublic ? 0 : 1;
        if (!isPublic) PutText(settings, key, text);
        break;
      }
      case Kind::Text:
        PutText(settings, key, text);
        break;
      case Kind::Password:
        PutPassword(opened, settings, key, text);
        break;
      case Kind::ServerSetting:
        if (const SHORT server = ServerNumber(text)) settings->nUserServerSetting = server;
        break;
    }
  }

  if (present[kUserName]) {
    if (settings->byUserKind == 0)
      settings->bAttestation = 1;
    else if (present[kUserKey])
      settings->bAttestation =
          settings->szUserName[0] && LengthAt(settings, offsetof(OEMDEV, nUserPasswordLen)) > 0;
  }
  if (present[kSectionName] && present[kSectionKey])
    settings->bDeptAdmin =
        settings->szDeptName[0] && LengthAt(settings, offsetof(OEMDEV, nDeptPasswordLen)) > 0;

  DMode_DeviceOptionBlock* block =
      static_cast<DMode_DeviceOptionBlock*>(LocalAlloc(LPTR, sizeof(DMode_DeviceOptionBlock)));
  std::unique_ptr<DMode_DeviceOptionBlock, LocalBlock> blockHolder(block);
  if (!block) return SPRINST_ERR_MEMORY;
  code = SPRINST_ReadDeviceOptions(opened, block);
  if (code != SPRINST_OK) return code;
  DMode_StoreChecksum(settings);
  if (!Auth_SaveSettings(opened, nullptr, settings)) return SPRINST_ERR_STORE;
  return SPRINST_StoreDevModes(opened, devmode, settings, FALSE);
}
