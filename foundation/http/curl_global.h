#pragma once
// Once-per-process initialisation of libcurl, shared by every HTTP object.

class CCurlHttpGlobal {
public:
    virtual ~CCurlHttpGlobal() = default;

    // 1 when libcurl is initialised (now or earlier), 0 when that failed.
    static int globalInit();
    static bool globalCleanup();
};
