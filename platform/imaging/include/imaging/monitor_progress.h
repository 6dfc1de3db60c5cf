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
    // Puts a finished output in place by calling place(context), unless the
    // conversion was stopped: then it answers false without the call. A
    // monitor whose stop comes from another thread makes that stop wait
    // while `place` runs, so that no output takes its name once the stop has
    // returned. Added last: the slots above keep their places.
    virtual bool PlaceUnlessStopped(void (*place)(void* context), void* context)
    {
        if (IsCancelled())
            return false;
        place(context);
        return true;
    }
    // Where a file system has no unnamed files, the library writes an output
    // under a hidden name `name` in the folder open as `folder`: told when
    // it made one (`made`) and when it leaves it (placed or to be removed).
    // A monitor whose program may end meanwhile removes what it was told of
    // then; leaving answers whether the file is still the library's to
    // remove. Added last: the slots above keep their places.
    virtual bool OnHiddenFile(int folder, const char* name, bool made)
    {
        (void)folder;
        (void)name;
        (void)made;
        return true;
    }
};
