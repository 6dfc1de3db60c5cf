#pragma once
// The replacement account module as the usage log's tests drive it: a
// signed-in user, a logging switch, and the records its log sink took.

#include <string>
#include <utility>
#include <vector>

#include "vip_stand_in.h"
#include "win/utf8.h"

class UsageStandIn {
public:
    UsageStandIn() { SetLogSwitch(L"0"); }

    // The product's answer to "is logging on" (null: the module answers null).
    void SetLogSwitch(const wchar_t* value)
    {
        Json::Value fixture;
        fixture["userId"] = "u-4711";
        fixture["signedIn"] = true;
        fixture["logSwitch"] = value != nullptr ? Json::Value(win::ToUtf8(value)) : Json::Value();
        m_module.UseFixture(Json::writeString(Json::StreamWriterBuilder(), fixture));
    }
    void Clear() { m_module.ClearCalls(); }

    // (kind, JSON) of each record taken since the last Clear.
    std::vector<std::pair<std::wstring, std::wstring>> Records() const
    {
        std::vector<std::pair<std::wstring, std::wstring>> records;
        for (const std::wstring& call : m_module.Calls())
            if (call.starts_with(L"Log.3(")) {
                const Json::Value args = CallArgs(call);
                records.emplace_back(win::FromUtf8(args[0].asString()), win::FromUtf8(args[1].asString()));
            }
        return records;
    }

private:
    VipStandIn m_module;
};
