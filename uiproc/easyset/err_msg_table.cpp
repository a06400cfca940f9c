/*
 * Keeps one locked global block of ANSI text per slot, filled from the device description file and
 * looked up by result code. Loading empties the table first. The block and text arrays change
 * together, so a slot holds both a handle and a pointer or neither. Lookups return pointers into
 * the blocks, so a reload invalidates them just as a free does.
 */
#include "uiproc/easyset/err_msg_table.h"

#include <cstdio>
#include <cstring>

#include "common/device_config.h"
#include "common/section_entries.h"
#include "platform/win_base.h"

namespace {

// Slot SETFILE_ERR_MSG_CODES holds the text of "ERMSG_XX".
constexpr int kOtherSlot = SETFILE_ERR_MSG_CODES;
constexpr int kSlots = SETFILE_ERR_MSG_CODES + 1;

HGLOBAL g_blocks[kSlots];
CHAR* g_texts[kSlots];

// The slot a key names, or -1.
int SlotOf(const CHAR* key) {
  // Each slot's key is built and compared in turn: "ermsg_07" gives slot 7, while "ERMSG_7" and
  // "ERMSG_16" match no slot.
  for (int slot = 0; slot < kSlots; ++slot) {
    CHAR name[16];
    if (slot == kOtherSlot)
      std::snprintf(name, sizeof name, "ERMSG_XX");
    else
      std::snprintf(name, sizeof name, "ERMSG_%02d", slot);
    if (lstrcmpiA(key, name) == 0) return slot;
  }
  return -1;
}

}  // namespace

void SetFile_LoadErrMsgTable(Kpd_File* file) {
  SetFile_FreeErrMsgTable();
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!file || !Cfg_OpenSection(file, "DDFUM_ErrMsg", &header, &descriptor)) return;
  // A count whose entry table cannot fit in the file is refused, not
  // walked slot by slot.
  if (!Kpd_CountFits(file, descriptor.Count, sizeof(DWORD))) return;
  for (int32_t i = 0; i < descriptor.Count; ++i) {
    const DWORD at = cfg_entries::EntryOffset(file, descriptor, i);
    Kpd_OptionEntry entry = {};
    if (at == 0 || !Kpd_ReadRecord(file, at, &entry)) continue;
    CHAR key[KPD_STRINGA_SIZE];
    cfg_entries::ReadKeyword(file, entry.Keyword, key);
    const int slot = SlotOf(key);
    // Skipping a filled slot also keeps its earlier block from being overwritten and leaked.
    if (slot < 0 || g_texts[slot]) continue;
    CHAR text[KPD_STRINGA_SIZE];
    cfg_entries::ReadKeyword(file, entry.ValueText, text);
    // GHND memory is movable, so the block stays locked for as long as g_texts keeps its address.
    HGLOBAL block = GlobalAlloc(GHND, SETFILE_ERR_MSG_BYTES);
    if (!block) continue;
    auto* locked = static_cast<CHAR*>(GlobalLock(block));
    if (!locked) {
      GlobalFree(block);
      continue;
    }
    cfg_entries::CopyTextField(locked, SETFILE_ERR_MSG_BYTES, text, sizeof text);
    g_blocks[slot] = block;
    g_texts[slot] = locked;
  }
}

void SetFile_FreeErrMsgTable(void) {
  for (int i = 0; i < kSlots; ++i) {
    if (!g_blocks[i]) continue;
    GlobalUnlock(g_blocks[i]);
    GlobalFree(g_blocks[i]);
    g_blocks[i] = nullptr;
    g_texts[i] = nullptr;
  }
}

LPCSTR SetFile_GetErrMsg(int code) {
  // Code 16 is refused here although slot 16 exists; like a negative code, it gets the shared text
  // below.
  if (code >= 0 && code < SETFILE_ERR_MSG_CODES && g_texts[code]) return g_texts[code];
  if (g_texts[kOtherSlot]) return g_texts[kOtherSlot];
  return "";
}
