// Whether the printer's postcard feeder is there, asked when the document
// property sheet is first shown: the device address comes from the device
// communication, the answer goes into the page state.
#pragma once

// When the document property sheet is first shown: the printer's device
// address into the page state, then whether the postcard feeder is there
// (over USB, or over the network with the printer's SNMP read community)
// and, when it is, the paper check. The result of that check (1 passed),
// else 0; without an address the state says message 344 and full bleed
// goes off.
int UiKit_AcquirePostcardUnitStatus(const void* context);
