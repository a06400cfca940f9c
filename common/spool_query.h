#pragma once

#include <vector>

#include "platform/win_base.h"

// The spooler's two-call pattern: ask for the size, then for the record.
// `query(buffer, bytes, &needed)` is one of the spooler's Get… calls bound to
// its printer and level. False when the first call does not ask for a buffer
// or the second call fails.
template <typename Query>
bool Spl_ReadRecord(Query query, std::vector<BYTE>* record) {
  DWORD needed = 0;
  if (query(nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
    return false;
  record->assign(needed, 0);
  return query(record->data(), needed, &needed) != FALSE;
}
