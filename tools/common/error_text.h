// The reason a tool gives for a Windows error code of the platform layer,
// in the user's terms ("the state database is locked by another process"
// rather than "error 170"); codes without a text of their own keep their
// number.
#pragma once

#include <string>

#include "platform/win_spool.h"
#include "platform/win_types.h"

inline std::string Tool_ErrorText(DWORD code) {
  switch (code) {
    case ERROR_INVALID_PRINTER_NAME:
      return "no such printer";
    case ERROR_PRINTER_ALREADY_EXISTS:
      return "a printer of that name already exists";
    case ERROR_ACCESS_DENIED:
      return "access denied";
    case ERROR_FILE_NOT_FOUND:
      return "no such value";
    case ERROR_PATH_NOT_FOUND:
      return "no such folder";
    case ERROR_INVALID_PARAMETER:
      return "invalid parameter";
    case ERROR_UNKNOWN_PORT:
      return "no such port";
    case ERROR_BUSY:
      return "the state database is locked by another process";
    case ERROR_CANTWRITE:
      return "the state database cannot be written";
    case ERROR_FILE_CORRUPT:
      return "a file it needs is damaged";
    case ERROR_DISK_FULL:
      return "the disk is full";
    case ERROR_WRITE_FAULT:
      return "a write failed";
    case ERROR_READ_FAULT:
      return "a read failed";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return "a file is in the way";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return "out of memory";
    case ERROR_MOD_NOT_FOUND:
      return "a driver file is missing";
    case ERROR_DLL_INIT_FAILED:
      return "the driver could not start (its model files are missing or damaged)";
    case ERROR_PRINT_CANCELLED:
      return "the job was deleted";
    default:
      return "error " + std::to_string(code);
  }
}
