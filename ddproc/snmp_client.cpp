// The own SNMP client over Windows Sockets. Each attempt sends the whole
// request once and waits for the reply up to the session's time-out; late
// replies to earlier requests are read and skipped within the same wait. A
// port that refuses ends the request at once.
#include "ddproc/snmp_client.h"

#include <chrono>
#include <cstring>
#include <new>
#include <vector>

#include "ddproc/snmp_ber.h"
#include "platform/win_base.h"

namespace {

using Clock = std::chrono::steady_clock;

SnmpSession* SessionOf(LPSNMP_MGR_SESSION session) {
  return static_cast<SnmpSession*>(session);
}

// The arcs of a binding name as the reader compares them; false when they
// do not fit.
bool ArcsOf(const AsnObjectIdentifier& oid, Snmp_Arcs* arcs) {
  // A length without an array is refused before the loop reads through the null pointer. A length
  // of 0 passes and gives an empty name.
  if (oid.idLength > SNMP_MAX_ARCS || (oid.idLength && !oid.ids)) return false;
  arcs->Count = oid.idLength;
  for (UINT i = 0; i < oid.idLength; ++i) arcs->Arcs[i] = oid.ids[i];
  return true;
}

// Frees what the value owns, judged by its type: numbers own nothing, an identifier owns its arcs,
// and the rest own their bytes only when the dynamic flag is set. Afterwards the value is an empty
// ASN_NULL without that flag, so freeing it a second time does nothing.
void FreeValue(AsnAny* value) {
  switch (value->asnType) {
    case ASN_OBJECTIDENTIFIER:
      Snmp_OidFree(&value->asnValue.object);
      break;
    case ASN_INTEGER:
    case ASN_COUNTER32:
    case ASN_GAUGE32:
    case ASN_TIMETICKS:
    case ASN_UNSIGNED32:
      break;
    default:
      if (value->asnValue.string.dynamic) Snmp_MemFree(value->asnValue.string.stream);
      break;
  }
  std::memset(&value->asnValue, 0, sizeof value->asnValue);
  value->asnType = ASN_NULL;
}

// The reply's value in blocks of its own; false when memory ran out.
bool CopyValue(const Snmp_ReplyValue& reply, AsnAny* value) {
  // The new value is built completely before the old one is touched. When an allocation fails, the
  // binding therefore still holds its old value.
  AsnAny fresh = {};
  fresh.asnType = reply.Type;
  switch (reply.Type) {
    case ASN_INTEGER:
    case ASN_COUNTER32:
    case ASN_GAUGE32:
    case ASN_TIMETICKS:
      fresh.asnValue.number = reply.Integer;
      break;
    case ASN_OBJECTIDENTIFIER: {
      auto* ids = static_cast<UINT*>(Snmp_MemAlloc(reply.Object.Count * sizeof(UINT)));
      if (!ids) return false;
      std::memcpy(ids, reply.Object.Arcs, reply.Object.Count * sizeof(UINT));
      fresh.asnValue.object.idLength = reply.Object.Count;
      fresh.asnValue.object.ids = ids;
      break;
    }
    default: {
      // A zero-length value still gets a block, so the owned flag always
      // names one.
      auto* bytes = static_cast<BYTE*>(Snmp_MemAlloc(reply.Length ? reply.Length : 1));
      if (!bytes) return false;
      if (reply.Length) std::memcpy(bytes, reply.Bytes, reply.Length);
      fresh.asnValue.string.stream = bytes;
      fresh.asnValue.string.length = reply.Length;
      fresh.asnValue.string.dynamic = TRUE;
      break;
    }
  }
  // Nothing can fail from here on, so the old blocks can go and the new value take their place.
  FreeValue(value);
  *value = fresh;
  return true;
}

INT Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

}  // namespace

LPSNMP_MGR_SESSION WINAPI Snmp_Open(LPSTR address, LPSTR community, INT timeoutMs, INT retries) {
  auto* session = static_cast<SnmpSession*>(Snmp_MemAlloc(sizeof(SnmpSession)));
  if (!session) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return nullptr;
  }
  // The block is zero-filled, but zero is not the mark for "no socket". The fail path below and
  // Snmp_Close both test for INVALID_SOCKET.
  session->socket = INVALID_SOCKET;
  WSADATA data;
  int started = WSAStartup(MAKEWORD(1, 1), &data);
  // WSAStartup returns its error itself. WSAGetLastError cannot be used before the start-up
  // succeeded, and there is nothing to clean up yet.
  if (started != 0) {
    Snmp_MemFree(session);
    SetLastError(static_cast<DWORD>(started));
    return nullptr;
  }
  if (data.wVersion != MAKEWORD(1, 1)) {
    WSACleanup();
    Snmp_MemFree(session);
    SetLastError(ERROR_READ_FAULT);
    return nullptr;
  }
  // Undoes the start-up, the socket and the block for each later failure. The error is read first,
  // because the clean-up calls may replace it, and set again last.
  auto fail = [session]() -> LPSNMP_MGR_SESSION {
    DWORD error = static_cast<DWORD>(WSAGetLastError());
    if (session->socket != INVALID_SOCKET) closesocket(session->socket);
    WSACleanup();
    Snmp_MemFree(session);
    SetLastError(error);
    return nullptr;
  };
  session->socket = socket(AF_INET, SOCK_DGRAM, 0);
  if (session->socket == INVALID_SOCKET) return fail();
  session->agent.sin_family = AF_INET;
  session->agent.sin_port = htons(SNMP_AGENT_PORT);
  ULONG host = address ? inet_addr(address) : INADDR_NONE;
  // INADDR_NONE means the text is not a dotted address, so it is looked up as a host name. A null
  // address skips the look-up and is reported as a host not found.
  if (host == INADDR_NONE) {
    hostent* found = address ? gethostbyname(address) : nullptr;
    if (!found || !found->h_addr_list || !found->h_addr_list[0]) {
      if (!address) WSASetLastError(WSAHOST_NOT_FOUND);
      return fail();
    }
    std::memcpy(&host, found->h_addr_list[0], sizeof host);
  }
  session->agent.sin_addr.s_addr = host;
  // Connecting a UDP socket sends nothing. It fixes the peer, so that send and recv need no
  // address, datagrams from other senders are not delivered, and a closed port can be reported to
  // the receive.
  if (connect(session->socket, reinterpret_cast<const sockaddr*>(&session->agent),
              sizeof session->agent) != 0)
    return fail();
  // Receives never block: the waits are the polls of each attempt.
  ULONG nonBlocking = 1;
  if (ioctlsocket(session->socket, FIONBIO, &nonBlocking) != 0) return fail();
  // Only the pointer is kept, and Snmp_Request reads the text on each call, so the caller must
  // keep it alive until the session is closed.
  session->community = community;
  session->timeout = timeoutMs;
  session->retries = retries;
  session->requestId = SNMP_FIRST_REQUEST_ID;
  return session;
}

BOOL WINAPI Snmp_Close(LPSNMP_MGR_SESSION handle) {
  SnmpSession* session = SessionOf(handle);
  if (!session) return TRUE;
  if (session->socket != INVALID_SOCKET) {
    closesocket(session->socket);
    // Balances the WSAStartup of Snmp_Open; Winsock counts the two calls against each other.
    WSACleanup();
  }
  Snmp_MemFree(session);
  return TRUE;
}

INT WINAPI Snmp_Request(LPSNMP_MGR_SESSION handle, BYTE pduType, SnmpVarBindList* bindings,
                        AsnInteger32* errorStatus, AsnInteger32* errorIndex) {
  SnmpSession* session = SessionOf(handle);
  if (!session || !bindings || bindings->len == 0 || !bindings->list)
    return Fail(ERROR_INVALID_PARAMETER);
  // The id changes once per request, not per attempt: the first request of a session carries 257,
  // and so do its repeats. A late answer to the first attempt is therefore still accepted during
  // the second.
  ++session->requestId;
  std::vector<BYTE> message;
  Snmp_Arcs name;
  if (!ArcsOf(bindings->list[0].name, &name) ||
      !Snmp_EncodeRequest(pduType, session->community, session->requestId, *bindings, &message))
    return Fail(ERROR_INVALID_PARAMETER);
  // A null community is checked as an empty one, since strlen needs a text.
  const char* community = session->community ? session->community : "";
  const Snmp_ReplyCheck check = {reinterpret_cast<const BYTE*>(community), std::strlen(community),
                                 session->requestId, &name};

  // Retries come on top of the first attempt: 2 gives 3 attempts, while 0 or a negative number
  // gives one.
  const int attempts = 1 + (session->retries > 0 ? session->retries : 0);
  const auto wait = std::chrono::milliseconds(session->timeout > 0 ? session->timeout : 0);
  // Counted over all attempts of this request and not reset by a new one.
  int foreign = 0;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    int sent = send(session->socket, reinterpret_cast<const char*>(message.data()),
                    static_cast<int>(message.size()), 0);
    if (sent != static_cast<int>(message.size())) return Fail(static_cast<DWORD>(-1));
    // Fixed once per attempt, so skipped replies use up the wait instead of starting it again.
    const auto deadline = Clock::now() + wait;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      WSAPOLLFD poll = {session->socket, POLLRDNORM, 0};
      // A negative time would make WSAPoll wait without end, so a passed deadline becomes 0. The
      // poll then returns at once but still reports a datagram that has already arrived.
      int ready = WSAPoll(&poll, 1, left.count() > 0 ? static_cast<INT>(left.count()) : 0);
      if (ready < 0) return Fail(static_cast<DWORD>(-1));
      if (ready == 0) break;  // this attempt saw no reply in time
      // The buffer belongs to the session and the value read from it points into it. The value
      // must be copied before the next receive, and two requests must not run on one session at
      // the same time.
      int received = recv(session->socket, reinterpret_cast<char*>(session->receive),
                          sizeof session->receive, 0);
      if (received < 0) {
        const int error = WSAGetLastError();
        // Nothing to read after all: no reply in this attempt yet.
        if (error == WSAEWOULDBLOCK) continue;
        // The agent's port told closed: no attempt would be answered.
        if (error == WSAECONNRESET) return Fail(SNMP_ERROR_REFUSED);
        // A datagram longer than the receive buffer cannot be read whole.
        if (error == WSAEMSGSIZE) return Fail(ERROR_BAD_FORMAT);
        return Fail(static_cast<DWORD>(-1));
      }
      Snmp_ReplyValue reply;
      DWORD read = Snmp_ReadReply(session->receive, static_cast<size_t>(received), check, &reply);
      if (read == SNMP_REPLY_FOREIGN) {
        if (++foreign >= SNMP_FOREIGN_REPLY_LIMIT) return Fail(ERROR_PATH_NOT_FOUND);
        continue;
      }
      // A reply with our request id that cannot be used ends the request; the attempts left are
      // not made.
      if (read != SNMP_REPLY_OK) return Fail(read);
      if (!CopyValue(reply, &bindings->list[0].value)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
      // Stored only after the value was copied, so a failure leaves both outputs alone. The status
      // itself is not tested: returning 1 says that a reply was read, and the caller must look at
      // the status.
      if (errorStatus) *errorStatus = reply.ErrorStatus;
      if (errorIndex) *errorIndex = reply.ErrorIndex;
      return 1;
    }
  }
  return Fail(SNMP_ERROR_NO_REPLY);
}

// On success the arcs are a new block that the caller releases with Snmp_OidFree. The old content
// of oid is overwritten without being freed, and on failure it stays as it was.
BOOL WINAPI Snmp_StrToOid(LPSTR text, AsnObjectIdentifier* oid) {
  if (!oid) return FALSE;
  Snmp_Arcs arcs;
  if (!Snmp_ParseDottedOid(text, &arcs)) return FALSE;
  auto* ids = static_cast<UINT*>(Snmp_MemAlloc(arcs.Count * sizeof(UINT)));
  if (!ids) return FALSE;
  std::memcpy(ids, arcs.Arcs, arcs.Count * sizeof(UINT));
  oid->idLength = arcs.Count;
  oid->ids = ids;
  return TRUE;
}

// LPTR gives zero-filled memory. Snmp_Open relies on it for the session fields it does not set on
// the way.
LPVOID WINAPI Snmp_MemAlloc(UINT bytes) {
  return LocalAlloc(LPTR, bytes);
}

void WINAPI Snmp_MemFree(LPVOID block) {
  if (block) LocalFree(block);
}

// Frees the arcs but not the structure, which may be part of a binding. Clearing pointer and
// length makes a second call harmless.
void WINAPI Snmp_OidFree(AsnObjectIdentifier* oid) {
  if (!oid) return;
  Snmp_MemFree(oid->ids);
  oid->ids = nullptr;
  oid->idLength = 0;
}

void WINAPI Snmp_VarBindFree(SnmpVarBind* binding) {
  if (!binding) return;
  Snmp_OidFree(&binding->name);
  FreeValue(&binding->value);
}

// Releases the content of each binding, then the array that holds them. The list structure itself
// stays with the caller, empty and ready for use again.
void WINAPI Snmp_VarBindListFree(SnmpVarBindList* list) {
  if (!list) return;
  for (UINT i = 0; list->list && i < list->len; ++i) Snmp_VarBindFree(&list->list[i]);
  Snmp_MemFree(list->list);
  list->list = nullptr;
  list->len = 0;
}
