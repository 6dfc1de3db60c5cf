#pragma once
// CBLLAdvertiseMgrLoader: the ad module ("adv.dll") and its four exports.
// The program cannot run without it: a module that is missing or lacks an
// export ends the process (exit code 0) after a system-modal box.

#include "modules/adv_module.h"
#include "win/module.h"

class CBLLAdvertiseMgrLoader {
public:
    // Loads the module from the program's folder and binds its exports.
    CBLLAdvertiseMgrLoader();
    // Releases the ad manager and unloads the module.
    virtual ~CBLLAdvertiseMgrLoader();
    CBLLAdvertiseMgrLoader(const CBLLAdvertiseMgrLoader&) = delete;
    CBLLAdvertiseMgrLoader& operator=(const CBLLAdvertiseMgrLoader&) = delete;

    // The module's ad manager (getBLLAdvertiseMgrDLL).
    IBLLAdvertiseMgr* CreateMgr() const;

private:
    HMODULE m_module = nullptr;
    GetAdvMgrFn m_get = nullptr;
    GetAdvMgrFn m_get2 = nullptr;
    ReleaseAdvMgrFn m_release = nullptr;
    ReleaseAdvMgrFn m_release2 = nullptr;
};
