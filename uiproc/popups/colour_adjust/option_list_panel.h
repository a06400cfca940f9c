// The messages that the colour panels made of option lists (gray
// compensation, the figure object's borrowed settings) answer alike: the
// host's reload and store, the Default button, a list's change, the items'
// height and the context help. Each panel hands in what is its own.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"

struct ColorDlg_OptionListPanel {
  int DefaultButton;
  int ItemHeight;
  const void* Help;                       // the panel's help pairs
  void (*Reload)(HWND panel);             // lists filled and selected
  void (*Store)(HWND panel);              // every list read into the settings
  void (*Default)(HWND panel);            // the Default button
  bool (*Changed)(HWND panel, int list);  // false when list is not one of the panel's
};

// True when the message is one of those; *result is then what the panel's
// procedure returns.
bool ColorDlg_OptionListPanelMessage(const ColorDlg_OptionListPanel& p, HWND panel, UINT message,
                                     WPARAM wParam, LPARAM lParam, INT_PTR* result);
