// The object model's answers to the seams of base.
#pragma once

// Fills the object model's slots of Kwobjectservices and Kwobjectmodelservices.
void KwObjectsInstallServices();
