#pragma once
// Downloads one remote file into a local file, resuming from what is already
// on disk when asked. Before the transfer the server is asked for the size;
// afterwards the local size must match it. Cancel, pause and resume may be
// requested from other threads; the transferring thread carries them out.
//
// The local file is opened only once the server has answered with the body,
// and the body goes only there (a download without a local path keeps it in
// memory, within the byte limit); more bytes than the server announced end
// the transfer. Without resume an existing file is replaced only by a
// complete download: the new body goes to a temporary file beside it, renamed
// over it at the end, and a partial file the download made is removed when
// it fails. A name the server chose never replaces a file: a fresh name is
// reserved in the folder instead ("name (2).ext").
//
// Resume continues only a partial file this client made: its record
// beside it (resume_record.h) must be the user's own, writable by nobody
// else, and name the same address, validator, size and file; the file must
// be the user's too and is opened without following links; and the server is
// asked with If-Range so that a changed file comes whole instead of a wrong
// tail. Any other record is ignored and the download starts over.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "http/curl_http_base.h"
#include "http/curl_http_file_interface.h"

// Connection settings of the size and name probes.
struct CCurlProbeOptions {
    std::string caFile; // empty = the system's CA store; verification is always on
    std::string proxy;
    std::uint32_t connectTimeout = 0; // ms, 0 = none
    std::uint32_t timeout = 0;        // ms, 0 = none
};

class CCurlHttpFile : public CCurlHttpBase {
public:
    CCurlHttpFile();
    CCurlHttpFile(const std::wstring& localPath, const std::string& url, const std::string& caFile,
                  std::uint32_t connectTimeout, std::uint32_t timeout, bool verbose);
    ~CCurlHttpFile() override;

    void init() override;
    bool perform() override;
    bool curSetOptPre() override;
    bool postPerform(std::uint32_t code) override;
    void prepare() override;
    std::size_t onWrite(const char* data, std::size_t size, std::size_t count) override;
    // Opens the local file; throws with the "file can't open" text.
    virtual void localFileInit();
    virtual void localFileSize();
    virtual int onXferInfo(curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t uploadTotal,
                           curl_off_t uploadNow);

    // Chooses the local path in folder from the server's suggested name or the
    // URL's path (never its query or fragment), creates the folder and
    // reserves a name not yet taken there. An empty folder is refused.
    bool setLocalPath(const std::string& url, const std::wstring& folder);
    static std::wstring makeLocalPath(const std::string& url, const std::wstring& folder,
                                      const CCurlProbeOptions& options = {});
    static bool remoteFileName(const std::string& url, std::wstring& name, const CCurlProbeOptions& options = {});
    // The size the server announces; 0 when the probe fails, the largest
    // value when the server does not tell.
    static std::uint64_t remoteFileSize(const std::string& url, const CCurlProbeOptions& options = {});
    static std::size_t headerCallback(char* data, std::size_t size, std::size_t count, void* target);
    static int xferInfoCallback(void* object, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t uploadTotal,
                                curl_off_t uploadNow);

    // Requests for the running transfer: false when none runs.
    bool pause();
    bool resume();
    void cancel() { m_cancel = 1; }
    bool isCancelled() const { return m_cancel != 0; }
    bool isPaused() const { return m_paused != 0; }

    bool downloadChkFinish();
    // Average download speed of the last or running transfer, bytes per second.
    double downloadSpeed() const { return m_speed; }

    std::uint64_t received() const { return m_received; }
    void setReceived(std::uint64_t count) { m_received = m_startOffset + count; }
    std::uint64_t remoteSize() const { return m_remoteSize; }
    bool isComplete() const { return m_complete != 0; }
    const std::wstring& localPath() const { return m_localPath; }
    // A path the caller chose: a complete download may replace a file there.
    void assignLocalPath(const std::wstring& path);
    bool resumeEnabled() const { return m_resume != 0; }
    void setResumeEnabled(bool on) { m_resume = on ? 1 : 0; }
    void setObserver(CCurlHttpFileInterface* observer) { m_observer = observer; }
    std::uint64_t userValue() const { return m_userValue; }
    void setUserValue(std::uint64_t value) { m_userValue = value; }

private:
    struct FileId {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool valid = false;
    };
    struct ProbeReply {
        std::uint64_t size = 0; // 0 = failed, the largest value = not told
        std::string headers;
    };
    static bool probe(const std::string& url, const CCurlProbeOptions& options, ProbeReply& reply);
    CCurlProbeOptions probeOptions() const;
    // Opens the local path when it is still the file this object made.
    int openOwnFile(int flags) const;
    // Removes the file this object made, and its record, when still there.
    void removeOwnFile();
    bool setRangeHeaders();
    // Closes the local file; with a temporary file, renames it over the
    // target when keep holds and removes it otherwise.
    bool finishLocalFile(bool keep);
    bool failDownload();

    std::atomic<std::uint64_t> m_received{0};
    std::atomic<std::uint64_t> m_remoteSize{0};
    std::atomic<std::uint8_t> m_cancel{0};
    std::uint64_t m_startOffset = 0;
    std::wstring m_localPath;
    std::shared_ptr<std::FILE> m_localFile;
    std::string m_tempPath;      // set while the body goes to a temporary file
    FileId m_ownFile;            // the file at the local path that this object made
    bool m_serverName = false;   // the local path is a name the server chose
    bool m_unfinished = false;   // a request may have left a partial file
    std::string m_validator;     // ETag or Last-Modified of the current request's probe
    std::uint64_t m_written = 0; // body bytes of the running transfer
    curl_slist* m_rangeHeaders = nullptr;
    std::uint8_t m_complete = 0;
    std::uint8_t m_resume = 0;
    std::atomic<std::uint8_t> m_paused{0};
    std::atomic<std::uint8_t> m_pauseRequest{0};
    std::atomic<std::uint8_t> m_resumeRequest{0};
    std::atomic<double> m_speed{0.0};
    CCurlHttpFileInterface* m_observer = nullptr;
    std::uint64_t m_userValue = 0;
};
