// The updater the program starts when the user accepts a new version
// (<program folder>/TvUp). It is told which program to replace (/appfile),
// which process to wait for (/ppid) and where the new version is described
// (/urlbasemain, /verinfo, /oversea).
//
// This build installs nothing. Replacing the program is safe only with a
// package whose signature is checked against a key the program ships, and
// no such package or key exists: so it never downloads, unpacks or runs
// anything. It checks its command line (each of the five options exactly
// once, every value well formed) and ends: 0 for a good command line, 2
// for a bad one, which it reports on standard error.
//
// Built for tests with UPDATER_RECORDS_ARGUMENTS, a good command line is
// also written to the file named by BVHEIC_UPDATER_ARGS_FILE: each argument
// followed by a NUL, the file appearing whole (written beside, then renamed).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

namespace {

constexpr const char* kOptions[] = {"appfile", "oversea", "ppid", "urlbasemain", "verinfo"};

bool IsDecimal(std::string_view text)
{
    return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Why the value cannot be used; empty when it can.
std::string CheckValue(const std::string& key, const std::string& value)
{
    if (key == "appfile")
        return !value.empty() && value.front() == '/' ? "" : "not an absolute path";
    if (key == "ppid")
        return IsDecimal(value) && std::strtoul(value.c_str(), nullptr, 10) > 0 ? "" : "not a process id";
    if (key == "oversea")
        return value == "0" || value == "1" ? "" : "neither 0 nor 1";
    if (key == "urlbasemain")
        return value.starts_with("http://") || value.starts_with("https://") ? "" : "not an http or https address";
    return ""; // verinfo: any text
}

// The options by key; empty, after a message, for a bad command line.
std::map<std::string, std::string> ParseOptions(int argc, char** argv)
{
    std::map<std::string, std::string> options;
    const auto refuse = [&](const std::string& argument, const std::string& why) {
        std::fprintf(stderr, "TvUp: %s: %s\n", argument.c_str(), why.c_str());
        options.clear();
        return options;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::size_t equals = argument.find('=');
        if (argument.empty() || argument.front() != '/' || equals == std::string::npos)
            return refuse(argument, "not an option /key=value");
        const std::string key = argument.substr(1, equals - 1);
        const std::string value = argument.substr(equals + 1);
        bool known = false;
        for (const char* option : kOptions)
            known = known || key == option;
        if (!known)
            return refuse(argument, "unknown option");
        if (!options.emplace(key, value).second)
            return refuse(argument, "given twice");
        if (const std::string why = CheckValue(key, value); !why.empty())
            return refuse(argument, why);
    }
    for (const char* option : kOptions)
        if (!options.contains(option))
            return refuse(std::string("/") + option, "missing");
    return options;
}

#ifdef UPDATER_RECORDS_ARGUMENTS
bool RecordArguments(int argc, char** argv)
{
    const char* file = std::getenv("BVHEIC_UPDATER_ARGS_FILE");
    if (file == nullptr || *file == 0)
        return true;
    const std::string part = std::string(file) + ".part";
    FILE* out = std::fopen(part.c_str(), "wb");
    if (out == nullptr)
        return false;
    for (int i = 1; i < argc; ++i)
        std::fwrite(argv[i], 1, std::string_view(argv[i]).size() + 1, out);
    const bool written = std::fclose(out) == 0;
    return written && std::rename(part.c_str(), file) == 0;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    if (ParseOptions(argc, argv).empty()) {
        std::fputs("usage: TvUp /appfile=<path> /oversea=<0|1> /ppid=<id> /urlbasemain=<http(s) address> "
                   "/verinfo=<text>\n",
                   stderr);
        return 2;
    }
#ifdef UPDATER_RECORDS_ARGUMENTS
    if (!RecordArguments(argc, argv))
        return 1;
#endif
    std::fputs("TvUp: no verified package to install; nothing was changed\n", stderr);
    return 0;
}
