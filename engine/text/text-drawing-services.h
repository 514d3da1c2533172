// What the text layer answers of the seams below it.
#pragma once

// Fills the font slots of the drawing services, so that drawing contexts draw and measure text,
// and lets object pickles read styled text.
void KwTextInstallServices();
