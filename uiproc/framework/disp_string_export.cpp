// Export that gives other libraries (QUARTENC's page titles among them) one
// text of the device description file beside their own module.
#include "uiproc/framework/disp_string_export.h"

#include "common/disp_strings.h"
#include "common/kpd_reader.h"
#include "common/module_path.h"

DLLEXPORT int WINAPI SetDispStringSingle(HINSTANCE module, LPCSTR sectionName, LPCSTR key,
                                         LPWSTR text, int reserved) {
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(module, u"QUARTEND.KPD", path, MAX_PATH)) return 0;
  Kpd_File* file = Kpd_OpenFileW(path);
  if (!file) return 0;
  int found = Kpd_GetDispString(file, sectionName, key, text, reserved);
  Kpd_CloseFile(file);
  return found;
}
