// The evaluation and store of property references.
#include "syntax/property.h"

#include <cstdio>

#include "base/exec-errors.h"
#include "objects/exec-interface-queries.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "exec/exec-date-time.h"
#include "exec/exec-files.h"
#include "objects/object-properties.h"
#include "objects/object.h"
#include "script/script-tokenizer.h"
#include "script/variable-ref.h"
#include "syntax/builtin-function-forms.h"
#include "syntax/engine-global-properties.h"
#include "text/field-range.h"
#include "text/field.h"

namespace {
// "name[key]" divided at the first "[" and the final "]", a key in double quotes unquoted;
// false when the text is not of that form.
bool divideKeyed(KwStringRef text, KwStringRef& r_name, KwStringRef& r_key) {
    uindex_t length = KwStringGetLength(text);
    uindex_t open;
    if (length == 0 || KwStringGetCharAtIndex(text, length - 1) != ']' ||
        !KwStringFirstIndexOfChar(text, '[', 0, kKwStringOptionExact, open))
        return false;
    uindex_t start = open + 1, count = length - 1 - start;
    if (count >= 2 && KwStringGetCharAtIndex(text, start) == '"' &&
        KwStringGetCharAtIndex(text, start + count - 1) == '"') {
        start++;
        count -= 2;
    }
    if (!KwStringCopySubstring(text, 0, open, r_name))
        return false;
    if (!KwStringCopySubstring(text, start, count, r_key)) {
        KwValueRelease(r_name);
        return false;
    }
    return true;
}

// The modifier forms of the date and time functions: a text routine told the kind, or a clock
// reading whose long form keeps the fraction.
struct ModifiedDateFunction {
    uint32_t id;
    void (*text)(KwExecContext& ctxt, uint32_t kind, KwStringRef& r_text);
    void (*number)(KwExecContext& ctxt, double& r_number);
    void (*long_number)(KwExecContext& ctxt, double& r_number);
};

constexpr ModifiedDateFunction kModifiedDateFunctions[] = {
    {50, KwDateTimeGetDate, nullptr, nullptr},
    {51, KwDateTimeGetDateFormat, nullptr, nullptr},
    {129, nullptr, KwDateTimeEvalMilliseconds, KwDateTimeGetLongMilliseconds},
    {131, KwDateTimeGetMonthNames, nullptr, nullptr},
    {191, nullptr, KwDateTimeEvalSeconds, KwDateTimeGetLongSeconds},
    {236, nullptr, KwDateTimeEvalTicks, KwDateTimeGetLongTicks},
    {237, KwDateTimeGetTime, nullptr, nullptr},
    {255, KwDateTimeGetWeekDayNames, nullptr, nullptr},
};
constexpr uint32_t kLongModifier = 3;
} // namespace

void KwProperty::fail(KwExecContext& ctxt, uint16_t error) {
    ctxt.setLineAndColumn(line, column);
    ctxt.throwError(error);
}

bool KwProperty::evalIndex(KwExecContext& ctxt, KwNameRef& r_index) {
    if (index_ == nullptr) {
        r_index = KwValueRetain(kKwEmptyName);
        return true;
    }
    if (ctxt.evalExprAsName(index_, kKwExecErrorPropertyKey, r_index))
        return true;
    ctxt.setLineAndColumn(line, column);
    return false;
}

bool KwProperty::resolve(KwExecContext& ctxt, uint32_t& r_which, KwNameRef& r_custom,
                         KwNameRef& r_index) {
    r_which = which_;
    r_custom = nullptr;
    if (which_ != kKwPropertyWhichByVariable) {
        if (!evalIndex(ctxt, r_index))
            return false;
        r_custom = custom_name_ != nullptr ? KwValueRetain(custom_name_) : nullptr;
        return true;
    }
    KwStringRef text;
    if (!ctxt.evalExprAsString(variable_, kKwExecErrorPropertyKey, text))
        return false;
    KwStringRef name = nullptr, key = nullptr;
    bool made = divideKeyed(text, name, key);
    if (!made) {
        name = KwValueRetain(text);
        key = KwValueRetain(kKwEmptyString);
        made = true;
    }
    KwValueRelease(text);
    uint32_t property = KwPropertyWordOfText(name, true);
    made = KwNameCreate(key, r_index) && (property != 0 || KwNameCreate(name, r_custom));
    KwValueRelease(name);
    KwValueRelease(key);
    if (!made) {
        fail(ctxt, kKwExecErrorPropertyKey);
        return false;
    }
    r_which = property != 0 ? property : kKwPropertyWhichCustom;
    return true;
}

bool KwProperty::resolveObject(KwExecContext& ctxt, KwObject*& r_object, uint32_t& r_part) {
    if (Kwpropertytargethooks.resolve == nullptr) {
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    return Kwpropertytargethooks.resolve(ctxt, target_, r_object, r_part) && r_object != nullptr;
}

bool KwProperty::ofTextRange(KwExecContext& ctxt, bool pad_missing, KwPropertyTextRange& r_range) {
    return target_ != nullptr && Kwpropertytargethooks.text_range != nullptr &&
           Kwpropertytargethooks.text_range(ctxt, target_, pad_missing, r_range);
}

// Only fields have rows for ranges of their text.
bool KwProperty::getOfTextRange(KwExecContext& ctxt, const KwPropertyTextRange& range,
                                uint32_t which, KwNameRef index, KwExecValue& r_value) {
    KwField* field = KwFieldFromObject(range.object);
    if (field == nullptr) {
        Kwexecutionerrors.addAt(kKwExecErrorPropertyNotGettable, 0, 0);
        return false;
    }
    return KwFieldGetRangeProperty(ctxt, *field, range.part, range.start, range.finish,
                                   range.whole_lines, which, index, effective_, r_value);
}

// A field's ranges have rows of their own; a button's lines have the rows that mark its menu
// items.
bool KwProperty::setOfTextRange(KwExecContext& ctxt, const KwPropertyTextRange& range,
                                uint32_t which, KwNameRef index, KwExecValue& x_value) {
    if (KwField* field = KwFieldFromObject(range.object))
        return KwFieldSetRangeProperty(ctxt, *field, range.part, range.start, range.finish,
                                       range.whole_lines, which, index, effective_, x_value);
    const KwPropertyInfo* row =
        KwObjectPropertyInfoLookup(range.object->getPropertyTable(), which,
                                   kKwChunkRowCharacters, effective_, false);
    if (row == nullptr || row->setter == nullptr) {
        KwExecValueRelease(x_value);
        Kwexecutionerrors.addAt(kKwExecErrorPropertyNotSettable, 0, 0);
        return false;
    }
    KwFieldRangeTarget target{range.object, range.part, nullptr, range.start, range.finish, false};
    KwExecStoreProperty(ctxt, *row, &target, x_value);
    return !ctxt.hasError();
}

// The modifier forms of the date and time functions, and of the listings: "the long files" and
// "the detailed folders" list in detail; "the working screenrects" lists the screens' working
// areas.
void KwProperty::evalFunction(KwExecContext& ctxt, KwExecValue& r_value) {
    for (const ModifiedDateFunction& function : kModifiedDateFunctions) {
        if (function.id != function_)
            continue;
        if (function.text != nullptr) {
            KwStringRef text = nullptr;
            function.text(ctxt, which_, text);
            KwHandOutAnswer(ctxt, text, r_value);
            return;
        }
        double number = 0;
        (which_ == kLongModifier ? function.long_number : function.number)(ctxt, number);
        KwHandOutAnswer(ctxt, number, r_value);
        return;
    }
    constexpr uint32_t kFunctionFolders = 54, kFunctionFiles = 70, kFunctionScreenRect = 186,
                       kFunctionScreenRects = 187;
    bool detailed = which_ == kLongModifier;
    KwStringRef list = nullptr;
    if (function_ == kFunctionFiles) {
        (detailed ? KwFilesGetDetailedFiles : KwFilesGetFiles)(ctxt, list);
    } else if (function_ == kFunctionFolders) {
        (detailed ? KwFilesGetDetailedFolders : KwFilesGetFolders)(ctxt, list);
    } else if (function_ == kFunctionScreenRect || function_ == kFunctionScreenRects) {
        KwInterfaceEvalScreenRect(ctxt, which_ >= 1000, function_ == kFunctionScreenRects,
                                  effective_, list);
    } else {
        fprintf(stderr, "KwProperty: ERROR bad function in eval\n");
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (!ctxt.hasError() && list != nullptr)
        KwExecValueSetValueRef(r_value, list);
    else if (list != nullptr)
        KwValueRelease(list);
}

void KwProperty::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    ctxt.setLineAndColumn(line, column);
    switch (kind_) {
    case Kind::kFunction:
        evalFunction(ctxt, r_value);
        return;
    case Kind::kGlobal: {
        KwNameRef key;
        if (!evalIndex(ctxt, key))
            return;
        const KwPropertyInfo* row =
            KwEngineGlobalPropertyInfoLookup(which_, effective_, !KwNameIsEmpty(key));
        if (row != nullptr && row->getter != nullptr)
            KwExecFetchProperty(ctxt, *row, key, r_value);
        else
            fail(ctxt, kKwExecErrorPropertyNotRead);
        KwValueRelease(key);
        return;
    }
    case Kind::kCount: {
        uint32_t count;
        if (Kwpropertytargethooks.count == nullptr ||
            !Kwpropertytargethooks.count(ctxt, target_, chunk_type_, chunk_qualifier_, count)) {
            fail(ctxt, kKwExecErrorPropertyNotRead);
            return;
        }
        r_value.type = kKwExecTypeUInt;
        r_value.payload.uintValue = count;
        return;
    }
    case Kind::kObject:
        break;
    }
    uint32_t which;
    KwNameRef custom, index;
    if (!resolve(ctxt, which, custom, index))
        return;
    KwObject* object = nullptr;
    uint32_t part = 0;
    bool read;
    KwPropertyTextRange range;
    if (which != kKwPropertyWhichCustom && ofTextRange(ctxt, false, range)) {
        read = getOfTextRange(ctxt, range, which, index, r_value);
    } else if (ctxt.hasError() || !resolveObject(ctxt, object, part)) {
        read = false;
    } else if (which == kKwPropertyWhichCustom) {
        bool keyed = !KwNameIsEmpty(index);
        KwNameRef set = keyed ? custom : object->getCustomPropertySetName();
        read = object->getCustomProperty(ctxt, set, keyed ? index : custom, nullptr, r_value);
    } else {
        read = object->getProperty(ctxt, part, which, index, effective_, r_value);
    }
    if (custom != nullptr)
        KwValueRelease(custom);
    KwValueRelease(index);
    if (!read)
        fail(ctxt, kKwExecErrorPropertyNotRead);
}

void KwProperty::set(KwExecContext& ctxt, KwExecValue& x_value) {
    ctxt.setLineAndColumn(line, column);
    if (kind_ != Kind::kObject) {
        KwNameRef key = nullptr;
        const KwPropertyInfo* row = nullptr;
        if (kind_ == Kind::kGlobal) {
            if (!evalIndex(ctxt, key)) {
                KwExecValueRelease(x_value);
                return;
            }
            row = KwEngineGlobalPropertyInfoLookup(which_, effective_, !KwNameIsEmpty(key));
        }
        if (row != nullptr && row->setter != nullptr) {
            KwExecStoreProperty(ctxt, *row, key, x_value);
        } else {
            KwExecValueRelease(x_value);
            fail(ctxt,
                 target_ != nullptr ? kKwExecErrorPropertyNotSet : kKwExecErrorGlobalNotSettable);
        }
        if (key != nullptr)
            KwValueRelease(key);
        return;
    }
    uint32_t which;
    KwNameRef custom, index;
    if (!resolve(ctxt, which, custom, index)) {
        KwExecValueRelease(x_value);
        return;
    }
    KwObject* object = nullptr;
    uint32_t part = 0;
    bool stored;
    KwPropertyTextRange range;
    if (which != kKwPropertyWhichCustom && ofTextRange(ctxt, true, range)) {
        stored = setOfTextRange(ctxt, range, which, index, x_value);
        object = range.object;
        x_value = KwExecValue{};
    } else if (ctxt.hasError() || !resolveObject(ctxt, object, part)) {
        stored = false;
    } else if (which == kKwPropertyWhichCustom) {
        bool keyed = !KwNameIsEmpty(index);
        KwNameRef set = keyed ? custom : object->getCustomPropertySetName();
        stored = object->setCustomProperty(ctxt, set, keyed ? index : custom, nullptr, x_value);
        which = KwObject::kKwPropertyIdCustomPropertySet;
    } else {
        stored = object->setProperty(ctxt, part, which, index, effective_, x_value);
        x_value = KwExecValue{};
    }
    if (stored)
        object->markPropertiesChanged(uint16_t(which));
    KwExecValueRelease(x_value);
    if (custom != nullptr)
        KwValueRelease(custom);
    KwValueRelease(index);
    if (!stored)
        fail(ctxt, kKwExecErrorPropertyNotSet);
}
