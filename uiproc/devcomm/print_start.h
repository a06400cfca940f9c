// The device calls the user-interface core makes at the start of every
// print job, before the job leaves the application: can the device be
// reached and which authentication does it ask for, are the user's stored
// credentials accepted, and the device's print-encryption key when the job
// needs it. Each takes the job's answer cache, so the device is asked once
// per job; none shows a message (the core decides what to tell the user),
// and a device that does not answer leaves the stored settings as they are.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_types.h"

// Reads the device's authentication capability and takes its modes into
// block (into a private copy, dropped afterwards, when automatic
// acquisition is off: then only with verification on and authentication or
// account track required; otherwise nothing is asked and the result is 1).
// The device address goes to address (size - 1 characters; cleared first).
// 1 when the capability was read and mapped (or nothing was to be done).
DLLEXPORT int WINAPI Bidi_PrintStart_GetAuthCapability(HANDLE printer, LPCWSTR printerName,
                                                       LPVOID cache, DMode_DeviceOptionBlock* block,
                                                       LPSTR address, int size);
// 1 when the device at address answered; its authentication type code
// (None 1, Server 2, Device 3, MiddleServer 4, else 0) into *authType.
DLLEXPORT int WINAPI Bidi_PrintStart_IsCommunicate(HANDLE printer, DMode_DeviceOptionBlock* block,
                                                   LPVOID cache, LPCSTR address, WORD* authType);
// Logs in with the job's credentials to have them verified; the device's
// error text into errorText (size - 1). Fetches and stores the key when the
// job needs it and the login was accepted (or the driver's account is
// used). The device's result code: 0 accepted; BIDI_PRINT_START_NO_SESSION
// when no session could be opened.
#define BIDI_PRINT_START_NO_SESSION 1
DLLEXPORT int WINAPI Bidi_PrintStart_VerifyAndEncryptKey(HANDLE printer, LPCSTR address,
                                                         LPVOID cache, OEMDEV* oemdev,
                                                         DMode_DeviceOptionBlock* block,
                                                         LPSTR errorText, int size,
                                                         int middleServer);
// Fetches and stores the device's key when the model and the block take one
// and the job needs it. 1 when a key was stored.
DLLEXPORT int WINAPI Bidi_PrintStart_GetEncryptionKey(HANDLE printer, LPCSTR address, LPVOID cache,
                                                      OEMDEV* oemdev,
                                                      DMode_DeviceOptionBlock* block);
