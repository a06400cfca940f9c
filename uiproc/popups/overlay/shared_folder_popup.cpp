// The "Overlay Shared Folder" popup (221): the network path of the folder
// where overlay form files are shared, typed or chosen in the folder
// browser. OK accepts only a path that names a reachable network folder
// the user can write to; the popup stays open with the path as typed
// otherwise. The path is edited in place in the device settings and put
// back by Cancel.
#include "uiproc/popups/overlay/shared_folder_popup.h"

#include <cstring>

#include "common/devmode_records.h"
#include "common/disp_string_catalogue.h"
#include "common/page_context.h"
#include "platform/win_gdi.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"

namespace {

// Stores the folder chosen for shared form files in the device option block. The descriptor kDesc
// hands Prepare, Own, OkCheck and the hint window to Pop_RunPopup, which drives the dialog.
// Prepare has to run first, as it fills the g_popup state that Cancel reads back. Browse and
// OkCheck both write straight into the block, but the folder itself is tested in OkCheck alone.
// The browse callback serves the folder window while SHBrowseForFolderW is running.
constexpr int kPath = OVL_SHARE_PATH;
constexpr int kPathChars = 260;
constexpr int kBrowseCaptionId = 222;
constexpr int kTitleChars = 290;

const int32_t kHelpTable[] = {3290, 8093, 3291, 8093, 3292, 8094, 1015, -1, 1016, -1, 1069, -1, 0,
                              0,
                              // may not change settings
                              3290, 3291, 3292, 0};
const Pop_ClipItem kClipItems[] = {{kPath, UI_CLIP_STATIC, nullptr},
                                   {IDOK, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {IDCANCEL, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {POP_ID_DEFAULT, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {POP_ID_HELP, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {}};

// The popup's working state (one popup is open at a time).
struct PopupState {
  HWND Hints;
  WCHAR Path[kPathChars];  // the path when the popup opened
};
PopupState g_popup;

DMode_DeviceOptionBlock* BlockOf(const void* context) {
  return Ui_GetDeviceSettings(context);
}

const Cfg_DispStringRow* Strings(LPCSTR section) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  return table ? table->Rows : nullptr;
}

void ShowPath(HWND popup, const DMode_DeviceOptionBlock* block) {
  WCHAR path[kPathChars + 1] = {};
  std::memcpy(path, block->szSharedFolder, sizeof block->szSharedFolder);
  SetDlgItemTextW(popup, kPath, path);
}

HWND Hints(HWND, const void*) {
  return g_popup.Hints;
}

// Clears the state before anything else, so a missing block leaves an empty remembered path and
// not that of an earlier opening. The hint window has to exist before DoConstraints, which is
// given its handle.
void Prepare(HWND popup, const void* context) {
  g_popup = {};
  DMode_DeviceOptionBlock* block = BlockOf(context);
  if (block) std::memcpy(g_popup.Path, block->szSharedFolder, sizeof g_popup.Path);
  g_popup.Hints = CreateToolWnd(popup);
  DoConstraints(0, popup, g_popup.Hints, 0, -1, 0);
  DispHintControl(popup, context, OVL_SHARE_TEMPLATE);
  UiKit_LimitEditFieldText(popup, context, kPath, OVL_SHARE_PATH_LIMIT);
  if (block) ShowPath(popup, block);
}

// Where the folder stands: 17 writable, 1 it holds files (readable but
// not writable), 0 neither (missing, unreachable, not listable). The
// folder is tested whether or not sharing is on yet: ticking the box
// opens this popup before the box is stored.
DWORD TestFolder(LPCWSTR path) {
  UiKit_WaitCursor wait;
  UiKit_WaitCursorStep(&wait, 1);
  DWORD state = UI_OVERLAY_SHARE_UNTESTED;
  if (Ui_IsFolderWritable(path))
    state = UI_OVERLAY_SHARE_WRITABLE;
  else if (Ui_FolderHasFiles(path))
    state = UI_OVERLAY_SHARE_READABLE;
  UiKit_WaitCursorStep(&wait, -1);
  return state;
}

int Refuse(HWND popup, int slot) {
  Ui_MessageBoxPool(popup, OVL_SHARE_MSG_CAPTION, slot, 0, MB_ICONWARNING, 0, 0);
  return FALSE;
}

// The path is a network path ("\\server\share..."): at least three
// characters beginning with two backslashes.
bool IsNetworkPath(LPCWSTR path) {
  return lstrlenW(path) >= 3 && path[0] == u'\\' && path[1] == u'\\';
}

// Stores the path first and then checks it in the order empty, not a network path, unreachable,
// too long, not writable; the first failure decides the message. A refused path therefore stays in
// the block until another OK, Browse or Cancel replaces it. Without a block there is nothing to
// store and OK goes through.
BOOL OkCheck(HWND popup, const void* context) {
  DMode_DeviceOptionBlock* block = BlockOf(context);
  if (!block) return TRUE;
  WCHAR path[kPathChars + 1] = {};
  GetDlgItemTextW(popup, kPath, path, kPathChars);
  // The field is cleared first because the copy leaves out the terminator; a shorter path would
  // otherwise keep the tail of the old one.
  std::memset(block->szSharedFolder, 0, sizeof block->szSharedFolder);
  std::memcpy(block->szSharedFolder, path, static_cast<size_t>(lstrlenW(path)) * sizeof(WCHAR));
  if (!path[0]) return Refuse(popup, OVL_SHARE_MSG_NOT_FOUND);
  if (!IsNetworkPath(path)) return Refuse(popup, OVL_SHARE_MSG_NOT_UNC);
  block->dwSharedFolderState = TestFolder(path);
  if (block->dwSharedFolderState == UI_OVERLAY_SHARE_UNTESTED)
    return Refuse(popup, OVL_SHARE_MSG_NOT_FOUND);
  const int length = lstrlenW(path);
  // Counts the backslash that stands between the folder and a file name. 247 characters without
  // one make 248 and are refused, while 247 ending in a backslash pass. The index length - 1 is
  // valid because an empty path was refused above.
  const int withSeparator = length + (path[length - 1] == u'\\' ? 0 : 1);
  if (withSeparator > OVL_SHARE_PATH_MAX) return Refuse(popup, OVL_SHARE_MSG_NOT_FOUND);
  if (block->dwSharedFolderState != UI_OVERLAY_SHARE_WRITABLE)
    return Refuse(popup, OVL_SHARE_MSG_NOT_WRITABLE);
  return TRUE;
}

// The path is put back in a step of its own from g_popup.Path, so it returns even when there is no
// backup of the settings.
INT_PTR Cancel(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (const OEMDEV* backup = Ui_GetPopupBackupDevMode(context); s && backup)
    std::memcpy(s, backup, sizeof(OEMDEV));
  if (DMode_DeviceOptionBlock* block = BlockOf(context))
    std::memcpy(block->szSharedFolder, g_popup.Path, sizeof block->szSharedFolder);
  EndDialog(popup, IDCANCEL);
  return 1;
}

// A chosen folder goes into the block and the edit field at once, untested: a local one such as
// C:\Forms is taken here and refused by OkCheck for lacking the two leading backslashes. Closing
// the browser without a choice changes nothing.
INT_PTR Browse(HWND popup, const void* context) {
  WCHAR title[kTitleChars + 1] = {};
  if (const Cfg_DispStringRow* strings = Strings("Dlg_Overlay_SharedFolderEdit"))
    Ui_GetDisplayString(strings, "OSFF_Folder_Select", title, kTitleChars + 1);
  WCHAR name[MAX_PATH] = {};
  BROWSEINFOW info = {};
  info.hwndOwner = popup;
  info.pszDisplayName = name;
  info.lpszTitle = title;
  info.ulFlags = BIF_STATUSTEXT | BIF_RETURNONLYFSDIRS;
  info.lpfn = OvlDlg_BrowseFolderCallback;
  LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
  if (!chosen) return 1;
  WCHAR path[MAX_PATH + 1] = {};
  DMode_DeviceOptionBlock* block = BlockOf(context);
  // An item without a file system path leaves the stored path as it was. The item list is freed
  // either way, since the shell leaves that to the caller.
  if (SHGetPathFromIDListW(chosen, path) && block) {
    std::memset(block->szSharedFolder, 0, sizeof block->szSharedFolder);
    lstrcpynW(block->szSharedFolder, path, kPathChars);
    ShowPath(popup, block);
  }
  CoTaskMemFree(chosen);
  return 1;
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM, BOOL* handled) {
  // Handled before the context is asked for, so the hint window goes even when no context is left.
  if (message == WM_DESTROY) {
    if (g_popup.Hints) DestroyWindow(g_popup.Hints);
    g_popup.Hints = nullptr;
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  const void* context = Pop_Context(popup);
  if (!context) return 0;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kPath && code == EN_UPDATE) {
    *handled = TRUE;
    UiKit_OnEditFieldUpdate(popup, context, kPath, FALSE, 0, 0, OVL_SHARE_PATH_LIMIT);
    return 1;
  }
  if (code != BN_CLICKED) return 0;
  if (id == IDCANCEL) {
    *handled = TRUE;
    return Cancel(popup, context);
  }
  if (id == OVL_SHARE_BROWSE) {
    *handled = TRUE;
    return Browse(popup, context);
  }
  return 0;
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = OVL_SHARE_TEMPLATE;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_Overlay_SharedFolder";
  d.HelpContext = 8092;
  d.ClipBanner = u"Overlay shared folder Dialog";
  d.ClipItems = kClipItems;
  d.Flags = POP_NO_COMMON_HOOK | POP_NO_DEFAULT;
  d.HintWindow = Hints;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

// Leaves text empty when there is no path or room for fewer than four characters. Without a dc the
// width isn't checked, and just the buffer size can cut the path.
void OvlDlg_FitStatusText(HDC dc, LPCWSTR path, LPWSTR text, int chars) {
  if (!text || chars <= 0) return;
  text[0] = 0;
  if (!path || chars < 4) return;
  // Keeps four characters free for the dots and the terminator: with chars 264, as the callback
  // passes, at most 260 characters of the path are copied.
  lstrcpynW(text, path, chars - 3);
  int length = lstrlenW(text);
  bool cut = length < lstrlenW(path);
  int step = 2;
  for (;;) {
    SIZE size{};
    if (!dc || !GetTextExtentPoint32W(dc, text, length, &size)) break;
    if (size.cx < OVL_SHARE_STATUS_WIDTH || length <= 1) break;
    // A path of 60 characters that is too wide is tried at 58, then 57, 56 and so on, down to one
    // character at the least.
    length = length > step ? length - step : 1;
    text[length] = 0;
    step = 1;
    cut = true;
  }
  if (cut) lstrcpynW(text + length, u"...", chars - length);
}

// The shell calls it when the window is ready and again when the selection changes. At
// BFFM_INITIALIZED lParam is null, so the status line starts empty; later it holds the selected
// item, and an item without a path clears the line.
int CALLBACK OvlDlg_BrowseFolderCallback(HWND browse, UINT event, LPARAM lParam, LPARAM) {
  if (event != BFFM_INITIALIZED && event != BFFM_SELCHANGED) return 0;
  if (event == BFFM_INITIALIZED) {
    // The caption: the first row of the popup's texts naming control 222.
    const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_Overlay_SharedFolderEdit", 0);
    for (const Cfg_DispStringRow* row = table ? table->Rows : nullptr; row && row->Key[0]; ++row) {
      bool names = false;
      for (int i = 0; i < CFG_DISP_IDS; ++i)
        if (row->ControlIds[i] == kBrowseCaptionId) names = true;
      if (names) {
        SetWindowTextW(browse, row->Text);
        break;
      }
    }
  }
  WCHAR path[MAX_PATH + 1] = {};
  if (!lParam || !SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(lParam), path)) path[0] = 0;
  WCHAR text[MAX_PATH + 4] = {};
  HDC dc = GetDC(browse);
  OvlDlg_FitStatusText(dc, path, text, MAX_PATH + 4);
  if (dc) ReleaseDC(browse, dc);
  SendMessageW(browse, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(text));
  return 0;
}

INT_PTR CALLBACK OvlDlg_SharedFolderDlgProc(HWND popup, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
