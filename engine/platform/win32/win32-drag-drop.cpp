// Drag and drop over OLE: stack windows as drop targets, and the engine's drags.
#include "platform/win32/win32-drag-drop.h"

#include "app/dispatcher.h"
#include "app/event-queue.h"
#include "base/clipboard.h"
#include "images/image-bitmap.h"
#include "platform/bitmap-conversions.h"
#include "platform/drag-actions.h"
#include "platform/win32/win32-bitmaps.h"
#include "platform/win32/win32-clipboard.h"
#include "platform/win32/win32-display.h"
#include "stacks/stack.h"

#include <shlobj.h>

#include <new>
#include <string>

namespace {
// The drop targets there are, and the shell's drag image helper they share: made at most once
// (its creation is not tried again when it fails) and released with the last target.
uint32_t s_target_count = 0;
IDropTargetHelper* s_helper = nullptr;
bool s_helper_tried = false;

KwWin32Clipboard* DragClipboard() {
    return Kwdragboard != nullptr ? dynamic_cast<KwWin32Clipboard*>(Kwdragboard->getRawClipboard())
                                  : nullptr;
}

// The engine's modifier state is the drag's key state while the dispatcher hears of the drag.
class ModifiersOfTheDrag {
  public:
    explicit ModifiersOfTheDrag(DWORD key_state) : saved_(Kwmodifierstate) {
        Kwmodifierstate = KwModifiersOfOleKeyState(key_state);
    }
    ~ModifiersOfTheDrag() { Kwmodifierstate = saved_; }
    ModifiersOfTheDrag(const ModifiersOfTheDrag&) = delete;
    ModifiersOfTheDrag& operator=(const ModifiersOfTheDrag&) = delete;

  private:
    uint16_t saved_;
};

// The answer of a target for the action its stack chose: a move or a link the source does not
// allow is a copy.
DWORD AnsweredEffect(uint32_t chosen, DWORD source_effects) {
    return KwDropEffectsOfActions(
        KwDragActionAnswered(chosen, KwDragActionsOfDropEffects(source_effects)));
}

// Ends the engine's drag at Escape, drops when the left button is up.
class KwOleDropSource final : public KwComObject<IDropSource> {
  public:
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape_pressed, DWORD key_state) override {
        if (escape_pressed)
            return DRAGDROP_S_CANCEL;
        return (key_state & MK_LBUTTON) != 0 ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

  private:
    ~KwOleDropSource() override = default;
};
} // namespace

KwOleDropTarget::KwOleDropTarget() {
    ++s_target_count;
}

KwOleDropTarget::~KwOleDropTarget() {
    if (--s_target_count == 0) {
        if (s_helper != nullptr)
            s_helper->Release();
        s_helper = nullptr;
        s_helper_tried = false;
    }
}

KwOleDropTarget* KwOleDropTarget::create() {
    return new (std::nothrow) KwOleDropTarget();
}

void KwOleDropTarget::setStack(KwStack* stack, HWND window) {
    stack_.setObject(stack);
    window_ = window;
}


HRESULT KwOleDropTarget::DragEnter(IDataObject* data, DWORD key_state, POINTL point,
                                   DWORD* x_effect) {
    if (x_effect == nullptr)
        return E_INVALIDARG;
    if (!s_helper_tried) {
        s_helper_tried = true;
        if (FAILED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IDropTargetHelper, reinterpret_cast<void**>(&s_helper))))
            s_helper = nullptr;
    }
    POINT screen{point.x, point.y};
    if (s_helper != nullptr)
        s_helper->DragEnter(window_, data, &screen, *x_effect);
    if (KwWin32Clipboard* board = DragClipboard())
        board->adoptDataObject(data);
    auto* stack = static_cast<KwStack*>(stack_.getObject());
    if (stack != nullptr && Kwdispatcher != nullptr) {
        ModifiersOfTheDrag modifiers(key_state);
        Kwdispatcher->wmdragenter(stack);
    }
    *x_effect = DROPEFFECT_NONE;
    return S_OK;
}

uint32_t KwOleDropTarget::moveTo(KwStack* stack, POINTL point) {
    POINT client{point.x, point.y};
    ScreenToClient(window_, &client);
    KwWin32Display* display = KwWin32Display::current();
    KwPoint device{int16_t(client.x), int16_t(client.y)};
    KwPoint logical = display != nullptr ? display->screenToLogicalPoint(device) : device;
    return Kwdispatcher->wmdragmove(stack, logical);
}

HRESULT KwOleDropTarget::DragOver(DWORD key_state, POINTL point, DWORD* x_effect) {
    if (x_effect == nullptr)
        return E_INVALIDARG;
    POINT screen{point.x, point.y};
    if (s_helper != nullptr)
        s_helper->DragOver(&screen, *x_effect);
    auto* stack = static_cast<KwStack*>(stack_.getObject());
    uint32_t chosen = kKwDragActionNone;
    if (stack != nullptr && Kwdispatcher != nullptr) {
        ModifiersOfTheDrag modifiers(key_state);
        chosen = moveTo(stack, point);
    }
    *x_effect = AnsweredEffect(chosen, *x_effect);
    return S_OK;
}

HRESULT KwOleDropTarget::DragLeave() {
    if (s_helper != nullptr)
        s_helper->DragLeave();
    auto* stack = static_cast<KwStack*>(stack_.getObject());
    if (stack != nullptr && Kwdispatcher != nullptr)
        Kwdispatcher->wmdragleave(stack);
    if (KwWin32Clipboard* board = DragClipboard())
        board->adoptDataObject(nullptr);
    return S_OK;
}

HRESULT KwOleDropTarget::Drop(IDataObject* data, DWORD key_state, POINTL point, DWORD* x_effect) {
    if (x_effect == nullptr)
        return E_INVALIDARG;
    POINT screen{point.x, point.y};
    if (s_helper != nullptr)
        s_helper->Drop(data, &screen, *x_effect);
    auto* stack = static_cast<KwStack*>(stack_.getObject());
    uint32_t chosen = kKwDragActionNone;
    if (stack != nullptr && Kwdispatcher != nullptr) {
        ModifiersOfTheDrag modifiers(key_state);
        moveTo(stack, point);
        chosen = Kwdispatcher->wmdragdrop(stack);
    }
    *x_effect = AnsweredEffect(chosen, *x_effect);
    return S_OK;
}

KwOleDropTarget* KwWin32RegisterDropTarget(HWND window, KwStack& stack) {
    KwOleDropTarget* target = KwOleDropTarget::create();
    if (target == nullptr)
        return nullptr;
    target->setStack(&stack, window);
    if (FAILED(RegisterDragDrop(window, target))) {
        target->Release();
        return nullptr;
    }
    return target;
}

void KwWin32RevokeDropTarget(HWND window, KwOleDropTarget* target) {
    if (target == nullptr)
        return;
    RevokeDragDrop(window);
    target->Release();
}

// --- the engine's drags ---

namespace {
// The shell's helper shows the picture under the pointer while the drag runs; null when there is
// no helper or no picture.
IDragSourceHelper* CreateDragImage(HWND window, IDataObject* data, KwObject* image,
                                   const KwPoint* offset) {
    KwImageBitmap* picture = image != nullptr ? KwPictureOfImage(image) : nullptr;
    if (picture == nullptr)
        return nullptr;
    IDragSourceHelper* helper = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IDragSourceHelper, reinterpret_cast<void**>(&helper))))
        helper = nullptr;
    std::string dib = helper != nullptr ? KwWin32ImageToPackedDIB(picture) : std::string();
    HDC dc = helper != nullptr ? GetDC(window) : nullptr;
    if (dc != nullptr && !dib.empty()) {
        auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
        HBITMAP bitmap = CreateDIBitmap(dc, header, CBM_INIT, dib.data() + header->biSize,
                                        reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
        SHDRAGIMAGE description{};
        description.sizeDragImage = {LONG(picture->width), LONG(picture->height)};
        description.ptOffset = {offset != nullptr ? offset->x : 0, offset != nullptr ? offset->y : 0};
        description.hbmpDragImage = bitmap;
        description.crColorKey = RGB(1, 1, 1);
        // The helper owns the bitmap once it took it.
        if (bitmap != nullptr && FAILED(helper->InitializeFromBitmap(&description, data)))
            DeleteObject(bitmap);
    }
    if (dc != nullptr)
        ReleaseDC(window, dc);
    KwImageBitmapDestroy(picture);
    return helper;
}
} // namespace

uint32_t KwWin32Display::dragAndDrop(KwStack*, uint32_t allowed_actions, KwObject* image,
                                     const KwPoint* image_offset) {
    KwWin32Clipboard* board = DragClipboard();
    IDataObject* data = board != nullptr ? board->copyDataObject() : nullptr;
    if (data == nullptr)
        return kKwDragActionNone;
    auto* source = new (std::nothrow) KwOleDropSource();
    if (source == nullptr) {
        data->Release();
        return kKwDragActionNone;
    }
    IDragSourceHelper* helper = CreateDragImage(hidden_window_, data, image, image_offset);
    DWORD effect = DROPEFFECT_NONE;
    HRESULT result = DoDragDrop(data, source, KwDropEffectsOfActions(allowed_actions), &effect);
    if (helper != nullptr)
        helper->Release();
    data->Release();
    source->Release();
    return result == DRAGDROP_S_DROP ? KwDragActionOfFinalEffect(effect) : kKwDragActionNone;
}
