// The SNMP function table: the nine operations the MIB requests use, taken
// from the system's SNMP management libraries when it has both, else the
// library's own client. Filled once when the library attaches, emptied
// when it detaches; only read in between.
#pragma once

#include "platform/win_snmp.h"
#include "platform/win_types.h"

#define SNMP_MGMTAPI_FILE u"MGMTAPI.DLL"
#define SNMP_SNMPAPI_FILE u"SNMPAPI.DLL"

struct SnmpFunctionTable {
  PFN_SnmpMgrStrToOid StrToOid;
  PFN_SnmpMgrRequest Request;
  PFN_SnmpMgrClose Close;
  PFN_SnmpMgrOpen Open;
  PFN_SnmpUtilVarBindListFree VarBindListFree;
  PFN_SnmpUtilVarBindFree VarBindFree;
  PFN_SnmpUtilOidFree OidFree;
  PFN_SnmpUtilMemFree MemFree;
  PFN_SnmpUtilMemAlloc MemAlloc;
  HMODULE MgmtApi;
  HMODULE SnmpApi;
  LONG Bound;
};

// 1 when the table is filled (also when it already was), 0 when SNMP is
// unavailable in this process: on Windows NT both management libraries
// loaded from the system folder but one of their functions is missing.
int Snmp_Bind(void);
// Frees the management libraries and clears the table.
void Snmp_Unbind(void);
// The table (read-only for its users).
const SnmpFunctionTable* Snmp_GetFunctionTable(void);
// Whether all nine entries are present.
bool Mib_IsBound(void);
