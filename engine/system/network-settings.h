// The network settings that scripts set as global properties and the sockets read.
#pragma once

#include <string>

// "defaultnetworkinterface": the IPv4 address new connections are made from, or empty.
extern std::string Kwdefaultnetworkinterface;
// "allowdatagrambroadcasts": new datagram sockets may send to broadcast addresses.
extern bool Kwallowdatagrambroadcasts;
