// Stand-ins for the host-drawn watermark and index-tab text, which are not
// written yet: they draw nothing and find no stored watermark.
#include "uicore/host_text.h"

int Udc_DrawWatermarkText(HDC, HINSTANCE, const OEMDEV*, LONG, LONG) {
  return 0;
}

int Udc_TabTextOnPageEvent(HANDLE, HDC, int) {
  return 1;
}

int Udc_FindWatermarkDef(HANDLE, LPCWSTR, LPCWSTR, const OEMDEV*, Tab_WatermarkRecord*) {
  return 0;
}
