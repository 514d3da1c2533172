// UTF-8 C strings: what this host's system calls take for paths, names and commands, and, on
// every host, the form of socket and host names, network texts and process arguments.
#pragma once

#include "foundation.h"

// The UTF-8 bytes of a string for one system call. Text that holds a zero character cannot be
// passed without changing its meaning, so it converts to nothing (a null c_str()).
class KwSystemCString {
  public:
    explicit KwSystemCString(KwStringRef string);
    ~KwSystemCString() { KwMemoryDeallocate(m_text); }
    KwSystemCString(const KwSystemCString&) = delete;
    KwSystemCString& operator=(const KwSystemCString&) = delete;

    const char* c_str() const { return m_text; }
    explicit operator bool() const { return m_text != nullptr; }

  private:
    char* m_text = nullptr;
};

// A string of the system's UTF-8 text; false for null.
bool KwStringCreateWithSystemText(const char* text, KwStringRef& r_string);
bool KwStringCreateWithSystemBytes(const char* bytes, size_t count, KwStringRef& r_string);
