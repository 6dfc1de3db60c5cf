#pragma once
// The engine's progress monitor: maps one stage's progress onto a slice of
// a shared 0-100 counter that never moves backwards.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "imaging/monitor_progress.h"

class CCMNProgress : public IMonitorProgress {
public:
    CCMNProgress(std::shared_ptr<std::atomic<int>> progress, std::shared_ptr<std::atomic<bool>> cancel, int stage);

    bool OnProgress(const char* tag, int done, int total) override;
    int GetStage() override { return m_stage; }
    bool IsCancelled() override;
    // Through the program's output gate (imaging/output_gate.h).
    bool PlaceUnlessStopped(void (*place)(void* context), void* context) override;
    bool OnHiddenFile(int folder, const char* name, bool made) override;

    void SetRange(int base, int span);
    // Only reports whose tag begins with the same five characters count.
    void SetTag(const char* tag);

private:
    std::atomic<int> m_base{0};
    std::atomic<int> m_span{100};
    std::shared_ptr<std::atomic<int>> m_progress;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    const int m_stage;
    std::mutex m_tagLock;
    std::string m_tag;
    std::atomic<bool> m_matchTag{false};
};
