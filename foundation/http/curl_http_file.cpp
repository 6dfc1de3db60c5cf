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
#include "path/disk_space.h"
#include "path/folder_tree.h"
#include "text/convert.h"
#include "text/format.h"
#include "url/url_code.h"

namespace {

constexpr std::size_t kWriteFailed = static_cast<std::size_t>(-1);

// Every probe checks certificates like the request it prepares.
void applyProbeOptions(CURL* handle, const std::string& address, const CCurlProbeOptions& options)
{
    curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "GET");
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, options.caFile.c_str());
    if (!options.proxy.empty())
        curl_easy_setopt(handle, CURLOPT_PROXY, options.proxy.c_str());
    if (options.connectTimeout != 0)
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout));
    if (options.timeout != 0)
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout));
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

std::FILE* openNew(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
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
        if (std::FILE* file = openNew(candidate)) {
            tempPath = candidate;
            return file;
        }
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

} // namespace

CCurlHttpFile::CCurlHttpFile()
{
    CCurlHttpFile::init();
}

CCurlHttpFile::CCurlHttpFile(const std::wstring& localPath, const std::string& url,
                             const std::string& caFile, std::uint32_t connectTimeout,
                             std::uint32_t timeout, bool verbose)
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
    m_received = 0;
    m_remoteSize = 0;
    m_cancel = 0;
    m_startOffset = 0;
    finishLocalFile(false);
    m_complete = 0;
    m_paused = 0;
    m_pauseRequest = 0;
    m_resumeRequest = 0;
    m_speed = 0.0;
}

CCurlProbeOptions CCurlHttpFile::probeOptions() const
{
    return CCurlProbeOptions{caFile(), proxy(), connectTimeout(), timeout()};
}

void CCurlHttpFile::localFileInit()
{
    if (m_localPath.empty())
        return;
    const std::string path = UnicodeToUtf8(m_localPath);
    std::FILE* file = nullptr;
    if (m_resume == 1) {
        file = std::fopen(path.c_str(), "ab");
    } else {
        // A file already there is replaced only by a complete download.
        file = openNew(path);
        if (file == nullptr && errno == EEXIST)
            file = openTemporary(path, m_tempPath);
    }
    if (file == nullptr)
        throw std::runtime_error(UnicodeToUtf8(FormatWString(
            L"file can't open,%s,%s", m_localPath.c_str(), L"CCurlHttpFile::localFileInit")));
    m_localFile.reset(file, [](std::FILE* f) { std::fclose(f); });
}

void CCurlHttpFile::localFileSize()
{
    if (m_resume != 1 || m_localPath.empty())
        return;
    struct stat info {};
    if (::stat(UnicodeToUtf8(m_localPath).c_str(), &info) == 0) {
        m_startOffset = static_cast<std::uint64_t>(info.st_size);
        m_received = m_startOffset;
    }
}

bool CCurlHttpFile::curSetOptPre()
{
    try {
        localFileSize();
        const std::string& address = effectiveUrl();
        m_remoteSize = address.empty() ? 0 : remoteFileSize(address, probeOptions());
        if (m_remoteSize == 0) {
            m_err.format(L"remote file size can't get,%s,%s", AnsiToUnicode(address).c_str(),
                         L"CCurlHttpFile::curSetOptPre");
            return false;
        }
        if (m_remoteSize == m_received) {
            m_complete = 1;
            return true;
        }
        if (!m_localPath.empty()) {
            std::uint64_t available = 0;
            if (!freeSpace(m_localPath, available) || m_remoteSize > available) {
                m_err.format(L"disk not enough space,%s,%s", m_localPath.c_str(),
                             L"CCurlHttpFile::curSetOptPre");
                return false;
            }
        }
        if (!CCurlHttpBase::curSetOptPre())
            return false;
        return setOpt(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(m_received)) &&
               setOpt(CURLOPT_XFERINFOFUNCTION, &CCurlHttpFile::xferInfoCallback) &&
               setOpt(CURLOPT_XFERINFODATA, static_cast<void*>(this)) &&
               setOpt(CURLOPT_NOPROGRESS, 0L) && setOpt(CURLOPT_TCP_KEEPALIVE, 1L) &&
               setOpt(CURLOPT_TCP_KEEPIDLE, 120L);
    } catch (const std::exception& e) {
        m_err.setText(GetExceptionTextUtf8(e));
        return false;
    }
}

bool CCurlHttpFile::perform()
{
    if (refuseNested())
        return false;
    if (!initRequest() || !curSetOptPre())
        return false;
    if (m_complete == 1)
        return true;
    if (!curSetOptPost() || !prePerform())
        return false;

    bool post = false;
    const CURLcode code = transfer(post);
    if (code != CURLE_OK) {
        failTransfer(code);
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
    if (m_tempPath.empty())
        return true;
    const std::string temp = std::move(m_tempPath);
    m_tempPath.clear();
    if (keep && std::rename(temp.c_str(), UnicodeToUtf8(m_localPath).c_str()) == 0)
        return true;
    ::unlink(temp.c_str());
    if (keep)
        m_err.format(L"file can't replace,%s,%s", m_localPath.c_str(), L"CCurlHttpFile::finishLocalFile");
    return !keep;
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
    m_response.append(data, bytes);
    if (m_localPath.empty())
        return bytes;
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
    if (m_pauseRequest.exchange(0) == 1 && m_paused == 0 &&
        curl_easy_pause(m_handle, CURLPAUSE_RECV) == CURLE_OK)
        m_paused = 1;
    if (m_resumeRequest.exchange(0) == 1 && m_paused == 1 &&
        curl_easy_pause(m_handle, CURLPAUSE_CONT) == CURLE_OK)
        m_paused = 0;
    if (downloadNow > 0)
        m_received = m_startOffset + static_cast<std::uint64_t>(downloadNow);
    curl_off_t speed = 0;
    if (curl_easy_getinfo(m_handle, CURLINFO_SPEED_DOWNLOAD_T, &speed) == CURLE_OK)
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

std::uint64_t CCurlHttpFile::remoteFileSize(const std::string& url, const CCurlProbeOptions& options)
{
    CURL* handle = curl_easy_init();
    if (handle == nullptr)
        return 0;
    const std::string address = UrlNormalize(url);
    applyProbeOptions(handle, address, options);
    std::uint64_t size = 0;
    long status = 0;
    // Only a success status announces the file; a redirect is not followed.
    if (curl_easy_perform(handle) == CURLE_OK &&
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status / 100 == 2) {
        curl_off_t length = -1;
        curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        size = length < 0 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(length);
    }
    curl_easy_reset(handle);
    curl_easy_cleanup(handle);
    return size;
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
    return static_cast<CCurlHttpFile*>(object)->onXferInfo(downloadTotal, downloadNow, uploadTotal,
                                                           uploadNow);
}

bool CCurlHttpFile::remoteFileName(const std::string& url, std::wstring& name,
                                   const CCurlProbeOptions& options)
{
    name.clear();
    if (url.empty())
        return false;
    const std::string address = UrlNormalize(url);
    if (CURL* handle = curl_easy_init()) {
        std::string headers;
        applyProbeOptions(handle, address, options);
        curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &CCurlHttpFile::headerCallback);
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, static_cast<void*>(&headers));
        if (curl_easy_perform(handle) == CURLE_OK) {
            name = Utf8ToUnicode(http_support::DispositionFileName(headers));
            http_support::KeepLastComponent(name);
        }
        curl_easy_reset(handle);
        curl_easy_cleanup(handle);
    }
    if (name.empty()) {
        name = Utf8ToUnicode(UrlDecode(address));
        http_support::KeepLastComponent(name);
    }
    return !name.empty();
}

std::wstring CCurlHttpFile::makeLocalPath(const std::string& url, const std::wstring& folder,
                                          const CCurlProbeOptions& options)
{
    std::wstring name;
    if (!remoteFileName(url, name, options))
        return std::wstring();
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::absolute(folder.empty() ? std::string(".") : UnicodeToUtf8(folder), error);
    if (error)
        return std::wstring();
    return Utf8ToUnicode((base.lexically_normal() / UnicodeToUtf8(name)).string());
}

bool CCurlHttpFile::setLocalPath(const std::string& url, const std::wstring& folder)
{
    const std::wstring path = makeLocalPath(url, folder, probeOptions());
    if (path.empty())
        return false;
    const std::wstring create =
        folder.empty() ? Utf8ToUnicode(std::filesystem::path(UnicodeToUtf8(path)).parent_path().string())
                       : folder;
    if (CreateFolderTree(create.c_str()) != 0) {
        m_err.format(L"Create Dir Err,%s", create.c_str());
        return false;
    }
    m_localPath = path;
    return true;
}
