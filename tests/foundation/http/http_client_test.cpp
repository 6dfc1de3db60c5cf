// The HTTP client against a local server: GET, POST, headers, time-outs,
// error statuses, certificate checks and the debug trace.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "http/curl_global.h"
#include "http/curl_http_base.h"
#include "http/curl_library.h"
#include "http/debug_str.h"
#include "http/trace_filter.h"
#include "temp_dir.h"
#include "test_server.h"
#include "text/convert.h"
#include "win/debug_output.h"

using namespace httptest;
using namespace std::chrono_literals;

namespace {

// Builds the string from the pointer and the length, so NUL bytes inside the body are kept; a
// string made from the pointer alone would end at the first NUL.
std::string body(const CCurlHttpBase& http) { return std::string(http.response(), http.responseLength()); }

} // namespace

TEST(HttpClient, GetReturnsTheBodyWithNulBytesAndSendsTheDefaultHeadersOnce)
{
    TestServer server;
    // The length 5 is passed explicitly because the literal's first NUL would otherwise cut the
    // payload down to "a".
    const std::string payload("a\0b\0c", 5);
    server.on("/data", [&](const Request&) { return Response{200, {}, payload}; });

    CCurlHttpQuery http(server.url("/data"), 2000, 5000);
    // The global set-up is expected to answer 1 here too, as in the library test, even with a
    // client object already built.
    EXPECT_EQ(CCurlHttpGlobal::globalInit(), 1);
    ASSERT_TRUE(http.doRequest()) << http.getErr();
    EXPECT_EQ(body(http), payload);
    EXPECT_TRUE(http.done());
    EXPECT_FALSE(http.busy());
    EXPECT_EQ(http.httpStatus(), 200);

    // A second request on the same object starts clean and does not add the
    // default header lines again.
    ASSERT_TRUE(http.doRequest()) << http.getErr();
    const auto seen = server.requests("/data");
    ASSERT_EQ(seen.size(), 2u);
    for (const Request& request : seen) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.header("connection"), "keep-alive");
        EXPECT_EQ(request.header("cache-control"), "no-cache");
        // Four lines means the defaults were sent once per request: Host, Accept, Connection and
        // Cache-Control. Defaults added again on the second request would make six, and this check
        // would fail on the second entry.
        EXPECT_EQ(request.headerList.size(), 4u); // Host, Accept and the two defaults
    }
    std::string taken;
    // takeResponse hands the body over to the caller and leaves the object's buffer empty, so the
    // length drops to 0.
    http.takeResponse(taken);
    EXPECT_EQ(taken, payload);
    EXPECT_EQ(http.responseLength(), 0u);
}

TEST(HttpClient, OwnHeaderLinesReplaceTheDefaults)
{
    TestServer server;
    server.on("/h", [](const Request&) { return Response{200, {}, "ok"}; });

    CCurlHttpQuery http(server.url("/h"), 2000, 5000);
    // Adding any header line of its own makes the request go without both default lines, as the
    // next checks show.
    ASSERT_TRUE(http.appendHeader("X-Token: abc"));
    ASSERT_TRUE(http.doRequest()) << http.getErr();
    const Request request = server.requests("/h").at(0);
    EXPECT_EQ(request.header("x-token"), "abc");
    EXPECT_EQ(request.header("cache-control"), "");
    // The connection header is only required not to be keep-alive, because the value sent without
    // the default is left to libcurl.
    EXPECT_NE(request.header("connection"), "keep-alive");
}

TEST(HttpClient, PostSendsTheFormBodyUpToItsFirstNul)
{
    TestServer server;
    server.on("/upload", [](const Request& r) { return Response{200, {}, "got:" + r.body}; });

    CCurlHttpPost http(server.url("/upload"), 2000, 5000);
    // Of these 18 bytes only the 11 before the NUL ("a=1&b=x%20y") are posted; the echo below
    // proves that "hidden" never reaches the server.
    http.setPostFields(std::string("a=1&b=x%20y\0hidden", 18));
    ASSERT_TRUE(http.doRequest()) << http.getErr();
    EXPECT_EQ(body(http), "got:a=1&b=x%20y");
    const Request request = server.requests("/upload").at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
}

TEST(HttpClient, BlanksInTheAddressAreSentEscaped)
{
    TestServer server;
    server.on("/a b/c d", [](const Request&) { return Response{200, {}, "ok"}; });

    // Both the path and the query contain blanks; the request only succeeds if the client escapes
    // them, because a raw blank would break the request line.
    CCurlHttpQuery http(server.url("/a b/c d?q=x y"), 2000, 5000);
    ASSERT_TRUE(http.doRequest()) << http.getErr();
    EXPECT_EQ(server.count("/a b/c d"), 1u); // the server decodes %20 back to a blank
}

TEST(HttpClient, ErrorStatusesAreFailuresWithoutTheirBody)
{
    TestServer server;
    // Each pass registers "/e" again with the next status, and the status checks below rely on the
    // latest handler answering.
    for (unsigned status : {404u, 500u, 403u}) {
        server.on("/e", [status](const Request&) { return Response{status, {}, "error page"}; });
        CCurlHttpQuery http(server.url("/e"), 2000, 5000);
        EXPECT_FALSE(http.doRequest()) << status;
        EXPECT_FALSE(http.done());
        // An HTTP status of 400 or above is turned into libcurl's returned-error code, while the
        // status itself stays readable through httpStatus.
        EXPECT_EQ(http.lastCode(), static_cast<std::uint32_t>(CURLE_HTTP_RETURNED_ERROR));
        EXPECT_EQ(http.httpStatus(), static_cast<long>(status));
        EXPECT_NE(std::wstring(http.getErr()).find(L"HTTP " + std::to_wstring(status)), std::wstring::npos)
            << http.getErr();
        // The error page's text is not kept as the body.
        EXPECT_EQ(body(http), "");
    }
}

TEST(HttpClient, RedirectsAreNotFollowed)
{
    TestServer server;
    // The 302 points to a path that the server also serves; a request count of 0 for "/new" proves
    // the Location header was not followed.
    server.on("/old", [&](const Request&) { return Response{302, {{"Location", server.url("/new")}}, "moved"}; });
    server.on("/new", [](const Request&) { return Response{200, {}, "new"}; });

    CCurlHttpQuery http(server.url("/old"), 2000, 5000);
    // A 3xx status is below the error range, so the request itself counts as a success.
    ASSERT_TRUE(http.doRequest()) << http.getErr();
    EXPECT_EQ(http.httpStatus(), 302);
    EXPECT_EQ(server.count("/new"), 0u);
}

TEST(HttpClient, TotalTimeOutEndsASlowReply)
{
    TestServer server;
    // The reply stops after its first byte and never ends: only the time-out can end the request.
    server.on("/slow", [](const Request&) {
        Response slow{200, {}, std::string(10, 'x')};
        // The server sends 1 of the 10 bytes and then stalls, so the connection stays open with
        // data still missing.
        slow.stallAfter = 1;
        return slow;
    });

    // The third argument, 300 ms, is the total bound; the 2000 ms connect bound is never reached
    // because the connection is made at once.
    CCurlHttpQuery http(server.url("/slow"), 2000, 300);
    EXPECT_FALSE(http.doRequest());
    EXPECT_EQ(http.lastCode(), static_cast<std::uint32_t>(CURLE_OPERATION_TIMEDOUT));
    EXPECT_FALSE(std::wstring(http.getErr()).empty());
}

TEST(HttpClient, ConnectFailureGivesLibcurlsCodeAndText)
{
    // The address points to a port where nothing listens, so the connection is refused.
    const ClosedPort nobody;

    CCurlHttpQuery http(nobody.url("/x"), 2000, 5000);
    EXPECT_FALSE(http.doRequest());
    EXPECT_EQ(http.lastCode(), static_cast<std::uint32_t>(CURLE_COULDNT_CONNECT));
    // The error text is libcurl's own message for the code, converted from UTF-8 to a wide string.
    EXPECT_EQ(std::wstring(http.getErr()), Utf8ToUnicode(Curl().easy_strerror(CURLE_COULDNT_CONNECT)));
}

TEST(HttpClient, ProxyIsUsedWhenSet)
{
    // The "proxy" is a local server that answers every request itself.
    TestServer proxy;
    // The handler is keyed by the full address because a request sent through an HTTP proxy
    // carries the whole URL in its request line.
    proxy.on("http://example.invalid/p", [](const Request&) { return Response{200, {}, "via proxy"}; });

    // The ".invalid" host can never be resolved, so a body can only arrive through the proxy.
    CCurlHttpQuery http("http://example.invalid/p", 2000, 5000);
    http.setProxy(proxy.url(""));
    ASSERT_TRUE(http.doRequest()) << http.getErr();
    EXPECT_EQ(body(http), "via proxy");
}

TEST(HttpClient, AWriteStepFailureAndTheTransferFailureAreJoined)
{
    // A subclass whose write step refuses the body and says why.
    struct Refusing : CCurlHttpQuery {
        using CCurlHttpQuery::CCurlHttpQuery;
        std::size_t onWrite(const char*, std::size_t, std::size_t) override
        {
            // Returning fewer bytes than were handed over makes libcurl abort with its write
            // error, and the text set here is kept in front of libcurl's text.
            m_err.setText(L"Err:refused");
            return 0;
        }
    };
    TestServer server;
    server.on("/w", [](const Request&) { return Response{200, {}, "body"}; });

    Refusing http(server.url("/w"), 2000, 5000);
    EXPECT_FALSE(http.doRequest());
    // The write step's text comes first, then CRLF, then libcurl's message for the write error.
    EXPECT_EQ(std::wstring(http.getErr()), L"Err:refused\r\nFailed writing received data to disk/application");

    // The next request starts from a clean error text.
    EXPECT_FALSE(http.doRequest());
    // The same text again, not repeated twice, shows that the error text from the first request
    // was cleared when the second started.
    EXPECT_EQ(std::wstring(http.getErr()), L"Err:refused\r\nFailed writing received data to disk/application");
}

TEST(HttpClient, ANestedRequestIsRefusedAndLeavesTheRunningOneAlone)
{
    struct Nesting : CCurlHttpQuery {
        using CCurlHttpQuery::CCurlHttpQuery;
        bool nestedResult = true;
        bool inCallDuringNest = false;
        std::size_t onWrite(const char* data, std::size_t size, std::size_t count) override
        {
            // A request started from inside the running request's write step must be refused at
            // once and return false.
            nestedResult = doRequest();
            // inCall still reads 1 while the outer request runs, so the refused nested call did
            // not reset the counter.
            inCallDuringNest = inCall() == 1;
            return CCurlHttpQuery::onWrite(data, size, count);
        }
    };
    TestServer server;
    server.on("/n", [](const Request&) { return Response{200, {}, "body"}; });

    Nesting http(server.url("/n"), 2000, 5000);
    ASSERT_TRUE(http.doRequest()) << http.getErr();
    EXPECT_FALSE(http.nestedResult);
    EXPECT_TRUE(http.inCallDuringNest);
    EXPECT_EQ(body(http), "body");
    // Only the outer request reached the server.
    EXPECT_EQ(server.count("/n"), 1u);
    EXPECT_EQ(http.inCall(), 0);
}

TEST(HttpClient, CertificatesAreChecked)
{
    TestServer server(/*tls=*/true);
    server.on("/s", [](const Request&) { return Response{200, {}, "secret"}; });
    TempDir dir;
    const std::string caFile = dir.File("ca.pem");
    // The test CA is written to a file so that it can be passed as the trusted CA below.
    WriteFile(caFile, TestCertificates::get().caCert);

    // Empty CA file: the system's store, which does not know the test CA.
    // (Reading the whole store is slow in a sanitizer build: the bounds are
    // only there to end a hang.)
    CCurlHttpQuery refused(server.url("/s"), 20000, 30000);
    // With only the system store, the test server's certificate cannot be verified.
    EXPECT_FALSE(refused.doRequest());
    EXPECT_EQ(refused.lastCode(), static_cast<std::uint32_t>(CURLE_PEER_FAILED_VERIFICATION));
    EXPECT_EQ(body(refused), "");

    // Passing the CA file makes the server's certificate trusted; the last argument is false in
    // each of these objects.
    CCurlHttpBase trusted(server.url("/s"), caFile, 2000, 5000, false);
    ASSERT_TRUE(trusted.doRequest()) << trusted.getErr();
    EXPECT_EQ(body(trusted), "secret");

    // The certificate is for 127.0.0.1, not for localhost: the host is checked too.
    CCurlHttpBase wrongHost("https://localhost:" + std::to_string(server.port()) + "/s", caFile, 2000, 5000, false);
    // The CA is the same but the name in the address does not match the certificate, so
    // verification still fails.
    EXPECT_FALSE(wrongHost.doRequest());
    EXPECT_EQ(wrongHost.lastCode(), static_cast<std::uint32_t>(CURLE_PEER_FAILED_VERIFICATION));
}

TEST(HttpClient, TraceWritesTimedLinesWithoutBodiesOrSecrets)
{
    TestServer server;
    server.on("/t", [](const Request&) { return Response{200, {{"Set-Cookie", "session=s3cr3t"}}, "BODYTEXT"}; });

    CCurlHttpPost http(server.url("/t"), 2000, 5000);
    // Verbose 1 sends libcurl's trace through the debug output, which the capture below collects.
    http.setVerbose(1);
    http.appendHeader("Authorization: Bearer t0ken");
    http.appendHeader("Cookie: id=c00kie");
    http.setPostFields("password=p4ss");
    win::StartDebugCapture();
    ASSERT_TRUE(http.doRequest()) << http.getErr();
    const std::wstring trace = win::StopDebugCapture();

    // "Type:2" is libcurl's number for outgoing header data (CURLINFO_HEADER_OUT).
    EXPECT_NE(trace.find(L"Type:2,POST /t HTTP/1.1"), std::wstring::npos) << trace;
    // The name of a credential header is kept and its value is replaced.
    EXPECT_NE(trace.find(L"Authorization: [hidden]"), std::wstring::npos);
    for (const wchar_t* secret : {L"t0ken", L"c00kie", L"s3cr3t", L"p4ss", L"BODYTEXT"})
        EXPECT_EQ(trace.find(secret), std::wstring::npos) << secret;
    // "YYYYMMDD hh-mm-ss.mmm Type:..." and a separate line end.
    const std::size_t first = trace.find(L" Type:");
    ASSERT_NE(first, std::wstring::npos);
    // The stamp is 21 characters: 8 for the date, a blank, 8 for hh-mm-ss, a dot and 3 for
    // milliseconds.
    ASSERT_GE(first, 21u);
    const std::wstring stamp = trace.substr(first - 21, 21);
    // Indexes in the stamp: 8 is the blank after the date, 11 is the '-' after the hour, and 17 is
    // the '.' before the milliseconds.
    EXPECT_EQ(stamp[8], L' ');
    EXPECT_EQ(stamp[11], L'-');
    EXPECT_EQ(stamp[17], L'.');

    // Verbose off: nothing is written.
    http.setVerbose(0);
    win::StartDebugCapture();
    ASSERT_TRUE(http.doRequest());
    // With verbose 0 the same request writes nothing at all to the debug output.
    EXPECT_EQ(win::StopDebugCapture(), L"");
}

TEST(HttpClient, TraceHidesQueriesAndEveryCredentialHeader)
{
    TestServer server;
    server.on("/t", [](const Request&) { return Response{200, {{"X-Session-Id", "s3ss10n"}}, "ok"}; });

    // The query in the address carries a secret, and the request line in the trace must drop it.
    CCurlHttpQuery http(server.url("/t?token=qu3ry&user=me"), 2000, 5000);
    http.setVerbose(1);
    for (const char* line : {"X-Api-Key: k3y", "X-Auth-Token: t0k", "Client-Secret: s3cr", "Accept: text/plain"})
        http.appendHeader(line);
    win::StartDebugCapture();
    ASSERT_TRUE(http.doRequest()) << http.getErr();
    const std::wstring trace = win::StopDebugCapture();

    EXPECT_NE(trace.find(L"Type:2,GET /t HTTP/1.1"), std::wstring::npos) << trace;
    EXPECT_NE(trace.find(L"X-Api-Key: [hidden]"), std::wstring::npos) << trace;
    // A harmless header is shown whole, so the filter hides only some header lines.
    EXPECT_NE(trace.find(L"Accept: text/plain"), std::wstring::npos) << trace;
    for (const wchar_t* secret : {L"qu3ry", L"k3y", L"t0k", L"s3cr", L"s3ss10n"})
        EXPECT_EQ(trace.find(secret), std::wstring::npos) << secret;
}

TEST(HttpClient, AddressesForLogsLoseTheirSecrets)
{
    // Path parameters (";jsessionid=...") carry sessions as queries do.
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/p?token=x", "http://h/p"},
        {"https://u:pw@h:8080/a/b#frag", "https://h:8080/a/b"},
        {"http://h/p/a@b", "http://h/p/a@b"},
        {"h/p?k=v", "h/p"},
        {"http://h/shop;jsessionid=S3SS/cart?x=1", "http://h/shop/cart"},
        {"http://h/a;v=1;sid=S3SS", "http://h/a"},
        {"http://h/plain/x%3Bjsessionid=S3SS/y", "http://h/plain/x/y"}, // ';' as the request encodes it
        {"http://h/a%3bsid=S3SS", "http://h/a"},
        {"http://h/100%25/b", "http://h/100%25/b"},
    };
    // The cases drop the query, the fragment, user and password, and ';' path parameters, written
    // raw or as %3B or %3b. An '@' inside the path and an escaped '%' (%25) stay as they are.
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(http_support::AddressForLog(address), expected) << address;

    // Each trace case gives a libcurl info type, the raw data libcurl hands over, and the text
    // expected after filtering.
    const struct {
        std::uint32_t type;
        const char* data;
        const char* out;
    } traces[] = {
        {CURLINFO_TEXT, "Issue another request to this URL: 'http://h/x?sig=1'\n",
         "Issue another request to this URL: 'http://h/x'\n"},
        {CURLINFO_TEXT, "h2h3 [:path: /p?token=1]\n", "h2h3 [:path: /p]\n"},
        {CURLINFO_TEXT, "h2h3 [:path: /p;jsessionid=S3SS]\n", "h2h3 [:path: /p]\n"},
        {CURLINFO_TEXT, "Connected to http://h/a;jsessionid=S3SS/b\n", "Connected to http://h/a/b\n"},
        {CURLINFO_HEADER_OUT, "GET /shop;jsessionid=S3SS/cart?x=1 HTTP/1.1\r\nHost: h\r\n",
         "GET /shop/cart HTTP/1.1\r\nHost: h\r\n"},
        {CURLINFO_HEADER_OUT, "GET /plain/x%3Bjsessionid=S3SS HTTP/1.1\r\nHost: h\r\n",
         "GET /plain/x HTTP/1.1\r\nHost: h\r\n"},
        {CURLINFO_TEXT, "h2h3 [:path: /p%3Bjsessionid=S3SS]\n", "h2h3 [:path: /p]\n"},
        // Relative addresses, in the headers whose value is an address.
        {CURLINFO_HEADER_IN, "HTTP/1.1 302 Found\r\nLocation: /cb?code=S3CR#f\r\nContent-Length: 0\r\n",
         "HTTP/1.1 302 Found\r\nLocation: /cb\r\nContent-Length: 0\r\n"},
        {CURLINFO_HEADER_IN, "location: next;jsessionid=S3SS/step?x=1\n", "location: next/step\n"},
        {CURLINFO_HEADER_IN, "Location: https://h/p?code=S3CR\r\n", "Location: https://h/p\r\n"},
        {CURLINFO_HEADER_IN, "Content-Location: ../a%3Bsid=S3SS?v=2\r\n", "Content-Location: ../a\r\n"},
        {CURLINFO_HEADER_OUT, "GET /p HTTP/1.1\r\nReferer: /from?q=S3CR\r\n", "GET /p HTTP/1.1\r\nReferer: /from\r\n"},
        {CURLINFO_HEADER_IN,
         "Link: </a?x=1>; rel=next, <//cdn/b.css#v>; rel=preload, <https://h/c?k=2>; anchor=\"https://h/d?e=3\"\r\n",
         "Link: </a>; rel=next, <//cdn/b.css>; rel=preload, <https://h/c>; anchor=\"https://h/d\"\r\n"},
        {CURLINFO_HEADER_IN, "Refresh: 5; url=/next?t=S3CR\r\n", "Refresh: 5; url=/next\r\n"},
        {CURLINFO_HEADER_IN, "Refresh: 0;URL = '/n?t=S3CR' \r\n", "Refresh: 0;URL = '/n' \r\n"},
        {CURLINFO_HEADER_IN, "Refresh: 0; /n#S3CR\n", "Refresh: 0; /n\n"},
        {CURLINFO_HEADER_IN, "Refresh: 30\r\n", "Refresh: 30\r\n"},
    };
    for (const auto& t : traces) {
        std::string out;
        // TraceText must accept every case and write the filtered text to out: addresses inside
        // free text, request lines, and headers whose value is an address lose their query,
        // fragment and path parameters.
        ASSERT_TRUE(http_support::TraceText(t.type, t.data, out)) << t.data;
        EXPECT_EQ(out, t.out);
    }
}

// Any header whose name hints at a credential shows its name only, in any
// case; other headers show whole.
TEST(HttpClient, TraceHidesHeadersNamedForCredentials)
{
    const char* const hidden[] = {
        "X-Password",         "X-Pass",       "X-Pwd",         "X-Sign",       "X-Signature",
        "Client-Secret",      "X-Token",      "X-Access-Tok",  "X-API-KEY",    "Authorization",
        "Proxy-Authenticate", "Cookie",       "set-cookie",    "X-Session-Id", "X-Credential",
        "X-Amz-Credential",   "X-Otp",        "X-Pin",         "X-Jwt",        "X-Csrf-Token",
        "x-xsrf-token",       "X-Auth-Token", "JWT-Assertion", "X-OTP-CODE",
    };
    for (const char* name : hidden) {
        for (std::uint32_t type : {CURLINFO_HEADER_OUT, CURLINFO_HEADER_IN}) {
            SCOPED_TRACE(name);
            std::string out;
            // Each name is checked both as an outgoing and as an incoming header; only the value
            // is replaced.
            ASSERT_TRUE(http_support::TraceText(type, std::string("HTTP/1.1 200 OK\r\n") + name + ": V4LU3\r\n", out));
            EXPECT_EQ(out, std::string("HTTP/1.1 200 OK\r\n") + name + ": [hidden]\r\n");
        }
    }
    // Only headers whose value is an address lose what follows a '?' or ';'.
    for (const char* line :
         {"Accept: text/plain\r\n", "Content-Length: 12\r\n", "Host: h\r\n", "Date: Tue, 07 Jan 2025 10:00:00 GMT\r\n",
          "Content-Type: text/html; charset=utf-8\r\n", "Content-Disposition: attachment; filename=\"a?b;c.jpg\"\r\n",
          "Referrer-Policy: no-referrer\r\n", "Cache-Control: private, max-age=60\n"}) {
        std::string out;
        // The value of a plain header passes unchanged, even if it holds ';', '?' or a quoted file
        // name.
        ASSERT_TRUE(http_support::TraceText(CURLINFO_HEADER_IN, line, out));
        EXPECT_EQ(out, line);
    }
}

TEST(HttpClient, OnlyWebAddressesAreFetched)
{
    TempDir dir;
    WriteFile(dir.File("hostname"), "LOCAL-SECRET");
    for (const std::string& address :
         {"file://" + dir.File("hostname"), std::string("ftp://127.0.0.1/x"), std::string("gopher://127.0.0.1/x")}) {
        SCOPED_TRACE(address);
        CCurlHttpQuery query(address, 2000, 5000);
        EXPECT_FALSE(query.doRequest());
        // Each scheme other than HTTP(S) is refused before any transfer, with libcurl's
        // unsupported-protocol code.
        EXPECT_EQ(query.lastCode(), static_cast<std::uint32_t>(CURLE_UNSUPPORTED_PROTOCOL));
        EXPECT_EQ(body(query), "");
    }
}

TEST(HttpClient, BodiesKeptInMemoryHaveAByteLimit)
{
    TestServer server;
    server.on("/sized", [](const Request&) { return Response{200, {}, patternBytes(5000)}; });
    server.on("/chunked", [](const Request&) {
        Response unknown{200, {}, patternBytes(200000)};
        // Without a Content-Length and sent in 1000-byte blocks, the size is only known while the
        // body arrives, so the limit must be applied as the bytes come in.
        unknown.withLength = false;
        unknown.blockSize = 1000;
        return unknown;
    });
    // A default-built object starts with the class's default limit.
    EXPECT_EQ(CCurlHttpBase().maxResponse(), CCurlHttpBase::kDefaultMaxResponse);

    for (const char* path : {"/sized", "/chunked"}) {
        SCOPED_TRACE(path);
        CCurlHttpPost post(server.url(path), 2000, 5000);
        // 4096 is below both sizes (5000 and 200000), so both requests must fail and keep at most
        // 4096 bytes.
        post.setMaxResponse(4096);
        EXPECT_FALSE(post.doRequest());
        EXPECT_LE(post.responseLength(), 4096u);
    }
    CCurlHttpQuery fits(server.url("/sized"), 2000, 5000);
    // A limit equal to the body's size, 5000 of 5000 bytes, still lets the request succeed.
    fits.setMaxResponse(5000);
    ASSERT_TRUE(fits.doRequest()) << fits.getErr();
    EXPECT_EQ(body(fits), patternBytes(5000));
}

TEST(HttpClient, DisabledTraceWritesNothing)
{
    win::StartDebugCapture();
    // An object built with false writes nothing, while a default-built one writes its line with
    // the "Type:0," prefix.
    CDebugStr(false).writeLine(0, L"hidden");
    CDebugStr().writeLine(0, L"shown");
    const std::wstring trace = win::StopDebugCapture();
    EXPECT_EQ(trace.find(L"hidden"), std::wstring::npos);
    EXPECT_NE(trace.find(L"Type:0,shown"), std::wstring::npos);
    // Each written line ends with CRLF.
    EXPECT_EQ(trace.substr(trace.size() - 2), L"\r\n");
}
