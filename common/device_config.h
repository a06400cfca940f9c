// The device configuration record (common/device_config_record.h): built
// once from the device description file (QUARTEND.KPD) by
// Kpd_BuildDeviceConfig and read by every part of a library; freed with every
// table it owns by Cfg_FreeDeviceConfig.
//
// Adding a section parser: write `void Cfg_Parse<Section>(Kpd_File*,
// Cfg_DeviceConfig*)` beside the section's rows, declare it in its own
// header, and put it in its place in the build order (device_config.cpp).
// The helpers of common/section_reading.h cover the steps every parser
// shares.
#pragma once

#include "common/device_config_record.h"
#include "common/kpd_reader.h"
#include "common/section_reading.h"

// A new record built from the open device description file; null only when
// the record cannot be allocated (a null or unreadable file gives a record
// of built-in values).
Cfg_DeviceConfig* Kpd_BuildDeviceConfig(Kpd_File* file);
// Frees every table the record points to, then the record; null is allowed.
void Cfg_FreeDeviceConfig(Cfg_DeviceConfig* config);
// A record of its own with a copy of every table; null when memory runs out
// or a table is no block of the platform's memory.
Cfg_DeviceConfig* Cfg_CopyDeviceConfig(const Cfg_DeviceConfig* config);

// The record a library keeps, built from the open device description file
// at most once per process: the libraries that load the same file (its
// image shared, see Kpd_SharedImage) copy one record, built by the first
// of them and never changed, so that each may change its own. *hold gets
// what keeps that record and the file's image while the caller keeps its
// record (null when the record was built for the caller alone); the caller
// hands it to Cfg_ReleaseConfigHold when it frees its record. Null as for
// Kpd_BuildDeviceConfig.
Cfg_DeviceConfig* Cfg_LoadDeviceConfig(Kpd_File* file, Kpd_File** hold);
// Drops a hold; the last one frees the shared record. Null is allowed.
void Cfg_ReleaseConfigHold(Kpd_File* hold);

// The FeatureSetting section, read in three passes in this order.
void Cfg_ParseFeatureSwitches(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseFeatureOptions(Kpd_File* file, Cfg_DeviceConfig* config);
void Cfg_ParseMyTabSwitches(Kpd_File* file, Cfg_DeviceConfig* config);
