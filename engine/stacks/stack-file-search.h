// Finding a stack file on disk for a path or a stack name: the places a stack may be kept and
// the file names a stack name may have.
#pragma once

#include "foundation.h"
#include "system/file-handle.h"

class KwStack;

// Opens the first of these that can be read and loads it: the path as given (its absolute form
// becomes the stack's file name), its last component in the current folder, the path in each
// folder of "KwPATH" (separated by ";") and of "PATH" (separated as this system separates it),
// and in the home folder, its "stacks" and its "components" folders. Error without a message when
// nothing opens; else the load's status, with the loaded main stack in r_stack.
KwIOStatus KwDispatcherFindStackFile(KwStringRef path, KwStack*& r_stack);

// The stack file for a stack name: the name as a path, then the name made a file name (lower
// case, characters that file systems or shells treat specially as "_") with ".kw" and then
// ".qrl". Null when none loads.
KwStack* KwDispatcherLoadStackFileForName(KwStringRef name);
