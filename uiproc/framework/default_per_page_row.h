// The row that the per-page setting list copies for every new page range.
// Built in with zeros; the model defaults fill its paper, tray and
// finishing fields at load.
#pragma once

#include "common/per_page_list.h"

extern Pop_PerPageRow Pop_DefaultPerPageRow;
