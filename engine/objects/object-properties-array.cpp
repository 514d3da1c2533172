// The object's "properties" row: many properties read into one array, and set from one.
#include "objects/object-properties.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "base/scoped-restore.h"
#include "base/script-error-list.h"
#include "exec/exec-context.h"
#include "exec/exec-empty-value.h"
#include "objects/interface-state.h"
#include "objects/object.h"
#include "script/script-tokenizer.h"

namespace {
constexpr uint32_t kPropertyProperties = 364;
constexpr uint32_t kPropertyId = 220;
constexpr uint32_t kPropertyName = 216;
constexpr uint32_t kPropertyShortName = 217;
constexpr uint32_t kPropertyFileName = 309;

// The keys each type reads, in their stored order; each names the property of its word, but
// "name" reads the short name. A property the object does not have is left out when read.
constexpr const char* kStackKeys[] = {
    "altId",
    "alwaysBuffer",
    "backColor",
    "backPattern",
    "behavior",
    "blendLevel",
    "borderColor",
    "borderPattern",
    "bottomColor",
    "bottomPattern",
    "cantAbort",
    "cantDelete",
    "cantModify",
    "decorations",
    "destroyStack",
    "destroyWindow",
    "dynamicPaths",
    "editMenus",
    "externals",
    "fileName",
    "focusColor",
    "focusPattern",
    "foreColor",
    "forePattern",
    "formatForPrinting",
    "fullscreen",
    "fullscreenmode",
    "hcAddressing",
    "hiliteColor",
    "hilitePattern",
    "icon",
    "iconic",
    "id",
    "linkColor",
    "linkHiliteColor",
    "linkVisitedColor",
    "liveResizing",
    "maxHeight",
    "maxWidth",
    "menubar",
    "metal",
    "minHeight",
    "minWidth",
    "name",
    "rect",
    "resizable",
    "scalefactor",
    "shadow",
    "shadowColor",
    "shadowPattern",
    "shadowOffset",
    "showInvisibles",
    "startUpIconic",
    "style",
    "stackFiles",
    "systemWindow",
    "textFont",
    "textSize",
    "textStyle",
    "title",
    "topColor",
    "topPattern",
    "underlineLinks",
    "visible",
    "windowManagerPlace",
    "windowShape",
};
constexpr const char* kCardKeys[] = {
    "altId",         "backColor",     "backPattern", "behavior",      "borderColor",
    "borderPattern", "borderWidth",   "bottomColor", "bottomPattern", "blendLevel",
    "cantDelete",    "defaultButton", "dontSearch",  "focusColor",    "focusPattern",
    "foreColor",     "forePattern",   "hiliteColor", "hilitePattern", "id",
    "ink",           "layer",         "mark",        "name",          "shadowColor",
    "shadowPattern", "shadowOffset",  "showBorder",  "textFont",      "textSize",
    "textStyle",     "threeD",        "topColor",    "topPattern",
};
constexpr const char* kGroupKeys[] = {
    "altId",
    "backColor",
    "backPattern",
    "backgroundBehavior",
    "behavior",
    "blendLevel",
    "borderColor",
    "borderPattern",
    "borderWidth",
    "bottomColor",
    "bottomPattern",
    "boundingRect",
    "cantDelete",
    "cantSelect",
    "clipsToRect",
    "colorOverlay",
    "disabled",
    "dontSearch",
    "dropShadow",
    "focusColor",
    "focusPattern",
    "foreColor",
    "forePattern",
    "hiliteColor",
    "hilitedButton",
    "hilitePattern",
    "hScroll",
    "hScrollbar",
    "id",
    "ink",
    "innerGlow",
    "innerShadow",
    "layer",
    "layerMode",
    "lockLoc",
    "margins",
    "name",
    "outerGlow",
    "opaque",
    "radioBehavior",
    "rect",
    "selectGroupedControls",
    "scrollbarWidth",
    "shadowColor",
    "shadowPattern",
    "shadowOffset",
    "sharedBehavior",
    "showBorder",
    "showFocusBorder",
    "showName",
    "tabGroupBehavior",
    "textFont",
    "textSize",
    "textStyle",
    "threeD",
    "topColor",
    "topPattern",
    "traversalOn",
    "unboundedHScroll",
    "unboundedVScroll",
    "label",
    "toolTip",
    "visible",
    "vScroll",
    "vScrollbar",
};

constexpr const char* kButtonKeys[] = {
    "accelKey",
    "accelMods",
    "accelText",
    "altId",
    "armed",
    "armedIcon",
    "armBorder",
    "armFill",
    "autoArm",
    "autoHilite",
    "backColor",
    "backPattern",
    "behavior",
    "blendLevel",
    "borderColor",
    "borderPattern",
    "borderWidth",
    "bottomColor",
    "bottomPattern",
    "cantSelect",
    "colorOverlay",
    "default",
    "disabled",
    "disabledIcon",
    "dropShadow",
    "family",
    "focusColor",
    "focusPattern",
    "foreColor",
    "forePattern",
    "hilited",
    "hiliteBorder",
    "hiliteColor",
    "hiliteFill",
    "hiliteIcon",
    "hilitePattern",
    "hoverIcon",
    "icon",
    "iconGravity",
    "id",
    "ink",
    "innerGlow",
    "innerShadow",
    "label",
    "labelWidth",
    "layer",
    "layerMode",
    "lockLoc",
    "margins",
    "menuHistory",
    "menuLines",
    "menuMouseButton",
    "menuMode",
    "menuName",
    "mnemonic",
    "name",
    "outerGlow",
    "opaque",
    "rect",
    "shadow",
    "shadowColor",
    "shadowOffset",
    "shadowPattern",
    "sharedHilite",
    "showBorder",
    "showFocusBorder",
    "showHilite",
    "showIcon",
    "showName",
    "style",
    "textAlign",
    "textFont",
    "textSize",
    "textStyle",
    "threeD",
    "titleWidth",
    "topColor",
    "topPattern",
    "traversalOn",
    "text",
    "toolTip",
    "visible",
    "visitedIcon",
};
constexpr const char* kFieldKeys[] = {
    "altId",
    "autoHilite",
    "autoTab",
    "backColor",
    "backPattern",
    "behavior",
    "blendLevel",
    "borderColor",
    "borderPattern",
    "borderWidth",
    "bottomColor",
    "bottomPattern",
    "cantSelect",
    "colorOverlay",
    "cursorMovement",
    "disabled",
    "dontSearch",
    "dontWrap",
    "dropShadow",
    "firstIndent",
    "fixedLineHeight",
    "focusColor",
    "focusPattern",
    "foreColor",
    "forePattern",
    "hGrid",
    "hiliteColor",
    "hilitedLines",
    "hilitePattern",
    "hScroll",
    "hScrollbar",
    "htmlText",
    "id",
    "ink",
    "innerGlow",
    "innerShadow",
    "layer",
    "layerMode",
    "listBehavior",
    "lockLoc",
    "lockText",
    "margins",
    "multipleHilites",
    "name",
    "noncontiguousHilites",
    "outerGlow",
    "opaque",
    "rect",
    "scrollbarWidth",
    "shadow",
    "shadowColor",
    "shadowOffset",
    "shadowPattern",
    "sharedText",
    "showBorder",
    "showFocusBorder",
    "showLines",
    "style",
    "tabStops",
    "textAlign",
    "textDirection",
    "textFont",
    "textHeight",
    "textSize",
    "textStyle",
    "threeD",
    "threeDHilite",
    "toggleHilites",
    "topColor",
    "topPattern",
    "toolTip",
    "traversalOn",
    "vGrid",
    "visible",
    "vScroll",
    "vScrollbar",
};
constexpr const char* kImageKeys[] = {
    "altId",
    "angle",
    "alwaysBuffer",
    "backColor",
    "backPattern",
    "behavior",
    "blendLevel",
    "borderColor",
    "borderPattern",
    "borderWidth",
    "bottomColor",
    "bottomPattern",
    "cantSelect",
    "centerRect",
    "colorOverlay",
    "constantMask",
    "currentFrame",
    "disabled",
    "dontDither",
    "dropShadow",
    "fileName",
    "focusColor",
    "focusPattern",
    "foreColor",
    "forePattern",
    "hiliteColor",
    "hilitePattern",
    "hotSpot",
    "id",
    "ink",
    "innerGlow",
    "innerShadow",
    "layer",
    "layerMode",
    "lockLoc",
    "name",
    "outerGlow",
    "opaque",
    "palindromeFrames",
    "rect",
    "repeatCount",
    "resizeQuality",
    "shadowColor",
    "shadowPattern",
    "shadowOffset",
    "showBorder",
    "showFocusBorder",
    "text",
    "threeD",
    "topColor",
    "topPattern",
    "traversalOn",
    "toolTip",
    "visible",
    "xHot",
    "yHot",
};
constexpr const char* kGraphicKeys[] = {
    "altId",
    "angle",
    "antialiased",
    "arcAngle",
    "arrowSize",
    "backColor",
    "backPattern",
    "behavior",
    "blendLevel",
    "borderColor",
    "borderPattern",
    "borderWidth",
    "bottomColor",
    "bottomPattern",
    "cantSelect",
    "colorOverlay",
    "dashes",
    "disabled",
    "dontResize",
    "dropShadow",
    "endArrow",
    "filled",
    "focusColor",
    "focusPattern",
    "foreColor",
    "forePattern",
    "hiliteColor",
    "hilitePattern",
    "id",
    "ink",
    "innerGlow",
    "innerShadow",
    "label",
    "layer",
    "layerMode",
    "lineSize",
    "lockLoc",
    "margins",
    "markerDrawn",
    "markerFilled",
    "markerPoints",
    "name",
    "points",
    "polySides",
    "outerGlow",
    "opaque",
    "rect",
    "roundEnds",
    "roundRadius",
    "shadowColor",
    "shadowPattern",
    "shadowOffset",
    "showBorder",
    "showFocusBorder",
    "showName",
    "startArrow",
    "style",
    "textFont",
    "textSize",
    "textStyle",
    "threeD",
    "topColor",
    "topPattern",
    "traversalOn",
    "toolTip",
    "visible",
    "markerLineSize",
    "startAngle",
    "fillRule",
    "fillGradient",
    "strokeGradient",
    "editMode",
    "capStyle",
    "joinStyle",
    "miterLimit",
};
constexpr const char* kScrollbarKeys[] = {
    "altId",
    "backColor",
    "backPattern",
    "behavior",
    "blendLevel",
    "borderColor",
    "borderPattern",
    "borderWidth",
    "bottomColor",
    "bottomPattern",
    "cantSelect",
    "colorOverlay",
    "disabled",
    "dropShadow",
    "endValue",
    "focusColor",
    "focusPattern",
    "foreColor",
    "forePattern",
    "hiliteColor",
    "hilitePattern",
    "id",
    "ink",
    "innerGlow",
    "innerShadow",
    "layer",
    "layerMode",
    "lineInc",
    "lockLoc",
    "name",
    "numberFormat",
    "outerGlow",
    "opaque",
    "pageInc",
    "rect",
    "shadowColor",
    "shadowPattern",
    "shadowOffset",
    "showBorder",
    "showFocusBorder",
    "showValue",
    "startValue",
    "style",
    "textFont",
    "textSize",
    "textStyle",
    "threeD",
    "thumbPosition",
    "toolTip",
    "topColor",
    "topPattern",
    "traversalOn",
    "visible",
    "thumbSize",
};
constexpr const char* kPlayerKeys[] = {
    "altId",
    "alwaysBuffer",
    "backColor",
    "backPattern",
    "behavior",
    "blendLevel",
    "borderColor",
    "borderPattern",
    "borderWidth",
    "bottomColor",
    "bottomPattern",
    "callbacks",
    "cantSelect",
    "colorOverlay",
    "disabled",
    "dropShadow",
    "endTime",
    "fileName",
    "focusColor",
    "focusPattern",
    "foreColor",
    "forePattern",
    "hiliteColor",
    "hilitePattern",
    "id",
    "ink",
    "innerGlow",
    "innerShadow",
    "layer",
    "layerMode",
    "lockLoc",
    "looping",
    "name",
    "outerGlow",
    "opaque",
    "playRate",
    "playSelection",
    "rect",
    "shadowColor",
    "shadowPattern",
    "shadowOffset",
    "showBadge",
    "showBorder",
    "showController",
    "showFocusBorder",
    "showSelection",
    "startTime",
    "textFont",
    "textSize",
    "textStyle",
    "threeD",
    "toolTip",
    "topColor",
    "topPattern",
    "traversalOn",
    "visible",
};
constexpr const char* kEpsKeys[] = {
    "altId",
    "backColor",
    "backPattern",
    "behavior",
    "blendLevel",
    "borderColor",
    "borderPattern",
    "borderWidth",
    "bottomColor",
    "bottomPattern",
    "boundingBox",
    "cantSelect",
    "currentPage",
    "disabled",
    "focusColor",
    "focusPattern",
    "foreColor",
    "forePattern",
    "hiliteColor",
    "hilitePattern",
    "id",
    "ink",
    "layer",
    "lockLoc",
    "name",
    "opaque",
    "pageCount",
    "postScript",
    "prolog",
    "rect",
    "retainImage",
    "retainPostScript",
    "scale",
    "scaleIndependently",
    "shadowColor",
    "shadowPattern",
    "showBorder",
    "showFocusBorder",
    "threeD",
    "toolTip",
    "topColor",
    "topPattern",
    "traversalOn",
    "visible",
    "xExtent",
    "xOffset",
    "xScale",
    "yExtent",
    "yOffset",
    "yScale",
};
constexpr const char* kColorPaletteKeys[] = {
    "name",
    "id",
    "selectedColor",
    "rect",
};
constexpr const char* kAudioClipKeys[] = {
    "altID",
    "id",
    "name",
    "playLoudness",
};
constexpr const char* kVideoClipKeys[] = {
    "altID",
    "dontRefresh",
    "frameRate",
    "id",
    "name",
    "playLoudness",
    "scale",
};

struct KeyList {
    const char* const* keys;
    size_t count;
};

// The type's list; false for a type without one (a magnifier, the dispatcher), which reads as no
// value. A widget's list is empty.
bool KeysOf(const KwObject& object, KeyList& r_list) {
    switch (object.getType()) {
    case kKwObjectTypeStack:
        r_list = {kStackKeys, std::size(kStackKeys)};
        return true;
    case kKwObjectTypeCard:
        r_list = {kCardKeys, std::size(kCardKeys)};
        return true;
    case kKwObjectTypeGroup:
        r_list = {kGroupKeys, std::size(kGroupKeys)};
        return true;
    case kKwObjectTypeButton:
        r_list = {kButtonKeys, std::size(kButtonKeys)};
        return true;
    case kKwObjectTypeField:
        r_list = {kFieldKeys, std::size(kFieldKeys)};
        return true;
    case kKwObjectTypeImage:
        r_list = {kImageKeys, std::size(kImageKeys)};
        return true;
    case kKwObjectTypeGraphic:
        r_list = {kGraphicKeys, std::size(kGraphicKeys)};
        return true;
    case kKwObjectTypeScrollbar:
        r_list = {kScrollbarKeys, std::size(kScrollbarKeys)};
        return true;
    case kKwObjectTypePlayer:
        r_list = {kPlayerKeys, std::size(kPlayerKeys)};
        return true;
    case kKwObjectTypeEps:
        r_list = {kEpsKeys, std::size(kEpsKeys)};
        return true;
    case kKwObjectTypeColorPalette:
        r_list = {kColorPaletteKeys, std::size(kColorPaletteKeys)};
        return true;
    case kKwObjectTypeAudioClip:
        r_list = {kAudioClipKeys, std::size(kAudioClipKeys)};
        return true;
    case kKwObjectTypeVideoClip:
        r_list = {kVideoClipKeys, std::size(kVideoClipKeys)};
        return true;
    case kKwObjectTypeWidget:
        r_list = {nullptr, 0};
        return true;
    default:
        return false;
    }
}

// The property "name" reads: the short name, but the clips, which have no short form, their name.
uint32_t NamePropertyOf(const KwObject& object) {
    KwObjectTypeCode type = object.getType();
    return type == kKwObjectTypeAudioClip || type == kKwObjectTypeVideoClip ? kPropertyName
                                                                            : kPropertyShortName;
}

// Properties set before all others, in this order: the ones that others depend on (a rect before
// its width, the width before the height, a style before what it shapes).
struct PriorityRow {
    uint32_t id;
    const char* key;
};
constexpr PriorityRow kPriorityRows[] = {
    {259, "lockLocation"},
    {259, "lockLoc"},
    {263, "rectangle"},
    {263, "rect"},
    {273, "width"},
    {256, "height"},
    {456, "style"},
    {299, "textSize"},
    {309, "fileName"},
    {567, "listBehavior"},
    {570, "htmlText"},
    {568, "text"},
    {478, "menuHistory"},
    {247, "forePattern"},
    {247, "foregroundPattern"},
    {247, "textPattern"},
    {247, "thumbPattern"},
    {248, "backPattern"},
    {248, "backgroundPattern"},
    {248, "fillPat"},
    {249, "hilitePattern"},
    {249, "markerPattern"},
    {249, "thirdPattern"},
    {250, "borderPattern"},
    {251, "topPattern"},
    {252, "bottomPattern"},
    {253, "shadowPattern"},
    {254, "focusPattern"},
    {255, "patterns"},
};

// The property a key of the lists names: the word its first token is.
uint32_t PropertyOfKey(const char* key) {
    KwStringRef text = nullptr;
    if (!KwStringCreateWithCString(key, text))
        return 0;
    uint32_t property = KwPropertyWordOfText(text, false);
    KwValueRelease(text);
    return property;
}

bool IsPriorityProperty(uint32_t id) {
    return std::any_of(std::begin(kPriorityRows), std::end(kPriorityRows),
                       [id](const PriorityRow& row) { return row.id == id; });
}

// One property's read, its failure forgotten: true with a value to store.
bool ReadOne(KwExecContext& ctxt, KwObject& object, uint32_t part, uint32_t property,
             bool effective, KwValueRef& r_value) {
    r_value = nullptr;
    if (property == kPropertyShortName || property == kPropertyName) {
        if (KwNameIsEmpty(object.getName())) {
            r_value = KwValueRetain(kKwEmptyString);
            return true;
        }
        KwStringRef name = nullptr;
        object.getStringProperty(ctxt, part, property, effective, name);
        r_value = name;
    } else if (property != 0) {
        object.getValueProperty(ctxt, part, property, effective, r_value);
    }
    if (!ctxt.hasError() && r_value != nullptr)
        return true;
    ctxt.setStatus(kKwExecStatusNormal);
    if (r_value != nullptr)
        KwValueRelease(r_value);
    return false;
}

template <bool effective>
void getProperties(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    KwObject& object = KwObjectOfTarget(target);
    KeyList list;
    r_value = nullptr;
    if (!KeysOf(object, list))
        return;
    KwArrayRef array;
    if (!KwArrayCreateMutable(array)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    bool stored = true;
    {
        KwScopedRestore<uint32_t> locked(Kwerrorlock, Kwerrorlock + 1);
        for (size_t i = list.count; stored && i-- > 0;) {
            const char* key = list.keys[i];
            uint32_t property =
                std::string_view(key) == "name" ? NamePropertyOf(object) : PropertyOfKey(key);
            KwValueRef value = nullptr;
            if (!ReadOne(ctxt, object, KwPartOfTarget(target), property, effective, value))
                continue;
            stored = KwArrayStoreValue(array, false, KwNAME(key), value);
            KwValueRelease(value);
        }
    }
    KwArrayRef copy = nullptr;
    if (!stored || !KwArrayCopyAndRelease(array, copy)) {
        if (stored)
            KwValueRelease(array);
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    r_value = copy;
}

// An image that holds its own picture keeps it: an empty file name would throw the picture away,
// so it is applied only to an image that shows a file.
constexpr uint32_t kImageFlagShowsFile = 0x10000;
bool SkipsValue(const KwObject& object, uint32_t property, KwValueRef value) {
    return property == kPropertyFileName && object.getType() == kKwObjectTypeImage &&
           KwValueIsEmpty(value) && !object.getFlag(kImageFlagShowsFile);
}

// A property set from the array, its failure forgotten so that the others still go.
void SetOne(KwExecContext& ctxt, KwObject& object, uint32_t part, uint32_t property,
            KwValueRef value) {
    if (SkipsValue(object, property, value))
        return;
    KwExecValue exec;
    KwExecValueSetValueRef(exec, KwValueRetain(value));
    object.setProperty(ctxt, part, property, nullptr, false, exec);
    ctxt.setStatus(kKwExecStatusNormal);
}

void setProperties(KwExecContext& ctxt, const void* target, KwValueRef value) {
    if (KwValueGetTypeCode(value) != kKwValueTypeCodeArray) {
        if (!KwValueIsEmpty(value))
            ctxt.setStatus(kKwExecStatusError);
        return;
    }
    auto array = static_cast<KwArrayRef>(value);
    KwObject& object = KwObjectOfTarget(target);
    uint32_t part = KwPartOfTarget(target);
    KwScopedRestore<uint16_t> screen(Kwlockscreen, uint16_t(Kwlockscreen + 1));
    KwScopedRestore<uint32_t> locked(Kwerrorlock, Kwerrorlock + 1);
    for (const PriorityRow& row : kPriorityRows) {
        KwValueRef element = nullptr;
        KwArrayFetchResult found = KwArrayFetchValue(array, false, KwNAME(row.key), element);
        if (found.failed()) {
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
        if (found)
            SetOne(ctxt, object, part, row.id, element);
    }
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef element;
    while (KwArrayIterate(array, iterator, key, element)) {
        uint32_t property = KwPropertyWordOfText(KwNameGetString(key), false);
        if (property != 0 && property != kPropertyId && !IsPriorityProperty(property))
            SetOne(ctxt, object, part, property, element);
    }
    if (KwArrayIterationFailed(iterator))
        ctxt.setStatus(kKwExecStatusError);
}

const KwPropertyInfo kPropertiesArrayRows[] = {
    {kPropertyProperties, false, kKwPropertyTypeAny, nullptr,
     KwPropertyAccess(getProperties<false>), KwPropertyAccess(setProperties), true, false, 0},
    {kPropertyProperties, true, kKwPropertyTypeAny, nullptr, KwPropertyAccess(getProperties<true>),
     nullptr, true, false, 0},
};
} // namespace

const KwObjectPropertyTable kKwObjectPropertiesArrayTable = {
    &kKwObjectColorPropertyTable, uint32_t(sizeof kPropertiesArrayRows / sizeof kPropertiesArrayRows[0]),
    kPropertiesArrayRows};
