// The item painters of owner-drawn list and combo boxes that the dialogs of
// both user-interface libraries share: the background of an item, a system
// icon with a text beside it, and the focus rectangle. Each works on the
// WM_DRAWITEM record the control's owner received.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user_draw.h"

// Where the text of an item starts: right of the icon's cell, or near the
// left edge in the edit part of a combo box when there is no icon.
#define UI_ITEM_TEXT_INDENT 20
#define UI_ITEM_EDIT_TEXT_INDENT 4

// The background and the focus rectangle are the control helpers' own
// (common/ui_controls.cpp): one definition serves both headers.
// Fills the item's rectangle: the highlight colour when selected (the
// inactive caption colour when also disabled), else the window colour (the
// button face when disabled). The second argument is unused (0).
void Ui_FillItemBackground(const DRAWITEMSTRUCT* item, int reserved);
// Draws system icon iconId (none for 0) square in the item's height at its
// left edge, and text (nothing for null) to its right in the highlight-text,
// grey or window-text colour.
void Ui_DrawIconTextItem(const DRAWITEMSTRUCT* item, WORD iconId, LPCWSTR text);
// The focus rectangle around the item.
void Ui_DrawItemFocus(const DRAWITEMSTRUCT* item, int reserved);
// Whether the item's focus rectangle belongs on it now: the focus changed,
// or the item has the focus state and its control has the keyboard focus.
bool Ui_ItemWantsFocus(const DRAWITEMSTRUCT* item);
