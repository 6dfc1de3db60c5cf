#pragma once
// Where a view keeps its cookies and local storage. Views with the same
// files share one WebKit context (WebKit allows one owner per folder); a
// view given no files keeps nothing on disk.

#include <webkit2/webkit2.h>

#include <string>

namespace node {

// The context for these files (either may be empty); made on first use and
// kept until the process ends. The cookie file is a SQLite database created
// 0600 in a folder created 0700; local storage goes to the folder
// "<storage path>.d" beside the given file. Its downloads are cancelled and
// its web processes sandboxed, with the cookie file's folder the one they may
// write (policy.h).
WebKitWebContext* ContextFor(const std::string& cookiePath, const std::string& storagePath);

} // namespace node
