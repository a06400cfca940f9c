// The "Index Paper Setting" popup (templates 140 and 209), opened from the
// Per Page Setting popup: the layout of the tabs on the index paper of the
// list being edited (paper size, number of tabs, the space above the first
// and below the last tab, the gap between tabs, the caption's distance
// from the edge), with a picture of the tabs. Template 209 also chooses
// which of the list's two tab paper settings is edited.
#pragma once

#include <cstdint>

#include "common/per_page_list.h"
#include "platform/win_gdi.h"
#include "platform/win_types.h"

#define POP_TAB_PAPER_LABEL_CHARS 32
#define POP_TAB_PAPER_PLACES 5

// The texts of the popup's picture.
struct Pop_TabPaperPreview {
  WCHAR TopSpace[POP_TAB_PAPER_LABEL_CHARS];
  WCHAR BottomSpace[POP_TAB_PAPER_LABEL_CHARS];
  WCHAR Gap[POP_TAB_PAPER_LABEL_CHARS];
  WCHAR TextPosition[POP_TAB_PAPER_LABEL_CHARS];
  int32_t TabCount;
  // "i/N" of the tabs shown: all of up to five tabs; of more, the first
  // two and the last two in the first four places.
  WCHAR Tabs[POP_TAB_PAPER_PLACES][POP_TAB_PAPER_LABEL_CHARS];
};

// The largest gap between tabs in millimetres: less as the tabs get more,
// and a Letter tab sheet (paper size 1) has the least room.
int32_t Pop_TabPaperMaxGap(const Pop_TabSetting* record);
// The picture's texts for a tab paper setting.
void Pop_TabPaperPreviewTexts(Pop_TabPaperPreview* preview, const Pop_TabSetting* record);
// The picture into the item rectangle of the owner-drawn control.
void Pop_DrawTabPaperPreview(HDC dc, const RECT* item, const Pop_TabPaperPreview* preview);
