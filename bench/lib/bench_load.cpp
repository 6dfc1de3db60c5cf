// The load rule for the benchmark scripts (bench/lib/load.sh calls it).
//
//   bench_load start [--loaded]   exit 0 quiet, 3 loaded (mark the figures), 1 stop
//   bench_load mark               prints the mark of a loaded run's figures
//   bench_load end

#include <cstdio>
#include <cstring>

#include "load_rule.h"

int main(int argc, char** argv)
{
    if (argc >= 2 && !std::strcmp(argv[1], "start") &&
        (argc == 2 || (argc == 3 && !std::strcmp(argv[2], "--loaded")))) {
        switch (bench::CheckLoadAtStart(argc == 3)) {
        case bench::LoadVerdict::Quiet:
            return 0;
        case bench::LoadVerdict::Loaded:
            return 3;
        case bench::LoadVerdict::Refused:
            return 1;
        }
    }
    if (argc == 2 && !std::strcmp(argv[1], "mark")) {
        std::printf("%s\n", bench::LoadMark(bench::LoadVerdict::Loaded));
        return 0;
    }
    if (argc == 2 && !std::strcmp(argv[1], "end")) {
        bench::PrintLoadAtEnd();
        return 0;
    }
    std::fprintf(stderr, "usage: bench_load start [--loaded] | bench_load mark | bench_load end\n");
    return 2;
}
