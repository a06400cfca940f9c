// Stand-in for the drop-list item hints, which are not built yet: there
// are none to free.
#include "uiproc/framework/item_hints.h"

void UiKit_FreeItemHints(void) {}
