// The authentication server list of the Authentication Server Setting
// popup.
#pragma once

#include "uiproc/devcomm/web_service_client.h"

// Gives the rows of the model's "ServerSetting" table the names of the
// servers the device reported in its authentication capability (a count,
// then entries of a 16-bit number and a UTF-8 name of 34 bytes, in
// ascending order of number): the row at the entry's number (1 for the
// first row) takes the name and the device mark. The table keeps them for
// the rest of the process; rows the device does not name keep theirs.
void Auth_ApplyDeviceServerNames(const XapiAuthCapability* capability);
