// Passwords of the attestation and department settings as the popups show
// and keep them: encoded with the stored-secret cipher in a fixed field of
// the private settings with its encoded length. The clear text goes from
// the field to a password edit and back through buffers that are wiped.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

// MessageStr slots of the password warnings (caption slot 1): a character
// the device's character set (code page 1252) cannot hold, and a password
// that cannot be encoded into its field.
#define TAB_MSG_PASSWORD_CHARSET 247
#define TAB_MSG_PASSWORD_TOO_LONG 248

struct Tab_StoredSecret {
  BYTE* Bytes;  // the encoded field
  size_t Capacity;
  WORD* Length;  // the encoded length beside it
};

// Decodes the field (its stored length, at most its capacity) and shows the
// clear text, read as code page 1252, in the edit.
void Tab_ShowStoredSecret(HWND dialog, int editId, HANDLE printer, Tab_StoredSecret secret);
// Encodes the edit's text into the field. An empty edit clears the field
// and its length. A character outside code page 1252, or a text whose
// encoded form does not fit the field, is refused with a warning that puts
// the focus back on the edit; the field then keeps what it held. FALSE
// when refused.
BOOL Tab_StoreSecretFromEdit(HWND dialog, int editId, HANDLE printer, Tab_StoredSecret secret);
// Zero-fills the field and its length.
void Tab_ClearStoredSecret(Tab_StoredSecret secret);
