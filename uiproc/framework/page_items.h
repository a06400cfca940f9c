// The owner-drawn items most property pages have alike: the hint icon,
// the summary icons, the preview pane and the stop icons. A page names its
// own in a Ui_PageItems and hands its other items to its own drawers.
#pragma once

#include <cstddef>

#include "platform/win_types.h"
#include "platform/win_user_draw.h"

struct Ui_PageItems {
  int PageId;    // the page the preview pane paints
  int HintIcon;  // control ids; 0 where the page has none
  int Summary;
  int Pane;
  bool PaneSnapshot;  // the pane paints its snapshot while a popup is open
  // The summary icons' tooltip window.
  HWND (*ToolWnd)(const void* context);
  // The stop icons placed from the shared table: StopIconCount ids, or
  // fewer when a 0 ends them.
  const int* StopIcons;
  size_t StopIconCount;
};

// Draws item when it is one of the page's common items; false when it is
// not (the page then draws it, or does not).
bool Ui_DrawPageItem(HWND page, const void* context, const DRAWITEMSTRUCT* item,
                     const Ui_PageItems& items);
