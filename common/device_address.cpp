/*
 * Finds the network address of a printer's port and hands it out as ANSI text. From a printer name
 * or handle the port name is read, then the port's Xcv interface, the registry keys of known port
 * monitors and the port name itself are tried in that order; the address stored in printer data is
 * a last resort. Ports of Web Services devices yield a location URL, whose host is cut out by the
 * system's URL parser or by a plain text scan. The helpers return an empty string for any failure,
 * and CopyOut turns that into FALSE so that the next source is tried.
 */
#include "common/device_address.h"

#include <string>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"

namespace {

// Known TCP/IP port monitors and the value that holds a port's address.
struct PortMonitor {
  // A path below kMonitorsKey that ends in a backslash, because the port name is appended to it
  // directly.
  const WCHAR* key;
  const WCHAR* value;
};
// Searched from the top; the first row that yields a text decides.
constexpr PortMonitor kPortMonitors[] = {
    {u"Standard TCP/IP Port\\Ports\\", u"IPAddress"},
    {u"TVR Port\\Ports\\", u"IPAddress"},
    {u"Torve Port\\Ports\\", u"IPAddress"},
    {u"LPR Port\\Ports\\", u"Server Name"},
    {u"Torve Port+\\Ports\\", u"IPAddress"},
    {u"Digital Network Port\\Ports\\", u"TCP/IP Address"},
    {u"HP Standard TCP/IP Port\\Ports\\", u"IPAddress"},
};
constexpr WCHAR kMonitorsKey[] = u"System\\CurrentControlSet\\Control\\Print\\Monitors\\";
constexpr WCHAR kWsdDeviceKey[] = u"SYSTEM\\CurrentControlSet\\Enum\\SWD\\DAFWSDProvider\\";
constexpr WCHAR kEnumKey[] = u"SYSTEM\\CurrentControlSet\\Enum\\";
constexpr WCHAR kIpBusKey[] = u"SYSTEM\\CurrentControlSet\\Enum\\IPBusEnumRoot\\UMB";
// A size in bytes, equal to the 260 characters of kHostChars; the two must not be mixed up in
// calls.
constexpr DWORD kAddressBytes = 520;
constexpr DWORD kHostChars = 260;

// The function is fetched from the spooler library by name at run time, so this type must match
// its real signature.
typedef BOOL(WINAPI* PFN_XcvDataW)(HANDLE, LPCWSTR, const BYTE*, DWORD, LPBYTE, DWORD, LPDWORD,
                                   LPDWORD);
typedef BOOL(WINAPI* PFN_InternetCrackUrlW)(LPCWSTR, DWORD, DWORD, void*);

// The wide text, converted to the ANSI code page, into the caller's buffer.
// Always found when the text is not empty (see the header on short buffers).
BOOL CopyOut(const std::u16string& text, LPSTR destination, DWORD size, DWORD* length) {
  if (text.empty()) return FALSE;
  int needed = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return FALSE;
  // The count includes the NUL ("printer" gives 8) and is set before the size check, so a caller
  // with a short or null buffer learns what to allocate.
  if (length) *length = static_cast<DWORD>(needed);
  if (!destination || size < static_cast<DWORD>(needed)) {
    // A short buffer still answers TRUE, with nothing copied. Callers have to compare the length
    // with their size or look at the last error before they use the text.
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return TRUE;
  }
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, destination, static_cast<int>(size), nullptr,
                      nullptr);
  return TRUE;
}

// The two-call pattern of GetPrinterW.
bool ReadPrinterInfo(HANDLE printer, DWORD level, std::vector<BYTE>* record) {
  DWORD needed = 0;
  if (GetPrinterW(printer, level, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
    return false;
  // The strings of the record lie in this same block and its pointers lead there, so the vector
  // must stay alive and unchanged while they are used.
  record->assign(needed, 0);
  return GetPrinterW(printer, level, record->data(), needed, &needed) != FALSE;
}

bool StartsWithNoCase(const std::u16string& text, const char16_t* prefix) {
  size_t n = 0;
  while (prefix[n]) ++n;
  if (text.size() < n) return false;
  // lstrcmpiW compares whole strings, so the front of the text is cut to the prefix's length
  // first.
  return lstrcmpiW(text.substr(0, n).c_str(), prefix) == 0;
}

// Whether the port is attached to the network (PORT_TYPE_NET_ATTACHED of
// its level-2 port record on the server).
bool IsNetworkPort(LPCWSTR serverName, const std::u16string& portName) {
  DWORD needed = 0, count = 0;
  // This call only asks for the size; its result is ignored and needed decides. A null server name
  // means the local machine.
  EnumPortsW(const_cast<LPWSTR>(serverName), 2, nullptr, 0, &needed, &count);
  if (needed == 0) return false;
  std::vector<BYTE> ports(needed);
  if (!EnumPortsW(const_cast<LPWSTR>(serverName), 2, ports.data(), needed, &needed, &count))
    return false;
  const auto* rows = reinterpret_cast<const PORT_INFO_2W*>(ports.data());
  for (DWORD i = 0; i < count; ++i)
    if (rows[i].pPortName && lstrcmpiW(rows[i].pPortName, portName.c_str()) == 0)
      return (rows[i].fPortType & PORT_TYPE_NET_ATTACHED) != 0;
  // A port that is not in the list counts as not attached to the network, as does a list that
  // cannot be read.
  return false;
}

// A registry string of at most `bytes` bytes; empty when it cannot be read.
std::u16string ReadRegistryText(HKEY root, const std::u16string& path, LPCWSTR value, DWORD bytes) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  // One character more than the query may fill, all zero, because a registry string can be stored
  // without its NUL.
  std::u16string text(bytes / sizeof(WCHAR) + 1, u'\0');
  // The size goes in as the limit. A longer value makes the query fail and reads as empty rather
  // than as a cut text.
  DWORD type = 0, size = bytes;
  LONG result =
      RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ) return {};
  // Drops the zero padding; without this empty() would be false even for an empty value.
  text.resize(lstrlenW(text.c_str()));
  return text;
}

// A text that the port's Xcv interface answers (at most 520 bytes).
std::u16string AskXcv(PFN_XcvDataW xcv, HANDLE handle, LPCWSTR name, bool sizeFirst) {
  DWORD needed = 0, status = 0;
  DWORD bytes = kAddressBytes;
  // With sizeFirst the port names the size and more than 520 bytes is refused; otherwise the full
  // 520 bytes are offered at once.
  if (sizeFirst) {
    if (!xcv(handle, name, nullptr, 0, nullptr, 0, &needed, &status) || needed == 0) return {};
    if (needed > kAddressBytes) return {};
    bytes = needed;
  }
  std::u16string text(bytes / sizeof(WCHAR) + 1, u'\0');
  // Two results count: the return value says whether the call itself went through, and status what
  // the port monitor made of the request.
  if (!xcv(handle, name, nullptr, 0, reinterpret_cast<LPBYTE>(text.data()), bytes, &needed,
           &status) ||
      status != ERROR_SUCCESS)
    return {};
  text.resize(lstrlenW(text.c_str()));
  return text;
}

// The host of a location URL, empty when it yields none.
std::u16string LocationHost(const std::u16string& location) {
  WCHAR host[kHostChars] = {};
  if (location.empty() || !Bidi_CrackUrl(location.c_str(), host, kHostChars)) return {};
  return host;
}

// The names of the subkeys of a key (at most kMostSubkeys).
constexpr DWORD kMostSubkeys = 1024;
std::vector<std::u16string> Subkeys(const std::u16string& path) {
  std::vector<std::u16string> names;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return names;
  // The bound ends the loop even if the enumeration does not; names past the first 1024 are left
  // out.
  for (DWORD i = 0; i < kMostSubkeys; ++i) {
    WCHAR name[256] = {};
    // Set anew in each round, since the call replaces it with the length of the name it returned.
    // A key name has at most 255 characters, so 256 leaves room for the NUL.
    DWORD chars = 256;
    if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.emplace_back(name);
  }
  RegCloseKey(key);
  return names;
}

// Takes copies because both texts are raised to upper case in place. Only a to z are changed;
// other letters must match exactly.
bool ContainsNoCase(std::u16string text, std::u16string part) {
  for (auto* s : {&text, &part})
    for (char16_t& c : *s)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return text.find(part) != std::u16string::npos;
}

// Windows 8 and later keep a device's location under its provider's key.
bool HasDeviceProviderKeys() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(&version)) return false;
  // Windows 8 is version 6.2. Later systems that report 6.2 to programs without a matching
  // manifest pass as well.
  return version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 2);
}

// Before Windows 8 (on Windows NT 6.0 and later, or outside Windows NT):
// the device's bus entries whose class is a WSD print device, else the
// entries of the IP bus enumerator that name the device.
bool HasBusEntries() {
  // Asked only after HasDeviceProviderKeys has said no, so it does not exclude newer systems
  // itself.
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(&version)) return false;
  return version.dwPlatformId != VER_PLATFORM_WIN32_NT || version.dwMajorVersion >= 6;
}

std::u16string BusEntryHost(const std::u16string& device) {
  const std::u16string umb = kEnumKey + device + u"\\UMB";
  for (const std::u16string& entry : Subkeys(umb)) {
    const std::u16string path = umb + u"\\" + entry;
    // Other classes of entries can stand under the same device and are passed over.
    if (ReadRegistryText(HKEY_LOCAL_MACHINE, path, u"Class", kAddressBytes) != u"WSDPrintDevice")
      continue;
    std::u16string host = LocationHost(
        ReadRegistryText(HKEY_LOCAL_MACHINE, path, u"LocationInformation", kAddressBytes));
    // An entry without a usable location does not end the search; the next one is tried.
    if (!host.empty()) return host;
  }
  // Reached when the device's own entries gave no host. These entries are picked by the device's
  // identifier appearing somewhere in their name.
  for (const std::u16string& entry : Subkeys(kIpBusKey)) {
    if (!ContainsNoCase(entry, device)) continue;
    std::u16string host =
        LocationHost(ReadRegistryText(HKEY_LOCAL_MACHINE, std::u16string(kIpBusKey) + u"\\" + entry,
                                      u"LocationInformation", kAddressBytes));
    if (!host.empty()) return host;
  }
  return {};
}

// The host of the location URL of a Web Services for Devices port.
std::u16string WsdDeviceHost(PFN_XcvDataW xcv, HANDLE handle) {
  std::u16string device = AskXcv(xcv, handle, u"DeviceID", false);
  if (device.empty()) return {};
  // Where provider keys are expected their answer is final: if it is empty, the bus entries are
  // not searched.
  if (HasDeviceProviderKeys())
    return LocationHost(ReadRegistryText(HKEY_LOCAL_MACHINE, std::u16string(kWsdDeviceKey) + device,
                                         u"LocationInformation", kAddressBytes));
  if (HasBusEntries()) return BusEntryHost(device);
  return {};
}

// The URL parser's result record of the system library, as far as it is read.
struct UrlComponentsW {
  // The system library fills this record by position, so the order and types of the fields must
  // stay as they are, including those not read here. The size field tells the library which record
  // it was given.
  DWORD dwStructSize;
  LPWSTR lpszScheme;
  DWORD dwSchemeLength;
  int nScheme;
  LPWSTR lpszHostName;
  DWORD dwHostNameLength;
  WORD nPort;
  LPWSTR lpszUserName;
  DWORD dwUserNameLength;
  LPWSTR lpszPassword;
  DWORD dwPasswordLength;
  LPWSTR lpszUrlPath;
  DWORD dwUrlPathLength;
  LPWSTR lpszExtraInfo;
  DWORD dwExtraInfoLength;
};
constexpr DWORD kIcuDecode = 0x10000000;

bool CrackWithSystem(LPCWSTR url, LPWSTR host, DWORD chars) {
  WCHAR path[MAX_PATH] = {};
  UINT n = GetSystemDirectoryW(path, MAX_PATH);
  // "\wininet.dll" has 12 characters and its NUL makes 13, which must fit behind the directory.
  // The full path keeps LoadLibraryW from searching other directories for the name.
  if (n == 0 || n + 13 >= MAX_PATH) return false;
  lstrcatW(path, u"\\wininet.dll");
  HMODULE library = LoadLibraryW(path);
  if (!library) return false;
  auto crack =
      reinterpret_cast<PFN_InternetCrackUrlW>(GetProcAddress(library, "InternetCrackUrlW"));
  bool found = false;
  if (crack) {
    WCHAR buffer[kHostChars] = {};
    UrlComponentsW parts = {};
    parts.dwStructSize = sizeof parts;
    // A buffer with its length asks the parser to copy the host into it. The other parts keep null
    // pointers and zero lengths, so they are not returned.
    parts.lpszHostName = buffer;
    parts.dwHostNameLength = kHostChars;
    if (crack(url, 0, kIcuDecode, &parts) && buffer[0]) {
      // Copies at most chars - 1 characters and terminates the text, so a longer host is cut.
      lstrcpynW(host, buffer, static_cast<int>(chars));
      found = true;
    }
  }
  FreeLibrary(library);
  return found;
}

}  // namespace

BOOL Bidi_CrackUrl(LPCWSTR url, LPWSTR host, DWORD chars) {
  if (!url || !host || chars == 0) return FALSE;
  // Cleared first, so a failure past this point leaves an empty host.
  host[0] = 0;
  // Room for the NUL alone: no host could be given.
  if (chars < 2) return FALSE;
  if (CrackWithSystem(url, host, chars)) return TRUE;
  // The scan for when the system parser is missing or finds no host: it takes what stands between
  // "//" and the next "/", or the end of the text if there is none.
  std::u16string text(url);
  size_t start = text.find(u"//");
  if (start == std::u16string::npos) return FALSE;
  std::u16string rest = text.substr(start + 2);
  rest = rest.substr(0, rest.find(u'/'));
  // Colons inside brackets belong to an IPv6 host; only one outside starts the port number.
  // "//[a::b]:80/x" gives "[a::b]" here and "a::b" once the brackets are removed, and
  // "//host:80/x" gives "host".
  bool inBrackets = false;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == u'[') inBrackets = true;
    if (rest[i] == u']') inBrackets = false;
    if (rest[i] == u':' && !inBrackets) {
      rest.resize(i);
      break;
    }
  }
  if (rest.size() >= 2 && rest.front() == u'[' && rest.back() == u']')
    rest = rest.substr(1, rest.size() - 2);
  if (rest.empty()) return FALSE;
  lstrcpynW(host, rest.c_str(), static_cast<int>(chars));
  return TRUE;
}

BOOL Bidi_ParseIppUrlHost(LPCWSTR portName, LPSTR destination, DWORD size, DWORD* length) {
  if (!portName) return FALSE;
  std::u16string name(portName);
  // A port name of the form \\server\share belongs to a shared printer, and the server's name
  // serves as the address.
  if (name.starts_with(u"\\\\")) {
    std::u16string server = name.substr(2);
    server = server.substr(0, server.find(u'\\'));
    return CopyOut(server, destination, size, length);
  }
  size_t schemeLength = 0;
  if (StartsWithNoCase(name, u"http://")) schemeLength = 7;
  if (StartsWithNoCase(name, u"https://")) schemeLength = 8;
  if (schemeLength == 0) return FALSE;
  std::u16string rest = name.substr(schemeLength);
  size_t slash = rest.find(u'/');
  if (slash == std::u16string::npos || rest.compare(slash, 4, u"/ipp") != 0) return FALSE;
  return CopyOut(rest.substr(0, slash), destination, size, length);
}

BOOL Bidi_ReadPortMonitorAddress(LPCWSTR portName, LPSTR destination, DWORD size, DWORD* length) {
  if (!portName || !*portName) return FALSE;
  for (const PortMonitor& monitor : kPortMonitors) {
    std::u16string path = std::u16string(kMonitorsKey) + monitor.key + portName;
    std::u16string address = ReadRegistryText(HKEY_LOCAL_MACHINE, path, monitor.value, 512);
    // The first monitor with a non-empty address ends the search, even if the caller's buffer
    // turns out to be too short.
    if (!address.empty()) return CopyOut(address, destination, size, length);
  }
  return FALSE;
}

BOOL Bidi_GetXcvPortAddress(LPCWSTR xcvName, LPSTR destination, DWORD size, DWORD* length) {
  if (!xcvName) return FALSE;
  HANDLE handle = nullptr;
  PRINTER_DEFAULTSW admin = {nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  // Administrative rights are tried first; a user without them gets a second attempt with default
  // rights, and only if both fail is the port given up.
  if (!OpenPrinterW(xcvName, &handle, &admin) && !OpenPrinterW(xcvName, &handle, nullptr))
    return FALSE;
  WCHAR path[MAX_PATH] = {};
  UINT n = GetSystemDirectoryW(path, MAX_PATH);
  HMODULE library = nullptr;
  // "\winspool.drv" is 13 characters, 14 with its NUL. If the path does not fit, library stays
  // null and the address stays empty.
  if (n != 0 && n + 14 < MAX_PATH) {
    lstrcatW(path, u"\\winspool.drv");
    library = LoadLibraryW(path);
  }
  auto xcv =
      library ? reinterpret_cast<PFN_XcvDataW>(GetProcAddress(library, "XcvDataW")) : nullptr;
  std::u16string address;
  if (xcv) {
    // Ordinary TCP/IP ports answer the first question; the Web Services route is taken only when
    // that brings nothing.
    address = AskXcv(xcv, handle, u"IPAddress", true);
    if (address.empty()) address = WsdDeviceHost(xcv, handle);
  }
  // Released after the last call through xcv, whose code lives in this library. The address is
  // already a copy of its own.
  if (library) FreeLibrary(library);
  ClosePrinter(handle);
  return CopyOut(address, destination, size, length);
}

BOOL Bidi_ResolvePortAddress(LPCWSTR serverName, LPSTR destination, DWORD size, DWORD* length,
                             HANDLE printer, BOOL* network) {
  std::vector<BYTE> record;
  if (!printer || !ReadPrinterInfo(printer, 2, &record)) return FALSE;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(record.data());
  if (!info->pPortName || !info->pPortName[0]) return FALSE;
  const std::u16string port(info->pPortName);
  // *network is only ever set to FALSE here, so the caller must start it as TRUE. The finding does
  // not stop the search below; it merely tells the caller whether a stored address is worth
  // trying. Ports that begin with two backslashes are not looked up.
  if (!port.starts_with(u"\\\\") && !IsNetworkPort(serverName, port) && network) *network = FALSE;
  std::u16string xcvName;
  // Builds ",XcvPort name" for a local port and "\\server\,XcvPort name" for one on a server, the
  // form OpenPrinterW expects for a port's Xcv handle.
  if (serverName && serverName[0]) xcvName = std::u16string(serverName) + u"\\";
  xcvName += u",XcvPort " + port;
  // The live port is asked first, then the registry, then the name is parsed. A TRUE for a short
  // buffer also ends the sequence, so the length belongs to the source that was found.
  if (Bidi_GetXcvPortAddress(xcvName.c_str(), destination, size, length)) return TRUE;
  if (Bidi_ReadPortMonitorAddress(port.c_str(), destination, size, length)) return TRUE;
  return Bidi_ParseIppUrlHost(port.c_str(), destination, size, length);
}

BOOL Bidi_GetPrinterAddressByHandle(HANDLE printer, BOOL useFallback, LPSTR destination, DWORD size,
                                    DWORD* length) {
  if (!printer) return FALSE;
  std::vector<BYTE> record;
  LPCWSTR server = nullptr;
  // If this read fails, server stays null and the port is treated as local. The name points into
  // record, which therefore has to outlive the call below.
  if (ReadPrinterInfo(printer, 4, &record))
    server = reinterpret_cast<const PRINTER_INFO_4W*>(record.data())->pServerName;
  BOOL network = TRUE;
  if (Bidi_ResolvePortAddress(server, destination, size, length, printer, &network)) return TRUE;
  // The stored address is not used for a port found not to be on the network.
  if (!useFallback || !network) return FALSE;
  // One spare zero character ends the text even if the value was stored without a NUL.
  std::u16string stored(kAddressBytes / sizeof(WCHAR) + 1, u'\0');
  DWORD type = 0, needed = 0;
  if (GetPrinterDataW(printer, u"IPAddress", &type, reinterpret_cast<LPBYTE>(stored.data()),
                      kAddressBytes, &needed) != ERROR_SUCCESS ||
      type != REG_SZ)
    return FALSE;
  // Cut at the first NUL, so an empty stored value reaches CopyOut as empty and gives FALSE.
  stored.resize(lstrlenW(stored.c_str()));
  return CopyOut(stored, destination, size, length);
}

// Opens the printer with default rights, allows the stored address as a fallback and closes the
// handle whether or not an address was found.
BOOL Bidi_GetPrinterPortAddress(LPCWSTR printerName, LPSTR destination, DWORD size, DWORD* length) {
  HANDLE printer = nullptr;
  if (!printerName || !OpenPrinterW(printerName, &printer, nullptr)) return FALSE;
  BOOL found = Bidi_GetPrinterAddressByHandle(printer, TRUE, destination, size, length);
  ClosePrinter(printer);
  return found;
}
