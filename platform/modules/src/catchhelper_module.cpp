// A replacement crash-catching module: it keeps the observers it is given.
// It catches nothing yet, so no observer is ever called.

#include <mutex>
#include <vector>

#include "modules/crash_module.h"

namespace {

class CDumpCatchMgr final : public IBLLDumpCatchMgr, public IBLLDumpCatchRegistry {
public:
    IBLLDumpCatchRegistry* GetRegistry() override { return this; }
    void Register(CDumpCatchObserverBase* observer) override
    {
        std::lock_guard guard(m_lock);
        if (observer != nullptr)
            m_observers.push_back(observer);
    }

private:
    std::mutex m_lock;
    std::vector<CDumpCatchObserverBase*> m_observers;
};

} // namespace

extern "C" __attribute__((visibility("default"))) IBLLDumpCatchMgr* getBLLDumpCatchMgrExportInterface()
{
    static CDumpCatchMgr mgr;
    return &mgr;
}
