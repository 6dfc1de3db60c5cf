#pragma once
// Font faces: aliases from the language packs ("default" -> a face name) and
// the installed face fontconfig picks for a name that is not installed.

#include <map>
#include <mutex>
#include <string>

#include "soui/render.h"

namespace SOUI {

class SFontPool {
public:
    static SFontPool& Instance();

    // `alias` (e.g. "default") stands for `face` from now on.
    void SetFaceAlias(const std::wstring& alias, const std::wstring& face);
    // The installed family used for a face name: aliases first, then the
    // family fontconfig matches (Chinese-capable faces preferred for names
    // that contain Chinese).
    std::wstring ResolveFace(const std::wstring& face);
    // A new description the caller frees with pango_font_description_free.
    PangoFontDescription* CreateDescription(const SFontDesc& font, int scale);

private:
    std::mutex m_lock;
    std::map<std::wstring, std::wstring> m_aliases;
    std::map<std::wstring, std::wstring> m_resolved;
};

} // namespace SOUI
