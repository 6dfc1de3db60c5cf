#pragma once
// A local HTTP(S) server for the HTTP client tests. It listens on 127.0.0.1
// with an ephemeral port, answers from handlers the test registers per path,
// and records every request it has seen. The TLS form serves a certificate
// for 127.0.0.1 signed by a test CA generated at run time.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct MHD_Daemon;

namespace httptest {

struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;                  // names in lower case
    std::vector<std::pair<std::string, std::string>> headerList; // as sent, in order
    std::string body;

    std::string header(const std::string& lowerName) const;
};

struct Response {
    unsigned status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Without a length the body is sent chunked and the client cannot know its size.
    bool withLength = true;
    // The body goes out in blocks of this size with a pause before each block.
    std::size_t blockSize = 0;
    std::chrono::milliseconds blockDelay{0};
    // The body stops after this many bytes: nothing more comes until the
    // server stops, so only the client's time-out can end the reply.
    std::size_t stallAfter = std::numeric_limits<std::size_t>::max();
};

using Handler = std::function<Response(const Request&)>;

// A test CA and a server certificate for 127.0.0.1 signed by it (PEM texts).
struct TestCertificates {
    std::string caCert;
    std::string serverCert;
    std::string serverKey;

    static const TestCertificates& get(); // generated once per process
};

class TestServer {
public:
    explicit TestServer(bool tls = false);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    std::string url(const std::string& path) const;
    std::uint16_t port() const { return m_port; }

    void on(const std::string& path, Handler handler);
    // Serves content with Range support ("bytes=N-") as a file would be.
    void serveFile(const std::string& path, std::string content,
                   std::vector<std::pair<std::string, std::string>> extraHeaders = {}, std::size_t blockSize = 0,
                   std::chrono::milliseconds blockDelay = {});

    std::vector<Request> requests() const;
    std::vector<Request> requests(const std::string& path) const;
    std::size_t count(const std::string& path) const { return requests(path).size(); }

    // Bytes of paced bodies (blockSize or stallAfter) handed out so far.
    std::uint64_t pacedBytesSent() const { return m_pacedBytesSent; }
    // For a handler whose reply never comes: returns once the server stops.
    void waitForStop() const;

    // Called by the daemon; public for its C callbacks.
    Response handle(const Request& request);
    const std::atomic<bool>& stopping() const { return m_stopping; }
    std::atomic<std::uint64_t>& pacedBytes() { return m_pacedBytesSent; }

private:
    MHD_Daemon* m_daemon = nullptr;
    std::uint16_t m_port = 0;
    bool m_tls = false;
    std::atomic<bool> m_stopping{false};
    std::atomic<std::uint64_t> m_pacedBytesSent{0};
    mutable std::mutex m_lock;
    std::map<std::string, Handler> m_handlers;
    std::vector<Request> m_seen;
};

// A local port that is taken but never accepts: a connection to it is
// refused, and no other program can start listening there meanwhile.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    std::string url(const std::string& path) const;

private:
    int m_socket = -1;
    std::uint16_t m_port = 0;
};

// A Range answer for content: 200 with everything, 206 with the tail from the
// requested offset, or 416 when the offset lies beyond the end. Every answer
// carries the content's ETag; an If-Range naming another tag gets everything.
Response rangeResponse(const Request& request, const std::string& content);
// The ETag rangeResponse gives content.
std::string entityTag(const std::string& content);

// Names of the entries of a folder, sorted.
std::vector<std::string> listDir(const std::string& path);

// Bytes 0..n-1 of a recognisable pattern.
std::string patternBytes(std::size_t n);

} // namespace httptest
