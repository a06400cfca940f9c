// The library's own SNMP version 1 client: the nine operations of the
// SNMP function table when the system has no SNMP management libraries.
// They keep the contract of those libraries: sessions, GET requests on
// binding lists, dotted texts to object identifiers, and the memory of the
// bindings (zero-filled blocks of the local heap).
#pragma once

#include "platform/win_snmp.h"
#include "platform/win_types.h"
#include "platform/win_winsock.h"

// Last error of a request that saw no reply in any of its attempts.
#define SNMP_ERROR_NO_REPLY 4102
// Last error of a request whose agent's port refused it: the agent's host
// answered that nothing listens there (ICMP port unreachable, which the
// receive reports as a reset connection). Asking again would not change
// that, so the request ends at the refusal.
#define SNMP_ERROR_REFUSED WSAECONNRESET
// Foreign replies (another request id) after which a request gives up.
#define SNMP_FOREIGN_REPLY_LIMIT 5
// The agent's well-known port.
#define SNMP_AGENT_PORT 161
// The request id of a new session; its first request carries the next one.
#define SNMP_FIRST_REQUEST_ID 256

// One own-client session, a block of the local heap from Open to Close.
struct SnmpSession {
  SOCKET socket;
  sockaddr_in agent;
  LPSTR community;  // the caller's text, not copied
  INT timeout;      // milliseconds each attempt waits for its reply
  INT retries;      // attempts after the first
  UINT requestId;
  BYTE receive[4096];
};

// Opens a UDP session with the agent at address (dotted IPv4 or a host
// name). Null with the last error: ERROR_INVALID_FUNCTION (no memory), the
// Winsock start-up error, ERROR_READ_FAULT (version other than 1.1), or the
// Winsock error of the socket, look-up or connect.
LPSNMP_MGR_SESSION WINAPI Snmp_Open(LPSTR address, LPSTR community, INT timeoutMs, INT retries);
BOOL WINAPI Snmp_Close(LPSNMP_MGR_SESSION session);
// Sends the bindings in one message of the given PDU type and waits, each
// attempt up to the session's time-out, for the reply; the attempts are the
// first and one per retry. The reply's first binding value goes into the
// first binding of the list (its old value freed); error status and index
// are stored when asked. Nonzero on success; 0 with the last error:
// ERROR_INVALID_PARAMETER (no session or bindings, or a name that cannot
// be encoded), -1 (send or receive failed), SNMP_ERROR_NO_REPLY,
// SNMP_ERROR_REFUSED (at once, without the attempts left),
// ERROR_PATH_NOT_FOUND (SNMP_FOREIGN_REPLY_LIMIT foreign replies), or the
// reader's error of a reply (ERROR_BAD_FORMAT, ERROR_ACCESS_DENIED,
// ERROR_INVALID_DATA). A failed request leaves the list as it was.
INT WINAPI Snmp_Request(LPSNMP_MGR_SESSION session, BYTE pduType, SnmpVarBindList* bindings,
                        AsnInteger32* errorStatus, AsnInteger32* errorIndex);
// A dotted text (Snmp_ParseDottedOid) into arcs of a new block.
BOOL WINAPI Snmp_StrToOid(LPSTR text, AsnObjectIdentifier* oid);

LPVOID WINAPI Snmp_MemAlloc(UINT bytes);
void WINAPI Snmp_MemFree(LPVOID block);
void WINAPI Snmp_OidFree(AsnObjectIdentifier* oid);
void WINAPI Snmp_VarBindFree(SnmpVarBind* binding);
void WINAPI Snmp_VarBindListFree(SnmpVarBindList* list);
