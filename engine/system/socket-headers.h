// The system's declarations of sockets and addresses for the files of the socket code: Winsock 2
// on Windows, the BSD headers here. Both give sockaddr_in, getaddrinfo, inet_ntop, gethostname and the rest
// under the same names; what differs is behind system/socket-calls.h.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h> // gethostname
#endif
