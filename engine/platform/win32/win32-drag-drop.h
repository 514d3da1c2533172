// Drag and drop over OLE: the drop target of every stack window, which turns OLE's calls into the
// dispatcher's drag events and lets the drag board read the dragged data; the engine's own drags
// through DoDragDrop (win32-drag-drop.cpp also holds KwWin32Display::dragAndDrop).
#pragma once

#include "objects/object-handle.h"
#include "platform/win32/win32-com-object.h"

#include <windows.h>
// After windows.h, whose types it uses:
#include <oleidl.h>

class KwStack;

// Reference-counted as COM objects are; made with one reference. The targets share one drag
// image helper of the shell's, made at the first drag that enters any of them and released with
// the last target.
class KwOleDropTarget final : public KwComObject<IDropTarget> {
  public:
    static KwOleDropTarget* create();
    // The stack and its window the target serves.
    void setStack(KwStack* stack, HWND window);

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD key_state, POINTL point,
                                        DWORD* x_effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD key_state, POINTL point, DWORD* x_effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD key_state, POINTL point,
                                   DWORD* x_effect) override;

  private:
    KwOleDropTarget();
    ~KwOleDropTarget() override;
    // The dispatcher's move to the point (screen pixels), with the engine action it chose.
    uint32_t moveTo(KwStack* stack, POINTL point);

    KwObjectHandle stack_;
    HWND window_ = nullptr;
};

// The stack window takes drops: a target registered on it, or null when OLE refuses (the
// window then takes none). Revoke before the window goes.
KwOleDropTarget* KwWin32RegisterDropTarget(HWND window, KwStack& stack);
void KwWin32RevokeDropTarget(HWND window, KwOleDropTarget* target);
