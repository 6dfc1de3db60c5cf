#pragma once
// Observers of the download manager. Every call is made under one lock, so
// an observer's operations never run at the same time.

#include <cstdint>

class CCurlHttpFile;
class CCurlHttpFileMgr;

class CCurlHttpFileMgrInterface {
public:
    virtual ~CCurlHttpFileMgrInterface() = default;
    // Non-zero stops that download.
    virtual int onProgress(CCurlHttpFileMgr* manager, CCurlHttpFile* download, std::uint64_t received,
                           std::uint64_t remoteSize) = 0;
    virtual void onFinish(CCurlHttpFileMgr* manager, CCurlHttpFile* download, bool result) = 0;
};

class CCurlHttpFileMgrInterface2 : public CCurlHttpFileMgrInterface {
public:
    // Asked before each retry (attempt counts from 0); non-zero gives up.
    virtual int onRetry(CCurlHttpFileMgr* manager, CCurlHttpFile* download, std::uint64_t attempt) = 0;
};
