// The externals layer's answers to the stacks' seam.
#pragma once

// Fills Kwexternalservices.
void KwExternalsInstallServices();
// At shutdown: every loaded library object goes, without finalisation.
void KwExternalsShutdown();
