// Builds the game folder from content/: content_builder <content_dir> <game_dir>
// Run by the normal build; prints each bad source as file:line: what, and fails.
#include "tools/content/builder.h"
#include "tools/content/source_error.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: content_builder <content_dir> <game_dir>\n";
        return 2;
    }
    try {
        const auto outputs = qir_tuln::content::build_content(argv[1]);
        const auto report = qir_tuln::content::write_game_folder(outputs, argv[2]);
        std::cout << "Game folder " << argv[2] << ": " << report.written << " written, " << report.unchanged
                  << " unchanged, " << report.removed << " removed\n";
        return 0;
    } catch (const qir_tuln::content::SourceError& e) {
        std::cerr << e.what() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "content_builder: " << e.what() << "\n";
    }
    std::cerr << "content_builder: the game folder was not built\n";
    return 1;
}
