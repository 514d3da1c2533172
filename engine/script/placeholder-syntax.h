// Placeholder nodes: what the factories make for a keyword whose syntax class is not built yet.
#pragma once

#include "script/expression.h"
#include "script/statement.h"

// Remembers the keyword id and the class name the id stands for; its parse always fails, so a
// script that uses the keyword is refused rather than silently doing nothing.
class KwPlaceholderStatement : public KwStatement {
  public:
    KwPlaceholderStatement(uint32_t id, const char* class_name) : id(id), class_name(class_name) {}
    uint32_t parse(KwScriptTokenizer& sp) override;
    uint32_t getId() const { return id; }
    const char* getClassName() const { return class_name; }

  private:
    uint32_t id;
    const char* class_name;
};

class KwPlaceholderExpression : public KwExpression {
  public:
    KwPlaceholderExpression(uint32_t id, const char* class_name, uint32_t node_rank)
        : id(id), class_name(class_name) {
        rank = node_rank;
    }
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    uint32_t getId() const { return id; }
    const char* getClassName() const { return class_name; }

  private:
    uint32_t id;
    const char* class_name;
};
