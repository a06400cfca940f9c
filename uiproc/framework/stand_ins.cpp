// Stand-ins for framework helpers whose own code is not written yet: the
// least their callers need, replaced when the framework part that owns each
// is built.
#include <cstring>

#include "common/tray_sections.h"
#include "uiproc/framework/tray_index.h"

int Ui_FindTrayIndex(const Cfg_DeviceConfig* config, int32_t sourceId, const OEMDEV* oemdev) {
  if (config && config->InTray) {
    for (const Cfg_InTrayRow* row = config->InTray; row->Head.Keyword[0]; ++row) {
      if (std::strcmp(row->Head.Keyword, "InTrayAuto") == 0 && row->Head.Value == sourceId)
        return UI_TRAY_INDEX_NONE;
    }
  }
  for (int i = 0; i < OEMDEV_TRAY_PAPER_TYPES; ++i) {
    if (oemdev->PTInfoEach[i].nValue == sourceId) return i;
  }
  return UI_TRAY_INDEX_NONE;
}
