// The entry point through which a display platform reports that the screens have changed.
#pragma once

// Re-reads the display connection's screens and queues "desktopChanged" for the default stack's
// current card, to be sent on the next pass over the pending messages. Nothing happens without a
// connection, and no message is queued without a default stack or its card. Engine thread only.
void KwHandleDisplayChanged();
