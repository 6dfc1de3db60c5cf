#include "stdin_lines.h"

#include <glib-unix.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

struct Watch {
    std::function<void(const std::string&)> onLine;
    std::function<void()> onEnd;
    std::string pending;
};

gboolean OnReadable(gint fd, GIOCondition, gpointer data)
{
    auto* w = static_cast<Watch*>(data);
    char buf[4096];
    // One read per wake-up: the descriptor is readable, so it does not block.
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
        w->pending.append(buf, static_cast<size_t>(n));
        size_t eol;
        while ((eol = w->pending.find('\n')) != std::string::npos) {
            std::string line = w->pending.substr(0, eol);
            w->pending.erase(0, eol + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            w->onLine(line);
        }
        return G_SOURCE_CONTINUE;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return G_SOURCE_CONTINUE;
    // End of input (or an error): a last line without its newline still counts.
    if (!w->pending.empty())
        w->onLine(std::exchange(w->pending, std::string()));
    w->onEnd();
    delete w;
    return G_SOURCE_REMOVE;
}

} // namespace

void WatchStdinLines(std::function<void(const std::string&)> onLine, std::function<void()> onEnd)
{
    auto* w = new Watch{std::move(onLine), std::move(onEnd), {}};
    g_unix_fd_add(STDIN_FILENO, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnReadable, w);
}
