// The install run's file loops through the real program, with the install aide's calls.
#pragma once

#include "tests/support/InstallRun.h"

namespace fs = std::filesystem;

class FileTransfer : public InstallRun {
protected:
    // The lines of the stand-in's calls that the install aide answered.
    std::string AideCalls() const {
        std::string aide;
        const std::string calls = Calls();
        for (std::size_t pos = 0, end; (end = calls.find('\n', pos)) != std::string::npos;
             pos = end + 1) {
            if (calls.compare(pos, 9, "INSTAIDE.") == 0)
                aide += calls.substr(pos, end + 1 - pos);
        }
        return aide;
    }
};
