// vorka-script SCRIPT: the game on the headless backend, driven by a script.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/script/script_parser.h"
#include "tools/script/script_runner.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: vorka-script SCRIPT\n", stderr);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "vorka-script: cannot read %s\n", argv[1]);
        return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    const ParsedScript script = parse_script(text.str());
    if (script.error_line != 0) {
        std::fprintf(stderr, "vorka-script: line %d: %s\n", script.error_line,
                     script.error.c_str());
        return 2;
    }
    return run_script(script);
}
