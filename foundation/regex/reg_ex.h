#pragma once
// Regular expressions over wide or narrow text that return the group texts
// of matches as plain string lists. Failures of the engine come back as false
// and an error text instead of an exception.

#include <boost/exception/exception.hpp>
#include <boost/regex.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>

#include <string>
#include <vector>

#include "base/unite_base.h"
#include "text/convert.h"

template <typename String, typename Regex, typename Results>
class CRegEx : public CUniteBase {
public:
    using Groups = std::vector<String>;

    // Every match in text order, each search treating its start as the
    // beginning of the text (so "^" matches again where the last match
    // ended). An empty match is kept and the next search starts one
    // character further on. True when anything matched; a text without a
    // match gives false and leaves the error text alone.
    bool fetchAll(std::vector<Groups>& results, String expression, String text)
    {
        if (!prepare(expression, text))
            return false;
        results.clear();
        try {
            const Regex regex(expression);
            auto start = text.cbegin();
            const auto end = text.cend();
            Results match;
            while (boost::regex_search(start, end, match, regex)) {
                results.push_back(GroupsOf(match));
                start = match[0].second;
                if (match[0].first == match[0].second) {
                    if (start == end)
                        break;
                    ++start;
                }
            }
        } catch (...) {
            StoreFailure(__PRETTY_FUNCTION__);
            return false;
        }
        return !results.empty();
    }

    // The groups of the first match. The expression ends at its first NUL.
    bool fetch(Groups& results, String expression, String text)
    {
        if (!prepare(expression, text))
            return false;
        results.clear();
        try {
            const Regex regex(expression.c_str());
            Results match;
            if (!boost::regex_search(text.cbegin(), text.cend(), match, regex))
                return false;
            results = GroupsOf(match);
        } catch (...) {
            StoreFailure(__PRETTY_FUNCTION__);
            return false;
        }
        return true;
    }

    // Capture group 1 of the first match; empty when there is none.
    String fetchGroup(String expression, String text)
    {
        if (!prepare(expression, text))
            return String();
        Groups groups;
        if (!fetch(groups, expression, text) || groups.size() < 2)
            return String();
        return groups[1];
    }

    // Puts the defaults in place of empty arguments; false when an argument
    // and its default are both empty.
    bool prepare(String& expression, String& text) const
    {
        if ((expression.empty() && m_defaultExpression.empty()) || (text.empty() && m_defaultText.empty()))
            return false;
        if (expression.empty())
            expression = m_defaultExpression;
        if (text.empty())
            text = m_defaultText;
        return true;
    }

protected:
    String m_defaultText;
    String m_defaultExpression;

private:
    static Groups GroupsOf(const Results& match)
    {
        Groups groups;
        for (std::size_t i = 0; i < match.size(); ++i)
            groups.push_back(match[i].matched ? String(match[i].first, match[i].second) : String());
        return groups;
    }

    // Turns the exception being handled into the error text; anything that
    // is not the engine's passes on to the caller.
    void StoreFailure(const char* operation)
    {
        try {
            throw;
        } catch (const boost::regex_error& e) {
            m_err.format(L"fetch boost::bad_expression %s", AnsiToUnicode(e.what()).c_str());
        } catch (const boost::bad_weak_ptr& e) {
            m_err.format(L"fetch boost::bad_weak_ptr %s", AnsiToUnicode(e.what()).c_str());
        } catch (const boost::exception&) {
            m_err.format(L"boost::exception %s", AnsiToUnicode(operation).c_str());
        }
    }
};

using CRegExW = CRegEx<std::wstring, boost::wregex, boost::match_results<std::wstring::const_iterator>>;
using CRegExA = CRegEx<std::string, boost::regex, boost::match_results<std::string::const_iterator>>;
