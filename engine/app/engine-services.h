// The seams of base/ filled with the layers that answer them.
#pragma once

// Fills every slot the engine's own layers provide (later subsystems fill theirs as they land).
// Start-up calls it first; a program that runs the layers without start-up (a test, a fuzz
// target, a benchmark) calls it before anything else of the engine.
void KwEngineInstallServices();
