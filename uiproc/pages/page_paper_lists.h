// The paper-size and output-paper-size lists of a property page: built
// when the page opens from the model's papers, the printer's custom papers,
// the device's registered papers and the spooler forms that fit, and freed
// when it closes. While they exist the two paper items of the control-item
// table show them.
#pragma once

#include "platform/win_types.h"
#include "uiproc/framework/page_paper_rows.h"

// Runs first in every page procedure: WM_INITDIALOG (lParam: the page
// context) builds the page's lists, WM_DESTROY frees them and gives the two
// paper items back the configuration's tables. The result means nothing to
// the caller.
LRESULT Cfg_PaperListsDlgHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
