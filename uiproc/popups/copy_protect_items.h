// What the item pages of Copy Protect Setting (2126) and of copy guard
// (213) share: the check boxes of the printed items (a text, the date and
// time, serial, distribution and job numbers), each storing one field of
// the settings, what a click on one does, the rule that a page is not left
// with no item checked, the date and start number shown beside their
// boxes, and which controls each box enables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "uiproc/popups/copy_protect_pages.h"

// A check box of a printed item and the field it stores.
struct Pop_StampItemBox {
  int32_t Id;
  BYTE OEMDEV::*Field;
};

// A click on a box: the field takes the box's state and the rules run
// (their hints in hints); a refused change is put back in the field and
// the box. *lastUnchecked becomes the box when it is left unchecked, else
// -1.
void Pop_StampItemClicked(HWND page, HWND hints, OEMDEV* s, const Pop_StampItemBox& box,
                          int32_t* lastUnchecked);

// With no box checked and both texts of the warning in the message pool:
// warns, checks the box unchecked last (firstBox when none) and sets its
// field, gives it the focus and returns true (the page stays). False
// otherwise, with nothing changed.
bool Pop_KeepOneStampItem(HWND page, const void* context, const Pop_StampItemBox* boxes,
                          size_t count, int32_t lastUnchecked, int32_t firstBox);

// The controls of an item page, by what they do.
struct Pop_StampItemPage {
  Pop_StampItemBox Boxes[5];  // text, date, serial, distribution, job
  int32_t StringList;
  int32_t DateControls[3];   // label, format text, edit button
  int32_t ShareControls[3];  // label, start number, edit button
  const int32_t* HelpTable;  // its disable list says what a user who may not change settings loses
};

// The printed items' fields and what they show with: the boxes' fields,
// the chosen string, the date and time format and the start number with
// its digits. The Default button of both item pages copies them.
extern const StampDlg_Field kPop_StampItemFields[9];

// Ticks each box of the page that is there as its field says, and shows
// the date and time format and the start number.
void Pop_ShowStampItems(HWND page, const OEMDEV* s, const Pop_StampItemPage& ids);
void Pop_ShowCopyDate(HWND page, const OEMDEV* s, int32_t textId);
void Pop_ShowStartNumber(HWND page, const OEMDEV* s, int32_t textId);

// What the boxes enable: the string list with the text unless a rule
// locked it on this page, the date's controls with the date, the start
// number's with the distribution number; all of the disable list when the
// user may not change settings.
void Pop_EnableStampItems(HWND page, const void* context, const Pop_StampItemPage& ids);
