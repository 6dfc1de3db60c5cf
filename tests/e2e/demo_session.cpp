/*
 * Runs the demo program as a child process, started with "--pos X,Y", and reads its output one
 * line at a time. Every line that WaitFor or WaitExit reads is added to m_lines, and Count and
 * Last search that list. WaitReady has to come before Place: it uses up the "ready " line and then
 * the "place " lines that fill m_places.
 */
#include "demo_session.h"

#include <algorithm>
#include <sstream>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// rfind with position 0 only tests for a match at index 0, so this is a prefix test; an empty
// prefix matches every line.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

DemoSession::DemoSession(const std::string& program, int x, int y)
    : m_process({program, "--pos", std::to_string(x) + "," + std::to_string(y)})
{
}

std::optional<std::string> DemoSession::WaitReady(std::chrono::milliseconds timeout)
{
    // One deadline covers the ready line and all four place lines, so each later wait gets only
    // the time that is left.
    const auto deadline = Clock::now() + timeout;
    std::optional<std::string> ready = WaitFor("ready ", timeout);
    if (!ready)
        return std::nullopt;
    // The places of the four controls follow at once.
    while (m_places.size() < 4) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Clamping at 0ms keeps the timeout from going negative once the deadline has passed.
        std::optional<std::string> line = WaitFor("place ", std::max(left, 0ms));
        if (!line)
            return std::nullopt;
        // substr(6) drops the six-character "place " prefix: "place ok 10 20 90 40" gives name
        // "ok" and box 10, 20, 90, 40.
        std::istringstream in(line->substr(6));
        std::string name;
        Box box;
        // A line that does not parse is dropped. A repeated name overwrites its entry and does not
        // raise the count, so four distinct names are needed.
        if (in >> name >> box.left >> box.top >> box.right >> box.bottom)
            m_places[name] = box;
    }
    return ready;
}

Box DemoSession::Place(const std::string& name) const
{
    const auto it = m_places.find(name);
    return it == m_places.end() ? Box{} : it->second;
}

std::optional<std::string> DemoSession::WaitFor(const std::string& prefix, std::chrono::milliseconds timeout)
{
    // The deadline is fixed once, so a steady stream of lines that do not match cannot stretch the
    // wait.
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        std::optional<std::string> line = m_process.ReadLine(std::max(left, 0ms));
        if (!line)
            return std::nullopt;
        // Lines that do not match are kept too, so Count and Last also see the lines passed over
        // while waiting.
        m_lines.push_back(*line);
        if (StartsWith(*line, prefix))
            return line;
    }
}

std::optional<int> DemoSession::WaitExit(std::chrono::milliseconds timeout)
{
    // The output ends when the program does.
    std::istringstream rest(m_process.ReadAll(timeout));
    for (std::string line; std::getline(rest, line);)
        m_lines.push_back(line);
    // This one second comes on top of `timeout`.
    return m_process.Wait(1s);
}

int DemoSession::Count(const std::string& prefix) const
{
    return static_cast<int>(
        std::count_if(m_lines.begin(), m_lines.end(), [&](const std::string& l) { return StartsWith(l, prefix); }));
}

std::string DemoSession::Last(const std::string& prefix) const
{
    // Searching from the back finds the most recent matching line.
    const auto it =
        std::find_if(m_lines.rbegin(), m_lines.rend(), [&](const std::string& l) { return StartsWith(l, prefix); });
    return it == m_lines.rend() ? std::string() : *it;
}
