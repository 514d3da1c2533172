// The syntax classes' answers to the script parser.
#pragma once

// Fills the slots of Kwsyntaxservices (base/syntax-services.h) with the factories and node classes.
void KwSyntaxInstallServices();
