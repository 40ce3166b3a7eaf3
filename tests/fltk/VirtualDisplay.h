// An X server of the test's own: Xvfb on a free display number with openbox managing its
// windows, started for a test and stopped with everything it runs afterwards.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

class VirtualDisplay {
public:
    // Starts both and waits (bounded) until the server answers and the window manager has
    // taken over; nullptr, with the reason in why, when either cannot be had.
    static std::unique_ptr<VirtualDisplay> Start(std::string& why);
    // The first program the display needs that is not installed; empty when all are.
    static std::string MissingProgram();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // The value DISPLAY takes for it: ":N".
    const std::string& Name() const { return m_name; }

    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

private:
    VirtualDisplay() = default;
    // One try of Start; bWindowManagerEnded tells that openbox ended before it took over.
    static std::unique_ptr<VirtualDisplay> StartOnce(std::string& why, bool& bWindowManagerEnded);

    std::string m_name;
    pid_t m_server = -1;
    pid_t m_windowManager = -1;
};

// Whether an executable of this name is on the PATH.
bool IsInstalled(const std::string& program);
