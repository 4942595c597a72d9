// The Windows Sockets error codes: the numbers the socket layer reports on
// every platform (last_socket_error, socket_error_text). win32 has them from
// the system; the posix backend translates errno and the resolver's answers
// into them once, where each call returns (posix/socket_errors.cpp). Their
// texts are the system's own (SocketCalls::error_message).
#pragma once

namespace zbx {

enum SocketErrorCode : int {
  kSocketOk = 0,                             // the call succeeded
  kSocketNoMemory = 8,                       // WSA_NOT_ENOUGH_MEMORY; the layer's own code for a full table
  kSocketInterrupted = 10004,                // WSAEINTR
  kSocketAccessDenied = 10013,               // WSAEACCES
  kSocketBadPointer = 10014,                 // WSAEFAULT
  kSocketInvalidArgument = 10022,            // WSAEINVAL
  kSocketTooManyOpen = 10024,                // WSAEMFILE
  kSocketWouldBlock = 10035,                 // WSAEWOULDBLOCK: nothing to receive, no room to send
  kSocketInProgress = 10036,                 // WSAEINPROGRESS; the layer's own code for a connect time-out
  kSocketAlready = 10037,                    // WSAEALREADY
  kSocketNotASocket = 10038,                 // WSAENOTSOCK: also a free slot's handle
  kSocketNoDestination = 10039,              // WSAEDESTADDRREQ
  kSocketMessageTooLong = 10040,             // WSAEMSGSIZE: a datagram longer than the buffer
  kSocketWrongProtocol = 10041,              // WSAEPROTOTYPE
  kSocketNoSuchOption = 10042,               // WSAENOPROTOOPT
  kSocketProtocolUnsupported = 10043,        // WSAEPROTONOSUPPORT
  kSocketTypeUnsupported = 10044,            // WSAESOCKTNOSUPPORT
  kSocketOperationUnsupported = 10045,       // WSAEOPNOTSUPP
  kSocketProtocolFamilyUnsupported = 10046,  // WSAEPFNOSUPPORT
  kSocketFamilyUnsupported = 10047,          // WSAEAFNOSUPPORT
  kSocketAddressInUse = 10048,               // WSAEADDRINUSE
  kSocketAddressUnavailable = 10049,         // WSAEADDRNOTAVAIL
  kSocketNetworkDown = 10050,                // WSAENETDOWN
  kSocketNetworkUnreachable = 10051,         // WSAENETUNREACH
  kSocketNetworkReset = 10052,               // WSAENETRESET
  kSocketConnectionAborted = 10053,          // WSAECONNABORTED
  kSocketConnectionReset = 10054,            // WSAECONNRESET: the peer reset the connection
  kSocketNoBuffers = 10055,                  // WSAENOBUFS
  kSocketAlreadyConnected = 10056,           // WSAEISCONN
  kSocketNotConnected = 10057,               // WSAENOTCONN
  kSocketShutDown = 10058,                   // WSAESHUTDOWN
  kSocketTooManyReferences = 10059,          // WSAETOOMANYREFS
  kSocketTimedOut = 10060,                   // WSAETIMEDOUT
  kSocketRefused = 10061,                    // WSAECONNREFUSED: nobody listens there
  kSocketLoop = 10062,                       // WSAELOOP
  kSocketNameTooLong = 10063,                // WSAENAMETOOLONG
  kSocketHostDown = 10064,                   // WSAEHOSTDOWN
  kSocketHostUnreachable = 10065,            // WSAEHOSTUNREACH
  kSocketNotEmpty = 10066,                   // WSAENOTEMPTY
  kSocketTooManyUsers = 10068,               // WSAEUSERS
  kSocketQuotaExceeded = 10069,              // WSAEDQUOT
  kSocketStaleHandle = 10070,                // WSAESTALE
  kSocketRemote = 10071,                     // WSAEREMOTE
  kSocketSystemNotReady = 10091,             // WSASYSNOTREADY
  kSocketNotInitialised = 10093,             // WSANOTINITIALISED: no start-up, or a stop too many
  kSocketServiceNotFound = 10109,            // WSATYPE_NOT_FOUND
  kSocketHostNotFound = 11001,               // WSAHOST_NOT_FOUND: the resolver knows no such name
  kSocketTryAgain = 11002,                   // WSATRY_AGAIN
  kSocketNoRecovery = 11003,                 // WSANO_RECOVERY
  kSocketNoData = 11004,                     // WSANO_DATA: a name without an address of that kind
};

}  // namespace zbx
