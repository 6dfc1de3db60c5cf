#pragma once
// The product's names as the program uses them in paths.

// Display name; also the name of the optional output subfolder.
inline constexpr const wchar_t* PRODUCT_DISPLAY_NAME = L"Brivano HEIC to JPG Converter";
// Internal name; the name of the program-data folder.
inline constexpr const wchar_t* PRODUCT_INTERNAL_NAME = L"BVHEICConverter";
// The class of the main window, by which another copy finds it.
inline constexpr const wchar_t* PRODUCT_WINDOW_CLASS = L"MainClsBVHEICConverter";
