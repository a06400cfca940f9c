// What the item pages of Copy Protect Setting (2126) and of copy guard
// (213) share: the check boxes of the printed items (a text, the date and
// time, serial, distribution and job numbers), each storing one field of
// the settings, what a click on one does, and the rule that a page is not
// left with no item checked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/oemdev.h"
#include "platform/win_types.h"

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
