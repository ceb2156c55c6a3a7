#include "engine/log.h"

#include <cstdlib>
#include <iostream>
#include <sstream>

#include <SDL.h>

#include "engine/engine.h"
#include "engine/gfx/display.h"
#include "engine/platform/platform.h"

namespace qir_tuln {

namespace {

bool stdout_held = false;
std::ostringstream held_stdout;

} // namespace

void log_message(const std::string& text)
{
    std::cout.flush(); // keep the two channels in order when both are captured
    SDL_Log("%s", text.c_str());
}

std::ostream& log_stdout(const char* text)
{
    if (stdout_held) return held_stdout << text;
    return std::cout << text;
}

void hold_stdout()
{
    stdout_held = true;
}

void release_stdout(bool print)
{
    stdout_held = false;
    if (print) std::cout << held_stdout.str();
    held_stdout.str({});
}

void fatal_error(const std::string& message)
{
    static bool in_fatal_error = false;
    if (!in_fatal_error) {
        // A fatal error raised while shutting down must not recurse.
        in_fatal_error = true;
        if (stdout_held) release_stdout(true); // what led here is worth reading
        log_message(message);
        platform::show_error_box("Error", message, window);
        shutdown();
    }
    std::cout.flush();
    std::exit(static_cast<int>(fatal_exit_code));
}

void out_of_memory()
{
    // Short enough for the string's own buffer: building the message asks nothing of the heap.
    fatal_error("Out of memory");
}

} // namespace qir_tuln
