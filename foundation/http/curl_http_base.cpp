/*
 * Drives HTTP requests over one libcurl easy handle that is kept across requests. doRequest marks
 * the object as in a call and runs perform. perform refuses to start while a transfer runs, then
 * resets its state, makes sure of the handle and headers, sets the options, runs prePerform, the
 * transfer and postPerform. Body blocks reach m_response through writeCallback up to a byte limit.
 * Each failure appends a line to the error text.
 */
#include "http/curl_http_base.h"

#include <exception>

#include "http/curl_global.h"
#include "http/debug_str.h"
#include "http/trace_filter.h"
#include "text/convert.h"
#include "text/format.h"
#include "url/url_code.h"

CCurlHttpBase::CCurlHttpBase() { CCurlHttpBase::init(); }

CCurlHttpBase::CCurlHttpBase(const std::string& url, const std::string& caFile, std::uint32_t connectTimeout,
                             std::uint32_t timeout, bool verbose)
{
    // init runs first because it zeroes the timeouts and verbose flag that the lines below set.
    CCurlHttpBase::init();
    m_url = url;
    m_caFile = caFile;
    m_connectTimeout = connectTimeout;
    m_timeout = timeout;
    m_verbose = verbose ? 1 : 0;
}

CCurlHttpBase::~CCurlHttpBase()
{
    freeHeaders();
    if (m_handle != nullptr)
        Curl().easy_cleanup(m_handle);
}

// Only counters and pointers are reset here; the url, CA file, proxy and byte limit keep their
// values.
void CCurlHttpBase::init()
{
    CCurlHttpGlobal::globalInit();
    m_handle = nullptr;
    m_headers = nullptr;
    m_connectTimeout = 0;
    m_timeout = 0;
    m_verbose = 0;
    m_performing = 0;
    m_done = 0;
    m_inCall = 0;
    m_lastCode = 0;
    m_httpStatus = 0;
}

bool CCurlHttpBase::doRequest()
{
    // A call nested in a running transfer must not clear that request's flag.
    const bool nested = m_performing != 0;
    m_inCall = 1;
    const bool result = perform();
    // Example: a postPerform that calls doRequest sees m_performing 1, so nested is true and the
    // inner perform is refused. m_inCall stays 1 until the outer call clears it.
    if (!nested)
        m_inCall = 0;
    return result;
}

bool CCurlHttpBase::perform()
{
    // Nothing is sent while a transfer of this object runs.
    if (refuseNested())
        return false;
    // A false from any step ends the request while m_performing is still 0, since only transfer
    // sets it.
    if (!initRequest() || !curSetOptPre() || !curSetOptPost() || !prePerform())
        return false;

    bool post = false;
    const CURLcode code = transfer(post);
    if (code == CURLE_OK) {
        m_performing = 0;
        // A transfer that libcurl completed still fails when postPerform rejects it; m_done then
        // stays 0.
        if (!post)
            return false;
        m_done = 1;
        return true;
    }
    failTransfer(code);
    m_performing = 0;
    return false;
}

CURLcode CCurlHttpBase::transfer(bool& postResult)
{
    m_performing = 1;
    const CURLcode code = Curl().easy_perform(m_handle);
    // The status is read even after a failed transfer, and postPerform runs then too, though
    // perform ignores its result.
    Curl().easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &m_httpStatus);
    postResult = runPostPerform(code);
    return code;
}

bool CCurlHttpBase::runPostPerform(std::uint32_t code)
{
    // If an exception from a subclass's postPerform escaped here, perform would never clear
    // m_performing.
    try {
        return postPerform(code);
    } catch (const std::exception& e) {
        addError(GetExceptionText(e));
        return false;
    }
}

void CCurlHttpBase::failTransfer(CURLcode code)
{
    m_lastCode = code;
    std::wstring text = curlText(code);
    // Example: a 404 reply under FAILONERROR gives CURLE_HTTP_RETURNED_ERROR, and the line is
    // libcurl's text followed by (HTTP 404).
    if (code == CURLE_HTTP_RETURNED_ERROR)
        text += FormatWString(L" (HTTP %d)", static_cast<int>(m_httpStatus));
    addError(text);
}

void CCurlHttpBase::addError(const std::wstring& text)
{
    std::wstring joined = getErr();
    if (!joined.empty())
        joined += L"\r\n";
    joined += text;
    m_err.setText(joined);
}

std::wstring CCurlHttpBase::curlText(CURLcode code) { return AnsiToUnicode(std::string(Curl().easy_strerror(code))); }

bool CCurlHttpBase::initRequest()
{
    prepare();
    return initCurl() && initHeaders();
}

void CCurlHttpBase::prepare()
{
    clearErr();
    // cleanup(true) keeps the handle and the header list, so both carry over into this request.
    cleanup(true);
    m_response.clear();
    m_performing = 0;
    m_done = 0;
    m_lastCode = 0;
    m_httpStatus = 0;
}

bool CCurlHttpBase::initCurl()
{
    if (m_handle != nullptr)
        return true;
    std::string unloaded;
    const CurlLibrary* curl = LoadCurlLibrary(&unloaded);
    m_handle = curl != nullptr ? curl->easy_init() : nullptr;
    if (m_handle == nullptr) {
        m_err.setText(L"Error:无法初始化curl,CCurlHttpBase::initCurl");
        if (curl == nullptr)
            addError(Utf8ToUnicode(unloaded));
        return false;
    }
    return true;
}

bool CCurlHttpBase::initHeaders()
{
    // Defaults only for an empty list: a caller's own lines replace them.
    if (m_headers == nullptr) {
        appendHeader("Connection: keep-alive");
        appendHeader("Cache-Control: no-cache");
    }
    return true;
}

bool CCurlHttpBase::appendHeader(const std::string& line)
{
    const CurlLibrary* curl = LoadCurlLibrary();
    // On failure slist_append returns null and m_headers keeps the old list.
    curl_slist* list = curl != nullptr ? curl->slist_append(m_headers, line.c_str()) : nullptr;
    if (list == nullptr)
        return false;
    m_headers = list;
    return true;
}

bool CCurlHttpBase::freeHeaders()
{
    if (m_headers != nullptr)
        Curl().slist_free_all(m_headers);
    m_headers = nullptr;
    return true;
}

bool CCurlHttpBase::cleanup(bool keep)
{
    // With keep false, both are freed, and initCurl makes a new handle for the next request.
    if (keep)
        return true;
    freeHeaders();
    if (m_handle != nullptr)
        Curl().easy_cleanup(m_handle);
    m_handle = nullptr;
    return true;
}

bool CCurlHttpBase::curSetOptPre()
{
    const bool verbose = m_verbose == 1;
    const std::string address = UrlNormalize(effectiveUrl());
    if (!setOpt(CURLOPT_PROXY, m_proxy.empty() ? static_cast<const char*>(nullptr) : m_proxy.c_str()) ||
        !setOpt(CURLOPT_VERBOSE, verbose ? 1L : 0L) ||
        !setOpt(CURLOPT_DEBUGFUNCTION,
                verbose ? &CCurlHttpBase::debugCallback : static_cast<curl_debug_callback>(nullptr)) ||
        !setOpt(CURLOPT_DEBUGDATA, verbose ? static_cast<void*>(this) : nullptr) ||
        !setOpt(CURLOPT_URL, address.c_str()) || !setOpt(CURLOPT_PROTOCOLS_STR, kWebProtocols) ||
        !setOpt(CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols) ||
        !setOpt(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_maxResponse)) ||
        !setOpt(CURLOPT_READFUNCTION, static_cast<curl_read_callback>(nullptr)) ||
        !setOpt(CURLOPT_WRITEFUNCTION, &CCurlHttpBase::writeCallback) ||
        !setOpt(CURLOPT_WRITEDATA, static_cast<void*>(this)))
        return false;
    // Peer and host are always verified; without a CA file against the system's store.
    if (!setOpt(CURLOPT_SSL_VERIFYPEER, 1L) ||
        !(m_caFile.empty() ? setOpt(CURLOPT_SSL_VERIFYHOST, 2L) : setOpt(CURLOPT_CAINFO, m_caFile.c_str())) ||
        !setOpt(CURLOPT_NOSIGNAL, 1L))
        return false;
    // Zero sets no option, so a timeout set by an earlier request on this handle stays in force.
    if (m_connectTimeout != 0 && !setOpt(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeout)))
        return false;
    if (m_timeout != 0 && !setOpt(CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeout)))
        return false;
    if (m_headers != nullptr && !setOpt(CURLOPT_HTTPHEADER, m_headers))
        return false;
    // An error status ends the transfer before its body is taken as the result.
    return setOpt(CURLOPT_FAILONERROR, 1L);
}

bool CCurlHttpBase::curSetOptPost() { return true; }

bool CCurlHttpBase::prePerform() { return true; }

bool CCurlHttpBase::postPerform(std::uint32_t) { return true; }

int CCurlHttpBase::onDebug(CURL*, std::uint32_t type, const char* data, std::size_t size)
{
    std::string text;
    // libcurl expects 0 from a debug callback, so lines that TraceText declines also return 0.
    if (!http_support::TraceText(type, std::string(data, size), text))
        return 0;
    CDebugStr(m_verbose == 1).writeLine(type, AnsiToUnicode(text));
    return 0;
}

std::size_t CCurlHttpBase::onWrite(const char* data, std::size_t size, std::size_t count)
{
    // Returning anything other than size times count makes libcurl abort the transfer with a write
    // error.
    if (data == nullptr || size == 0 || count == 0)
        return static_cast<std::size_t>(-1);
    if (!keepInResponse(data, size * count))
        return static_cast<std::size_t>(-1);
    return size * count;
}

bool CCurlHttpBase::keepInResponse(const char* data, std::size_t bytes)
{
    // Example: with the default limit of 67108864 bytes, a body of 67108000 bytes plus a 1000-byte
    // block is refused, and none of the block is kept.
    if (m_response.size() + bytes > m_maxResponse) {
        addError(FormatWString(L"response too large,%llu,%s", static_cast<unsigned long long>(m_maxResponse),
                               L"CCurlHttpBase::onWrite"));
        return false;
    }
    m_response.append(data, bytes);
    return true;
}

bool CCurlHttpBase::allowWebProtocolsOnly(CURL* handle)
{
    return Curl().easy_setopt(handle, CURLOPT_PROTOCOLS_STR, kWebProtocols) == CURLE_OK &&
           Curl().easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols) == CURLE_OK;
}

std::size_t CCurlHttpBase::writeCallback(char* data, std::size_t size, std::size_t count, void* object)
{
    // object is the this pointer set as CURLOPT_WRITEDATA, so the subclass's onWrite receives the
    // block.
    return static_cast<CCurlHttpBase*>(object)->onWrite(data, size, count);
}

int CCurlHttpBase::debugCallback(CURL* handle, curl_infotype type, char* data, std::size_t size, void* object)
{
    return static_cast<CCurlHttpBase*>(object)->onDebug(handle, type, data, size);
}

void CCurlHttpBase::takeResponse(std::string& out)
{
    // A moved-from string is only valid, not surely empty, hence the clear.
    out = std::move(m_response);
    m_response.clear();
}

// Swapping with a temporary also frees the buffer's memory, which clear alone need not do.
void CCurlHttpBase::freeResponse() { std::string().swap(m_response); }

bool CCurlHttpPost::curSetOptPost()
{
    // These run after curSetOptPre, so the request is sent as a POST with all the common options
    // in place.
    return setOpt(CURLOPT_POST, 1L) && setOpt(CURLOPT_POSTFIELDS, m_postFields.c_str());
}
