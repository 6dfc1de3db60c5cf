#include "adapters/file_list_adapter.h"
#include "adapters/list_adapters.h"

std::shared_ptr<CIAdapterData> CreateFileListAdapter()
{
    // The kit counts references to adapters: this pointer holds one of them,
    // and the list view takes its own while bound.
    return std::shared_ptr<CIAdapterData>(new CIAdapterList,
                                          [](CIAdapterData* list) { static_cast<CIAdapterList*>(list)->Release(); });
}
