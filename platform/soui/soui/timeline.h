#pragma once
// The timeline: objects that want a call for every frame (animations, a
// page load's time-out) register with the container of their control. A host
// window ticks its handlers every kTimelineFrameMs on its own window timer,
// while it has any; on the manual test clock each frame is one
// Advance(kTimelineFrameMs).

#include <vector>

#include "win/types.h"

namespace SOUI {

inline constexpr UINT kTimelineFrameMs = 10;

class ITimelineHandler {
public:
    virtual ~ITimelineHandler() = default;
    // One frame has passed.
    virtual void OnNextFrame() = 0;
};

// The handlers of one container, ticked in the order they registered.
class STimelineHandlers {
public:
    // False when `handler` is null or registered already.
    bool Register(ITimelineHandler* handler);
    // False when `handler` was not registered.
    bool Unregister(ITimelineHandler* handler);
    bool IsRegistered(ITimelineHandler* handler) const;
    bool IsEmpty() const { return m_handlers.empty(); }
    // Ticks every handler once; one that leaves during the tick (its own or
    // another's) is not called after it left, one that joins waits for the
    // next frame.
    void OnNextFrame();

private:
    std::vector<ITimelineHandler*> m_handlers;
};

} // namespace SOUI
