// Which overlay form file paths may be opened for writing: the registry
// value that names a form is per-user data any program of the user can
// change, so a path is taken only when it is a full local path of a ".ZFO"
// file in an existing folder outside the Windows folder, or lies in the
// printer's shared form folder.
#pragma once

#include "platform/win_types.h"

// True when the path (NUL-terminated, at most `chars` characters read) is
// acceptable: a drive path "X:\...", or a path inside `sharedFolder` (may
// be null or empty); extension ".ZFO" (case ignored); no "." or ".."
// component, no second colon, no device prefix; its folder exists.
bool Form_IsAllowedFormPath(LPCWSTR path, size_t chars, LPCWSTR sharedFolder);
