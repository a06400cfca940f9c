// The device's network address from the printer's port. The address is not
// a setting of the driver: it is asked, in order, of the port's own
// interface (XcvDataW "IPAddress", or for a Web Services for Devices port
// the host of its location URL), of the registry of the known TCP/IP port
// monitors, and of the form of the port name (an IPP URL or a UNC path).
// The user-interface core and the device-dependent library both build it.
//
// Results are 8-bit texts in the system ANSI code page. Each lookup takes a
// buffer and its size in bytes and reports in *length the bytes the text
// needs with its NUL; when the buffer is too small the text is not written,
// the last error is ERROR_INSUFFICIENT_BUFFER and the lookup still counts
// as found.
#pragma once

#include "platform/win_types.h"

// Opens the printer by name and asks Bidi_GetPrinterAddressByHandle with
// the fallback enabled. 1 found.
BOOL Bidi_GetPrinterPortAddress(LPCWSTR printerName, LPSTR destination, DWORD size, DWORD* length);
// The port's address; with useFallback, a network port whose address cannot
// be resolved answers the printer data "IPAddress" instead. 1 found.
BOOL Bidi_GetPrinterAddressByHandle(HANDLE printer, BOOL useFallback, LPSTR destination, DWORD size,
                                    DWORD* length);
// Resolves the port of printer (on serverName, null for this computer).
// *network is cleared for a local port (not UNC, no PORT_TYPE_NET_ATTACHED).
BOOL Bidi_ResolvePortAddress(LPCWSTR serverName, LPSTR destination, DWORD size, DWORD* length,
                             HANDLE printer, BOOL* network);
// The port's own answer through its Xcv handle (",XcvPort <port>").
BOOL Bidi_GetXcvPortAddress(LPCWSTR xcvName, LPSTR destination, DWORD size, DWORD* length);
// The first known port monitor whose registry key holds the port's address.
BOOL Bidi_ReadPortMonitorAddress(LPCWSTR portName, LPSTR destination, DWORD size, DWORD* length);
// An http or https port name whose first slash begins "/ipp" gives the text
// before that slash; a UNC port name ("\\server\...") gives the server name.
BOOL Bidi_ParseIppUrlHost(LPCWSTR portName, LPSTR destination, DWORD size, DWORD* length);
// The host of a URL, at most chars - 1 characters: through the system's URL
// parser when it can be had, else by hand (the text after "//" up to the
// next "/" and the first ":" outside brackets, an IPv6 literal without its
// brackets). 1 for a non-empty host; 0 when chars leaves no room for one
// character.
BOOL Bidi_CrackUrl(LPCWSTR url, LPWSTR host, DWORD chars);
