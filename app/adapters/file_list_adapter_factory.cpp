#include "adapters/list_adapters.h"
#include "shell/file_list.h"

std::shared_ptr<CIAdapterData> CreateFileListAdapter() { return std::make_shared<CIAdapterData>(); }
