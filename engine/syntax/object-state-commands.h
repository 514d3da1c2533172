// The commands that change one state of an object, and rename of files: hide, enable, disable,
// hilite, unhilite and rename.
#pragma once

#include "objects/object-and-part.h"
#include "script/statement.h"

class KwChunk;

// "hide <object>" and "hide message box". The forms of groups, the menu bar, the task bar and
// pictures, and a visual effect clause, are refused at the parse until they are built.
class KwHide : public KwStatement {
  public:
    ~KwHide() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwChunk* object_ = nullptr;
    bool message_box_ = false; // "hide message box"
};

// "enable", "disable", "hilite", "unhilite" and "dehilite" of a chunk list, of which only the
// first chunk is acted on. A text chunk names a menu item of a button; no other object has
// them (145).
class KwEnable : public KwStatement {
  public:
    explicit KwEnable(uint32_t command_id);
    ~KwEnable() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    void execMenuItem(KwExecContext& ctxt, KwObjectAndPart object);

    KwChunk* objects_ = nullptr;
    bool hilite_ = false; // the hilite property, else the disabled property
    bool value_ = false;  // true for disable and hilite
};

// "record pause", "record resume", and "record [sound] [file] <file>".
class KwRecord : public KwStatement {
  public:
    ~KwRecord() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* file_ = nullptr;
    bool pause_ = false;
};

// "rename [file] [folder] <source> [to] <destination>".
class KwRename : public KwStatement {
  public:
    ~KwRename() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwExpression* source_ = nullptr;
    KwExpression* destination_ = nullptr;
};
