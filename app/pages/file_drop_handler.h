#pragma once
// What a page does with files dropped on it.

#include <string>
#include <vector>

class IFileDropHandler {
public:
    virtual ~IFileDropHandler() = default;
    // `paths`: the dropped local files and folders, in the drag's order.
    // The result is not used by the drop target.
    virtual int OnDropFiles(const std::vector<std::wstring>& paths) = 0;
};
