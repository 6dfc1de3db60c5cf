/*
 * Joins argv into one command line and matches every /key=value option with a regular expression
 * into a map ordered by key. Get, Set and the Build methods all work on that map. Parse must run
 * before Get can see the options of the command line.
 */
#include "cmdline/cmd_line_parse.h"

#include <vector>

#include "text/trim_split.h"

namespace {

// Group 1 is the key with its slash. Group 2 is the value: either a quoted run up to the nearest
// closing quote, or the run of non-blanks after '='. For /a="x y" /b=1 this gives /a with "x y"
// and /b with 1.
const wchar_t* const kOptionExpression = LR"re((/\S+)\s*=(".+?"|\S*))re";

std::wstring AsciiLower(std::wstring text)
{
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return text;
}

// Drops every leading and trailing double quote: "a b" gives a b, and a text made only of quotes
// gives nothing.
std::wstring WithoutOuterQuotes(const std::wstring& text)
{
    const std::size_t first = text.find_first_not_of(L'"');
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L'"') - first + 1);
}

} // namespace

CCmdLineParse::CCmdLineParse(int argc, const wchar_t* const argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            m_commandLine += L' ';
        m_commandLine += argv[i] ? argv[i] : L"";
    }
}

bool CCmdLineParse::Parse(const std::wstring& text)
{
    // Cleared first, so a failed parse leaves no options, or only those matched before the faulty
    // one.
    m_options.clear();
    std::vector<CRegExW::Groups> matches;
    if (!m_matcher.fetchAll(matches, kOptionExpression, text)) {
        m_err.format(L"Err:无法解析命令行参数\r\n%s", text.c_str());
        return false;
    }
    for (const CRegExW::Groups& match : matches) {
        if (match.size() != 3) {
            m_err.format(L"Err:参数有异常\r\n%s", match.empty() ? L"无" : match[0].c_str());
            return false;
        }
        m_options[AsciiLower(match[1])] = match[2];
    }
    return true;
}

bool CCmdLineParse::Parse() { return Parse(m_commandLine); }

bool CCmdLineParse::Get(const std::wstring& key, std::wstring& value) const
{
    const auto found = m_options.find(AsciiLower(key));
    if (found == m_options.end())
        return false;
    value = found->second.empty() ? found->second : TrimW(WithoutOuterQuotes(found->second));
    return true;
}

// Get lower-cases the key it looks up, so a key set here with capitals is not found by Get.
void CCmdLineParse::Set(const std::wstring& key, const std::wstring& value) { m_options[key] = value; }

bool CCmdLineParse::Build(std::wstring& text)
{
    std::wstring built;
    for (auto option = m_options.begin(); option != m_options.end(); ++option) {
        const std::wstring value = WithoutOuterQuotes(option->second);
        if (value.find(L'"') != std::wstring::npos) {
            m_err.format(L"Err:参数有异常\r\n%s", (option->first + L"=" + option->second).c_str());
            text.clear();
            return false;
        }
        // Outer quotes were stripped above, so a value that was already quoted is not quoted
        // twice: /x with "a b" gives /x="a b".
        built += option->first + L"=\"" + value + L"\"";
        if (std::next(option) != m_options.end())
            built += L' ';
    }
    text = built;
    return true;
}

void CCmdLineParse::BuildArguments(std::vector<std::wstring>& arguments) const
{
    arguments.clear();
    for (const auto& [key, value] : m_options)
        arguments.push_back(key + L"=" + value);
}
