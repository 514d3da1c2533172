// The shell's answers to button menus: the dispatcher's current menu object and the event time.
#pragma once

void KwMenuInstallServices();
