// The fetch and store of a property row by its type, and the text form of sets.
#include "exec/exec-property-types.h"

#include <cstring>
#include <new>

#include "base/exec-errors.h"
#include "exec/exec-context.h"

namespace {
template <typename Signature> Signature accessor(KwPropertyAccessor function) {
    return reinterpret_cast<Signature>(function);
}

// Consumes the value; false (the status error) when it does not convert.
bool convert(KwExecContext& ctxt, KwExecValue& x_value, KwExecType type, KwExecValuePayload& r_to) {
    KwExecValue from = x_value;
    x_value = KwExecValue{};
    return KwExecValueConvert(ctxt, from.type, from.payload, type, r_to) && !ctxt.hasError();
}

void setUInt(KwExecValue& r_value, uint32_t number) {
    r_value.type = kKwExecTypeUInt;
    r_value.payload.uintValue = number;
}

void setInt(KwExecValue& r_value, int32_t number) {
    r_value.type = kKwExecTypeInt;
    r_value.payload.intValue = number;
}

// A null string reads as the empty one.
void setString(KwExecValue& r_value, KwStringRef string) {
    KwExecValueSetValueRef(r_value, string != nullptr ? string : KwValueRetain(kKwEmptyString));
}

// The empty value stands for "no value" in the optional types: a none, an empty value reference
// or null (an empty string is a value: it reads as 0).
bool isNoValue(const KwExecValue& value) {
    if (value.type == kKwExecTypeNone)
        return true;
    return value.type == kKwExecTypeValueRef &&
           (value.payload.valueRef == nullptr || value.payload.valueRef == kKwNull);
}

bool storeUInt(KwExecContext& ctxt, KwExecValue& x_value, uint32_t maximum, uint32_t& r_number) {
    KwExecValuePayload number;
    if (!convert(ctxt, x_value, kKwExecTypeUInt, number))
        return false;
    if (number.uintValue > maximum) {
        ctxt.throwError(kKwExecErrorPropertyOutOfRange);
        return false;
    }
    r_number = number.uintValue;
    return true;
}

bool storeInt(KwExecContext& ctxt, KwExecValue& x_value, int32_t minimum, int32_t maximum,
              int32_t& r_number) {
    KwExecValuePayload number;
    if (!convert(ctxt, x_value, kKwExecTypeInt, number))
        return false;
    if (number.intValue < minimum || number.intValue > maximum) {
        ctxt.throwError(kKwExecErrorPropertyOutOfRange);
        return false;
    }
    r_number = number.intValue;
    return true;
}

void fetchStringLines(KwExecContext& ctxt, const KwPropertyInfo& row, const void* target,
                      KwExecValue& r_value) {
    uint32_t count = 0;
    KwStringRef* lines = nullptr;
    accessor<void (*)(KwExecContext&, const void*, uint32_t&, KwStringRef*&)>(row.getter)(
        ctxt, target, count, lines);
    KwListRef list = nullptr;
    bool made = !ctxt.hasError() && KwListCreateMutable('\n', list);
    for (uint32_t i = 0; made && i < count; ++i)
        made = KwListAppend(list, lines[i]);
    KwStringRef text = nullptr;
    if (made && KwListCopyAsStringAndRelease(list, text))
        KwExecValueSetValueRef(r_value, text);
    else if (list != nullptr)
        KwValueRelease(list);
    if (!made && !ctxt.hasError())
        ctxt.setStatus(kKwExecStatusError);
    for (uint32_t i = 0; i < count; ++i)
        KwValueRelease(lines[i]);
    delete[] lines;
}

// Every piece between line feeds is an item, an empty one after a final line feed included;
// the empty text has none.
bool splitLines(KwStringRef text, uint32_t& r_count, KwStringRef*& r_lines) {
    uindex_t length = KwStringGetLength(text);
    uint32_t count = 0;
    if (length != 0) {
        count = 1;
        for (uindex_t i = 0; i < length; ++i)
            if (KwStringGetCharAtIndex(text, i) == '\n')
                count++;
    }
    KwStringRef* lines = new (std::nothrow) KwStringRef[count == 0 ? 1 : count]();
    if (lines == nullptr)
        return false;
    uindex_t start = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uindex_t end;
        if (!KwStringFirstIndexOfChar(text, '\n', start, kKwStringOptionExact, end))
            end = length;
        if (!KwStringCopySubstring(text, start, end - start, lines[i])) {
            for (uint32_t j = 0; j < i; ++j)
                KwValueRelease(lines[j]);
            delete[] lines;
            return false;
        }
        start = end + 1;
    }
    r_count = count;
    r_lines = lines;
    return true;
}

void storeStringLines(KwExecContext& ctxt, const KwPropertyInfo& row, const void* target,
                      KwExecValue& x_value) {
    KwExecValuePayload text;
    if (!convert(ctxt, x_value, kKwExecTypeStringRef, text))
        return;
    uint32_t count = 0;
    KwStringRef* lines = nullptr;
    bool split = splitLines(text.stringRef, count, lines);
    KwValueRelease(text.stringRef);
    if (!split) {
        ctxt.throwError(kKwExecErrorPropertyList);
        return;
    }
    accessor<void (*)(KwExecContext&, const void*, uint32_t, const KwStringRef*)>(row.setter)(
        ctxt, target, count, lines);
    for (uint32_t i = 0; i < count; ++i)
        KwValueRelease(lines[i]);
    delete[] lines;
}

// The record lives on the stack for the common small types; larger ones are allocated.
class CustomRecord {
  public:
    explicit CustomRecord(const KwCustomTypeRecord& type)
        : data_(type.size <= sizeof(local_) ? local_
                                            : new (std::nothrow) unsigned char[type.size]()) {}
    ~CustomRecord() {
        if (data_ != local_)
            delete[] data_;
    }
    CustomRecord(const CustomRecord&) = delete;
    CustomRecord& operator=(const CustomRecord&) = delete;
    void* get() { return data_; }

  private:
    alignas(8) unsigned char local_[64] = {};
    unsigned char* data_;
};

void fetchCustom(KwExecContext& ctxt, const KwPropertyInfo& row, const void* target,
                 KwExecValue& r_value) {
    const auto& type = *static_cast<const KwCustomTypeRecord*>(row.type_info);
    CustomRecord record(type);
    if (record.get() == nullptr) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    accessor<void (*)(KwExecContext&, const void*, void*)>(row.getter)(ctxt, target, record.get());
    if (ctxt.hasError())
        return;
    KwStringRef text = nullptr;
    type.format(ctxt, record.get(), text);
    if (!ctxt.hasError())
        setString(r_value, text);
    else if (text != nullptr)
        KwValueRelease(text);
    if (type.free != nullptr)
        type.free(ctxt, record.get());
}

void storeCustom(KwExecContext& ctxt, const KwPropertyInfo& row, const void* target,
                 KwExecValue& x_value) {
    const auto& type = *static_cast<const KwCustomTypeRecord*>(row.type_info);
    KwExecValuePayload text;
    if (!convert(ctxt, x_value, kKwExecTypeStringRef, text))
        return;
    CustomRecord record(type);
    if (record.get() == nullptr) {
        KwValueRelease(text.stringRef);
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    type.parse(ctxt, text.stringRef, record.get());
    KwValueRelease(text.stringRef);
    if (!ctxt.hasError())
        accessor<void (*)(KwExecContext&, const void*, const void*)>(row.setter)(ctxt, target,
                                                                                 record.get());
    if (type.free != nullptr)
        type.free(ctxt, record.get());
}
} // namespace

void KwExecFetchProperty(KwExecContext& ctxt, const KwPropertyInfo& row, const void* target,
                         KwExecValue& r_value) {
    switch (row.type) {
    case kKwPropertyTypeAny: {
        KwValueRef value = nullptr;
        accessor<void (*)(KwExecContext&, const void*, KwValueRef&)>(row.getter)(ctxt, target,
                                                                                 value);
        if (!ctxt.hasError())
            KwExecValueSetValueRef(r_value,
                                   value != nullptr ? value : KwValueRetain(kKwEmptyString));
        else if (value != nullptr)
            KwValueRelease(value);
        return;
    }
    case kKwPropertyTypeBool: {
        bool flag = false;
        accessor<void (*)(KwExecContext&, const void*, bool&)>(row.getter)(ctxt, target, flag);
        if (!ctxt.hasError()) {
            r_value.type = kKwExecTypeBool;
            r_value.payload.boolValue = flag;
        }
        return;
    }
    case kKwPropertyTypeInt16:
    case kKwPropertyTypeInt32: {
        int32_t number = 0;
        accessor<void (*)(KwExecContext&, const void*, int32_t&)>(row.getter)(ctxt, target, number);
        if (!ctxt.hasError())
            setInt(r_value, number);
        return;
    }
    case kKwPropertyTypeUInt16:
    case kKwPropertyTypeUInt32: {
        uint32_t number = 0;
        accessor<void (*)(KwExecContext&, const void*, uint32_t&)>(row.getter)(ctxt, target,
                                                                               number);
        if (!ctxt.hasError())
            setUInt(r_value, number);
        return;
    }
    case kKwPropertyTypeDouble: {
        double number = 0;
        accessor<void (*)(KwExecContext&, const void*, double&)>(row.getter)(ctxt, target, number);
        if (!ctxt.hasError()) {
            r_value.type = kKwExecTypeDouble;
            r_value.payload.doubleValue = number;
        }
        return;
    }
    case kKwPropertyTypeString:
    case kKwPropertyTypeOptionalString: {
        KwStringRef string = nullptr;
        accessor<void (*)(KwExecContext&, const void*, KwStringRef&)>(row.getter)(ctxt, target,
                                                                                  string);
        if (!ctxt.hasError())
            setString(r_value, string);
        else if (string != nullptr)
            KwValueRelease(string);
        return;
    }
    case kKwPropertyTypeRectangle: {
        KwRectangle rectangle{};
        accessor<void (*)(KwExecContext&, const void*, KwRectangle&)>(row.getter)(ctxt, target,
                                                                                  rectangle);
        if (!ctxt.hasError()) {
            r_value.type = kKwExecTypeRectangle;
            r_value.payload.rectangle = rectangle;
        }
        return;
    }
    case kKwPropertyTypePoint: {
        KwPoint point{};
        accessor<void (*)(KwExecContext&, const void*, KwPoint&)>(row.getter)(ctxt, target, point);
        if (!ctxt.hasError()) {
            r_value.type = kKwExecTypePoint;
            r_value.payload.point = point;
        }
        return;
    }
    case kKwPropertyTypeSet: {
        uint32_t bits = 0;
        accessor<void (*)(KwExecContext&, const void*, uint32_t&)>(row.getter)(ctxt, target, bits);
        if (!ctxt.hasError())
            KwExecFormatSet(ctxt, *static_cast<const KwSetTypeRecord*>(row.type_info), bits,
                            r_value);
        return;
    }
    case kKwPropertyTypeEnum: {
        int32_t value = 0;
        accessor<void (*)(KwExecContext&, const void*, int32_t&)>(row.getter)(ctxt, target, value);
        if (!ctxt.hasError())
            KwExecFormatEnum(ctxt, *static_cast<const KwEnumTypeInfo*>(row.type_info), value,
                             r_value);
        return;
    }
    case kKwPropertyTypeCustom:
        fetchCustom(ctxt, row, target, r_value);
        return;
    case kKwPropertyTypeOptionalUInt16:
    case kKwPropertyTypeOptionalUInt32: {
        uint32_t storage = 0;
        uint32_t* number = &storage;
        accessor<void (*)(KwExecContext&, const void*, uint32_t*&)>(row.getter)(ctxt, target,
                                                                                number);
        if (ctxt.hasError())
            return;
        if (number == nullptr)
            setString(r_value, nullptr);
        else
            setUInt(r_value, *number);
        return;
    }
    case kKwPropertyTypeOptionalEnum: {
        int32_t storage = 0;
        int32_t* value = &storage;
        accessor<void (*)(KwExecContext&, const void*, int32_t*&)>(row.getter)(ctxt, target, value);
        if (ctxt.hasError())
            return;
        if (value == nullptr)
            setString(r_value, nullptr);
        else
            KwExecFormatEnum(ctxt, *static_cast<const KwEnumTypeInfo*>(row.type_info), *value,
                             r_value);
        return;
    }
    case kKwPropertyTypeStringLines:
        fetchStringLines(ctxt, row, target, r_value);
        return;
    }
}

void KwExecStoreProperty(KwExecContext& ctxt, const KwPropertyInfo& row, const void* target,
                         KwExecValue& x_value) {
    switch (row.type) {
    case kKwPropertyTypeAny: {
        KwExecValuePayload value;
        if (!convert(ctxt, x_value, kKwExecTypeValueRef, value))
            return;
        accessor<void (*)(KwExecContext&, const void*, KwValueRef)>(row.setter)(ctxt, target,
                                                                                value.valueRef);
        KwValueRelease(value.valueRef);
        return;
    }
    case kKwPropertyTypeBool: {
        KwExecValuePayload flag;
        if (convert(ctxt, x_value, kKwExecTypeBool, flag))
            accessor<void (*)(KwExecContext&, const void*, bool)>(row.setter)(ctxt, target,
                                                                              flag.boolValue);
        return;
    }
    case kKwPropertyTypeInt16:
    case kKwPropertyTypeInt32: {
        bool narrow = row.type == kKwPropertyTypeInt16;
        int32_t number;
        if (storeInt(ctxt, x_value, narrow ? -32768 : INT32_MIN, narrow ? 32767 : INT32_MAX,
                     number))
            accessor<void (*)(KwExecContext&, const void*, int32_t)>(row.setter)(ctxt, target,
                                                                                 number);
        return;
    }
    case kKwPropertyTypeUInt16:
    case kKwPropertyTypeUInt32: {
        uint32_t number;
        if (storeUInt(ctxt, x_value, row.type == kKwPropertyTypeUInt16 ? 65535 : UINT32_MAX,
                      number))
            accessor<void (*)(KwExecContext&, const void*, uint32_t)>(row.setter)(ctxt, target,
                                                                                  number);
        return;
    }
    case kKwPropertyTypeDouble: {
        KwExecValuePayload number;
        if (convert(ctxt, x_value, kKwExecTypeDouble, number))
            accessor<void (*)(KwExecContext&, const void*, double)>(row.setter)(ctxt, target,
                                                                                number.doubleValue);
        return;
    }
    case kKwPropertyTypeString:
    case kKwPropertyTypeOptionalString: {
        KwExecValuePayload text;
        if (!convert(ctxt, x_value, kKwExecTypeStringRef, text))
            return;
        accessor<void (*)(KwExecContext&, const void*, KwStringRef)>(row.setter)(ctxt, target,
                                                                                 text.stringRef);
        KwValueRelease(text.stringRef);
        return;
    }
    case kKwPropertyTypeRectangle: {
        KwExecValuePayload rectangle;
        if (convert(ctxt, x_value, kKwExecTypeRectangle, rectangle))
            accessor<void (*)(KwExecContext&, const void*, KwRectangle)>(row.setter)(
                ctxt, target, rectangle.rectangle);
        return;
    }
    case kKwPropertyTypePoint: {
        KwExecValuePayload point;
        if (convert(ctxt, x_value, kKwExecTypePoint, point))
            accessor<void (*)(KwExecContext&, const void*, KwPoint)>(row.setter)(ctxt, target,
                                                                                 point.point);
        return;
    }
    case kKwPropertyTypeSet: {
        uint32_t bits = 0;
        KwExecParseSet(ctxt, *static_cast<const KwSetTypeRecord*>(row.type_info), x_value, bits);
        if (!ctxt.hasError())
            accessor<void (*)(KwExecContext&, const void*, uint32_t)>(row.setter)(ctxt, target,
                                                                                  bits);
        return;
    }
    case kKwPropertyTypeEnum: {
        int32_t value = 0;
        KwExecParseEnum(ctxt, *static_cast<const KwEnumTypeInfo*>(row.type_info), x_value, value);
        if (!ctxt.hasError())
            accessor<void (*)(KwExecContext&, const void*, int32_t)>(row.setter)(ctxt, target,
                                                                                 value);
        return;
    }
    case kKwPropertyTypeCustom:
        storeCustom(ctxt, row, target, x_value);
        return;
    case kKwPropertyTypeOptionalUInt16:
    case kKwPropertyTypeOptionalUInt32: {
        auto setter = accessor<void (*)(KwExecContext&, const void*, const uint32_t*)>(row.setter);
        if (isNoValue(x_value)) {
            KwExecValueRelease(x_value);
            setter(ctxt, target, nullptr);
            return;
        }
        uint32_t number;
        if (storeUInt(ctxt, x_value, row.type == kKwPropertyTypeOptionalUInt16 ? 65535 : UINT32_MAX,
                      number))
            setter(ctxt, target, &number);
        return;
    }
    case kKwPropertyTypeOptionalEnum: {
        auto setter = accessor<void (*)(KwExecContext&, const void*, const int32_t*)>(row.setter);
        if (isNoValue(x_value)) {
            KwExecValueRelease(x_value);
            setter(ctxt, target, nullptr);
            return;
        }
        int32_t value = 0;
        KwExecParseEnum(ctxt, *static_cast<const KwEnumTypeInfo*>(row.type_info), x_value, value);
        if (!ctxt.hasError())
            setter(ctxt, target, &value);
        return;
    }
    case kKwPropertyTypeStringLines:
        storeStringLines(ctxt, row, target, x_value);
        return;
    }
    KwExecValueRelease(x_value);
}

void KwPropertyAccessorCheck(KwExecContext& ctxt, bool done) {
    if (!done)
        ctxt.setStatus(kKwExecStatusError);
}

void KwExecFormatSet(KwExecContext& ctxt, const KwSetTypeRecord& type, uint32_t bits,
                     KwExecValue& r_value) {
    KwListRef list;
    if (!KwListCreateMutable(',', list)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    bool made = true;
    for (uint32_t i = 0; made && i < type.row_count; ++i)
        if ((bits & (1u << type.rows[i].bit)) != 0)
            made = KwListAppendNativeChars(list, reinterpret_cast<const char_t*>(type.rows[i].name),
                                           uindex_t(strlen(type.rows[i].name)));
    KwStringRef text;
    if (!made || !KwListCopyAsStringAndRelease(list, text)) {
        KwValueRelease(list);
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    KwExecValueSetValueRef(r_value, text);
}

void KwExecParseSet(KwExecContext& ctxt, const KwSetTypeRecord& type, KwExecValue& x_value,
                    uint32_t& r_bits) {
    KwExecValuePayload text;
    if (!convert(ctxt, x_value, kKwExecTypeStringRef, text))
        return;
    uint32_t bits = 0;
    uindex_t length = KwStringGetLength(text.stringRef);
    for (uindex_t start = 0; start <= length && length != 0;) {
        uindex_t end;
        if (!KwStringFirstIndexOfChar(text.stringRef, ',', start, kKwStringOptionExact, end))
            end = length;
        KwStringRef item;
        if (!KwStringCopySubstring(text.stringRef, start, end - start, item)) {
            KwValueRelease(text.stringRef);
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
        for (uint32_t i = 0; i < type.row_count; ++i)
            if (KwStringIsEqualToCString(item, type.rows[i].name, kKwStringOptionExact)) {
                bits |= 1u << type.rows[i].bit;
                break;
            }
        KwValueRelease(item);
        start = end + 1;
    }
    KwValueRelease(text.stringRef);
    r_bits = bits;
}
