#pragma once
// The ad module ("adv.dll"): an ad manager that takes clicks from the ad
// page and the signed-in user, and a callback through which it sends its
// status back to the page. Both sides share this header, so the operations
// stand in slot order.

// What the program gives the ad module: OnAdStatus may come on any thread of
// the module's choosing.
class IBLLAdvertiseMgrInterface {
public:
    virtual void OnAdStatus(const wchar_t* status) = 0;
    virtual ~IBLLAdvertiseMgrInterface() = default;
    virtual bool BindAdClick() = 0;
};

class IBLLAdvertiseMgr {
public:
    virtual void Reserved() = 0;
    // 2: a click on an ad, with the three texts of the ad page.
    virtual void OnAdClick(const wchar_t* a, const wchar_t* b, const wchar_t* c) = 0;
    // 3: the callback for the module's status.
    virtual void Register(IBLLAdvertiseMgrInterface* callback) = 0;
    // 4: the signed-in user's id ("" for nobody).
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
