// vorka-script [--final-state FILE] SCRIPT: the game on the headless backend, driven by a script.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "recording/script_parser.h"
#include "tools/script/script_runner.h"

int main(int argc, char** argv) {
    std::string final_state_path;
    int first = 1;
    if (argc == 4 && std::strcmp(argv[1], "--final-state") == 0) {
        final_state_path = argv[2];
        first = 3;
    }
    if (argc != first + 1) {
        std::fputs("usage: vorka-script [--final-state FILE] SCRIPT\n", stderr);
        return 2;
    }
    const char* script_path = argv[first];
    std::ifstream file(script_path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "vorka-script: cannot read %s\n", script_path);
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
    return run_script(script, final_state_path);
}
