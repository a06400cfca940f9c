// The list and store sections of a settings text: the per-page setting
// lists, the overlay form list, the watermark lists and their order (these
// also travel in presets), and, in settings files only, the printer-side
// stores: device options, the tray table, device acquisition with the
// driver's account and SNMP community, the initial settings, Lanternix,
// custom papers and the Excel job control value.
//
// Each function moves its section between the text and the record in the
// direction given (SETFILE_WRITE writes the text from the record,
// SETFILE_READ reads the text into the record). Reading takes only keys
// that hold a non-empty value; a missing key leaves its field as it was.
// A key that fails does not stop the others: the function then answers
// FALSE with the last failure as the last error. A failed allocation ends
// the section at once with FALSE.
//
// Counts come from outside: each is held to the room of what it counts
// (rows of a per-page list, watermarks, forms, device options, custom
// papers), and the count kept is the number of rows moved. Lists read into
// the record replace (and free) what the record held in their place; a
// list whose count the text does not hold stays as it was.
//
// restoreFlags are the header's eight flags (SETFILE_RESTORE_*); writing
// never looks at them.
#pragma once

#include "platform/win_types.h"
#include "uiproc/easyset/preset_record.h"
#include "uiproc/easyset/settings_text.h"

// Rooms of the lists a text fills. The watermark lists and their order
// hold what the watermark stores hold.
#define EASYSET_FORM_ROWS_MAX 1000

// "ExcelJobCtrl" (settings files).
BOOL SetFile_ExcelJobCtrlSection(SetFile_Text* text, EasySet_Record* record, int direction);
// "InterSheet1" to "InterSheet10"; read only with restore flag 4, each
// list then read into a new list head (an empty list where the text has
// no section). The two tab-paper settings of a list travel as
// "TabPaper[0]." and "TabPaper[1]." keys; a text holding only the older
// shared "TabPaper[j]." keys gives both settings those values.
BOOL SetFile_PerPageListsSection(SetFile_Text* text, EasySet_Record* record, int direction,
                                 const BYTE* restoreFlags);
// "Overlay"; read only with restore flag 3. The keys of each form follow
// the model's overlay kind (a form file path, or a form of the printer).
BOOL SetFile_OverlaySection(SetFile_Text* text, EasySet_Record* record, int direction,
                            const BYTE* restoreFlags);
// "Watermark_Public" (shared 1) or "Watermark_Private" (shared 0); read
// only with restore flag 5, the shared list also only with flag 6.
BOOL SetFile_WatermarkSection(SetFile_Text* text, EasySet_Record* record, int direction,
                              const BYTE* restoreFlags, int shared);
// "Watermark_Order"; read only with restore flag 5.
BOOL SetFile_WatermarkOrderSection(SetFile_Text* text, EasySet_Record* record, int direction,
                                   const BYTE* restoreFlags);
// The colour profile lists travel in no text: moves nothing, TRUE.
BOOL SetFile_ColorProfileSection(SetFile_Text* text, EasySet_Record* record, int direction,
                                 const BYTE* restoreFlags);

// "DeviceOption" (settings files): the installed-option count and values.
BOOL SetFile_DeviceOptionSection(SetFile_Text* text, EasySet_Record* record, int direction);
// "SourceTraySetting" (settings files): six values of each of the 12 trays.
BOOL SetFile_TrayTableSection(SetFile_Text* text, EasySet_Record* record, int direction);
// "AcquistionSetting" (settings files, spelt so). Writing puts the
// printer's stored account and community as upper-case hexadecimal text
// (two quotes when nothing can be read; no key when the stored length is
// past the key's room). Reading decodes them into record->Secrets (a text
// that does not decode gives an empty account or community): nothing
// reaches the printer before SetFile_StoreDeviceSecrets.
BOOL SetFile_AcquisitionSection(SetFile_Text* text, EasySet_Record* record, int direction,
                                HANDLE printer);
// "InitialSetting" (settings files).
BOOL SetFile_InitialSettingSection(SetFile_Text* text, EasySet_Record* record, int direction);
// "Lanternix" (settings files).
BOOL SetFile_LanternixSection(SetFile_Text* text, EasySet_Record* record, int direction);
// "CustomPaper" (settings files): the user papers of "CustomPaperData".
BOOL SetFile_CustomPaperSection(SetFile_Text* text, EasySet_Record* record, int direction);

// Writes the account and community that a read of "AcquistionSetting" put
// into the record to the printer's data, each only when the text held its
// key. For the importer, once it has accepted the file and the user may
// change the printer. TRUE when every write needed succeeded.
BOOL SetFile_StoreDeviceSecrets(HANDLE printer, const EasySet_Record* record);
