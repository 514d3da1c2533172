/* A test external of the versioned interface: handlers that read their parameters in the
 * interface's types, dispatch messages and set "it". It also exports a callback table, which the
 * engine must not use: the versioned interface comes first. */
#include "externals/external-interface.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const KwExternalInterface* s_engine;

/* What the engine did to the library, for the tests to read. */
int test_versioned_initializations = 0;
int test_versioned_finalizations = 0;

static int32_t StoreText(KwExternalVariableRef variable, const char* text) {
    return s_engine->variable_store(variable, kKwExternalValueTypeUTF8CString, &text) ==
           kKwExternalErrorNone;
}

static int32_t AnswerStatus(KwExternalVariableRef result, KwExternalError error) {
    char text[32];
    snprintf(text, sizeof text, "error %d", (int)error);
    StoreText(result, text);
    return 1;
}

/* fetchInteger(value, octals): the value as an integer, octal reading on when octals is true. */
static int32_t FetchInteger(KwExternalVariableRef* parameters, uint32_t count,
                            KwExternalVariableRef result) {
    if (count != 2)
        return StoreText(result, "fetchInteger takes two parameters") && 0;
    int8_t octals = 0;
    s_engine->variable_fetch(parameters[1], kKwExternalValueTypeBoolean, &octals);
    uint32_t options =
        kKwExternalValueTypeInteger | ((octals ? 1u : 2u) << kKwExternalOptionOctalShift);
    int32_t value = 0;
    KwExternalError error = s_engine->variable_fetch(parameters[0], options, &value);
    if (error != kKwExternalErrorNone)
        return AnswerStatus(result, error);
    return s_engine->variable_store(result, kKwExternalValueTypeInteger, &value) ==
           kKwExternalErrorNone;
}

static int32_t FetchCardinal(KwExternalVariableRef* parameters, uint32_t count,
                             KwExternalVariableRef result) {
    (void)count;
    uint32_t value = 0;
    KwExternalError error =
        s_engine->variable_fetch(parameters[0], kKwExternalValueTypeCardinal, &value);
    if (error != kKwExternalErrorNone)
        return AnswerStatus(result, error);
    return s_engine->variable_store(result, kKwExternalValueTypeCardinal, &value) ==
           kKwExternalErrorNone;
}

/* fetchUTF8(value): the value fetched as a UTF-8 C string, a buffer the library gives back. */
static int32_t FetchUTF8(KwExternalVariableRef* parameters, uint32_t count,
                         KwExternalVariableRef result) {
    (void)count;
    char* text = NULL;
    KwExternalError error =
        s_engine->variable_fetch(parameters[0], kKwExternalValueTypeUTF8CString, &text);
    if (error != kKwExternalErrorNone)
        return AnswerStatus(result, error);
    int32_t stored = StoreText(result, text);
    s_engine->buffer_release(text);
    return stored;
}

/* dispatchTo(message): the message sent to this object; the dispatch status. */
static int32_t DispatchTo(KwExternalVariableRef* parameters, uint32_t count,
                          KwExternalVariableRef result) {
    (void)count;
    const char* message = NULL;
    KwExternalObjectRef self = NULL;
    if (s_engine->variable_fetch(parameters[0], kKwExternalValueTypeCString, &message) !=
            kKwExternalErrorNone ||
        s_engine->context_query(1, &self) != kKwExternalErrorNone)
        return StoreText(result, "no message or object") && 0;
    uint32_t status = 99;
    KwExternalError error = s_engine->object_dispatch(self, 0, message, NULL, 0, &status);
    s_engine->object_release(self);
    if (error != kKwExternalErrorNone)
        return AnswerStatus(result, error);
    return s_engine->variable_store(result, kKwExternalValueTypeCardinal, &status) ==
           kKwExternalErrorNone;
}

/* propertyOf(reference, property): the property of the object the text refers to. */
static int32_t PropertyOf(KwExternalVariableRef* parameters, uint32_t count,
                          KwExternalVariableRef result) {
    if (count != 2)
        return StoreText(result, "propertyOf takes two parameters") && 0;
    char* reference = NULL;
    char* property = NULL;
    KwExternalObjectRef object = NULL;
    KwExternalError error =
        s_engine->variable_fetch(parameters[0], kKwExternalValueTypeUTF8CString, &reference);
    if (error == kKwExternalErrorNone)
        error = s_engine->variable_fetch(parameters[1], kKwExternalValueTypeUTF8CString, &property);
    if (error == kKwExternalErrorNone)
        error = s_engine->object_resolve(reference, &object);
    s_engine->buffer_release(reference);
    if (error != kKwExternalErrorNone) {
        s_engine->buffer_release(property);
        return AnswerStatus(result, error);
    }
    error = s_engine->object_get(object, 0, property, NULL, result);
    s_engine->buffer_release(property);
    s_engine->object_release(object);
    return error == kKwExternalErrorNone ? 1 : AnswerStatus(result, error);
}

/* setIt value: "it" of the calling handler becomes the value. */
static int32_t SetIt(KwExternalVariableRef* parameters, uint32_t count,
                     KwExternalVariableRef result) {
    (void)count, (void)result;
    KwExternalVariableRef it = NULL;
    if (s_engine->context_query(4, &it) != kKwExternalErrorNone || it == NULL)
        return 0;
    return s_engine->variable_store(it, kKwExternalValueTypeVariable, &parameters[0]) ==
           kKwExternalErrorNone;
}

/* ADD: named as the callback library's function in other letters, to lose to it in one list. */
static int32_t Add(KwExternalVariableRef* parameters, uint32_t count,
                   KwExternalVariableRef result) {
    (void)parameters, (void)count;
    return StoreText(result, "versioned add");
}

static const KwExternalVersionedHandlerEntry s_handlers[] = {
    {kKwExternalHandlerKindFunction, "fetchInteger", FetchInteger},
    {kKwExternalHandlerKindFunction, "fetchCardinal", FetchCardinal},
    {kKwExternalHandlerKindFunction, "fetchUTF8", FetchUTF8},
    {kKwExternalHandlerKindFunction, "dispatchTo", DispatchTo},
    {kKwExternalHandlerKindFunction, "propertyOf", PropertyOf},
    {kKwExternalHandlerKindCommand, "setIt", SetIt},
    {kKwExternalHandlerKindFunction, "ADD", Add},
    {kKwExternalHandlerKindEnd, NULL, NULL},
};

static const KwExternalDescription s_description = {{0, 0}, "testversioned", s_handlers};

const KwExternalDescription* KwExternalDescribe(void) {
    return &s_description;
}

int32_t KwExternalInitialize(const KwExternalInterface* engine) {
    if (engine->version != kKwExternalInterfaceVersion)
        return 0;
    s_engine = engine;
    test_versioned_initializations++;
    return 1;
}

void KwExternalFinalize(void) {
    test_versioned_finalizations++;
}

/* Served through the callback table, the library would offer this function. */
static void FromTable(char** arguments, int32_t count, char** r_result, int32_t* r_pass,
                      int32_t* r_error) {
    (void)arguments, (void)count, (void)r_result, (void)r_pass, (void)r_error;
}

static KwExternalHandlerEntry s_table_handlers[] = {
    {"fromTable", "f", NULL, FromTable, NULL},
    {"", "", NULL, NULL, NULL},
};

void getXtable(KwExternalCallback* callbacks, KwExternalDeallocator engine_free,
               const char** r_name, KwExternalHandlerEntry** r_handlers,
               KwExternalDeallocator* r_free) {
    (void)callbacks, (void)engine_free;
    *r_name = "table";
    *r_handlers = s_table_handlers;
    *r_free = free;
}
