#include "runtime/platform/posix/socket_support.h"

#include <netdb.h>

#include <cerrno>

namespace zbx::platform::detail {

namespace {

struct ErrorPair {
  int system;    // errno or EAI_* value
  int windows;   // the Windows Sockets code
};

// First match wins in both directions, so where two errno values share a
// code the one listed first is the one the code turns back into.
constexpr ErrorPair kErrnoCodes[] = {
    {0, 0},                   {EINTR, 10004},
    {ENOTSOCK, 10038},        // a free slot: Windows answers WSAENOTSOCK
    {EBADF, 10038},           {EACCES, 10013},      {EPERM, 10013},
    {EFAULT, 10014},          {EINVAL, 10022},      {EMFILE, 10024},
    {ENFILE, 10024},          {EWOULDBLOCK, 10035}, {EAGAIN, 10035},
    {EINPROGRESS, 10036},     {EALREADY, 10037},    {EDESTADDRREQ, 10039},
    {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},  {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},
    {EPFNOSUPPORT, 10046},    {EAFNOSUPPORT, 10047}, {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049},   {ENETDOWN, 10050},    {ENETUNREACH, 10051},
    {ENETRESET, 10052},       {ECONNABORTED, 10053}, {ECONNRESET, 10054},
    {EPIPE, 10054},           // writing to a connection the peer ended: Windows says reset
    {ENOBUFS, 10055},         {EISCONN, 10056},     {ENOTCONN, 10057},
    {ESHUTDOWN, 10058},       {ETOOMANYREFS, 10059}, {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061},    {ELOOP, 10062},       {ENAMETOOLONG, 10063},
    {EHOSTDOWN, 10064},       {EHOSTUNREACH, 10065}, {ENOTEMPTY, 10066},
    {EUSERS, 10068},          {EDQUOT, 10069},      {ESTALE, 10070},
    {EREMOTE, 10071},         {ENOMEM, 8},          // WSA_NOT_ENOUGH_MEMORY
};

constexpr ErrorPair kResolverCodes[] = {
    {EAI_NONAME, 11001},   // WSAHOST_NOT_FOUND
    {EAI_AGAIN, 11002},    // WSATRY_AGAIN
    {EAI_FAIL, 11003},     // WSANO_RECOVERY
#ifdef EAI_NODATA
    {EAI_NODATA, 11004},   // WSANO_DATA
#endif
#ifdef EAI_ADDRFAMILY
    {EAI_ADDRFAMILY, 11004},
#endif
    {EAI_FAMILY, 10047},   {EAI_SOCKTYPE, 10044}, {EAI_SERVICE, 10109},
    {EAI_MEMORY, 8},       {EAI_BADFLAGS, 10022},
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
  return 11003;  // an answer the table does not know: a failure that will not go away
}

int resolver_from_socket_error(int code) noexcept {
  for (const ErrorPair& pair : kResolverCodes) {
    if (pair.windows == code && pair.windows >= 11000) return pair.system;
  }
  return 0;
}

}  // namespace zbx::platform::detail
