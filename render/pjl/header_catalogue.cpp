// The header items: for each group name of "PJL_StartCommand", which of the
// group's rows a job writes. Group names are compared exactly, with case.
#include <cstring>
#include <initializer_list>

#include "render/pjl/header_items.h"
#include "render/pjl/job_header.h"

const Pjl_HeaderItem* Pjl_FindHeaderItem(LPCSTR name) {
  if (!name) return nullptr;
  for (const Pjl_HeaderItem* items :
       {Pjl_GetJobItems(), Pjl_GetPaperItems(), Pjl_GetQualityItems(), Pjl_GetStampItems()})
    for (const Pjl_HeaderItem* item = items; item->Name; ++item)
      if (std::strcmp(item->Name, name) == 0) return item;
  return nullptr;
}
