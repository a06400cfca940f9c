// Sheets a job carries besides its pages, from a tray of their own: the
// front and back covers and the slip sheets interleaved with transparencies
// (blank, or printed with the transparency's page). Each is written by
// exactly one side: either the rendering core puts the sheet into the job
// itself (the model prints it in the driver), or the job header asks the
// printer to insert it. Both sides ask the one decision here, so that a
// sheet the user chose is never lost between them nor printed twice.
#pragma once

#include "common/device_config_record.h"
#include "common/oemdev.h"

enum Rdr_InsertedSheet {
  RDR_INSERT_FRONT_COVER,
  RDR_INSERT_BACK_COVER,
  RDR_INSERT_OHP_SLIP,
};

// The slip-sheet modes of transparency interleave.
#define RDR_OHP_BLANK_SLIP 1
#define RDR_OHP_PRINTED_SLIP 2

// The user asked for the sheet on the job.
bool Rdr_IsSheetAsked(const OEMDEV* oemdev, Rdr_InsertedSheet sheet);

// The model prints the sheet in the driver for this job: the core writes it
// and the header leaves it off. Without a configuration the printer is
// asked. Slip sheets go between single transparencies, so a booklet, whose
// sheets are imposed pairs of pages, leaves them to the printer.
bool Rdr_DriverWritesSheet(const Cfg_DeviceConfig* config, const OEMDEV* oemdev,
                           Rdr_InsertedSheet sheet);
