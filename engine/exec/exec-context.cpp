// The execution context: copies and the release of what it owns (its delimiters, a held operand).
#include "exec/exec-context.h"

#include <initializer_list>

// The delegated constructor sets the slots to null and the held operand to none first, which
// assign relies on: replace releases whatever a slot already holds.
KwExecContext::KwExecContext(const KwExecContext& other)
    : KwExecContext(other.object_, other.handler_list_, other.handler_) {
    assign(other);
}

// Leaves the delimiter slots pointing at what it released, so it may run only as the context ends;
// a second call would release them twice.
void KwExecContext::releaseOwned() {
    if (held_value_.type != kKwExecTypeNone)
        KwExecValueRelease(held_value_);
    for (KwStringRef delimiter :
         {item_delimiter_, column_delimiter_, line_delimiter_, row_delimiter_})
        if (delimiter != nullptr)
            KwValueRelease(delimiter);
}

void KwExecContext::replace(KwStringRef& x_slot, KwStringRef value) {
    KwStringRef old = x_slot;
    // Retained before the release, in case they are the same.
    x_slot = value != nullptr ? KwValueRetain(value) : nullptr;
    // Never goes back to false: after a comma is set and then null, the flag stays true and the
    // destructor's release finds only null slots to skip.
    owns_delimiters_ = owns_delimiters_ || value != nullptr;
    if (old != nullptr)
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
    // A plain pointer copy would leave two contexts releasing one reference. A null in other drops
    // this context's own delimiter, returning it to the default.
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
