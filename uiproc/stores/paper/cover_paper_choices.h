// The entry paper name and paper profile lists of the Cover Page's front
// (3020, 3307) and back (3023, 3310) covers: filled from the sheet's
// stores, the stored choice shown and read back, cleared by Default, and
// their owner drawing, tray marks and the record clearing are those of
// page_paper_controls.h.
#pragma once

#include "platform/win_types.h"

// Entry paper names.
void Pop_FillEntryPaperNameFrontCover(HWND dialog, const void* context);
void Pop_FillEntryPaperNameBackCover(HWND dialog, const void* context);
void Pop_SelectEntryPaperNameFrontCover(HWND dialog, const void* context);
void Pop_SelectEntryPaperNameBackCover(HWND dialog, const void* context);
// Stores the cover tray and the chosen entry paper into the cover's record;
// 0 when nothing was chosen or the item holds no row (the record keeps its
// entry).
int Pop_GetEntryPaperNameFrontCover(HWND dialog, const void* context);
int Pop_GetEntryPaperNameBackCover(HWND dialog, const void* context);
// 1 when the cover's record named an entry paper and was cleared, else 0.
int Pop_ClearEntryPaperNameFrontCover(const void* context);
int Pop_ClearEntryPaperNameBackCover(const void* context);

// Paper profiles.
void Pop_FillPaperProfileFrontCover(HWND dialog, const void* context);
void Pop_FillPaperProfileBackCover(HWND dialog, const void* context);
void Pop_SelectPaperProfileFrontCover(HWND dialog, const void* context);
void Pop_SelectPaperProfileBackCover(HWND dialog, const void* context);
// 0 when nothing is chosen (the value is kept).
int Pop_ReadPaperProfileFrontCover(HWND dialog, const void* context);
int Pop_ReadPaperProfileBackCover(HWND dialog, const void* context);
// 1 when the cover's value named a profile and was cleared, else 0.
int Pop_ClearPaperProfileFrontCover(const void* context);
int Pop_ClearPaperProfileBackCover(const void* context);
