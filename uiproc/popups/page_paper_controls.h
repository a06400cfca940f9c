// What the pages with paper and finishing lists share with the paper
// popups: the paper controls of the automatic tray, the media type list
// that follows the tray, the Entry Name Select button, and the perfect
// binding cover's entry paper. The owner-draw of a drop list whose items
// are option rows is Pop_DrawIconButton of icon_button.h.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user_draw.h"
#include "uiproc/popups/icon_button.h"

// With the model's PaperSourceTraySetting on: for the automatic tray icon
// 1108 hides and the control that chooses its paper (1898 with
// MediaTypeDetail, else the media type list 1003) is enabled; for a fixed
// tray the icon shows and that control is disabled.
void Pop_UpdateAutoPaperControls(HWND dialog, const void* context);
// Enables button 3010 (only while it is visible).
void Pop_EnableEntryNameSelectButton(HWND dialog);
// Selects in the media type list 1003 the media type of the chosen fixed
// tray's entry (PaperSourceTraySetting on), else nMediaType; no item when
// the list has none of that id. A tray without an entry leaves the list.
void Pop_SelectMediaTypeCombo(HWND dialog, const void* context);
// Stores the perfect binding cover's entry paper chosen in list 3017 with
// the cover tray; 1 when the list had a choice, else 0 (record unchanged
// but for its tray).
int Pop_GetEntryPaperNamePBCover(HWND dialog, const void* context);
