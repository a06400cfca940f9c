// Storage of the string pools and their loading from the device description
// file.
#include "uiproc/framework/string_pool.h"

#include <cstring>

#include "common/disp_strings.h"
#include "platform/win_base.h"

namespace {

struct Pool {
  HGLOBAL block;
  HGLOBAL longText;
};

Pool g_message, g_changeMessage, g_constraintMessage, g_viewTip, g_tooltip, g_hint;

void Alloc(Pool& pool, bool withLongText) {
  if (!pool.block) pool.block = GlobalAlloc(GHND, UI_POOL_BYTES);
  if (withLongText && !pool.longText) pool.longText = GlobalAlloc(GHND, UI_LONG_TEXT_BYTES);
}

void Free(Pool& pool) {
  if (pool.block) GlobalFree(pool.block);
  if (pool.longText) GlobalFree(pool.longText);
  pool = Pool{};
}

constexpr size_t kPoolKeywordMax = 31;

struct PoolJob {
  WCHAR* pool;
  size_t stride;
  HGLOBAL longText;  // the section's long-text block, if it has one
  int longSlot;      // -1 when the section has none
};

// Copies a terminated text into a block of capacity units, cut and
// terminated.
void CopyCut(WCHAR* destination, size_t capacity, const WCHAR* source) {
  size_t n = 0;
  while (n + 1 < capacity && source[n]) {
    destination[n] = source[n];
    ++n;
  }
  destination[n] = 0;
}

bool FillSlot(Kpd_File* file, const Kpd_OptionEntry& entry, void* context) {
  auto* job = static_cast<PoolJob*>(context);
  CHAR keyword[KPD_STRINGA_SIZE];
  if (entry.Keyword == 0 || !Kpd_ReadStringA(file, entry.Keyword, keyword)) return true;
  if (std::strlen(keyword) > kPoolKeywordMax) return true;
  int32_t slot = Kpd_ParseFirstInt(keyword);
  if (slot < 0 || slot >= UI_POOL_SLOTS) return true;
  if (slot == job->longSlot) {
    WCHAR text[KPD_LONG_STRINGW_CHARS];
    if (!job->longText || entry.DisplayText == 0 ||
        !Kpd_ReadLongStringW(file, entry.DisplayText, text))
      return true;
    if (auto* block = static_cast<WCHAR*>(GlobalLock(job->longText))) {
      CopyCut(block, UI_LONG_TEXT_BYTES / sizeof(WCHAR), text);
      GlobalUnlock(job->longText);
    }
    return true;
  }
  WCHAR text[KPD_STRINGW_CHARS];
  if (entry.DisplayText == 0 || !Kpd_ReadStringW(file, entry.DisplayText, text)) return true;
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
void Ui_AllocTooltipPool(void) {
  Alloc(g_tooltip, true);
}
void Ui_AllocHintPool(void) {
  Alloc(g_hint, true);
}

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
  if (Kpd_KeywordEquals(sectionName, "HintStr")) {
    job.longText = g_hint.longText;
    job.longSlot = UI_HINT_LONG_SLOT;
  } else if (Kpd_KeywordEquals(sectionName, "ToolChipStr")) {
    job.longText = g_tooltip.longText;
    job.longSlot = UI_TOOLTIP_LONG_SLOT;
  }
  return Kpd_WalkEntryChain(file, sectionName, FillSlot, &job);
}
