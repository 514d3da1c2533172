// The initialise and finalise pair of every foundation module, run by KwInitialize in a fixed order.
#pragma once

bool KwUnicodeInitialize();
void KwUnicodeFinalize();
bool KwValueModuleInitialize();
void KwValueModuleFinalize();
bool KwStringInitialize();
void KwStringFinalize();
bool KwErrorInitialize();
void KwErrorFinalize();
bool KwNumberInitialize();
void KwNumberFinalize();
