// The font-name list of the watermark and stamp dialogs: the installed
// TrueType faces, once each by full name, in the order the enumeration
// offers them. The sheet keeps one list in its page state from its first
// use until the Overlay page closes.
#pragma once

#include "platform/win_gdi.h"
#include "platform/win_types.h"

#define TAB_FONT_FULL_NAME_CHARS 65

struct Tab_FontNameNode {
  WCHAR szFullName[TAB_FONT_FULL_NAME_CHARS];
  BYTE Alignment[2];
  LOGFONTW Font;  // lfFaceName is what the dialogs show
  Tab_FontNameNode* pNext;
};

// Destroyed through its one virtual operation, with flags 1 (bit 0 frees
// the list object itself, else only its nodes go).
class Tab_FontNameList final {
 public:
  virtual void Destroy(UINT flags);
  Tab_FontNameNode* pHead = nullptr;
};

// A new empty list from the local heap; null when memory runs out.
Tab_FontNameList* Tab_FontNameList_New(void);
void Tab_FontNameList_Init(Tab_FontNameList* list);
void Tab_FontNameList_Clear(Tab_FontNameList* list);
void Tab_FontNameList_Destroy(Tab_FontNameList* list, UINT flags);
// Appends the font unless a node has the same full name (case counts);
// nothing when memory runs out. The name is cut to 64 characters.
void Tab_FontNameList_AddUnique(Tab_FontNameList* list, LPCWSTR fullName, const LOGFONTW* font);

// The enumeration callback of the watermark dialogs (lParam: the list):
// TrueType fonts that are not device fonts and whose face does not begin
// with "$", "&" or "@". Always 1 (go on).
int CALLBACK Tab_EnumWatermarkFontProc(const LOGFONTW* font, const TEXTMETRICW* metrics,
                                       DWORD fontType, LPARAM lParam);
// Fills the list from the display's font families with that callback.
void Tab_FillWatermarkFontList(Tab_FontNameList* list, HDC dc);
