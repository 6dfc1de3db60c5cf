#pragma once
// CStartupAnimPipe: tells a start-up animation, if one is listening, what the
// program is doing and when to end. The channel is a local stream socket
// with a fixed name in the user's private runtime folder; a client reads
// line-feed-ended 8-bit lines ("state:<UTF-8 text>", "progress:<n>",
// "exit:").
//
// The program never waits for a client: the socket accepts without blocking
// before each write, only one client is ever served (the listener closes
// once it has one, so a second is refused), and every write that cannot be
// made (no client, a client that left, a name another process holds) is
// dropped without a word and without a signal. Only the UI thread uses it.

#include <string>

#include <sys/types.h>

class CStartupAnimPipe {
public:
    // The one channel, bound to DefaultSocketPath() on first use and closed
    // at process exit.
    static CStartupAnimPipe& GetInstance();
    // <runtime folder>/BVHEICConverter.sock; empty without a private runtime folder.
    static std::string DefaultSocketPath();

    // A channel on another name (tests). An empty or unusable name, or one
    // held by a live socket of someone else, gives a channel whose writes
    // all fail.
    explicit CStartupAnimPipe(const std::string& socketPath);
    ~CStartupAnimPipe();
    CStartupAnimPipe(const CStartupAnimPipe&) = delete;
    CStartupAnimPipe& operator=(const CStartupAnimPipe&) = delete;

    // "state:" + the UTF-8 text + line feed.
    void WriteState(const std::string& text);
    // "progress:" + max(n, 0) in decimal + line feed.
    void WriteProgress(int n);
    // "exit:" + line feed, then two lines of debugger output. The channel
    // stays open until the process ends.
    void Exit();

    // False when the name could not be taken: nothing is ever delivered.
    bool IsValid() const { return m_listener >= 0 || m_client >= 0; }

private:
    // Binds and listens; reclaims the name from a socket file that nobody
    // listens on any more (left by a run that ended without closing it).
    bool Listen(const std::string& path);
    // Takes a waiting client, if any, while none is held.
    void AcceptClient();
    // One write of the whole message; failures are dropped.
    void Write(const std::string& message);

    int m_listener = -1;
    int m_client = -1;
    // The socket file we made (removed at the end only while it is still ours).
    std::string m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
