/*
 * Keeps the engine's file list in a keyed vector of shared records under their source paths. Every
 * lookup by path or row first checks that it names a real row. An unlisted path or an out-of-range
 * index therefore does nothing, returns -1 or returns false. UpdateItem copies four size and
 * dimension fields from a task result into the listed record.
 */
#include "shell/file_list.h"

#include "job/task_result.h"

namespace {

// A negative index fails before the cast, so the -1 that IndexOf returns can never wrap to a huge
// unsigned row.
bool IsRow(const ImageList& items, std::int64_t index)
{
    return index >= 0 && static_cast<std::uint64_t>(index) < items.Size();
}

} // namespace

void CIAdapterData::AddItem(const std::wstring& path) { items.Insert(path, std::make_shared<CIImage>(path)); }

void CIAdapterData::AddItem(const std::wstring& path, std::shared_ptr<CIImage> record)
{
    items.Insert(path, std::move(record));
}

void CIAdapterData::UpdateItem(const std::wstring& path, const CImgTaskResult& result)
{
    if (auto record = Find(path)) {
        record->m_width = result.m_width;
        record->m_height = result.m_height;
        record->m_sizeText = result.m_sizeText;
        record->m_dimensionText = result.m_dimensionText;
    }
}

void CIAdapterData::RemoveAt(std::int64_t index)
{
    if (IsRow(items, index))
        items.EraseAt(static_cast<std::uint64_t>(index));
}

std::int64_t CIAdapterData::IndexOf(const std::wstring& path) const
{
    const auto index = items.IndexOf(path);
    // The keyed vector's no-index marker and any position at or past the size both become -1,
    // which SetProgressAt and the row helpers reject.
    return index == KVVECTOR_NO_INDEX || index >= items.Size() ? -1 : static_cast<std::int64_t>(index);
}

bool CIAdapterData::SetProgress(const std::wstring& path, int value) { return SetProgressAt(IndexOf(path), value); }

bool CIAdapterData::SetProgressAt(std::int64_t index, int value)
{
    if (!IsRow(items, index))
        return false;
    const auto& record = items.At(static_cast<std::uint64_t>(index));
    // A record without a progress counter reports false, just as an unlisted path does.
    if (!record->m_progress)
        return false;
    record->m_progress->exchange(value);
    return true;
}

void CIAdapterData::SetStateAt(std::int64_t index, int state)
{
    if (IsRow(items, index))
        items.At(static_cast<std::uint64_t>(index))->m_state.exchange(state);
}

void CIAdapterData::SetErrorText(const std::wstring& path, const std::wstring& text)
{
    if (auto record = Find(path))
        record->m_errorText = text;
}

void CIAdapterData::SetState(const std::wstring& path, int state)
{
    if (auto record = Find(path))
        record->m_state.exchange(state);
}

std::shared_ptr<CIImage> CIAdapterData::Find(const std::wstring& path) const
{
    const auto index = items.IndexOf(path);
    if (index == KVVECTOR_NO_INDEX || index >= items.Size())
        return nullptr;
    return items.At(index);
}
