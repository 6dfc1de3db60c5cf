/*
 * Maps the imaging library's progress within one stage onto that stage's slice of a shared 0-100
 * counter, and passes cancellation, final placement and hidden-file notices to the shared cancel
 * flag and the output gate. SetRange gives the slice; once SetTag has run, reports whose tag does
 * not share its first five characters are ignored. Several monitors may write the same counter,
 * which only ever rises.
 */
#include "imaging/cmn_progress.h"

#include <cmath>
#include <cstring>

#include "imaging/output_gate.h"

namespace {
constexpr size_t kTagLength = 5;
}

CCMNProgress::CCMNProgress(std::shared_ptr<std::atomic<int>> progress, std::shared_ptr<std::atomic<bool>> cancel,
                           int stage)
    : m_progress(std::move(progress)), m_cancel(std::move(cancel)), m_stage(stage)
{
}

void CCMNProgress::SetRange(int base, int span)
{
    m_base.store(base);
    m_span.store(span);
}

void CCMNProgress::SetTag(const char* tag)
{
    {
        std::lock_guard<std::mutex> lock(m_tagLock);
        m_tag = tag ? tag : "";
    }
    m_matchTag.store(true);
}

bool CCMNProgress::IsCancelled() { return m_cancel && m_cancel->load(); }

bool CCMNProgress::PlaceUnlessStopped(void (*place)(void* context), void* context)
{
    static const std::atomic<bool> kNeverCancelled{false};
    // With no cancel flag, a flag that is never set stands in, so only the gate's closing can stop
    // the placement.
    return PlaceAtGate(m_cancel ? *m_cancel : kNeverCancelled, place, context);
}

bool CCMNProgress::OnHiddenFile(int folder, const char* name, bool made)
{
    if (!made)
        return LeaveHiddenFileAtGate(folder, name);
    AddHiddenFileAtGate(folder, name);
    return true;
}

bool CCMNProgress::OnProgress(const char* tag, int done, int total)
{
    if (!m_progress)
        return true;
    if (m_matchTag.load()) {
        std::lock_guard<std::mutex> lock(m_tagLock);
        // A report of another stage, or a tag shorter than five characters, is dropped; true keeps
        // the library going either way.
        if (!tag || std::strlen(tag) < kTagLength || m_tag.compare(0, kTagLength, tag, kTagLength) != 0)
            return true;
    }
    if (total == 0)
        return true;
    // Example: done 50 of total 100 with base 20 and span 20 gives scaled 10 and value 30.
    const double scaled = static_cast<double>(done) / total * m_span.load();
    // A value outside int's range (or not a number) would make the cast undefined.
    if (!std::isfinite(scaled) || std::fabs(scaled) > 1e9)
        return true;
    const int value = m_base.load() + static_cast<int>(std::trunc(scaled));
    int current = m_progress->load();
    // Compare-exchange keeps the highest value when monitors race; a lower value leaves the
    // counter unchanged.
    while (value > current && !m_progress->compare_exchange_weak(current, value)) {
    }
    return true;
}
