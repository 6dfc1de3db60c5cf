#include "shell/file_list.h"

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
