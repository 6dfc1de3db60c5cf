/*
 * Reads the JSON file named by an environment variable into a VipFixture, keeping each default
 * where a key is absent or holds another type. LoadVipFixture parses the whole file first, then
 * the helpers copy strings (turned from UTF-8), booleans and string-valued objects one member at a
 * time. An unset or empty variable, a file that cannot be opened, JSON that does not parse, or a
 * top-level value that is not an object all give the defaults.
 */
#include "vip_fixture.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "win/utf8.h"

namespace {

// A key that is present but holds null, a number or anything else but a string leaves out as it
// was.
void ReadText(const Json::Value& root, const char* key, std::wstring& out)
{
    if (root.isMember(key) && root[key].isString())
        out = win::FromUtf8(root[key].asString());
}

void ReadBool(const Json::Value& root, const char* key, bool& out)
{
    if (root.isMember(key) && root[key].isBool())
        out = root[key].asBool();
}

// Copies every string member of the object under key into out as out[makeKey(name)], overwriting
// an equal key; members of other types are skipped, and a missing key or a non-object leaves out
// untouched.
void ReadTexts(const Json::Value& root, const char* key, auto& out, auto makeKey)
{
    const Json::Value& object = root[key];
    if (!object.isObject())
        return;
    for (const std::string& name : object.getMemberNames())
        if (object[name].isString())
            out[makeKey(name)] = win::FromUtf8(object[name].asString());
}

} // namespace

VipFixture LoadVipFixture()
{
    VipFixture fixture;
    const char* file = std::getenv("BVHEIC_VIP_FIXTURE");
    if (file == nullptr || *file == '\0')
        return fixture;

    std::ifstream in(file);
    Json::Value root;
    Json::CharReaderBuilder reader;
    std::string errors;
    // errors holds the parser's messages only when parsing ran; for a file that could not be
    // opened it is printed empty.
    if (!in || !Json::parseFromStream(reader, in, &root, &errors) || !root.isObject()) {
        std::fprintf(stderr, "vip: fixture %s not read: %s\n", file, errors.c_str());
        return fixture;
    }

    ReadText(root, "userId", fixture.userId);
    ReadText(root, "userName", fixture.userName);
    ReadText(root, "headUrl", fixture.headUrl);
    // The flag tells an explicit null from an absent key: ReadText skips both, leaving headUrl
    // empty, but only null sets it.
    fixture.headUrlNull = root.isMember("headUrl") && root["headUrl"].isNull();
    ReadBool(root, "signedIn", fixture.signedIn);
    ReadBool(root, "loginPending", fixture.loginPending);
    ReadText(root, "latestVersion", fixture.latestVersion);
    ReadBool(root, "showAccountArea", fixture.showAccountArea);
    ReadText(root, "siteUrl", fixture.siteUrl);
    ReadBool(root, "showAdPage", fixture.showAdPage);
    ReadText(root, "logSwitch", fixture.logSwitch);
    fixture.logSwitchNull = root.isMember("logSwitch") && root["logSwitch"].isNull();
    ReadBool(root, "useStartupSequence", fixture.useStartupSequence);
    ReadTexts(root, "values", fixture.values, [](const std::string& name) { return win::FromUtf8(name); });
    ReadText(root, "version", fixture.version);
    ReadText(root, "versionInfo", fixture.versionInfo);
    ReadText(root, "machineCode", fixture.machineCode);
    if (root["startupValue"].isInt())
        fixture.startupValue = root["startupValue"].asInt();
    // atoi turns a name that is not a number into slot 0, and "2" and "02" fall on the same slot,
    // one overwriting the other.
    ReadTexts(root, "webTexts", fixture.webTexts, [](const std::string& name) { return std::atoi(name.c_str()); });
    return fixture;
}
