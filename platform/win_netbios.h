// NetBIOS as netapi32.dll offers it: the network control block and the three
// commands the driver uses (list the adapters, reset one, read its status).
#pragma once

#include "platform/win_types.h"

#define NCBNAMSZ 16
#define MAX_LANA 254

#define NCBRESET 0x32
#define NCBASTAT 0x33
#define NCBENUM 0x37

#define NRC_GOODRET 0x00
#define NRC_BUFLEN 0x01
#define NRC_ILLCMD 0x03
#define NRC_BRIDGE 0x23
#define NRC_ENVNOTDEF 0x34
#define NRC_SYSTEM 0x40

// An in-process record: its natural layout is the one the callers see.
struct NCB {
  UCHAR ncb_command;
  UCHAR ncb_retcode;
  UCHAR ncb_lsn;
  UCHAR ncb_num;
  UCHAR* ncb_buffer;
  WORD ncb_length;
  UCHAR ncb_callname[NCBNAMSZ];
  UCHAR ncb_name[NCBNAMSZ];
  UCHAR ncb_rto;
  UCHAR ncb_sto;
  void(WINAPI* ncb_post)(NCB*);
  UCHAR ncb_lana_num;
  UCHAR ncb_cmd_cplt;
  UCHAR ncb_reserve[18];
  HANDLE ncb_event;
};

// What NCBENUM fills: the count, then the adapter numbers.
struct LANA_ENUM {
  UCHAR length;
  UCHAR lana[MAX_LANA + 1];
};

// The head of what NCBASTAT fills: the adapter's address comes first.
struct ADAPTER_STATUS {
  UCHAR adapter_address[6];
  UCHAR rev_major;
  UCHAR reserved0;
  UCHAR adapter_type;
  UCHAR rev_minor;
  WORD duration;
  WORD frmr_recv;
  WORD frmr_xmit;
  WORD iframe_recv_err;
  WORD xmit_aborts;
  DWORD xmit_success;
  DWORD recv_success;
  WORD iframe_xmit_err;
  WORD recv_buff_unavail;
  WORD t1_timeouts;
  WORD ti_timeouts;
  DWORD reserved1;
  WORD free_ncbs;
  WORD max_cfg_ncbs;
  WORD max_ncbs;
  WORD xmit_buf_unavail;
  WORD max_dgram_size;
  WORD pending_sess;
  WORD max_cfg_sess;
  WORD max_sess;
  WORD max_sess_pkt_size;
  WORD name_count;
};

// Runs the command synchronously; answers its return code (also left in
// ncb_retcode).
PLATAPI UCHAR WINAPI Netbios(NCB* ncb);

// ---- control for tests and tools ----
// One adapter as NetBIOS lists it: its number, the answers of a reset and of
// a status request on it (NRC_GOODRET or an error code), and its address.
struct Plat_NetbiosAdapter {
  UCHAR lana;
  UCHAR resetResult;
  UCHAR statusResult;
  BYTE address[6];
};
// The adapters NetBIOS lists, in the order given (NULL: this computer's
// network interfaces, numbered from 0, as when nothing was set).
PLATAPI void Plat_SetNetbiosAdapters(const Plat_NetbiosAdapter* adapters, DWORD count);
