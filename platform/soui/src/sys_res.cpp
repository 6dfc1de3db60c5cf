/*
 * Collects the toolkit's system resources from a resource provider: a skin definition fed into
 * SUiDef, an edit menu that replaces the built-in one only after it passes a trial load, and
 * message-box XML kept as raw text. Load tries the three in a fixed order, logs each one that is
 * missing or rejected to the debugger, and returns how many it took, from 0 to 3.
 */
#include "soui/sys_res.h"

#include "soui/menu_ex.h"
#include "soui/uidef.h"

namespace SOUI {

namespace {

// Source texts: the language packs translate them.
constexpr const char* kBuiltInEditMenu = R"(<menuRoot minWidth="120">
  <menuItem id="1">剪切</menuItem>
  <menuItem id="2">复制</menuItem>
  <menuItem id="3">粘贴</menuItem>
  <sep/>
  <menuItem id="4">全选</menuItem>
</menuRoot>)";

void LogSysRes(const wchar_t* name, const wchar_t* what)
{
    OutputDebugStringW((std::wstring(L"soui: system resource XML:") + name + L": " + what + L"\n").c_str());
}

} // namespace

// The built-in menu is parsed here, so GetEditMenu has a menu before Load runs or when the
// provider has none.
SSystemResources::SSystemResources() : m_editMenu(std::make_unique<pugi::xml_document>())
{
    m_editMenu->load_string(kBuiltInEditMenu);
}

SSystemResources::~SSystemResources() = default;

// The node lives inside m_editMenu, which a successful Load replaces, so a node taken earlier must
// not be used after that.
pugi::xml_node SSystemResources::GetEditMenu() const { return m_editMenu->document_element(); }

int SSystemResources::Load(IResProvider* provider, SUiDef& uidef)
{
    if (provider == nullptr)
        return 0;
    int taken = 0;
    std::string xml;
    if (!provider->GetRawBuffer(L"XML", L"SYS_XML_SKIN", xml))
        LogSysRes(L"SYS_XML_SKIN", L"missing");
    else if (!uidef.Load(xml))
        LogSysRes(L"SYS_XML_SKIN", L"not a skin definition (or some skins are bad)");
    else
        ++taken;

    xml.clear();
    if (!provider->GetRawBuffer(L"XML", L"SYS_XML_EDITMENU", xml)) {
        LogSysRes(L"SYS_XML_EDITMENU", L"missing; the built-in edit menu stays");
    } else {
        auto doc = std::make_unique<pugi::xml_document>();
        SMenuEx check;
        // SMenuEx serves only as a trial load; the new document replaces the built-in one only if
        // both the XML parse and the menu load succeed.
        if (doc->load_buffer(xml.data(), xml.size()) && check.LoadMenu(doc->document_element())) {
            m_editMenu = std::move(doc);
            ++taken;
        } else {
            LogSysRes(L"SYS_XML_EDITMENU", L"not a menu; the built-in edit menu stays");
        }
    }

    xml.clear();
    pugi::xml_document msgBox;
    if (!provider->GetRawBuffer(L"XML", L"SYS_XML_MSGBOX", xml)) {
        LogSysRes(L"SYS_XML_MSGBOX", L"missing");
    } else if (!msgBox.load_buffer(xml.data(), xml.size())) {
        LogSysRes(L"SYS_XML_MSGBOX", L"bad XML");
    } else {
        // Only well-formedness is checked, and the text is stored rather than the parsed document;
        // on any failure m_msgBox keeps its earlier value.
        m_msgBox = xml;
        ++taken;
    }
    return taken;
}

} // namespace SOUI
