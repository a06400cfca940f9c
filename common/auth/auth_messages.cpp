/*
 * Holds message texts in global blocks, in an array parallel to the row table, and finds them by
 * id or by a device's answer. A load walks the section and hands each entry to a callback that
 * fills the slots. The getters return pointers into those blocks, so a text is valid until the
 * next load or free.
 */
#include "common/auth/auth_messages.h"

#include <cstring>

#include "common/device_config.h"
#include "common/disp_strings.h"
#include "common/section_entries.h"
#include "platform/win_base.h"

namespace {

enum Match { kByCode, kByText, kAny };

// Order matters: the first kAny row (422) ends the device search, so the rows after it just make
// their ids loadable for Auth_GetMessageText.
struct MessageRow {
  Match match;
  int code;
  const char* errorText;
  int id;
};

// The device's answers and the message each is told with.
const MessageRow kRows[AUTH_MESSAGE_ROWS] = {
    {kByCode, 0, nullptr, 420},
    {kByCode, 1, nullptr, 424},
    {kByCode, 6, nullptr, 424},
    {kByText, 0, "AuthIllegalAccount", 425},
    {kByText, 0, "AuthAccessDenied", 426},
    {kByText, 0, "AuthIllegalPassword", 427},
    {kByText, 0, "AuthServerSettingError", 428},
    {kByText, 0, "AuthDnsServerError", 429},
    {kByText, 0, "AuthServerNotFound", 430},
    {kByText, 0, "AuthServerAuthFailure", 431},
    {kByText, 0, "AuthServerBusy", 433},
    {kByText, 0, "AuthServerError", 431},
    {kByText, 0, "AuthNotAllowedAuthSetting", 434},
    {kByText, 0, "AuthNotFoundTrack", 435},
    {kByText, 0, "AuthAccessDeniedTrack", 436},
    {kByText, 0, "AuthIllegalPasswordTrack", 437},
    {kByText, 0, "AuthNotAllowedFunctionTrack", 424},
    {kByText, 0, "AuthServerErrorTrack", 424},
    {kAny, 0, nullptr, 422},
    {kAny, 0, nullptr, 8},
    {kAny, 0, nullptr, 442},
    {kAny, 0, nullptr, 350},
};

// One loaded text per row; rows of the same id share the first row's.
HGLOBAL g_texts[AUTH_MESSAGE_ROWS];

// Gives all rows of an id one slot: 424 stands in rows 1, 2, 16 and 17, and its text is kept in
// slot 1.
int FirstRowOf(int id) {
  for (int i = 0; i < AUTH_MESSAGE_ROWS; ++i)
    if (kRows[i].id == id) return i;
  return -1;
}

struct LoadState {
  bool failed = false;
};

bool KeepText(Kpd_File* file, const Kpd_OptionEntry& entry, void* context) {
  auto* state = static_cast<LoadState*>(context);
  CHAR keyword[KPD_STRINGA_SIZE];
  cfg_entries::ReadKeyword(file, entry.Keyword, keyword);
  const int row = FirstRowOf(Kpd_ParseFirstInt(keyword));
  // Unknown ids are skipped without counting as a failure, and the first entry for an id wins.
  if (row < 0 || g_texts[row]) return true;
  WCHAR text[KPD_STRINGW_CHARS];
  cfg_entries::ReadText(file, entry.DisplayText, text);
  // GPTR memory is fixed, so the handle is itself the pointer that is written and read.
  HGLOBAL block = GlobalAlloc(GPTR, AUTH_MESSAGE_CHARS * sizeof(WCHAR));
  if (!block) {
    state->failed = true;
    return false;
  }
  auto* out = static_cast<WCHAR*>(block);
  size_t used = 0;
  // One place is held for the terminator: at used 288 a plain character still fits, but a blank
  // and line feed would fill 288 and 289.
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
  g_texts[row] = block;
  return true;
}

const WCHAR* RowText(int row) {
  const int first = FirstRowOf(kRows[row].id);
  return first >= 0 ? static_cast<const WCHAR*>(g_texts[first]) : nullptr;
}

}  // namespace

int Auth_LoadMessageTexts(Kpd_File* file) {
  // KeepText skips filled slots, so old texts would survive a reload without this.
  Auth_FreeMessageTexts();
  LoadState state;
  if (!Kpd_WalkEntryChain(file, "MessageStr", KeepText, &state) || state.failed) {
    Auth_FreeMessageTexts();
    return 0;
  }
  return 1;
}

void Auth_FreeMessageTexts(void) {
  for (HGLOBAL& block : g_texts) {
    if (block) GlobalFree(block);
    block = nullptr;
  }
}

const WCHAR* Auth_GetMessageText(int id) {
  const int row = FirstRowOf(id);
  return row >= 0 ? static_cast<const WCHAR*>(g_texts[row]) : nullptr;
}

// Code rows stand first: code 1 with "AuthServerBusy" selects 424, code 5 with that text 433, and
// code 5 without text 422.
const WCHAR* Auth_GetDeviceMessage(int resultCode, LPCSTR errorText) {
  for (int i = 0; i < AUTH_MESSAGE_ROWS; ++i) {
    const MessageRow& row = kRows[i];
    bool matches = row.match == kAny;
    if (row.match == kByCode) matches = row.code == resultCode;
    if (row.match == kByText) matches = errorText && lstrcmpiA(row.errorText, errorText) == 0;
    if (!matches) continue;
    if (const WCHAR* text = RowText(i)) return text;
    break;
  }
  return Auth_GetMessageText(AUTH_MESSAGE_DEFAULT_ID);
}
