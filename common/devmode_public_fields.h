// The public DEVMODE fields that follow from the private settings alone.
#pragma once

#include "common/oemdev.h"
#include "platform/win_devmode.h"
#include "platform/win_types.h"

// Writes the public fields that the private settings decide by themselves:
// device name (printerName, at most 31 characters, when given), orientation,
// paper id and size, copies, default source, resolution, TrueType option,
// media type, colour-management method and intent, the collate flag of
// dmFields, and the duplex value of the print type. Fields that need the
// model's configuration or the printer's paper list (dmColor, the feed
// rotation of duplex, dmFormName) are left as they are.
void DMode_FillPublicFields(DEVMODEW* devmode, const OEMDEV* oemdev, LPCWSTR printerName);
