// The driver's own stop-icon rules: fixed explanations beside controls that
// the model, the session or other settings limit, added after the rule
// file's reasons at the end of every pass. Each row of the stop-icon table
// whose control stands on the dialog is tested by the rule of its control
// id; a rule that holds shows the icon and appends its ToolChipStr texts.
#pragma once

#include <cstdint>

#include "common/device_config.h"
#include "common/oemdev.h"
#include "platform/win_types.h"
#include "uiproc/framework/stop_icon_table.h"

// Heading bits of a stop-icon row: each heading slot n of the pool is added
// once per row and remembered as bit 1 << (n - 1). The rule file's reasons
// head the text with slot 1 as well.
#define CST_HEADING_SLOT_1 0x1u
#define CST_HEADING_SLOT_2 0x2u
#define CST_HEADING_SLOT_6 0x20u
#define CST_HEADING_SLOT_8 0x80u
#define CST_HEADING_SLOT_9 0x100u

// Runs the built-in rule of every row of the table whose control is on the
// dialog; always 1. Rule 1154 also decides whether the OHP interleave
// check box (1214) may be enabled.
int Cst_CheckFinishingAuthRules(HWND dialog, UiKit_StopIconRow* table);

// Whether the last pass left the OHP interleave check box enabled.
int Cst_IsOhpInterleaveAllowed(void);

// Whether interleaved OHP sheets cannot be kept with these settings: the
// tray of nDefaultSource holds an OHP medium, the copies are not collated
// and there are at least two. The stop icon of control 1154 explains it;
// the dependent-change rules turn bOHP off. Never in a native session on a
// model without OHPPrint.
int Cst_IsOhpCopiesConflict(const OEMDEV* settings, const Cfg_DeviceConfig* config,
                            int nativeSession);

// The Easy Set limits: the slot of the stop icon of control 1927 (Edit),
// 1929 (Edit, new preset) or 1995 (Save) for an administrator or not, the
// selected preset and the counts of shared and private presets; 0 none.
#define CST_EASYSET_SHARED_MAX 30
#define CST_EASYSET_PRIVATE_MAX 20
struct Cst_PresetCounts {
  int32_t Selected;
  int32_t SelectedShared;
  int32_t SelectedProtected;
  int32_t Shared;
  int32_t Private;
};
int Cst_EasySetLimitSlot(int32_t control, int administrator, const Cst_PresetCounts& presets);

// The watermark limits of the Watermark Setting popup: 30 shared and 20
// user watermarks.
#define CST_WATERMARK_SHARED_MAX 30
#define CST_WATERMARK_USER_MAX 20
