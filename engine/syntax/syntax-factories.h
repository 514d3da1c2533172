// The syntax factories: keyword ids to new, unparsed statement, operator and function nodes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

class KwStatement;
class KwExpression;

// A command id (token type 4 of the command sub-table, or a declaration id of the handler
// sub-table) to its statement. Ids without a command go to the installer mode's hook, and then to
// a bare KwStatement. Null only when memory runs out.
KwStatement* KwSyntaxNewStatement(uint32_t id);
// An operator id (1-29) to its node with its precedence rank set; other ids give a bare
// KwExpression of factor rank. Null only when memory runs out.
KwExpression* KwSyntaxNewOperator(uint32_t id);
// A function id (token type 15 of the factor sub-table) to its node; null for an id without a
// class (the template words, 181, 256, ids past 278) or when memory runs out.
KwExpression* KwSyntaxNewFunction(uint32_t id);

// The class a command, operator or function id makes, by name; null when the id has none.
const char* KwSyntaxStatementClassName(uint32_t id);
const char* KwSyntaxOperatorClassName(uint32_t id);
const char* KwSyntaxFunctionClassName(uint32_t id);

// One row of a factory table. create is null while the class is not built: the factory then
// makes a placeholder node that remembers the id and class name and refuses to parse. Classes
// that several ids share with a flag take the id (KwSyntaxNew... passes it).
template <typename Node> struct KwSyntaxClassRow {
    uint32_t id;
    const char* class_name;
    Node* (*create)(uint32_t id);
};

struct KwSyntaxOperatorRow {
    uint32_t id;
    const char* class_name;
    uint32_t rank;
    KwExpression* (*create)(uint32_t id);
};

// The creator of a class whose constructor takes no argument, for a table row's create field.
template <typename Node, typename Base> Base* KwSyntaxMake(uint32_t) {
    return new (std::nothrow) Node;
}

// The row of a table sorted by id for the id, or null. Most tables number their rows from 1
// without a gap, so the row is first looked for at its index.
template <typename Row, size_t count>
const Row* KwSyntaxFindRow(const Row (&rows)[count], uint32_t id) {
    if (id >= 1 && id <= count && rows[id - 1].id == id)
        return &rows[id - 1];
    const Row* end = rows + count;
    const Row* row =
        std::lower_bound(rows, end, id, [](const Row& r, uint32_t key) { return r.id < key; });
    return row != end && row->id == id ? row : nullptr;
}

// A node of a family class made for the member row of the id; null when the id has no row or
// memory runs out. The row outlives the node (the families' tables are constant).
template <typename Node, typename Row, size_t count>
KwExpression* KwSyntaxMakeMember(const Row (&rows)[count], uint32_t id) {
    const Row* row = KwSyntaxFindRow(rows, id);
    return row != nullptr ? new (std::nothrow) Node(*row) : nullptr;
}

// The class name of the id's row, or null when the table has no row for it.
template <typename Row, size_t count>
const char* KwSyntaxRowClassName(const Row (&rows)[count], uint32_t id) {
    const Row* row = KwSyntaxFindRow(rows, id);
    return row != nullptr ? row->class_name : nullptr;
}
