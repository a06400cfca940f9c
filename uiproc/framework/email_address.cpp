/*
 * Checks e-mail addresses and trims an edit's text by their ANSI bytes, not their UTF-16 units.
 * ToAnsi makes the byte string and Lead finds where a double-byte character starts, so results
 * follow the system's code page. One check refuses an address at a lead byte, the other steps over
 * the pair.
 */
#include "uiproc/framework/email_address.h"

#include <string>

#include "platform/win_base.h"

namespace {

// The address in the ANSI code page; false when it cannot be converted.
bool ToAnsi(LPCWSTR address, std::string* out) {
  // Length -1 makes the count include the terminating null: "a@b" needs 4 bytes, and the last
  // resize brings the string back to 3.
  const int needed = WideCharToMultiByte(CP_ACP, 0, address, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return false;
  out->assign(static_cast<size_t>(needed), '\0');
  if (WideCharToMultiByte(CP_ACP, 0, address, -1, out->data(), needed, nullptr, nullptr) <= 0)
    return false;
  out->resize(static_cast<size_t>(needed - 1));
  return true;
}

bool Lead(char c) {
  return IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE;
}

}  // namespace

int Tab_CheckEmailAddress(LPCWSTR address) {
  std::string bytes;
  if (!address || !address[0] || !ToAnsi(address, &bytes)) return 1;
  int atSigns = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (Lead(bytes[i])) return 0;
    if (bytes[i] != '@') continue;
    if (i == 0 || i + 1 == bytes.size() || ++atSigns > 1) return 0;
  }
  return atSigns == 1 ? 1 : 0;
}

int Tab_CheckEmailAddressSkippingDoubleBytes(LPCWSTR address) {
  std::string bytes;
  if (!address || !address[0] || !ToAnsi(address, &bytes)) return 1;
  int atSigns = 0;
  size_t at = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (Lead(bytes[i])) {
      // In some code pages a trail byte can equal an at sign, so it must not be looked at alone.
      ++i;
      continue;
    }
    if (bytes[i] == '@') {
      ++atSigns;
      at = i;
    }
  }
  return atSigns == 1 && at != 0 && at + 1 != bytes.size() ? 1 : 0;
}

BOOL Tab_CutEditToAnsiBytes(HWND dialog, int editId, int maxBytes) {
  HWND edit = GetDlgItem(dialog, editId);
  if (!edit || maxBytes < 0) return FALSE;
  const int length = GetWindowTextLengthW(edit);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), length + 1)));
  std::string bytes;
  if (!ToAnsi(text.c_str(), &bytes) || bytes.size() <= static_cast<size_t>(maxBytes)) return FALSE;
  // The longest run of whole characters that fits.
  size_t keep = 0;
  for (size_t i = 0; i < bytes.size();) {
    // With maxBytes 4, one single-byte and two double-byte characters (5 bytes) stop at i = 3, so
    // keep is 3 and no pair is split.
    const size_t step = Lead(bytes[i]) && i + 1 < bytes.size() ? 2 : 1;
    if (i + step > static_cast<size_t>(maxBytes)) break;
    i += step;
    keep = i;
  }
  bytes.resize(keep);
  DWORD start = 0, end = 0;
  // Read before SetWindowTextW, which resets the selection, and put back afterwards.
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (!bytes.empty()) {
    const int wide =
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string cut(static_cast<size_t>(wide > 0 ? wide : 0), u'\0');
    if (wide > 0)
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), cut.data(),
                          wide);
    SetWindowTextW(edit, cut.c_str());
  }
  SendMessageW(edit, EM_SETSEL, start, end);
  return TRUE;
}
