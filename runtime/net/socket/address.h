// NetAddress: the address value the network commands take and give, its
// families and its two constants (kAnyAddress, kNoAddress). A program includes
// this header for them; the value is the socket layer's own and is defined
// beside the socket calls. Its text and port forms are in net_address.h.
//
//   NetAddress where = kAnyAddress;   // family 0, every byte and the port 0
#pragma once

#include "runtime/platform/socket_address.h"
