// The section drivers: they move a whole preset record to or from a
// settings text by calling the section functions in one fixed order, which
// is also the order of the sections in every text they write.
//
// A settings file (export, import, default settings) carries every
// section; a preset carries its header, its OEMDEV section and its lists.
// A section that fails does not stop the driver: the later ones are still
// moved, and the driver answers FALSE with the last failure's error.
#pragma once

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "uiproc/easyset/preset_list.h"
#include "uiproc/easyset/preset_record.h"
#include "uiproc/easyset/settings_text.h"

// Every section of a settings file, in order: "DriverInfo" and
// "EasySetName", "OEMDEV" (settings-file form, every restore flag set, no
// fixed settings), "ExcelJobCtrl", "InterSheet1".."InterSheet10",
// "Overlay", "Watermark_Private", "Watermark_Public", "Watermark_Order",
// (the colour profiles, which move nothing), "DeviceOption",
// "SourceTraySetting", "AcquistionSetting" (with the printer),
// "InitialSetting", "Lanternix", "CustomPaper". direction: SETFILE_WRITE
// or SETFILE_READ. record->pSettings must point at the settings.
BOOL SetFile_AllSections(int direction, SetFile_Text* text, HANDLE printer, EasySet_Record* record);
// The sections of a preset, in order: the header, "OEMDEV" (preset form,
// with the header's restore flags and the record's fixed settings), then
// the per-page, overlay, watermark and order lists, each read with the
// header's restore flags.
BOOL SetFile_PresetSections(EasySet_Record* record, int direction, SetFile_Text* text);
// SetFile_PresetSections in the write direction.
BOOL SetFile_WritePresetSections(SetFile_Text* text, EasySet_Record* record);

// A stored preset read into a new zero-filled record: a copy of its
// header, its lists, and its settings read into `settings`, which change
// only when every section of the preset was read. The monochrome defaults
// of a monochrome driver are then applied to `settings` in every case, so
// that a preset never brings colour to such a printer. Null when the
// record cannot be allocated, the text is empty or does not parse, or any
// section fails (nothing is left allocated), with the failing step's error.
// Free the record with SetFile_FreeRecord.
EasySet_Record* SetFile_ParsePresetBlob(HANDLE printer, const EasySet_Preset* preset,
                                        OEMDEV* settings);

// Frees the lists a read put into the record: each per-page list with its
// rows, the forms, both watermark lists, the order and the three colour
// profile lists (their pointers and counts become 0). The settings and
// the fixed-settings list are not touched. The device stores read from a
// text are wiped.
void SetFile_FreeRecordLists(EasySet_Record* record);
// SetFile_FreeRecordLists, then the record itself (a GlobalAlloc block);
// null is allowed.
void SetFile_FreeRecord(EasySet_Record* record);
