// The audio output of this host, over GStreamer.
#pragma once

// Makes it the output audio clips play through.
void KwGStreamerAudioOutputInstall();
