// Pictures of the popups a printing document opens, which no page button
// reaches: the secure print User Setting at the start of a document, the
// document name, the blank page question at its end, and the User Setting
// opened outside a sheet. Each is opened through the entry the
// user-interface core (or another caller) binds, on the printer's default
// settings with a sample of what a job brings.
#pragma once

#include <functional>
#include <string>

#include "platform/win_types.h"

struct Uishot_PopupRun {
  std::u16string printer;
  std::u16string driverDir;  // the driver folder, ending in a slash
  std::string which;         // "blank", "docname", "secure" or "usersetting"
};

// Whether which names a popup of this kind.
bool Uishot_IsPrintPopup(const std::string& which);

// Opens the popup and hands it to picture once it waits for the user, then
// closes it as by Escape (the blank page question, which Escape cannot end,
// with No). picture's result, or 1 when the popup did not open.
int Uishot_PrintPopup(const Uishot_PopupRun& run, const std::function<int(HWND)>& picture);
