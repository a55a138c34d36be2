/*
 * Starts ShelfReader.exe from the program folder, waits for it and reads back the name=value lines
 * it wrote. RunReader shows the order: Start, Wait, ExitCode, then ReadReport once the program has
 * ended. An OtherProgram owns the process handle from a successful Start to its destructor, and
 * its queries cope with a program that was not started. Keys take another path: KeyInput builds
 * one event, and PressKeysAt sends a whole chord through SendInput.
 */
#include "OtherProgram.h"

#include "Harness.h"

NamedEvent::NamedEvent() {
    static int counter = 0;
    // The process id tells test processes running side by side apart, and the counter tells the
    // events of one process apart.
    name_ = "TuckrackTest-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    // Manual reset: the zero wait in IsSet would use up the signal of an auto-reset event.
    handle_ = CreateEventA(nullptr, TRUE, FALSE, name_.c_str());
}

NamedEvent::~NamedEvent() {
    if (handle_) CloseHandle(handle_);
}

OtherProgram::~OtherProgram() {
    if (!process_) return;
    // One that hangs must not outlive its test.
    if (!Finished()) TerminateProcess(process_, 1);
    CloseHandle(process_);
}

bool OtherProgram::Start(const std::string& arguments) {
    std::string command = "\"" + ProgramFolder() + "ShelfReader.exe\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    // CreateProcessA takes a pointer to writable characters, hence the copy with its own
    // terminator.
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return false;
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    id_ = started.dwProcessId;
    return true;
}

bool OtherProgram::Finished() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }

bool OtherProgram::Wait(DWORD timeoutMs) {
    // A plain wait would block this thread, and a program sending messages to its windows would
    // then wait for it in turn.
    return PumpUntil([this] { return Finished(); }, timeoutMs);
}

bool OtherProgram::WaitUntilIdle(DWORD timeoutMs) const {
    return process_ && WaitForInputIdle(process_, timeoutMs) == 0;
}

DWORD OtherProgram::ExitCode() const {
    // Also the answer when nothing was started.
    DWORD code = STILL_ACTIVE;
    if (process_) GetExitCodeProcess(process_, &code);
    return code;
}

Report ReadReport(const std::string& path) {
    Report report;
    std::string text = ReadFileText(path);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // The last line may lack its line feed.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        size_t equals = line.find('=');
        // The first equals sign splits, so "a=b=c" gives "a" the value "b=c"; a repeated name
        // keeps its last value.
        if (equals != std::string::npos) report[line.substr(0, equals)] = line.substr(equals + 1);
        at = end + 1;
    }
    return report;
}

Report RunReader(const std::string& arguments, const std::string& out) {
    OtherProgram reader;
    if (!reader.Start(arguments + " \"" + out + "\"")) return {};
    EXPECT_TRUE(reader.Wait()) << "ShelfReader " << arguments << " did not end";
    EXPECT_EQ(reader.ExitCode(), 0u) << "ShelfReader " << arguments;
    return ReadReport(out);
}

std::string Decimal(HWND window) {
    // Window handles have 32 significant bits, so the narrowing loses nothing.
    return std::to_string(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
}

namespace {

INPUT KeyInput(WORD key, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    // The arrows and the block above them are extended keys.
    switch (key) {
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
        case VK_INSERT: case VK_DELETE: case VK_PRIOR: case VK_NEXT: case VK_APPS:
            input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
            break;
        default:
            break;
    }
    return input;
}

void PressKeysAt(const std::vector<WORD>& keys, DWORD time) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) inputs.push_back(KeyInput(key, false));
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) inputs.push_back(KeyInput(*key, true));
    for (INPUT& input : inputs) input.ki.time = time;
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace

void PressKeys(const std::vector<WORD>& keys) { PressKeysAt(keys, 0); }

void PressKey(WORD key) { PressKeys({key}); }

void TypeText(const std::string& text, DWORD time) {
    // Letters and digits have their upper-case character codes as key codes. Shift is not pressed
    // for capitals.
    for (char c : text) PressKeysAt({static_cast<WORD>(toupper(static_cast<unsigned char>(c)))}, time);
}
