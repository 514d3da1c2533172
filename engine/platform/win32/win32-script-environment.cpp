// Script environments over Windows Active Scripting: the engine registered under a language's
// program id runs the text; one host object, visible to the code with its methods as globals,
// carries the handlers the engine defines. Text is UTF-8 on the engine's side and BSTRs on COM's.
#include "platform/win32/win32-script-environment.h"

#include "base/script-environment.h"
#include "platform/win32/win32-com-object.h"
#include "platform/win32/win32-stack-window.h"
#include "stacks/stack.h"
#include "system/win32-strings.h"

#include <new>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>
// After windows.h, whose types they use:
#include <activscp.h>
#include <oleauto.h>

namespace {

// The name the code knows the host object by.
constexpr const wchar_t* kHostObjectName = L"__QUORLIN_HOST__";

std::wstring WideFromUTF8(const char* text) {
    // The length -1 means zero-terminated input, and the count then includes the terminator: "ab"
    // gives 3 and is cut back to 2 below. A failure gives 0 and an empty text 1, and both return
    // an empty string.
    int count = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (count <= 1)
        return std::wstring();
    std::wstring wide(size_t(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), count);
    wide.resize(size_t(count - 1));
    return wide;
}

std::string UTF8FromWide(const wchar_t* text, size_t count) {
    // The conversion treats a length of 0 as an error, so empty text returns first. This also
    // covers a null BSTR, whose length is 0. Otherwise the count bounds the text, so no terminator
    // is needed or counted.
    if (count == 0)
        return std::string();
    int size = WideCharToMultiByte(CP_UTF8, 0, text, int(count), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, int(count), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// The variant as text, as the code would print it (booleans as words); false when it has none.
bool VariantToUTF8(VARIANT& value, std::string& r_text) {
    VARIANT text;
    VariantInit(&text);
    // The converted text goes into a variant of its own, so value remains the caller's to clear.
    // An empty variant converts to empty text, while a null one fails and leaves r_text as it was.
    if (FAILED(VariantChangeType(&text, &value, VARIANT_ALPHABOOL, VT_BSTR)))
        return false;
    r_text = UTF8FromWide(text.bstrVal, SysStringLen(text.bstrVal));
    VariantClear(&text);
    return true;
}

// The object whose methods are the engine's handlers, matched by name without case.
class HostObject : public KwComObject<IDispatch> {
  public:
    // A handler's position in the list is its dispatch id. Handlers are only appended, so ids
    // already given out stay valid.
    void define(std::wstring name, KwScriptHandlerCallback callback) {
        handlers_.emplace_back(std::move(name), callback);
    }

    // A count of 0 tells callers that there is no type information, which leaves them
    // GetIDsOfNames and Invoke.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* r_count) override {
        if (r_count == nullptr)
            return E_INVALIDARG;
        *r_count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* r_ids) override {
        HRESULT status = S_OK;
        for (UINT index = 0; index < count; ++index) {
            // Each name is looked up by itself: one unknown name fails the whole request, but the
            // others still get their ids. The search stops at the first match, so a name defined
            // twice keeps its first handler.
            r_ids[index] = DISPID_UNKNOWN;
            for (size_t handler = 0; handler < handlers_.size(); ++handler)
                if (_wcsicmp(handlers_[handler].first.c_str(), names[index]) == 0) {
                    r_ids[index] = DISPID(handler);
                    break;
                }
            if (r_ids[index] == DISPID_UNKNOWN)
                status = DISP_E_UNKNOWNNAME;
        }
        return status;
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* r_result, EXCEPINFO*, UINT* r_bad_argument) override {
        // The bit is tested instead of the whole value, because script engines may ask for a
        // method and a property read in one call. A plain property read or write is refused.
        if ((flags & DISPATCH_METHOD) == 0)
            return DISP_E_MEMBERNOTFOUND;
        if (parameters != nullptr && parameters->cNamedArgs > 0)
            return DISP_E_NONAMEDARGS;
        // Negative ids are COM's reserved ones, among them DISPID_UNKNOWN; testing the sign first
        // keeps them from turning into huge indexes in the cast.
        if (id < 0 || size_t(id) >= handlers_.size())
            return DISP_E_MEMBERNOTFOUND;
        UINT count = parameters != nullptr ? parameters->cArgs : 0;
        // COM passes the arguments last first.
        std::vector<std::string> arguments(count);
        for (UINT index = 0; index < count; ++index) {
            VARIANT text;
            VariantInit(&text);
            // Handlers take text only, so each argument is converted. With three arguments,
            // rgvarg[0] is the third and lands in arguments[2].
            HRESULT status =
                VariantChangeType(&text, &parameters->rgvarg[index], VARIANT_ALPHABOOL, VT_BSTR);
            if (FAILED(status)) {
                // COM wants the position in rgvarg here, so the reversed order is not undone.
                if (r_bad_argument != nullptr)
                    *r_bad_argument = index;
                return status;
            }
            arguments[count - 1 - index] = UTF8FromWide(text.bstrVal, SysStringLen(text.bstrVal));
            VariantClear(&text);
        }
        // The pointers lead into the strings of arguments, which must not change or go away until
        // the handler has returned.
        std::vector<const char*> pointers;
        for (const std::string& argument : arguments)
            pointers.push_back(argument.c_str());
        std::string answer;
        bool answered = handlers_[size_t(id)].second(pointers.data(), count, answer);
        // r_result is null when the code does not use the value. A handler that answers false
        // raises no error in the code: the call still succeeds and its value is empty. The BSTR of
        // an answer passes to the caller.
        if (r_result != nullptr) {
            VariantInit(r_result);
            if (answered) {
                std::wstring wide = WideFromUTF8(answer.c_str());
                r_result->vt = VT_BSTR;
                r_result->bstrVal = SysAllocStringLen(wide.data(), UINT(wide.size()));
            }
        }
        return S_OK;
    }

  private:
    // Private, so that the object ends through its reference count and cannot be deleted from
    // outside or put on the stack.
    ~HostObject() override = default;

    std::vector<std::pair<std::wstring, KwScriptHandlerCallback>> handlers_;
};

// The window the engine's dialogs would own: the default stack's, else the top stack's.
HWND OwnerWindow() {
    // A stack without a window is passed over, and null comes back when neither has one.
    for (KwStack* stack : {KwDefaultStack(), KwStackFromObject(Kwtopstack.getObject())})
        if (stack != nullptr && stack->hasWindow())
            return KwWin32StackWindow::handleOf(stack->getWindowRef());
    return nullptr;
}

// The site the language's engine reports to; it hands out the host object by its name.
class ScriptSite : public IActiveScriptSite, public IActiveScriptSiteWindow {
  public:
    // The site takes a reference of its own and gives it back in its destructor, so the host lives
    // at least as long as the site.
    explicit ScriptSite(HostObject* host) : host_(host) { host_->AddRef(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** r_object) override {
        if (r_object == nullptr)
            return E_POINTER;
        // Both bases derive from IUnknown. COM compares objects by their IUnknown pointer, so that
        // request has to get the same base each time.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(IActiveScriptSite)))
            *r_object = static_cast<IActiveScriptSite*>(this);
        else if (IsEqualIID(iid, __uuidof(IActiveScriptSiteWindow)))
            *r_object = static_cast<IActiveScriptSiteWindow*>(this);
        else {
            *r_object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // The count is a plain number without interlocking, so the site has to stay on one thread.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    // E_NOTIMPL makes the script engine use the system's locale.
    HRESULT STDMETHODCALLTYPE GetLCID(LCID* r_lcid) override {
        return r_lcid == nullptr ? E_POINTER : E_NOTIMPL;
    }
    // The script engine calls this to turn the name given to AddNamedItem into an object. The mask
    // says which of the two results it wants, and only those pointers have to be valid.
    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** r_item,
                                          ITypeInfo** r_type_info) override {
        if ((mask & SCRIPTINFO_IUNKNOWN) != 0 && r_item != nullptr &&
            wcscmp(name, kHostObjectName) == 0) {
            // The reference added here belongs to the caller. The host has no type information, so
            // a request for it as well gets null and still succeeds.
            host_->AddRef();
            *r_item = host_;
            if ((mask & SCRIPTINFO_ITYPEINFO) != 0 && r_type_info != nullptr)
                *r_type_info = nullptr;
            return S_OK;
        }
        // Reached for a name other than the host's, or when the object itself was not asked for or
        // has no place to go. Missing pointers are refused first; then each requested result is
        // set to null.
        if (((mask & SCRIPTINFO_IUNKNOWN) != 0 && r_item == nullptr) ||
            ((mask & SCRIPTINFO_ITYPEINFO) != 0 && r_type_info == nullptr))
            return E_INVALIDARG;
        if ((mask & SCRIPTINFO_IUNKNOWN) != 0)
            *r_item = nullptr;
        if ((mask & SCRIPTINFO_ITYPEINFO) != 0)
            *r_type_info = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR* r_version) override {
        return r_version == nullptr ? E_POINTER : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
    // The code's errors are not reported further: the run's answer shows the failure.
    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* error) override {
        // The strings that GetExceptionInfo fills in belong to the receiver and would leak if they
        // were not freed. SysFreeString accepts null for those left empty.
        EXCEPINFO information{};
        if (error != nullptr && SUCCEEDED(error->GetExceptionInfo(&information))) {
            SysFreeString(information.bstrSource);
            SysFreeString(information.bstrDescription);
            SysFreeString(information.bstrHelpFile);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnEnterScript() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLeaveScript() override { return S_OK; }

    // The script engine uses this window as the owner of dialogs it opens itself, such as a
    // message box; null leaves them without an owner.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* r_window) override {
        if (r_window == nullptr)
            return E_POINTER;
        *r_window = OwnerWindow();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

  private:
    virtual ~ScriptSite() { host_->Release(); }

    // The first reference is the creator's, which KwWin32CreateScriptEnvironment gives up once
    // set-up is over.
    ULONG references_ = 1;
    HostObject* host_;
};

// Keeps one started script engine for its whole life. What a run defines at the top level stays in
// the engine's global scope, where later runs and call find it.
class KwWindowsScriptEnvironment : public KwScriptEnvironment {
  public:
    // Takes over the caller's references to all three without adding any; the destructor gives
    // them back.
    KwWindowsScriptEnvironment(IActiveScript* script, IActiveScriptParse* parser, HostObject* host)
        : script_(script), parser_(parser), host_(host) {}

    void retain() override { ++references_; }
    void release() override {
        if (--references_ == 0)
            delete this;
    }

    bool defineHandler(const char* name, KwScriptHandlerCallback callback) override {
        if (name == nullptr || callback == nullptr)
            return false;
        // The host searches its list at each request for a name, so handlers may also be added
        // after the script engine has started.
        host_->define(WideFromUTF8(name), callback);
        return true;
    }

    bool run(const char* script, KwStringRef& r_answer) override {
        std::wstring text = WideFromUTF8(script != nullptr ? script : "");
        EXCEPINFO exception{};
        // The script engine is already started, so the text's top-level code runs before this
        // returns. Both syntax errors and errors raised while running come back as a failure, and
        // the exception's strings are freed on either path.
        if (FAILED(parser_->ParseScriptText(text.c_str(), nullptr, nullptr, nullptr, 0, 0,
                                            SCRIPTTEXT_ISVISIBLE, nullptr, &exception))) {
            ClearException(exception);
            return false;
        }
        ClearException(exception);
        std::string answer;
        // The answer is what the code left in its global "result". Code without one still counts
        // as a successful run, with an empty answer.
        if (!readResult(answer))
            return false;
        return KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(answer.data()),
                                       uindex_t(answer.size()), kKwStringEncodingUTF8, false,
                                       r_answer);
    }

    bool call(const char* function, const char* const* arguments, uint32_t count,
              std::string& r_answer) override {
        IDispatch* global = nullptr;
        // A null item name asks for the global scope, whose members are the code's top-level
        // functions and variables.
        if (function == nullptr || FAILED(script_->GetScriptDispatch(nullptr, &global)))
            return false;
        std::wstring name = WideFromUTF8(function);
        // GetIDsOfNames takes pointers to writable text, so the name is passed from a local copy.
        LPOLESTR names[] = {name.data()};
        DISPID id;
        bool called = false;
        if (SUCCEEDED(global->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
            std::vector<VARIANT> values(count);
            for (uint32_t index = 0; index < count; ++index) {
                // COM expects the last argument first: for "a" and "b", values[1] gets "a" and
                // values[0] gets "b". A null argument is passed as empty text.
                VARIANT& value = values[count - 1 - index];
                VariantInit(&value);
                std::wstring wide =
                    WideFromUTF8(arguments[index] != nullptr ? arguments[index] : "");
                value.vt = VT_BSTR;
                value.bstrVal = SysAllocStringLen(wide.data(), UINT(wide.size()));
            }
            DISPPARAMS parameters{values.data(), nullptr, UINT(count), 0};
            VARIANT result;
            VariantInit(&result);
            // A function that ran but returned something without a text form also counts as
            // failed, as there is no answer to give.
            called = SUCCEEDED(global->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                              &parameters, &result, nullptr, nullptr)) &&
                     VariantToUTF8(result, r_answer);
            VariantClear(&result);
            // The caller of Invoke keeps ownership of the arguments, so their strings are freed
            // here whether or not the call succeeded.
            for (VARIANT& value : values)
                VariantClear(&value);
        }
        global->Release();
        return called;
    }

  private:
    // Close makes the script engine drop its pointers to other objects, among them the site, and
    // so has to come before its last Release. The host's reference released here is this object's
    // own; the site holds another.
    ~KwWindowsScriptEnvironment() override {
        parser_->Release();
        script_->Close();
        script_->Release();
        host_->Release();
    }

    // Works on a structure that is still all zero too, since SysFreeString ignores null.
    static void ClearException(EXCEPINFO& exception) {
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
    }

    // The code's global "result" as text; empty when the code has none.
    bool readResult(std::string& r_answer) {
        IDispatch* global = nullptr;
        if (FAILED(script_->GetScriptDispatch(nullptr, &global)))
            return false;
        wchar_t result_name[] = L"result";
        LPOLESTR names[] = {result_name};
        DISPID id;
        // Starts as true because a missing "result" is no error: the answer is then the empty text
        // set below. Only a failed read, or a value without a text form, turns it false.
        bool read = true;
        r_answer.clear();
        if (SUCCEEDED(global->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
            DISPPARAMS none{nullptr, nullptr, 0, 0};
            VARIANT value;
            VariantInit(&value);
            read = SUCCEEDED(global->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET,
                                            &none, &value, nullptr, nullptr)) &&
                   VariantToUTF8(value, r_answer);
            VariantClear(&value);
        }
        global->Release();
        return read;
    }

    uint32_t references_ = 1;
    IActiveScript* script_;
    IActiveScriptParse* parser_;
    HostObject* host_;
};

} // namespace

// The language is a COM program id such as "VBScript"; one that is not registered gives null. COM
// has to be initialised on the calling thread beforehand, as nothing here does it.
KwScriptEnvironment* KwWin32CreateScriptEnvironment(KwStringRef language) {
    KwSystemWideString program_id(language);
    CLSID clsid;
    if (!program_id || FAILED(CLSIDFromProgID(program_id.c_str(), &clsid)))
        return nullptr;
    HostObject* host = new (std::nothrow) HostObject;
    ScriptSite* site = host != nullptr ? new (std::nothrow) ScriptSite(host) : nullptr;
    IActiveScript* script = nullptr;
    IActiveScriptParse* parser = nullptr;
    // Each step runs only when the one before it succeeded. The site is set before the host's name
    // is added, because the script engine asks the site for the object behind that name, and the
    // engine is started last, with both in place.
    bool made =
        site != nullptr &&
        SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IActiveScript),
                                   reinterpret_cast<void**>(&script))) &&
        SUCCEEDED(script->QueryInterface(__uuidof(IActiveScriptParse),
                                         reinterpret_cast<void**>(&parser))) &&
        SUCCEEDED(script->SetScriptSite(site)) && SUCCEEDED(parser->InitNew()) &&
        SUCCEEDED(script->AddNamedItem(kHostObjectName,
                                       SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS)) &&
        SUCCEEDED(script->SetScriptState(SCRIPTSTATE_STARTED));
    KwWindowsScriptEnvironment* environment =
        made ? new (std::nothrow) KwWindowsScriptEnvironment(script, parser, host) : nullptr;
    // The engine holds the site from here on.
    if (site != nullptr)
        site->Release();
    if (environment != nullptr)
        return environment;
    // Reached when a step failed or the environment could not be allocated. Each pointer may be
    // null, depending on how far set-up came.
    if (parser != nullptr)
        parser->Release();
    if (script != nullptr) {
        // Closing makes the script engine let go of the site, which then releases its hold on the
        // host.
        script->Close();
        script->Release();
    }
    if (host != nullptr)
        host->Release();
    return nullptr;
}
