// The frame around every entry point of the stand-in libraries.
#pragma once

#include "standin/Answer.h"
#include "standin/Argument.h"
#include "standin/Store.h"

#include <initializer_list>
#include <string_view>

namespace standin {

// Which operation is called, and the file it is about (for the faults and holds limited to a
// file).
struct Operation {
    std::string_view library;
    int ordinal = 0;
    const char* pszFilePath = nullptr;
};

// Loads the store, waits while a test holds the call, lets a fault answer in place of the work,
// adds the call to the calls log and answers. The program calls in through a C interface, so no
// exception may leave: any that comes up answers kAnswerInternalError.
template <typename Work>
int RunCall(const Operation& operation, std::initializer_list<Argument> arguments,
            Work work) noexcept {
    try {
        const Store store = Store::Load();
        store.WaitWhileHeld(operation.library, operation.ordinal, operation.pszFilePath);
        const std::optional<int> fault =
            store.FaultAnswer(operation.library, operation.ordinal, operation.pszFilePath);
        const int answer = fault ? *fault : work(store);
        store.LogCall(operation.library, operation.ordinal, answer, arguments);
        return answer;
    } catch (...) {
        return kAnswerInternalError;
    }
}

} // namespace standin
