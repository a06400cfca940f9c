// Printer-resident colour profiles and the profile download tool.
//
// The lists of the profiles downloaded into the printer (RGB source,
// simulation and destination profiles) are kept per printer in the process
// user's hive (HKEY_CURRENT_USER), under
//   Software\<maker>\<driver>\<printer>\Printer Resident\<list>
// (the path ends with a backslash) as a REG_DWORD count and one 172-byte
// REG_BINARY entry per profile, numbered from 0:
//   RGB Source Profiles   RGBScNum  RGBSc<n>
//   Simulation Profiles   ICCSmNum  ICCSm<n>
//   Destination Profiles  DESTiNum  DESTi<n>
// The count decides: entries of an earlier, longer list stay under higher
// numbers and are not read.
//
// The download tool is a separate program found through the application
// paths key of the system: under HKEY_LOCAL_MACHINE,
// "Software\Microsoft\Windows\CurrentVersion\App Paths\<file name>", whose
// value Path is the tool's folder.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

#define CFG_PROFILE_ENTRY_SIZE 172
#define CFG_PROFILE_LIST_ENTRIES 12
#define CFG_PROFILE_LIST_SIZE 2064
#define CFG_DOWNLOAD_TOOL_NAME_SIZE 256
#define CFG_DEFAULT_DOWNLOAD_TOOL u"TONPRFLD.EXE"

// One printer-resident profile, stored and moved whole; its fields belong to
// the colour popups' resource cache.
struct Cfg_ProfileEntry {
  BYTE Bytes[CFG_PROFILE_ENTRY_SIZE];
};
static_assert(sizeof(Cfg_ProfileEntry) == 172 &&
              sizeof(Cfg_ProfileEntry) * CFG_PROFILE_LIST_ENTRIES <= CFG_PROFILE_LIST_SIZE);

// Each reader hands out a new zero-filled list of CFG_PROFILE_LIST_SIZE
// bytes in *list (null when memory runs out, then nothing else happens) and
// reads the stored count and entries of the printer's list. Without a key or
// count value *count is left as it was; a stored count above
// CFG_PROFILE_LIST_ENTRIES reads and reports CFG_PROFILE_LIST_ENTRIES; an
// entry that cannot be read stays zero. Free the list with
// Cfg_FreeProfileList.
void Cfg_ReadRgbSourceProfiles(HANDLE printer, Cfg_ProfileEntry** list, DWORD* count);
void Cfg_ReadSimulationProfiles(HANDLE printer, Cfg_ProfileEntry** list, DWORD* count);
void Cfg_ReadDestinationProfiles(HANDLE printer, Cfg_ProfileEntry** list, DWORD* count);
// Creates the key and writes the count, then entries 0 to count - 1,
// stopping at the first failure. A list holds CFG_PROFILE_LIST_ENTRIES
// entries: a larger count is written as that many.
void Cfg_WriteRgbSourceProfiles(HANDLE printer, const Cfg_ProfileEntry* list, DWORD count);
void Cfg_WriteSimulationProfiles(HANDLE printer, const Cfg_ProfileEntry* list, DWORD count);
void Cfg_WriteDestinationProfiles(HANDLE printer, const Cfg_ProfileEntry* list, DWORD count);
void Cfg_FreeProfileList(Cfg_ProfileEntry* list);

// The download tool's file name (8-bit, ANSI code page) as the model file
// gives it; empty or null means CFG_DEFAULT_DOWNLOAD_TOOL. At most 255
// bytes are kept.
void Cfg_SetDownloadToolName(LPCSTR name);
// The full path of the download tool in destination (size in characters),
// or an empty text when the tool is not registered, its folder does not fit,
// or the file name is not a bare file name (a name with a folder separator,
// a drive colon or ".." would start another program than the tool).
void Cfg_GetDownloadToolPath(LPWSTR destination, DWORD size);
// TRUE when a file exists at the download tool's path.
BOOL Cfg_IsDownloadToolInstalled(void);
// Starts the download tool when it is installed, the full path handed over
// as the program (not as a command line to be split at blanks), with default
// start-up information, no inherited handles and no waiting. The result of
// the start: 0 when the tool is not there or the start failed.
BOOL Cfg_LaunchProfileDownloadTool(void);
