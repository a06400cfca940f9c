// The version texts that the Version popup of the Other page and the
// Version page show.
#pragma once

#include "common/disp_strings.h"
#include "platform/win_types.h"

// The versions of the driver core and of its sub-module, as built.
#define TAB_VERSION_CORE u"2.05.87-0.17"
#define TAB_VERSION_SUB u"1.0.0"
#define TAB_VERSION_HELP_CONTEXT 9000

// The rows of the version texts' table (Dlg_VersionInfo), null when the
// model has none.
const Cfg_DispStringRow* Tab_VersionTable(void);

// Fills the dialog's texts: 1225 the driver's name, 1170 "Version" and the
// driver version, 2227 one line "label\t: value" per label key of the
// table (Version_Core, Version_Sub, Version_KPD, in this order, for those
// present) with a tab stop past the longest label, and 1171, 1172, 1174
// the three configured lines of the model.
void Tab_FillVersionTexts(HWND dialog, const Cfg_DispStringRow* table);
// WM_PAINT: hides the bitmap control 1224, paints the model's logo at the
// centre of the client area and half the top of 1225, and centres the
// texts horizontally.
void Tab_CenterVersionControls(HWND dialog);
