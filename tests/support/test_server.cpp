#include "test_server.h"

#include <arpa/inet.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "text/case.h"

namespace httptest {

namespace {

// GnuTLS reports failure as a negative code; turning it into an exception stops a certificate
// build at the first failing step.
void check(int rc, const char* what)
{
    if (rc < 0)
        throw std::runtime_error(std::string(what) + ": " + gnutls_strerror(rc));
}

// Owns one GnuTLS key and certificate while a certificate is built.
struct CertParts {
    gnutls_x509_privkey_t key = nullptr;
    gnutls_x509_crt_t crt = nullptr;

    // The key is ECDSA on P-256, and the serial is the single byte given. The certificate is valid
    // from one hour before now to 24 hours after.
    CertParts(const char* commonName, unsigned char serial)
    {
        check(gnutls_x509_privkey_init(&key), "privkey_init");
        check(gnutls_x509_privkey_generate(key, GNUTLS_PK_ECDSA, GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0),
              "privkey_generate");
        check(gnutls_x509_crt_init(&crt), "crt_init");
        check(gnutls_x509_crt_set_version(crt, 3), "set_version");
        check(gnutls_x509_crt_set_serial(crt, &serial, 1), "set_serial");
        const std::time_t now = std::time(nullptr);
        check(gnutls_x509_crt_set_activation_time(crt, now - 3600), "set_activation_time");
        check(gnutls_x509_crt_set_expiration_time(crt, now + 24 * 3600), "set_expiration_time");
        check(gnutls_x509_crt_set_dn_by_oid(crt, GNUTLS_OID_X520_COMMON_NAME, 0, commonName,
                                            static_cast<unsigned>(std::strlen(commonName))),
              "set_dn");
        check(gnutls_x509_crt_set_key(crt, key), "set_key");
    }
    ~CertParts()
    {
        gnutls_x509_crt_deinit(crt);
        gnutls_x509_privkey_deinit(key);
    }

    // The key ID is written into a 64-byte buffer, and size is shrunk to the length actually used.
    std::string keyId() const
    {
        unsigned char id[64];
        size_t size = sizeof id;
        check(gnutls_x509_crt_get_key_id(crt, 0, id, &size), "get_key_id");
        return std::string(reinterpret_cast<char*>(id), size);
    }
    std::string certPem() const
    {
        gnutls_datum_t out{};
        check(gnutls_x509_crt_export2(crt, GNUTLS_X509_FMT_PEM, &out), "crt_export");
        std::string pem(reinterpret_cast<char*>(out.data), out.size);
        gnutls_free(out.data);
        return pem;
    }
    std::string keyPem() const
    {
        gnutls_datum_t out{};
        check(gnutls_x509_privkey_export2(key, GNUTLS_X509_FMT_PEM, &out), "key_export");
        std::string pem(reinterpret_cast<char*>(out.data), out.size);
        gnutls_free(out.data);
        return pem;
    }
};

TestCertificates makeCertificates()
{
    CertParts ca("Local Test CA", 1);
    const std::string caId = ca.keyId();
    // The CA is marked as a CA with no path-length limit and may only sign certificates and CRLs;
    // it is then signed with its own key.
    check(gnutls_x509_crt_set_basic_constraints(ca.crt, 1, -1), "ca constraints");
    check(gnutls_x509_crt_set_key_usage(ca.crt, GNUTLS_KEY_KEY_CERT_SIGN | GNUTLS_KEY_CRL_SIGN), "ca key usage");
    check(gnutls_x509_crt_set_subject_key_id(ca.crt, caId.data(), caId.size()), "ca key id");
    check(gnutls_x509_crt_sign2(ca.crt, ca.crt, ca.key, GNUTLS_DIG_SHA256, 0), "ca sign");

    CertParts server("127.0.0.1", 2);
    const unsigned char loopback[4] = {127, 0, 0, 1};
    check(gnutls_x509_crt_set_basic_constraints(server.crt, 0, -1), "server constraints");
    check(gnutls_x509_crt_set_key_usage(server.crt, GNUTLS_KEY_DIGITAL_SIGNATURE), "server key usage");
    check(gnutls_x509_crt_set_key_purpose_oid(server.crt, GNUTLS_KP_TLS_WWW_SERVER, 0), "server purpose");
    check(gnutls_x509_crt_set_subject_alt_name(server.crt, GNUTLS_SAN_IPADDRESS, loopback, sizeof loopback,
                                               GNUTLS_FSAN_SET),
          "server alt name");
    // The authority key ID equals the CA's subject key ID, which ties the server certificate to
    // the CA when a client builds the chain.
    check(gnutls_x509_crt_set_authority_key_id(server.crt, caId.data(), caId.size()), "server aki");
    check(gnutls_x509_crt_sign2(server.crt, ca.crt, ca.key, GNUTLS_DIG_SHA256, 0), "server sign");

    return TestCertificates{ca.certPem(), server.certPem(), server.keyPem()};
}

// Per-request state kept by the daemon between calls of the access handler.
struct Pending {
    Request request;
};

// Body source for responses sent in paced blocks.
struct Paced {
    TestServer* server;
    std::string body;
    std::size_t blockSize;
    std::chrono::milliseconds delay;
    std::size_t stallAfter;
};

// The daemon calls this for each piece of the body at offset pos, with room for max bytes. It
// returns the count copied, or an end marker.
ssize_t pacedReader(void* cls, uint64_t pos, char* buf, size_t max)
{
    auto* paced = static_cast<Paced*>(cls);
    if (pos >= paced->body.size())
        return MHD_CONTENT_READER_END_OF_STREAM;
    // Past the stall point, the connection thread blocks until the server is being stopped, and
    // then the reply ends with an error.
    if (pos >= paced->stallAfter) {
        paced->server->waitForStop();
        return MHD_CONTENT_READER_END_WITH_ERROR;
    }
    // Sleep in small steps so that stopping the server is never held up.
    for (auto waited = std::chrono::milliseconds(0); waited < paced->delay; waited += std::chrono::milliseconds(5)) {
        if (paced->server->stopping())
            return MHD_CONTENT_READER_END_WITH_ERROR;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Example: a 1000-byte body with blockSize 300 gives reads of 300, 300, 300 and 100. With
    // stallAfter 450, the second read is cut to 150 and the third call stalls.
    std::size_t n = std::min<std::size_t>({max, paced->blockSize, paced->body.size() - pos});
    if (pos < paced->stallAfter)
        n = std::min<std::size_t>(n, paced->stallAfter - pos);
    std::memcpy(buf, paced->body.data() + pos, n);
    // The shared counter lets a test see how much of a paced body has left the server.
    paced->server->pacedBytes() += n;
    return static_cast<ssize_t>(n);
}

void freePaced(void* cls) { delete static_cast<Paced*>(cls); }

MHD_Result collectHeader(void* cls, MHD_ValueKind, const char* key, const char* value)
{
    auto* request = static_cast<Request*>(cls);
    // headerList keeps every header as sent. headers keeps one value per converted name, so a
    // repeated name leaves only its last value there.
    request->headerList.emplace_back(key, value ? value : "");
    request->headers[ChangeCaseA(key, 1)] = value ? value : "";
    return MHD_YES;
}

MHD_Result accessHandler(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                         const char* uploadData, size_t* uploadSize, void** state)
{
    auto* server = static_cast<TestServer*>(cls);
    // The daemon's first call for a request carries only its headers. Returning MHD_YES with
    // *state set asks for the body calls that follow.
    if (*state == nullptr) {
        auto* pending = new Pending;
        pending->request.method = method;
        pending->request.path = url;
        MHD_get_connection_values(connection, MHD_HEADER_KIND, collectHeader, &pending->request);
        *state = pending;
        return MHD_YES;
    }
    auto* pending = static_cast<Pending*>(*state);
    // Each call with upload data appends it and sets *uploadSize to 0 to mark it consumed. The
    // call after the last piece comes with 0 and triggers the answer.
    if (*uploadSize != 0) {
        pending->request.body.append(uploadData, *uploadSize);
        *uploadSize = 0;
        return MHD_YES;
    }

    Response answer = server->handle(pending->request);
    MHD_Response* response = nullptr;
    // Only an unpaced reply with a known length and no stall inside the body goes out as one
    // copied buffer.
    if (answer.blockSize == 0 && answer.withLength && answer.stallAfter >= answer.body.size()) {
        response = MHD_create_response_from_buffer(answer.body.size(), answer.body.data(), MHD_RESPMEM_MUST_COPY);
    } else {
        // A blockSize of 0 becomes the body size plus one, so a single block covers the whole body
        // and only stallAfter can cut it short. Paced holds its own copy of the body, because
        // answer ends at return.
        auto* paced = new Paced{server, answer.body, answer.blockSize ? answer.blockSize : answer.body.size() + 1,
                                answer.blockDelay, answer.stallAfter};
        // With no length, MHD_SIZE_UNKNOWN makes the daemon send the body chunked. 4096 is the
        // preferred size of each reader call.
        response = MHD_create_response_from_callback(answer.withLength ? answer.body.size() : MHD_SIZE_UNKNOWN, 4096,
                                                     pacedReader, paced, freePaced);
    }
    for (const auto& [name, value] : answer.headers)
        MHD_add_response_header(response, name.c_str(), value.c_str());
    MHD_Result queued = MHD_queue_response(connection, answer.status, response);
    // The queued connection keeps its own reference, so this handle can be dropped right away.
    MHD_destroy_response(response);
    return queued;
}

// Runs when a request ends for any reason and frees the Pending made on the first call.
void requestCompleted(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode)
{
    delete static_cast<Pending*>(*state);
    *state = nullptr;
}

} // namespace

std::string Request::header(const std::string& lowerName) const
{
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

const TestCertificates& TestCertificates::get()
{
    // A function-local static is built once, on first use, even when several threads call at the
    // same time.
    static const TestCertificates certificates = makeCertificates();
    return certificates;
}

TestServer::TestServer(bool tls) : m_tls(tls)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the kernel choose a free port, which is read back from the daemon after it
    // starts.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // One thread per connection keeps a stalled or slow reply from holding up other connections.
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION;
    if (tls) {
        const TestCertificates& certs = TestCertificates::get();
        m_daemon =
            MHD_start_daemon(flags | MHD_USE_TLS, 0, nullptr, nullptr, accessHandler, this, MHD_OPTION_SOCK_ADDR,
                             &address, MHD_OPTION_NOTIFY_COMPLETED, requestCompleted, nullptr,
                             MHD_OPTION_CONNECTION_TIMEOUT, 10u, MHD_OPTION_HTTPS_MEM_KEY, certs.serverKey.c_str(),
                             MHD_OPTION_HTTPS_MEM_CERT, certs.serverCert.c_str(), MHD_OPTION_END);
    } else {
        m_daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, accessHandler, this, MHD_OPTION_SOCK_ADDR, &address,
                                    MHD_OPTION_NOTIFY_COMPLETED, requestCompleted, nullptr,
                                    MHD_OPTION_CONNECTION_TIMEOUT, 10u, MHD_OPTION_END);
    }
    if (m_daemon == nullptr)
        throw std::runtime_error("the local test server did not start");
    m_port = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT)->port;
}

TestServer::~TestServer()
{
    // This is raised before the daemon stops, so readers sleeping in pacedReader and handlers in
    // waitForStop return and their connection threads can finish.
    m_stopping = true;
    MHD_stop_daemon(m_daemon);
}

void TestServer::waitForStop() const
{
    while (!m_stopping)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

std::string TestServer::url(const std::string& path) const
{
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
}

void TestServer::on(const std::string& path, Handler handler)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_handlers[path] = std::move(handler);
}

void TestServer::serveFile(const std::string& path, std::string content,
                           std::vector<std::pair<std::string, std::string>> extraHeaders, std::size_t blockSize,
                           std::chrono::milliseconds blockDelay)
{
    on(path, [content = std::move(content), extraHeaders = std::move(extraHeaders), blockSize,
              blockDelay](const Request& request) {
        Response response = rangeResponse(request, content);
        response.headers.insert(response.headers.end(), extraHeaders.begin(), extraHeaders.end());
        response.blockSize = blockSize;
        response.blockDelay = blockDelay;
        return response;
    });
}

Response TestServer::handle(const Request& request)
{
    // The handler is copied under the lock and run after the lock is released, so a handler may
    // itself call on() or requests() without deadlocking on m_lock.
    Handler handler;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_seen.push_back(request);
        auto it = m_handlers.find(request.path);
        if (it != m_handlers.end())
            handler = it->second;
    }
    if (!handler)
        return Response{404, {}, "no such path"};
    return handler(request);
}

std::vector<Request> TestServer::requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_seen;
}

std::vector<Request> TestServer::requests(const std::string& path) const
{
    std::vector<Request> matching;
    // requests() hands back a copy, so the filter runs without holding the lock.
    for (const Request& request : requests())
        if (request.path == path)
            matching.push_back(request);
    return matching;
}

ClosedPort::ClosedPort()
{
    // SOCK_CLOEXEC keeps started programs from inheriting the socket and, with it, the port.
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Bound, never listening: the port is ours and refuses every connection.
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("no local port could be taken");
    m_port = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

std::string ClosedPort::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::string entityTag(const std::string& content)
{
    std::ostringstream tag;
    // The tag is the content's std::hash in hex, a dash and the length, all inside quotes, so 3
    // bytes give "<hash>-3". std::hash is only fixed within one run, so tags compare only within a
    // process.
    tag << '"' << std::hex << std::hash<std::string>{}(content) << '-' << std::dec << content.size() << '"';
    return tag.str();
}

Response rangeResponse(const Request& request, const std::string& content)
{
    const std::string tag = entityTag(content);
    const std::string range = request.header("range");
    const std::string ifRange = request.header("if-range");
    if (range.rfind("bytes=", 0) != 0 || (!ifRange.empty() && ifRange != tag))
        return Response{200, {{"Accept-Ranges", "bytes"}, {"ETag", tag}}, content};
    const std::size_t from = std::stoull(range.substr(6));
    if (from >= content.size())
        return Response{416, {{"Content-Range", "bytes */" + std::to_string(content.size())}}, ""};
    Response partial{206, {{"ETag", tag}}, content.substr(from)};
    partial.headers.emplace_back("Content-Range", "bytes " + std::to_string(from) + "-" +
                                                      std::to_string(content.size() - 1) + "/" +
                                                      std::to_string(content.size()));
    return partial;
}

std::vector<std::string> listDir(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    // The names are sorted because directory_iterator yields entries in no set order. A missing
    // folder makes the iterator throw.
    std::sort(names.begin(), names.end());
    return names;
}

std::string patternBytes(std::size_t n)
{
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return bytes;
}

} // namespace httptest
