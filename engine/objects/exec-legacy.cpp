// The Legacy module's functions: fixed answers, the menu object's name, the screen's kind and
// the height of an object's text.
#include "objects/exec-legacy.h"

#include "base/display-services.h"
#include "base/mode-hooks.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "objects/object.h"

#include <cstdlib>
#include <iterator>

namespace {

constexpr int32_t kReportedSpace = 1000000;
constexpr uint32_t kPropertyFormattedHeight = 558;

// By the display's visual class.
constexpr const char* kScreenTypes[] = {"StaticGray",  "GrayScale", "StaticColor",
                                        "PseudoColor", "TrueColor", "DirectColor"};

// Each classic menu item with the script that does what it did; the lines of a longer script
// continue after 32 spaces.
#define KW_MENU_LINE "\n                                "
constexpr struct {
    const char* item;
    const char* script;
} kMenuItems[] = {
    {"new stack...",
     "create stack" KW_MENU_LINE "set the mainStack of the topStack to \"Home\"" KW_MENU_LINE
     "modal \"Stack Properties\""},
    {"open stack...",
     "answer file \"Choose a stack to open...\"" KW_MENU_LINE "if it is not empty then" KW_MENU_LINE
     "set the cursor to watch" KW_MENU_LINE "topLevel it" KW_MENU_LINE "end if"},
    {"close stack", "close this stack"},
    {"compact stack", "compact stack"},
    {"print card", "print this card"},
    {"print stack...", "print this stack"},
    {"quit hypercard", "quit"},
    {"quit", "quit"},
    {"undo", "undo"},
    {"cut", "cut"},
    {"copy", "copy"},
    {"paste", "paste"},
    {"new card", "create card"},
    {"delete card", "delete this card"},
    {"cut card", "cut this card"},
    {"copy card", "copy this card"},
    {"background", "edit background"},
    {"back", "go back"},
    {"home", "go home"},
    {"help", "help"},
    {"recent", "go recent"},
    {"first", "go to first card"},
    {"prev", "go to prev card"},
    {"next", "go to next card"},
    {"last", "go to last card"},
    {"find...", "modeless \"Find\""},
    {"message", "modeless \"Message Box\""},
    {"bring closer", "set the layer of the selobj to the layer of the selobj+1"},
    {"send farther", "set the layer of the selobj to the layer of the selobj-1"},
    {"new button", "create button"},
    {"new field", "create field"},
    {"new background", "create background"},
};
#undef KW_MENU_LINE

const char* MenuItemScript(KwStringRef item) {
    for (const auto& menu_item : kMenuItems)
        if (KwStringIsEqualToCString(item, menu_item.item, kKwStringOptionCaseless))
            return menu_item.script;
    return nullptr;
}

} // namespace

void KwLegacyEvalHasMemory(KwExecContext&, uint32_t bytes, bool& r_available) {
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    r_available = block != nullptr;
    std::free(block);
}

void KwLegacyEvalIsNumber(KwExecContext&, KwStringRef text, bool& r_number) {
    double number;
    r_number = KwTypeConvertStringToReal(text, number, false);
}

void KwLegacyEvalHeapSpace(KwExecContext&, int32_t& r_bytes) {
    r_bytes = kReportedSpace;
}

void KwLegacyEvalStackSpace(KwExecContext&, int32_t& r_bytes) {
    r_bytes = kReportedSpace;
}

void KwLegacyEvalTextHeightSum(KwExecContext& ctxt, KwObject* object, uint32_t part,
                               int32_t& r_height) {
    uint32_t height = 0;
    object->getUnsignedProperty(ctxt, part, kPropertyFormattedHeight, false, height);
    r_height = int32_t(height);
}

void KwLegacyEvalMenus(KwExecContext&, KwStringRef& r_menus) {
    r_menus = KwValueRetain(kKwEmptyString);
}

void KwLegacyEvalMenuObject(KwExecContext& ctxt, KwStringRef& r_name) {
    KwObject* object = Kwmenuobject.getObject();
    if (object == nullptr) {
        r_name = KwValueRetain(kKwEmptyString);
        return;
    }
    if (!object->getNameForm(kKwNameFormName, r_name))
        ctxt.setStatus(kKwExecStatusError);
}

void KwLegacyEvalScreenType(KwExecContext&, KwNameRef& r_type) {
    uint16_t visual_class =
        Kwdisplayservices.getVisualClass != nullptr ? Kwdisplayservices.getVisualClass() : 0;
    if (visual_class >= std::size(kScreenTypes)) {
        r_type = KwValueRetain(kKwEmptyName);
        return;
    }
    r_type = KwValueRetain(KwNAME(kScreenTypes[visual_class]));
}

void KwLegacyEvalScreenVendor(KwExecContext&, KwNameRef& r_vendor) {
    KwNameRef vendor =
        Kwdisplayservices.getVendorName != nullptr ? Kwdisplayservices.getVendorName() : nullptr;
    r_vendor = KwValueRetain(vendor != nullptr ? vendor : kKwEmptyName);
}

void KwLegacyExecDoMenu(KwExecContext& ctxt, KwStringRef item) {
    const char* script = MenuItemScript(item);
    if (script == nullptr) {
        KwStringRef text;
        if (!KwStringFormat(text, "doMenu \"%@\" not implemented", item)) {
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
        ctxt.setTheResultToValue(text);
        KwValueRelease(text);
        return;
    }
    KwObject* object = ctxt.getObject();
    KwStringRef text;
    if (object == nullptr || !KwStringCreateWithCString(script, text)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (object->doScript(text, false) != kKwExecStatusNormal)
        ctxt.setStatus(kKwExecStatusError);
    KwValueRelease(text);
}

void KwLegacyExecDoInBrowser(KwExecContext& ctxt, KwStringRef script) {
    if (!Kwmodehooks.doInBrowser(script))
        ctxt.setStatus(kKwExecStatusError);
}
