// The display connection's system dialogs, as the dialog commands reach them.
#pragma once

// Fills the slots of base/dialog-services.h with forwarders to Kwscreen.
void KwDialogInstallServices();
