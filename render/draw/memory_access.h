// Whether memory handed to the driver can be read or written: the page of
// the address is asked of the process's map of virtual memory.
#pragma once

#include "platform/win_types.h"

// 1 when the page of the address is committed with write access (not a
// guard page), else 0. Only the page of the address is looked at: the
// length is not used.
int Rdr_IsWritableMemory(const void* address, SIZE_T length);
// 1 when the page of the address is committed with read access (not a
// guard page), else 0; the length is not used.
int Rdr_IsReadableMemory(const void* address, SIZE_T length);
