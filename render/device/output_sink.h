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
#include "render/device/spool_store.h"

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

// ---- held parts ----
// While a job holds its pages, the bytes go to the page store; the store is
// then saved as a part of the job part list (prologue, epilogue) or the page
// part list (one page with its page information block), its bytes copied to
// the job store. Parts are later copied back out to the output, or written
// as PCL XL user-defined streams.

// The part kinds of the job part list.
#define RDR_JOB_PART_PROLOGUE 1u
#define RDR_JOB_PART_EPILOGUE 2u

// The buffer parts are copied through.
#define RDR_ASSEMBLY_BUFFER_SIZE 65536u
// ") HP-PCL XL;2;1" and a line feed: the header of a user-defined stream.
#define RDR_USER_STREAM_HEADER ") HP-PCL XL;2;1\n"
#define RDR_USER_STREAM_HEADER_SIZE 16u

// The number in the job store's temporary name: the DrvStartDoc job id, or
// the document job id when that is 0.
DWORD Spl_GetTempNameId(Rdr_Pdev* pdev);

// The page store saved:
// The page store becomes a part of the job part list (its bytes copied to
// the job store); the page store is emptied either way.
void Spl_SaveJobPart(Rdr_Pdev* pdev, DWORD kind);
// The same for the page part list, with the page information block.
void Spl_SavePagePart(Rdr_Pdev* pdev, DWORD number);
// The page store's bytes added to the last page part.
void Spl_AppendToLastPagePart(Rdr_Pdev* pdev);

// Parts to the output:
// Copies a part's bytes through the buffer to `target`, or to the output
// buffer when target is null. FALSE when a read fails (a part without bytes
// or store fails at once).
BOOL Spl_CopyPartOut(Rdr_Pdev* pdev, const Spl_Part* part, BYTE* buffer, DWORD bufferSize,
                     Spl_Store* target);
// The part as a PCL XL user-defined stream named `name`: BeginStream,
// ReadStream with its 16-byte stream header and the part's bytes,
// EndStream. FALSE when a read fails (no EndStream is then written).
BOOL Xl_WriteStoreAsStream(Rdr_Pdev* pdev, const Spl_Part* part, LPCSTR name, BYTE* buffer,
                           DWORD bufferSize);
