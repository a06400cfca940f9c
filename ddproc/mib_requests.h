// The printer-query exports: each opens one SNMP session with the printer
// through the SNMP function table, sends GetRequests one object at a time as
// its table says, and closes the session before it returns. They never show
// a message; 0 or null answers a failure, with the last error set.
#pragma once

#include <cstdint>

#include "common/mib_records.h"
#include "platform/win_types.h"

// Session time-outs (ms) and retries.
#define MIB_ACCESS_TIMEOUT 1000
#define MIB_ACCESS_RETRIES 1
#define MIB_REQUEST_TIMEOUT 2000
#define MIB_REQUEST_RETRIES 3
// Most rows the overlay and profile tables of the models have: a walk asks
// no index beyond it, even of a printer that answers every index.
#define MIB_TABLE_ROWS_MAX 128
// Time one request may take in all (ms), however many objects it asks: no
// object is asked once it is spent. A printer that does not answer one
// object is asked nothing more in that request.
#define MIB_REQUEST_BUDGET_MS 30000

// The clock the time of a request is measured with, in ms; null puts back
// the steady clock of the system. For tests.
using Mib_Clock = uint64_t (*)(void);
void Mib_SetClock(Mib_Clock clock);

// 1 when the agent answers a GET of sysObjectID.0 (any error status).
DLLEXPORT int MIB_IsAccessOK(LPCSTR address, LPCSTR community);
// What the agent's port at address does with one GET of sysObjectID.0,
// sent once, its answer awaited at most waitMs: it answers (any reply), it
// refuses (SNMP_ERROR_REFUSED), or neither (silence, every other failure,
// no address, or a table that is not bound). The call returns as soon as
// the reply or the refusal comes. The last error is left as it was.
enum class Mib_AgentReply { kSilent, kAnswered, kRefused };
Mib_AgentReply Mib_AskAgent(LPCSTR address, LPCSTR community, INT waitMs);
// 1 when the model is accepted (always, while the model check is off).
DLLEXPORT int MIB_IsModelOK(LPCSTR address, LPCSTR community);
// Answers each row's option from the option table; an option the table
// does not know, or whose walk failed, keeps an empty answer. 1 when the
// walk ran.
DLLEXPORT int MIB_OptionRequest(LPCSTR address, int rowCount, MibOptionAnswerRow* rows,
                                LPCSTR community);
// Fills each row from the marker supply items; 0 at the first row whose name
// is no item (the rows before it keep their values).
DLLEXPORT int MIB_MrkSupRequest(LPCSTR address, int rowCount, MibMarkerStateRow* rows,
                                LPCSTR community);
// The printer's overlays of kind 0 or 1, or null.
DLLEXPORT MibOverlayList* MIB_OverlayRequest(LPCSTR address, int kind, LPCSTR community);
// The printer's colour profiles in three lists, or null.
DLLEXPORT MibProfileList* MIB_ProfileRequest(LPCSTR address, LPCSTR community);
// Frees a list of either request (one function under two names); null is
// accepted.
DLLEXPORT void MIB_FreeOverlayInfo(void* list);
DLLEXPORT void MIB_FreeProfileInfo(void* list);
