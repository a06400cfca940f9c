// Storage of the string pools and their loading from the device description
// file.
#include "uiproc/framework/string_pool.h"

#include <cstring>
#include <string>

#include "common/disp_strings.h"
#include "common/safe_format.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "uiproc/framework/dialog_texts_gate.h"

namespace {

// Two global memory handles. Null means not allocated, which Alloc and Free both rely on; longText
// is used only by the tooltip and hint pools.
struct Pool {
  HGLOBAL block;
  HGLOBAL longText;
};

Pool g_message, g_changeMessage, g_constraintMessage, g_viewTip, g_tooltip, g_hint;

// GHND gives movable, zeroed memory: each slot reads as empty until it is loaded, and the block
// must be locked to get an address. A block that exists is kept with its texts, and one that could
// not be allocated is tried again on the next call.
void Alloc(Pool& pool, bool withLongText) {
  if (!pool.block) pool.block = GlobalAlloc(GHND, UI_POOL_BYTES);
  if (withLongText && !pool.longText) pool.longText = GlobalAlloc(GHND, UI_LONG_TEXT_BYTES);
}

void Free(Pool& pool) {
  if (pool.block) GlobalFree(pool.block);
  if (pool.longText) GlobalFree(pool.longText);
  // Clearing the handles makes a second free do nothing and lets Alloc start afresh.
  pool = Pool{};
}

constexpr size_t kPoolKeywordMax = 31;

// What FillSlot needs to know, passed through the entry walk as its context. The pool pointer is
// the caller's locked address, so the lock must last for the whole walk.
struct PoolJob {
  WCHAR* pool;
  size_t stride;
  HGLOBAL longText;  // the section's long-text block, if it has one
  int longSlot;      // -1 when the section has none
};

// Copies a terminated text into a block of capacity units, cut and
// terminated.
void CopyCut(WCHAR* destination, size_t capacity, const WCHAR* source) {
  // With capacity 4, "abcdef" becomes "abc" and the terminator. The capacity must be at least 1,
  // since the terminator is written in any case.
  size_t n = 0;
  while (n + 1 < capacity && source[n]) {
    destination[n] = source[n];
    ++n;
  }
  destination[n] = 0;
}

// Stores one entry of the section. Entries that are skipped answer true just like those that are
// stored.
bool FillSlot(Kpd_File* file, const Kpd_OptionEntry& entry, void* context) {
  auto* job = static_cast<PoolJob*>(context);
  CHAR keyword[KPD_STRINGA_SIZE];
  if (entry.Keyword == 0 || !Kpd_ReadStringA(file, entry.Keyword, keyword)) return true;
  if (std::strlen(keyword) > kPoolKeywordMax) return true;
  // The slot number comes from the keyword and not from the entry's position, so the order of
  // entries does not matter, except that the later of two with the same number overwrites the
  // earlier.
  int32_t slot = Kpd_ParseFirstInt(keyword);
  if (slot < 0 || slot >= UI_POOL_SLOTS) return true;
  // The long slot's text goes to its own block only, and its place in the pool is not written. A
  // section without one has longSlot -1, which cannot match because negative slots were turned
  // away above.
  if (slot == job->longSlot) {
    WCHAR text[KPD_LONG_STRINGW_CHARS];
    if (!job->longText || entry.DisplayText == 0 ||
        !Kpd_ReadLongStringW(file, entry.DisplayText, text))
      return true;
    if (auto* block = static_cast<WCHAR*>(GlobalLock(job->longText))) {
      // The capacity is counted in characters, so the block's byte size is divided.
      CopyCut(block, UI_LONG_TEXT_BYTES / sizeof(WCHAR), text);
      GlobalUnlock(job->longText);
    }
    return true;
  }
  WCHAR text[KPD_STRINGW_CHARS];
  if (entry.DisplayText == 0 || !Kpd_ReadStringW(file, entry.DisplayText, text)) return true;
  // Slot 3 starts at 3 * stride characters. Ui_PoolSlot steps by UI_POOL_SLOT_CHARS, so its
  // readers find the text here when the stride is that same size.
  CopyCut(job->pool + static_cast<size_t>(slot) * job->stride, UI_POOL_SLOT_CHARS, text);
  return true;
}

}  // namespace

void Ui_AllocMessagePool(void) {
  Alloc(g_message, false);
}
void Ui_AllocChangeMessagePool(void) {
  Alloc(g_changeMessage, false);
}
void Ui_AllocConstraintMessagePool(void) {
  Alloc(g_constraintMessage, false);
}
void Ui_AllocViewTipPool(void) {
  Alloc(g_viewTip, false);
}
// This pool and the hint pool also get a long-text block. They must be allocated before
// Kpd_LoadStringPool runs for their section, which picks up the block's handle at that moment.
void Ui_AllocTooltipPool(void) {
  Alloc(g_tooltip, true);
}
void Ui_AllocHintPool(void) {
  Alloc(g_hint, true);
}

// The getters answer the handle, not an address: it has to be locked before reading, and it is
// null before allocation and after the free.
HGLOBAL Ui_GetMessagePool(void) {
  return g_message.block;
}
HGLOBAL Ui_GetChangeMessagePool(void) {
  return g_changeMessage.block;
}
HGLOBAL Ui_GetConstraintMessagePool(void) {
  return g_constraintMessage.block;
}
HGLOBAL Ui_GetTooltipPool(void) {
  return g_tooltip.block;
}
HGLOBAL Ui_GetViewTipPool(void) {
  return g_viewTip.block;
}
HGLOBAL Ui_GetHintPool(void) {
  return g_hint.block;
}
HGLOBAL Ui_GetHintLongText(void) {
  return g_hint.longText;
}
HGLOBAL Ui_GetTooltipLongText(void) {
  return g_tooltip.longText;
}

void Ui_FreeMessagePool(void) {
  Free(g_message);
}
void Ui_FreeChangeMessagePool(void) {
  Free(g_changeMessage);
}
void Ui_FreeConstraintMessagePool(void) {
  Free(g_constraintMessage);
}
void Ui_FreeTooltipPool(void) {
  Free(g_tooltip);
}
void Ui_FreeViewTipPool(void) {
  Free(g_viewTip);
}
void Ui_FreeHintPool(void) {
  Free(g_hint);
}

int Kpd_LoadStringPool(Kpd_File* file, LPCSTR sectionName, WCHAR* lockedPool, int strideChars) {
  // Every slot must hold a whole text inside the pool: a stride past the
  // slot size would put the last slots outside the block.
  if (!lockedPool || !sectionName || strideChars < 1 || strideChars > UI_POOL_SLOT_CHARS) return 0;
  PoolJob job{lockedPool, static_cast<size_t>(strideChars), nullptr, -1};
  // The section name decides only where the long text goes; the ordinary slots go to whatever pool
  // the caller locked.
  if (Kpd_KeywordEquals(sectionName, "HintStr")) {
    job.longText = g_hint.longText;
    job.longSlot = UI_HINT_LONG_SLOT;
  } else if (Kpd_KeywordEquals(sectionName, "ToolChipStr")) {
    job.longText = g_tooltip.longText;
    job.longSlot = UI_TOOLTIP_LONG_SLOT;
  }
  return Kpd_WalkEntryChain(file, sectionName, FillSlot, &job);
}

// ---- readers ----

namespace {

constexpr WCHAR kEmpty[] = u"";
constexpr int kJoinedChars = 289;
constexpr int kMessageChars = 311;

// Backslash + "n" in a pool text stands for a line break.
void MakeLineBreaks(LPWSTR text) {
  // Two characters are replaced by two, a space and a line feed, so the length stays the same and
  // no text moves. The extra step skips the pair just written.
  for (; text[0] && text[1]; ++text) {
    if (text[0] == u'\\' && text[1] == u'n') {
      text[0] = u' ';
      text[1] = u'\n';
      ++text;
    }
  }
}

int CopyPoolText(HGLOBAL pool, int slot, LPWSTR destination, int capacity) {
  if (!destination || capacity <= 0) return 0;
  // The whole buffer is cleared, not just the first character, so capacity must be its true size.
  // This also ends the text the loop below copies.
  for (int i = 0; i < capacity; ++i) destination[i] = 0;
  Ui_LockedPool locked(pool);
  LPCWSTR text = Ui_PoolSlot(locked.get(), slot);
  int n = 0;
  // The count is taken before the line breaks are made and still holds after them. A missing pool
  // or a slot out of range reads as empty and gives 0.
  for (; n + 1 < capacity && text[n]; ++n) destination[n] = text[n];
  MakeLineBreaks(destination);
  return n;
}

// The message format of a box: the text slot and the extra slot joined.
std::u16string JoinedFormat(int textSlot, int extraSlot) {
  WCHAR joined[kJoinedChars + 1] = {};
  // The length of the first text is where the second begins: after 5 characters the extra text
  // starts at joined[5] with 285 of the 290 places left. An extra slot of 0 or below means there
  // is none.
  int length = Ui_GetMessageText(textSlot, joined, kJoinedChars + 1);
  if (extraSlot > 0 && length < kJoinedChars)
    Ui_GetMessageText(extraSlot, joined + length, kJoinedChars + 1 - length);
  return joined;
}

std::u16string MessageText(int slot) {
  WCHAR text[UI_POOL_SLOT_CHARS] = {};
  Ui_GetMessageText(slot, text, UI_POOL_SLOT_CHARS);
  return text;
}

}  // namespace

LPCWSTR Ui_PoolSlot(const WCHAR* lockedPool, int slot) {
  // The cast to unsigned catches negative slots too, as -1 becomes 4294967295. The answer is never
  // null, so callers can read it untested; a pointer into the pool is good only while the pool
  // stays locked.
  if (!lockedPool || static_cast<unsigned>(slot) >= UI_POOL_SLOTS) return kEmpty;
  return lockedPool + static_cast<size_t>(slot) * UI_POOL_SLOT_CHARS;
}

std::u16string Ui_GetPoolSlotText(HGLOBAL pool, int slot) {
  Ui_LockedPool locked(pool);
  if (!locked.get()) return std::u16string();
  // The text is copied while the lock is held, so the result outlives it.
  return std::u16string(Ui_PoolSlot(locked.get(), slot),
                        static_cast<size_t>(Ui_GetPoolTextLength(locked.get(), slot)));
}

int Ui_GetPoolTextLength(const WCHAR* lockedPool, int slot) {
  LPCWSTR text = Ui_PoolSlot(lockedPool, slot);
  // The slot size bounds the count, so a slot filled without a terminator does not run on into the
  // next.
  int n = 0;
  while (n < UI_POOL_SLOT_CHARS && text[n]) ++n;
  return n;
}

int Ui_GetMessageText(int slot, LPWSTR destination, int capacity) {
  return CopyPoolText(g_message.block, slot, destination, capacity);
}

void Ui_GetHintText(int slot, LPWSTR destination, int capacity) {
  CopyPoolText(g_hint.block, slot, destination, capacity);
}

BOOL Ui_HasMessageText(int slot) {
  return MessageText(slot).empty() ? FALSE : TRUE;
}

BOOL Ui_MessageHasNumberField(int slot) {
  // Only the exact pair %d is found; a field with a width, such as %5d, does not count.
  return MessageText(slot).find(u"%d") != std::u16string::npos ? TRUE : FALSE;
}

int Ui_MessageBoxPool(HWND owner, int captionSlot, int textSlot, int extraSlot, UINT type,
                      int value1, int value2) {
  Ui_EnsureDialogTexts();
  // Caption and format are copies, so the pool is not left locked while the box waits for the
  // user.
  const std::u16string caption = MessageText(captionSlot);
  const std::u16string format = JoinedFormat(textSlot, extraSlot);
  WCHAR message[kMessageChars + 1] = {};
  Ui_SafeFormat(message, kMessageChars + 1, format.c_str(),
                {Ui_FormatArg::Int(value1), Ui_FormatArg::Int(value2)});
  return MessageBoxW(owner, message, caption.c_str(), type);
}

int Ui_MessageBoxPoolWithText(HWND owner, int captionSlot, int textSlot, int extraSlot, UINT type,
                              LPCWSTR text1, LPCWSTR text2) {
  Ui_EnsureDialogTexts();
  const std::u16string caption = MessageText(captionSlot);
  const std::u16string format = JoinedFormat(textSlot, extraSlot);
  const std::u16string first = text1 ? text1 : kEmpty;
  const std::u16string second = text2 ? text2 : kEmpty;
  // Room for both texts and one slot more: texts of 40 and 60 characters give 100 +
  // UI_POOL_SLOT_CHARS.
  const size_t chars = first.size() + second.size() + UI_POOL_SLOT_CHARS;
  // The formatter takes its capacity as an int. A larger size answers IDCANCEL without showing a
  // box.
  if (chars > 0x7FFFFFFF) return IDCANCEL;
  std::u16string message(chars, u'\0');
  Ui_SafeFormat(message.data(), static_cast<int>(chars), format.c_str(),
                {Ui_FormatArg::Str(first.c_str()), Ui_FormatArg::Str(second.c_str())});
  return MessageBoxW(owner, message.c_str(), caption.c_str(), type);
}

BOOL Ui_MessageBoxAtOffsets(HWND owner, int captionOffset, int textOffset, UINT type) {
  Ui_EnsureDialogTexts();
  // The offsets count characters from the start of the pool, not slots.
  constexpr int kPoolChars = UI_POOL_SLOTS * UI_POOL_SLOT_CHARS;
  if (captionOffset < 0 || textOffset < 0 || captionOffset >= kPoolChars ||
      textOffset >= kPoolChars)
    return FALSE;
  Ui_LockedPool locked(g_message.block);
  if (!locked.get()) return FALSE;
  // A text runs to its NUL or to the end of its slot, never past the pool.
  auto textAt = [&](int offset) {
    // The end of the slot that holds the offset: one lying 10 characters into the second slot
    // stops at 2 * UI_POOL_SLOT_CHARS.
    const int end = (offset / UI_POOL_SLOT_CHARS + 1) * UI_POOL_SLOT_CHARS;
    std::u16string text;
    for (int i = offset; i < end && locked.get()[i]; ++i) text += locked.get()[i];
    return text;
  };
  const std::u16string caption = textAt(captionOffset);
  const std::u16string text = textAt(textOffset);
  // Both texts are needed, or no box appears. TRUE says that the box was called for, not which
  // button was pressed.
  if (caption.empty() || text.empty()) return FALSE;
  MessageBoxW(owner, text.c_str(), caption.c_str(), type);
  return TRUE;
}
