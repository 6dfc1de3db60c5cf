#include "sys/start_program.h"

#include <glib.h>

#include "win/spawn.h"
#include "win/utf8.h"

bool StartProgram(std::vector<std::string> argv)
{
    if (argv.empty() || argv.front().empty())
        return false;
    std::string program = argv.front();
    if (program.find('/') == std::string::npos) {
        gchar* found = g_find_program_in_path(program.c_str());
        if (found == nullptr)
            return false;
        program = found;
        g_free(found);
    }
    std::vector<std::wstring> arguments;
    for (std::size_t i = 1; i < argv.size(); ++i)
        arguments.push_back(win::FromUtf8(argv[i]));
    // Detached in a session of its own: some programs stay (a file manager,
    // a password prompt), and nothing of ours but the standard streams goes
    // with them.
    return win::SpawnDetached(win::FromUtf8(program), arguments) > 32;
}
