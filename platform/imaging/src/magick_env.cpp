#include "magick_env.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include <magick/MagickCore.h>

#include "magick_coders.h"
#include "magick_io.h"
#include "picture_limits.h"

namespace imaging {
namespace {

// What the one start decided; written inside it and only read afterwards.
struct Env {
    std::string tempDir;
    std::string errorLog;
};
std::once_flag g_once;
Env g_env;
std::mutex g_logLock;

std::string WithoutTrailingSlash(std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

// Makes the folder one only this user can enter, when it is a folder of
// ours (not a link) in which nobody else could make names; false otherwise.
bool MakePrivate(const std::string& dir)
{
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool ours = fstat(fd, &st) == 0 && st.st_uid == getuid() && (st.st_mode & 022) == 0;
    const bool made = ours && ((st.st_mode & 077) == 0 || fchmod(fd, 0700) == 0);
    close(fd);
    return made;
}

std::string g_ownFolder;

void RemoveOwnFolder() { rmdir(g_ownFolder.c_str()); }

// A new private folder in the system's temporary folder, which every user
// shares; it goes at exit when nothing was left in it.
std::string OwnTempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string dir = WithoutTrailingSlash(base && *base == '/' ? base : "/tmp") + "/bvheic-imaging-XXXXXX";
    if (!mkdtemp(dir.data()))
        return {};
    g_ownFolder = dir;
    std::atexit(RemoveOwnFolder);
    return dir;
}

// The folder named by the program, made one only this user can enter (or
// made so when missing); a folder others may write in is refused for a
// folder of our own.
std::string PrivateTempDir(const std::string& named)
{
    if (!named.empty()) {
        const std::string dir = WithoutTrailingSlash(named);
        if (mkdir(dir.c_str(), 0700) == 0 || MakePrivate(dir))
            return dir;
    }
    return OwnTempDir();
}

// Our own policy, read before the system's: it sets MagickCore's resource
// limits from the memory pool (a 200 % resize of a 48-megapixel photo must
// work, and no pixel cache goes to disk), keeps MagickCore single-threaded
// (each conversion runs on its own worker), turns off every delegate and
// every coder we do not use, and lets MagickCore touch no file except its
// own temporary ones.
std::string PolicyXml(const std::string& tempDir)
{
    // The memory limits count every picture of the process together: the
    // pool every conversion reserves from is also MagickCore's limit, so a
    // coder that allocates more than it was reserved fails that file, and
    // nothing goes to disk instead (but an MPC picture's own pixel file).
    const unsigned long long pool = ProcessMemory().Capacity();
    const unsigned long long mib = 1ull << 20;
    const unsigned long long area = std::min<unsigned long long>(kMaxPixels * 2, pool / kMagickPixelBytes);
    char limits[512];
    std::snprintf(limits, sizeof limits,
                  "  <policy domain=\"resource\" name=\"memory\" value=\"%lluMiB\"/>\n"
                  "  <policy domain=\"resource\" name=\"map\" value=\"%lluMiB\"/>\n"
                  "  <policy domain=\"resource\" name=\"disk\" value=\"%lluMiB\"/>\n"
                  "  <policy domain=\"resource\" name=\"width\" value=\"%u\"/>\n"
                  "  <policy domain=\"resource\" name=\"height\" value=\"%u\"/>\n"
                  "  <policy domain=\"resource\" name=\"area\" value=\"%llu\"/>\n",
                  pool / mib, pool / mib, pool / mib, kMaxSide, kMaxSide, area);
    std::string xml = "<policymap>\n";
    xml += limits;
    xml += "  <policy domain=\"resource\" name=\"thread\" value=\"1\"/>\n"
           "  <policy domain=\"delegate\" rights=\"none\" pattern=\"*\"/>\n"
           "  <policy domain=\"coder\" rights=\"none\" pattern=\"*\"/>\n"
           "  <policy domain=\"coder\" rights=\"read|write\" pattern=\"{" +
           AllowedCoderPattern() +
           "}\"/>\n"
           "  <policy domain=\"path\" rights=\"none\" pattern=\"*\"/>\n"
           "  <policy domain=\"path\" rights=\"read|write\" pattern=\"" +
           tempDir + "/magick-*\"/>\n</policymap>\n";
    return xml;
}

// Allocations from this size up are mapped from the system directly: the
// largest glibc allows, so that a 12-megapixel picture's planes (12 MB of
// luma) come from the worker's arena.
constexpr int kDirectAllocation = 32 << 20;
// Free memory an arena keeps at its top rather than handing it back.
constexpr int kKeptAtTop = 32 << 20;

// MagickCore reads policy files from MAGICK_CONFIGURE_PATH before the system
// folders, and a resource limit is taken from the first file that sets it:
// its API (SetMagickSecurityPolicy, SetMagickResourceLimit) can only add
// rules after the system's and lower limits, never lift them. So the
// variable is the one way in; it is set for MagickCore's start only and put
// back at once. setenv is not safe against getenv on other threads, which
// is why it happens in the one start only, at the library's first call (the
// program makes it, OnInitMagick, before it starts any conversion worker).
void StartMagick(const std::string& tempDir)
{
    std::string folder = tempDir + "/magick-policy-XXXXXX";
    std::string policyPath;
    if (mkdtemp(folder.data())) {
        policyPath = folder + "/policy.xml";
        if (FILE* f = std::fopen(policyPath.c_str(), "w")) {
            const std::string xml = PolicyXml(tempDir);
            std::fwrite(xml.data(), 1, xml.size(), f);
            std::fclose(f);
        }
    }
    const char* old = std::getenv("MAGICK_CONFIGURE_PATH");
    const std::string saved = old ? old : "";
    setenv("MAGICK_CONFIGURE_PATH", folder.c_str(), 1);
    MagickCoreGenesis(nullptr, MagickFalse);
    // Loads the policy now, while the file exists.
    SetMagickResourceLimit(ThreadResource, 1);
    // The policy's disk limit is the most an MPC pixel file may take; other
    // pictures get none (PixelFileScope).
    SetMagickResourceLimit(DiskResource, 0);
    if (old)
        setenv("MAGICK_CONFIGURE_PATH", saved.c_str(), 1);
    else
        unsetenv("MAGICK_CONFIGURE_PATH");
    if (!policyPath.empty())
        unlink(policyPath.c_str());
    rmdir(folder.c_str());
}

std::mutex g_pixelFilesLock;
int g_pixelFiles = 0;

void SetTempFolder(const std::string& dir)
{
    ExceptionInfo* exception = AcquireExceptionInfo();
    SetImageRegistry(StringRegistryType, "temporary-path", dir.c_str(), exception);
    DestroyExceptionInfo(exception);
}

// The log keeps its name but lives in the folder the library works in: a
// folder named for it that was refused as open to others must not hold it.
std::string LogIn(const std::string& dir, const std::string& errorLog)
{
    const size_t slash = errorLog.find_last_of('/');
    const std::string name = slash == std::string::npos ? errorLog : errorLog.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return {};
    return dir + "/" + name;
}

// The policy allows temporary files in one folder only, so the folders are
// fixed by the first call and never change afterwards.
void Start(const std::string& tempDir, const std::string& errorLog)
{
    // Other users must neither read our pictures' pixels in temporary
    // files nor put files of theirs where ours are about to be made.
    const std::string dir = PrivateTempDir(tempDir);
    // Deliberately process-wide, the workers' arenas being the process's:
    // a picture's buffers are reused by the next picture on the same worker
    // instead of being mapped fresh each time, whose page faults and zeroing
    // cost about a third of a conversion's time. Each arena so keeps what
    // one conversion needs at most; fixed values, as glibc's own moving
    // threshold would let arenas keep much more, and ReleaseMagickCaches
    // hands it all back at the end of a batch.
    mallopt(M_MMAP_THRESHOLD, kDirectAllocation);
    mallopt(M_TRIM_THRESHOLD, kKeptAtTop);
    StartMagick(dir);
    SetTempFolder(dir);
    g_env = {dir, errorLog.empty() || dir.empty() ? std::string() : LogIn(dir, errorLog)};
}

} // namespace

bool InitMagickEnv(const std::string& tempDir, const std::string& errorLog)
{
    bool started = false;
    std::call_once(g_once, [&] {
        Start(tempDir, errorLog);
        started = true;
    });
    return started;
}

void EnsureMagickEnv() { InitMagickEnv("", ""); }

void ReleaseMagickCaches()
{
    // A batch leaves large freed pixel buffers in the allocator's arenas
    // (one arena per worker thread); hand them back to the system. The
    // loaded coders and lists stay, so the next batch starts at once.
    malloc_trim(0);
}

std::string TempDir()
{
    EnsureMagickEnv();
    return g_env.tempDir;
}

void LogError(const std::string& line)
{
    EnsureMagickEnv();
    if (g_env.errorLog.empty())
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    const std::string entry = std::string(stamp) + " " + EscapeControls(line) + "\n";
    std::lock_guard<std::mutex> lock(g_logLock);
    // Never through a link, nor into a file that is not this user's own
    // (O_NONBLOCK: a named pipe put there does not hold the conversion up).
    const int fd =
        open(g_env.errorLog.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) {
        for (size_t done = 0; done < entry.size();) {
            const ssize_t n = write(fd, entry.data() + done, entry.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += size_t(n);
        }
    }
    close(fd);
}

void LogDebug(const std::string& line)
{
    static const bool on = [] {
        const char* value = std::getenv("BVHEIC_DEBUG_OUTPUT");
        return value && value[0] == '1';
    }();
    if (!on)
        return;
    const std::string entry = EscapeControls(line) + "\n";
    std::lock_guard<std::mutex> lock(g_logLock);
    std::fputs(entry.c_str(), stderr);
}

std::string EscapeControls(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size(); ++i) {
        char code[8];
        if (s[i] < 0x20 || s[i] == 0x7F) {
            std::snprintf(code, sizeof code, "\\x%02x", s[i]);
            out += code;
        } else if (s[i] == 0xC2 && i + 1 < text.size() && s[i + 1] >= 0x80 && s[i + 1] <= 0x9F) {
            // A C1 control in UTF-8.
            std::snprintf(code, sizeof code, "\\u%04x", s[i + 1]);
            out += code;
            ++i;
        } else {
            out += char(s[i]);
        }
    }
    return out;
}

PixelFileScope::PixelFileScope()
{
    std::lock_guard<std::mutex> lock(g_pixelFilesLock);
    if (g_pixelFiles++ == 0)
        SetMagickResourceLimit(DiskResource, ProcessMemory().Capacity());
}

PixelFileScope::~PixelFileScope()
{
    std::lock_guard<std::mutex> lock(g_pixelFilesLock);
    if (--g_pixelFiles == 0)
        SetMagickResourceLimit(DiskResource, 0);
}

} // namespace imaging
