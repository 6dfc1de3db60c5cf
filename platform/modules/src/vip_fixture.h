#pragma once
// What the replacement account module answers: read from the JSON file named
// by BVHEIC_VIP_FIXTURE, every member optional. Without a file (a manual run)
// nobody is signed in, usage records are off, the running version is "365"
// and no newer one is known.
//
//   {"userId": "u1", "userName": "Ann", "headUrl": "https://..." or null,
//    "signedIn": true, "loginPending": false,
//    "latestVersion": "366", "showAccountArea": true, "siteUrl": "",
//    "showAdPage": false, "logSwitch": "1" or null, "useStartupSequence": true,
//    "values": {"ForceUpdate": "0", "kfurl": "https://..."},
//    "version": "365", "versionInfo": "...", "machineCode": "...",
//    "startupValue": 0, "webTexts": {"2": "...", "3": "...", "5": "...", "6": "..."}}

#include <map>
#include <string>

struct VipFixture {
    // The user.
    std::wstring userId;
    std::wstring userName;
    std::wstring headUrl;
    bool headUrlNull = false; // the module answers null for the head picture
    bool signedIn = false;
    bool loginPending = false;
    // The product.
    std::wstring latestVersion;
    bool showAccountArea = false;
    std::wstring siteUrl;
    bool showAdPage = false;
    std::wstring logSwitch = L"0";
    bool logSwitchNull = false; // the module answers null for the switch
    bool useStartupSequence = false;
    std::map<std::wstring, std::wstring> values; // the product's 29th, by key
    // Updates.
    std::wstring version = L"365";
    std::wstring versionInfo;
    std::wstring machineCode;
    // Web pages.
    int startupValue = 0;
    std::map<int, std::wstring> webTexts; // the web interface's 2nd, 3rd, 5th and 6th
};

// The fixture the environment names; the defaults when there is none or it
// cannot be read (why goes to standard error).
VipFixture LoadVipFixture();
