// The same bytes served as dialog 1 and menu 1 of the program's resources:
// the dialog is made (as a modeless dialog, then as a property page) and
// destroyed, the menu loaded and destroyed. A template that runs past its
// resource must be refused, never read beyond.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_prsht.h"
#include "platform/win_resource.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"

namespace {

PlatResourceEntry g_entries[2] = {
    {nullptr, 5 /* RT_DIALOG */, nullptr, 1, 1033, nullptr, 0},
    {nullptr, 4 /* RT_MENU */, nullptr, 1, 1033, nullptr, 0},
};
const PlatResourceDirectory g_directory{PLAT_RESOURCE_DIRECTORY_VERSION, 2, g_entries};

INT_PTR CALLBACK Quiet(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    Plat_RegisterResources(&g_directory);
    return true;
  }();
  (void)registered;
  if (size > 65536) return 0;
  // In its own block, aligned as a resource is, and no larger than the input.
  std::vector<uint32_t> block((size + 3) / 4);
  if (size) std::memcpy(block.data(), data, size);
  for (PlatResourceEntry& e : g_entries) {
    e.data = reinterpret_cast<const BYTE*>(block.data());
    e.size = static_cast<DWORD>(size);
  }
  if (HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(1), nullptr, Quiet, 0))
    DestroyWindow(dialog);
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  page.pszTemplate = MAKEINTRESOURCEW(1);
  page.pfnDlgProc = Quiet;
  if (HPROPSHEETPAGE h = CreatePropertySheetPageW(&page)) DestroyPropertySheetPage(h);
  if (HMENU menu = LoadMenuW(nullptr, MAKEINTRESOURCEW(1))) DestroyMenu(menu);
  Plat_ResetWindows();
  return 0;
}
