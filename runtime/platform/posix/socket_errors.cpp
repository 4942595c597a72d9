#include "runtime/platform/posix/socket_support.h"

#include <netdb.h>

#include <cerrno>

#include "runtime/platform/socket_error_codes.h"

namespace zbx::platform::detail {

namespace {

struct ErrorPair {
  int system;   // errno or EAI_* value
  int windows;  // the Windows Sockets code
};

// First match wins in both directions, so where two errno values share a
// code the one listed first is the one the code turns back into.
constexpr ErrorPair kErrnoCodes[] = {
    {0, kSocketOk},
    {EINTR, kSocketInterrupted},
    {ENOTSOCK, kSocketNotASocket},
    {EBADF, kSocketNotASocket},  // a free slot: Windows answers an invalid socket with WSAENOTSOCK
    {EACCES, kSocketAccessDenied},
    {EPERM, kSocketAccessDenied},
    {EFAULT, kSocketBadPointer},
    {EINVAL, kSocketInvalidArgument},
    {EMFILE, kSocketTooManyOpen},
    {ENFILE, kSocketTooManyOpen},
    {EWOULDBLOCK, kSocketWouldBlock},
    {EAGAIN, kSocketWouldBlock},
    {EINPROGRESS, kSocketInProgress},
    {EALREADY, kSocketAlready},
    {EDESTADDRREQ, kSocketNoDestination},
    {EMSGSIZE, kSocketMessageTooLong},
    {EPROTOTYPE, kSocketWrongProtocol},
    {ENOPROTOOPT, kSocketNoSuchOption},
    {EPROTONOSUPPORT, kSocketProtocolUnsupported},
    {ESOCKTNOSUPPORT, kSocketTypeUnsupported},
    {EOPNOTSUPP, kSocketOperationUnsupported},
    {EPFNOSUPPORT, kSocketProtocolFamilyUnsupported},
    {EAFNOSUPPORT, kSocketFamilyUnsupported},
    {EADDRINUSE, kSocketAddressInUse},
    {EADDRNOTAVAIL, kSocketAddressUnavailable},
    {ENETDOWN, kSocketNetworkDown},
    {ENETUNREACH, kSocketNetworkUnreachable},
    {ENETRESET, kSocketNetworkReset},
    {ECONNABORTED, kSocketConnectionAborted},
    {ECONNRESET, kSocketConnectionReset},
    {EPIPE, kSocketConnectionReset},  // writing to a connection the peer ended: Windows says reset
    {ENOBUFS, kSocketNoBuffers},
    {EISCONN, kSocketAlreadyConnected},
    {ENOTCONN, kSocketNotConnected},
    {ESHUTDOWN, kSocketShutDown},
    {ETOOMANYREFS, kSocketTooManyReferences},
    {ETIMEDOUT, kSocketTimedOut},
    {ECONNREFUSED, kSocketRefused},
    {ELOOP, kSocketLoop},
    {ENAMETOOLONG, kSocketNameTooLong},
    {EHOSTDOWN, kSocketHostDown},
    {EHOSTUNREACH, kSocketHostUnreachable},
    {ENOTEMPTY, kSocketNotEmpty},
    {EUSERS, kSocketTooManyUsers},
    {EDQUOT, kSocketQuotaExceeded},
    {ESTALE, kSocketStaleHandle},
    {EREMOTE, kSocketRemote},
    {ENOMEM, kSocketNoMemory},
};

constexpr ErrorPair kResolverCodes[] = {
    {EAI_NONAME, kSocketHostNotFound},
    {EAI_AGAIN, kSocketTryAgain},
    {EAI_FAIL, kSocketNoRecovery},
#ifdef EAI_NODATA
    {EAI_NODATA, kSocketNoData},
#endif
#ifdef EAI_ADDRFAMILY
    {EAI_ADDRFAMILY, kSocketNoData},
#endif
    {EAI_FAMILY, kSocketFamilyUnsupported},
    {EAI_SOCKTYPE, kSocketTypeUnsupported},
    {EAI_SERVICE, kSocketServiceNotFound},
    {EAI_MEMORY, kSocketNoMemory},
    {EAI_BADFLAGS, kSocketInvalidArgument},
};

}  // namespace

int socket_error_from_errno(int e) noexcept {
  for (const ErrorPair& pair : kErrnoCodes) {
    if (pair.system == e) return pair.windows;
  }
  return e;
}

int errno_from_socket_error(int code) noexcept {
  for (const ErrorPair& pair : kErrnoCodes) {
    if (pair.windows == code) return pair.system;
  }
  return -1;
}

int socket_error_from_resolver(int eai) noexcept {
  if (eai == EAI_SYSTEM) return socket_error_from_errno(errno);
  for (const ErrorPair& pair : kResolverCodes) {
    if (pair.system == eai) return pair.windows;
  }
  return kSocketNoRecovery;  // an answer the table does not know: a failure that will not go away
}

int resolver_from_socket_error(int code) noexcept {
  for (const ErrorPair& pair : kResolverCodes) {
    // Only the resolver's own codes: 8 or 10047 read better as errno texts.
    if (pair.windows == code && code >= kSocketHostNotFound) return pair.system;
  }
  return 0;
}

}  // namespace zbx::platform::detail
