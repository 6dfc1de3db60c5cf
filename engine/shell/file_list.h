#pragma once
// The file list as the engine sees it: the records keyed by source path, in
// the order they were added, and the list-wide cancelling flag. The
// application's list adapter derives from it and adds the view side. UI
// thread only.

#include <memory>
#include <string>

#include "record/image_record.h"
#include "task/kv_vector.h"

using ImageList = KVVector<std::wstring, std::shared_ptr<CIImage>>;

class CIAdapterData {
public:
    virtual ~CIAdapterData() = default;

    // Stores the state of the record listed under `path`; nothing when the
    // path is not listed.
    void SetState(const std::wstring& path, int state);
    // The record listed under `path`, or null (never throws).
    std::shared_ptr<CIImage> Find(const std::wstring& path) const;

    // Tells the data-set observers that the data changed.
    virtual void NotifyDataSetChanged() {}

    ImageList items;
    // While set, converting rows show as cancelling.
    bool cancelling = false;
};
