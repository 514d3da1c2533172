// The cards' answers to the object base's seams.
#pragma once

// Fills the card slots of Kwobjectservices (base/object-services.h) and the main loop's slot
// that deletes the stacks waiting to be destroyed.
void KwStacksInstallServices();
