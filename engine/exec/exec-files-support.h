// What the Files module's routines share: the names of an open-file or open-process table.
#pragma once

#include "exec/exec-context.h"
#include "foundation.h"

// The rows' names in their order, one a line; the status error when the list cannot be made.
template <typename Rows>
void KwFilesListRowNames(KwExecContext& ctxt, const Rows& rows, KwStringRef& r_list) {
    KwListRef names;
    if (!KwListCreateMutable('\n', names)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    bool listed = true;
    for (const auto& row : rows)
        listed = listed && KwListAppend(names, row.name);
    if (!listed || !KwListCopyAsStringAndRelease(names, r_list)) {
        KwValueRelease(names);
        ctxt.setStatus(kKwExecStatusError);
    }
}
