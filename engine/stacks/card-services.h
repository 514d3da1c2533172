// The cards' answers to the object base's seams.
#pragma once

// Fills the card slots of Kwobjectservices (base/object-services.h).
void KwStacksInstallServices();
