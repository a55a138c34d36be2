// Another program beside the host, as a user's other windows and a screen
// reader are: it takes the foreground, or reads the shelves' accessible
// objects from outside the host's process, and writes what it saw to a file
// as lines of "name=value".
//
//   ShelfReader front READY QUIT
//   ShelfReader read WINDOW OUT
//   ShelfReader press WINDOW CHILD OUT
//   ShelfReader events PROCESS READY QUIT OUT
//   ShelfReader hold PANEL TAB READY GO OUT
//   ShelfReader outlive READY GONE PROBED ENDED OUT WINDOW...
//
// READY, QUIT, GO, GONE, PROBED and ENDED name events the test made; WINDOW,
// PANEL and TAB are window handles and PROCESS a process id, in decimal.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// With -1 as the source length the converted size counts the terminator, so "Tab" gives 4 and the
// string is made 3 long; the second call's terminator falls on the string's own. A failed
// conversion gives an empty string, and a null text is written out as "(null)".
std::string Narrow(BSTR text) {
    if (!text) return "(null)";
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(length > 0 ? length - 1 : 0, '\0');
    if (length > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &narrow[0], length, nullptr, nullptr);
    return narrow;
}

// Padded to eight digits, so S_OK reads 00000000 and E_FAIL 80004005.
std::string Hex(HRESULT result) {
    char text[16];
    snprintf(text, sizeof(text), "%08lx", static_cast<unsigned long>(result));
    return text;
}

// Accessibility calls name a simple child by a VT_I4 variant holding its id; CHILDID_SELF stands
// for the object itself. The variant owns nothing, so it needs no clearing.
VARIANT Child(long id) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

// Gathers the lines in memory and writes the file in one go at the end, so a mode that returns
// early leaves no output file.
class Report {
public:
    void Add(const std::string& name, const std::string& value) { text_ += name + "=" + value + "\n"; }
    void Add(const std::string& name, long value) { Add(name, std::to_string(value)); }
    bool Write(const char* path) const {
        // Binary mode keeps each line end a bare "\n", without the carriage return that text mode
        // would add.
        FILE* file = fopen(path, "wb");
        if (!file) return false;
        fwrite(text_.data(), 1, text_.size(), file);
        fclose(file);
        return true;
    }

private:
    std::string text_;
};

// Runs messages until the event is set or the time is up.
bool PumpUntilSet(HANDLE event, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        // The unsigned subtraction still gives the right elapsed time when the tick count wraps
        // round to zero.
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return false;
        // Waits only for the time that remains, so a stream of messages cannot start the timeout
        // over. A timeout here falls through to the check at the top of the loop.
        DWORD woke = MsgWaitForMultipleObjects(1, &event, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) return true;
        MSG message;
        // The queue is emptied before waiting again, because the wait wakes for newly arrived
        // messages and not for ones already seen and left there.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

// Opens an event but never creates one: if the test has not made it, the result is null and the
// mode ends with status 2. The two rights cover setting the event and waiting on it.
HANDLE OpenNamedEvent(const char* name) { return OpenEventA(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, name); }

// An unsigned long has 32 bits on Windows, which is enough because window handles carry no more
// than 32 significant bits, even in a 64-bit process.
HWND WindowArgument(const char* text) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(strtoul(text, nullptr, 10))); }

// One object's own properties and its children's, under a prefix.
void Describe(IAccessible* object, long id, const std::string& prefix, Report& report) {
    VARIANT child = Child(id);
    BSTR text = nullptr;
    HRESULT result = object->get_accName(child, &text);
    // Any success code with a text counts here, while the other texts need exactly S_OK. Otherwise
    // the result stands in brackets in place of the text, so S_FALSE without a text reads
    // "(00000001)".
    report.Add(prefix + "name", SUCCEEDED(result) && text ? Narrow(text) : "(" + Hex(result) + ")");
    SysFreeString(text);
    text = nullptr;
    result = object->get_accDescription(child, &text);
    report.Add(prefix + "description", result == S_OK && text ? Narrow(text) : "(" + Hex(result) + ")");
    SysFreeString(text);
    text = nullptr;
    result = object->get_accDefaultAction(child, &text);
    report.Add(prefix + "action", result == S_OK && text ? Narrow(text) : "(" + Hex(result) + ")");
    SysFreeString(text);
    VARIANT value;
    VariantInit(&value);
    result = object->get_accRole(child, &value);
    // -1 marks a failed call or an answer that is not a number, as a role given as a string would
    // be.
    report.Add(prefix + "role", result == S_OK && value.vt == VT_I4 ? value.lVal : -1);
    // Clearing also empties the variant, so the state read next cannot pick up the role.
    VariantClear(&value);
    result = object->get_accState(child, &value);
    report.Add(prefix + "state", result == S_OK && value.vt == VT_I4 ? value.lVal : -1);
    VariantClear(&value);
    long left = 0, top = 0, width = 0, height = 0;
    result = object->accLocation(&left, &top, &width, &height, child);
    report.Add(prefix + "location", result == S_OK ? std::to_string(left) + "," + std::to_string(top) + "," +
                                                          std::to_string(width) + "," + std::to_string(height)
                                                    : "(" + Hex(result) + ")");
}

// The caller owns the reference it gets and must release it; null means that the window gave no
// object.
IAccessible* ObjectOf(HWND window) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))))
        return nullptr;
    return object;
}

int Read(HWND window, const char* out) {
    Report report;
    IAccessible* object = ObjectOf(window);
    report.Add("object", object ? "yes" : "no");
    if (object) {
        Describe(object, CHILDID_SELF, "", report);
        // Stays 0 if the call fails, and the report then shows no children.
        long count = 0;
        object->get_accChildCount(&count);
        report.Add("count", count);
        IDispatch* parent = nullptr;
        HRESULT result = object->get_accParent(&parent);
        report.Add("parent.result", Hex(result));
        IAccessible* parentObject = nullptr;
        // The parent comes as an IDispatch and has to be asked for IAccessible. Both references
        // are held at once, so each gets its own Release below.
        if (result == S_OK && parent)
            report.Add("parent.query", Hex(parent->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&parentObject))));
        if (parentObject) {
            VARIANT role;
            VariantInit(&role);
            report.Add("parent.roleResult", Hex(parentObject->get_accRole(Child(CHILDID_SELF), &role)));
            report.Add("parent.role", role.vt == VT_I4 ? role.lVal : -1);
            parentObject->Release();
        }
        if (parent) parent->Release();
        // At least one element, all of them zeroed and so empty variants. Only the first
        // `obtained` are read, which may be fewer than count.
        std::vector<VARIANT> children(count > 0 ? count : 1);
        long obtained = 0;
        if (count > 0) AccessibleChildren(object, 0, count, children.data(), &obtained);
        report.Add("children", obtained);
        for (long n = 0; n < obtained; ++n) {
            // Numbered from 1 by place in the list; the id used to query the child is the one in
            // its variant.
            std::string prefix = "child" + std::to_string(n + 1) + ".";
            report.Add(prefix + "kind", children[n].vt == VT_I4 ? "simple" : "object");
            // Only simple children are described, through their parent object. A child that is an
            // object of its own gets just its kind, and VariantClear releases it.
            if (children[n].vt == VT_I4) Describe(object, children[n].lVal, prefix, report);
            VariantClear(&children[n]);
        }
        object->Release();
    }
    return report.Write(out) ? 0 : 1;
}

// The exit status tells only whether the report was written. A refused press still exits with 0
// and shows in "result", as does a window without an object, which reads 80004005.
int Press(HWND window, long child, const char* out) {
    Report report;
    IAccessible* object = ObjectOf(window);
    HRESULT result = object ? object->accDoDefaultAction(Child(child)) : E_FAIL;
    report.Add("result", Hex(result));
    if (object) object->Release();
    return report.Write(out) ? 0 : 1;
}

int Front(const char* ready, const char* quit) {
    HANDLE readyEvent = OpenNamedEvent(ready), quitEvent = OpenNamedEvent(quit);
    if (!readyEvent || !quitEvent) return 2;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "ShelfReaderFront";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "ShelfReaderFront", "Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500,
                                  500, 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    SetForegroundWindow(window);
    SetFocus(window);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    // Signalled only after the window is shown and its first messages are handled, so the test
    // does not go on while the activation is still pending.
    SetEvent(readyEvent);
    // Messages must keep running while the window is up, or it would stop answering. After 60
    // seconds the program ends even if nobody sets the event.
    PumpUntilSet(quitEvent, 60000);
    DestroyWindow(window);
    return 0;
}

// One focus event as it was handed in; the name is filled in later and stays empty if the object
// or its name cannot be had.
struct SeenEvent {
    HWND window;
    long object, child;
    std::string name;
};
// The hook's callback takes no argument for data of its own, so it finds its list here. Events
// points this at a local vector before it sets the hook.
std::vector<SeenEvent>* seenEvents = nullptr;

// The event is kept at once, in the order it came: asking its object's
// name waits on the host, and meanwhile later events may be handed in.
void CALLBACK OnEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
    // An index and not a reference, since an event handed in during the calls below may grow the
    // vector and move its elements. Entries are only appended, so the index stays right.
    const size_t index = seenEvents->size();
    seenEvents->push_back({window, object, child, ""});
    IAccessible* accessible = nullptr;
    VARIANT which;
    VariantInit(&which);
    std::string name;
    if (SUCCEEDED(AccessibleObjectFromEvent(window, object, child, &accessible, &which)) && accessible) {
        BSTR text = nullptr;
        if (accessible->get_accName(which, &text) == S_OK) name = Narrow(text);
        SysFreeString(text);
        accessible->Release();
    }
    VariantClear(&which);
    (*seenEvents)[index].name = name;
}

int Events(DWORD process, const char* ready, const char* quit, const char* out) {
    HANDLE readyEvent = OpenNamedEvent(ready), quitEvent = OpenNamedEvent(quit);
    if (!readyEvent || !quitEvent) return 2;
    std::vector<SeenEvent> events;
    seenEvents = &events;
    // An out-of-context hook delivers its events through this thread's message queue, so OnEvent
    // runs only while messages are pumped. The ready event is set after the hook, so focus changes
    // the test makes from then on are caught.
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, OnEvent, process, 0, WINEVENT_OUTOFCONTEXT);
    SetEvent(readyEvent);
    PumpUntilSet(quitEvent, 60000);
    // Events raised before the signal may still wait in the queue.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    // Unhooked before the report is built, so the list no longer changes while it is read.
    if (hook) UnhookWinEvent(hook);
    Report report;
    report.Add("hooked", hook ? "yes" : "no");
    report.Add("events", static_cast<long>(events.size()));
    for (size_t n = 0; n < events.size(); ++n) {
        std::string prefix = "event" + std::to_string(n + 1) + ".";
        report.Add(prefix + "window", static_cast<long>(reinterpret_cast<uintptr_t>(events[n].window)));
        report.Add(prefix + "object", events[n].object);
        report.Add(prefix + "child", events[n].child);
        report.Add(prefix + "name", events[n].name);
    }
    return report.Write(out) ? 0 : 1;
}

// Every call a reader makes, each with its answer under a prefix: those
// that name an element name the first child, which a tab does not have, so
// that no call on a standing window opens a panel or launches.
void Probe(IAccessible* object, const std::string& prefix, Report& report) {
    const VARIANT self = Child(CHILDID_SELF), first = Child(1);
    auto add = [&](const char* call, HRESULT result) { report.Add(prefix + call, Hex(result)); };
    auto addText = [&](const char* call, HRESULT result, BSTR text) {
        add(call, result);
        SysFreeString(text);
    };
    auto addVariant = [&](const char* call, HRESULT result, VARIANT& value) {
        add(call, result);
        VariantClear(&value);
    };
    BSTR text = nullptr;
    VARIANT value;
    VariantInit(&value);
    long number = 0, left = 0, top = 0, width = 0, height = 0;
    UINT typeCount = 0;
    ITypeInfo* typeInfo = nullptr;
    add("typeInfoCount", object->GetTypeInfoCount(&typeCount));
    add("typeInfo", object->GetTypeInfo(0, 0, &typeInfo));
    if (typeInfo) typeInfo->Release();
    IDispatch* parent = nullptr;
    add("parent", object->get_accParent(&parent));
    if (parent) parent->Release();
    add("count", object->get_accChildCount(&number));
    IDispatch* element = nullptr;
    add("child", object->get_accChild(first, &element));
    if (element) element->Release();
    addText("name", object->get_accName(self, &text), text);
    text = nullptr;
    addText("childName", object->get_accName(first, &text), text);
    text = nullptr;
    addText("value", object->get_accValue(self, &text), text);
    text = nullptr;
    addText("description", object->get_accDescription(first, &text), text);
    text = nullptr;
    addVariant("role", object->get_accRole(self, &value), value);
    addVariant("state", object->get_accState(first, &value), value);
    addText("help", object->get_accHelp(self, &text), text);
    text = nullptr;
    addText("helpTopic", object->get_accHelpTopic(&text, self, &number), text);
    text = nullptr;
    addText("shortcut", object->get_accKeyboardShortcut(self, &text), text);
    text = nullptr;
    addVariant("focus", object->get_accFocus(&value), value);
    addVariant("selection", object->get_accSelection(&value), value);
    addText("action", object->get_accDefaultAction(first, &text), text);
    text = nullptr;
    add("select", object->accSelect(SELFLAG_TAKEFOCUS, first));
    add("location", object->accLocation(&left, &top, &width, &height, first));
    addVariant("navigate", object->accNavigate(NAVDIR_NEXT, first, &value), value);
    addVariant("hitTest", object->accHitTest(0, 0, &value), value);
    add("press", object->accDoDefaultAction(first));
    text = SysAllocString(L"renamed");
    add("rename", object->put_accName(self, text));
    add("revalue", object->put_accValue(self, text));
    SysFreeString(text);
}

int Hold(HWND panel, HWND tab, const char* ready, const char* go, const char* out) {
    HANDLE readyEvent = OpenNamedEvent(ready), goEvent = OpenNamedEvent(go);
    if (!readyEvent || !goEvent) return 2;
    Report report;
    // The references are taken while the objects still work and kept across the wait, so that
    // Probe calls through the same pointers afterwards. A missing object stays null and is skipped
    // at each later step.
    IAccessible* objects[] = {ObjectOf(panel), ObjectOf(tab)};
    const char* prefixes[] = {"panel.", "tab."};
    for (int n = 0; n < 2; ++n) {
        report.Add(std::string(prefixes[n]) + "object", objects[n] ? "yes" : "no");
        if (!objects[n]) continue;
        long count = -1;
        report.Add(std::string(prefixes[n]) + "before", Hex(objects[n]->get_accChildCount(&count)));
    }
    // Tells the test that the objects are held and have answered once; the probes wait until it
    // sets the other event or 60 seconds pass.
    SetEvent(readyEvent);
    PumpUntilSet(goEvent, 60000);
    for (int n = 0; n < 2; ++n)
        if (objects[n]) Probe(objects[n], std::string(prefixes[n]) + "after.", report);
    for (IAccessible* object : objects)
        if (object) object->Release();
    return report.Write(out) ? 0 : 1;
}

// Holds the windows' objects over two turns of the test: the first after
// some of the windows are gone, the second after the plugin has ended.
int Outlive(const char* ready, const char* gone, const char* probed, const char* ended, const char* out,
            const std::vector<HWND>& windows) {
    HANDLE readyEvent = OpenNamedEvent(ready), goneEvent = OpenNamedEvent(gone);
    HANDLE probedEvent = OpenNamedEvent(probed), endedEvent = OpenNamedEvent(ended);
    if (!readyEvent || !goneEvent || !probedEvent || !endedEvent) return 2;
    Report report;
    std::vector<IAccessible*> objects;
    for (size_t n = 0; n < windows.size(); ++n) {
        const std::string prefix = "w" + std::to_string(n + 1) + ".";
        objects.push_back(ObjectOf(windows[n]));
        report.Add(prefix + "object", objects.back() ? "yes" : "no");
        long count = -1;
        if (objects.back()) report.Add(prefix + "before", Hex(objects.back()->get_accChildCount(&count)));
    }
    SetEvent(readyEvent);
    const char* turns[] = {"gone.", "ended."};
    HANDLE waits[] = {goneEvent, endedEvent};
    for (int turn = 0; turn < 2; ++turn) {
        if (!PumpUntilSet(waits[turn], 60000)) report.Add(std::string(turns[turn]) + "timeout", "yes");
        for (size_t n = 0; n < objects.size(); ++n)
            if (objects[n]) Probe(objects[n], turns[turn] + ("w" + std::to_string(n + 1) + "."), report);
        if (turn == 0) SetEvent(probedEvent);
    }
    for (IAccessible* object : objects)
        if (object) object->Release();
    return report.Write(out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CoInitialize(nullptr);
    int status = 3;
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "front" && argc == 4) status = Front(argv[2], argv[3]);
    if (mode == "read" && argc == 4) status = Read(WindowArgument(argv[2]), argv[3]);
    if (mode == "press" && argc == 5) status = Press(WindowArgument(argv[2]), strtol(argv[3], nullptr, 10), argv[4]);
    if (mode == "events" && argc == 6)
        status = Events(strtoul(argv[2], nullptr, 10), argv[3], argv[4], argv[5]);
    if (mode == "hold" && argc == 7)
        status = Hold(WindowArgument(argv[2]), WindowArgument(argv[3]), argv[4], argv[5], argv[6]);
    if (mode == "outlive" && argc > 7) {
        std::vector<HWND> windows;
        for (int n = 7; n < argc; ++n) windows.push_back(WindowArgument(argv[n]));
        status = Outlive(argv[2], argv[3], argv[4], argv[5], argv[6], windows);
    }
    CoUninitialize();
    return status;
}
