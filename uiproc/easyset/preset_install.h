// The Easy Sets a model ships: settings files beside the driver, listed in
// section "EasySet" of the model file QUARTEND.KPD (key: the preset's
// name; text: the file's name in the driver's folder), installed once per
// printer as shared presets that the Edit Easy Set popup does not change.
// The section's default entry gives the printer's first document settings
// (printer data "EasySetFirstOEMDev", taken by the first document reset).
//
// A section "EasySetName_<key>" per entry may give the preset its name
// ("name") and comment ("comment") in the model's language; they stand in
// for an empty name or comment of the file.
//
// Only the preset's private settings are installed, never the lists of
// the file (watermarks, forms, per-page settings). The presets stored
// before stay: the installed ones are added to them, and an installed
// preset whose name a stored one has is left out.
#pragma once

#include <vector>

#include "common/kpd_reader.h"
#include "common/oemdev.h"
#include "platform/win_types.h"
#include "uiproc/easyset/settings_header.h"

#define EASYSET_INSTALL_SECTION "EasySet"
#define EASYSET_INSTALL_NAME_SECTION "EasySetName_"
// Printer data: 1 (REG_DWORD) once the presets were installed.
#define EASYSET_INSTALLED_VALUE u"SetEasySetPreset"

// The name table: one row per entry of section "EasySet", in order, with
// the name and comment of its "EasySetName_<key>" section (empty when
// none). A missing section gives no rows; a count the file cannot hold is
// read as no rows.
std::vector<EasySet_NameRow> EasySet_ReadNameTable(Kpd_File* file);

// A comment of the model file as the user reads it: backslash + "n"
// becomes CR LF, backslash + backslash one backslash, backslash + "r"
// nothing, a backslash before any other character is dropped (a backslash
// at the end too). At most capacity - 1 characters are written, never half
// of a CR LF; destination is always terminated.
void EasySet_UnescapeComment(LPCWSTR text, LPWSTR destination, int capacity);

// Installs the presets of the model file beside this library for the
// printer (opened with administer access), unless printer data
// "SetEasySetPreset" says they were installed already. builtinWatermarks
// is the table of built-in watermarks (ended by a record with an empty
// title) whose texts an installed preset takes in the model's language.
// TRUE when the presets were installed before or are installed now;
// "SetEasySetPreset" is written only when the shared presets were stored.
BOOL EasySet_InstallPresets(HANDLE printer, const Tab_WatermarkRecord* builtinWatermarks);
