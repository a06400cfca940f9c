// File faults for tests: folders the user may only read, and a disk that
// fills up. The driver itself never calls these. Faults belong to the
// process that sets them; tests run as a privileged user, for whom the
// permission bits of a folder would not stop a write.
#pragma once

#include "platform/win_types.h"

// Treats the folder as one whose access list grants the user no write right:
// creating, replacing, renaming or deleting a file in it, creating a folder
// in it, and opening one of its files for writing fail with
// ERROR_ACCESS_DENIED. Reading is not affected. readOnly FALSE lifts it.
PLATAPI void Plat_SetFolderReadOnly(LPCWSTR folder, BOOL readOnly);

// Treats the folder as one whose access list refuses the user the right to
// list it: FindFirstFileW in it fails with ERROR_ACCESS_DENIED. denied FALSE
// lifts it; Plat_ResetFileControls lifts them all.
PLATAPI void Plat_SetFolderListingDenied(LPCWSTR folder, BOOL denied);

// After `afterBytes` more bytes have been written to files, WriteFile fails
// with ERROR_DISK_FULL (a call that crosses the point writes the bytes before
// it and reports them), and so do the spooler's writes of job files.
// PLAT_FILE_WRITE_NORMAL ends the fault.
#define PLAT_FILE_WRITE_NORMAL 0xFFFFFFFFu
PLATAPI void Plat_SetFileWriteFault(DWORD afterBytes);
// The same for the files under one folder (a native path, such as the state
// root's spool/ or temp/) only.
PLATAPI void Plat_SetFolderWriteFault(const char* folder, DWORD afterBytes);

// Replaces a file just before the process opens it for the opening-th time
// (CreateFileW on that native path, counted from this call): the file at
// replacement is renamed over it (a new file, as an update installs one), or
// with inPlace its bytes are written into the file, which stays the same
// file, and it is deleted. Either way replacement is gone once the fault
// has struck. A null path ends the fault.
// A tool started by a test takes the same fault from its environment:
// QUARTEN_REPLACE_BEFORE_OPENING="<opening>|<rename or rewrite>|<path>|
// <replacement>", read at the first CreateFileW.
PLATAPI void Plat_SetFileReplaceFault(const char* path, DWORD opening, const char* replacement,
                                      BOOL inPlace);

// Lifts every read-only folder and ends the write and replace faults.
PLATAPI void Plat_ResetFileControls(void);
