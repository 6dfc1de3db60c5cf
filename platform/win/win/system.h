#pragma once
// Files, folders, drives, the registry, synchronisation objects and window
// state: the system side of the Windows-like core.

#include "win/copydata.h"
#include "win/drives.h"
#include "win/errors.h"
#include "win/file.h"
#include "win/handles.h"
#include "win/registry.h"
#include "win/shell.h"
#include "win/special_folders.h"
#include "win/sync.h"
#include "win/system_info.h"
#include "win/utf16.h"
#include "win/window_state.h"
