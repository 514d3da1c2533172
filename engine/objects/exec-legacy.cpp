// The Legacy module's functions: fixed answers, the menu object's name and the screen's kind.
#include "objects/exec-legacy.h"

#include "base/display-services.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "objects/object.h"

#include <cstdlib>
#include <iterator>

namespace {

constexpr int32_t kReportedSpace = 1000000;

// By the display's visual class.
constexpr const char* kScreenTypes[] = {"StaticGray",  "GrayScale", "StaticColor",
                                        "PseudoColor", "TrueColor", "DirectColor"};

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
