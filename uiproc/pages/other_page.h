// What the Other page offers its neighbours: whether the sheet runs inside
// the shell process (the spreadsheet job control is then the user's to
// set) and the check of its e-mail address (uiproc/framework/email_address.h).
#pragma once

#include "uiproc/framework/email_address.h"

// 1 when the executable of the calling process is explorer.exe (name and
// extension compared without regard to case), else 0.
int Tab_IsHostExplorer(void);
