// Pictures of the middle-server login dialog: a sample form of the kinds
// of items asked for is stored for the printer as the device would have
// sent it, with its default answers, and the dialog is opened through the
// print-time entry the user-interface core calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win_types.h"

struct Uishot_LoginItem {
  int type = 1;     // 1 to 10
  int variant = 0;  // entry style of types 1 and 2, format of type 4; 0: the usual
  bool required = false;
  bool disabled = false;
};

struct Uishot_LoginRun {
  std::u16string printer;
  std::u16string driverDir;  // the driver folder, ending in a slash
  std::vector<Uishot_LoginItem> items;
  bool publicUser = false;  // the user type public, as a user who chose it before
};

// Parses one item of the --items list: TYPE[.VARIANT][!][~] ("!" required,
// "~" shown but disabled). false when it is not one.
bool Uishot_ParseLoginItem(const std::string& text, Uishot_LoginItem* item);

// Opens the dialog and hands it to picture once it waits for the user,
// then cancels it. picture's result, or 1 when the dialog did not open.
int Uishot_LoginDialog(const Uishot_LoginRun& run, const std::function<int(HWND)>& picture);
