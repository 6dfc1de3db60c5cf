// The window's own attributes of a layout root (size, minimum size, flags,
// title) shape the host window; they are read before the window exists and
// never reach the root control.

#include <string>

#include "soui_fixture.h"

using namespace SOUI;

namespace {

// Reads a root's window attributes and shows what it took.
class AttrHost : public SHostWnd {
public:
    explicit AttrHost(int scale) { m_root.SetScale(scale); }
    void Read(const char* xml)
    {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml)) << xml;
        ReadWindowAttributes(doc.document_element());
    }
    using SHostWnd::IsWindowAttribute;
    CSize Size() const { return m_size; }
    DWORD Flags() const { return m_flags; }
    bool Translucent() const { return m_translucent; }
    const std::wstring& Title() const { return m_title; }
};

struct HostAttrCase {
    const char* xml;
    int scale;
    CSize size;
    CSize minSize;
    DWORD flags;
    bool translucent;
    const wchar_t* title;
};

using HostAttrsTest = SouiTest;

} // namespace

TEST_F(HostAttrsTest, ALayoutRootsWindowAttributesShapeTheHost)
{
    constexpr DWORD kBoth = NWF_RESIZABLE | NWF_TOOLWINDOW;
    const HostAttrCase cases[] = {
        {R"(<SOUI width="320" height="200"/>)", 100, {320, 200}, {}, 0, false, L""},
        {R"(<SOUI width="100dp" height="40px"/>)", 150, {150, 40}, {}, 0, false, L""},
        {R"(<SOUI WIDTH="@dim/row" Height="7"/>)", 100, {24, 7}, {}, 0, false, L""},
        // Wrap and match-parent mean nothing for a window; bad numbers are skipped.
        {R"(<SOUI width="-1" height="-2"/>)", 100, {}, {}, 0, false, L""},
        {R"(<SOUI width="wide" size="1,2,3" minsize="5"/>)", 100, {}, {}, 0, false, L""},
        // The minimum size is in layout units: it follows the scale.
        {R"(<SOUI size="300,100" minsize="50,30"/>)", 150, {300, 100}, {75, 45}, 0, false, L""},
        {R"(<SOUI minsize="50px,30"/>)", 200, {}, {50, 60}, 0, false, L""},
        {R"(<SOUI width="10" size="300,100" height="20"/>)", 100, {300, 20}, {}, 0, false, L""},
        {R"(<SOUI translucent="1" resizable="1" toolWindow="1"/>)", 100, {}, {}, kBoth, true, L""},
        {R"(<SOUI resizable="1" toolwindow="1" resizable="0"/>)", 100, {}, {}, NWF_TOOLWINDOW, false, L""},
        {R"(<SOUI translucent="1" translucent="0"/>)", 100, {}, {}, 0, false, L""},
        {R"(<SOUI title="@string/app_title"/>)", 100, {}, {}, 0, false, L"Converter"},
        {R"(<SOUI TITLE="plain"/>)", 100, {}, {}, 0, false, L"plain"},
        // What is not the window's goes to the root later, not here.
        {R"(<SOUI name="main" colorBkgnd="#ffffff" padding="4"/>)", 100, {}, {}, 0, false, L""},
    };
    for (const HostAttrCase& c : cases) {
        SCOPED_TRACE(c.xml);
        AttrHost host(c.scale);
        host.Read(c.xml);
        EXPECT_EQ(host.Size(), c.size);
        EXPECT_EQ(host.GetMinSize(), c.minSize);
        EXPECT_EQ(host.Flags(), c.flags);
        EXPECT_EQ(host.Translucent(), c.translucent);
        EXPECT_EQ(host.Title(), c.title);
    }

    // A flag the caller asked for stays unless an attribute turns it off.
    AttrHost host(100);
    host.Read(R"(<SOUI toolWindow="1"/>)");
    host.Read(R"(<SOUI resizable="1"/>)");
    EXPECT_EQ(host.Flags(), static_cast<DWORD>(NWF_RESIZABLE | NWF_TOOLWINDOW));
}

TEST_F(HostAttrsTest, TheWindowsOwnAttributesStayOffTheRoot)
{
    for (const wchar_t* name :
         {L"width", L"HEIGHT", L"size", L"minSize", L"translucent", L"resizable", L"toolWindow", L"title", L"name"})
        EXPECT_TRUE(AttrHost::IsWindowAttribute(name)) << name;
    for (const wchar_t* name : {L"colorBkgnd", L"padding", L"round", L"layout", L"pos", L""})
        EXPECT_FALSE(AttrHost::IsWindowAttribute(name)) << name;

    // Created from a layout: the window takes its attributes, the root the rest.
    SHostWnd host(L"LAYOUT:glass");
    ASSERT_NE(host.Create(), nullptr);
    EXPECT_EQ(host.GetWindowRect().Size(), CSize(60, 40));
    EXPECT_EQ(host.GetMinSize(), CSize(50, 30));
    EXPECT_EQ(backend->GetFlags(host.m_hWnd) & (NWF_TRANSLUCENT | NWF_TOOLWINDOW | NWF_RESIZABLE),
              static_cast<DWORD>(NWF_TRANSLUCENT | NWF_TOOLWINDOW | NWF_RESIZABLE));
    EXPECT_TRUE(host.GetRoot()->GetName().empty());
    host.DestroyWindow();
}
