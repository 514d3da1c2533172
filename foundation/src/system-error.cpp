// The system layer's error types and the throwing of stream and file errors.
#include "foundation-error.h"
#include "foundation-name.h"
#include "foundation-number.h"
#include "foundation-string.h"
#include "foundation-typeinfo.h"
#include "foundation-value.h"
#include "system-internal.h"

#include <cstring>
#include <initializer_list>

// Makes the error types for stream and file failures, keeps them in globals between initialize and
// finalize, and throws errors of those types. Each throwing function passes on the bool of the
// throw, so a caller can fail with a single return statement. The I/O errors first build a
// message, a description and a number, while the end-of-stream and invalid-path errors need no
// such parts. The types have to be made before anything is thrown, since the throws read these
// globals directly.
KwTypeInfoRef kKwSFileIOErrorTypeInfo = nullptr;
KwTypeInfoRef kKwSFileEndOfFileErrorTypeInfo = nullptr;
KwTypeInfoRef kKwSFileInvalidPathErrorTypeInfo = nullptr;

static KwTypeInfoRef s_stream_io_error = nullptr;
static KwTypeInfoRef s_stream_end_of_file_error = nullptr;

bool KwSErrorTypeCreate(const char* id, const char* domain, const char* message, KwTypeInfoRef& r_type) {
    // All start as null because the chain below stops at its first failure, and the clean-up has
    // to tell what was made from what was not.
    KwNameRef id_name = nullptr, domain_name = nullptr;
    KwStringRef message_string = nullptr;
    bool created = KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(id), uindex_t(std::strlen(id)), id_name) &&
                   KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(domain),
                                               uindex_t(std::strlen(domain)), domain_name) &&
                   KwStringCreateWithCString(message, message_string) &&
                   KwNamedErrorTypeInfoCreate(id_name, domain_name, message_string, r_type);
    // The temporaries are released on success and failure alike. The casts give the braced list
    // one element type, which the loop needs to deduce it.
    for (KwValueRef value : {KwValueRef(id_name), KwValueRef(domain_name), KwValueRef(message_string)})
        if (value != nullptr)
            KwValueRelease(value);
    return created;
}

static void ReleaseType(KwTypeInfoRef& x_type) {
    if (x_type != nullptr)
        KwValueRelease(x_type);
    // Nulling the slot makes a second finalize skip it, and a later initialize starts from null
    // again.
    x_type = nullptr;
}

bool KwSStreamErrorsInitialize() {
    return KwSErrorTypeCreate("com.orvane.stream.IOError", "stdio",
                              "Stream input/output error: %{description}", s_stream_io_error) &&
           KwSErrorTypeCreate("com.orvane.stream.EndOfFileError", "stdio",
                              "Reached end of file while reading from stream", s_stream_end_of_file_error);
}

void KwSStreamErrorsFinalize() {
    ReleaseType(s_stream_io_error);
    ReleaseType(s_stream_end_of_file_error);
}

bool KwSFileErrorsInitialize() {
    return KwSErrorTypeCreate("orvane.lang.FileIOError", "file",
                              "File input/output error for '%{path}': %{description}",
                              kKwSFileIOErrorTypeInfo) &&
           KwSErrorTypeCreate("orvane.lang.EndOfFileError", "file", "End of file '%{path}'",
                              kKwSFileEndOfFileErrorTypeInfo) &&
           KwSErrorTypeCreate("orvane.lang.InvalidFilenameError", "file",
                              "No valid native path representation for path '%{path}'",
                              kKwSFileInvalidPathErrorTypeInfo);
}

void KwSFileErrorsFinalize() {
    ReleaseType(kKwSFileIOErrorTypeInfo);
    ReleaseType(kKwSFileEndOfFileErrorTypeInfo);
    ReleaseType(kKwSFileInvalidPathErrorTypeInfo);
}

// The pieces every I/O error carries; false when one cannot be made (the failure is pending).
struct ErrorParts {
    KwStringRef message = nullptr;
    KwStringRef description = nullptr;
    KwNumberRef code = nullptr;

    // Runs after the throw in the caller's return statement has been evaluated, so the values stay
    // alive throughout that call.
    ~ErrorParts() {
        for (KwValueRef value : {KwValueRef(message), KwValueRef(description), KwValueRef(code)})
            if (value != nullptr)
                KwValueRelease(value);
    }

    bool Make(const char* message_text, int error_number) {
        // strerror is skipped for 0, whose text would describe success rather than a failure.
        const char* text = error_number != 0 ? std::strerror(error_number) : nullptr;
        return KwStringCreateWithCString(message_text, message) &&
               KwStringCreateWithCString(text != nullptr ? text : "Unknown error", description) &&
               KwNumberCreateWithInteger(error_number, code);
    }
};

bool KwSThrowStreamIOError(const char* message, int error_number) {
    ErrorParts parts;
    if (!parts.Make(message, error_number))
        return false;
    // Names and values alternate, and a null pointer ends the list. The name "description" is what
    // %{description} in the message refers to, so the two have to match.
    return KwErrorCreateAndThrowWithMessage(s_stream_io_error, parts.message, "description",
                                            KwValueRef(parts.description), "error_code",
                                            KwValueRef(parts.code), nullptr);
}

bool KwSThrowStreamEndOfFile() {
    return KwErrorCreateAndThrow(s_stream_end_of_file_error, nullptr);
}

bool KwSThrowFileIOError(const char* message, KwStringRef path, int error_number, KwStringRef temp_path) {
    ErrorParts parts;
    if (!parts.Make(message, error_number))
        return false;
    return KwErrorCreateAndThrowWithMessage(kKwSFileIOErrorTypeInfo, parts.message, "path", KwValueRef(path),
                                            "description", KwValueRef(parts.description), "error_code",
                                            KwValueRef(parts.code), "temp_path", KwValueRef(temp_path),
                                            nullptr);
}

bool KwSThrowInvalidPath(KwStringRef path) {
    // The path is for %{path} in the template given when the type was made, as no message is
    // passed here.
    return KwErrorCreateAndThrow(kKwSFileInvalidPathErrorTypeInfo, "path", KwValueRef(path), nullptr);
}
