// The staple and punch positions the Finish page and the Staple Setting
// popup offer: every position the model lists stays selectable, but those
// that cannot be made with the binding edge, the orientation and the feed
// direction of the settings carry a mark, and the owner-drawn lists show
// the warning icon in front of them. The constraint engine does the actual
// refusing and replacing.
#pragma once

#include "common/option_lists.h"
#include "platform/win_types.h"

// The control ids that choose the part of Tab_UpdateStaplePunchAvailability
// that runs (0 runs both).
#define TAB_STAPLE_CHECK 1026
#define TAB_STAPLE_LIST 1047
#define TAB_PUNCH_CHECK 1029
#define TAB_PUNCH_LIST 1050

// The position tables: per position, for the binding edges left (15),
// right (16) and top (17) in turn, {not-available flag, message number,
// replacing position, second message number}; an empty name ends each.
inline const Cfg_StaplePunchRow* Tab_StaplePositionTable(void) {
  return Cfg_GetStapleTable();
}
inline const Cfg_StaplePunchRow* Tab_PunchPositionTable(void) {
  return Cfg_GetPunchTable();
}

// Adds the marks of the positions that cannot be made in the page's
// settings to the model's Staple and HolePunch lists (never clears one:
// the callers clear both lists before their full check), then repaints the
// pane. controlId 0 does both lists, 1026 or 1047 the staple list only,
// 1029 or 1050 the punch list only, any other id neither. A model with
// four binding edges gets no mark and no repaint. Returns 1.
int Tab_UpdateStaplePunchAvailability(HWND page, const void* context, int controlId);
