// The Consumables popup (template 152): the state of the printer's supplies
// as the device-dependent library reads them over SNMP, a level bar with a
// percentage or a status text per row, a Refresh button and a button that
// opens the maker's consumables shop. It changes no setting; the Configure
// page opens it with UiKit_OpenConsumables and it ends with IDCANCEL.
#pragma once

#include "common/disp_strings.h"
#include "platform/win_types.h"
#include "platform/win_user.h"

#define TAB_CONSUMABLES_DIALOG 152
#define TAB_CONSUMABLES_ROWS 12
// Row n (1 to 12): label, status text, level bar and percentage.
#define TAB_CONSUMABLES_LABEL(n) (1784 + 4 * ((n)-1))
#define TAB_CONSUMABLES_STATUS(n) (1785 + 4 * ((n)-1))
#define TAB_CONSUMABLES_BAR(n) (1786 + 4 * ((n)-1))
#define TAB_CONSUMABLES_PERCENT(n) (1787 + 4 * ((n)-1))
#define TAB_CONSUMABLES_REFRESH 1782
#define TAB_CONSUMABLES_SHOP 1783
// The longest shop address the popup opens.
#define TAB_SHOP_ADDRESS_MAX_CHARS 256

// The popup's display strings (section Dlg_Consumables); null when the
// library has no such table.
const Cfg_DispStringRow* Tab_ConsumablesStrings(void);
// Relabels the popup from its display strings: the caption, and each row's
// controls; a label of a supply item marked as a sub-item is indented by
// four blanks.
void Tab_ConsumablesRelabel(HWND dialog);
// Asks the printer for its supplies and shows them. 0 when nothing was
// asked or the answer failed (the rows stay as they were); 1 when the
// rows were shown, and when the printer is not one the library can ask
// (the user was told).
int Tab_ConsumablesRefresh(HWND dialog, const void* context);
// Opens the consumables shop: the model's address when it is a web address
// (http or https, at most TAB_SHOP_ADDRESS_MAX_CHARS characters, no blanks
// or control characters), else the built-in one. Returns 1.
int Tab_ConsumablesOpenShop(HWND dialog);
// Whether text is such a web address.
BOOL Tab_IsShopAddress(LPCSTR text);
