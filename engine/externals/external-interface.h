/* The interfaces an external library speaks to the engine, for the library's author to include.
 *
 * A library offers one of two interfaces, chosen by what it exports:
 *  - the versioned interface, when it exports "KwExternalDescribe" (and optionally
 *    "KwExternalInitialize" and "KwExternalFinalize"): it describes its handlers in a record and
 *    exchanges values through variable objects of the engine;
 *  - the callback-table interface, when it exports "getXtable" (and optionally
 *    "setExternalInterfaceVersion", "configureSecurity" and "shutdownXtable"): it describes its
 *    handlers in a table of C strings and calls the engine through a table of callbacks.
 * A library exporting both is served through the versioned interface. Every call into the engine
 * must come from the thread that called the library.
 *
 * Fields that hold pointers are pointer-sized; counts and statuses are 32-bit. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- The callback-table interface ---- */

/* A command or function handler: the arguments as C strings (UTF-8 for a lower-case type letter,
 * the native single-byte encoding for an upper-case one). It may set *r_result to a string it
 * allocated (freed with the deallocator it gave to getXtable), *r_pass to pass the message on and
 * *r_error to fail it with *r_result as the error's text. */
typedef void (*KwExternalHandlerFunction)(char** arguments, int32_t count, char** r_result,
                                          int32_t* r_pass, int32_t* r_error);

/* A row of the library's handler table; the table ends at the first row whose name is "". The type
 * is "C" or "c" for a command, "F" or "f" for a function. */
typedef struct {
    const char* name;
    const char* type;
    void* reserved1;
    KwExternalHandlerFunction function;
    void* reserved2;
} KwExternalHandlerEntry;

/* Every entry of the callback table: three arguments (usually C strings) and a status, 0 for
 * success; a returned string was allocated by the engine and is freed with the deallocator the
 * engine gave to getXtable, unless the entry says the call's string pool keeps it. */
typedef char* (*KwExternalCallback)(void* a, void* b, void* c, int32_t* r_status);

typedef void (*KwExternalDeallocator)(void* block);

typedef struct {
    char* buffer;
    int32_t length;
} KwExternalString;

typedef struct {
    int32_t count;
    KwExternalString* values;
    char** keys; /* may be null when storing */
} KwExternalArray;

/* The secure-mode checks handed to configureSecurity, in this order: file access (native path),
 * host access (native host name), library loading (native name), then the same three for UTF-8
 * text. Each answers non-zero when allowed. */
typedef int32_t (*KwExternalSecurityCheck)(const char* subject);
enum { kKwExternalSecurityCheckCount = 6 };

/* The indices of the callback table that libraries use most (58 words, the last null). */
enum {
    kKwExternalCallbackSendCardMessage = 3,
    kKwExternalCallbackEvaluateExpression = 5,
    kKwExternalCallbackGetGlobal = 6,
    kKwExternalCallbackSetGlobal = 7,
    /* Fields and images of the current card. A: the name or number, or the id (10, 13), or for
     * 16 the id or an object reference; B: "true" for the background's, "false" for the card's,
     * else either; status 1 when none is found. 8 and 10 give the field's text for the card, 11
     * and 13 replace it with C; 14 and 16 redraw the image. */
    kKwExternalCallbackGetFieldByName = 8,
    kKwExternalCallbackGetFieldById = 10,
    kKwExternalCallbackSetFieldByName = 11,
    kKwExternalCallbackSetFieldById = 13,
    kKwExternalCallbackRedrawImageByName = 14,
    kKwExternalCallbackRedrawImageById = 16,
    kKwExternalCallbackGetVariable = 17,
    kKwExternalCallbackSetVariable = 18,
    kKwExternalCallbackGetVariableEx = 19,
    kKwExternalCallbackSetVariableEx = 20,
    kKwExternalCallbackGetArray = 21,
    kKwExternalCallbackSetArray = 22,
    kKwExternalCallbackSendCardMessageUTF8 = 28,
    kKwExternalCallbackEvaluateExpressionUTF8 = 29,
    kKwExternalCallbackGetGlobalUTF8 = 30,
    kKwExternalCallbackSetGlobalUTF8 = 31,
    kKwExternalCallbackGetFieldByNameUTF8 = 32,
    kKwExternalCallbackGetFieldByIdUTF8 = 34,
    kKwExternalCallbackSetFieldByNameUTF8 = 35,
    kKwExternalCallbackSetFieldByIdUTF8 = 37,
    kKwExternalCallbackRedrawImageByNameUTF8 = 38,
    kKwExternalCallbackRedrawImageByIdUTF8 = 40,
    kKwExternalCallbackGetVariableUTF8 = 41,
    kKwExternalCallbackSetVariableUTF8 = 42,
    kKwExternalCallbackGetVariableExUTF8 = 43,
    kKwExternalCallbackSetVariableExUTF8 = 45,
    kKwExternalCallbackGetArrayUTF8 = 47,
    kKwExternalCallbackSetArrayUTF8 = 49,
    kKwExternalCallbackNativeToUTF8 = 55,
    kKwExternalCallbackUTF8ToNative = 56,
    kKwExternalCallbackCount = 58,
};

/* ---- The versioned interface ---- */

typedef struct KwExternalVariable* KwExternalVariableRef;
typedef struct KwExternalObject* KwExternalObjectRef;

/* A handler: its parameters (valid during the call only) and the variable of its result; false
 * fails the message with the result's text as the error's. */
typedef int32_t (*KwExternalVersionedHandler)(KwExternalVariableRef* parameters, uint32_t count,
                                              KwExternalVariableRef result);

enum {
    kKwExternalHandlerKindEnd = 0,
    kKwExternalHandlerKindCommand = 1,
    kKwExternalHandlerKindFunction = 2
};

typedef struct {
    uint32_t kind; /* 0 ends the table */
    const char* name;
    KwExternalVersionedHandler handler;
} KwExternalVersionedHandlerEntry;

typedef struct {
    uint32_t reserved[2];
    const char* name;
    const KwExternalVersionedHandlerEntry* handlers;
} KwExternalDescription;

/* Status codes of the interface functions. */
typedef enum {
    kKwExternalErrorNone = 0,
    kKwExternalErrorOutOfMemory = 1,
    kKwExternalErrorNotImplemented = 2,
    kKwExternalErrorNoVariable = 3,
    kKwExternalErrorNoValue = 4,
    kKwExternalErrorNoIterator = 5,
    kKwExternalErrorNoValueType = 8,
    kKwExternalErrorNotABoolean = 9,
    kKwExternalErrorNotANumber = 10,
    kKwExternalErrorNotAnInteger = 11,
    kKwExternalErrorNotAString = 12,
    kKwExternalErrorNotACString = 13,
    kKwExternalErrorNotAnArray = 14,
    kKwExternalErrorNumericOverflow = 16,
    kKwExternalErrorNoObject = 23,
    kKwExternalErrorNoObjectMessage = 25,
    kKwExternalErrorNoObjectParameters = 26,
    kKwExternalErrorObjectDoesNotExist = 29,
    kKwExternalErrorNoDefaultStack = 30,
    kKwExternalErrorFailed = 32,
    kKwExternalErrorExited = 33,
} KwExternalError;

/* The options word of the value functions: the value type in bits 0-7, the number format in bits
 * 26-27, octal reading in bits 28-29, the key case in bits 30-31. */
enum {
    kKwExternalValueTypeVariable = 0,
    kKwExternalValueTypeBoolean = 1,
    kKwExternalValueTypeInteger = 2,
    kKwExternalValueTypeCardinal = 3,
    kKwExternalValueTypeReal = 4,
    kKwExternalValueTypeCData = 5,
    kKwExternalValueTypeCString = 6,
    kKwExternalValueTypeUTF8CData = 7,
    kKwExternalValueTypeUTF8CString = 8,
    kKwExternalValueTypeUTF16CData = 9,
    kKwExternalValueTypeUTF16CString = 10,
    kKwExternalValueTypeChar = 22,
    kKwExternalOptionNumberFormatShift = 26,
    kKwExternalOptionOctalShift = 28,
    kKwExternalOptionKeyCaseShift = 30,
};

/* Bytes and a length, for the C-data value types. */
typedef struct {
    const void* buffer;
    uint32_t length;
} KwExternalCData;

/* The table handed to KwExternalInitialize: the version word (7), then the functions.
 * Buffers: native C data and C strings fetched from a variable live in the variable until its next
 * such fetch or its release. Every other buffer the engine hands over (UTF-8 and UTF-16 text from
 * variable_fetch, keys from variable_iterate_keys, delimiters from the context queries as text)
 * belongs to the library, which gives each back through buffer_release once (the slot the
 * interface's first tables left reserved). Object handles from object_resolve and the context
 * queries carry one reference, dropped with object_release; variables from variable_create,
 * variable_iterate_keys and variable_lookup_key carry one, dropped with variable_release. */
typedef struct {
    uint32_t version;
    KwExternalError (*run_on_main_thread)(void* callback, void* context, uint32_t options);
    KwExternalError (*context_query)(uint32_t tag, void* r_value);
    KwExternalError (*variable_create)(KwExternalVariableRef* r_variable);
    KwExternalError (*variable_retain)(KwExternalVariableRef variable);
    KwExternalError (*variable_release)(KwExternalVariableRef variable);
    KwExternalError (*variable_query)(KwExternalVariableRef variable, uint32_t tag, void* r_value);
    KwExternalError (*variable_clear)(KwExternalVariableRef variable);
    KwExternalError (*variable_exchange)(KwExternalVariableRef left, KwExternalVariableRef right);
    KwExternalError (*variable_store)(KwExternalVariableRef variable, uint32_t options,
                                      void* value);
    KwExternalError (*variable_fetch)(KwExternalVariableRef variable, uint32_t options,
                                      void* r_value);
    KwExternalError (*variable_append)(KwExternalVariableRef variable, uint32_t options,
                                       void* value);
    KwExternalError (*buffer_release)(void* buffer);
    KwExternalError (*reserved)(void);
    KwExternalError (*variable_count_keys)(KwExternalVariableRef variable, uint32_t* r_count);
    KwExternalError (*variable_iterate_keys)(KwExternalVariableRef variable, uint32_t* x_iterator,
                                             uint32_t options, void* r_key,
                                             KwExternalVariableRef* r_element);
    KwExternalError (*variable_remove_key)(KwExternalVariableRef variable, uint32_t options,
                                           void* key);
    KwExternalError (*variable_lookup_key)(KwExternalVariableRef variable, uint32_t options,
                                           void* key, int32_t create,
                                           KwExternalVariableRef* r_element);
    KwExternalError (*object_resolve)(const char* expression, KwExternalObjectRef* r_object);
    KwExternalError (*object_exists)(KwExternalObjectRef object, int8_t* r_exists);
    KwExternalError (*object_retain)(KwExternalObjectRef object);
    KwExternalError (*object_release)(KwExternalObjectRef object);
    KwExternalError (*object_dispatch)(KwExternalObjectRef object, uint32_t kind,
                                       const char* message, KwExternalVariableRef* parameters,
                                       uint32_t count, uint32_t* r_status);
    KwExternalError (*wait_run)(void* unused, uint32_t options);
    KwExternalError (*wait_break)(void);
    KwExternalError (*object_get)(KwExternalObjectRef object, uint32_t options, const char* name,
                                  const char* key, KwExternalVariableRef value);
    KwExternalError (*object_set)(KwExternalObjectRef object, uint32_t options, const char* name,
                                  const char* key, KwExternalVariableRef value);
    KwExternalError (*interface_query)(uint32_t tag, void* r_value);
    KwExternalError (*object_update)(KwExternalObjectRef object, uint32_t options,
                                     const int32_t* rectangle);
    KwExternalError (*context_evaluate)(const char* expression, uint32_t options, void* unused1,
                                        void* unused2, KwExternalVariableRef result);
    KwExternalError (*context_execute)(const char* script, uint32_t options, void* unused1,
                                       void* unused2);
    KwExternalError (*context_query_typed)(uint32_t tag, uint32_t value_type, void* r_value);
} KwExternalInterface;

enum { kKwExternalInterfaceVersion = 7 };

/* Dispatch statuses written by object_dispatch. */
enum {
    kKwExternalDispatchHandled = 0,
    kKwExternalDispatchNotHandled = 1,
    kKwExternalDispatchPassed = 2,
    kKwExternalDispatchError = 3,
    kKwExternalDispatchExit = 4,
};

#ifdef __cplusplus
}
#endif
