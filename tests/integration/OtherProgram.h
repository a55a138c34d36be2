// The tests' other program, ShelfReader.exe, run beside the host as a user's
// other windows and a screen reader are; named events to talk to it; and
// keys typed as a user types them.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

// An event with a name of its own, for a signal between processes.
class NamedEvent {
public:
    NamedEvent();
    ~NamedEvent();
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;
    const std::string& Name() const { return name_; }
    HANDLE Handle() const { return handle_; }
    void Set() const { SetEvent(handle_); }
    bool IsSet() const { return WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0; }

private:
    std::string name_;
    HANDLE handle_;
};

using Report = std::map<std::string, std::string>;

class OtherProgram {
public:
    OtherProgram() = default;
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Starts ShelfReader with these arguments.
    bool Start(const std::string& arguments);
    bool Finished() const;
    // Runs messages until it ends (false when it did not in time); its exit code.
    [[nodiscard]] bool Wait(DWORD timeoutMs = 20000);
    DWORD ExitCode() const;
    // Waits until it has handled every message and event it was sent and
    // waits for input, such as the system's news of its own focus.
    bool WaitUntilIdle(DWORD timeoutMs = 10000) const;
    DWORD Id() const { return id_; }

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

// The name=value lines the program wrote.
Report ReadReport(const std::string& path);
// Runs ShelfReader to its end while this thread answers messages, and gives its report.
Report RunReader(const std::string& arguments, const std::string& out);
std::string Decimal(HWND window);

// Keys pressed in order and let go in reverse, through SendInput.
void PressKeys(const std::vector<WORD>& keys);
void PressKey(WORD key);
// Letters and digits as typed; a nonzero time stamps every key with it.
void TypeText(const std::string& text, DWORD time = 0);
