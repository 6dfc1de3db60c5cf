#include "web/wke_page_kinds.h"

#include "uikit/dpi_handler.h"

namespace {

// The registration and login pages of the title bar's kinds (7, 8, 9) take
// the sizes of their older kinds (1 and 4), so that a refresh of them is
// scaled like the rest.
constexpr WkePageKind kPageKinds[] = {
    {1, WkePageAddress::Login, {"jsLoginDlgNotify", nullptr}, 400, 480},
    {4, WkePageAddress::UserCenter, {"UserinfoDlgNotify", nullptr}, 460, 560},
    {5, WkePageAddress::About, {"jsAboutDlgNotify", nullptr}, 750, 470},
    {7, WkePageAddress::Login, {"jsLoginDlgNotify", nullptr}, 400, 480},
    {8, WkePageAddress::Register, {"jsLoginDlgNotify", nullptr}, 400, 480},
    {9, WkePageAddress::UserCenter, {"UserinfoDlgNotify", nullptr}, 460, 560},
    {10, WkePageAddress::None, {"fb_close", "fb_OpenUrl"}, 568, 622},
};

constexpr int kUnknownKindSide = 400;

} // namespace

const WkePageKind* FindWkePageKind(int kind)
{
    for (const WkePageKind& entry : kPageKinds)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

SOUI::CSize WkePageRefreshSize(int kind, int scale)
{
    const WkePageKind* entry = FindWkePageKind(kind);
    if (entry == nullptr)
        return SOUI::CSize(kUnknownKindSide, kUnknownKindSide);
    return SOUI::CSize(SOUI::ScaleLength(entry->width, scale), SOUI::ScaleLength(entry->height, scale));
}
