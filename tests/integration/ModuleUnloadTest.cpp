// What loads of the real DLL leave in the host process once it has let go of
// them: a shell loads and unloads its plugins as the user asks, so whatever
// one load keeps adds up until the process has no thread-local slot or
// handle left.
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Harness.h"

namespace {

// How many thread-local slots the process can still give, found by taking
// them all and giving them back.
int FreeTlsSlots() {
    std::vector<DWORD> slots;
    for (DWORD slot = TlsAlloc(); slot != TLS_OUT_OF_INDEXES; slot = TlsAlloc()) slots.push_back(slot);
    for (DWORD slot : slots) TlsFree(slot);
    return static_cast<int>(slots.size());
}

using QueryObject = NTSTATUS(NTAPI*)(HANDLE, OBJECT_INFORMATION_CLASS, void*, ULONG, ULONG*);

QueryObject NtQueryObjectEntry() {
    return reinterpret_cast<QueryObject>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject")));
}

// The kernel handles this process holds, found by asking after each value
// in turn (Wine's GetProcessHandleCount answers 0). Handles are multiples of
// four, given lowest free first; past a long run of values that are no
// handle there is none.
std::vector<ULONG_PTR> KernelHandles() {
    constexpr ULONG_PTR kStep = 4, kEmptyRun = 4096;
    std::vector<ULONG_PTR> handles;
    DWORD flags = 0;
    for (ULONG_PTR value = kStep, empty = 0; empty < kEmptyRun; value += kStep) {
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            handles.push_back(value);
            empty = 0;
        } else {
            ++empty;
        }
    }
    return handles;
}

// What the handles in now and not in before are, by kind, e.g. "Event 3, Thread 2".
std::string KindsOfNew(const std::vector<ULONG_PTR>& before, const std::vector<ULONG_PTR>& now) {
    const QueryObject query = NtQueryObjectEntry();
    std::vector<ULONG_PTR> added;
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(added));
    std::map<std::string, int> kinds;
    for (ULONG_PTR value : added) {
        alignas(8) unsigned char buffer[1024] = {};
        std::string kind = "unknown";
        if (query(reinterpret_cast<HANDLE>(value), ObjectTypeInformation, buffer, sizeof(buffer), nullptr) >= 0) {
            const auto* type = reinterpret_cast<const PUBLIC_OBJECT_TYPE_INFORMATION*>(buffer);
            kind.assign(type->TypeName.Buffer, type->TypeName.Buffer + type->TypeName.Length / sizeof(WCHAR));
        }
        ++kinds[kind];
    }
    std::string text;
    for (const auto& [kind, count] : kinds) text += (text.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    return text.empty() ? "none" : text;
}

class ModuleUnload : public PluginTest {
protected:
    // More loads than the process has thread-local slots, so that one kept
    // per load would run them out.
    static constexpr int kRounds = 1200;
    // The first rounds may make what the process keeps for good (Wine's own
    // lists, COM): what counts is what the later rounds add.
    static constexpr int kSettleRounds = 10;
    static constexpr int kCountEvery = 100;
    static constexpr int kPanelEvery = 25;

    // Icons whose pictures the worker takes from the module itself.
    void WriteShelf() {
        std::string text = "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\n";
        for (int n = 1; n <= 3; ++n) {
            const std::string key = "tuckrack.shelf1.icon" + std::to_string(n);
            text += key + ".command: C:\\apps\\x" + std::to_string(n) + ".exe\n";
            text += key + ".image: " + ModuleFolder() + "Tuckrack.dll," + std::to_string(n - 1) + "\n";
        }
        WriteFileText(ModuleSettings(), text);
    }

    // One start and end, with the shelf opened and its pictures in now and
    // then, sometimes closed again before the end and sometimes left open.
    void StartAndEnd(int round) {
        ASSERT_EQ(Begin(), 0) << "round " << round;
        // The first rounds open it too, so that what the first opening makes
        // for good is made before the counts begin.
        const int phase = round % kPanelEvery;
        if (phase == 1 || phase == 2) {
            auto tabs = Tabs();
            ASSERT_EQ(tabs.size(), 1u) << "round " << round;
            SendMessageA(tabs[0], WM_NCLBUTTONUP, HTCAPTION, 0);
            auto panels = WindowsOfClass("Tuckrack-Shelf");
            ASSERT_EQ(panels.size(), 1u) << "round " << round << ": the shelf opened";
            ASSERT_TRUE(WaitForPictures(panels[0])) << "round " << round;
            if (phase == 1) SendMessageA(tabs[0], WM_NCLBUTTONUP, HTCAPTION, 0);
        }
        End();
    }

    void Rounds(bool start) {
        if (start) WriteShelf();
        int slotsAfterSettling = 0;
        std::vector<ULONG_PTR> handlesAfterSettling;
        for (int round = 1; round <= kRounds; ++round) {
            Load();
            ASSERT_NE(Module(), nullptr) << "round " << round;
            if (start) {
                ASSERT_NO_FATAL_FAILURE(StartAndEnd(round));
            }
            Unload();
            if (round == kSettleRounds) {
                slotsAfterSettling = FreeTlsSlots();
                handlesAfterSettling = KernelHandles();
                ASSERT_FALSE(handlesAfterSettling.empty()) << "the process's handles are found";
            }
            if (round > kSettleRounds && (round % kCountEvery == 0 || round == kRounds)) {
                const int slots = FreeTlsSlots();
                const std::vector<ULONG_PTR> handles = KernelHandles();
                const size_t later = round - kSettleRounds;
                const bool slotsKept = slots != slotsAfterSettling;
                const bool handlesKept = handles.size() > handlesAfterSettling.size() + later;
                EXPECT_FALSE(slotsKept) << later << " rounds after the " << kSettleRounds << "th kept "
                                        << slotsAfterSettling - slots << " thread-local slots";
                EXPECT_FALSE(handlesKept) << later << " rounds after the " << kSettleRounds << "th kept "
                                          << handles.size() - handlesAfterSettling.size()
                                          << " kernel handles, more than one each; new since then: "
                                          << KindsOfNew(handlesAfterSettling, handles);
                // A load that finds no slot left crashes the process: the
                // rounds stop at the first count that shows anything kept.
                if (slotsKept || handlesKept) return;
                if (round == kRounds)
                    printf("after %d rounds: %d thread-local slots free, %zu kernel handles (%zu after %d); new: %s\n",
                           round, slots, handles.size(), handlesAfterSettling.size(), kSettleRounds,
                           KindsOfNew(handlesAfterSettling, handles).c_str());
            }
        }
    }
};

TEST_F(ModuleUnload, LoadsKeepNoThreadLocalSlotAndAtMostOneHandleEach) {
    const struct {
        const char* what;
        bool start;
    } cases[] = {
        {"loaded and unloaded, never started", false},
        {"loaded, started, a shelf opened now and then, ended and unloaded", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Rounds(c.start));
    }
}

}  // namespace
