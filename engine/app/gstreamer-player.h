// The platform player of this host, over GStreamer.
#pragma once

// Makes it the factory of platform players.
void KwGStreamerPlayerInstall();
