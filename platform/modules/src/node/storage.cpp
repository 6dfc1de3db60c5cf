/*
 * Makes one WebKit context for each distinct pair of cookie and storage paths and caches it in a
 * function-local map, so later views given the same paths share it. MakeContext makes an ephemeral
 * context when both paths are empty. Otherwise it roots a website data manager in a ".d" folder
 * that has a cache subfolder, and stores cookies in SQLite once the cookie file has been prepared
 * owner-only. Each context passes through ConfineContext before it is returned.
 */
#include "storage.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <utility>

#include "policy.h"

namespace node {
namespace {

// Creates each missing folder of `path` (itself included) owner-only.
void MakeFolders(const std::string& path) { (void)g_mkdir_with_parents(path.c_str(), 0700); }

std::string FolderOf(const std::string& file)
{
    // "/home/u/c.db" gives "/home/u"; a bare file name or one directly under "/" gives "".
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : file.substr(0, slash);
}

// SQLite gives a new database the mode of an existing (empty) file, and its
// journals the mode of the database: the file is made 0600 first.
void PrepareCookieFile(const std::string& path)
{
    MakeFolders(FolderOf(path));
    // O_NOFOLLOW refuses a symbolic link at the path, and O_CREAT without O_TRUNC leaves an
    // existing database's contents intact; fchmod then tightens the mode of a file that already
    // existed.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        (void)::fchmod(fd, 0600);
        ::close(fd);
    }
}

WebKitWebContext* MakeContext(const std::string& cookiePath, const std::string& storagePath)
{
    if (cookiePath.empty() && storagePath.empty()) {
        WebKitWebContext* context = webkit_web_context_new_ephemeral();
        ConfineContext(context);
        return context;
    }
    // Storage path "/x/ls" gives "/x/ls.d" and cache "/x/ls.d/cache"; with no storage path the
    // cookie path names the folder.
    const std::string dataFolder = (storagePath.empty() ? cookiePath : storagePath) + ".d";
    MakeFolders(dataFolder);
    const std::string cacheFolder = dataFolder + "/cache";
    MakeFolders(cacheFolder);
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", dataFolder.c_str(), "base-cache-directory", cacheFolder.c_str(), nullptr);
    if (!cookiePath.empty()) {
        PrepareCookieFile(cookiePath);
        webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data),
                                                     cookiePath.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    }
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    ConfineContext(context);
    return context;
}

} // namespace

WebKitWebContext* ContextFor(const std::string& cookiePath, const std::string& storagePath)
{
    static std::map<std::pair<std::string, std::string>, WebKitWebContext*> contexts;
    // operator[] inserts an empty slot on first lookup; the reference is filled in place, as map
    // nodes do not move.
    WebKitWebContext*& context = contexts[{cookiePath, storagePath}];
    if (context == nullptr)
        context = MakeContext(cookiePath, storagePath);
    return context;
}

} // namespace node
