/* A test external of the callback-table interface: functions and commands that answer from their
 * arguments and reach the engine through the callbacks. */
#include "externals/external-interface.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static KwExternalCallback* s_callbacks;
static KwExternalDeallocator s_engine_free;

/* What the engine did to the library, for the tests to read. */
int test_callbacks_versions_set = 0;
int test_callbacks_shutdowns = 0;
int test_callbacks_security_configured = 0;

static char* Copy(const char* text) {
    char* copy = malloc(strlen(text) + 1);
    strcpy(copy, text);
    return copy;
}

static char* Call(int index, void* a, void* b, void* c, int32_t* r_status) {
    return s_callbacks[index](a, b, c, r_status);
}

/* The sum of the arguments; the native twin would mark its answer, but the UTF-8 one wins. */
static void AddNative(char** arguments, int32_t count, char** r_result, int32_t* r_pass,
                      int32_t* r_error) {
    (void)arguments, (void)count, (void)r_pass, (void)r_error;
    *r_result = Copy("native");
}

static void AddUTF8(char** arguments, int32_t count, char** r_result, int32_t* r_pass,
                    int32_t* r_error) {
    (void)r_pass, (void)r_error;
    long sum = 0;
    for (int32_t i = 0; i < count; i++)
        sum += strtol(arguments[i], NULL, 10);
    char text[32];
    snprintf(text, sizeof text, "%ld", sum);
    *r_result = Copy(text);
}

/* storeGreeting name, who: "hello " and who put into the caller's variable of that name. */
static void StoreGreeting(char** arguments, int32_t count, char** r_result, int32_t* r_pass,
                          int32_t* r_error) {
    (void)r_result, (void)r_pass;
    if (count != 2) {
        *r_error = 1;
        *r_result = Copy("storeGreeting takes a name and a greeting");
        return;
    }
    char text[256];
    snprintf(text, sizeof text, "hello %s", arguments[1]);
    int32_t status = 1;
    Call(kKwExternalCallbackSetVariableUTF8, arguments[0], text, NULL, &status);
    if (status != 0)
        *r_error = 1;
}

/* countKeys(name): the number of elements of the caller's array, asked with a count of 0. */
static void CountKeys(char** arguments, int32_t count, char** r_result, int32_t* r_pass,
                      int32_t* r_error) {
    (void)count, (void)r_pass;
    KwExternalArray array = {0, NULL, NULL};
    int32_t status = 1;
    Call(kKwExternalCallbackGetArrayUTF8, arguments[0], NULL, &array, &status);
    if (status != 0) {
        *r_error = 1;
        return;
    }
    char text[32];
    snprintf(text, sizeof text, "%d", array.count);
    *r_result = Copy(text);
}

/* fillList name: "a", "b" and "c" stored without keys. */
static void FillList(char** arguments, int32_t count, char** r_result, int32_t* r_pass,
                     int32_t* r_error) {
    (void)count, (void)r_result, (void)r_pass;
    KwExternalString values[3] = {{"a", 1}, {"b", 1}, {"c", 1}};
    KwExternalArray array = {3, values, NULL};
    int32_t status = 1;
    Call(kKwExternalCallbackSetArrayUTF8, arguments[0], NULL, &array, &status);
    *r_error = status != 0;
}

/* evaluate(expression): its value in the calling handler's context. */
static void Evaluate(char** arguments, int32_t count, char** r_result, int32_t* r_pass,
                     int32_t* r_error) {
    (void)count, (void)r_pass;
    int32_t status = 1;
    char* value =
        Call(kKwExternalCallbackEvaluateExpressionUTF8, arguments[0], NULL, NULL, &status);
    if (status != 0) {
        *r_error = 1;
        *r_result = Copy("could not evaluate");
        return;
    }
    *r_result = Copy(value);
    s_engine_free(value);
}

/* toUTF8(text): the native text converted, from the call's pool. */
static void ToUTF8(char** arguments, int32_t count, char** r_result, int32_t* r_pass,
                   int32_t* r_error) {
    (void)count, (void)r_pass, (void)r_error;
    int32_t status = 1;
    char* converted = Call(kKwExternalCallbackNativeToUTF8, arguments[0], NULL, NULL, &status);
    *r_result = Copy(status == 0 ? converted : "failed");
}

/* swapGlobal(name, value): the global's old value, and the value stored in its place. */
static void SwapGlobal(char** arguments, int32_t count, char** r_result, int32_t* r_pass,
                       int32_t* r_error) {
    (void)count, (void)r_pass;
    int32_t status = 1;
    char* old = Call(kKwExternalCallbackGetGlobalUTF8, arguments[0], NULL, NULL, &status);
    *r_result = Copy(status == 0 ? old : "(none)");
    if (status == 0)
        s_engine_free(old);
    Call(kKwExternalCallbackSetGlobalUTF8, arguments[0], arguments[1], NULL, &status);
    *r_error = status != 0;
}

/* upperElement name, key: the element of the caller's array put back in capitals. */
static void UpperElement(char** arguments, int32_t count, char** r_result, int32_t* r_pass,
                         int32_t* r_error) {
    (void)count, (void)r_result, (void)r_pass;
    KwExternalString value = {NULL, 0};
    int32_t status = 1;
    Call(kKwExternalCallbackGetVariableExUTF8, arguments[0], arguments[1], &value, &status);
    if (status != 0) {
        *r_error = 1;
        return;
    }
    char text[256];
    int32_t length = value.length < 255 ? value.length : 255;
    for (int32_t i = 0; i < length; i++)
        text[i] = (char)(value.buffer[i] >= 'a' && value.buffer[i] <= 'z' ? value.buffer[i] - 32
                                                                          : value.buffer[i]);
    KwExternalString upper = {text, length};
    Call(kKwExternalCallbackSetVariableExUTF8, arguments[0], arguments[1], &upper, &status);
    *r_error = status != 0;
}

static void Failing(char** arguments, int32_t count, char** r_result, int32_t* r_pass,
                    int32_t* r_error) {
    (void)arguments, (void)count, (void)r_pass;
    *r_error = 1;
    *r_result = Copy("it failed");
}

static void Passing(char** arguments, int32_t count, char** r_result, int32_t* r_pass,
                    int32_t* r_error) {
    (void)arguments, (void)count, (void)r_result, (void)r_error;
    *r_pass = 1;
}

/* recurse: runs "recurse" on the current card, which comes back here, again and again. */
static void Recurse(char** arguments, int32_t count, char** r_result, int32_t* r_pass,
                    int32_t* r_error) {
    (void)arguments, (void)count, (void)r_pass;
    int32_t status = 1;
    Call(kKwExternalCallbackSendCardMessageUTF8, "recurse", NULL, NULL, &status);
    if (status != 0) {
        *r_error = 1;
        *r_result = Copy("recursion stopped");
    }
}

/* redrawImage(selector, where): the status of the image look-up by id or reference (16), or of
 * the UTF-8 look-up by name or number (38) after "name:". */
static void RedrawImage(char** arguments, int32_t count, char** r_result, int32_t* r_pass,
                        int32_t* r_error) {
    (void)r_pass, (void)r_error;
    const char* selector = arguments[0];
    int index = kKwExternalCallbackRedrawImageById;
    if (strncmp(selector, "name:", 5) == 0) {
        selector += 5;
        index = kKwExternalCallbackRedrawImageByNameUTF8;
    }
    int32_t status = -1;
    Call(index, (void*)selector, count > 1 ? arguments[1] : NULL, NULL, &status);
    char text[32];
    snprintf(text, sizeof text, "%d", status);
    *r_result = Copy(text);
}

/* fieldText(selector[, where]): the field's text through the UTF-8 look-up by name or number
 * (32), or the native one by id (10) after "id:". */
static void FieldText(char** arguments, int32_t count, char** r_result, int32_t* r_pass,
                      int32_t* r_error) {
    (void)r_pass, (void)r_error;
    int by_id = strncmp(arguments[0], "id:", 3) == 0;
    int32_t status = 1;
    int index = by_id ? kKwExternalCallbackGetFieldById : kKwExternalCallbackGetFieldByNameUTF8;
    char* text = Call(index, arguments[0] + (by_id ? 3 : 0), count > 1 ? arguments[1] : NULL, NULL,
                      &status);
    *r_result = Copy(status == 0 ? text : "no field");
    if (status == 0)
        s_engine_free(text);
}

/* putFieldText selector, text: as fieldText, through 35 or 37; an error when there is no field. */
static void PutFieldText(char** arguments, int32_t count, char** r_result, int32_t* r_pass,
                         int32_t* r_error) {
    (void)count, (void)r_result, (void)r_pass;
    int by_id = strncmp(arguments[0], "id:", 3) == 0;
    int32_t status = 1;
    Call(by_id ? kKwExternalCallbackSetFieldByIdUTF8 : kKwExternalCallbackSetFieldByNameUTF8,
         arguments[0] + (by_id ? 3 : 0), NULL, arguments[1], &status);
    *r_error = status != 0;
}

static KwExternalHandlerEntry s_handlers[] = {
    {"add", "F", NULL, AddNative, NULL},
    {"add", "f", NULL, AddUTF8, NULL},
    {"storeGreeting", "c", NULL, StoreGreeting, NULL},
    {"countKeys", "f", NULL, CountKeys, NULL},
    {"fillList", "c", NULL, FillList, NULL},
    {"evaluate", "f", NULL, Evaluate, NULL},
    {"toUTF8", "F", NULL, ToUTF8, NULL},
    {"swapGlobal", "f", NULL, SwapGlobal, NULL},
    {"upperElement", "c", NULL, UpperElement, NULL},
    {"failing", "c", NULL, Failing, NULL},
    {"passing", "c", NULL, Passing, NULL},
    {"recurse", "c", NULL, Recurse, NULL},
    {"redrawImage", "F", NULL, RedrawImage, NULL},
    {"fieldText", "f", NULL, FieldText, NULL},
    {"putFieldText", "c", NULL, PutFieldText, NULL},
    {"", "", NULL, NULL, NULL},
};

void setExternalInterfaceVersion(int32_t version) {
    test_callbacks_versions_set = version;
}

void getXtable(KwExternalCallback* callbacks, KwExternalDeallocator engine_free,
               const char** r_name, KwExternalHandlerEntry** r_handlers,
               KwExternalDeallocator* r_free) {
    s_callbacks = callbacks;
    s_engine_free = engine_free;
    *r_name = "testcallbacks";
    *r_handlers = s_handlers;
    *r_free = free;
}

void configureSecurity(const KwExternalSecurityCheck* checks) {
    test_callbacks_security_configured = checks[2]("anything") != 0;
}

void shutdownXtable(void) {
    test_callbacks_shutdowns++;
}
