// The Engine module's information about the engine, the language and the running script.
#include "objects/exec-engine-environment.h"

#include <cstring>

#include "base/mode-hooks.h"
#include "base/name-constants.h"
#include "exec/exec-context.h"
#include "objects/message-path.h"
#include "objects/object.h"
#include "script/handler-list.h"
#include "script/handler.h"
#include "script/keyword-tables.h"
#include "script/script-constants.h"
#include "script/variable.h"
#include "system/system-interface.h"

namespace {

// The running context keeps going only when the list was made.
void Check(KwExecContext& ctxt, bool made) {
    if (!made)
        ctxt.setStatus(kKwExecStatusError);
}

// Builds a list of names: each appended with the delimiter before all but the first.
class NameList {
  public:
    explicit NameList(char delimiter) : delimiter_(delimiter) {
        made_ = KwStringCreateMutable(0, text_);
    }
    ~NameList() {
        if (text_ != nullptr)
            KwValueRelease(text_);
    }
    NameList(const NameList&) = delete;
    NameList& operator=(const NameList&) = delete;

    void add(KwStringRef name) {
        made_ = made_ && (first_ || KwStringAppendNativeChar(text_, delimiter_)) &&
                KwStringAppend(text_, name);
        first_ = false;
    }
    void addCString(const char* name) {
        KwStringRef text;
        made_ = made_ && KwStringCreateWithCString(name, text);
        if (made_) {
            add(text);
            KwValueRelease(text);
        }
    }
    // Hands the text out; false, nothing handed out, when any step failed.
    bool finish(KwStringRef& r_text) { return made_ && KwStringCopy(text_, r_text); }

  private:
    KwStringRef text_ = nullptr;
    char delimiter_;
    bool made_ = false;
    bool first_ = true;
};

void KeywordNames(KwExecContext& ctxt, uint32_t sub_table, KwKeywordTokenType type,
                  KwStringRef& r_names) {
    NameList names('\n');
    const KwKeywordRow* rows = kKwKeywordSubTables[sub_table];
    for (uint16_t i = 0; i < kKwKeywordSubTableCounts[sub_table]; i++)
        if (rows[i].token_type == type)
            names.addCString(rows[i].name);
    Check(ctxt, names.finish(r_names));
}

void AddVariableNames(NameList& names, KwVariable* (KwHandlerList::*get)(uint32_t) const,
                      uint32_t count, const KwHandlerList& list) {
    for (uint32_t i = 0; i < count; i++)
        names.add(KwNameGetString((list.*get)(i)->getName()));
}

// The script's locals, and for variable names a second line of the globals it declares: the
// names in reach of script run outside a handler.
void ScriptVariableNames(KwExecContext& ctxt, bool with_globals, KwStringRef& r_names) {
    NameList locals(',');
    NameList globals(',');
    if (const KwHandlerList* list = ctxt.getHandlerList()) {
        AddVariableNames(locals, &KwHandlerList::getScriptLocal, list->getScriptLocalCount(),
                         *list);
        AddVariableNames(globals, &KwHandlerList::getGlobal, list->getGlobalCount(), *list);
    }
    KwStringRef local_text = nullptr, global_text = nullptr;
    bool made = locals.finish(local_text);
    if (made && with_globals)
        made = globals.finish(global_text) &&
               KwStringFormat(r_names, "%@\n%@", local_text, global_text);
    else if (made)
        r_names = KwValueRetain(local_text);
    if (local_text != nullptr)
        KwValueRelease(local_text);
    if (global_text != nullptr)
        KwValueRelease(global_text);
    Check(ctxt, made);
}

void VariableNames(KwExecContext& ctxt, bool with_globals, KwStringRef& r_names) {
    if (KwHandler* handler = ctxt.getHandler()) {
        Check(ctxt, handler->getVariableNames(with_globals, r_names));
        return;
    }
    ScriptVariableNames(ctxt, with_globals, r_names);
}

void Target(KwExecContext& ctxt, bool contents, KwStringRef& r_target) {
    constexpr uint32_t kPropertyText = 568;
    KwObject* target = Kwtarget.getObject();
    if (target == nullptr) {
        r_target = KwValueRetain(kKwEmptyString);
        return;
    }
    uint32_t property = contents && target->getType() == kKwObjectTypeField
                            ? kPropertyText
                            : uint32_t(kKwNameFormName);
    KwStringRef value = nullptr;
    target->getStringProperty(ctxt, Kwtargetpart, property, false, value);
    if (value == nullptr || ctxt.hasError()) {
        if (value != nullptr)
            KwValueRelease(value);
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    r_target = value;
}

void SystemText(KwExecContext& ctxt, bool (KwSystemInterface::*get)(KwStringRef&),
                KwStringRef& r_text) {
    Check(ctxt, Kwsysteminterface != nullptr && (Kwsysteminterface->*get)(r_text));
}

void NameOfCString(KwExecContext& ctxt, const char* text, KwNameRef& r_name) {
    Check(ctxt, KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(text),
                                            uindex_t(strlen(text)), r_name));
}

} // namespace

void KwEngineEvalVersion(KwExecContext&, KwNameRef& r_version) {
    r_version = KwValueRetain(KwN_engineVersion);
}

void KwEngineEvalPlatform(KwExecContext& ctxt, KwNameRef& r_platform) {
#if defined(_WIN32)
    NameOfCString(ctxt, "Win32", r_platform);
#else
    NameOfCString(ctxt, "Linux", r_platform);
#endif
}

void KwEngineEvalEnvironment(KwExecContext& ctxt, KwNameRef& r_environment) {
    NameOfCString(ctxt, Kwmodehooks.getEnvironment(), r_environment);
}

void KwEngineEvalProcessor(KwExecContext& ctxt, KwNameRef& r_processor) {
    r_processor = Kwsysteminterface != nullptr ? Kwsysteminterface->getProcessor() : nullptr;
    Check(ctxt, r_processor != nullptr);
}

void KwEngineEvalMachine(KwExecContext& ctxt, KwStringRef& r_machine) {
    SystemText(ctxt, &KwSystemInterface::getMachine, r_machine);
}

void KwEngineEvalSystemVersion(KwExecContext& ctxt, KwStringRef& r_version) {
    SystemText(ctxt, &KwSystemInterface::getVersion, r_version);
}

void KwEngineEvalCommandNames(KwExecContext& ctxt, KwStringRef& r_names) {
    KeywordNames(ctxt, kKwKeywordSubTableCommand, kKwTokenTypeCommand, r_names);
}

void KwEngineEvalConstantNames(KwExecContext& ctxt, KwStringRef& r_names) {
    NameList names('\n');
    for (const KwScriptConstant& constant : kKwScriptConstants)
        names.addCString(constant.name);
    Check(ctxt, names.finish(r_names));
}

void KwEngineEvalFunctionNames(KwExecContext& ctxt, KwStringRef& r_names) {
    KeywordNames(ctxt, kKwKeywordSubTableFactor, kKwTokenTypeFunction, r_names);
}

void KwEngineEvalPropertyNames(KwExecContext& ctxt, KwStringRef& r_names) {
    KeywordNames(ctxt, kKwKeywordSubTableFactor, kKwTokenTypeProperty, r_names);
}

void KwEngineEvalGlobalNames(KwExecContext& ctxt, KwStringRef& r_names) {
    NameList names(',');
    for (KwVariable* global = KwVariableGetFirstGlobal(); global != nullptr;
         global = global->getNext())
        if (!global->isUnset())
            names.add(KwNameGetString(global->getName()));
    Check(ctxt, names.finish(r_names));
}

void KwEngineEvalLocalNames(KwExecContext& ctxt, KwStringRef& r_names) {
    VariableNames(ctxt, false, r_names);
}

void KwEngineEvalVariableNames(KwExecContext& ctxt, KwStringRef& r_names) {
    VariableNames(ctxt, true, r_names);
}

void KwEngineEvalTarget(KwExecContext& ctxt, KwStringRef& r_target) {
    Target(ctxt, false, r_target);
}

void KwEngineEvalTargetContents(KwExecContext& ctxt, KwStringRef& r_target) {
    Target(ctxt, true, r_target);
}
