// E-mail addresses of the notification settings: the check the Other page
// and the Email Setting popup run before they keep an address, and the cut
// that holds an address to the bytes the job header has room for.
#pragma once

#include "platform/win_types.h"
#include "platform/win_user.h"

// An address holds at most 128 characters, and at most 128 bytes in the
// ANSI code page.
#define TAB_EMAIL_CHARS 128
#define TAB_EMAIL_ANSI_BYTES 128

// The Other page's check: an empty or missing address, or one that cannot
// be converted to the ANSI code page, is accepted; else the ANSI bytes are
// scanned and the address is refused for a lead byte of a double-byte
// character, for an at sign at the first or the last byte, or for a second
// at sign; it is accepted when it holds one at sign. 1 accepted, 0
// refused.
int Tab_CheckEmailAddress(LPCWSTR address);
// The Email Setting popup's check: the same scan, but double-byte
// characters are stepped over whole; valid exactly when the address holds
// one at sign that is neither its first nor its last byte. An empty
// address is valid.
int Tab_CheckEmailAddressSkippingDoubleBytes(LPCWSTR address);

// EN_UPDATE of an address edit: when the edit's text takes more than
// maxBytes ANSI bytes, it is cut to the longest run of whole characters
// within maxBytes, written back (when not empty) and the selection kept.
// TRUE when the text was cut.
BOOL Tab_CutEditToAnsiBytes(HWND dialog, int editId, int maxBytes);
