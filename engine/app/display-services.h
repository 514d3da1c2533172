// The display connection's answers to the layers below the shell.
#pragma once

// Fills the slots of base/display-services.h with forwarders to Kwscreen.
void KwDisplayInstallServices();
