#pragma once
// Progress callback handed to the imaging library, one per stage.

// The library reports progress within a stage with a tag whose first five
// characters name the stage ("Load/", "Resiz", "Dithe", "Save/"), and asks
// IsCancelled itself during long steps: OnProgress never stops it.
class IMonitorProgress {
public:
    virtual ~IMonitorProgress() = default;
    virtual bool OnProgress(const char* tag, int done, int total) = 0;
    virtual int GetStage() { return -1; }
    virtual bool IsCancelled() = 0;
};
