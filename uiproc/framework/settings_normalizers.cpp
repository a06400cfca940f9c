#include "uiproc/framework/settings_normalizers.h"

#include "common/sheet_feed.h"
#include "uiproc/framework/loaded_config.h"

namespace {

// -1: no order to keep; 0 and 1: one page turned on a portrait or landscape
// document; 2: several pages per sheet.
int NupLayoutClass(const OEMDEV* oemdev) {
  const int n = Ui_GetEffectiveNup(oemdev);
  if (n == 1) return oemdev->nOrientation == 1 ? 0 : 1;
  if (n >= 2 && n <= 5) return 2;
  return -1;
}

int Store(BYTE* field, int value) {
  if (*field == value) return 0;
  *field = static_cast<BYTE>(value);
  return 1;
}

}  // namespace

int Ui_NormalizeFeedCode(OEMDEV* oemdev) {
  return Ui_NormalizeBindingCode(Ui_GetDeviceConfig(), oemdev);
}

int Ui_NormalizeNupOrder(OEMDEV* oemdev) {
  if (!oemdev) return 0;
  const int order = oemdev->nPageLayout;
  switch (NupLayoutClass(oemdev)) {
    case 0:
      return Store(&oemdev->nPageLayout, order <= 1 ? order : order == 3 ? 1 : 0);
    case 1:
      return Store(&oemdev->nPageLayout, order == 2 || order == 3 ? order : order == 1 ? 3 : 2);
    case 2:
      return Store(&oemdev->nPageLayout, order >= 4 && order <= 7 ? order : 4);
    default:
      return 0;
  }
}

int Ui_NormalizeBindingEdge(OEMDEV* oemdev) {
  if (!oemdev) return 0;
  const bool portrait = oemdev->nOrientation == 1;
  const int edge = oemdev->nBookletOrder;
  if (portrait && (edge == 3 || edge == 4)) return Store(&oemdev->nBookletOrder, edge - 2);
  if (!portrait && (edge == 1 || edge == 2)) return Store(&oemdev->nBookletOrder, edge + 2);
  if (portrait && (edge == 1 || edge == 2)) return 0;
  if (!portrait && (edge == 3 || edge == 4)) return 0;
  // Any other value is a fresh choice of the default edge, and counts as a
  // change even when the byte already held it.
  oemdev->nBookletOrder = portrait ? 1 : 3;
  return 1;
}

int Ui_NormalizeBindingPosition(OEMDEV* oemdev) {
  if (!oemdev) return 0;
  const bool portraitSheet =
      Ui_GetSheetOrientation(Ui_GetDeviceConfig(), oemdev->nOrientation, oemdev) == 1;
  const int mode = oemdev->nLayoutMode;
  if (portraitSheet && (mode == 2 || mode == 3)) return Store(&oemdev->nLayoutMode, mode + 2);
  if (!portraitSheet && (mode == 4 || mode == 5)) return Store(&oemdev->nLayoutMode, mode - 2);
  return 0;
}
