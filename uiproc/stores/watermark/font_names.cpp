/*
 * Keeps a singly linked list of fonts in local heap memory and fills it from the display's
 * enumeration. Tab_FillWatermarkFontList passes the list through lParam to the callback, which
 * filters the fonts and appends each new full name at the end. The list owns its nodes, and Clear
 * or Destroy frees them.
 */
#include "uiproc/stores/watermark/font_names.h"

#include <cstring>
#include <new>

#include "platform/win_base.h"

void Tab_FontNameList::Destroy(UINT flags) {
  Tab_FontNameList_Clear(this);
  if (flags & 1) {
    // Bit 0 needs an object from Tab_FontNameList_New, since its memory goes back to the local
    // heap.
    this->~Tab_FontNameList();
    LocalFree(this);
  }
}

Tab_FontNameList* Tab_FontNameList_New(void) {
  void* memory = LocalAlloc(LPTR, sizeof(Tab_FontNameList));
  if (!memory) return nullptr;
  return new (memory) Tab_FontNameList();
}

void Tab_FontNameList_Init(Tab_FontNameList* list) {
  if (list) new (list) Tab_FontNameList();
}

void Tab_FontNameList_Clear(Tab_FontNameList* list) {
  if (!list) return;
  // Unlinks each node before freeing it, so the list ends empty and usable.
  while (Tab_FontNameNode* node = list->pHead) {
    list->pHead = node->pNext;
    LocalFree(node);
  }
}

void Tab_FontNameList_Destroy(Tab_FontNameList* list, UINT flags) {
  if (list) list->Destroy(flags);
}

void Tab_FontNameList_AddUnique(Tab_FontNameList* list, LPCWSTR fullName, const LOGFONTW* font) {
  if (!list || !fullName || !font) return;
  // Points at the link to fill, so an empty list needs no special case.
  Tab_FontNameNode** tail = &list->pHead;
  for (; *tail; tail = &(*tail)->pNext)
    if (lstrcmpW((*tail)->szFullName, fullName) == 0) return;
  // The zeroed memory leaves pNext null, which ends the list.
  auto* node = static_cast<Tab_FontNameNode*>(LocalAlloc(LPTR, sizeof(Tab_FontNameNode)));
  if (!node) return;
  lstrcpynW(node->szFullName, fullName, TAB_FONT_FULL_NAME_CHARS);
  std::memcpy(&node->Font, font, sizeof node->Font);
  *tail = node;
}

int CALLBACK Tab_EnumWatermarkFontProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType,
                                       LPARAM lParam) {
  if (!font || !(fontType & TRUETYPE_FONTTYPE) || (fontType & DEVICE_FONTTYPE)) return 1;
  const WCHAR first = font->lfFaceName[0];
  if (first == u'$' || first == u'&' || first == u'@') return 1;
  // The enumeration hands an ENUMLOGFONTW: its full name follows the
  // LOGFONTW.
  const auto* named = reinterpret_cast<const ENUMLOGFONTW*>(font);
  Tab_FontNameList_AddUnique(reinterpret_cast<Tab_FontNameList*>(lParam), named->elfFullName, font);
  return 1;
}

void Tab_FillWatermarkFontList(Tab_FontNameList* list, HDC dc) {
  // A null family name yields one font per family.
  if (list && dc)
    EnumFontFamiliesW(dc, nullptr, Tab_EnumWatermarkFontProc, reinterpret_cast<LPARAM>(list));
}
