#pragma once
// Hands progress to the registered monitors and answers whether the caller
// has cancelled. Every report goes to every monitor: each one keeps only
// the tag it answers to.

#include <vector>

#include <magick/MagickCore.h>

#include "imaging/monitor_progress.h"

namespace imaging {

inline constexpr const char* kLoadTag = "Load/Image";
inline constexpr const char* kResizeTag = "Resize/Image";
inline constexpr const char* kSaveTag = "Save/Image";

class ProgressRelay {
public:
    void SetMonitor(int stage, IMonitorProgress* monitor);
    void Report(const char* tag, long long done, long long total);
    // Polls the monitors; once true it stays true for this relay.
    bool Cancelled();

    // MagickCore's progress hook; client data is the relay.
    static MagickBooleanType MagickHook(const char* tag, const MagickOffsetType offset, const MagickSizeType extent,
                                        void* client);

private:
    struct Entry {
        int stage;
        IMonitorProgress* monitor;
    };
    std::vector<Entry> m_monitors;
    bool m_cancelled = false;
};

} // namespace imaging
