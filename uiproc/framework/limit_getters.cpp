/*
 * Answers requests for the bounds of numeric settings, either from a field of the loaded
 * configuration through Config or from a constant below. Nothing is cached here: Config asks for
 * the configuration at each call, so a bound read before one is available can differ from the same
 * bound read later. Two macros generate most of the Min and Max pairs, and the colour-adjustment
 * bounds also pass through CutToStep. No getter checks that a minimum lies below its maximum.
 */
#include "uiproc/framework/limit_getters.h"

#include "common/device_config.h"
#include "uiproc/framework/loaded_config.h"

namespace {

// A field of the configuration, or fallback without one.
template <typename T>
int32_t Config(T Cfg_DeviceConfig::*field, int32_t fallback = 0) {
  // The fallback stands in for a missing configuration only, not for a zero field: with a
  // configuration whose ZoomMax is 0 the zoom maximum is 0, not 400.
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config ? static_cast<int32_t>(config->*field) : fallback;
}

int32_t CutToStep(int32_t value, int32_t step) {
  // INT32_MIN / -1 does not fit; the bound is then already a multiple.
  if (step == 0 || step == -1) return value;
  // Integer division drops the remainder toward zero, so with step 10 a bound of 47 becomes 40 and
  // -47 becomes -40. A negative minimum and a positive maximum thus move inward and never leave
  // the configured range. A step larger than the bound gives 0, and the sign of step does not
  // change the result.
  return step * (value / step);
}

// Shared by brightness, contrast and chroma, so a change here moves all three ranges.
constexpr int32_t kPictureMin = -9, kPictureMax = 9;
constexpr int32_t kOverlayDensityMin = 20, kOverlayDensityMax = 100;
constexpr int32_t kOffsetMin = 1, kOffsetCopiesMax = 9999, kOffsetSheetsMax = 65535;
// Unlike the fixed ranges above, these and the chapter and zoom values below apply only while no
// configuration is available.
constexpr int32_t kPageNumberMin = 1, kPageNumberMax = 99999;
constexpr int32_t kChapterNumMin = 1, kChapterNumMax = 100;
constexpr int32_t kZoomMin = 25, kZoomMax = 400;

}  // namespace

int32_t UiKit_GetCopiesMax(void) {
  return Config(&Cfg_DeviceConfig::CopiesMax);
}
int32_t UiKit_GetZoomMin(void) {
  return Config(&Cfg_DeviceConfig::ZoomMin, kZoomMin);
}
int32_t UiKit_GetZoomMax(void) {
  return Config(&Cfg_DeviceConfig::ZoomMax, kZoomMax);
}

// The name is pasted into the function names, so a search for a full name such as
// UiKit_GetChromaMin finds no definition here; search for Chroma instead.
#define UI_FIXED_GETTERS(name, minimum, maximum) \
  int32_t UiKit_Get##name##Min(void) {           \
    return minimum;                              \
  }                                              \
  int32_t UiKit_Get##name##Max(void) {           \
    return maximum;                              \
  }
UI_FIXED_GETTERS(Brightness, kPictureMin, kPictureMax)
UI_FIXED_GETTERS(Contrast, kPictureMin, kPictureMax)
UI_FIXED_GETTERS(Chroma, kPictureMin, kPictureMax)
UI_FIXED_GETTERS(DevOvlSurfaceDensity, kOverlayDensityMin, kOverlayDensityMax)
UI_FIXED_GETTERS(DevOvlBackDensity, kOverlayDensityMin, kOverlayDensityMax)
UI_FIXED_GETTERS(OffsetCopies, kOffsetMin, kOffsetCopiesMax)
UI_FIXED_GETTERS(OffsetSheets, kOffsetMin, kOffsetSheetsMax)
UI_FIXED_GETTERS(OffsetSheetsCopies, kOffsetMin, kOffsetSheetsMax)
#undef UI_FIXED_GETTERS

#define UI_CONFIG_GETTERS(name, minField, maxField, minFallback, maxFallback) \
  int32_t UiKit_Get##name##Min(void) {                                        \
    return Config(&Cfg_DeviceConfig::minField, minFallback);                  \
  }                                                                           \
  int32_t UiKit_Get##name##Max(void) {                                        \
    return Config(&Cfg_DeviceConfig::maxField, maxFallback);                  \
  }
UI_CONFIG_GETTERS(NmeStartNumber, NMEStartNumberMin, NMEStartNumberMax, 0, 0)
UI_CONFIG_GETTERS(Density, DnstDensityMin, DnstDensityMax, 0, 0)
UI_CONFIG_GETTERS(PageNumStartPage, DPEPageNumStartPageMin, DPEPageNumStartPageMax, kPageNumberMin,
                  kPageNumberMax)
UI_CONFIG_GETTERS(PageNumStartNum, DPEPageNumStartNumMin, DPEPageNumStartNumMax, kPageNumberMin,
                  kPageNumberMax)
UI_CONFIG_GETTERS(ChapterNum, ChapterNumMin, ChapterNumMax, kChapterNumMin, kChapterNumMax)
UI_CONFIG_GETTERS(CpeStartNumber, CPEStartNumberMin, CPEStartNumberMax, 0, 0)
UI_CONFIG_GETTERS(PIFInsertPage, PIFInsertPageMin, PIFInsertPageMax, 0, 0)
UI_CONFIG_GETTERS(PIBInsertPage, PIBInsertPageMin, PIBInsertPageMax, 0, 0)
UI_CONFIG_GETTERS(CMCornerLength, CMCornerLengthMin, CMCornerLengthMax, 0, 0)
UI_CONFIG_GETTERS(CMOffsetX, CMOffsetXMin, CMOffsetXMax, 0, 0)
UI_CONFIG_GETTERS(CMOffsetY, CMOffsetYMin, CMOffsetYMax, 0, 0)
UI_CONFIG_GETTERS(PerPagePIInsert, PerPageListPIInsertMin, PerPageListPIInsertMax, 0, 0)
UI_CONFIG_GETTERS(PerPageCaptionSize, PerPageListCaptionSizeMin, PerPageListCaptionSizeMax, 0, 0)
#undef UI_CONFIG_GETTERS

int32_t UiKit_GetColAdjBrightnessMin(int32_t step) {
  // The cut comes after the lookup, so the 0 given without a configuration stays 0 for any step.
  return CutToStep(Config(&Cfg_DeviceConfig::ColAdjBrightnessMin), step);
}
int32_t UiKit_GetColAdjBrightnessMax(int32_t step) {
  return CutToStep(Config(&Cfg_DeviceConfig::ColAdjBrightnessMax), step);
}
int32_t UiKit_GetColAdjContrastMin(int32_t step) {
  return CutToStep(Config(&Cfg_DeviceConfig::ColAdjContrastMin), step);
}
int32_t UiKit_GetColAdjContrastMax(int32_t step) {
  return CutToStep(Config(&Cfg_DeviceConfig::ColAdjContrastMax), step);
}

// Without a configuration this maximum is 0, so a caller can't tell that case from a configured 0.
int32_t UiKit_GetPerPageNumberMax(void) {
  return Config(&Cfg_DeviceConfig::PerPageNumberMax);
}
int32_t UiKit_GetChapterMax(void) {
  return Config(&Cfg_DeviceConfig::ChapterMax);
}
