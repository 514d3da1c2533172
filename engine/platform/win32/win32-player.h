// The Windows build's platform player, over DirectShow.
#pragma once

// Makes DirectShow players the platform players.
void KwWin32PlayerInstall();
