#include "adapters/error_list_adapter.h"
#include "adapters/list_adapters.h"

std::shared_ptr<CAdtrError> CreateErrorListAdapter()
{
    // The shared pointer holds the kit's first reference; a list view that
    // still shows the rows keeps the adapter alive with its own.
    auto* adapter = new CAdtrErrorAdapter();
    return std::shared_ptr<CAdtrError>(adapter, [adapter](CAdtrError*) { adapter->Release(); });
}
