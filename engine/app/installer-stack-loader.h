// The capsule's stacks read into the dispatcher: the shell's side of the installer's stack loading.
#pragma once

// Makes Kwinstallerstacks (installer/installer-stacks.h) the dispatcher's loader.
void KwInstallerStackLoaderInstall();
