/*
 * Brings the paper controls of a page in line with the document's paper source. The device
 * settings decide whether the tray matters at all, and the private devmode says which tray is
 * chosen. Nothing is written back to the document here, so the calls can be repeated whenever the
 * tray changes.
 */
#include "uiproc/stores/paper/page_paper_controls.h"

#include "common/device_config.h"
#include "common/page_context.h"
#include "common/sheet_feed.h"
#include "common/ui_controls.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/small_kit.h"

namespace {

constexpr int kAutoTrayIcon = 1108;
constexpr int kMediaTypeList = 1003;
constexpr int kAutoPaperButton = 1898;
constexpr int kEntryNameSelect = 3010;

bool TraySettingOn(const Cfg_DeviceConfig* config) {
  return config && config->PaperSourceTraySetting;
}

}  // namespace

void Pop_UpdateAutoPaperControls(HWND dialog, const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!TraySettingOn(config) || !settings) return;
  const bool automatic = settings->nDefaultSource == Ui_GetAutoTrayId();
  // Only the control picked here is switched; the other one keeps its state.
  const int chooser = config->MediaTypeDetail ? kAutoPaperButton : kMediaTypeList;
  Ui_ShowControl(dialog, kAutoTrayIcon, automatic ? FALSE : TRUE);
  Ui_EnableControl(dialog, chooser, automatic ? TRUE : FALSE);
}

void Pop_EnableEntryNameSelectButton(HWND dialog) {
  Ui_EnableControl(dialog, kEntryNameSelect, TRUE);
}

void Pop_SelectMediaTypeCombo(HWND dialog, const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  if (!settings || !UiKit_HasControl(dialog, kMediaTypeList)) return;
  int32_t mediaType = settings->nMediaType;
  // A fixed tray has its own media type in PTInfoEach, which then replaces the document-wide
  // nMediaType.
  if (TraySettingOn(config) && settings->nDefaultSource != Ui_GetAutoTrayId()) {
    const int index = Ui_FindTrayIndex(config, settings->nDefaultSource, settings);
    // Indexes above 10 have no entry to read, so the list keeps its selection.
    if (index > 10) return;
    mediaType = settings->PTInfoEach[index].nPaperType2;
  }
  const int count = static_cast<int>(Ui_ComboGetCount(dialog, kMediaTypeList));
  int chosen = -1;
  for (int i = 0; i < count && chosen < 0; ++i) {
    const auto* row =
        reinterpret_cast<const Cfg_OptionRow*>(Ui_ComboGetItemData(dialog, kMediaTypeList, i));
    // A failed item query gives CB_ERR, which as a pointer is not null and must not be
    // dereferenced.
    if (row && row != reinterpret_cast<const Cfg_OptionRow*>(CB_ERR) && row->Value == mediaType)
      chosen = i;
  }
  Ui_ComboSetCurSel(dialog, kMediaTypeList, chosen);
}
