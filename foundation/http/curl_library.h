#pragma once
// libcurl, and what it brings (TLS, Kerberos, LDAP, SSH, RTMP, HTTP/2: about
// twenty libraries), is mapped on the first request instead of at start: the
// program does not link it. Every libcurl function the program calls is
// listed here once; its type is the one curl's header declares.

#include <curl/curl.h>

#include <string>

// The library's file: the ABI libcurl has kept since 7.16.
inline constexpr const char* kCurlLibraryFile = "libcurl.so.4";

#define CURL_LIBRARY_FUNCTIONS(X)                                                                                      \
    X(global_init)                                                                                                     \
    X(global_cleanup)                                                                                                  \
    X(easy_init)                                                                                                       \
    X(easy_cleanup)                                                                                                    \
    X(easy_reset)                                                                                                      \
    X(easy_setopt)                                                                                                     \
    X(easy_getinfo)                                                                                                    \
    X(easy_perform)                                                                                                    \
    X(easy_pause)                                                                                                      \
    X(easy_strerror)                                                                                                   \
    X(slist_append)                                                                                                    \
    X(slist_free_all)

// The functions without their "curl_" prefix: curl.easy_setopt(...).
struct CurlLibrary {
#define CURL_LIBRARY_SLOT(name) decltype(&::curl_##name) name = nullptr;
    CURL_LIBRARY_FUNCTIONS(CURL_LIBRARY_SLOT)
#undef CURL_LIBRARY_SLOT
};

// libcurl, mapped by the first call (once per process, never unmapped), or
// null when it cannot be: failure (when given) then says why, with the
// dynamic linker's reason.
const CurlLibrary* LoadCurlLibrary(std::string* failure = nullptr);

// The functions of a library that was loaded: whoever holds an easy handle
// or a string list got it from them.
const CurlLibrary& Curl();

// Loads the functions from file without keeping them: null and the reason
// when the file or one of its functions is missing.
const CurlLibrary* LoadCurlLibraryFrom(const char* file, CurlLibrary& functions, std::string& failure);
