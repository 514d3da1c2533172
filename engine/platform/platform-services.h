// The host's platform layer: what it supplies to start-up.
#pragma once

// Fills the display factory of the start-up services and the pixel-scale answers with the host's.
// The program's entry calls it before the engine starts; test programs that want the host's
// display call it too.
void KwPlatformInstallServices();
