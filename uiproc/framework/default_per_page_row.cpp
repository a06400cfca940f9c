#include "uiproc/framework/default_per_page_row.h"

Pop_PerPageRow Pop_DefaultPerPageRow = {};
