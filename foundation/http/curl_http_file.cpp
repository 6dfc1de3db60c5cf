#include "http/curl_http_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <limits>
#include <random>
#include <stdexcept>
#include <thread>

#include "http/local_name.h"
#include "http/resume_record.h"
#include "http/trace_filter.h"
#include "path/disk_space.h"
#include "path/folder_tree.h"
#include "text/convert.h"
#include "text/format.h"
#include "url/url_code.h"

namespace {

constexpr std::size_t kWriteFailed = static_cast<std::size_t>(-1);
constexpr std::uint64_t kUnknownSize = std::numeric_limits<std::uint64_t>::max();

// Every probe checks certificates like the request it prepares.
void applyProbeOptions(CURL* handle, const std::string& address, const CCurlProbeOptions& options)
{
    const CurlLibrary& curl = Curl();
    curl.easy_setopt(handle, CURLOPT_URL, address.c_str());
    CCurlHttpBase::allowWebProtocolsOnly(handle);
    curl.easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "GET");
    curl.easy_setopt(handle, CURLOPT_NOBODY, 1L);
    curl.easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty())
        curl.easy_setopt(handle, CURLOPT_CAINFO, options.caFile.c_str());
    if (!options.proxy.empty())
        curl.easy_setopt(handle, CURLOPT_PROXY, options.proxy.c_str());
    if (options.connectTimeout != 0)
        curl.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout));
    if (options.timeout != 0)
        curl.easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout));
}

// Space free to this user on the file system that holds path.
bool freeSpace(const std::wstring& path, std::uint64_t& bytes)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(UnicodeToUtf8(path), error);
    if (error)
        return false;
    std::uint64_t total = 0;
    std::wstring reason;
    return GetDiskSpace(Utf8ToUnicode(absolute.string()), bytes, total, reason);
}

// A new file that nobody else uses; a link at its name is not followed.
int createNew(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

std::FILE* streamOf(int fd, const char* mode)
{
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr)
        ::close(fd);
    return file;
}

// A new file beside path that nobody else uses.
std::FILE* openTemporary(const std::string& path, std::string& tempPath)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string candidate = path + ".download-";
        for (int i = 0; i < 8; ++i)
            candidate += letters[random() % (sizeof letters - 1)];
        if (std::FILE* file = streamOf(createNew(candidate), "wb")) {
            tempPath = candidate;
            return file;
        }
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

// The file at a path is still the one this client made: the same file, and
// the user's (an inode may be used again for someone else's file).
bool isSameOwnFile(const struct stat& info, std::uint64_t device, std::uint64_t inode)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && static_cast<std::uint64_t>(info.st_dev) == device &&
           static_cast<std::uint64_t>(info.st_ino) == inode;
}

// A validator the server can check in If-Range: a strong ETag, else Last-Modified.
std::string validatorOf(const std::string& headers)
{
    const std::string etag = http_support::HeaderValue(headers, "etag");
    if (!etag.empty() && etag.rfind("W/", 0) != 0)
        return etag;
    return http_support::HeaderValue(headers, "last-modified");
}

// "name (n).ext" for the n-th try at a free name.
std::string numberedName(const std::filesystem::path& name, int n)
{
    if (n == 1)
        return name.string();
    return name.stem().string() + " (" + std::to_string(n) + ")" + name.extension().string();
}

} // namespace

CCurlHttpFile::CCurlHttpFile() { CCurlHttpFile::init(); }

CCurlHttpFile::CCurlHttpFile(const std::wstring& localPath, const std::string& url, const std::string& caFile,
                             std::uint32_t connectTimeout, std::uint32_t timeout, bool verbose)
    : CCurlHttpBase(url, caFile, connectTimeout, timeout, verbose)
{
    CCurlHttpFile::init();
    m_localPath = localPath;
}

CCurlHttpFile::~CCurlHttpFile()
{
    // The transfer ends at its next progress call, paused or not.
    m_cancel = 1;
    while (inCall() == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    finishLocalFile(false);
    if (m_rangeHeaders != nullptr)
        Curl().slist_free_all(m_rangeHeaders);
}

void CCurlHttpFile::init()
{
    m_received = 0;
    m_remoteSize = 0;
    m_cancel = 0;
    m_startOffset = 0;
    m_complete = 0;
    m_resume = 0;
    m_paused = 0;
    m_pauseRequest = 0;
    m_resumeRequest = 0;
    m_speed = 0.0;
    m_observer = nullptr;
    m_userValue = 0;
}

void CCurlHttpFile::prepare()
{
    CCurlHttpBase::prepare();
    finishLocalFile(false);
    m_received = 0;
    m_remoteSize = 0;
    m_cancel = 0;
    m_startOffset = 0;
    m_written = 0;
    m_validator.clear();
    if (m_rangeHeaders != nullptr)
        Curl().slist_free_all(m_rangeHeaders);
    m_rangeHeaders = nullptr;
    m_complete = 0;
    m_paused = 0;
    m_pauseRequest = 0;
    m_resumeRequest = 0;
    m_speed = 0.0;
}

void CCurlHttpFile::assignLocalPath(const std::wstring& path)
{
    m_localPath = path;
    m_ownFile = FileId{};
    m_serverName = false;
}

CCurlProbeOptions CCurlHttpFile::probeOptions() const
{
    return CCurlProbeOptions{caFile(), proxy(), connectTimeout(), timeout()};
}

int CCurlHttpFile::openOwnFile(int flags) const
{
    if (!m_ownFile.valid)
        return -1;
    // Not blocking: a pipe put at the name must not hold the download up.
    const int fd = ::open(UnicodeToUtf8(m_localPath).c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | flags);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && isSameOwnFile(info, m_ownFile.device, m_ownFile.inode))
        return fd;
    ::close(fd);
    return -1;
}

void CCurlHttpFile::removeOwnFile()
{
    if (!m_ownFile.valid)
        return;
    const std::string path = UnicodeToUtf8(m_localPath);
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && isSameOwnFile(info, m_ownFile.device, m_ownFile.inode)) {
        ::unlink(path.c_str());
        http_support::RemoveResumeRecord(path);
    }
    m_ownFile = FileId{};
}

void CCurlHttpFile::localFileInit()
{
    if (m_localPath.empty() || m_localFile)
        return;
    const std::string path = UnicodeToUtf8(m_localPath);
    // The file this object made is written again (emptied only once it is
    // known to be ours); a new one is made when the name is free; a file of
    // someone else's is replaced only by a complete download, and never when
    // the server chose the name.
    int fd = openOwnFile(0);
    const bool ownFileOpened = fd >= 0;
    if (ownFileOpened && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        fd = -1;
    }
    if (!ownFileOpened) {
        fd = createNew(path);
        struct stat info {};
        if (fd >= 0 && ::fstat(fd, &info) == 0)
            m_ownFile = FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), true};
    }
    std::FILE* file = nullptr;
    if (fd >= 0) {
        file = streamOf(fd, "wb");
        if (file != nullptr && m_resume == 1 && !m_validator.empty() && m_remoteSize != kUnknownSize)
            http_support::WriteResumeRecord(path, {http_support::AddressDigest(effectiveUrl()), m_validator,
                                                   m_remoteSize, m_ownFile.device, m_ownFile.inode});
    } else if (!ownFileOpened && errno == EEXIST && !m_serverName) {
        file = openTemporary(path, m_tempPath);
    }
    if (file == nullptr)
        throw std::runtime_error(UnicodeToUtf8(
            FormatWString(L"file can't open,%s,%s", m_localPath.c_str(), L"CCurlHttpFile::localFileInit")));
    m_localFile.reset(file, [](std::FILE* f) { std::fclose(f); });
}

void CCurlHttpFile::localFileSize()
{
    if (m_resume != 1 || m_localPath.empty())
        return;
    const std::string path = UnicodeToUtf8(m_localPath);
    http_support::ResumeRecord record;
    if (!http_support::ReadResumeRecord(path, record))
        return;
    // A partial file the record names is this client's, resumable or not; a
    // record naming any other file changes nothing.
    const FileId earlier = m_ownFile;
    m_ownFile = FileId{record.device, record.inode, true};
    const int fd = openOwnFile(O_APPEND);
    if (fd < 0) {
        m_ownFile = earlier;
        return;
    }
    struct stat info {};
    ::fstat(fd, &info);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (record.address != http_support::AddressDigest(effectiveUrl()) || m_validator.empty() ||
        record.validator != m_validator || record.size != m_remoteSize || size > m_remoteSize) {
        ::close(fd);
        return;
    }
    if (std::FILE* file = streamOf(fd, "ab")) {
        m_localFile.reset(file, [](std::FILE* f) { std::fclose(f); });
        m_startOffset = size;
        m_received = size;
    }
}

bool CCurlHttpFile::setRangeHeaders()
{
    // The tail is wanted only while the file is still the one the partial
    // bytes came from; otherwise the server sends it whole.
    for (const curl_slist* line = m_headers; line != nullptr; line = line->next) {
        curl_slist* list = Curl().slist_append(m_rangeHeaders, line->data);
        if (list == nullptr)
            return false;
        m_rangeHeaders = list;
    }
    curl_slist* list = Curl().slist_append(m_rangeHeaders, ("If-Range: " + m_validator).c_str());
    if (list == nullptr)
        return false;
    m_rangeHeaders = list;
    return setOpt(CURLOPT_HTTPHEADER, m_rangeHeaders);
}

bool CCurlHttpFile::curSetOptPre()
{
    try {
        m_unfinished = true;
        const std::string& address = effectiveUrl();
        ProbeReply reply;
        if (!address.empty())
            probe(address, probeOptions(), reply);
        m_remoteSize = reply.size;
        if (m_remoteSize == 0) {
            m_err.format(L"remote file size can't get,%s,%s",
                         AnsiToUnicode(http_support::AddressForLog(address)).c_str(), L"CCurlHttpFile::curSetOptPre");
            return false;
        }
        m_validator = validatorOf(reply.headers);
        localFileSize();
        if (m_localFile && m_remoteSize == m_received) {
            m_complete = 1;
            return true;
        }
        if (!m_localPath.empty()) {
            std::uint64_t available = 0;
            if (!freeSpace(m_localPath, available) || m_remoteSize > available) {
                m_err.format(L"disk not enough space,%s,%s", m_localPath.c_str(), L"CCurlHttpFile::curSetOptPre");
                return false;
            }
        }
        if (!CCurlHttpBase::curSetOptPre())
            return false;
        if (m_startOffset > 0 && !setRangeHeaders())
            return false;
        // With a file the announced size bounds the body; in memory the byte limit does.
        if (!m_localPath.empty() && m_remoteSize != kUnknownSize &&
            !setOpt(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_remoteSize - m_received)))
            return false;
        return setOpt(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(m_received)) &&
               setOpt(CURLOPT_XFERINFOFUNCTION, &CCurlHttpFile::xferInfoCallback) &&
               setOpt(CURLOPT_XFERINFODATA, static_cast<void*>(this)) && setOpt(CURLOPT_NOPROGRESS, 0L) &&
               setOpt(CURLOPT_TCP_KEEPALIVE, 1L) && setOpt(CURLOPT_TCP_KEEPIDLE, 120L);
    } catch (const std::exception& e) {
        m_err.setText(GetExceptionTextUtf8(e));
        return false;
    }
}

bool CCurlHttpFile::perform()
{
    if (refuseNested())
        return false;
    if (!initRequest())
        return false;
    if (!curSetOptPre())
        return failDownload();
    if (m_complete == 1) {
        // The partial file already holds every byte: it is the user's file now.
        finishLocalFile(true);
        return true;
    }
    if (!curSetOptPost() || !prePerform())
        return failDownload();

    bool post = false;
    const CURLcode code = transfer(post);
    if (code != CURLE_OK) {
        failTransfer(code);
        // The server sent the whole file instead of the tail: start afresh next time.
        if (code == CURLE_RANGE_ERROR)
            http_support::RemoveResumeRecord(UnicodeToUtf8(m_localPath));
        return failDownload();
    }
    if (!post || !downloadChkFinish())
        return failDownload();
    const bool kept = finishLocalFile(true);
    endPerforming();
    if (kept)
        setDone();
    return kept;
}

bool CCurlHttpFile::failDownload()
{
    finishLocalFile(false);
    endPerforming();
    return false;
}

bool CCurlHttpFile::postPerform(std::uint32_t)
{
    m_localFile.reset();
    return true;
}

bool CCurlHttpFile::finishLocalFile(bool keep)
{
    m_localFile.reset();
    if (!m_unfinished)
        return true;
    m_unfinished = false;
    if (!m_tempPath.empty()) {
        const std::string temp = std::move(m_tempPath);
        m_tempPath.clear();
        if (keep && std::rename(temp.c_str(), UnicodeToUtf8(m_localPath).c_str()) == 0) {
            http_support::RemoveResumeRecord(UnicodeToUtf8(m_localPath)); // a stale one of an earlier file
            return true;
        }
        ::unlink(temp.c_str());
        if (keep)
            m_err.format(L"file can't replace,%s,%s", m_localPath.c_str(), L"CCurlHttpFile::finishLocalFile");
        return !keep;
    }
    if (m_localPath.empty())
        return true;
    if (keep) {
        // A finished file is the user's: no record, and never written again as ours.
        http_support::RemoveResumeRecord(UnicodeToUtf8(m_localPath));
        m_ownFile = FileId{};
    } else if (m_resume != 1 || !http_support::HasResumeRecord(UnicodeToUtf8(m_localPath))) {
        // Bytes nothing can continue from are not left behind.
        removeOwnFile();
    }
    return true;
}

bool CCurlHttpFile::downloadChkFinish()
{
    if (m_remoteSize == m_received)
        return true;
    m_err.format(L"file download not finish,%s", L"CCurlHttpFile::downloadChkFinish");
    return false;
}

std::size_t CCurlHttpFile::onWrite(const char* data, std::size_t size, std::size_t count)
{
    if (data == nullptr || size == 0 || count == 0)
        return kWriteFailed;
    const std::size_t bytes = size * count;
    // More than the server announced is not taken.
    if (m_remoteSize != kUnknownSize && m_startOffset + m_written + bytes > m_remoteSize) {
        m_err.format(L"file down size is not match,%s", L"CCurlHttpFile::onWrite");
        return kWriteFailed;
    }
    m_written += bytes;
    if (m_localPath.empty())
        return keepInResponse(data, bytes) ? bytes : kWriteFailed;
    if (!m_localFile) {
        try {
            localFileInit();
        } catch (const std::exception& e) {
            m_err.setText(GetExceptionTextUtf8(e));
            return kWriteFailed;
        }
    }
    if (std::fwrite(data, 1, bytes, m_localFile.get()) != bytes) {
        m_err.format(L"file down size is not match,%s", L"CCurlHttpFile::onWrite");
        return kWriteFailed;
    }
    return bytes;
}

int CCurlHttpFile::onXferInfo(curl_off_t, curl_off_t downloadNow, curl_off_t, curl_off_t)
{
    if (m_cancel == 1)
        return 1;
    // Pause and resume are carried out here, on the thread that runs the transfer.
    if (m_pauseRequest.exchange(0) == 1 && m_paused == 0 && Curl().easy_pause(m_handle, CURLPAUSE_RECV) == CURLE_OK)
        m_paused = 1;
    if (m_resumeRequest.exchange(0) == 1 && m_paused == 1 && Curl().easy_pause(m_handle, CURLPAUSE_CONT) == CURLE_OK)
        m_paused = 0;
    if (downloadNow > 0)
        m_received = m_startOffset + static_cast<std::uint64_t>(downloadNow);
    curl_off_t speed = 0;
    if (Curl().easy_getinfo(m_handle, CURLINFO_SPEED_DOWNLOAD_T, &speed) == CURLE_OK)
        m_speed = static_cast<double>(speed);
    if (m_observer == nullptr)
        return 0;
    return m_observer->onProgress(this, m_received, m_remoteSize);
}

bool CCurlHttpFile::pause()
{
    if (!performing())
        return false;
    m_resumeRequest = 0;
    m_pauseRequest = 1;
    return true;
}

bool CCurlHttpFile::resume()
{
    if (!performing())
        return false;
    if (m_paused == 0 && m_pauseRequest == 0)
        return true;
    m_pauseRequest = 0;
    m_resumeRequest = 1;
    return true;
}

bool CCurlHttpFile::probe(const std::string& url, const CCurlProbeOptions& options, ProbeReply& reply)
{
    reply = ProbeReply{};
    const CurlLibrary* curl = LoadCurlLibrary();
    CURL* handle = curl != nullptr ? curl->easy_init() : nullptr;
    if (handle == nullptr)
        return false;
    const std::string address = UrlNormalize(url);
    applyProbeOptions(handle, address, options);
    curl->easy_setopt(handle, CURLOPT_HEADERFUNCTION, &CCurlHttpFile::headerCallback);
    curl->easy_setopt(handle, CURLOPT_HEADERDATA, static_cast<void*>(&reply.headers));
    long status = 0;
    // Only a success status announces the file; a redirect is not followed.
    const bool ok = curl->easy_perform(handle) == CURLE_OK &&
                    curl->easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status / 100 == 2;
    if (ok) {
        curl_off_t length = -1;
        curl->easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        reply.size = length < 0 ? kUnknownSize : static_cast<std::uint64_t>(length);
    }
    curl->easy_reset(handle);
    curl->easy_cleanup(handle);
    return ok;
}

std::uint64_t CCurlHttpFile::remoteFileSize(const std::string& url, const CCurlProbeOptions& options)
{
    ProbeReply reply;
    probe(url, options, reply);
    return reply.size;
}

std::size_t CCurlHttpFile::headerCallback(char* data, std::size_t size, std::size_t count, void* target)
{
    if (data != nullptr)
        static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

int CCurlHttpFile::xferInfoCallback(void* object, curl_off_t downloadTotal, curl_off_t downloadNow,
                                    curl_off_t uploadTotal, curl_off_t uploadNow)
{
    if (object == nullptr)
        return 0;
    return static_cast<CCurlHttpFile*>(object)->onXferInfo(downloadTotal, downloadNow, uploadTotal, uploadNow);
}

bool CCurlHttpFile::remoteFileName(const std::string& url, std::wstring& name, const CCurlProbeOptions& options)
{
    name.clear();
    if (url.empty())
        return false;
    // A name that would hide the file, or that a NUL or control byte could
    // cut short, is not taken.
    const auto take = [&name](const std::string& candidate) {
        name = http_support::LastComponentHasControls(candidate) ? std::wstring() : Utf8ToUnicode(candidate);
        if (!http_support::KeepLastComponent(name) || !http_support::IsSafeFileName(name))
            name.clear();
    };
    ProbeReply reply;
    if (probe(url, options, reply))
        take(http_support::DispositionFileName(reply.headers));
    // The path only: a query or fragment may hold a token, or a '/' that
    // would put a name of its own last.
    if (name.empty())
        take(UrlDecode(UrlNormalize(UrlWithoutQuery(url))));
    return !name.empty();
}

std::wstring CCurlHttpFile::makeLocalPath(const std::string& url, const std::wstring& folder,
                                          const CCurlProbeOptions& options)
{
    std::wstring name;
    if (folder.empty() || !remoteFileName(url, name, options))
        return std::wstring();
    std::error_code error;
    const std::filesystem::path base = std::filesystem::absolute(UnicodeToUtf8(folder), error);
    if (error)
        return std::wstring();
    return Utf8ToUnicode((base.lexically_normal() / UnicodeToUtf8(name)).string());
}

bool CCurlHttpFile::setLocalPath(const std::string& url, const std::wstring& folder)
{
    if (folder.empty()) {
        m_err.format(L"no folder for the download,%s", L"CCurlHttpFile::setLocalPath");
        return false;
    }
    const std::wstring path = makeLocalPath(url, folder, probeOptions());
    if (path.empty())
        return false;
    if (CreateFolderTree(folder.c_str()) != 0) {
        m_err.format(L"Create Dir Err,%s", folder.c_str());
        return false;
    }
    // The name is the server's choice: take the first free one of "name",
    // "name (2)", ... by creating it, so no file of the user's is replaced.
    const std::filesystem::path target(UnicodeToUtf8(path));
    for (int n = 1; n <= 9999; ++n) {
        const std::filesystem::path candidate = target.parent_path() / numberedName(target.filename(), n);
        const int fd = createNew(candidate.string());
        if (fd < 0 && errno == EEXIST)
            continue;
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0) {
            if (fd >= 0)
                ::close(fd);
            break;
        }
        ::close(fd);
        assignLocalPath(Utf8ToUnicode(candidate.string()));
        m_ownFile = FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), true};
        m_serverName = true;
        return true;
    }
    m_err.format(L"file can't open,%s,%s", path.c_str(), L"CCurlHttpFile::setLocalPath");
    return false;
}
