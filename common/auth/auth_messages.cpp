#include "common/auth/auth_messages.h"

#include "common/device_config.h"
#include "common/disp_strings.h"
#include "common/section_entries.h"
#include "platform/win_base.h"

namespace {

// Messages of the authentication and account dialogs.
const int kAuthMessageIds[AUTH_MESSAGE_IDS] = {403, 404, 405, 406, 407, 408, 409, 410,
                                               411, 412, 413, 414, 415, 416, 417, 418,
                                               419, 420, 421, 422, 423, 424};
HGLOBAL g_authTexts[AUTH_MESSAGE_IDS];

bool KeepAuthText(Kpd_File* file, const Kpd_OptionEntry& entry, void* context) {
  (void)context;
  CHAR keyword[KPD_STRINGA_SIZE];
  cfg_entries::ReadKeyword(file, entry.Keyword, keyword);
  int id = Kpd_ParseFirstInt(keyword);
  for (int i = 0; i < AUTH_MESSAGE_IDS; ++i) {
    if (kAuthMessageIds[i] != id || g_authTexts[i]) continue;
    WCHAR text[KPD_STRINGW_CHARS];
    cfg_entries::ReadText(file, entry.DisplayText, text);
    HGLOBAL block = GlobalAlloc(GPTR, AUTH_MESSAGE_CHARS * sizeof(WCHAR));
    if (!block) return true;
    auto* out = static_cast<WCHAR*>(block);
    size_t used = 0;
    for (size_t k = 0; text[k] && used + 1 < AUTH_MESSAGE_CHARS; ++k) {
      if (text[k] == u'\\' && text[k + 1] == u'n') {
        // A blank then the line feed: both must fit.
        if (used + 2 >= AUTH_MESSAGE_CHARS) break;
        out[used++] = u' ';
        out[used++] = u'\n';
        ++k;
      } else {
        out[used++] = text[k];
      }
    }
    out[used] = 0;
    g_authTexts[i] = block;
  }
  return true;
}

}  // namespace

int Auth_LoadMessageTexts(Kpd_File* file) {
  Auth_FreeMessageTexts();
  return Kpd_WalkEntryChain(file, "MessageStr", KeepAuthText, nullptr);
}

void Auth_FreeMessageTexts(void) {
  for (HGLOBAL& block : g_authTexts) {
    if (block) GlobalFree(block);
    block = nullptr;
  }
}

const WCHAR* Auth_GetMessageText(int id) {
  for (int i = 0; i < AUTH_MESSAGE_IDS; ++i)
    if (kAuthMessageIds[i] == id) return static_cast<const WCHAR*>(g_authTexts[i]);
  return nullptr;
}
