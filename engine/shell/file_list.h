#pragma once
// The file list as the engine sees it: the records keyed by source path, in
// the order they were added, and the list-wide cancelling flag. The
// application's list adapter derives from it and adds the view side. UI
// thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "record/image_record.h"
#include "task/kv_vector.h"

using ImageList = KVVector<std::wstring, std::shared_ptr<CIImage>>;

class CImgTaskResult;

class CIAdapterData {
public:
    virtual ~CIAdapterData() = default;

    // A new record made from the path, or the given one, stored under the
    // path (in the place of a record already listed there).
    void AddItem(const std::wstring& path);
    void AddItem(const std::wstring& path, std::shared_ptr<CIImage> record);
    std::int64_t GetCount() const { return static_cast<std::int64_t>(items.Size()); }
    // The index must be below the count.
    std::shared_ptr<CIImage> GetItemAt(std::int64_t index) const { return items.At(static_cast<std::uint64_t>(index)); }
    // Throws the keyed vector's text for a path that is not listed.
    std::shared_ptr<CIImage> GetItem(const std::wstring& path) { return items.Get(path); }
    // Copies a result's size and dimensions into the listed record.
    void UpdateItem(const std::wstring& path, const CImgTaskResult& result);
    void RemoveItem(const std::wstring& path) { items.Erase(path); }
    void RemoveAt(std::int64_t index);
    void Clear() { items.Clear(); }
    void SetCancelling(bool flag) { cancelling = flag; }
    // The row of the path, -1 when it is not listed.
    std::int64_t IndexOf(const std::wstring& path) const;
    // False when the path (or index) is not listed.
    bool SetProgress(const std::wstring& path, int value);
    bool SetProgressAt(std::int64_t index, int value);
    // Stores the state of the record listed under `path`; nothing when the
    // path is not listed.
    void SetState(const std::wstring& path, int state);
    void SetStateAt(std::int64_t index, int state);
    void SetErrorText(const std::wstring& path, const std::wstring& text);
    // The record listed under `path`, or null (never throws).
    std::shared_ptr<CIImage> Find(const std::wstring& path) const;

    // Tells the data-set observers that the data changed.
    virtual void NotifyDataSetChanged() {}

    ImageList items;
    // While set, converting rows show as cancelling.
    bool cancelling = false;
};
