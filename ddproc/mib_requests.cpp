// The printer-query requests over the SNMP function table.
#include "ddproc/mib_requests.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "ddproc/mib_tables.h"
#include "ddproc/module_state.h"
#include "ddproc/snmp_ber.h"
#include "ddproc/snmp_binding.h"
#include "ddproc/snmp_client.h"
#include "platform/win_base.h"

namespace {

// Asks a printer about itself with SNMP GETs and turns the replies into option answers, marker
// states, overlay lists and profile lists. An export first checks that the function table is bound
// and its arguments are usable, then opens a MibSession on the stack, takes its table from the
// accessors in mib_tables and asks one object at a time. MibSession keeps the deadline and the
// first request failure, so one silent object stops all later GETs of that call. Replies are
// judged by Matches, GetInteger and GetText and must be released before the next one is asked.
// Results go into the caller's rows or into one LocalAlloc block that the caller frees.
#define MIB_SYS_OBJECT_ID_0 ".1.3.6.1.2.1.1.2.0"
// Longest joined object text.
constexpr size_t kObjectChars = 255;

// Copies text into a field of size bytes, cut to size - 1 and ended.
void CopyText(CHAR* field, size_t size, const char* text) {
  // A null text gives an empty field. The bound n + 1 < size keeps room for the terminator:
  // "abcdef" into a field of 4 bytes stores "abc".
  if (!field || size == 0) return;
  size_t n = 0;
  while (text && text[n] && n + 1 < size) {
    field[n] = text[n];
    ++n;
  }
  field[n] = 0;
}

// Reads at most size bytes, so a name that fills its field without a terminator is not read past
// the end. Only a to z are folded, which keeps the result independent of the locale.
bool SameNoCase(const char* a, const char* b, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
    if (!x) return true;
  }
  return true;
}

// One answer of a GET: the binding with its value and the reply's error
// fields.
struct MibAnswer {
  SnmpVarBind binding = {};
  AsnInteger32 status = 0;
  AsnInteger32 index = 0;
};

// A steady clock, because a change of the system time during a request must not move its deadline.
uint64_t SteadyMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

std::atomic<Mib_Clock> g_clock{nullptr};

// The pointer is loaded once, so the null test and the call see the same clock even if another
// thread replaces it in between.
uint64_t NowMs() {
  const Mib_Clock clock = g_clock.load();
  return clock ? clock() : SteadyMs();
}

// A session of one request, closed on every path. Its objects are asked
// within the request's time budget, and not at all once the printer failed
// to answer one: a silent printer holds the request for one object's
// time-outs, not for every object's.
class MibSession {
 public:
  // Dereferences the function table, so Mib_IsBound must have been checked before a session is
  // made. The deadline is taken before Open, which makes the time spent opening count against the
  // budget.
  MibSession(LPCSTR address, LPCSTR community, INT timeout, INT retries)
      : t_(*Snmp_GetFunctionTable()), deadline_(NowMs() + MIB_REQUEST_BUDGET_MS) {
    session_ = t_.Open(const_cast<LPSTR>(address), const_cast<LPSTR>(community), timeout, retries);
  }
  // Close may change the last error, which the export's caller reads after this destructor has
  // run; it is therefore saved and put back.
  ~MibSession() {
    if (session_) {
      DWORD error = GetLastError();
      t_.Close(session_);
      SetLastError(error);
    }
  }
  // A copy would close the same session handle twice.
  MibSession(const MibSession&) = delete;
  MibSession& operator=(const MibSession&) = delete;

  bool IsOpen() const { return session_ != nullptr; }

  // One GET of the dotted text; false when the text does not convert or the
  // request fails. The answer's binding is freed by Release.
  bool Get(const char* dotted, MibAnswer* answer) {
    *answer = MibAnswer{};
    // After one failed request every later Get ends here with the same error and sends nothing.
    if (failed_) {
      SetLastError(failed_);
      return false;
    }
    // The budget is tested only before sending. A GET begun 29,999 ms into the request still runs
    // through its own time-outs and retries.
    if (NowMs() >= deadline_) {
      failed_ = ERROR_TIMEOUT;
      SetLastError(failed_);
      return false;
    }
    // A text that does not convert does not set failed_, since it says nothing about the printer;
    // later objects are still asked.
    if (!MakeOid(dotted, &answer->binding)) return false;
    // The list only points at the answer's own binding, so the reply's value arrives in the answer
    // without a copy.
    SnmpVarBindList list = {&answer->binding, 1};
    if (!t_.Request(session_, SNMP_PDU_GET, &list, &answer->status, &answer->index)) {
      // Read before Release, whose free call could overwrite it. A zero error is replaced by
      // ERROR_TIMEOUT because 0 in failed_ means that nothing has failed.
      const DWORD error = GetLastError();
      failed_ = error != 0 ? error : static_cast<DWORD>(ERROR_TIMEOUT);
      Release(answer);
      SetLastError(failed_);
      return false;
    }
    // True says only that a reply came. The agent may still have reported an error in status and
    // index, which the readers below check.
    return true;
  }

  // Call it once for each Get that returned true. A failed Get has already freed what it made.
  void Release(MibAnswer* answer) { t_.VarBindFree(&answer->binding); }

  // object + suffix, cut to 255 characters.
  bool GetAt(const char* object, const char* suffix, MibAnswer* answer) {
    char joined[kObjectChars + 1];
    // A joined text that is too long is cut and still sent; only a formatting error, which
    // snprintf reports as a negative number, fails here.
    if (std::snprintf(joined, sizeof joined, "%s%s", object, suffix ? suffix : "") < 0)
      return false;
    return Get(joined, answer);
  }

  // 1 answered, with the text (empty when the reply has none); 0 failed.
  int GetTextAt(const char* object, const char* suffix, CHAR* text, size_t size) {
    MibAnswer answer;
    if (!GetAt(object, suffix, &answer)) return 0;
    // Cleared first because GetText leaves the field alone on an error reply or a type without
    // bytes. The table walks rely on the empty text to find their end.
    CopyText(text, size, "");
    GetText(answer, text, size);
    Release(&answer);
    return 1;
  }
  int GetTextIndexed(const char* object, int index, CHAR* text, size_t size) {
    // 16 bytes hold the dot, the longest 32-bit number with its sign (11 characters) and the
    // terminator.
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%d", index);
    return GetTextAt(object, suffix, text, size);
  }

  // 1 answered, with the integer and whether the reply held one; 0 failed.
  int GetIntegerAt(const char* object, const char* suffix, int32_t* value, bool* present) {
    // On 0 neither value nor present is written, so callers must test the result before they look
    // at either.
    MibAnswer answer;
    if (!GetAt(object, suffix, &answer)) return 0;
    *value = GetInteger(answer, present);
    Release(&answer);
    return 1;
  }
  int GetIntegerIndexed(const char* object, int index, int32_t* value, bool* present) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%d", index);
    return GetIntegerAt(object, suffix, value, present);
  }

  // The integer of an answer without error whose type carries one; else
  // -1 with present cleared.
  static int32_t GetInteger(const MibAnswer& answer, bool* present) {
    *present = false;
    // A reply may really hold -1, so present and not the value tells whether there was an integer.
    if (answer.status != 0 || answer.index != 0) return -1;
    switch (answer.binding.value.asnType) {
      case ASN_INTEGER:
      case ASN_COUNTER32:
      case ASN_GAUGE32:
      case ASN_TIMETICKS:
      case ASN_UNSIGNED32:
        *present = true;
        return answer.binding.value.asnValue.number;
      default:
        return -1;
    }
  }

  // The text of an answer without error whose type carries bytes: at most
  // 255 bytes, cut to the field. Nothing otherwise.
  static void GetText(const MibAnswer& answer, CHAR* text, size_t size) {
    if (answer.status != 0 || answer.index != 0) return;
    switch (answer.binding.value.asnType) {
      case ASN_BITS:
      case ASN_OCTETSTRING:
      case ASN_SEQUENCE:
      case ASN_IPADDRESS:
      case ASN_OPAQUE:
        break;
      default:
        return;
    }
    // An SNMP string has a length but no terminator, so its bytes are copied and ended here before
    // they are treated as text. A null stream counts as length 0, and a zero byte inside the
    // string ends the text early.
    const AsnOctetString& s = answer.binding.value.asnValue.string;
    char copy[kObjectChars + 1];
    size_t n = s.stream ? (s.length < kObjectChars ? s.length : kObjectChars) : 0;
    if (n) std::memcpy(copy, s.stream, n);
    copy[n] = 0;
    CopyText(text, size, copy);
  }

  // Decides one table row. The expected value is always text and is read according to the kind of
  // match; an unknown kind never matches.
  static bool Matches(const MibAnswer& answer, int32_t match, const char* expected) {
    switch (match) {
      // The value and its type are ignored: a reply without error status is enough.
      case MIB_MATCH_EXISTS:
        return answer.status == 0;
      case MIB_MATCH_INTEGER: {
        bool present = false;
        int32_t value = GetInteger(answer, &present);
        // The expected text is read as decimal, so "128" matches the integer 128 whichever of the
        // accepted integer types carried it.
        return present && value == static_cast<int32_t>(std::strtol(expected, nullptr, 10));
      }
      case MIB_MATCH_TEXT: {
        CHAR text[kObjectChars + 1] = "";
        if (answer.status != 0) return false;
        // Tested before the text is taken, because GetText writes nothing for other types and such
        // a reply would otherwise compare as an empty text.
        const BYTE type = answer.binding.value.asnType;
        if (type != ASN_OCTETSTRING && type != ASN_BITS && type != ASN_SEQUENCE &&
            type != ASN_IPADDRESS && type != ASN_OPAQUE)
          return false;
        GetText(answer, text, sizeof text);
        // Case counts here, unlike in the name lookups, and a reply longer than 255 bytes is
        // compared by its first 255.
        return std::strcmp(text, expected) == 0;
      }
      case MIB_MATCH_OID: {
        if (answer.status != 0 || answer.binding.value.asnType != ASN_OBJECTIDENTIFIER)
          return false;
        Snmp_Arcs arcs;
        if (!Snmp_ParseDottedOid(expected, &arcs)) return false;
        const AsnObjectIdentifier& oid = answer.binding.value.asnValue.object;
        // Equal lengths are required first. This keeps the loop inside both arrays and stops a
        // longer identifier from matching by its beginning alone.
        if (oid.idLength != arcs.Count) return false;
        for (UINT i = 0; i < oid.idLength; ++i)
          if (oid.ids[i] != arcs.Arcs[i]) return false;
        return true;
      }
      default:
        return false;
    }
  }

 private:
  // The dotted text through the table's StrToOid into the binding's name
  // (in a block of the table's memory); the value is NULL.
  bool MakeOid(const char* dotted, SnmpVarBind* binding) {
    // Two allocations are involved: StrToOid's own identifier, given back with OidFree on both
    // paths, and the MemAlloc block, which stays with the binding until VarBindFree. The binding
    // is filled only after both succeeded, so a false return leaves nothing to release.
    AsnObjectIdentifier oid = {};
    if (!t_.StrToOid(const_cast<LPSTR>(dotted), &oid)) return false;
    auto* ids = static_cast<UINT*>(t_.MemAlloc(oid.idLength * sizeof(UINT)));
    if (!ids) {
      t_.OidFree(&oid);
      return false;
    }
    std::memcpy(ids, oid.ids, oid.idLength * sizeof(UINT));
    binding->name.idLength = oid.idLength;
    binding->name.ids = ids;
    // A GET names the object and carries no value; the reply fills it in.
    binding->value.asnType = ASN_NULL;
    t_.OidFree(&oid);
    return true;
  }

  const SnmpFunctionTable& t_;
  LPSNMP_MGR_SESSION session_ = nullptr;
  // On the scale of NowMs and fixed for the life of the session.
  uint64_t deadline_;
  DWORD failed_ = 0;  // why the printer is asked nothing more, once it is not
};

// An answer of the option walk, or a failed slot.
bool WalkSlot(MibSession& session, const MibOptionSlot& slot, CHAR* answer) {
  // Rows are tried in order and the first match gives the answer, so their order in the table
  // matters. Each row sends its own GET even when it asks the same object as the row before: a
  // memory size of 512 is found with the fourth GET.
  for (int32_t i = 0; i < slot.RowCount; ++i) {
    const MibRequestRow& row = slot.Rows[i];
    // A row without object is the default. It needs no GET and ends the walk, so rows placed after
    // it are not reached.
    if (!row.Object[0]) {
      CopyText(answer, MIB_NAME_BYTES, row.Answer);
      return true;
    }
    if (!row.Suffix[0]) return false;
    MibAnswer reply;
    // A failed GET ends the slot without trying the default row; otherwise a silent printer would
    // be reported as one that lacks the option.
    if (!session.GetAt(row.Object, row.Suffix, &reply)) return false;
    const bool match = MibSession::Matches(reply, row.Match, row.Expected);
    session.Release(&reply);
    if (match) {
      CopyText(answer, MIB_NAME_BYTES, row.Answer);
      return true;
    }
  }
  // No row matched and there is no default, as for a memory size that kMemoryRows does not list.
  return false;
}

// ItemName is left alone, since the lookup still needs it. A row whose reading fails later stays
// in this cleared state.
void ClearMarker(MibMarkerStateRow& row) {
  row.Kind = 0;
  row.Value = 0;
  row.Colour = 0;
}

// Kind 1: the level in per cent of the capacity, rounded to nearest.
bool LevelPercent(int32_t capacity, int32_t level, int32_t* percent) {
  long long value;
  if (capacity > 0) {
    // A level of 45 with a capacity of 120 gives 37.5 and so 38. The product is formed in double,
    // where it cannot overflow as 32-bit integers could.
    value = std::llround(static_cast<double>(level) * 100.0 / capacity);
  } else {
    // The Printer MIB uses negative capacities where there is no number. With no capacity to
    // divide by, any positive level counts as 100 and the rest as 0.
    value = level > 0 ? 100 : 0;
  }
  // Results outside the range are refused, not cut: 130 of 100 gives 130 and leaves percent
  // unwritten.
  if (value < 0 || value > 100) return false;
  *percent = static_cast<int32_t>(value);
  return true;
}

// For a container that fills up, the Printer MIB level is the space left, so 0 means full there
// and empty for a supply that is used up. -3 is the MIB's value for "some remaining"; the other
// negative levels tell nothing and give the unknown state.
int32_t ContainerState(int32_t level, bool fillsUp) {
  if (level == 0) return fillsUp ? MIB_STATE_FULL : MIB_STATE_EMPTY;
  if (level == 1) return fillsUp ? MIB_STATE_NEAR_FULL : MIB_STATE_NEAR_EMPTY;
  if (level == -3 || level >= 2) return MIB_STATE_READY;
  return MIB_STATE_UNKNOWN;
}

void FillMarker(MibSession& session, const MibMarkerTable& table, const MibMarkerItem& item,
                MibMarkerStateRow& row) {
  // These kinds have nothing to measure and are answered from the table without a GET.
  if (item.Kind == MIB_MARKER_HEADING || item.Kind == MIB_MARKER_PLAIN) {
    row.Kind = item.Kind;
    return;
  }
  if (item.Kind != MIB_MARKER_LEVEL && item.Kind != MIB_MARKER_STATE) return;
  int32_t capacity = 0, level = 0;
  bool present = false;
  // Capacity is asked for state items too, although only the level decides their state. If either
  // object fails or holds no integer, the row stays cleared.
  if (!session.GetIntegerAt(table.CapacityObject, item.Suffix, &capacity, &present) || !present)
    return;
  if (!session.GetIntegerAt(table.LevelObject, item.Suffix, &level, &present) || !present) return;
  if (item.Kind == MIB_MARKER_LEVEL) {
    int32_t percent = 0;
    if (!LevelPercent(capacity, level, &percent)) return;
    row.Kind = MIB_MARKER_LEVEL;
    row.Value = percent;
    row.Colour = static_cast<int32_t>(item.Colour);
    return;
  }
  row.Kind = MIB_MARKER_STATE;
  row.Value = ContainerState(level, item.FillsUp != 0);
}

// A filter with no values lets nothing pass.
bool PassesFilter(const MibValueFilter& filter, int32_t value) {
  for (int32_t i = 0; i < filter.ValueCount; ++i)
    if (filter.Values[i] == value) return true;
  return false;
}

// The first row with the value wins; null means the value is not listed, which callers treat
// differently from a failed GET.
const MibLookupRow* LookUp(const MibLookupColumn& column, int32_t value) {
  for (int32_t i = 0; i < column.RowCount; ++i)
    if (column.Rows[i].Value == value) return &column.Rows[i];
  return nullptr;
}

// A list block of the local heap: header, then count entries.
template <typename Header, typename Entry>
Header* AllocList(size_t count) {
  // LPTR gives zeroed, fixed memory whose pointer LocalFree accepts. A count of 0 still yields a
  // header, so an empty list differs from the null of a failure.
  const size_t bytes = sizeof(Header) + count * sizeof(Entry);
  return static_cast<Header*>(LocalAlloc(LPTR, bytes));
}

// Returns an untyped null so that each list function can set its error and return in one
// statement, with a cast to its own type.
void* Refuse(DWORD error) {
  SetLastError(error);
  return nullptr;
}

}  // namespace

DLLEXPORT int MIB_IsAccessOK(LPCSTR address, LPCSTR community) {
  // Must come before the session, whose constructor uses the function table.
  if (!Mib_IsBound()) return 0;
  if (!address || !address[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  MibSession session(address, community, MIB_ACCESS_TIMEOUT, MIB_ACCESS_RETRIES);
  if (!session.IsOpen()) return 0;
  MibAnswer answer;
  if (!session.Get(MIB_SYS_OBJECT_ID_0, &answer)) return 0;
  session.Release(&answer);
  return 1;
}

Mib_AgentReply Mib_AskAgent(LPCSTR address, LPCSTR community, INT waitMs) {
  if (!Mib_IsBound() || !address || !address[0]) return Mib_AgentReply::kSilent;
  // Saved before the session exists, since opening, asking and closing may all change the last
  // error.
  const DWORD kept = GetLastError();
  Mib_AgentReply reply = Mib_AgentReply::kSilent;
  {
    // The inner block closes the session before the last error is restored, so closing cannot
    // disturb it either.
    MibSession session(address, community, waitMs, 0);
    MibAnswer answer;
    if (session.IsOpen()) {
      if (session.Get(MIB_SYS_OBJECT_ID_0, &answer)) {
        session.Release(&answer);
        reply = Mib_AgentReply::kAnswered;
      } else if (GetLastError() == static_cast<DWORD>(SNMP_ERROR_REFUSED)) {
        // Get sets the request's error as its last step, so the test above must follow it
        // directly. A session that does not open stays kSilent.
        reply = Mib_AgentReply::kRefused;
      }
    }
  }
  SetLastError(kept);
  return reply;
}

DLLEXPORT int MIB_IsModelOK(LPCSTR address, LPCSTR community) {
  if (!Mib_IsBound()) return 0;
  if (!address) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const MibModelCheckTable& table = *MIB_ModelCheckInfo();
  // Returns before a session is opened, so a switched-off check sends nothing and never touches
  // its row pointer, which is null in that table.
  if (!table.Enabled) return 1;
  MibSession session(address, community, MIB_REQUEST_TIMEOUT, MIB_REQUEST_RETRIES);
  if (!session.IsOpen()) return 0;
  // The rows are alternatives: one match accepts the model, while a failed GET rejects it without
  // trying the rest.
  for (int32_t i = 0; i < table.RowCount; ++i) {
    const MibModelCheckRow& row = table.Rows[i];
    MibAnswer answer;
    if (!session.Get(row.Object, &answer)) return 0;
    const bool match = MibSession::Matches(answer, row.Match, row.Expected);
    session.Release(&answer);
    if (match) return 1;
  }
  return 0;
}

DLLEXPORT int MIB_OptionRequest(LPCSTR address, int rowCount, MibOptionAnswerRow* rows,
                                LPCSTR community) {
  if (!Mib_IsBound()) return 0;
  if (!address || !rows) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  MibSession session(address, community, MIB_REQUEST_TIMEOUT, MIB_REQUEST_RETRIES);
  if (!session.IsOpen()) return 0;
  const MibOptionTable& table = *MIB_OptionReqInfo();
  // Rows are answered independently. After a GET fails the session refuses the others, yet slots
  // whose first row is the default, such as OpOutTray2, still get their answer. A rowCount of 0 or
  // less asks nothing and returns 1.
  for (int r = 0; r < rowCount; ++r) {
    MibOptionAnswerRow& row = rows[r];
    // Cleared before the lookup, so an option name found in no slot leaves an empty answer and
    // nothing of the caller's old text.
    std::memset(row.Answer, 0, sizeof row.Answer);
    for (int32_t s = 0; s < table.SlotCount; ++s) {
      const MibOptionSlot& slot = table.Slots[s];
      if (!SameNoCase(slot.OptionName, row.OptionName, MIB_NAME_BYTES)) continue;
      if (!WalkSlot(session, slot, row.Answer)) row.Answer[0] = 0;
      break;
    }
  }
  return 1;
}

DLLEXPORT int MIB_MrkSupRequest(LPCSTR address, int rowCount, MibMarkerStateRow* rows,
                                LPCSTR community) {
  if (!Mib_IsBound()) return 0;
  if (!address || !rows) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  MibSession session(address, community, MIB_REQUEST_TIMEOUT, MIB_REQUEST_RETRIES);
  if (!session.IsOpen()) return 0;
  const MibMarkerTable& table = *MIB_MrkSupReqInfo();
  for (int r = 0; r < rowCount; ++r) {
    MibMarkerStateRow& row = rows[r];
    ClearMarker(row);
    const MibMarkerItem* item = nullptr;
    // Stops at the first item of that name. The end item is counted in ItemCount and has an empty
    // name, so it is skipped by kind to keep a row with an empty name from matching it.
    for (int32_t i = 0; i < table.ItemCount && !item; ++i)
      if (table.Items[i].Kind != MIB_MARKER_END &&
          SameNoCase(table.Items[i].Name, row.ItemName, MIB_NAME_BYTES))
        item = &table.Items[i];
    // Rows after this one are not even cleared and keep what the caller put there.
    if (!item) return 0;
    // A reading that fails does not end the loop: the row stays at kind 0 and the call still
    // returns 1.
    FillMarker(session, table, *item, row);
  }
  return 1;
}

namespace {

MibOverlayList* OverlayRequest(LPCSTR address, int kind, LPCSTR community) {
  if (!Mib_IsBound()) return nullptr;
  if (!address) return static_cast<MibOverlayList*>(Refuse(ERROR_INVALID_PARAMETER));
  MibSession session(address, community, MIB_REQUEST_TIMEOUT, MIB_REQUEST_RETRIES);
  if (!session.IsOpen()) return nullptr;
  const MibOverlayTable& table = *MIB_OvlReqInfo();
  const MibValueFilter* filter = kind == 0 ? &table.Kind0 : kind == 1 ? &table.Kind1 : nullptr;
  // The session is already open here. Its destructor closes it after Refuse has set the error and
  // keeps that error.
  if (!filter) return static_cast<MibOverlayList*>(Refuse(ERROR_INVALID_PARAMETER));
  std::vector<MibOverlayEntry> entries;
  // Table rows count from 1. An error reply for a missing row reads as an empty name and ends the
  // walk, while a request that fails drops everything gathered and returns null instead of a
  // partial list.
  for (int index = 1; index <= MIB_TABLE_ROWS_MAX; ++index) {
    MibOverlayEntry entry = {};
    if (!session.GetTextIndexed(table.NameObject, index, entry.NameText, sizeof entry.NameText))
      return nullptr;
    if (!entry.NameText[0]) break;
    int32_t value = 0;
    bool present = false;
    if (!session.GetIntegerIndexed(filter->Object, index, &value, &present)) return nullptr;
    // Rows of the other kind are skipped before their second text is asked, which saves one GET
    // for each.
    if (!present || !PassesFilter(*filter, value)) continue;
    if (!session.GetTextIndexed(table.SecondTextObject, index, entry.SecondText,
                                sizeof entry.SecondText))
      return nullptr;
    // The location column is not asked: every overlay takes its default.
    CopyText(entry.LocationName, sizeof entry.LocationName, table.Location.DefaultName);
    entries.push_back(entry);
  }
  auto* list = AllocList<MibOverlayList, MibOverlayEntry>(entries.size());
  if (!list) return static_cast<MibOverlayList*>(Refuse(ERROR_NOT_ENOUGH_MEMORY));
  list->Count = static_cast<uint32_t>(entries.size());
  // The data pointer of an empty vector may be null, which memcpy must not be given even for 0
  // bytes.
  if (!entries.empty())
    std::memcpy(Mib_OverlayEntries(list), entries.data(), entries.size() * sizeof(MibOverlayEntry));
  return list;
}

MibProfileList* ProfileRequest(LPCSTR address, LPCSTR community) {
  if (!Mib_IsBound()) return nullptr;
  if (!address) return static_cast<MibProfileList*>(Refuse(ERROR_INVALID_PARAMETER));
  MibSession session(address, community, MIB_REQUEST_TIMEOUT, MIB_REQUEST_RETRIES);
  if (!session.IsOpen()) return nullptr;
  const MibProfileTable& table = *MIB_CMProfReqInfo();
  const Cfg_DeviceConfig* config = DDProc_GetDeviceConfig();
  // Without a device configuration, device link counts as off.
  const bool deviceLink = config && config->UseDeviceLinkProfile;
  // One array per list, because an entry can belong to several: kind 3 goes into the second and
  // third, kind 4 into the first and second.
  std::vector<MibProfileEntry> lists[MIB_PROFILE_LISTS];
  for (int index = 1; index <= MIB_TABLE_ROWS_MAX; ++index) {
    MibProfileEntry entry = {};
    if (!session.GetTextIndexed(table.EnumObject, index, entry.EnumText, sizeof entry.EnumText))
      return nullptr;
    if (!entry.EnumText[0]) break;
    int32_t kind = 0;
    bool present = false;
    if (!session.GetIntegerIndexed(table.KindObject, index, &kind, &present)) return nullptr;
    // Worked out now because present is reused for the location and colour space replies below.
    bool passes[MIB_PROFILE_LISTS] = {};
    bool any = false;
    for (int l = 0; l < MIB_PROFILE_LISTS; ++l) {
      passes[l] = present && PassesFilter(table.Lists[l], kind);
      any = any || passes[l];
    }
    if (!any) continue;
    if (!session.GetTextIndexed(table.NameObject, index, entry.NameText, sizeof entry.NameText))
      return nullptr;
    bool found = true;
    // An empty object text switches the lookup off and lets the entry through. If the column is
    // asked, a missing or unlisted value drops the profile from every list.
    if (table.Location.Object[0]) {
      int32_t value = 0;
      if (!session.GetIntegerIndexed(table.Location.Object, index, &value, &present))
        return nullptr;
      const MibLookupRow* row = present ? LookUp(table.Location, value) : nullptr;
      if (row) CopyText(entry.LocationName, sizeof entry.LocationName, row->Name);
      found = row != nullptr;
    }
    if (table.ColourSpace.Object[0]) {
      int32_t value = 0;
      if (!session.GetIntegerIndexed(table.ColourSpace.Object, index, &value, &present))
        return nullptr;
      const MibLookupRow* row = present ? LookUp(table.ColourSpace, value) : nullptr;
      if (row) entry.ColourSpace = row->Value;
      found = found && row != nullptr;
    }
    // Kind 4 is kept only when the configuration has UseDeviceLinkProfile set.
    if (kind == 4 && !deviceLink) continue;
    if (!found) continue;
    for (int l = 0; l < MIB_PROFILE_LISTS; ++l)
      if (passes[l]) lists[l].push_back(entry);
  }
  // An entry in two lists is counted twice, as each list gets its own copy.
  size_t total = 0;
  for (const auto& list : lists) total += list.size();
  auto* block = AllocList<MibProfileList, MibProfileEntry>(total);
  if (!block) return static_cast<MibProfileList*>(Refuse(ERROR_NOT_ENOUGH_MEMORY));
  // The lists share one block sized for the total, so where a later list starts depends on the
  // lengths before it. All counts are therefore set before any entries are copied.
  for (int l = 0; l < MIB_PROFILE_LISTS; ++l)
    block->Lists[l].Count = static_cast<uint32_t>(lists[l].size());
  for (int l = 0; l < MIB_PROFILE_LISTS; ++l)
    if (!lists[l].empty())
      std::memcpy(Mib_ProfileEntries(block, l), lists[l].data(),
                  lists[l].size() * sizeof(MibProfileEntry));
  return block;
}

}  // namespace

// Also affects a session already running: its deadline stays as computed with the old clock but is
// compared with the new one.
void Mib_SetClock(Mib_Clock clock) {
  g_clock.store(clock);
}

// The walks gather entries in growing arrays: memory running out there ends
// the request like a failed block allocation.
DLLEXPORT MibOverlayList* MIB_OverlayRequest(LPCSTR address, int kind, LPCSTR community) {
  // Unwinding has freed the array and closed the session before the handler sets the error. The
  // exception must not leave an exported function, whose callers expect null.
  try {
    return OverlayRequest(address, kind, community);
  } catch (const std::bad_alloc&) {
    return static_cast<MibOverlayList*>(Refuse(ERROR_NOT_ENOUGH_MEMORY));
  }
}

DLLEXPORT MibProfileList* MIB_ProfileRequest(LPCSTR address, LPCSTR community) {
  try {
    return ProfileRequest(address, community);
  } catch (const std::bad_alloc&) {
    return static_cast<MibProfileList*>(Refuse(ERROR_NOT_ENOUGH_MEMORY));
  }
}

// Both kinds of list are one LocalAlloc block with the entries behind the header, so a single
// LocalFree releases either.
DLLEXPORT void MIB_FreeOverlayInfo(void* list) {
  if (list) LocalFree(list);
}

// The profile list is freed by the same function.
DLLEXPORT void MIB_FreeProfileInfo(void* list) __attribute__((alias("MIB_FreeOverlayInfo")));
