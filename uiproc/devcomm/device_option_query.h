// The record in which the Configure page asks the device for its installed
// options, its trays and its print encryption setting: the page names the
// options and trays of the model, the device query fills the answers, and
// the page applies them. It lives only inside one handler: cleared, filled,
// applied and freed there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/devmode_records.h"
#include "common/mib_records.h"
#include "platform/win_types.h"

#pragma pack(push, 1)
// One input tray of the model (the automatic source left out): the tray's
// keyword and the keywords the device answered for it.
struct Tab_TrayQueryRow {
  CHAR TrayKey[32];        // 0
  CHAR PaperSize[32];      // 32
  CHAR Feed[32];           // 64
  CHAR MediaType[32];      // 96
  CHAR Weight[32];         // 128
  CHAR Colour[32];         // 160
  CHAR Punched[32];        // 192
  BYTE reserved_224[4];    // 224
  WCHAR PaperName[128];    // 228
  BYTE CustomPaper[128];   // 484: the tray's custom-paper record
  CHAR WeightUnit[32];     // 612
  SHORT PaperProfile;      // 644
  BYTE reserved_646[2];    // 646
  WCHAR ProfileName[128];  // 648
};
static_assert(sizeof(Tab_TrayQueryRow) == 904);
static_assert(offsetof(Tab_TrayQueryRow, PaperSize) == 32 &&
              offsetof(Tab_TrayQueryRow, Punched) == 192 &&
              offsetof(Tab_TrayQueryRow, PaperName) == 228 &&
              offsetof(Tab_TrayQueryRow, CustomPaper) == 484 &&
              offsetof(Tab_TrayQueryRow, WeightUnit) == 612 &&
              offsetof(Tab_TrayQueryRow, PaperProfile) == 644 &&
              offsetof(Tab_TrayQueryRow, ProfileName) == 648);

// The device's print encryption setting: "FactoryDefault", "UserDefined"
// or "Unidentified", and the key.
struct Tab_EncryptionAnswer {
  CHAR Mode[32];
  CHAR Key[32];
};
static_assert(sizeof(Tab_EncryptionAnswer) == 64);
#pragma pack(pop)

// Encryption modes as the page keeps them.
#define TAB_ENC_MODE_NONE 0
#define TAB_ENC_MODE_FACTORY_DEFAULT 1
#define TAB_ENC_MODE_USER_DEFINED 2
#define TAB_ENC_MODE_UNIDENTIFIED 3

// In-process record (its pointers keep their natural size).
struct Tab_DevOptionQuery {
  DWORD nOptions;
  MibOptionAnswerRow* pOptions;  // one per device option of the model, in its order
  DWORD nTrays;
  Tab_TrayQueryRow* pTrays;
  DWORD bOptionsChanged;  // set when the device changed options
  DWORD bEncAnswer;       // set when pEncryption holds an answer
  Tab_EncryptionAnswer* pEncryption;
};

// Names the model's device options (keywords cut to 31 characters) and its
// input trays (the automatic source left out) and makes room for the
// encryption answer unless there is one. FALSE when memory runs out (what
// was allocated stays for Tab_FreeDevOptionQuery).
BOOL Tab_InitDevOptionQuery(Tab_DevOptionQuery* query, const DMode_DeviceOptionBlock* options);
// Frees the three buffers and zeroes counts and pointers.
void Tab_FreeDevOptionQuery(Tab_DevOptionQuery* query);
// The mode code of an answered mode text (TAB_ENC_MODE_*).
int Tab_EncryptionModeOf(const CHAR* modeText);
