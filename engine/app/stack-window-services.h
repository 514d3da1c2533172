// The shell's answers to a stack's window: forwarders to the display connection.
#pragma once

void KwStackWindowInstallServices();
