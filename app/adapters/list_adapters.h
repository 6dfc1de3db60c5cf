#pragma once
// The list adapters the program's lists are bound to: the file list of the
// conversion page and the error list of the error-file dialog.

#include <memory>

class CAdtrError;
class CIAdapterData;

std::shared_ptr<CIAdapterData> CreateFileListAdapter();
std::shared_ptr<CAdtrError> CreateErrorListAdapter();
