// The row that the per-page setting list copies for every new page range.
// Built in: the document's paper source, staple, punch and glossy mode, an
// A4 user paper, a 12-point caption centred on its tab; the model defaults
// fill its paper, tray and finishing fields at load.
#pragma once

#include "common/per_page_list.h"

extern const Pop_PerPageRow Pop_BuiltInPerPageRow;
extern Pop_PerPageRow Pop_DefaultPerPageRow;
