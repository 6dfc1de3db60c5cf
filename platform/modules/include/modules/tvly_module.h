#pragma once
// The review-invitation module ("tvly.dll"): the export GetExport returns its
// interface object, FreeExport frees it. Operations are in slot order,
// counted from 1, with reserved placeholders for slots nobody calls; the
// interfaces have no virtual destructor (it would take slots of its own).

#define TVLY_RESERVED_SLOT(n)                                                                                          \
    virtual void Reserved##n() {}

// What the interface object's 5th operation returns; its 11th ends it.
class ITvLYInvite {
public:
    TVLY_RESERVED_SLOT(1)
    TVLY_RESERVED_SLOT(2)
    TVLY_RESERVED_SLOT(3)
    TVLY_RESERVED_SLOT(4)
    TVLY_RESERVED_SLOT(5)
    TVLY_RESERVED_SLOT(6)
    TVLY_RESERVED_SLOT(7)
    TVLY_RESERVED_SLOT(8)
    TVLY_RESERVED_SLOT(9)
    TVLY_RESERVED_SLOT(10)
    virtual void Close() = 0; // 11: called when the module is unloaded

protected:
    ~ITvLYInvite() = default;
};

class ITvLYExport {
public:
    TVLY_RESERVED_SLOT(1)
    TVLY_RESERVED_SLOT(2)
    TVLY_RESERVED_SLOT(3)
    TVLY_RESERVED_SLOT(4)
    virtual ITvLYInvite* GetInvite() = 0; // 5
    virtual int GetInviteState() = 0;     // 6
    TVLY_RESERVED_SLOT(7)
    TVLY_RESERVED_SLOT(8)
    TVLY_RESERVED_SLOT(9)
    TVLY_RESERVED_SLOT(10)
    TVLY_RESERVED_SLOT(11)

protected:
    ~ITvLYExport() = default;
};

#undef TVLY_RESERVED_SLOT

inline constexpr char kTvLYGetExport[] = "GetExport";
inline constexpr char kTvLYFreeExport[] = "FreeExport";
using TvLYGetExportFn = ITvLYExport* (*)();
using TvLYFreeExportFn = void (*)();

// Test export of the replacement module: the calls so far, one line each.
inline constexpr char kTvLYCallLogExport[] = "TvLYCallLog";
using TvLYCallLogFn = const wchar_t* (*)();
