// The PJL job header and trailer. The header is the walk over the groups of
// the template section "PJL_StartCommand", in the file's order: each group
// name either names a header item of the catalogue (header_catalogue.cpp),
// which picks the group's rows to write for this job, or an embedded group
// "Embeded_<n>" handled by slot n - 1. The trailer writes the row "EndJob"
// of every "Trailer" group of "PJL_EndCommand".
//
// One template line is a text in optional double quotes with the escapes
// \" \\ \n \r \xHH, placeholders "%s{...}" (placeholder.h), and after the
// closing quote an optional "/OMIT": a line whose placeholder expands to
// nothing is then left out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/oemdev.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/pjl/command_templates.h"

#define PJL_LINE_SIZE 2048
#define PJL_EMBEDDED_SLOTS 10
#define PJL_OMIT_MARKER "/OMIT"

// What the header walk knows while it writes one group.
struct Pjl_HeaderState {
  const Cfg_DeviceConfig* Config;
  const Cfg_DeviceOptionRow* OptionList;
  OEMDEV* Settings;  // the job's private settings (may be changed)
  const DMode_DeviceOptionBlock* OptionBlock;
  const Rdr_ColorSettingItem* ColorPresetRows;  // null without a preset for the colour mode
  int HidePasswords;                            // leave password rows out
  DWORD GroupIndex;
  const Pjl_CommandGroup* Group;  // the group being written
};

// A header item: the group name it answers and what it writes.
typedef void (*Pjl_HeaderItemHandler)(Rdr_Pdev* pdev, const Pjl_HeaderState* state);
struct Pjl_HeaderItem {
  const char* Name;
  Pjl_HeaderItemHandler Handler;
};
// The header item of a group name, or null for a group the header does
// not write.
const Pjl_HeaderItem* Pjl_FindHeaderItem(LPCSTR name);
// The state of a header for the job: its model, settings, colour preset and
// whether passwords are left out.
void Pjl_InitHeaderState(Rdr_Pdev* pdev, Pjl_HeaderState* state);

// Collation asked (the application's dmCollate or the private bCollate),
// and asked with more than one copy.
int Pjl_IsCollateOn(Rdr_Pdev* pdev);
int Pjl_IsCollateEffective(Rdr_Pdev* pdev);

// Embedded groups: slot 0 per-page settings with single insert pages, slot 1
// with multiple insert pages, slots 2 to 9 nothing.
typedef void (*Pjl_EmbeddedHandler)(Rdr_Pdev* pdev, DWORD groupIndex);
// The per-page rows of a group "Embeded_1" (single insert pages) and
// "Embeded_2" (multiple insert pages): the group's lines once for each row
// of the job's per-page list (per_page_items.cpp).
void Pjl_WriteEmbeddedItem(Rdr_Pdev* pdev, DWORD groupIndex);
void Pjl_WriteEmbeddedItems(Rdr_Pdev* pdev, DWORD groupIndex);
// Installs the handler of a slot (null: nothing); answers the previous one.
Pjl_EmbeddedHandler Pjl_SetEmbeddedHandler(int slot, Pjl_EmbeddedHandler handler);

void Pjl_WriteJobHeader(Rdr_Pdev* pdev);
void Pjl_WriteJobTrailer(Rdr_Pdev* pdev);

// Writes one template line: 0 for a null text, a dropped line or a failed
// write; 1 otherwise (an empty text writes nothing and answers 1; a line
// left out by "/OMIT" answers the expansion's result).
int Pjl_WriteTemplateLine(Rdr_Pdev* pdev, LPCSTR text);
// Index of the first row named name (exact, with case), or the index of the
// empty end row.
DWORD Pjl_FindTemplateItem(const Pjl_CommandRow* rows, LPCSTR name);
// The same over colour-preset rows by item name.
DWORD Pjl_FindColorPresetItem(const Rdr_ColorSettingItem* rows, LPCSTR name);
// Writes the group's row named name (nothing when it lacks one); the line's
// result, or 1 for a missing row.
int Pjl_WriteGroupRow(Rdr_Pdev* pdev, const Pjl_CommandGroup* group, LPCSTR name);

// The colour-setting rows of the preset for the colour mode nColorMatch (2
// "Color_Photo", 3 "Color_Presen", 9 "Color_Disable", else "Color_Auto"),
// or null when the record has no such preset.
const Rdr_ColorSettingItem* Pjl_FindColorPreset(Rdr_Pdev* pdev, BYTE colorMatch);

// Appends the device's registered papers ("M-CustomPaperData") to the job
// record's custom paper list behind the entries it holds, as far as the
// list has room; the number appended is added to its device count.
void Pjl_AppendDeviceCustomPapers(Rdr_Pdev* pdev);
