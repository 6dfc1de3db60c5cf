// A replacement ad module: it shows no ads, so it never calls back; it only
// keeps the callback and the user it is told of.

#include <string>

#include "modules/adv_module.h"

namespace {

class CAdvertiseMgr final : public IBLLAdvertiseMgr {
public:
    void Reserved() override {}
    void OnAdClick(const wchar_t*, const wchar_t*, const wchar_t*) override {}
    void Register(IBLLAdvertiseMgrInterface* callback) override { m_callback = callback; }
    void SetUserId(const wchar_t* userId) override { m_user = userId != nullptr ? userId : L""; }

private:
    IBLLAdvertiseMgrInterface* m_callback = nullptr;
    std::wstring m_user;
};

CAdvertiseMgr* g_mgr = nullptr;

} // namespace

#define ADV_EXPORT extern "C" __attribute__((visibility("default")))

ADV_EXPORT IBLLAdvertiseMgr* getBLLAdvertiseMgrDLL()
{
    if (g_mgr == nullptr)
        g_mgr = new CAdvertiseMgr;
    return g_mgr;
}

ADV_EXPORT IBLLAdvertiseMgr* getBLLAdvertiseMgrDLL2() { return getBLLAdvertiseMgrDLL(); }

ADV_EXPORT void releaseBLLAdvertiseMgrDLL()
{
    delete g_mgr;
    g_mgr = nullptr;
}

ADV_EXPORT void releaseBLLAdvertiseMgrDLL2() { releaseBLLAdvertiseMgrDLL(); }
