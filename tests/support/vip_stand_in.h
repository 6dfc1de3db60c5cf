#pragma once
// The replacement account module as the bridge's tests drive it: the answers
// it gives (a fixture file) and the calls it was asked.

#include <json/json.h>

#include <string>
#include <vector>

#include "env_override.h"
#include "temp_dir.h"
#include "win/module.h"

class VipStandIn {
public:
    // Loads the module beside the test program and keeps it loaded, so that
    // its calls can be read after the bridge has gone; starts with no
    // fixture (the defaults) and no calls.
    VipStandIn();
    ~VipStandIn();
    VipStandIn(const VipStandIn&) = delete;
    VipStandIn& operator=(const VipStandIn&) = delete;

    // Answers from now on as `json` says, with the calls so far forgotten.
    void UseFixture(const std::string& json);
    void ClearCalls();
    // The calls, one "Interface.N(args)" each; the export object's
    // sub-interface getters (Export.6 to Export.10) are left out unless asked.
    std::vector<std::wstring> Calls(bool withGetters = false) const;
    // Posts an account message to the window the module was given, as the
    // real module does; false when it was given none.
    bool PostToMainWnd(UINT msg, WPARAM wParam, LPARAM lParam) const;

private:
    void Reset() const;

    TempDir m_dir;
    EnvOverride m_fixture;
    HMODULE m_module = nullptr;
};

// The arguments of a call line as a JSON array ("Web.9(\"a\",1)" gives ["a",1]).
Json::Value CallArgs(const std::wstring& line);
