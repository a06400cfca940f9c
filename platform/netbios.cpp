// NetBIOS stand-in: the adapters are this computer's network interfaces
// (their hardware addresses from /sys/class/net), or the list a test sets.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_netbios.h"

namespace {

// Answers NetBIOS commands from one cached adapter list. Netbios takes the lock, picks the
// command's branch, and finds adapters through Adapters, which fills the list from the machine on
// first use unless Plat_SetNetbiosAdapters has supplied one. g_mutex guards both the list and
// g_set; the helpers that read them take no lock themselves, so their caller must hold it.
std::mutex g_mutex;
bool g_set = false;
std::vector<Plat_NetbiosAdapter> g_adapters;

// The interfaces with a hardware address, loopback left out, by name.
std::vector<Plat_NetbiosAdapter> MachineAdapters() {
  std::vector<std::string> names;
  if (DIR* dir = opendir("/sys/class/net")) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.' && std::strcmp(entry->d_name, "lo") != 0)
        names.push_back(entry->d_name);
    closedir(dir);
  }
  // readdir promises no order; sorting keeps the adapter numbers the same from run to run while
  // the interfaces stay the same.
  std::sort(names.begin(), names.end());
  std::vector<Plat_NetbiosAdapter> out;
  for (const std::string& name : names) {
    FILE* file = std::fopen(("/sys/class/net/" + name + "/address").c_str(), "r");
    if (!file) continue;
    unsigned a[6] = {};
    const int read =
        std::fscanf(file, "%x:%x:%x:%x:%x:%x", &a[0], &a[1], &a[2], &a[3], &a[4], &a[5]);
    std::fclose(file);
    // A skipped interface uses up no number, since lana is the count accepted so far: if the
    // second of three names is skipped, the third gets lana 1.
    if (read != 6 || (a[0] | a[1] | a[2] | a[3] | a[4] | a[5]) == 0) continue;
    if (out.size() > MAX_LANA) break;
    Plat_NetbiosAdapter adapter{static_cast<UCHAR>(out.size()), NRC_GOODRET, NRC_GOODRET, {}};
    for (int i = 0; i < 6; ++i) adapter.address[i] = static_cast<BYTE>(a[i]);
    out.push_back(adapter);
  }
  return out;
}

const std::vector<Plat_NetbiosAdapter>& Adapters() {
  // A flag rather than an emptiness test, so an empty list counts as set and is not scanned for
  // again.
  if (!g_set) {
    g_adapters = MachineAdapters();
    g_set = true;
  }
  return g_adapters;
}

// The pointer leads into g_adapters, so it holds only until the list is replaced or the lock is
// released.
const Plat_NetbiosAdapter* Find(UCHAR lana) {
  for (const Plat_NetbiosAdapter& a : Adapters())
    if (a.lana == lana) return &a;
  return nullptr;
}

UCHAR Answer(NCB* ncb, UCHAR code) {
  ncb->ncb_retcode = code;
  ncb->ncb_cmd_cplt = code;
  return code;
}

}  // namespace

PLATAPI UCHAR WINAPI Netbios(NCB* ncb) {
  if (!ncb) return NRC_SYSTEM;
  std::lock_guard lock(g_mutex);
  switch (ncb->ncb_command) {
    case NCBENUM: {
      if (!ncb->ncb_buffer || ncb->ncb_length < 1) return Answer(ncb, NRC_BUFLEN);
      const auto& adapters = Adapters();
      // The first byte holds the count: a length of 4 leaves room for 3 numbers, so with 5
      // adapters the count written is 3.
      const size_t room = std::min<size_t>(ncb->ncb_length - 1u, MAX_LANA + 1);
      const size_t count = std::min(adapters.size(), room);
      ncb->ncb_buffer[0] = static_cast<UCHAR>(count);
      for (size_t i = 0; i < count; ++i) ncb->ncb_buffer[1 + i] = adapters[i].lana;
      return Answer(ncb, NRC_GOODRET);
    }
    case NCBRESET: {
      const Plat_NetbiosAdapter* a = Find(ncb->ncb_lana_num);
      return Answer(ncb, a ? a->resetResult : NRC_BRIDGE);
    }
    case NCBASTAT: {
      const Plat_NetbiosAdapter* a = Find(ncb->ncb_lana_num);
      if (!a) return Answer(ncb, NRC_BRIDGE);
      // An adapter's own failure code comes before the buffer check, so it is answered even
      // without a buffer.
      if (a->statusResult != NRC_GOODRET) return Answer(ncb, a->statusResult);
      if (!ncb->ncb_buffer || ncb->ncb_length < sizeof(ADAPTER_STATUS))
        return Answer(ncb, NRC_BUFLEN);
      ADAPTER_STATUS status{};
      std::memcpy(status.adapter_address, a->address, sizeof a->address);
      std::memcpy(ncb->ncb_buffer, &status, sizeof status);
      ncb->ncb_length = sizeof status;
      return Answer(ncb, NRC_GOODRET);
    }
    default:
      return Answer(ncb, NRC_ILLCMD);
  }
}

PLATAPI void Plat_SetNetbiosAdapters(const Plat_NetbiosAdapter* adapters, DWORD count) {
  std::lock_guard lock(g_mutex);
  // NULL drops the list and the next command scans the machine again; a non-null pointer with
  // count 0 sets a list without adapters.
  if (!adapters) {
    g_set = false;
    g_adapters.clear();
    return;
  }
  g_adapters.assign(adapters, adapters + std::min<DWORD>(count, MAX_LANA + 1));
  g_set = true;
}
