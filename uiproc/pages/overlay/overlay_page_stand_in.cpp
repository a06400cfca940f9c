// Stand-in for the Overlay page's members of the sheet's page state (the
// form store, the Overlay Information nodes and the form-list-changed
// flag), which come with the Overlay page frame: until then they are kept
// here, one set per thread. Deleted when the page state holds them.
#include "uiproc/pages/overlay/overlay_info_popup.h"

namespace {

struct Members {
  void* forms;
  void* firstNode;
  void* otherNode;
  DWORD formsChanged;
};
thread_local Members g_members;

}  // namespace

Tab_OvlFormsRef Tab_OvlFormsOf(const void* context) {
  if (!context) return {};
  return {&g_members.forms, &g_members.firstNode, &g_members.otherNode, &g_members.formsChanged};
}
