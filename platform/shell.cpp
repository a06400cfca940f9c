// Shell and help calls: recorded, never run.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/internal.h"
#include "platform/win_base.h"
#include "platform/win_shell.h"

namespace {

// Shell, help and folder-browse requests are turned into records in one shared, mutex-guarded
// store, and the Plat_ functions let a caller count, read and clear them. Results are scripted
// through the same store: a preset value for ShellExecuteW and a queue of answers for
// SHBrowseForFolderW. The folder browser also creates a real window, so the caller's callback can
// send it messages, which its window procedure notes in the newest browse record. Answers must be
// queued before the browse call that is to use them.
struct ShellCall {
  HWND hwnd;
  std::u16string verb, file, parameters, directory;
  INT show;
};
struct HelpCall {
  bool html;
  HWND hwnd;
  std::u16string file;
  UINT command;
  ULONG_PTR data;
  std::vector<DWORD> table;
};
struct BrowseCall {
  HWND owner;
  std::u16string title, caption, status;
  // Counts the status messages received, while status keeps only the text of the latest one.
  int statusTexts;
};
// The Plat_Get functions hand out pointers into these records after releasing the mutex. Appending
// to a deque leaves existing elements where they are, so such pointers survive later calls being
// recorded, but not Plat_ClearShellCalls.
struct Calls {
  std::mutex mutex;
  std::deque<ShellCall> shell;  // deques keep the texts in place
  std::deque<HelpCall> help;
  std::deque<BrowseCall> browse;
  // Each answer pairs "a folder was chosen" with its path; false stands for a cancelled dialog.
  std::deque<std::pair<bool, std::u16string>> browseAnswers;
  // ShellExecuteW reports success with values above 32, so the default reads as success.
  INT_PTR result = 42;
};
Calls& C() {
  // Never deleted, so the store stays usable for calls made while static objects are being
  // destroyed.
  static auto* calls = new Calls;
  return *calls;
}

std::u16string Text(LPCWSTR s) {
  // Null and empty texts both become an empty string, so a record does not tell them apart.
  return s ? std::u16string(plat::View(s)) : std::u16string();
}

bool TakesTable(bool html, UINT command) {
  return html ? (command == HH_TP_HELP_CONTEXTMENU || command == HH_TP_HELP_WM_HELP)
              : (command == HELP_CONTEXTMENU || command == HELP_WM_HELP);
}

void Record(bool html, HWND hwnd, LPCWSTR file, UINT command, ULONG_PTR data) {
  HelpCall call{html, hwnd, Text(file), command, data, {}};
  if (TakesTable(html, command) && data) {
    const auto* pairs = reinterpret_cast<const DWORD*>(data);
    // The table is a run of pairs ended by a zero first value, and at most 4096 pairs are read.
    // {10, 100, 20, 200, 0} stores four values, which Plat_GetHelpCall reports as two pairs; the
    // terminator is not stored.
    for (int i = 0; i < 4096 && pairs[2 * i]; ++i) {
      call.table.push_back(pairs[2 * i]);
      call.table.push_back(pairs[2 * i + 1]);
    }
  }
  std::lock_guard lock(C().mutex);
  C().help.push_back(std::move(call));
}

}  // namespace

PLATAPI HINSTANCE WINAPI ShellExecuteW(HWND hwnd, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                       LPCWSTR directory, INT showCommand) {
  if (!file) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    // The failure is returned as the error code itself, and the call leaves no record.
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(ERROR_FILE_NOT_FOUND));
  }
  std::lock_guard lock(C().mutex);
  C().shell.push_back(
      ShellCall{hwnd, Text(verb), Text(file), Text(parameters), Text(directory), showCommand});
  // The call is recorded whatever value is set here, so a scripted failure can still be inspected.
  return reinterpret_cast<HINSTANCE>(C().result);
}

PLATAPI BOOL WINAPI WinHelpW(HWND hwnd, LPCWSTR file, UINT command, ULONG_PTR data) {
  Record(false, hwnd, file, command, data);
  return TRUE;
}

PLATAPI HWND WINAPI HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data) {
  Record(true, caller, file, command, data);
  if (command == HH_CLOSE_ALL || !file) return nullptr;
  // One hidden help window, made again after the windows were reset.
  static const ATOM cls = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"HH Parent";
    return RegisterClassW(&wc);
  }();
  (void)cls;
  // Searching by class first lets repeated calls share one window.
  HWND window = FindWindowW(u"HH Parent", nullptr);
  if (!window)
    window = CreateWindowExW(0, u"HH Parent", u"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
  return window;
}

// ---- folder browser ----
namespace {

LPITEMIDLIST MakeItemList(const std::u16string& path) {
  // An item list here is just the path as UTF-16 text. calloc zeroes the extra element, which
  // supplies the NUL that SHGetPathFromIDListW stops at.
  auto* list = static_cast<char16_t*>(std::calloc(path.size() + 1, sizeof(char16_t)));
  if (list) std::memcpy(list, path.data(), path.size() * sizeof(char16_t));
  return reinterpret_cast<LPITEMIDLIST>(list);
}

// The browser window notes the status texts it is sent.
LRESULT CALLBACK BrowserProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == BFFM_SETSTATUSTEXTW) {
    std::lock_guard lock(C().mutex);
    // With no browse record there is nothing to attach the text to, and the message is dropped.
    if (!C().browse.empty()) {
      C().browse.back().status = Text(reinterpret_cast<LPCWSTR>(lParam));
      ++C().browse.back().statusTexts;
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

PLATAPI LPITEMIDLIST WINAPI SHBrowseForFolderW(BROWSEINFOW* info) {
  if (!info) return nullptr;
  bool chosen = false;
  std::u16string folder;
  {
    // The lock must end before the callbacks run: one that sends BFFM_SETSTATUSTEXTW enters
    // BrowserProc on this same thread, which takes the same non-recursive mutex.
    std::lock_guard lock(C().mutex);
    C().browse.push_back(BrowseCall{info->hwndOwner, Text(info->lpszTitle), {}, {}, 0});
    // With no answer queued the dialog behaves as cancelled. Answers are used up in the order they
    // were pushed.
    if (!C().browseAnswers.empty()) {
      chosen = C().browseAnswers.front().first;
      folder = C().browseAnswers.front().second;
      C().browseAnswers.pop_front();
    }
  }
  static const ATOM cls = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = BrowserProc;
    wc.lpszClassName = u"FolderBrowser";
    return RegisterClassW(&wc);
  }();
  (void)cls;
  HWND window = CreateWindowExW(0, u"FolderBrowser", u"Browse For Folder", WS_POPUP, 0, 0, 600, 400,
                                info->hwndOwner, nullptr, nullptr, nullptr);
  LPITEMIDLIST selection = chosen ? MakeItemList(folder) : nullptr;
  if (window && info->lpfn) {
    // After a cancelled answer both notifications still arrive, with a null selection.
    info->lpfn(window, BFFM_INITIALIZED, reinterpret_cast<LPARAM>(selection), info->lParam);
    info->lpfn(window, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(selection), info->lParam);
  }
  if (window) {
    WCHAR caption[512] = {};
    // Read after the callbacks and before the window is destroyed, so a caption set by the
    // callback is the one recorded.
    GetWindowTextW(window, caption, 512);
    std::lock_guard lock(C().mutex);
    C().browse.back().caption = caption;
  }
  if (window) DestroyWindow(window);
  if (selection && info->pszDisplayName) {
    // The display name is the last path component: "C:\Data\Scans" gives "Scans", and a path
    // without a backslash is used whole.
    const size_t slash = folder.find_last_of(u'\\');
    const std::u16string name = slash == std::u16string::npos ? folder : folder.substr(slash + 1);
    // Leaves room for the NUL in a buffer of MAX_PATH characters.
    const size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
    std::memcpy(info->pszDisplayName, name.data(), n * sizeof(char16_t));
    info->pszDisplayName[n] = 0;
  }
  // The caller owns the list and releases it with CoTaskMemFree.
  return selection;
}

PLATAPI BOOL WINAPI SHGetPathFromIDListW(LPCITEMIDLIST list, LPWSTR path) {
  if (!path) return FALSE;
  // Emptied before the list is checked, so a null list leaves an empty string behind.
  path[0] = 0;
  if (!list) return FALSE;
  const auto* text = reinterpret_cast<const char16_t*>(list);
  size_t n = 0;
  while (n < MAX_PATH - 1 && text[n]) ++n;
  std::memcpy(path, text, n * sizeof(char16_t));
  path[n] = 0;
  return TRUE;
}

PLATAPI void WINAPI CoTaskMemFree(LPVOID memory) {
  // Pairs with the calloc in MakeItemList; the two must change together.
  std::free(memory);
}

PLATAPI void Plat_PushFolderBrowseAnswer(LPCWSTR folder) {
  std::lock_guard lock(C().mutex);
  C().browseAnswers.emplace_back(folder != nullptr, Text(folder));
}

PLATAPI int Plat_GetFolderBrowseCount(void) {
  std::lock_guard lock(C().mutex);
  return static_cast<int>(C().browse.size());
}

PLATAPI BOOL Plat_GetFolderBrowse(int index, PLAT_FOLDERBROWSE* browse) {
  std::lock_guard lock(C().mutex);
  if (!browse || index < 0 || static_cast<size_t>(index) >= C().browse.size()) return FALSE;
  const BrowseCall& c = C().browse[static_cast<size_t>(index)];
  *browse = PLAT_FOLDERBROWSE{c.owner, c.title.c_str(), c.caption.c_str(), c.statusTexts,
                              c.status.c_str()};
  return TRUE;
}

PLATAPI int Plat_GetShellCallCount(void) {
  std::lock_guard lock(C().mutex);
  return static_cast<int>(C().shell.size());
}

PLATAPI BOOL Plat_GetShellCall(int index, PLAT_SHELLCALL* call) {
  std::lock_guard lock(C().mutex);
  if (!call || index < 0 || static_cast<size_t>(index) >= C().shell.size()) return FALSE;
  const ShellCall& c = C().shell[static_cast<size_t>(index)];
  *call = PLAT_SHELLCALL{
      c.hwnd, c.verb.c_str(), c.file.c_str(), c.parameters.c_str(), c.directory.c_str(), c.show};
  return TRUE;
}

PLATAPI void Plat_SetShellExecuteResult(INT_PTR result) {
  std::lock_guard lock(C().mutex);
  // Stays in force for later ShellExecuteW calls until it is set again or the records are cleared.
  C().result = result;
}

PLATAPI int Plat_GetHelpCallCount(void) {
  std::lock_guard lock(C().mutex);
  return static_cast<int>(C().help.size());
}

PLATAPI BOOL Plat_GetHelpCall(int index, PLAT_HELPCALL* call) {
  std::lock_guard lock(C().mutex);
  if (!call || index < 0 || static_cast<size_t>(index) >= C().help.size()) return FALSE;
  const HelpCall& c = C().help[static_cast<size_t>(index)];
  *call = PLAT_HELPCALL{c.html ? TRUE : FALSE,
                        c.hwnd,
                        c.file.c_str(),
                        c.command,
                        c.data,
                        static_cast<int>(c.table.size() / 2),
                        c.table.data()};
  return TRUE;
}

PLATAPI void Plat_ClearShellCalls(void) {
  std::lock_guard lock(C().mutex);
  C().shell.clear();
  C().help.clear();
  C().browse.clear();
  C().browseAnswers.clear();
  // Clearing also drops unused browse answers and restores the default result, so nothing scripted
  // carries over.
  C().result = 42;
}
