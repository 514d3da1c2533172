// What the controls layer answers of the seams below it.
#pragma once

// Fills the control record slots of the stack services: the records of the controls built.
void KwControlsInstallServices();
