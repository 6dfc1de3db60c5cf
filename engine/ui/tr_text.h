#pragma once
// The translation of a source text in the context "text", by the translator
// the application installed (ui/engine_ui.h); untranslated until then.

#include <string>

std::wstring TrText(const std::wstring& source);
