// Fuzz target: the overlay form stores as the property pages open and save
// them. The user's printer key (or, with flag 1, the NT 4.0 INI file) is
// filled from the input: the counts with any type and size, and "Form<n>"
// values that name one of a few form files, a file that is no form file,
// or any bytes of any type. The form file store is opened (and, with flag
// 2, the folder of the form files scanned as the shared folder), saved and
// opened again: it must list the same registered files. The host form list
// is opened, saved and opened again: it must hold the same entries.
// What an input writes to the registry is rolled back, and the INI file
// removed, before the entry returns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/user_registry.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_profile.h"
#include "platform/win_registry.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "uiproc/stores/overlay/form_store.h"

namespace {

constexpr char16_t kMaker[] = u"ZEPHRA LUMERIS";
constexpr char16_t kPrinter[] = u"Fuzz Forms";
constexpr char16_t kDriver[] = u"Quarten Fuzz Driver";
constexpr char16_t kFolder[] = u"C:\\fz";
constexpr int kMostValues = 8;
constexpr int kForms = 4;

std::u16string Numbered(const char16_t* prefix, unsigned n) {
  return prefix + quarten_fuzz::Wide(std::to_string(n));
}

std::u16string FormPath(int n) {
  return std::u16string(kFolder) + u"\\f" + quarten_fuzz::Wide(std::to_string(n)) + u".ZFO";
}

// The form files the values may name, written once.
void MakeFiles() {
  static const bool made = [] {
    const std::string folder = quarten_fuzz::StateRoot() + "/drive_c/fz/";
    uint8_t header[224] = {'Z', 'F', 'O', '1', 2, 0, 224, 0};
    for (int n = 0; n < kForms; ++n) {
      header[16] = static_cast<uint8_t>('A' + n);
      quarten_fuzz::WriteFile(folder + "f" + std::to_string(n) + ".ZFO", header, sizeof header);
    }
    quarten_fuzz::WriteFile(folder + "bad.ZFO", header, 100);
    return true;
  }();
  (void)made;
}

std::u16string KeyPath() {
  std::u16string path;
  Cfg_BuildPrinterKeyPath(kMaker, kDriver, kPrinter, &path);
  return path;
}

std::u16string IniPath() {
  WCHAR windows[MAX_PATH + 1] = {};
  GetWindowsDirectoryW(windows, MAX_PATH + 1);
  std::u16string path = windows;
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  return path + u"ZLFORM.INI";
}

std::vector<std::u16string> Registered(const Tab_FormStore* store) {
  std::vector<std::u16string> out;
  for (const Tab_FormFileNode* n = Tab_FormStore_GetFiles(store); n; n = n->pNext)
    out.push_back(n->pszPath);
  return out;
}

struct Entry {
  std::string name, comment;
  int32_t location;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> Entries(const Tab_HostFormList* list) {
  std::vector<Entry> out;
  for (const Tab_HostFormEntry* e = Tab_HostFormList_GetFirst(list); e; e = e->pNext)
    if (e->bRegistered) out.push_back({e->szName, e->szComment, e->nLocation});
  return out;
}

// A value's text from a piece: a form file, the file that is no form
// file, or the piece itself.
std::u16string ValueText(uint8_t selector, const std::vector<uint8_t>& piece) {
  if (selector % 8 < kForms) return FormPath(selector % 8);
  if (selector % 8 == kForms) return std::u16string(kFolder) + u"\\bad.ZFO";
  std::u16string text(piece.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), piece.data(), text.size() * 2);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quarten_fuzz::StateRoot();
  MakeFiles();
  quarten_fuzz::StateScope scope;
  quarten_fuzz::Input input(data, size);
  const uint8_t flags = input.Byte();
  const bool nt4 = flags & 1;
  if (nt4) Plat_SetWindowsVersion(4, 0, 1381, VER_PLATFORM_WIN32_NT);
  const std::u16string keyPath = KeyPath();
  const std::u16string ini = IniPath();
  HKEY key = nullptr;
  Cfg_OpenUserRegKey(TRUE, keyPath.c_str(), &key);

  for (const char16_t* count : {u"FormCount", u"SharedFormCount"}) {
    const uint8_t type = input.Byte();
    const std::vector<uint8_t> bytes = input.Bytes(input.Byte() % 6);
    if (nt4) {
      const std::u16string text = quarten_fuzz::Wide(std::to_string(type % 12));
      WritePrivateProfileStringW(kPrinter, count, text.c_str(), ini.c_str());
    } else {
      RegSetValueExW(key, count, 0, type % 5, bytes.data(), static_cast<DWORD>(bytes.size()));
    }
  }
  const int values = input.Byte() % (kMostValues + 1);
  for (int i = 1; i <= values; ++i) {
    const uint8_t selector = input.Byte();
    const uint8_t type = input.Byte();
    const std::vector<uint8_t> piece = input.Piece();
    const std::u16string name = Numbered(u"Form", static_cast<unsigned>(i));
    const std::u16string text = ValueText(selector, piece);
    if (nt4) {
      std::u16string line = text.substr(0, text.find(u'\0'));
      for (char16_t& c : line)
        if (c == u'\r' || c == u'\n') c = u' ';
      WritePrivateProfileStringW(kPrinter, name.c_str(), line.c_str(), ini.c_str());
    } else if (selector % 8 <= kForms) {
      RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * 2));
    } else {
      RegSetValueExW(key, name.c_str(), 0, type % 5, piece.data(),
                     static_cast<DWORD>(piece.size()));
    }
  }

  // The form file store reads back what it stored.
  Tab_FormStore* store = Tab_FormStore_Open(kMaker, kPrinter, kDriver);
  if (!store) std::abort();
  const std::vector<std::u16string> registered = Registered(store);
  if (flags & 2) Tab_FormStore_ScanSharedFolder(store, kFolder);
  DWORD shared = 0;
  for (const Tab_FormFileNode* n = Tab_FormStore_GetShared(store); n; n = n->pNext) ++shared;
  if (!Tab_FormStore_Save(store)) std::abort();
  Tab_FormStore_Close(store);
  store = Tab_FormStore_Open(kMaker, kPrinter, kDriver);
  if (!store || Registered(store) != registered) std::abort();
  if (Tab_FormStore_ReadCount(store, u"SharedFormCount") != shared) std::abort();
  Tab_FormStore_Close(store);

  // So does the host form list (registry only).
  if (!nt4) {
    Tab_HostFormList* list = Tab_HostFormList_Open(kMaker, kPrinter, kDriver);
    if (!list) std::abort();
    const std::vector<Entry> entries = Entries(list);
    if (!Tab_HostFormList_Save(list)) std::abort();
    Tab_HostFormList_Close(list);
    list = Tab_HostFormList_Open(kMaker, kPrinter, kDriver);
    if (!list || Entries(list) != entries) std::abort();
    Tab_HostFormList_Close(list);
  }

  // The key goes with the rolled-back scope; the settings file is no state.
  RegCloseKey(key);
  DeleteFileW(ini.c_str());
  Plat_SetWindowsVersion(0, 0, 0, 0);
  return 0;
}
