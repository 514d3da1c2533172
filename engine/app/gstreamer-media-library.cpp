// The entry of the media library: the players and the sound output over GStreamer.
#include "app/deferred-media.h"
#include "app/gstreamer-audio-output.h"
#include "app/gstreamer-player.h"

extern "C" void KwMediaLibraryInstall() {
    KwGStreamerPlayerInstall();
    KwGStreamerAudioOutputInstall();
}
