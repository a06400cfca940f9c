/*
 * Prepares an OPENFILENAMEW for a common file dialog and later releases what that took. The begin
 * call either names the template as a resource or, on Windows 9x, loads it into a global block,
 * which stays locked while the dialog uses it. The end call takes that block, or null, so callers
 * can pair the two on each system.
 */
#include "uiproc/framework/file_dialog_setup.h"

#include "common/system_queries.h"
#include "platform/win_base.h"
#include "platform/win_resource.h"
#include "uiproc/framework/dialog_box.h"
#include "uiproc/framework/module_instances.h"

HGLOBAL UiKit_BeginFileDialog(OPENFILENAMEW* ofn, HWND owner, bool open, LPOFNHOOKPROC hook,
                              LPARAM data, UINT templateId) {
  const int version = Ui_GetWindowsVersionCode();
  // Older systems accept only the shorter structure, without the members added after version 4.00.
  ofn->lStructSize = version <= UI_WINDOWS_NT4 ? static_cast<DWORD>(OPENFILENAME_SIZE_VERSION_400W)
                                               : static_cast<DWORD>(sizeof(OPENFILENAMEW));
  ofn->hwndOwner = owner;
  ofn->nFilterIndex = 1;
  ofn->lCustData = data;
  ofn->lpfnHook = hook;
  ofn->Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT |
               (open ? OFN_PATHMUSTEXIST : OFN_OVERWRITEPROMPT);
  const HINSTANCE library = Ui_GetDialogLibInstance();
  if (version != UI_WINDOWS_9X) {
    ofn->hInstance = library;
    ofn->lpTemplateName = MAKEINTRESOURCEW(templateId);
    ofn->Flags |= OFN_ENABLETEMPLATE;
    return nullptr;
  }
  // The template with the dialog font applied, passed as a handle.
  const DWORD size = UiKit_LoadDialogTemplate(library, templateId, nullptr, 0);
  HGLOBAL block = size ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size) : nullptr;
  void* bytes = block ? GlobalLock(block) : nullptr;
  if (bytes) UiKit_LoadDialogTemplate(library, templateId, static_cast<BYTE*>(bytes), size);
  // With OFN_ENABLETEMPLATEHANDLE, hInstance carries the template memory, not a module.
  ofn->hInstance = static_cast<HINSTANCE>(bytes);
  ofn->Flags |= OFN_ENABLETEMPLATEHANDLE;
  return block;
}

void UiKit_EndFileDialog(HGLOBAL templateBlock) {
  if (!templateBlock) return;
  GlobalUnlock(templateBlock);
  GlobalFree(templateBlock);
}
