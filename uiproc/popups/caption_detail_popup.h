// The "Caption Detail" popup (template 141), opened from the Per Page
// Setting popup: how the caption of the row being edited prints on its tab,
// with a picture of the tab sheet and its tab.
#pragma once

#include "platform/win_gdi.h"
#include "platform/win_user_draw.h"

// The popup's picture into the owner-drawn item: the tab paper's name and
// number of tabs, the sheet, and the tab with the caption in it.
void Pop_DrawCaptionPreview(const void* context, HDC dc, const DRAWITEMSTRUCT* item);
