/*
 * Moves a password between its encoded field in the settings and a password edit. Showing decodes
 * a copy of the field and widens it from code page 1252; storing takes the reverse way and
 * replaces the field only after each conversion has succeeded. The clear text stays in local wiped
 * buffers, apart from the edit itself. The field, its capacity and its length word belong to the
 * caller, and changes are made in place.
 */
#include "uiproc/popups/account_secrets.h"

#include <cstring>

#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "common/crypt/wiped_buffer.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "uiproc/framework/string_pool.h"

namespace {

constexpr UINT kDeviceCodePage = 1252;
constexpr int kCaptionSlot = 1;

BOOL Refuse(HWND dialog, int editId, int slot) {
  Ui_MessageBoxPool(dialog, kCaptionSlot, slot, 0, MB_ICONWARNING, 0, 0);
  Ui_FocusControl(dialog, editId);
  return FALSE;
}

}  // namespace

void Tab_ClearStoredSecret(Tab_StoredSecret secret) {
  if (secret.Bytes) Crypt_Wipe(secret.Bytes, secret.Capacity);
  if (secret.Length) *secret.Length = 0;
}

void Tab_ShowStoredSecret(HWND dialog, int editId, HANDLE printer, Tab_StoredSecret secret) {
  if (!secret.Bytes || !secret.Length) return;
  Crypt_WipedBuffer<BYTE> clear(secret.Capacity + 1);
  const size_t stored = *secret.Length < secret.Capacity ? *secret.Length : secret.Capacity;
  std::memcpy(clear.data(), secret.Bytes, stored);
  DWORD length = stored ? Crypt_DecryptSecret(printer, clear.data(), static_cast<DWORD>(stored),
                                              static_cast<DWORD>(secret.Capacity))
                        : 0;
  if (length > secret.Capacity) length = 0;
  // The decoded block may be longer than the password, so the text ends at its first zero byte.
  length = static_cast<DWORD>(strnlen(reinterpret_cast<const char*>(clear.data()), length));
  Crypt_WipedBuffer<WCHAR> wide(secret.Capacity + 1);
  if (length)
    MultiByteToWideChar(kDeviceCodePage, 0, reinterpret_cast<LPCSTR>(clear.data()),
                        static_cast<int>(length), wide.data(), static_cast<int>(secret.Capacity));
  SetDlgItemTextW(dialog, editId, wide.data());
}

BOOL Tab_StoreSecretFromEdit(HWND dialog, int editId, HANDLE printer, Tab_StoredSecret secret) {
  if (!secret.Bytes || !secret.Length || secret.Capacity == 0) return FALSE;
  Crypt_WipedBuffer<WCHAR> text(secret.Capacity + 1);
  // Up to Capacity characters are read, one more than can be accepted, so a long text is refused
  // below and not silently cut. With a capacity of 64, 63 bytes pass and 64 are refused.
  const int chars = GetDlgItemTextW(dialog, editId, text.data(), static_cast<int>(text.size()));
  if (chars <= 0) {
    Tab_ClearStoredSecret(secret);
    return TRUE;
  }
  BOOL defaulted = FALSE;
  // This call only measures and tests. Without WC_NO_BEST_FIT_CHARS a similar character could be
  // put in place of an unsupported one, and the stored password would differ from the typed one.
  const int needed = WideCharToMultiByte(kDeviceCodePage, WC_NO_BEST_FIT_CHARS, text.data(), chars,
                                         nullptr, 0, nullptr, &defaulted);
  if (needed <= 0 || defaulted) return Refuse(dialog, editId, TAB_MSG_PASSWORD_CHARSET);
  if (static_cast<size_t>(needed) >= secret.Capacity)
    return Refuse(dialog, editId, TAB_MSG_PASSWORD_TOO_LONG);
  Crypt_WipedBuffer<BYTE> buffer(secret.Capacity);
  WideCharToMultiByte(kDeviceCodePage, WC_NO_BEST_FIT_CHARS, text.data(), chars,
                      reinterpret_cast<LPSTR>(buffer.data()), needed, nullptr, nullptr);
  const DWORD encoded =
      Crypt_EncryptSecret(printer, buffer.data(), static_cast<DWORD>(secret.Capacity));
  if (encoded == 0 || encoded > secret.Capacity)
    return Refuse(dialog, editId, TAB_MSG_PASSWORD_TOO_LONG);
  // Clears the tail that a longer earlier encoding would leave behind the new one.
  Crypt_Wipe(secret.Bytes, secret.Capacity);
  std::memcpy(secret.Bytes, buffer.data(), encoded);
  *secret.Length = static_cast<WORD>(encoded);
  return TRUE;
}
