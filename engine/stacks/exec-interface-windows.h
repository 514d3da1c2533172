// The Interface module's stack windows: opening a stack in a window mode, as a menu, a sheet or a
// drawer; closing and reverting stacks; showing and hiding the message box.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwObject;
class KwStack;

// The drawer edges ("Interface.WindowPosition") and alignments ("Interface.WindowAlignment").
enum : int32_t {
    kKwWindowPositionDefault = 0,
    kKwWindowPositionRight = 5,
    kKwWindowPositionLeft = 6,
    kKwWindowPositionTop = 7,
    kKwWindowPositionBottom = 8,
};
enum : int32_t {
    kKwWindowAlignmentLeft = 1,
    kKwWindowAlignmentCenter = 3,
    kKwWindowAlignmentRight = 5,
    kKwWindowAlignmentTop = 6,
    kKwWindowAlignmentBottom = 10,
};

// The shared opening step: the busy cursor (not for menus), tracing off, the screen unlocked
// above mode 2, then the stack's own opening; opening anything but a top-level window leaves the
// default stack as it was.
void KwInterfaceOpenStackInWindow(KwExecContext& ctxt, KwStack* stack, KwStack* parent,
                                  KwRectangle rect, int32_t position, int32_t alignment,
                                  int32_t mode);

// Opens the stack in mode 1, 3, 4 or 5 over the default stack (or the top stack) when that shows.
void KwInterfaceExecOpenStack(KwExecContext& ctxt, KwStack* stack, int32_t mode);
// The by-name forms find the stack from the current object's stack; when none has the name the
// result becomes "can't find stack" (unless it holds something) and nothing opens.
void KwInterfaceExecOpenStackByName(KwExecContext& ctxt, KwNameRef name, int32_t mode);
// Shows the stack as a menu (mode 7, 8 or 9) at the target control: 894 without a target, 582
// from the stack itself; nothing while another menu is open. A popup at a point takes the mouse
// there first.
void KwInterfaceExecPopupStack(KwExecContext& ctxt, KwStack* stack, const KwPoint* at,
                               int32_t mode);
void KwInterfaceExecPopupStackByName(KwExecContext& ctxt, KwNameRef name, const KwPoint* at,
                                     int32_t mode);
// Attaches the stack as a sheet (or a drawer at the edge and alignment) to the parent named, the
// default stack with this_stack, else the default stack or the top stack; 582 when the parent
// named is not found or not open.
void KwInterfaceExecSheetStack(KwExecContext& ctxt, KwStack* stack, KwNameRef parent,
                               bool this_stack);
void KwInterfaceExecSheetStackByName(KwExecContext& ctxt, KwNameRef name, KwNameRef parent,
                                     bool this_stack);
void KwInterfaceExecDrawerStack(KwExecContext& ctxt, KwStack* stack, KwNameRef parent,
                                bool this_stack, int32_t position, int32_t alignment);
void KwInterfaceExecDrawerStackByName(KwExecContext& ctxt, KwNameRef name, KwNameRef parent,
                                      bool this_stack, int32_t position, int32_t alignment);

// Closes the stack, then destroys a closed main stack marked destroyStack with no open substack.
// The default-stack form does nothing when there is no default stack.
void KwInterfaceExecCloseStack(KwExecContext& ctxt, KwStack* stack);
void KwInterfaceExecCloseDefaultStack(KwExecContext& ctxt);

// Replaces the stack's family by what its file holds, opened in the mode and place it had: 512
// for the home stack; a stack without a file, or whose file is gone, is kept as it is. The
// plain form reverts the top stack; the object form needs a stack (888).
void KwInterfaceRevertStack(KwExecContext& ctxt, KwStack* stack);
void KwInterfaceExecRevert(KwExecContext& ctxt);
void KwInterfaceExecRevertStack(KwExecContext& ctxt, KwObject* object);

// The stack "Message Box" opened as a palette over the current object's stack, or closed.
void KwIdeExecShowMessageBox(KwExecContext& ctxt);
void KwIdeExecHideMessageBox(KwExecContext& ctxt);
