#include "uiproc/easyset/err_msg_table.h"

#include "common/device_config.h"
#include "common/section_entries.h"
#include "platform/win_base.h"

namespace {

HGLOBAL g_blocks[SETFILE_ERR_MSGS];
WCHAR* g_texts[SETFILE_ERR_MSGS];

}  // namespace

void SetFile_LoadErrMsgTable(Kpd_File* file) {
  SetFile_FreeErrMsgTable();
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, "DDFUM_ErrMsg", &header, &descriptor)) return;
  for (int32_t i = 0; i < descriptor.Count && i < SETFILE_ERR_MSGS; ++i) {
    CHAR keyword[KPD_STRINGA_SIZE];
    WCHAR text[KPD_STRINGW_CHARS];
    if (!cfg_entries::ReadOptionEntry(file, descriptor, i, CFG_KEYWORD_SIZE - 1, keyword, text))
      continue;
    HGLOBAL block = GlobalAlloc(GHND, sizeof text);
    if (!block) continue;
    auto* locked = static_cast<WCHAR*>(GlobalLock(block));
    if (!locked) {
      GlobalFree(block);
      continue;
    }
    lstrcpynW(locked, text, KPD_STRINGW_CHARS);
    g_blocks[i] = block;
    g_texts[i] = locked;
  }
}

void SetFile_FreeErrMsgTable(void) {
  for (int i = 0; i < SETFILE_ERR_MSGS; ++i) {
    if (!g_blocks[i]) continue;
    GlobalUnlock(g_blocks[i]);
    GlobalFree(g_blocks[i]);
    g_blocks[i] = nullptr;
    g_texts[i] = nullptr;
  }
}

const WCHAR* SetFile_GetErrMsg(int index) {
  return index >= 0 && index < SETFILE_ERR_MSGS ? g_texts[index] : nullptr;
}
