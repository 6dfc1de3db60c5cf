#pragma once
// The check that runs on the UI thread before a batch: the output folder must
// be creatable, writable and have room; otherwise the fixed drive with the
// most free space is offered in a tip dialog.

#include <cstdint>
#include <string>
#include <vector>

class CImgParam;

inline constexpr std::uint64_t OUTPUT_MIN_FREE_BYTES = 104857600; // 100 MiB

// True when the batch may go on; after OK in the dialog `folder` becomes the
// recommended drive root. Deletes nothing but its own write-test file.
bool CheckOutputDir(std::wstring& folder, bool ask, bool subfolder);

// Checks the folders a batch will really write into: the output folder in
// folder mode, else each distinct folder of the sources (with the subfolder
// when the flag is set). Accepting a recommendation in the beside-the-source
// mode switches the parameters to folder mode with that folder.
bool CheckOutputFolders(CImgParam& param, const std::vector<std::wstring>& sources, bool ask);
