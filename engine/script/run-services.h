// The script layer's answers to the run state: its variables "the result" and "it".
#pragma once

// Fills the slots of Kwrunservices (base/script-run-globals.h).
void KwScriptInstallServices();
