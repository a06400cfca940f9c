// The one way out of the rendering core: every byte of a job, PJL and PCL XL
// alike, goes through Rdr_WriteOutput. While the page sequencing holds pages
// back (hold switch on and a page store present) the bytes go to that store;
// otherwise they are batched in the record's small output buffer and handed
// to WritePrinter on the record's printer handle.
//
// A failed WritePrinter, or a held part that could not be stored or read
// back, stops the job's output: the record's output state gets
// RDR_STATE_STOPPED and every later flush or direct write drops its bytes
// and answers FALSE, until the state is cleared at the end of the document,
// where DrvEndDoc reports the loss with the first failure's error. The
// no-output flag of the record makes the buffer drop bytes and answer TRUE
// while the job still runs its course.
#pragma once

#include "platform/win_types.h"
#include "render/device/byte_sink.h"

struct Rdr_Pdev;

// Bytes before the buffered ones inside the output buffer area.
#define RDR_OUTBUF_HEAD 1024u
// The area is allocated in whole steps of this size.
#define RDR_OUTBUF_GRANULE 65536u
// A WritePrinter answer of "success, nothing taken" is retried this many
// times in a row before it counts as a failed write.
#define RDR_WRITE_STALL_LIMIT 16u

// The record's output as a sink for the writers: bytes go to
// Rdr_WriteOutput, and a failure is kept in the record's output state.
Rdr_Sink Rdr_OutputOf(Rdr_Pdev* pdev);
// Stops the job's output for good (RDR_STATE_STOPPED); the first error
// given is kept for DrvEndDoc (0: ERROR_WRITE_FAULT).
void Rdr_StopOutput(Rdr_Pdev* pdev, DWORD error);
// The error kept by Rdr_StopOutput, or 0 while output runs.
DWORD Rdr_OutputStopError(Rdr_Pdev* pdev);

// Rdr_BufferOutput, or Spl_Append to the page store while pages are held.
// TRUE, or FALSE once output has failed (or the store write failed).
BOOL Rdr_WriteOutput(Rdr_Pdev* pdev, LPCVOID bytes, DWORD count);
// Appends to the output buffer, flushing it first when the bytes would fill
// it; blocks larger than the buffer go straight to the spooler. TRUE, or
// FALSE once a write has failed.
BOOL Rdr_BufferOutput(Rdr_Pdev* pdev, LPCVOID bytes, DWORD count);
// Empties the buffer. TRUE, or FALSE when a write failed, now or before.
BOOL Rdr_FlushOutput(Rdr_Pdev* pdev);

// Allocates the output buffer area for a capacity of dwOutBufferSize bytes
// ((capacity + RDR_OUTBUF_HEAD) rounded up to RDR_OUTBUF_GRANULE, zero
// filled) into the record's buffer slot, and sets the capacity and held
// count. A present area is kept. FALSE when memory cannot be had.
BOOL Rdr_AllocOutputBuffer(Rdr_Pdev* pdev);
// Frees the area; the capacity and held count become 0.
void Rdr_FreeOutputBuffer(Rdr_Pdev* pdev);
// The first buffered byte, or null without an area.
BYTE* Rdr_OutputBufferBytes(Rdr_Pdev* pdev);
