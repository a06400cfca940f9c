// Paper computations of the dialog framework that the settings exports use:
// the overall user-paper range and the fit-to-paper zoom.
#pragma once

#include "common/device_config.h"
#include "common/oemdev.h"
#include "platform/win_devmode.h"
#include "platform/win_types.h"

// The smallest and largest width and length (tenths of a millimetre) over
// the plain user-paper range and, when the model enables them, the long and
// the large ranges, clipped to the overall limits of the UserPaper row.
// Either output may be null; a null record gives zeros.
void Ui_GetUserPaperRangeAll(const Cfg_DeviceConfig* config, SIZE* minimum, SIZE* maximum);
// The zoom in percent that fits the printable part of the document paper on
// the printable part of the output paper; 100 whenever a size cannot be
// determined. The context is not read.
int Ui_GetFitZoomPercent(const DEVMODEW* devmode, const OEMDEV* oemdev, const void* context);
