// The version texts of the driver's parts, read from the model files when
// the user-interface library is loaded: the version page shows them, and
// settings files store and compare the driver version.
#pragma once

#include <cstddef>

#include "common/kpd_reader.h"
#include "common/rule_file.h"
#include "platform/win_types.h"

#define VER_TEXT_CHARS 32
#define VER_DEFAULT_DRIVER_VERSION u"1.2.6"
#define VER_DRIVER_FILE_NAME u"QUARTEN_.KPD"
#define VER_COMMAND_FILE_NAME u"QUARTENM.KPD"

// Library-wide texts, each at most 31 characters; empty (the driver version
// "1.2.6") until their source has been read.
struct Ver_Texts {
  WCHAR Basic[VER_TEXT_CHARS];
  WCHAR Setup[VER_TEXT_CHARS];
  WCHAR Localize[VER_TEXT_CHARS];
  WCHAR Command[VER_TEXT_CHARS];
  WCHAR Constraint[VER_TEXT_CHARS];
  WCHAR Driver[VER_TEXT_CHARS];
};

const Ver_Texts* Ver_GetTexts(void);
// Back to the state before any file was read.
void Ver_ResetTexts(void);

// Clear destination, then read units one at a time until a 0, a read error
// or capacity - 1 units. 1 when something was read.
int Ver_ReadStringA(DWORD capacity, CHAR* destination, Kpd_File* file, DWORD offset);
int Ver_ReadStringW(DWORD capacity, WCHAR* destination, Kpd_File* file, DWORD offset);

// Basic, setup and localisation versions from section Version of the open
// device description file.
void Ver_LoadVersionSection(Kpd_File* file);
// Command version (Ver_Command) from QUARTENM.KPD beside module.
void Ver_LoadCommandVersion(HMODULE module);
// Driver version (Ver_driver) from QUARTEN_.KPD beside module.
void Ver_LoadDriverVersion(HMODULE module);
// Constraint version from the rule directory when its keyword is Ver_Cst.
void Ver_LoadRuleFileVersion(const Cst_RuleDirectory* directory);

// The version page's line: basic.setup.localisation.command.constraint.
void Ver_FormatPartsVersion(LPWSTR destination, size_t capacity);
