// The bounds of the numeric settings that edit fields and spin controls
// use: from the model's configuration, from the ranges the start-up loader
// read (uiproc/startup/startup_loader.h holds the binding-shift, divide,
// tab-shift, spine-width and image-shift pairs), or fixed. Without a configuration the
// configuration bounds are their built-in values where the model has one,
// else 0.
#pragma once

#include <cstdint>

int32_t UiKit_GetCopiesMax(void);
int32_t UiKit_GetZoomMin(void);
int32_t UiKit_GetZoomMax(void);

int32_t UiKit_GetBrightnessMin(void);
int32_t UiKit_GetBrightnessMax(void);
int32_t UiKit_GetContrastMin(void);
int32_t UiKit_GetContrastMax(void);
int32_t UiKit_GetChromaMin(void);
int32_t UiKit_GetChromaMax(void);
int32_t UiKit_GetNmeStartNumberMin(void);
int32_t UiKit_GetNmeStartNumberMax(void);
int32_t UiKit_GetDensityMin(void);
int32_t UiKit_GetDensityMax(void);
// Cut toward zero to a multiple of step (unchanged for step 0).
int32_t UiKit_GetColAdjBrightnessMin(int32_t step);
int32_t UiKit_GetColAdjBrightnessMax(int32_t step);
int32_t UiKit_GetColAdjContrastMin(int32_t step);
int32_t UiKit_GetColAdjContrastMax(int32_t step);
int32_t UiKit_GetPageNumStartPageMin(void);
int32_t UiKit_GetPageNumStartPageMax(void);
int32_t UiKit_GetPageNumStartNumMin(void);
int32_t UiKit_GetPageNumStartNumMax(void);
int32_t UiKit_GetChapterNumMin(void);
int32_t UiKit_GetChapterNumMax(void);
int32_t UiKit_GetDevOvlSurfaceDensityMin(void);
int32_t UiKit_GetDevOvlSurfaceDensityMax(void);
int32_t UiKit_GetDevOvlBackDensityMin(void);
int32_t UiKit_GetDevOvlBackDensityMax(void);
int32_t UiKit_GetOffsetCopiesMin(void);
int32_t UiKit_GetOffsetCopiesMax(void);
int32_t UiKit_GetOffsetSheetsMin(void);
int32_t UiKit_GetOffsetSheetsMax(void);
int32_t UiKit_GetOffsetSheetsCopiesMin(void);
int32_t UiKit_GetOffsetSheetsCopiesMax(void);
int32_t UiKit_GetCpeStartNumberMin(void);
int32_t UiKit_GetCpeStartNumberMax(void);
int32_t UiKit_GetPIFInsertPageMin(void);
int32_t UiKit_GetPIFInsertPageMax(void);
int32_t UiKit_GetPIBInsertPageMin(void);
int32_t UiKit_GetPIBInsertPageMax(void);
int32_t UiKit_GetCMCornerLengthMin(void);
int32_t UiKit_GetCMCornerLengthMax(void);
int32_t UiKit_GetCMOffsetXMin(void);
int32_t UiKit_GetCMOffsetXMax(void);
int32_t UiKit_GetCMOffsetYMin(void);
int32_t UiKit_GetCMOffsetYMax(void);
int32_t UiKit_GetPerPageNumberMax(void);
int32_t UiKit_GetPerPagePIInsertMin(void);
int32_t UiKit_GetPerPagePIInsertMax(void);
int32_t UiKit_GetPerPageCaptionSizeMin(void);
int32_t UiKit_GetPerPageCaptionSizeMax(void);
int32_t UiKit_GetChapterMax(void);
