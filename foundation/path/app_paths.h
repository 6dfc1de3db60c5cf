#pragma once
// The program-data folder and what lies in it, the installation self-check,
// and the user's special folders.
//
// The program-data folder is $BVHEIC_DATA_DIR when that is set, else
// <common application-data folder>/BVHEICConverter, where the common
// application-data folder is $XDG_DATA_HOME (default ~/.local/share). It is
// per user: one user's batch never clears another user's temporary files.

#include <ctime>
#include <string>

class CBLLAppSelfCheck {
public:
    virtual ~CBLLAppSelfCheck() = default;
    // True when the program-data folder is a folder and "config.ini" exists in it.
    virtual bool Check();
};

class CSrvProduct {
public:
    virtual ~CSrvProduct() = default;
};
extern CSrvProduct* g_SrvProduct;

bool IsDataDirPresent();
bool IsConfigIniPresent();

// Without a trailing separator; empty when no home folder can be found.
std::wstring GetCommonAppDataDir();
// With a trailing separator; empty when no program-data folder can be named
// (then nothing is written into the current folder by accident) and when the
// folder there is not one of the user's own (a link, another user's, or one
// that others may write in).
std::wstring GetAppDataDir();
// The imaging library's "module-image" folder in it, with a trailing
// separator; empty on the same terms, for the data folder and for itself.
std::wstring GetModuleImageDir();
std::wstring GetConfigIniPath();
std::wstring GetConfigIniFilePath();
std::wstring GetDataTempDir();
std::wstring GetLogDir();
// GetLogDir + "yyyymmddhhmmss.log" of the UTC time now.
std::wstring GetLogFilePath();
std::wstring GetLogFileName(const std::tm& utc);
// Appends the text to the log file of this second (the "log" folder is not
// created); fails silently.
void WriteLogFile(const std::string& text);

// The user's folders as the special folders give them (the XDG user
// directories: XDG_DESKTOP_DIR in user-dirs.dirs, ~/Desktop when it is not
// set), without a trailing separator.
std::wstring GetDesktopDir();
// Where results go until the user picks a folder: the desktop when that
// folder exists, otherwise the home folder (where the user directories
// point when they are not set up); never a folder that would have to be made.
std::wstring GetDefaultOutputDir();
std::wstring GetCommonMusicDir();
// "/" when it cannot be found.
std::wstring GetCommonVideosDir();
