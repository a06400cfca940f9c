// The two capability records a device record answers the engine with
// (GDIINFO and DEVINFO), its default palette, its device colour head and
// colour adjustment, and the model's printable-width limit.
#pragma once

#include "common/devmode_records.h"
#include "platform/win_ddi.h"
#include "render/device/pdev.h"

#define RDR_GDIINFO_VERSION 0x400
#define RDR_TEXT_CAPS 0x419
#define RDR_GRAPHICS_CAPS 0x11D
#define RDR_DITHER_FORMAT BMF_24BPP

// Fills the first capsSize bytes at caps (cleared first) with the record's
// GDIINFO; bytes beyond the record's 304 stay zero. Keeps the reported
// horizontal and vertical resolution in the record.
void Rdr_FillDeviceCaps(Rdr_Pdev* pdev, ULONG capsSize, void* caps);
// The same for the 300-byte DEVINFO.
void Rdr_FillDeviceInfo(Rdr_Pdev* pdev, ULONG infoSize, void* info);
// The engine palette of the record (RGB for palette kind 2, else BGR); FALSE
// when the engine cannot make it.
BOOL Rdr_CreateDefaultPalette(Rdr_Pdev* pdev);
// The device colour head and colour adjustment: the render settings' copies
// when its second table kind is set, else the built-in values.
void Rdr_FillColorHead(Rdr_Pdev* pdev);
