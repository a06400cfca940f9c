// The six numbered string pools of the user-interface library: messages,
// change questions, constraint warnings, tooltips, view tips and hints. Each
// is a movable block of 999 slots of 290 UTF-16 units; the tooltip and hint
// pools keep one text longer than a slot in a block of their own.
#pragma once

#include <cstddef>
#include <string>

#include "common/kpd_reader.h"
#include "platform/win_base.h"
#include "platform/win_types.h"

#define UI_POOL_SLOTS 999
#define UI_POOL_SLOT_CHARS 290
#define UI_POOL_BYTES (UI_POOL_SLOTS * UI_POOL_SLOT_CHARS * 2)
#define UI_LONG_TEXT_BYTES 1000
// The two texts that live in the long-text blocks instead of their slots.
#define UI_HINT_LONG_SLOT 307
#define UI_TOOLTIP_LONG_SLOT 340

void Ui_AllocMessagePool(void);
void Ui_AllocChangeMessagePool(void);
void Ui_AllocConstraintMessagePool(void);
void Ui_AllocViewTipPool(void);
void Ui_AllocTooltipPool(void);
void Ui_AllocHintPool(void);

// Block handles; null when the pool is absent. Callers lock them to read.
HGLOBAL Ui_GetMessagePool(void);
HGLOBAL Ui_GetChangeMessagePool(void);
HGLOBAL Ui_GetConstraintMessagePool(void);
HGLOBAL Ui_GetTooltipPool(void);
HGLOBAL Ui_GetViewTipPool(void);
HGLOBAL Ui_GetHintPool(void);
HGLOBAL Ui_GetHintLongText(void);
HGLOBAL Ui_GetTooltipLongText(void);

void Ui_FreeMessagePool(void);
void Ui_FreeChangeMessagePool(void);
void Ui_FreeConstraintMessagePool(void);
void Ui_FreeTooltipPool(void);
void Ui_FreeViewTipPool(void);
void Ui_FreeHintPool(void);

// Fills the locked pool from the section: each entry's keyword names its
// slot by its first decimal number (none: slot 0), the text lands at slot x
// strideChars units. Keywords longer than 31 characters and slots outside
// 0..998 have no place and are skipped. HintStr 307 and ToolChipStr 340 go
// to their long-text blocks (up to 451 characters). 1 when the section
// exists; 0 when it is absent or the pool or stride cannot hold the slots.
int Kpd_LoadStringPool(Kpd_File* file, LPCSTR sectionName, WCHAR* lockedPool, int strideChars);

// ---- readers ----
// Locks a pool for the length of a read; get() is null for a null or
// unlockable pool.
class Ui_LockedPool {
 public:
  explicit Ui_LockedPool(HGLOBAL block)
      : block_(block), text_(block ? static_cast<const WCHAR*>(GlobalLock(block)) : nullptr) {}
  ~Ui_LockedPool() {
    if (text_) GlobalUnlock(block_);
  }
  Ui_LockedPool(const Ui_LockedPool&) = delete;
  Ui_LockedPool& operator=(const Ui_LockedPool&) = delete;
  const WCHAR* get() const { return text_; }

 private:
  HGLOBAL block_;
  const WCHAR* text_;
};

// The text of slot in a locked pool; slots 999 and above (negative numbers
// too) and a null pool read as a static empty text.
LPCWSTR Ui_PoolSlot(const WCHAR* lockedPool, int slot);
// A slot's text as it stands (its backslash + "n" pairs kept): empty for a
// null or unlockable pool and for a slot outside.
std::u16string Ui_GetPoolSlotText(HGLOBAL pool, int slot);
// Characters of the slot's text (0 for a null pool or a slot outside).
int Ui_GetPoolTextLength(const WCHAR* lockedPool, int slot);
// Clears destination and copies at most capacity - 1 characters of
// MessageStr's slot, every backslash + "n" made a blank + line feed (the
// length is kept). The length; 0 without touching anything for a null
// destination or a capacity of 0.
int Ui_GetMessageText(int slot, LPWSTR destination, int capacity);
// The same from HintStr.
void Ui_GetHintText(int slot, LPWSTR destination, int capacity);
// Whether MessageStr's slot holds a text.
BOOL Ui_HasMessageText(int slot);
// Whether MessageStr's slot holds "%d".
BOOL Ui_MessageHasNumberField(int slot);

// ---- message boxes ----
// Caption MessageStr[captionSlot]; text MessageStr[textSlot], followed by
// MessageStr[extraSlot] when extraSlot is above 0 (together at most 289
// characters), with its "%d" fields filled by value1 and value2 (at most
// 311 characters). The text is data: only "%d", "%u", "%x", "%X" take the
// values, any other "%" sequence is shown as it stands. MessageBoxW's
// answer; IDCANCEL when a buffer cannot be had.
int Ui_MessageBoxPool(HWND owner, int captionSlot, int textSlot, int extraSlot, UINT type,
                      int value1, int value2);
// The same with "%s" fields filled by two texts (null counts as empty).
int Ui_MessageBoxPoolWithText(HWND owner, int captionSlot, int textSlot, int extraSlot, UINT type,
                              LPCWSTR text1, LPCWSTR text2);
// Texts at character offsets from the start of MessageStr (slot x 290),
// shown as they stand when both are non-empty. TRUE when the box was shown
// (not which button was pressed).
BOOL Ui_MessageBoxAtOffsets(HWND owner, int captionOffset, int textOffset, UINT type);

// Slots of MessageStr the framework itself shows.
#define UI_MSG_CAPTION 0
