// The common property sheet UI: a property-sheet function (and the ones it
// adds under itself) runs through its reasons, adds pages through the host
// function, and the pages show as one property sheet; results reported by
// the pages reach the function that added them (PROPSHEETUI_REASON_SET_RESULT).
// Option tables are recorded for tests (Plat_GetOptionTableCount).
#include <functional>
#include <map>
#include <mutex>

#include "platform/commctrl_internal.h"
#include "platform/win_compstui.h"
#include "platform/win_resource.h"
#include "platform/win_user_control.h"

namespace {

// Runs a property-sheet function and the functions it nests under itself as a tree of groups, then
// shows all their pages in one sheet. CommonPropertySheetUIW builds the root group and calls its
// function with INIT; during that call the function comes back through HostFunction with its
// handle to add pages, option tables and child functions. After that come the header request, the
// page collection, PropertySheetW, DESTROY from the leaves up and the release of pages and
// handles. Recorded option tables are kept in one process-wide list behind a mutex, while the
// groups themselves are not locked.
struct Group;

// What a host handle stands for: a function's group, or a page it added.
struct Entry : plat::HandleObject {
  // Not owned. For a page or an option table this is the group that added it; for a function it is
  // that function's own group.
  Group* group = nullptr;
  HPROPSHEETPAGE page = nullptr;
};

struct Group {
  PFNPROPSHEETUI function = nullptr;
  LPARAM lParam = 0;
  // The same structure goes to the function on each call, so what the function stores in it lasts
  // from one reason to the next.
  PROPSHEETUI_INFO info{};
  Group* parent = nullptr;
  HANDLE handle = nullptr;
  // Added pages and groups, in order.
  struct Item {
    // For a child this is the same handle as child->handle, so releasing the item releases it
    // once.
    HANDLE handle;
    HPROPSHEETPAGE page;
    std::unique_ptr<Group> child;
  };
  std::vector<Item> items;
  HANDLE startPage = nullptr;
  std::map<DWORD, std::vector<BYTE>> dataBlocks;
};

std::mutex& TablesMutex() {
  static std::mutex m;
  return m;
}
std::vector<PLAT_OPTIONTABLE>& Tables() {
  static std::vector<PLAT_OPTIONTABLE> tables;
  return tables;
}

HANDLE NewEntry(Group* group, HPROPSHEETPAGE page) {
  auto e = std::make_shared<Entry>();
  e->group = group;
  e->page = page;
  return plat::NewHandle(e);
}

std::shared_ptr<Entry> EntryOf(HANDLE handle) {
  return plat::LookupHandleAs<Entry>(handle);
}

// The host's own strings (titles a driver names by id).
const struct {
  UINT id;
  const char16_t* text;
} kStrings[] = {{64717, u"Device Settings"}, {64734, u"Document Options"}, {64700, u"Properties"}};

std::u16string HostString(UINT id) {
  for (const auto& s : kStrings)
    if (s.id == id) return s.text;
  return std::u16string();
}

LONG_PTR CALLBACK HostFunction(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2);

// Runs a group's INIT; FALSE (and the group's pages released) when the
// function refuses.
LONG Init(Group& group) {
  // The handle must be set in the group before this, as the function may add pages through it
  // while INIT is still running. A result of 0 or less is a refusal, and the caller then releases
  // the group.
  group.info.cbSize = sizeof(PROPSHEETUI_INFO);
  group.info.Version = PROPSHEETUI_INFO_VERSION;
  group.info.Flags = PSUIINFO_UNICODE;
  group.info.Reason = PROPSHEETUI_REASON_INIT;
  group.info.hComPropSheet = group.handle;
  group.info.pfnComPropSheet = HostFunction;
  group.info.lParamInit = group.lParam;
  return group.function(&group.info, group.lParam);
}

// Frees depth first: a child's own items go before the child's handle, and clear() then deletes
// the child groups. The group's own handle is left to the caller.
void Release(Group& group) {
  for (auto& item : group.items) {
    if (item.child) Release(*item.child);
    if (item.page) DestroyPropertySheetPage(item.page);
    plat::ReleaseHandle(item.handle);
  }
  group.items.clear();
}

// Only tells the functions, last added first and children before their parent; memory, pages and
// handles stay until Release.
void Destroy(Group& group, bool ok) {
  for (auto it = group.items.rbegin(); it != group.items.rend(); ++it)
    if (it->child) Destroy(*it->child, ok);
  group.info.Reason = PROPSHEETUI_REASON_DESTROY;
  group.function(&group.info, ok ? TRUE : FALSE);
}

// Flattens the tree in the order of adding. With page A, a child holding B and C, then page D, the
// list is A, B, C, D, and a start handle for C sets the index to 2. A handle that matches no page
// leaves the index as it was.
void CollectPages(Group& group, std::vector<HPROPSHEETPAGE>& pages, HANDLE start, int* startIndex) {
  for (auto& item : group.items) {
    if (item.page) {
      if (item.handle == start) *startIndex = (int)pages.size();
      pages.push_back(item.page);
    }
    if (item.child) CollectPages(*item.child, pages, start, startIndex);
  }
}

int CountPages(const Group& group) {
  int n = 0;
  for (const auto& item : group.items)
    n += item.page ? 1 : item.child ? CountPages(*item.child) : 0;
  return n;
}

// The group's own choice wins over those of its children, and among children the first in order
// that has one.
HANDLE StartOf(Group& group) {
  if (group.startPage) return group.startPage;
  for (auto& item : group.items)
    if (item.child)
      if (HANDLE h = StartOf(*item.child)) return h;
  return nullptr;
}

LONG_PTR CALLBACK HostFunction(HANDLE hComPropSheet, UINT function, LPARAM lParam1,
                               LPARAM lParam2) {
  auto entry = EntryOf(hComPropSheet);
  // A page's handle leads to the group that added it, so a call made with it acts on that group.
  if (!entry || !entry->group) return 0;
  Group& group = *entry->group;
  switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE:
    case CPSFUNC_ADD_PROPSHEETPAGEW: {
      HPROPSHEETPAGE page =
          function == CPSFUNC_ADD_HPROPSHEETPAGE
              ? reinterpret_cast<HPROPSHEETPAGE>(lParam1)
              : CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(lParam1));
      if (!page || CountPages(group) >= MAXPROPPAGES) return 0;
      HANDLE handle = NewEntry(&group, page);
      group.items.push_back(Group::Item{handle, page, nullptr});
      return reinterpret_cast<LONG_PTR>(handle);
    }
    case CPSFUNC_ADD_PCOMPROPSHEETUIW: {
      auto* ui = reinterpret_cast<const COMPROPSHEETUI*>(lParam1);
      if (!ui || ui->cbSize < sizeof(WORD)) return ERR_CPSUI_INVALID_PDATA;
      PLAT_OPTIONTABLE t{};
      t.items = ui->cOptItem;
      t.pages = ui->cDlgPage;
      t.flags = ui->Flags;
      std::u16string caller = ui->pCallerName && !IS_INTRESOURCE(ui->pCallerName)
                                  ? std::u16string(plat::View(ui->pCallerName))
                                  : std::u16string();
      std::copy_n(caller.begin(), std::min<size_t>(caller.size(), 63), t.caller);
      for (WORD i = 0; ui->pOptItem && i < ui->cOptItem && t.named < 64; ++i) {
        LPWSTR name = ui->pOptItem[i].pName;
        if (name && !IS_INTRESOURCE(name)) ++t.named;
      }
      {
        std::lock_guard lock(TablesMutex());
        Tables().push_back(t);
      }
      if (lParam2) *reinterpret_cast<LONG*>(lParam2) = 0;  // no pages made from the table
      HANDLE handle = NewEntry(&group, nullptr);
      group.items.push_back(Group::Item{handle, nullptr, nullptr});
      return reinterpret_cast<LONG_PTR>(handle);
    }
    case CPSFUNC_ADD_PFNPROPSHEETUIW: {
      auto fn = reinterpret_cast<PFNPROPSHEETUI>(lParam1);
      if (!fn) return 0;
      // On the heap because the entry keeps a raw pointer to the group; moving the unique_ptr into
      // items, or growing items, leaves the address unchanged.
      auto child = std::make_unique<Group>();
      child->function = fn;
      child->lParam = lParam2;
      child->parent = &group;
      child->handle = NewEntry(child.get(), nullptr);
      // Parent and handle are already set, so during INIT the child can add its own pages and
      // query the parent's data blocks.
      if (Init(*child) <= 0) {
        Release(*child);
        plat::ReleaseHandle(child->handle);
        return 0;
      }
      HANDLE handle = child->handle;
      group.items.push_back(Group::Item{handle, nullptr, std::move(child)});
      return reinterpret_cast<LONG_PTR>(handle);
    }
    case CPSFUNC_DELETE_HCOMPROPSHEET:
      // Looks only at this group's direct items; a handle from a nested group gives 0. The return
      // right after erase keeps the invalidated iterator from being used.
      for (auto it = group.items.begin(); it != group.items.end(); ++it) {
        if (it->handle != reinterpret_cast<HANDLE>(lParam1)) continue;
        if (it->child) Release(*it->child);
        if (it->page) DestroyPropertySheetPage(it->page);
        plat::ReleaseHandle(it->handle);
        group.items.erase(it);
        return 1;
      }
      return 0;
    case CPSFUNC_SET_HSTARTPAGE:
      if (!EntryOf(reinterpret_cast<HANDLE>(lParam1))) return 0;
      group.startPage = reinterpret_cast<HANDLE>(lParam1);
      return 1;
    case CPSFUNC_GET_PAGECOUNT:
      return CountPages(group);
    case CPSFUNC_SET_RESULT: {
      // The function that added the page (or the group named) hears of it.
      auto source = EntryOf(reinterpret_cast<HANDLE>(lParam1));
      Group* target = source && source->group ? source->group : &group;
      SETRESULT_INFO result{sizeof(SETRESULT_INFO), 0, reinterpret_cast<HANDLE>(lParam1), lParam2};
      target->info.Reason = PROPSHEETUI_REASON_SET_RESULT;
      return target->function(&target->info, reinterpret_cast<LPARAM>(&result));
    }
    case CPSFUNC_LOAD_CPSUI_STRINGW: {
      auto* buffer = reinterpret_cast<LPWSTR>(lParam1);
      // lParam2 packs the buffer size in its low word and the string id in its high word. For a
      // size of 8 and "Properties", 7 characters and a terminator are written and 7 is returned.
      int count = LOWORD(lParam2);
      std::u16string text = HostString(HIWORD(lParam2));
      if (!buffer || count <= 0 || text.empty()) return 0;
      plat::wm::CopyText(text, buffer, count);
      return (LONG_PTR)std::min<size_t>(text.size(), (size_t)count - 1);
    }
    case CPSFUNC_LOAD_CPSUI_ICON:
      return reinterpret_cast<LONG_PTR>(LoadIconW(nullptr, IDI_APPLICATION));
    case CPSFUNC_SET_DATABLOCK: {
      struct Block {
        DWORD cbData;
        LPBYTE pbData;
      };
      auto* block = reinterpret_cast<const Block*>(lParam1);
      // A size of 0 may come with a null pointer. The empty block is still stored, and it hides a
      // parent's block with the same id from queries.
      if (!block || (block->cbData && !block->pbData)) return 0;
      group.dataBlocks[(DWORD)lParam2].assign(block->pbData, block->pbData + block->cbData);
      return block->cbData;
    }
    case CPSFUNC_QUERY_DATABLOCK: {
      struct Block {
        DWORD cbData;
        LPBYTE pbData;
      };
      auto* block = reinterpret_cast<Block*>(lParam1);
      // The nearest group that has the id answers. Without a buffer the full size is returned;
      // with one, a 10-byte block and a cbData of 4 give 4 bytes copied and 4 returned.
      for (Group* g = &group; g; g = g->parent) {
        auto it = g->dataBlocks.find((DWORD)lParam2);
        if (it == g->dataBlocks.end()) continue;
        if (!block || !block->pbData) return (LONG_PTR)it->second.size();
        DWORD n = std::min<DWORD>(block->cbData, (DWORD)it->second.size());
        std::copy_n(it->second.begin(), n, block->pbData);
        return n;
      }
      return 0;
    }
    case CPSFUNC_GET_HPSUIPAGES:
    case CPSFUNC_SET_PSUIPAGE_TITLEW:
    case CPSFUNC_SET_PSUIPAGE_ICON:
    case CPSFUNC_INSERT_PSUIPAGEW:
    case CPSFUNC_SET_DMPUB_HIDEBITS:
    case CPSFUNC_IGNORE_CPSUI_PSN_APPLY:
    case CPSFUNC_DO_APPLY_CPSUI:
    case CPSFUNC_SET_FUSION_CONTEXT:
      return 1;
  }
  return 0;
}

}  // namespace

PLATAPI LONG WINAPI CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI function, LPARAM lParam,
                                           LPDWORD result) {
  plat::wm::EnsureBuiltInClasses();
  if (result) *result = CPSUI_CANCEL;
  if (!function) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERR_CPSUI_GETLASTERROR;
  }
  Group root;
  root.function = function;
  root.lParam = lParam;
  root.handle = NewEntry(&root, nullptr);
  LONG init = Init(root);
  if (init <= 0) {
    Release(root);
    plat::ReleaseHandle(root.handle);
    // A refusal of 0 is no error code, so it is reported as ERR_CPSUI_GETLASTERROR; negative codes
    // pass through.
    return init < 0 ? init : ERR_CPSUI_GETLASTERROR;
  }
  PROPSHEETUI_INFO_HEADER header{};
  header.cbSize = sizeof header;
  header.hWndParent = owner;
  root.info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  function(&root.info, reinterpret_cast<LPARAM>(&header));
  std::u16string title;
  if (header.pTitle && !IS_INTRESOURCE(header.pTitle)) {
    title = plat::View(header.pTitle);
  } else if (header.pTitle) {
    // A small pointer value is a string id: the host's own strings are tried first, then the
    // string resources of header.hInst.
    UINT id = (UINT) reinterpret_cast<ULONG_PTR>(header.pTitle);
    title = HostString(id);
    if (title.empty() && header.hInst) {
      WCHAR buffer[256];
      int n = LoadStringW(header.hInst, id, buffer, 256);
      title.assign(buffer, (size_t)std::max(n, 0));
    }
  }
  if (header.Flags & PSUIHDRF_DEFTITLE) title = u"Default " + title;
  std::vector<HPROPSHEETPAGE> pages;
  int start = 0;
  CollectPages(root, pages, StartOf(root), &start);
  LONG answer;
  if (pages.empty()) {
    answer = ERR_CPSUI_NO_PROPSHEETPAGE;
    Destroy(root, false);
  } else {
    PROPSHEETHEADERW psh{};
    psh.dwSize = sizeof psh;
    psh.dwFlags = ((header.Flags & PSUIHDRF_NOAPPLYNOW) ? PSH_NOAPPLYNOW : 0) |
                  ((header.Flags & PSUIHDRF_PROPTITLE) ? PSH_PROPTITLE : 0);
    psh.hwndParent = owner;
    psh.hInstance = header.hInst;
    psh.pszCaption = title.c_str();
    psh.nPages = (UINT)pages.size();
    psh.nStartPage = (UINT)start;
    psh.phpage = pages.data();
    // The sheet destroys the pages it shows.
    std::function<void(Group&)> forget = [&](Group& g) {
      for (auto& item : g.items) {
        item.page = nullptr;
        if (item.child) forget(*item.child);
      }
    };
    // Must come before PropertySheetW: with the pointers cleared, Release does not destroy those
    // pages a second time.
    forget(root);
    INT_PTR shown = PropertySheetW(&psh);
    bool ok = shown > 0;
    answer = shown < 0 ? ERR_CPSUI_CREATEPROPPAGE_FAILED : ok ? CPSUI_OK : CPSUI_CANCEL;
    Destroy(root, ok);
  }
  // Read after Destroy, so a value the function stores during DESTROY counts.
  if (result) *result = (DWORD)root.info.Result;
  Release(root);
  plat::ReleaseHandle(root.handle);
  return answer;
}

PLATAPI int Plat_GetOptionTableCount(void) {
  std::lock_guard lock(TablesMutex());
  return (int)Tables().size();
}

PLATAPI BOOL Plat_GetOptionTable(int index, PLAT_OPTIONTABLE* table) {
  std::lock_guard lock(TablesMutex());
  if (!table || index < 0 || index >= (int)Tables().size()) return FALSE;
  *table = Tables()[(size_t)index];
  return TRUE;
}

PLATAPI void Plat_ClearOptionTables(void) {
  std::lock_guard lock(TablesMutex());
  Tables().clear();
}
