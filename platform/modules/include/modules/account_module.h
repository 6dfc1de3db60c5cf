#pragma once
// The account module ("vip.dll"): one export, GetVIPExport, returning the
// export object; its sub-interfaces answer product, user, update, web-page
// and usage-log questions. Texts cross as NUL-terminated wide strings that
// the caller copies at once (a returned text stays valid until the next call
// of the same operation).
//
// Both sides share this header, so each interface lists its operations in
// slot order, counted from 1: slots the program never calls are kept as
// reserved placeholders, so that "the 27th operation" is the 27th here too.
// The interfaces have no virtual destructor (it would take slots of its own).

#include "win/types.h"

// A slot nobody calls; it keeps the operations after it in their places.
#define ACCOUNT_RESERVED_SLOT(n)                                                                                       \
    virtual void Reserved##n() {}

class IBLLAccountWeb {
public:
    virtual int GetStartupValue(int reserved) = 0; // 1: handed to the product's 30th
    virtual const wchar_t* GetInfoText2(int reserved) = 0;
    virtual const wchar_t* GetInfoText3(int reserved) = 0;
    ACCOUNT_RESERVED_SLOT(4)
    virtual const wchar_t* GetInfoText5(int reserved) = 0;
    virtual const wchar_t* GetInfoText6(int reserved) = 0;
    ACCOUNT_RESERVED_SLOT(7)
    ACCOUNT_RESERVED_SLOT(8)
    // 9: the address of an account page from its query, path and base URL.
    virtual const wchar_t* BuildPageUrl(const wchar_t* query, const wchar_t* path, const wchar_t* baseUrl) = 0;
    // 10: notes that a page opened (tag "pc_login", "pc_button" or "pc_menu").
    virtual int NotePageOpen(const wchar_t* displayName, const wchar_t* pageTag, int reserved,
                             const wchar_t* baseUrl) = 0;

protected:
    ~IBLLAccountWeb() = default;
};

class IBLLAccountProduct {
public:
    virtual const wchar_t* GetLatestVersion() = 0; // 1
    ACCOUNT_RESERVED_SLOT(2)
    ACCOUNT_RESERVED_SLOT(3)
    ACCOUNT_RESERVED_SLOT(4)
    ACCOUNT_RESERVED_SLOT(5)
    ACCOUNT_RESERVED_SLOT(6)
    ACCOUNT_RESERVED_SLOT(7)
    ACCOUNT_RESERVED_SLOT(8)
    ACCOUNT_RESERVED_SLOT(9)
    ACCOUNT_RESERVED_SLOT(10)
    virtual bool ShowAccountArea() = 0; // 11
    // 12: the product site; empty for the program's built-in page.
    virtual const wchar_t* GetSiteUrl() = 0;
    virtual void SetProductPageUrl(const wchar_t* url) = 0; // 13
    ACCOUNT_RESERVED_SLOT(14)
    ACCOUNT_RESERVED_SLOT(15)
    ACCOUNT_RESERVED_SLOT(16)
    ACCOUNT_RESERVED_SLOT(17)
    ACCOUNT_RESERVED_SLOT(18)
    ACCOUNT_RESERVED_SLOT(19)
    ACCOUNT_RESERVED_SLOT(20)
    ACCOUNT_RESERVED_SLOT(21)
    virtual bool ShowAdPage() = 0; // 22
    ACCOUNT_RESERVED_SLOT(23)
    ACCOUNT_RESERVED_SLOT(24)
    ACCOUNT_RESERVED_SLOT(25)
    ACCOUNT_RESERVED_SLOT(26)
    // 27: "1" when usage records are sent.
    virtual const wchar_t* GetLogSwitch() = 0;
    ACCOUNT_RESERVED_SLOT(28)
    // 29: the value of "ForceUpdate", "jcurl", "squrl" or "kfurl"; "" for none.
    virtual const wchar_t* GetValue(const wchar_t* key) = 0;
    // 30: false when the main window shows at once, without the start-up sequence.
    virtual bool UseStartupSequence(int value) = 0;

protected:
    ~IBLLAccountProduct() = default;
};

class IBLLAccountUpdate {
public:
    virtual const wchar_t* GetVersion() = 0; // 1: the running version
    ACCOUNT_RESERVED_SLOT(2)
    ACCOUNT_RESERVED_SLOT(3)
    ACCOUNT_RESERVED_SLOT(4)
    ACCOUNT_RESERVED_SLOT(5)
    ACCOUNT_RESERVED_SLOT(6)
    ACCOUNT_RESERVED_SLOT(7)
    ACCOUNT_RESERVED_SLOT(8)
    ACCOUNT_RESERVED_SLOT(9)
    ACCOUNT_RESERVED_SLOT(10)
    virtual const wchar_t* GetVersionInfo() = 0; // 11
    virtual const wchar_t* GetMachineCode() = 0; // 12

protected:
    ~IBLLAccountUpdate() = default;
};

class IBLLAccountUser {
public:
    virtual const wchar_t* GetUserId() = 0; // 1: "" when nobody is signed in
    ACCOUNT_RESERVED_SLOT(2)
    ACCOUNT_RESERVED_SLOT(3)
    ACCOUNT_RESERVED_SLOT(4)
    ACCOUNT_RESERVED_SLOT(5)
    ACCOUNT_RESERVED_SLOT(6)
    ACCOUNT_RESERVED_SLOT(7)
    ACCOUNT_RESERVED_SLOT(8)
    ACCOUNT_RESERVED_SLOT(9)
    ACCOUNT_RESERVED_SLOT(10)
    ACCOUNT_RESERVED_SLOT(11)
    ACCOUNT_RESERVED_SLOT(12)
    ACCOUNT_RESERVED_SLOT(13)
    ACCOUNT_RESERVED_SLOT(14)
    ACCOUNT_RESERVED_SLOT(15)
    ACCOUNT_RESERVED_SLOT(16)
    virtual const wchar_t* GetUserName() = 0; // 17
    ACCOUNT_RESERVED_SLOT(18)
    ACCOUNT_RESERVED_SLOT(19)
    // 20: the head picture's address; null or "" for none.
    virtual const wchar_t* GetHeadUrl() = 0;
    ACCOUNT_RESERVED_SLOT(21)
    ACCOUNT_RESERVED_SLOT(22)
    virtual void SetLoginState(const wchar_t* state) = 0; // 23: "0", "1" or "2"
    ACCOUNT_RESERVED_SLOT(24)
    ACCOUNT_RESERVED_SLOT(25)
    virtual bool IsSignedIn() = 0; // 26
    ACCOUNT_RESERVED_SLOT(27)
    ACCOUNT_RESERVED_SLOT(28)
    ACCOUNT_RESERVED_SLOT(29)
    ACCOUNT_RESERVED_SLOT(30)
    ACCOUNT_RESERVED_SLOT(31)
    ACCOUNT_RESERVED_SLOT(32)
    ACCOUNT_RESERVED_SLOT(33)
    virtual void SetAutoLogin(bool on) = 0; // 34
    ACCOUNT_RESERVED_SLOT(35)
    virtual void SetLoginFlag(bool on) = 0; // 36
    ACCOUNT_RESERVED_SLOT(37)
    virtual void SignOut() = 0; // 38
    ACCOUNT_RESERVED_SLOT(39)
    ACCOUNT_RESERVED_SLOT(40)
    ACCOUNT_RESERVED_SLOT(41)
    virtual bool IsLoginPending() = 0; // 42: the sign-in button's "device limit" case

protected:
    ~IBLLAccountUser() = default;
};

class IBLLAccountLog {
public:
    virtual void Start() = 0; // 1
    virtual void Stop() = 0;  // 2
    // 3: one usage record, compact JSON, under its kind ("1", "3", ...).
    virtual void AddRecord(const wchar_t* kind, const wchar_t* json) = 0;
    ACCOUNT_RESERVED_SLOT(4)
    ACCOUNT_RESERVED_SLOT(5)
    virtual void SetAppKey(const wchar_t* key) = 0; // 6
    ACCOUNT_RESERVED_SLOT(7)
    virtual void SetProductId(const wchar_t* id) = 0; // 8
    virtual void SetMode(int mode) = 0;               // 9

protected:
    ~IBLLAccountLog() = default;
};

class IBLLAccountExport {
public:
    virtual void Release() = 0;                          // 1
    virtual void SetMainWnd(HWND window) = 0;            // 2: where account messages go
    virtual void SetConfigPath(const wchar_t* path) = 0; // 3: "config.ini"
    ACCOUNT_RESERVED_SLOT(4)
    virtual int Prepare() = 0;                        // 5
    virtual IBLLAccountWeb* GetWebApi() = 0;          // 6
    virtual IBLLAccountProduct* GetProductInfo() = 0; // 7
    virtual IBLLAccountUpdate* GetUpdateInfo() = 0;   // 8
    virtual IBLLAccountUser* GetUserInfo() = 0;       // 9
    virtual IBLLAccountLog* GetLogSink() = 0;         // 10
    ACCOUNT_RESERVED_SLOT(11)
    ACCOUNT_RESERVED_SLOT(12)
    ACCOUNT_RESERVED_SLOT(13)
    virtual void SetServiceUrl(const wchar_t* baseUrl, int reserved) = 0; // 14
    ACCOUNT_RESERVED_SLOT(15)
    ACCOUNT_RESERVED_SLOT(16)
    ACCOUNT_RESERVED_SLOT(17)
    ACCOUNT_RESERVED_SLOT(18)
    ACCOUNT_RESERVED_SLOT(19)
    // 20: the product's codes, its secret and the account pages' base URL.
    virtual void Setup(const wchar_t* code1, const wchar_t* code2, const wchar_t* code3, const wchar_t* secret,
                       const wchar_t* appBaseUrl, int mode, const wchar_t* extra) = 0;

protected:
    ~IBLLAccountExport() = default;
};

#undef ACCOUNT_RESERVED_SLOT

inline constexpr char kAccountExport[] = "GetVIPExport";
using GetVIPExportFn = IBLLAccountExport* (*)();
