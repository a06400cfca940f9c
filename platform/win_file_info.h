// What a file name or handle stands for: a file, a folder, a link, a device
// or a pipe. Callers that must not read from or write over anything but a
// regular file ask before they do.
#pragma once

#include "platform/win_types.h"

// A file whose type the caller refuses.
#define ERROR_BAD_FILE_TYPE 222L

// GetFileAttributesW answers these besides the attributes of win_base.h:
// FILE_ATTRIBUTE_REPARSE_POINT, with the attributes of its target, for a
// link; FILE_ATTRIBUTE_DEVICE for a device, a pipe or a socket.
#define FILE_ATTRIBUTE_DEVICE 0x00000040
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400

#define FILE_TYPE_UNKNOWN 0x0000
#define FILE_TYPE_DISK 0x0001
#define FILE_TYPE_CHAR 0x0002
#define FILE_TYPE_PIPE 0x0003

// FILE_TYPE_DISK for a file or folder, FILE_TYPE_CHAR for a device,
// FILE_TYPE_PIPE for a pipe or a socket; FILE_TYPE_UNKNOWN with
// ERROR_INVALID_HANDLE for a handle that is no open file.
PLATAPI DWORD WINAPI GetFileType(HANDLE file);
