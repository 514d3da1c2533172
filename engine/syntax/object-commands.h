// The commands that change the object tree: create (also "new"), clone, define and undefine,
// delete (also "clear"), copy and cut, paste, undo and redo, group and ungroup, and replace.
#pragma once

#include "foundation.h"
#include "script/statement.h"

class KwChunk;
class KwVariableRef;

// "create [invisible] <kind> [<name>] [in <group> | with <group>]", "create folder <path>",
// "create alias <path> to [file|folder] <target>", "create script only stack [<name>]",
// "create widget [<name>] as <kind> [in <group>]".
class KwCreate : public KwStatement {
  public:
    ~KwCreate() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    void execObject(KwExecContext& ctxt, KwStringRef name);

    KwExpression* name_ = nullptr;
    KwExpression* target_ = nullptr;
    KwExpression* kind_ = nullptr;
    KwChunk* container_ = nullptr;
    uint32_t object_kind_ = 0; // a chunk word's id; 0 for none
    bool folder_ = false;
    bool visible_ = true;
    bool alias_ = false;
    bool script_only_ = false;
};

// "clone [invisible] <object> [as <name>]".
class KwClone : public KwStatement {
  public:
    ~KwClone() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwChunk* object_ = nullptr;
    KwExpression* name_ = nullptr;
    bool visible_ = true;
};

// "define" and "undefine" <word> [of|on] <object>: read and kept for old scripts; they do nothing.
class KwDefine : public KwStatement {
  public:
    ~KwDefine() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext&) override {}

  private:
    KwChunk* object_ = nullptr;
};

// "delete" and "clear": a variable ("delete local x"), a file, folder or url, text chunks of
// variables, objects, or the selection.
class KwDelete : public KwStatement {
  public:
    ~KwDelete() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    void execVariableChunks(KwExecContext& ctxt);
    void execObjects(KwExecContext& ctxt);
    void execObjectTextChunks(KwExecContext& ctxt);

    KwExpression* path_ = nullptr;
    KwChunk* chunks_ = nullptr;
    KwVariableRef* variable_ = nullptr;
    bool url_ = false;
    bool session_ = false;
};

// "copy" and "cut" <objects> [to <container>]: into the container, else onto the engine's own
// clipboard.
class KwCopy : public KwStatement {
  public:
    explicit KwCopy(bool cut) : cut_(cut) {}
    ~KwCopy() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;
    bool isCut() const { return cut_; }

  private:
    KwChunk* chunks_ = nullptr;
    KwChunk* target_ = nullptr;
    bool cut_;
};

// "paste": the objects on the engine's clipboard onto the default stack's current card.
class KwPaste : public KwStatement {
  public:
    void exec(KwExecContext& ctxt) override;
};

// "undo": the last recorded edit. "redo" parses and does nothing.
class KwUndo : public KwStatement {
  public:
    void exec(KwExecContext& ctxt) override;
};

class KwRedo : public KwStatement {
  public:
    void exec(KwExecContext&) override {}
};

// "group <controls>": the controls of one card into a group.
class KwGroupCommand : public KwStatement {
  public:
    ~KwGroupCommand() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwChunk* controls_ = nullptr;
};

// "ungroup <group>".
class KwUngroup : public KwStatement {
  public:
    ~KwUngroup() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwChunk* group_ = nullptr;
};

// "replace <pattern> [with] <replacement> [in] <container> [replacing|preserving styles]".
class KwReplace : public KwStatement {
  public:
    ~KwReplace() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* pattern_ = nullptr;
    KwExpression* replacement_ = nullptr;
    KwChunk* container_ = nullptr;
    uint32_t style_mode_ = 0; // 1 replacing, 2 preserving styles
};
