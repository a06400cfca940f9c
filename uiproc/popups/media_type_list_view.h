// The tray information list view that the Configure page and the paper
// popups share: one row per input tray of the device option block.
#pragma once

#include "platform/win_types.h"

// Rebuilds list view listId of dialog from the device option block of the
// context, with its columns; the number of rows.
int Pop_FillMediaTypeListView(HWND dialog, const void* context, int listId, int weightUnit);
