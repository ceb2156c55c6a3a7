// Logging and the fatal-error path shared by every subsystem.
#pragma once

#include <ostream>
#include <string>

namespace qir_tuln {

// Exit status of a fatal error; a Linux parent sees its low byte, 229.
constexpr unsigned fatal_exit_code = 0xD04120E5u;

// Writes text to the SDL log (start-up results, media failures, fatal messages).
void log_message(const std::string& text);

// Writes a C string to standard output with no line end; loaders chain their progress on it.
std::ostream& log_stdout(const char* text);

// From hold_stdout on, log_stdout's text is kept back; release_stdout prints it, or drops it when
// print is false. Something retried every frame shows its failure's lines only now and then.
void hold_stdout();
void release_stdout(bool print);

// Logs, shows the "Error" box (unless headless), shuts down and exits. Never returns.
[[noreturn]] void fatal_error(const std::string& message);

// The new-handler start-up installs: a failed allocation anywhere ends the game through
// fatal_error with "Out of memory" instead of an uncaught exception. Never returns.
[[noreturn]] void out_of_memory();

} // namespace qir_tuln
