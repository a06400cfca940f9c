// Stand-in for the staple and punch position marks, which are not built
// yet: nothing is recomputed. Replaced with the Finish page's marks.
#include "uiproc/pages/staple_punch_marks.h"

void Tab_UpdateStaplePunchAvailability(HWND, const void*, int) {}
