// Controls of the spooler stand-in for tests and the admin tool: ports and
// their device answers, a printer's driver folder, the job files, and the
// faults a test can inject. The driver itself never calls these.
// Injected faults and limits belong to the process that sets them.
#pragma once

#include "platform/win_types.h"

// Printer data values larger than `bytes` are refused by SetPrinterDataW(Ex)
// with ERROR_INVALID_PARAMETER, as on spoolers that cap a value; 0 (the
// default) removes the limit.
PLATAPI void Plat_SetPrinterDataLimit(DWORD bytes);

#define PLAT_WRITE_NORMAL 0
// WritePrinter answers FALSE, *pcWritten 0, ERROR_WRITE_FAULT.
#define PLAT_WRITE_FAIL 1
// WritePrinter answers TRUE but takes nothing (*pcWritten 0).
#define PLAT_WRITE_TAKE_NOTHING 2
// After `afterBytes` more bytes have been taken (a call that crosses the
// point takes only the bytes before it), every WritePrinter answers as the
// mode says. PLAT_WRITE_NORMAL ends the fault.
PLATAPI void Plat_SetWritePrinterFault(DWORD mode, DWORD afterBytes);

// OpenPrinterW of the printer fails with ERROR_ACCESS_DENIED when it asks
// for any of the `deniedAccess` rights (default rights count as
// PRINTER_ACCESS_USE). 0 lifts the denial; a NULL name lifts all.
PLATAPI void Plat_SetPrinterAccessDenied(LPCWSTR printerName, DWORD deniedAccess);

// Drops every injected fault, denial and limit of this process.
PLATAPI void Plat_ResetSpoolerControls(void);

// Creates or replaces a port. portType is a PORT_TYPE_ combination (a
// network port carries PORT_TYPE_NET_ATTACHED); address and deviceId are
// what the port's monitor answers through XcvDataW (NULL: empty).
PLATAPI BOOL Plat_AddPort(LPCWSTR portName, LPCWSTR monitorName, DWORD portType, LPCWSTR address,
                          LPCWSTR deviceId);
// Changes what an existing port answers; FALSE with ERROR_UNKNOWN_PORT when
// there is no such port.
PLATAPI BOOL Plat_SetPortAddress(LPCWSTR portName, LPCWSTR address, LPCWSTR deviceId);

// The port's monitor answers the printer's status job: a job of a printer
// on the port that holds "@PJL INFO ZLOPTSTATUS" and the reply file's path
// in a line '@PJL COMMENT = "<path>"'. When such a job has ended, the
// monitor writes iniText as that file: a new file (never over a file or a
// link already there), and only directly in the state root's temp folder.
// NULL: the monitor answers nothing. Plat_ResetSpoolerControls drops every
// reply.
PLATAPI BOOL Plat_SetPortStatusReply(LPCWSTR portName, const char* iniText);

// The folder holding the printer's driver files (a native path). Without
// one the printer uses QUARTEN_DRIVER_DIR, else the "driver" folder beside
// the platform library's folder.
PLATAPI BOOL Plat_SetPrinterDriverDir(LPCWSTR printerName, const char* folder);

// The job's JOB_STATUS_ bits and the bytes it took. A job that is only
// JOB_STATUS_PRINTED holds every byte in its file; a job with
// JOB_STATUS_ERROR lost bytes and has no file. Spooling jobs whose writer
// ended without finishing are failed first. FALSE with
// ERROR_INVALID_PARAMETER for an unknown job.
PLATAPI BOOL Plat_GetJobStatus(DWORD jobId, LPDWORD status, LPDWORD size);

// The native path of the file holding the job's bytes; FALSE with
// ERROR_INVALID_PARAMETER for an unknown job, ERROR_INSUFFICIENT_BUFFER when
// `size` bytes cannot hold the path and its NUL.
PLATAPI BOOL Plat_GetJobFile(DWORD jobId, char* path, DWORD size);

// Called at the start of every EnumFormsW of this process, before the form
// list is read (NULL removes it): a test can change the list between a
// caller's size question and its fill.
PLATAPI void Plat_SetEnumFormsHook(void (*hook)(void* context), void* context);
