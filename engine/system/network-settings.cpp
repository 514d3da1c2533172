// The network settings that scripts set as global properties and the sockets read.
#include "system/network-settings.h"

std::string Kwdefaultnetworkinterface;
bool Kwallowdatagrambroadcasts = false;
