#pragma once
// The account module ("vip.dll"): one export, GetVIPExport, returning the
// export object; its sub-interfaces answer product, user, update, web-page
// and usage-log questions. Texts cross as NUL-terminated wide strings that
// the caller copies at once. Operations appear in the order callers rely on.

#include "win/types.h"

class IBLLAccountWeb {
public:
    virtual int GetStartupValue(int reserved) = 0;
    // The address of an account page: base URL, path and query.
    virtual const wchar_t* BuildPageUrl(const wchar_t* query, const wchar_t* path, const wchar_t* baseUrl) = 0;
    virtual int NotePageOpen(const wchar_t* displayName, const wchar_t* pageTag, int reserved,
                             const wchar_t* baseUrl) = 0;

protected:
    ~IBLLAccountWeb() = default;
};

class IBLLAccountProduct {
public:
    virtual const wchar_t* GetLatestVersion() = 0;
    virtual bool ShowAccountArea() = 0;
    // Empty: the program's built-in product page.
    virtual const wchar_t* GetSiteUrl() = 0;
    virtual void SetProductPageUrl(const wchar_t* url) = 0;
    virtual bool ShowAdPage() = 0;
    // "1" when usage records are sent.
    virtual const wchar_t* GetLogSwitch() = 0;
    virtual const wchar_t* GetValue(const wchar_t* key) = 0;
    // False: the main window shows at once, without the start-up sequence.
    virtual bool UseStartupSequence(int value) = 0;

protected:
    ~IBLLAccountProduct() = default;
};

class IBLLAccountUpdate {
public:
    virtual const wchar_t* GetVersion() = 0;
    virtual const wchar_t* GetVersionInfo() = 0;
    virtual const wchar_t* GetMachineCode() = 0;

protected:
    ~IBLLAccountUpdate() = default;
};

class IBLLAccountUser {
public:
    virtual const wchar_t* GetUserId() = 0;
    virtual const wchar_t* GetUserName() = 0;
    virtual const wchar_t* GetHeadUrl() = 0;
    virtual void SetLoginState(const wchar_t* state) = 0;
    virtual bool IsSignedIn() = 0;
    virtual void SetAutoLogin(bool on) = 0;
    virtual void SetLoginFlag(bool on) = 0;
    virtual void SignOut() = 0;
    virtual bool IsLoginPending() = 0;

protected:
    ~IBLLAccountUser() = default;
};

class IBLLAccountLog {
public:
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void AddRecord(const wchar_t* kind, const wchar_t* json) = 0;
    virtual void SetAppKey(const wchar_t* key) = 0;
    virtual void SetProductId(const wchar_t* id) = 0;
    virtual void SetMode(int mode) = 0;

protected:
    ~IBLLAccountLog() = default;
};

class IBLLAccountExport {
public:
    virtual void Release() = 0;
    virtual void SetMainWnd(HWND window) = 0;
    virtual void SetConfigPath(const wchar_t* path) = 0;
    virtual int Prepare() = 0;
    virtual IBLLAccountWeb* GetWebApi() = 0;
    virtual IBLLAccountProduct* GetProductInfo() = 0;
    virtual IBLLAccountUpdate* GetUpdateInfo() = 0;
    virtual IBLLAccountUser* GetUserInfo() = 0;
    virtual IBLLAccountLog* GetLogSink() = 0;
    virtual void SetServiceUrl(const wchar_t* baseUrl, int reserved) = 0;
    virtual void Setup(const wchar_t* code1, const wchar_t* code2, const wchar_t* code3, const wchar_t* secret,
                       const wchar_t* appBaseUrl, int mode, const wchar_t* extra) = 0;

protected:
    ~IBLLAccountExport() = default;
};

inline constexpr char kAccountExport[] = "GetVIPExport";
using GetVIPExportFn = IBLLAccountExport* (*)();
