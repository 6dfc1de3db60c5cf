#include "x_windows.h"

#include <cstdlib>
#include <sstream>

using namespace std::chrono_literals;

ToolResult Xdotool(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    return RunTool(args, 10s);
}

namespace {

std::vector<unsigned long> Ids(const std::string& text)
{
    std::istringstream in(text);
    std::vector<unsigned long> ids;
    unsigned long id = 0;
    while (in >> id)
        ids.push_back(id);
    return ids;
}

} // namespace

std::vector<unsigned long> WindowsOfClass(const std::string& cls)
{
    return Ids(Xdotool({"search", "--onlyvisible", "--class", cls}).output);
}

std::vector<unsigned long> WindowsNamed(const std::string& name)
{
    return Ids(Xdotool({"search", "--onlyvisible", "--name", "^" + name + "$"}).output);
}

std::vector<unsigned long> VisibleWindows() { return Ids(Xdotool({"search", "--onlyvisible", "--name", "."}).output); }

Box Geometry(unsigned long window)
{
    std::istringstream in(Xdotool({"getwindowgeometry", "--shell", std::to_string(window)}).output);
    std::string line;
    int x = 0, y = 0, w = 0, h = 0;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X")
            x = value;
        else if (key == "Y")
            y = value;
        else if (key == "WIDTH")
            w = value;
        else if (key == "HEIGHT")
            h = value;
    }
    return Box{x, y, x + w, y + h};
}

void ClickAt(int x, int y) { Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}); }
