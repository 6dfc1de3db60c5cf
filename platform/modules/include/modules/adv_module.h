#pragma once
// The ad module ("adv.dll"): an ad manager that takes clicks from the ad
// page, a callback for status it sends back, and the signed-in user.

class IBLLAdvertiseMgrInterface {
public:
    virtual void OnAdStatus(const wchar_t* status) = 0;
    virtual bool BindAdClick() = 0;

protected:
    ~IBLLAdvertiseMgrInterface() = default;
};

class IBLLAdvertiseMgr {
public:
    virtual void Reserved() = 0;
    virtual void OnAdClick(const wchar_t* a, const wchar_t* b, const wchar_t* c) = 0;
    virtual void Register(IBLLAdvertiseMgrInterface* callback) = 0;
    virtual void SetUserId(const wchar_t* userId) = 0;

protected:
    ~IBLLAdvertiseMgr() = default;
};

inline constexpr char kAdvGetExport[] = "getBLLAdvertiseMgrDLL";
inline constexpr char kAdvGetExport2[] = "getBLLAdvertiseMgrDLL2";
inline constexpr char kAdvReleaseExport[] = "releaseBLLAdvertiseMgrDLL";
inline constexpr char kAdvReleaseExport2[] = "releaseBLLAdvertiseMgrDLL2";
using GetAdvMgrFn = IBLLAdvertiseMgr* (*)();
using ReleaseAdvMgrFn = void (*)();
