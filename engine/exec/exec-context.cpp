// The execution context: construction, copies and its owned delimiters.
#include "exec/exec-context.h"

KwExecContext::KwExecContext(KwObject* object, KwHandlerList* handler_list, KwHandler* handler)
    : object_(object), handler_list_(handler_list), handler_(handler),
      item_delimiter_(KwValueRetain(kKwStringComma)),
      column_delimiter_(KwValueRetain(kKwStringTab)),
      line_delimiter_(KwValueRetain(kKwStringNewLine)),
      row_delimiter_(KwValueRetain(kKwStringNewLine)) {}

KwExecContext::KwExecContext(const KwExecContext& other)
    : KwExecContext(other.object_, other.handler_list_, other.handler_) {
    assign(other);
}

KwExecContext::~KwExecContext() {
    KwExecValueRelease(held_value_);
    KwValueRelease(item_delimiter_);
    KwValueRelease(column_delimiter_);
    KwValueRelease(line_delimiter_);
    KwValueRelease(row_delimiter_);
}

void KwExecContext::replace(KwStringRef& x_slot, KwStringRef value) {
    KwStringRef old = x_slot;
    x_slot = KwValueRetain(value); // retained before the release, in case they are the same
    KwValueRelease(old);
}

void KwExecContext::assign(const KwExecContext& other) {
    if (&other == this)
        return;
    status_ = other.status_;
    object_ = other.object_;
    parent_script_ = other.parent_script_;
    handler_list_ = other.handler_list_;
    handler_ = other.handler_;
    replace(item_delimiter_, other.item_delimiter_);
    replace(column_delimiter_, other.column_delimiter_);
    replace(line_delimiter_, other.line_delimiter_);
    replace(row_delimiter_, other.row_delimiter_);
    number_format_ = other.number_format_;
    century_cut_off_ = other.century_cut_off_;
    line_ = other.line_;
    column_ = other.column_;
    string_options_ = other.string_options_;
    flags_ = other.flags_;
}
