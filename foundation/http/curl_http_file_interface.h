#pragma once
// The observer of one file download.

#include <cstdint>

class CCurlHttpFile;

class CCurlHttpFileInterface {
public:
    virtual ~CCurlHttpFileInterface() = default;
    // Called on the transferring thread; non-zero stops that download.
    virtual int onProgress(CCurlHttpFile* download, std::uint64_t received, std::uint64_t remoteSize) = 0;
};
