// The placeholder names of the command templates and the functions that
// give their values: the job facts here, the other groups in tables of
// their own. Names are compared exactly, with case.
#include <cstring>
#include <initializer_list>

#include "render/pjl/job_values.h"
#include "render/pjl/placeholder.h"
#include "render/pjl/value_functions.h"

namespace {

const Pjl_ValueEntry kJobValues[] = {
    {"UserName", Pjl_UserNameValue},
    {"DateStamp", Pjl_DateStampPlaceholder},
    {"JobName", Pjl_JobNameValue},
    {"HostName", Pjl_HostNameValue},
    {nullptr, nullptr},
};

}  // namespace

Pjl_ValueFunction Pjl_FindValueFunction(LPCSTR name) {
  if (!name) return nullptr;
  for (const Pjl_ValueEntry* table : {kJobValues, Pjl_GetUserValueTable(), Pjl_GetPaperValueTable(),
                                      Pjl_GetStampValueTable(), Pjl_GetPerPageValueTable()})
    for (const Pjl_ValueEntry* entry = table; entry->Name; ++entry)
      if (std::strcmp(entry->Name, name) == 0) return entry->Function;
  return nullptr;
}

Pjl_IndexedValueFunction Pjl_GetPerPageIndexFunction(void) {
  return Pjl_PerPageIndexValue;
}
