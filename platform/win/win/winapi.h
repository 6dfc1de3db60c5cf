#pragma once
// The Windows-like core on Linux, in one include.

#include "win/codepage.h"
#include "win/debug_output.h"
#include "win/message_loop.h"
#include "win/messages.h"
#include "win/profile.h"
#include "win/scroll.h"
#include "win/system.h"
#include "win/thread.h"
#include "win/timer.h"
#include "win/types.h"
#include "win/ui.h"
#include "win/window.h"
#include "win/window_pos.h"
