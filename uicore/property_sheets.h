// The document property sheet as the DEVMODE exports open it.
#pragma once

#include "platform/win_ddiui.h"
#include "platform/win_devmode.h"
#include "platform/win_types.h"

// DrvDocumentPropertySheets called by the common property sheet UI, with
// its sheet information: the document property sheet itself. -1 on
// failure.
LONG Udc_DocumentPropertySheetsWithInfo(PPROPSHEETUI_INFO info, LPARAM lParam);
