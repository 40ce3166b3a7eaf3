// Dialogs shown in-process through the scripted backend, with a stand-in store of users.
#pragma once

#include "platform/scripted/ScriptedBackend.h"
#include "tests/support/InstallRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

class DialogFixture : public InstallRun {
protected:
    void SetUp() override {
        ::setenv("HOTSYNC_ROOT", root.c_str(), 1);
        auto backend = std::make_unique<CScriptedBackend>();
        ui = backend.get();
        AfxSetBackend(std::move(backend));
    }

    void TearDown() override { ::unsetenv("HOTSYNC_ROOT"); }

    // One users line per name, with ids from 1 and a directory of the same number.
    void WriteUsers(const std::vector<std::string>& names) {
        std::string lines;
        int id = 1;
        for (const std::string& name : names) {
            lines += std::to_string(id) + "\tdir" + std::to_string(id) + "\t" + name + "\n";
            ++id;
        }
        Users(lines);
    }

    CScriptedBackend* ui = nullptr;
};
