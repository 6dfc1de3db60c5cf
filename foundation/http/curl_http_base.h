#pragma once
// An HTTP client over one libcurl easy handle. A request runs through a fixed
// pipeline of virtual steps (initRequest, curSetOptPre, curSetOptPost,
// prePerform, the transfer, postPerform) that subclasses extend. The body is
// collected in memory; a failure leaves libcurl's text in the error buffer.
//
// Certificates are always checked: an empty CA file means the system's CA
// store. A reply with an HTTP error status (400 and up) is a failure. Only
// http and https addresses are fetched, and a body kept in memory is bounded
// by a byte limit.

#include <atomic>
#include <cstdint>
#include <string>

#include "base/unite_base.h"
#include "http/curl_library.h"

class CCurlHttpBase : public CUniteBase {
public:
    // Bytes a body kept in memory may reach unless the caller sets another limit.
    static constexpr std::uint64_t kDefaultMaxResponse = 64ull << 20;
    // The only protocols fetched, redirects included.
    static constexpr const char* kWebProtocols = "http,https";

    CCurlHttpBase();
    CCurlHttpBase(const std::string& url, const std::string& caFile, std::uint32_t connectTimeout,
                  std::uint32_t timeout, bool verbose);
    ~CCurlHttpBase() override;

    void init() override;

    virtual bool initRequest();
    virtual bool doRequest();
    virtual bool perform();
    virtual bool cleanup(bool keep);
    virtual bool curSetOptPre();
    virtual bool curSetOptPost();
    virtual bool prePerform();
    virtual bool postPerform(std::uint32_t code);
    virtual bool freeHeaders();
    virtual bool appendHeader(const std::string& line);
    virtual void prepare();
    virtual bool initCurl();
    virtual bool initHeaders();
    virtual int onDebug(CURL* handle, std::uint32_t type, const char* data, std::size_t size);
    virtual std::size_t onWrite(const char* data, std::size_t size, std::size_t count);

    static std::size_t writeCallback(char* data, std::size_t size, std::size_t count, void* object);
    static int debugCallback(CURL* handle, curl_infotype type, char* data, std::size_t size, void* object);
    // Limits a handle to http and https, for redirects as well; false when refused.
    static bool allowWebProtocolsOnly(CURL* handle);

    std::uint32_t connectTimeout() const { return m_connectTimeout; }
    void setConnectTimeout(std::uint32_t ms) { m_connectTimeout = ms; }
    std::uint32_t timeout() const { return m_timeout; }
    void setTimeout(std::uint32_t ms) { m_timeout = ms; }
    std::uint8_t verbose() const { return m_verbose; }
    void setVerbose(std::uint8_t verbose) { m_verbose = verbose; }
    const std::string& url() const { return m_url; }
    void setUrl(const std::string& url) { m_url = url; }
    const std::string& urlOverride() const { return m_urlOverride; }
    void setUrlOverride(const std::string& url) { m_urlOverride = url; }
    const std::string& caFile() const { return m_caFile; }
    void setCaFile(const std::string& path) { m_caFile = path; }
    const std::string& proxy() const { return m_proxy; }
    std::uint64_t maxResponse() const { return m_maxResponse; }
    void setMaxResponse(std::uint64_t bytes) { m_maxResponse = bytes; }
    void setProxy(const std::string& proxy) { m_proxy = proxy; }
    // The url override when set, else the url.
    const std::string& effectiveUrl() const { return m_urlOverride.empty() ? m_url : m_urlOverride; }

    const char* response() const { return m_response.data(); }
    std::size_t responseLength() const { return m_response.size(); }
    // Moves the body out; the object's copy is left empty.
    void takeResponse(std::string& out);
    void freeResponse();

    // HTTP status of the last reply, 0 when none arrived.
    long httpStatus() const { return m_httpStatus; }
    bool done() const { return m_done != 0; }
    bool busy() const { return m_inCall != 0 || m_performing != 0; }
    std::uint8_t inCall() const { return m_inCall; }
    void setInCall(std::uint8_t value) { m_inCall = value; }
    bool performing() const { return m_performing != 0; }
    std::uint32_t lastCode() const { return m_lastCode; }
    void setLastCode(std::uint32_t code) { m_lastCode = code; }

protected:
    // Sets one option; a refusal records libcurl's code and text and gives false.
    template <typename T>
    bool setOpt(CURLoption option, T value)
    {
        CURLcode code = Curl().easy_setopt(m_handle, option, value);
        if (code != CURLE_OK) {
            m_lastCode = code;
            m_err.setText(curlText(code));
            return false;
        }
        return true;
    }
    static std::wstring curlText(CURLcode code);
    // Appends a block to the in-memory body; false (with the error text set)
    // once the body would pass the byte limit.
    bool keepInResponse(const char* data, std::size_t bytes);
    // Appends a text to the error of this request, on a new line when one is there.
    void addError(const std::wstring& text);
    // The failure path of a transfer that libcurl ended with a non-zero code.
    void failTransfer(CURLcode code);
    // Runs the transfer with performing set (the caller clears it) and then
    // postPerform, whose exceptions become error text.
    CURLcode transfer(bool& postResult);
    bool runPostPerform(std::uint32_t code);
    // Common start of perform: refuses a nested request while one runs.
    bool refuseNested() const { return m_performing != 0; }
    void endPerforming() { m_performing = 0; }
    void setDone() { m_done = 1; }

    CURL* m_handle = nullptr;
    curl_slist* m_headers = nullptr;
    std::string m_response;

private:
    std::uint32_t m_connectTimeout = 0;
    std::uint32_t m_timeout = 0;
    std::uint8_t m_verbose = 0;
    std::string m_url;
    std::string m_urlOverride;
    std::string m_caFile;
    std::string m_proxy;
    std::uint64_t m_maxResponse = kDefaultMaxResponse;
    std::atomic<std::uint8_t> m_performing{0};
    std::uint8_t m_done = 0;
    std::atomic<std::uint8_t> m_inCall{0};
    std::uint32_t m_lastCode = 0;
    long m_httpStatus = 0;
};

// A plain GET.
class CCurlHttpQuery : public CCurlHttpBase {
public:
    CCurlHttpQuery() = default;
    CCurlHttpQuery(const std::string& url, std::uint32_t connectTimeout, std::uint32_t timeout)
        : CCurlHttpBase(url, "", connectTimeout, timeout, false)
    {
    }
    ~CCurlHttpQuery() override = default;
};

// A POST of a form body (sent up to its first NUL byte).
class CCurlHttpPost : public CCurlHttpBase {
public:
    CCurlHttpPost() = default;
    CCurlHttpPost(const std::string& url, std::uint32_t connectTimeout, std::uint32_t timeout)
        : CCurlHttpBase(url, "", connectTimeout, timeout, false)
    {
    }
    ~CCurlHttpPost() override = default;

    bool curSetOptPost() override;

    const std::string& postFields() const { return m_postFields; }
    void setPostFields(const std::string& fields) { m_postFields = fields; }

private:
    // libcurl does not copy the body: it must live until the transfer ends.
    std::string m_postFields;
};
