// Calls into the manager's libraries, whose calling convention on 32-bit x86 is not known:
// the call works whether the library removes its arguments from the stack on return or
// leaves them there.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

// An operation of a library, as its address in the import table; its type is the call's.
using HotSyncProc = void (*)();

// Calls pfn with the nWords machine words, the first argument first; the operation's
// 32-bit answer.
extern "C" int HotSyncCallWords(HotSyncProc pfn, const std::intptr_t* pWords, int nWords);

// Calls pfn with the arguments, each of which is an integer or a pointer.
template <class... Args> int HotSyncCall(HotSyncProc pfn, Args... args) {
    static_assert(((std::is_integral_v<Args> || std::is_pointer_v<Args>)&&...));
    const std::array<std::intptr_t, sizeof...(Args)> words{[](auto arg) {
        if constexpr (std::is_pointer_v<decltype(arg)>)
            return reinterpret_cast<std::intptr_t>(arg);
        else
            return static_cast<std::intptr_t>(arg);
    }(args)...};
    return HotSyncCallWords(pfn, words.data(), static_cast<int>(words.size()));
}
