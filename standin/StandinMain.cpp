/*
 * Runs the command on the standard streams; its answer becomes the exit status.
 */
#include "standin/StandinCommand.h"

#include <iostream>

int main(int argc, char** argv) {
    return standin::RunStandinCommand(
        std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)), std::cout,
        std::cerr);
}
