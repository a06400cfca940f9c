// The model's rules for punching and stapling: whether the punch and staple
// rules of the constraint engine apply to the paper that comes out and the
// layout chosen, and whether a change of paper or layout calls for the
// staple or punch change message. Fixed rules over the model's paper
// keywords and over layout combinations (orientation, N-up on, pages per
// sheet, binding edge, layout on).
#pragma once

#include <cstdint>

#include "common/device_options.h"
#include "common/oemdev.h"
#include "platform/win_types.h"

// Whether the layout of settings is one of the combinations of table 1 to 6.
bool DDProc_InLayoutTable(int table, const OEMDEV& settings);

// 1 when the engine's punch rule applies to the settings of the page
// context; options: the device option list, whose values chosen in the
// context's device settings tell whether a punch kit or a stream punch unit
// is installed. control: the control whose change is checked.
DLLEXPORT int WINAPI DDProc_Chk_AvailablePunch(const void* context, int32_t bindingPosition,
                                               int32_t unused1, int32_t unused2, int32_t control,
                                               const Cfg_DeviceOptionRow* options);
// 1 when the engine's staple rule applies; previousOutPaper: the output
// paper held before the change.
DLLEXPORT int WINAPI DDProc_Chk_AvailableStaple(const void* context, int32_t control,
                                                int32_t unused, int32_t previousOutPaper);
// 1 when the change of control calls for the staple change message; the
// paper and output paper held before the change.
DLLEXPORT int WINAPI DDProc_Chk_ChangeMessage_Staple(const void* context, int32_t control,
                                                     int32_t previousPaper,
                                                     int32_t previousOutPaper, int32_t unused);
// 1 when the change of control calls for the punch change message.
DLLEXPORT int WINAPI DDProc_Chk_ChangeMessage_Punch(const void* context, int32_t control,
                                                    int32_t previousPaper,
                                                    int32_t previousOutPaper);
