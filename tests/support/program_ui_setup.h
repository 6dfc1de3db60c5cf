#pragma once
// The program's look on a test application, as start-up sets it up: the
// library's and the program's resources (and the test's own, after them),
// the controls, the English pack, the shared skins, styles and colours, and
// the theme's style classes.

#include <gtest/gtest.h>

#include <cstddef>

#include "soui/app.h"

// `extra`: the test's own resources, or null; `serviceControls`: register
// the services' controls too, as start-up does.
::testing::AssertionResult LoadProgramUi(SOUI::SApplication& app, const SOUI::EmbeddedResource* extra = nullptr,
                                         std::size_t count = 0, bool serviceControls = true);
