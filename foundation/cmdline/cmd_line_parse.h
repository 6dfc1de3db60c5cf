#pragma once
// Command lines made of options "/key=value": parsing into a map with lower-
// cased keys, reading single values without their quotes, and building a
// command line with every value quoted.

#include <map>
#include <string>
#include <vector>

#include "base/unite_base.h"
#include "regex/reg_ex.h"

class CCmdLineParse : public CUniteBase {
public:
    CCmdLineParse() = default;
    // The arguments after the program name joined with single blanks; they
    // are parsed only by Parse().
    CCmdLineParse(int argc, const wchar_t* const argv[]);

    // Replaces all options by those found in the text. A later occurrence of
    // a key replaces the earlier value.
    bool Parse(const std::wstring& text);
    bool Parse();

    // The value of the lower-cased key without its surrounding quotes and
    // white space; false, leaving `value` alone, when the key is absent.
    bool Get(const std::wstring& key, std::wstring& value) const;
    // Stores the value under the key as given (not lower-cased).
    void Set(const std::wstring& key, const std::wstring& value);

    // `/key="value"` for every option in key order, separated by blanks.
    // A value holding a double quote (other than around it) cannot be
    // written without ending its quotes early and adding options of its
    // own: then nothing is built, `text` is emptied and false returned.
    bool Build(std::wstring& text);
    // The options as a program started without a shell receives them: one
    // argument `key=value` per option, in key order, each value exactly as
    // set (no quotes needed, so no value can end its option early).
    void BuildArguments(std::vector<std::wstring>& arguments) const;

private:
    std::wstring m_commandLine;
    CRegExW m_matcher;
    std::map<std::wstring, std::wstring> m_options;
};
