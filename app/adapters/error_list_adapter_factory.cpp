#include "adapters/list_adapters.h"
#include "shell/error_list.h"

std::shared_ptr<CAdtrError> CreateErrorListAdapter() { return std::make_shared<CAdtrError>(); }
