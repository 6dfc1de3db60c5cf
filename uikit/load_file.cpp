#include "uikit/load_file.h"

#include <functional>

#include "http/curl_http_base.h"
#include "text/convert.h"
#include "text/replace.h"
#include "win/message_loop.h"
#include "win/window.h"

namespace SOUI {

namespace {

constexpr wchar_t kFilePrefix[] = L"file:///";

// A GET that gives up as soon as its load is cancelled or superseded.
class CImageQuery : public CCurlHttpQuery {
public:
    CImageQuery(const std::string& url, std::uint32_t connectTimeout, std::uint32_t timeout,
                std::function<bool()> stale)
        : CCurlHttpQuery(url, connectTimeout, timeout), m_stale(std::move(stale))
    {
    }

    bool curSetOptPost() override
    {
        return setOpt(CURLOPT_XFERINFOFUNCTION, &CImageQuery::xferInfo) &&
               setOpt(CURLOPT_XFERINFODATA, static_cast<void*>(this)) && setOpt(CURLOPT_NOPROGRESS, 0L);
    }
    // A body that grows beyond what a picture may be fails the load.
    std::size_t onWrite(const char* data, std::size_t size, std::size_t count) override
    {
        if (m_stale() || responseLength() + size * count > CASyncBitmap::kMaxPictureBytes)
            return 0;
        return CCurlHttpQuery::onWrite(data, size, count);
    }

private:
    // A body announced larger than a picture may be ends the transfer at once.
    static int xferInfo(void* self, curl_off_t total, curl_off_t, curl_off_t, curl_off_t)
    {
        const bool tooLarge = total > curl_off_t(CASyncBitmap::kMaxPictureBytes);
        return static_cast<CImageQuery*>(self)->m_stale() || tooLarge ? 1 : 0;
    }

    std::function<bool()> m_stale;
};

std::uint32_t Millis(int ms) { return ms > 0 ? static_cast<std::uint32_t>(ms) : 0; }

} // namespace

CLoadFile::CLoadFile(Params params) : m_params(std::move(params)) {}

bool CLoadFile::Run()
{
    if (m_params.attempts < 1)
        return false;
    for (int i = 0; i < m_params.attempts && !Stale(); ++i)
        if (Load())
            return true;
    return false;
}

bool CLoadFile::Load()
{
    const bool loaded =
        m_params.url.size() >= 8 && ToLower(m_params.url.substr(0, 8)) == kFilePrefix ? LoadLocal() : LoadRemote();
    if (!loaded || Stale())
        return false;
    m_params.bitmap->Lock();
    m_params.bitmap->Add(ASYNC_BITMAP_LOADED);
    m_params.bitmap->Unlock();
    if (::IsWindow(m_params.host))
        ::PostMessageW(m_params.host, WM_IMGEX_LOADED, 0, static_cast<LPARAM>(m_params.control));
    return true;
}

bool CLoadFile::LoadLocal()
{
    // Each "file:///" (in this case exactly) gives way to the root of an
    // absolute path: file:///home/a.png is /home/a.png.
    std::wstring path = m_params.url;
    ReplaceAll(path, kFilePrefix, L"/");
    return m_params.bitmap->LoadFromFile(path, m_params.generation);
}

bool CLoadFile::LoadRemote()
{
    if (m_params.url.empty())
        return false;
    // The client has no send time-out of its own: the receive time-out bounds
    // the whole transfer, the connect time-out the connection.
    CImageQuery query(UnicodeToUtf8(m_params.url), Millis(m_params.connectTimeoutMs), Millis(m_params.receiveTimeoutMs),
                      [this] { return Stale(); });
    if (!query.perform() || Stale())
        return false;
    return m_params.bitmap->LoadFromMemory(std::string(query.response(), query.responseLength()), m_params.generation);
}

} // namespace SOUI
