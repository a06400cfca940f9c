// The placeholder names of the command templates and the functions that
// give their values. Names are compared exactly, with case.
#include "render/pjl/job_values.h"
#include "render/pjl/placeholder.h"

namespace {

const Pjl_ValueEntry kValueTable[] = {
    // Job facts.
    {"UserName", Pjl_UserNameValue},
    {"DateStamp", Pjl_DateStampPlaceholder},
    {"JobName", Pjl_JobNameValue},
    {"HostName", Pjl_HostNameValue},
    {nullptr, nullptr},
};

}  // namespace

const Pjl_ValueEntry* Pjl_GetValueTable(void) {
  return kValueTable;
}

Pjl_ValueFunction Pjl_GetPerPageIndexFunction(void) {
  return nullptr;
}
