#pragma once
// The native functions the account web pages call by name: the engine binds
// a name for every view of the process, so a page outside the web page
// dialog may call them too, but only from its main frame, and only while
// the dialogs that bound them are open. A call from a page that is not the
// account service's own (page_address.h) does nothing (and is noted once in
// the debug output). Each finds the control showing the calling page
// (SWkeWebkit::FromView); a function that needs the control does nothing
// for a page no control shows.
//
//   "jsCopyTextData"(text)           the text to the clipboard
//   "jsCommonTipDlg"()               closes the web page dialog around it
//   "jsLoginDlgNotify"(code, text)   -1, 12, 14 and others: posted to the host
//                                    (12 may first set the registration
//                                    path); 11: opens the text as a web address
//   "UserinfoDlgNotify"(code, text)  2: opens the text; others: posted
//   "jsAboutDlgNotify"(code, text)   -1: posted; 2: opens the text
//   "fb_close"()                     posts -1 to the web page dialog around it
//   "fb_OpenUrl"(text)               opens the text as a web address
//
// Posting means WM_WKE_JS_NOTIFY with the code as wParam to the host window.
// Addresses open only as http or https (OpenWebAddress). Writing the
// clipboard and opening an address each need a press or key of the user's
// in that view just before, and each press allows one of them.

#include <cstdint>
#include <set>
#include <string>

namespace SOUI {
class SWindow;
class SWkeWebkit;
} // namespace SOUI

// Binds one of the names above with the engine (nothing without the engine
// or for another name); true when it was handed to the engine.
bool BindPageFunction(const char* name);

// The page functions one owner (a web page dialog) bound. A name is
// unbound from the engine once no holder has it any more.
class PageFunctionHold {
public:
    PageFunctionHold() = default;
    ~PageFunctionHold() { Release(); }
    PageFunctionHold(const PageFunctionHold&) = delete;
    PageFunctionHold& operator=(const PageFunctionHold&) = delete;

    // BindPageFunction, held until Release.
    bool Bind(const char* name);
    void Release();

private:
    std::set<std::string> m_names;
};

// The registration page's path, "Index/UserLogin/DoRegister?" until a page
// names another one (code 12 of "jsLoginDlgNotify").
std::wstring GetRegisterPath();
void SetRegisterPath(const std::wstring& path);
// The text of code 12 that may become the registration path: a relative
// path of letters, digits and '_' in segments split by single '/' (no
// scheme, no "..", no leading '/'), as the pages name their own paths.
bool IsRegisterPathText(const std::wstring& text);

// A page may write the clipboard or open an address only this long after
// the user clicked or typed in its view.
inline constexpr std::uint64_t PAGE_USER_ACTION_MS = 5000;
// The web view calls this for each button press and key in it.
void NotePageUserAction(const SOUI::SWindow* view);
// Whether the user pressed a button or a key in `view` within the last
// PAGE_USER_ACTION_MS (the test clock in tests) that no call used yet.
bool HadRecentPageUserAction(const SOUI::SWindow* view);
// The same, and the press is used up: true once per press.
bool ConsumePageUserAction(const SOUI::SWindow* view);

// What the functions do once their arguments are read (an absent text is
// empty); `view` is the control showing the calling page, or null.
namespace page_functions {

void CopyTextData(SOUI::SWkeWebkit* view, const std::wstring& text);
void CommonTipDlg(SOUI::SWkeWebkit* view);
void LoginDlgNotify(SOUI::SWkeWebkit* view, int code, const std::wstring& text);
void UserinfoDlgNotify(SOUI::SWkeWebkit* view, int code, const std::wstring& text);
void AboutDlgNotify(SOUI::SWkeWebkit* view, int code, const std::wstring& text);
void FbClose(SOUI::SWkeWebkit* view);
void FbOpenUrl(SOUI::SWkeWebkit* view, const std::wstring& text);
// Opens a web address for the page in `view` when the user's press allows
// it (ConsumePageUserAction); a text that is no web address uses no press.
void OpenForPage(SOUI::SWkeWebkit* view, const std::wstring& address);

} // namespace page_functions
