// The model's checks of the paper fed from a tray: whether an entry paper
// may be fed from a tray for the setting being changed (and which message
// tells why not), whether a tray is one of the post-inserter trays, how
// many trays the perfect-binding cover check looks at, and whether the
// cover tray of perfect binding suits the cover paper.
#pragma once

#include <cstdint>

#include "common/device_options.h"
#include "common/per_page_list.h"
#include "platform/win_types.h"

// The message of base id baseId for a message variant: a variant above 10
// keeps baseId; otherwise the entry of the variant's row in the column whose
// first row holds baseId (baseId itself when no column starts with it).
int32_t DDProc_MessageForVariant(int32_t baseId, int32_t variant);

// 1 when the entry paper of weight mediaWeight may not be fed from tray for
// a change of control (1610, 3014, 3017, 3020 or 3023), else 0. kind 1 to 4
// picks the message wanted, stored in *message when positive; perfectBinding
// and variant use their low byte.
DLLEXPORT int WINAPI DDProc_CheckStopEntryPaper(int32_t mediaWeight, int32_t tray, int32_t control,
                                                int32_t kind, int32_t* message,
                                                int32_t perfectBinding, int32_t variant);
// 1 when the low 16 bits of tray are 1001 to 1005 (the post-inserter trays).
DLLEXPORT int WINAPI DDProc_CheckPPSSettingChangeCBTray(int32_t tray);

// The bound of the trays the cover check looks at, from the value chosen for
// "OpInTrayUnit": 3 without a unit, 6 for units 1 and 2, 21 for units 3
// and 4, 0 for anything else. selections: the chosen value of each option.
DLLEXPORT int32_t WINAPI DDProc_lGetMaxCheckValue(const Cfg_DeviceOptionRow* options,
                                                  const DWORD* selections);
// 1 when the perfect-binding cover tray stops a change of control (1086 the
// cover weight, 1094 pre-punched, 2311 the cover print mode), with the
// messages of the failed tests (kind 1 or 2) in the slots given, and the
// first suitable tray below trayCount (31: none) in *foundTray.
DLLEXPORT int WINAPI DDProc_CheckStopPBCoverTray(
    const void* context, const Pop_PerPageList* perPageList, int32_t tray, int32_t kind,
    int32_t control, int32_t* weightMessage, int32_t* punchedMessage, int32_t* perPageMessage,
    int32_t* paperTypeMessage, int32_t* allWeightMessage, int32_t* allPunchedMessage,
    int32_t* allPerPageMessage, int32_t* allPaperTypeMessage, int32_t trayCount,
    int32_t* foundTray);
