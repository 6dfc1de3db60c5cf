#pragma once
// A client of a local stream socket (the start-up animation's side of the
// program's start-up channel): connects by name without waiting in line and
// reads line-feed-ended 8-bit lines, each read bounded (see wait.h).

#include <optional>
#include <string>

class LineSocketClient {
public:
    // Connects at once; Connected() says whether the server took the call
    // (false when nobody listens or the name is no socket).
    explicit LineSocketClient(const std::string& socketPath);
    ~LineSocketClient();
    LineSocketClient(const LineSocketClient&) = delete;
    LineSocketClient& operator=(const LineSocketClient&) = delete;

    bool Connected() const { return m_fd >= 0; }
    // The errno of a refused connection, 0 once connected.
    int ConnectError() const { return m_error; }
    // The next line without its line feed; nullopt when the server closed
    // or dropped the connection first (or after the wait bound).
    std::optional<std::string> ReadLine();
    // Leaves, as a client that quits midway does.
    void Close();

private:
    int m_fd = -1;
    int m_error = 0;
    std::string m_pending;
};
