// The resolver is the same call on both platforms (getaddrinfo); only the
// headers that declare it differ.
#include "sync/platform_socket.h"

#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/socket.h>
#endif

// Fills out with up to max addresses in the resolver's order and returns how many; a failed
// start-up or lookup gives 0.
int socket_resolve(const char* host, uint16_t port, SocketAddress* out, int max)
{
    if (!sockets_start()) {
        return 0;
    }
    // Five digits for the largest port, 65535, and the terminating null.
    char service[6];
    std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(port));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver may list the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    if (getaddrinfo(host, service, &hints, &addresses) != 0) {
        return 0;
    }
    int count = 0;
    for (const addrinfo* a = addresses; a && count < max; a = a->ai_next) {
        // An address too long for the slot is skipped without using it up, so the filled entries
        // stay contiguous.
        if (a->ai_addrlen <= sizeof out[count].bytes) {
            out[count].family = a->ai_family;
            out[count].length = a->ai_addrlen;
            std::memcpy(out[count].bytes, a->ai_addr, a->ai_addrlen);
            ++count;
        }
    }
    freeaddrinfo(addresses);
    return count;
}
