// The header item catalogue in its parts: the items of the job itself
// (job_items.cpp) and those of the sheet (paper_items.cpp). Each table ends
// with a row whose name is null; Pjl_FindHeaderItem looks a group name up
// in all of them.
#pragma once

#include "render/pjl/job_header.h"

const Pjl_HeaderItem* Pjl_GetJobItems(void);
const Pjl_HeaderItem* Pjl_GetPaperItems(void);
