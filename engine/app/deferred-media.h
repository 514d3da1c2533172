// Players and sound output of this host without GStreamer at start: the media framework and the
// libraries it brings are loaded, from the program's media library, by the first run that makes a
// player or plays a sound.
#pragma once

// Makes the player factory and the sound output the ones that load the media library first.
void KwDeferredMediaInstall();

// The media library's entry, which installs its player factory and sound output in their place.
#define KW_MEDIA_LIBRARY "orvane-media"
#define KW_MEDIA_LIBRARY_ENTRY "KwMediaLibraryInstall"
