/*
 * Drives the replacement account module through exports looked up by name. It can reset the
 * module's calls and fixture, read its newline-separated call log, and post through its window.
 * The constructor writes an empty JSON fixture to a temporary folder and points the module at it
 * through an environment override before loading it. CallArgs parses one logged call into its JSON
 * arguments.
 */
#include "vip_stand_in.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "modules/vip_test_hooks.h"
#include "win/message_loop.h"
#include "win/utf8.h"

// m_dir is declared before m_fixture, so the folder exists when the override names the file in it.
VipStandIn::VipStandIn() : m_fixture("BVHEIC_VIP_FIXTURE", m_dir.File("fixture.json"))
{
    m_dir.Put("fixture.json", "{}");
    m_module = LoadLibraryW(L"vip.dll");
    EXPECT_NE(m_module, nullptr) << "libvip.so missing beside the test program";
    Reset();
}

VipStandIn::~VipStandIn()
{
    if (m_module != nullptr)
        FreeLibrary(m_module);
}

void VipStandIn::UseFixture(const std::string& json)
{
    m_dir.Put("fixture.json", json);
    Reset();
}

void VipStandIn::ClearCalls() { Reset(); }

// Does nothing when the export is missing, unlike Calls and PostToMainWnd, which record a failure.
void VipStandIn::Reset() const
{
    if (auto reset = reinterpret_cast<VipResetFn>(GetProcAddress(m_module, kVipResetExport)))
        reset();
}

std::vector<std::wstring> VipStandIn::Calls(bool withGetters) const
{
    std::vector<std::wstring> calls;
    auto read = reinterpret_cast<VipCallLogFn>(GetProcAddress(m_module, kVipCallLogExport));
    if (read == nullptr) {
        ADD_FAILURE() << "the account module has no call log";
        return calls;
    }
    // Matches only a getter called with no arguments, such as "Export.7()", and only as the whole
    // line.
    static const std::wregex getter(LR"(Export\.(6|7|8|9|10)\(\))");
    std::wistringstream lines(read());
    for (std::wstring line; std::getline(lines, line);)
        if (withGetters || !std::regex_match(line, getter))
            calls.push_back(line);
    return calls;
}

bool VipStandIn::PostToMainWnd(UINT msg, WPARAM wParam, LPARAM lParam) const
{
    auto post = reinterpret_cast<VipPostToMainWndFn>(GetProcAddress(m_module, kVipPostToMainWndExport));
    if (post == nullptr) {
        ADD_FAILURE() << "the account module cannot post its messages";
        return false;
    }
    // The module is handed PostMessageW to post with.
    return post(msg, wParam, lParam, &PostMessageW);
}

Json::Value CallArgs(const std::wstring& line)
{
    const std::size_t open = line.find(L'(');
    Json::Value args;
    // A line without "(" or without a closing ")" gives a null value, not an array.
    if (open == std::wstring::npos || line.empty() || line.back() != L')')
        return args;
    // Takes the text between the first "(" and the final ")" and wraps it in brackets. For
    // "Web.9(\"a\",1)" that is ["a",1], and "X()" gives [].
    const std::string text = "[" + win::ToUtf8(line.substr(open + 1, line.size() - open - 2)) + "]";
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(builder, in, &args, &errors)) << text << ": " << errors;
    return args;
}
