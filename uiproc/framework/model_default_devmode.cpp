#include "uiproc/framework/model_default_devmode.h"

#include <atomic>
#include <string>

#include "common/devmode_reset.h"
#include "common/kpd_reader.h"
#include "common/model_defaults.h"
#include "platform/win_base.h"

namespace {

constexpr char16_t kLibraryFile[] = u"QUARTENU.DLL";
constexpr char16_t kDeviceDescriptionFile[] = u"QUARTEND.KPD";
constexpr DWORD kPathChars = 1024;

std::atomic<HINSTANCE> g_instance{nullptr};

// The file beside the library, or empty when the library's path is unknown.
std::u16string PathBesideLibrary(const char16_t* fileName) {
  HINSTANCE instance = Ui_GetModuleInstance();
  if (!instance) return {};
  std::u16string path(kPathChars, u'\0');
  DWORD length = GetModuleFileNameW(instance, path.data(), kPathChars);
  if (length == 0 || length >= kPathChars) return {};
  path.resize(length);
  size_t slash = path.find_last_of(u"/\\");
  if (slash == std::u16string::npos) return {};
  return path.substr(0, slash + 1) + fileName;
}

void WriteDefaultPaper(OEMDEV* oemdev, void* file) {
  Kpd_LoadDefaultPaper(static_cast<Kpd_File*>(file), nullptr, oemdev);
}

}  // namespace

void Ui_SetModuleInstance(HINSTANCE instance) {
  g_instance.store(instance);
}

HINSTANCE Ui_GetModuleInstance(void) {
  if (HINSTANCE instance = g_instance.load()) return instance;
  return GetModuleHandleW(kLibraryFile);
}

void Ui_BuildModelDefaultDevMode(void) {
  std::u16string path = PathBesideLibrary(kDeviceDescriptionFile);
  if (path.empty()) return;
  Kpd_File* file = Kpd_OpenFileW(path.c_str());
  if (!file) return;
  DMode_EditDefaultOemDev(WriteDefaultPaper, file);
  Kpd_CloseFile(file);
}
