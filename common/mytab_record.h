// The state of the My Tab page of one sheet, held by pointer in the page
// state (Ui_PageState::pMyTabRecord). The My Tab child dialog creates it;
// the pages test its marker to know whether they run hosted in My Tab, and
// every popup clears the marker while it runs, so that a popup opened from
// a hosted page does not see itself hosted. In-process only.
#pragma once

#include <cstdint>

#include "platform/win_types.h"
#include "platform/win_user.h"

// "ZLMT" read as a little-endian 32-bit value.
#define TAB_MYTAB_MARKER 0x544D4C5Au

// A control created in the My Tab child, with its item in the copied
// template (its position and size there, in dialog units).
struct Tab_MyTabControlEntry {
  int32_t ControlId;
  const DLGITEMTEMPLATE* Item;
};
// The controls of the child, in creation order.
struct Tab_MyTabControlList {
  DWORD Count;
  Tab_MyTabControlEntry* Entries;
};

struct Tab_MyTabRecord {
  DWORD Marker;  // TAB_MYTAB_MARKER while My Tab is the active page
  DWORD Flags;
  HWND hChild;
  DWORD nItemControls;
  DWORD nContributingPages;
  int32_t nScrollPos;
  int32_t nScrollRange;
  int32_t nPageStep;
  int32_t nVisibleHeight;
  int32_t nContentHeight;
  DWORD nChangeValue;
  // 1 while a popup runs: the popup's Enter key is its own.
  DWORD bPopupOpen;
  void* pTemplates;
  void* pPages;
  void* pItemTable;
  void* pArrangement;
  Tab_MyTabControlList* pControls;
  HWND* pControlWindows;
  WNDPROC* pSavedProcs;
  void* pAccess;
};
