/*
 * Supplies a session's default private settings. The printer's stored record is tried first; if
 * that fails, the model's default paper is written into the library's template, which is then
 * copied into the session and given the monochrome defaults. The template must be rebuilt before
 * the copy, or the copy would miss the model's paper.
 */
#include "uiproc/framework/model_default_devmode.h"

#include <string>

#include "common/devmode_reset.h"
#include "common/kpd_reader.h"
#include "common/page_context.h"
#include "common/sheet_record.h"
#include "platform/win_base.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/paper_units.h"

namespace {

constexpr char16_t kDeviceDescriptionFile[] = u"QUARTEND.KPD";
constexpr DWORD kPathChars = 1024;

// The file beside the library, or empty when the library's path is unknown.
std::u16string PathBesideLibrary(const char16_t* fileName) {
  HINSTANCE instance = Ui_GetModuleInstance();
  if (!instance) return {};
  std::u16string path(kPathChars, u'\0');
  DWORD length = GetModuleFileNameW(instance, path.data(), kPathChars);
  // A length equal to the buffer size means the path was cut, so it counts as unknown.
  if (length == 0 || length >= kPathChars) return {};
  path.resize(length);
  size_t slash = path.find_last_of(u"/\\");
  if (slash == std::u16string::npos) return {};
  return path.substr(0, slash + 1) + fileName;
}

}  // namespace

void Ui_BuildModelDefaultDevMode(void) {
  std::u16string path = PathBesideLibrary(kDeviceDescriptionFile);
  if (path.empty()) return;
  Kpd_File* file = Kpd_OpenFileW(path.c_str());
  if (!file) return;
  // Without the library's record (not built yet, or built before the
  // library knew its folder) the file's own record stands in.
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // Built only when the library has no record, so the free below never touches the library's own.
  Cfg_DeviceConfig* own = config ? nullptr : Kpd_BuildDeviceConfig(file);
  Ui_ApplyModelDefaultPaper(config ? config : own, nullptr, file);
  Cfg_FreeDeviceConfig(own);
  Kpd_CloseFile(file);
}

OEMDEV* Ui_GetDefaultDevMode(const void* context) {
  Udc_Session* session = Ui_GetSession(context);
  if (!session) return nullptr;
  // The result points into the session, and the next call overwrites it.
  OEMDEV* target = &session->DefaultPrivateDevMode;
  if (Ui_ReadDefaultOemDevMode(session->hPrinter, target)) return target;
  Ui_BuildModelDefaultDevMode();
  DMode_CopyDefaultOemDev(target);
  DMode_ApplyMonoDefaults(target, session->hPrinter, session->PrinterName);
  return target;
}
