// The constraint check a page or popup runs after every change: DoConstraints
// and the pass behind it. A pass binds the items to the dialog's settings,
// warns about forbidden values, asks about dependent values, writes them,
// and brings the dialog's controls, option marks, stop icons and hints in
// line with the rules.
//
// Everything one pass needs lives in one Cst_PassContext on the caller's
// stack; the engine functions reach it through Cst_CurrentPass(). A pass
// started while another runs (a control that loses the focus to a message
// box of the outer pass) does nothing and answers 0.
#pragma once

#include <cstdint>

#include "platform/win_types.h"
#include "uiproc/constraints/pass_context.h"

// The one entry of the engine. mode 0 runs the check; any other mode only
// binds the items to the dialog's settings and answers 0.
DLLEXPORT int32_t WINAPI DoConstraints(int32_t mode, HWND dialog, HWND tipWindow,
                                       int32_t changedControl, int32_t deviceOptionIndex,
                                       int32_t reserved);
// The same with an extra control whose area is kept from flickering.
int32_t Cst_RunConstraints(int32_t mode, HWND dialog, HWND tipWindow, int32_t changedControl,
                           int32_t deviceOptionIndex, int32_t reserved, int32_t extraControl);
