// The records and entry points of the Windows SNMP Management API (the
// management library MGMTAPI.DLL and the utility library SNMPAPI.DLL), as
// the driver binds them by name. This system ships neither library; the
// driver's own SNMP client exchanges its bindings in the same records so
// that callers never know which of the two serves them.
#pragma once

#include "platform/win_types.h"

typedef LONG AsnInteger32;
typedef UINT AsnUnsigned32;

struct AsnOctetString {
  BYTE* stream;
  UINT length;
  BOOL dynamic;  // the bytes are owned and freed with the binding
};

struct AsnObjectIdentifier {
  UINT idLength;
  UINT* ids;
};
typedef AsnObjectIdentifier AsnObjectName;

struct AsnAny {
  BYTE asnType;
  union {
    AsnInteger32 number;
    AsnUnsigned32 unsigned32;  // Counter32, Gauge32, TimeTicks
    AsnOctetString string;     // OCTET STRING, IpAddress, Opaque, ...
    AsnObjectIdentifier object;
  } asnValue;
};
typedef AsnAny AsnObjectSyntax;

struct SnmpVarBind {
  AsnObjectName name;
  AsnObjectSyntax value;
};

struct SnmpVarBindList {
  SnmpVarBind* list;
  UINT len;
};

// Value types.
#define ASN_INTEGER 0x02
#define ASN_BITS 0x03
#define ASN_OCTETSTRING 0x04
#define ASN_NULL 0x05
#define ASN_OBJECTIDENTIFIER 0x06
#define ASN_SEQUENCE 0x30
#define ASN_IPADDRESS 0x40
#define ASN_COUNTER32 0x41
#define ASN_GAUGE32 0x42
#define ASN_TIMETICKS 0x43
#define ASN_OPAQUE 0x44
#define ASN_UNSIGNED32 0x47
// Protocol data unit types.
#define SNMP_PDU_GET 0xA0
#define SNMP_PDU_GETNEXT 0xA1
#define SNMP_PDU_RESPONSE 0xA2
// Error statuses of a reply.
#define SNMP_ERRORSTATUS_NOERROR 0
#define SNMP_ERRORSTATUS_TOOBIG 1
#define SNMP_ERRORSTATUS_NOSUCHNAME 2
#define SNMP_ERRORSTATUS_BADVALUE 3
#define SNMP_ERRORSTATUS_READONLY 4
#define SNMP_ERRORSTATUS_GENERR 5

typedef void* LPSNMP_MGR_SESSION;

// MGMTAPI.DLL
typedef LPSNMP_MGR_SESSION(WINAPI* PFN_SnmpMgrOpen)(LPSTR agentAddress, LPSTR community,
                                                    INT timeoutMs, INT retries);
typedef BOOL(WINAPI* PFN_SnmpMgrClose)(LPSNMP_MGR_SESSION session);
typedef INT(WINAPI* PFN_SnmpMgrRequest)(LPSNMP_MGR_SESSION session, BYTE requestType,
                                        SnmpVarBindList* bindings, AsnInteger32* errorStatus,
                                        AsnInteger32* errorIndex);
typedef BOOL(WINAPI* PFN_SnmpMgrStrToOid)(LPSTR text, AsnObjectIdentifier* oid);
// SNMPAPI.DLL
typedef void(WINAPI* PFN_SnmpUtilVarBindListFree)(SnmpVarBindList* list);
typedef void(WINAPI* PFN_SnmpUtilVarBindFree)(SnmpVarBind* binding);
typedef void(WINAPI* PFN_SnmpUtilOidFree)(AsnObjectIdentifier* oid);
typedef void(WINAPI* PFN_SnmpUtilMemFree)(LPVOID block);
typedef LPVOID(WINAPI* PFN_SnmpUtilMemAlloc)(UINT bytes);
