// The "OEMDEV" section of a settings text: every document setting of the
// private settings record, one key per field, the key being the field's
// name. It serves settings files (export and import) and Easy Set presets;
// when reading, the restore flags of the preset, the administrator's fixed
// settings and a few model switches decide which keys are taken over.
//
// The record's size, signature and checksum are the callers' business.
#pragma once

#include "common/device_options.h"
#include "common/oemdev.h"
#include "platform/win_types.h"
#include "uiproc/easyset/settings_header.h"
#include "uiproc/easyset/settings_text.h"

#define SETFILE_OEMDEV_SECTION u"OEMDEV"

// Forms of the section.
#define SETFILE_MODE_PRESET 0    // Easy Set presets and preset files
#define SETFILE_MODE_SETTINGS 1  // settings files

// Moves the section between the text and the record (direction
// SETFILE_WRITE or SETFILE_READ), with the model switches of the library's
// device configuration.
//
// Writing puts every key the mode and the model carry into the text; a
// model whose copy protection is of type 2 writes "bCopyProtect" 0 for the
// protection by operation 2 (the record is not changed).
//
// Reading takes each key that has a non-empty value. A number that its
// field cannot hold (past the field's width, however many digits it has)
// fails the read with ERROR_INVALID_DATA; the copies are held to the
// model's range as the Basics page holds them; a longer text is cut.
// Missing keys leave their fields as they were. A settings file that holds
// none of the keys read (no section, or none of its settings) fails with
// ERROR_INVALID_DATA: the import reports it as a file it cannot read. In a preset, the keys
// of the paper size, the copies and the tray paper types are read only when
// restoreFlags says so (restoreFlags is not read for a settings file);
// "nColorMode" is not read when fixed names "SelectColor". The record is
// changed only when every key was read: on a failure it is left exactly as
// it was.
//
// False with the error of the last failing key when any key failed (the
// others are still moved into the text, or tried for the read).
BOOL SetFile_OEMDevSection(SetFile_Text* text, OEMDEV* oemdev, int direction, int mode,
                           const BYTE* restoreFlags, const Cfg_FixSettingList* fixed);
// Reads the preset form.
BOOL SetFile_ReadOEMDev(SetFile_Text* text, OEMDEV* oemdev, const BYTE* restoreFlags,
                        const Cfg_FixSettingList* fixed);
// Writes the preset form.
BOOL SetFile_WriteOEMDev(SetFile_Text* text, const OEMDEV* oemdev);
