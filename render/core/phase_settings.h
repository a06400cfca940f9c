// The per-PDEV state that comes from the settings, prepared and released at
// fixed points of a device record's life: the render-settings block of a new
// record, and the phase work every lifecycle entry asks for (graphics-state
// and text-state reset, the downloaded-font table, the printer's font memory,
// the compression method, the watermark lists and the job's watermark, the
// user paper data, the PJL command templates and colour-setting commands).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/watermark_order.h"
#include "common/watermark_store.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"
#include "render/device/text_ops.h"

// List capacities of the record.
#define RDR_SHARED_WMK_MAX WMK_SHARED_MAX
#define RDR_USER_WMK_MAX WMK_USER_MAX
#define RDR_WMK_ORDER_MAX WMK_ORDER_MAX

// Fills the render-settings block (19,764 .. 22,919) from the settings copy;
// answers 1.
int Rdr_InitRenderSettings(Rdr_Pdev* pdev, Udc_WorkDevMode* settings);
// The work of a phase (RDR_PHASE_*); always answers 1.
int Rdr_PhaseSettings(Rdr_Pdev* pdev, Udc_WorkDevMode* settings, int phase);

// ---- pieces of the phases ----
// The font memory size that the chosen value of device option "OpMachine"
// names through the MachineInfo items "FontMemorySize..."; 0 without one.
DWORD Rdr_FindFontMemorySize(const Cfg_DeviceConfig* config, const Cfg_DeviceOptionRow* options,
                             const DMode_DeviceOptionBlock* block);
// nCompressMode, nJpegSamplingRate and nJpegCompressRatio into the record's
// compression method, JPEG sampling mode and quality.
void Rdr_SetCompression(Rdr_Pdev* pdev, const OEMDEV* oemdev);
// Frees the downloaded-font table and clears its fields; with reallocate a
// new empty table of RDR_FONT_GROUPS groups follows.
void Rdr_ResetFontTable(Rdr_Pdev* pdev, BOOL reallocate);

// ---- watermarks ----
void Rdr_LoadWatermarkLists(Rdr_Pdev* pdev);
void Rdr_FreeWatermarkLists(Rdr_Pdev* pdev);
// 1 with the watermark that wWmkListPos names (set to 0 first when it lies
// past the order); 0 when there is none.
int Rdr_SelectWatermark(Rdr_Pdev* pdev, Udc_WorkDevMode* settings, Tab_WatermarkRecord* out);
