// Sets up a printer of this driver in the state root as the tools print
// to it: the printer on a network port (added when it does not exist yet),
// the build's driver folder, and the model's default settings when the
// printer has none.
#pragma once

#include <memory>
#include <string>

#include "common/devmode_records.h"
#include "platform/win_types.h"

struct Tool_PrinterSetup {
  const char* tool;  // the name messages start with
  std::string printer;
  std::string port;
  std::string driverDir;
};

// The driver folder as the build lays it out: driver/ beside the folder
// of the running program (program: its argv[0], used when the system
// cannot say where the program is).
std::string Tool_DriverDirBesideProgram(const char* program);

// UTF-8 to the platform's wide text.
std::u16string Tool_Wide(const std::string& text);

// True when the printer is ready to print; otherwise the reason is on
// standard error. Says on standard output what it set up.
bool Tool_SetUpPrinter(const Tool_PrinterSetup& setup);

// A copy of the printer's stored settings, to edit for a document; null
// when the printer cannot be read or has no settings of this driver's size.
std::unique_ptr<DMode_DriverDevMode> Tool_StoredSettings(const std::u16string& printerName);
