// Process and thread attach/detach of QUARTENF.DLL.
#include "platform/win_base.h"
#include "resources/fonts/xl_font_list.h"

DLLEXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) g_XLFontInstance = instance;
  // A caller that unloads without TermXLFontData must not leave the lists behind.
  if (reason == DLL_PROCESS_DETACH) XLFont_FreeLists();
  return TRUE;
}
