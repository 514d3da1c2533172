// The widget's properties: the control's own, by keyword, through the property tables; "kind";
// and every other one as a property of the widget's module when it exports one of that name, else
// as an ordinary custom property.
#include "controls/widget.h"

#include "compiled-conversion.h"
#include "compiled-instance.h"
#include "exec/exec-context.h"
#include "objects/control-properties.h"
#include "objects/object-properties.h"
#include "script/exec-extensions.h"
#include "script/keyword-lookup.h"

#include <algorithm>
#include <vector>

namespace {
enum : uint32_t { kPropertyKind = 730 };

// The properties a widget answers as every control does; any other goes to its module.
constexpr const char* kControlKeywords[] = {
    "name", "short name", "abbreviated name", "long name", "id", "short id", "abbreviated id", "long id",
    "altid", "number", "rect", "rectangle", "left", "top", "right", "bottom", "width", "height", "loc",
    "location", "topleft", "topright", "bottomleft", "bottomright", "forecolor", "backcolor",
    "hilitecolor", "bordercolor", "topcolor", "bottomcolor", "shadowcolor", "focuscolor",
    "forepattern", "backpattern", "hilitepattern", "borderpattern", "toppattern", "bottompattern",
    "shadowpattern", "focuspattern", "forepixel", "backpixel", "hilitepixel", "borderpixel",
    "toppixel", "bottompixel", "shadowpixel", "focuspixel", "colors", "patterns", "lockloc",
    "disabled", "enabled", "visible", "invisible", "selected", "cantselect", "ink", "blendlevel",
    "layer", "layermode", "traversalon", "textfont", "textsize", "textstyle", "script", "behavior",
    "tooltip", "unicodetooltip", "custompropertyset", "custompropertysets", "properties", "customkeys",
    "customproperties", "themeclass", "kind", "revavailablehandlers", "revavailablevariables",
};

bool IsControlProperty(uint32_t property) {
    static const std::vector<uint32_t> ids = [] {
        std::vector<uint32_t> found;
        for (const char* word : kControlKeywords)
            if (const KwKeywordRow* row = KwKeywordFind(kKwKeywordSubTableFactor, word);
                row != nullptr && row->token_type == kKwTokenTypeProperty)
                found.push_back(row->id);
        std::sort(found.begin(), found.end());
        return found;
    }();
    return std::binary_search(ids.begin(), ids.end(), property);
}

// The keyword of a property id, as a name; null when no keyword names it.
KwNameRef PropertyName(uint32_t property) {
    const KwKeywordRow* rows = kKwKeywordSubTables[kKwKeywordSubTableFactor];
    for (uint16_t i = 0; i < kKwKeywordSubTableCounts[kKwKeywordSubTableFactor]; i++)
        if (rows[i].token_type == kKwTokenTypeProperty && rows[i].id == property)
            return KwNAME(rows[i].name);
    return nullptr;
}

void getKind(KwExecContext&, const void* target, KwStringRef& r_value) {
    KwNameRef kind = static_cast<KwWidget&>(KwObjectOfTarget(target)).getKind();
    r_value = kind != nullptr ? KwValueRetain(KwNameGetString(kind)) : nullptr;
}

const KwPropertyInfo kWidgetProperties[] = {
    KwObjectPropertyRow(kPropertyKind, kKwPropertyTypeOptionalString, KwPropertyAccess(getKind)),
};

KwScriptInstanceRef InstanceOf(KwWidgetRef root) {
    KwWidgetBase* node = KwWidgetGetNode(root);
    return node != nullptr ? node->instance : nullptr;
}

// Whether the module exports the property; the lookup's own complaint is no error here.
bool ModuleHasProperty(KwScriptInstanceRef instance, KwNameRef property, KwTypeInfoRef& r_setter) {
    KwTypeInfoRef getter = nullptr;
    r_setter = nullptr;
    if (KwScriptQueryPropertyOfModule(KwScriptGetModuleOfInstance(instance), property, getter, r_setter))
        return true;
    KwErrorRef error;
    if (KwErrorCatch(error))
        KwValueRelease(error);
    return false;
}
// The module's handler for an indexed property ("the label[2] of widget"): "Get<name>OfElement"
// taking the index, or "Set<name>OfElement" taking the index and the value. Its name (a new
// reference) and its signature, or false when the module has no such handler.
bool ElementHandler(KwScriptInstanceRef instance, bool set, KwNameRef property, KwNameRef& r_name,
                    KwTypeInfoRef& r_signature) {
    KwStringRef text = nullptr;
    r_name = nullptr;
    bool found = KwStringFormat(text, "%s%@Of%@", set ? "Set" : "Get", KwNameGetString(property),
                                KwSTR("Element")) &&
                 KwNameCreate(text, r_name) &&
                 KwScriptQueryHandlerSignatureOfModule(KwScriptGetModuleOfInstance(instance), r_name,
                                                       r_signature) &&
                 KwHandlerTypeInfoGetParameterCount(r_signature) == (set ? 2u : 1u);
    if (text != nullptr)
        KwValueRelease(text);
    if (!found) {
        KwErrorRef error;
        if (KwErrorCatch(error))
            KwValueRelease(error);
        if (r_name != nullptr)
            KwValueRelease(r_name);
        r_name = nullptr;
    }
    return found;
}
} // namespace

const KwObjectPropertyTable kKwWidgetPropertyTable = {
    &kKwControlPropertyTable, uint32_t(sizeof kWidgetProperties / sizeof kWidgetProperties[0]),
    kWidgetProperties};

const KwObjectPropertyTable* KwWidget::getPropertyTable() const {
    return &kKwWidgetPropertyTable;
}

bool KwWidget::getProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, KwNameRef index, bool effective,
                           KwExecValue& r_value) {
    KwNameRef name = IsControlProperty(property) ? nullptr : PropertyName(property);
    if (name == nullptr)
        return KwCardControl::getProperty(ctxt, part, property, index, effective, r_value);
    // With an index the property names a set keyed by it, as a custom property's word does.
    if (index != nullptr && !KwNameIsEmpty(index))
        return getCustomProperty(ctxt, name, index, nullptr, r_value);
    return getCustomProperty(ctxt, kKwEmptyName, name, nullptr, r_value);
}

bool KwWidget::setProperty(KwExecContext& ctxt, uint32_t part, uint32_t property, KwNameRef index, bool effective,
                           KwExecValue value) {
    KwNameRef name = IsControlProperty(property) ? nullptr : PropertyName(property);
    if (name == nullptr)
        return KwCardControl::setProperty(ctxt, part, property, index, effective, value);
    if (index != nullptr && !KwNameIsEmpty(index))
        return setCustomProperty(ctxt, name, index, nullptr, value);
    return setCustomProperty(ctxt, kKwEmptyName, name, nullptr, value);
}

// A value the module gave for a property, handed to the script; on failure the module's error is
// reported into the context.
static bool HandOutModuleValue(KwExecContext& ctxt, bool read, KwValueRef value, KwExecValue& r_value) {
    if (!read || !KwExtensionConvertValueFromModule(value)) {
        if (value != nullptr)
            KwValueRelease(value);
        KwExtensionCatchError(ctxt);
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    KwExecValueSetValueRef(r_value, value);
    return true;
}

// An indexed property comes as a set named by the property with the index as its key; the
// module serves it when it has the element handler.
bool KwWidget::findElementHandler(bool set, KwNameRef set_name, const KwNameRef* path, KwNameRef& r_handler,
                                  KwTypeInfoRef& r_signature) const {
    KwScriptInstanceRef instance = InstanceOf(root_);
    return instance != nullptr && path == nullptr && set_name != nullptr && !KwNameIsEmpty(set_name) &&
           ElementHandler(instance, set, set_name, r_handler, r_signature);
}

bool KwWidget::getCustomProperty(KwExecContext& ctxt, KwNameRef set_name, KwNameRef property, const KwNameRef* path,
                                 KwExecValue& r_value) {
    KwNameRef handler = nullptr;
    KwTypeInfoRef signature = nullptr;
    KwValueRef value = nullptr;
    if (findElementHandler(false, set_name, path, handler, signature)) {
        KwValueRef index = KwValueRetain(KwNameGetString(property));
        bool read = KwWidgetCallHandler(root_, KwWidgetCallForm::kPlain, handler, &index, 1, &value);
        KwValueRelease(index);
        KwValueRelease(handler);
        return HandOutModuleValue(ctxt, read, value, r_value);
    }
    KwScriptInstanceRef instance = InstanceOf(root_);
    KwTypeInfoRef setter;
    if (instance == nullptr || !KwNameIsEmpty(set_name) || path != nullptr ||
        !ModuleHasProperty(instance, property, setter))
        return KwCardControl::getCustomProperty(ctxt, set_name, property, path, r_value);
    bool read = KwWidgetGetProperty(root_, property, value);
    return HandOutModuleValue(ctxt, read, value, r_value);
}

bool KwWidget::setCustomProperty(KwExecContext& ctxt, KwNameRef set_name, KwNameRef property, const KwNameRef* path,
                                 KwExecValue& x_value) {
    KwNameRef handler = nullptr;
    KwTypeInfoRef type = nullptr; // what the module takes the value as; none: as it is
    if (findElementHandler(true, set_name, path, handler, type)) {
        type = KwHandlerTypeInfoGetParameterType(type, 1);
    } else {
        KwScriptInstanceRef instance = InstanceOf(root_);
        if (instance == nullptr || !KwNameIsEmpty(set_name) || path != nullptr ||
            !ModuleHasProperty(instance, property, type))
            return KwCardControl::setCustomProperty(ctxt, set_name, property, path, x_value);
    }
    KwExecValuePayload converted;
    // The conversion consumes the value whatever its outcome.
    bool converted_ok = KwExecValueConvert(ctxt, x_value.type, x_value.payload, kKwExecTypeValueRef, converted);
    x_value = {};
    if (!converted_ok) {
        if (handler != nullptr)
            KwValueRelease(handler);
        return false;
    }
    KwValueRef value = converted.valueRef;
    KwExtensionConversionContext conversion = KwExtensionConversionFor(ctxt);
    bool set = type == nullptr || KwExtensionConvertValueToType(conversion, type, value);
    if (set && handler != nullptr) {
        KwValueRef arguments[2] = {KwNameGetString(property), value};
        set = KwWidgetCallHandler(root_, KwWidgetCallForm::kPlain, handler, arguments, 2, nullptr);
    } else if (set) {
        set = KwWidgetSetProperty(root_, property, value);
    }
    KwValueRelease(value);
    if (handler != nullptr)
        KwValueRelease(handler);
    if (!set) {
        KwExtensionCatchError(ctxt);
        ctxt.setStatus(kKwExecStatusError);
    }
    return set;
}
