// The end of the program.
#pragma once

[[noreturn]] void program_exit(int code);
