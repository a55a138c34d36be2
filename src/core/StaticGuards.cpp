// The guards around the first run of a function-local static's initializer,
// which the compiler calls, for the DLL alone. The C++ runtime's own guards
// share a lock whose semaphore they make on first use and never close: one
// kernel handle kept in the host for every load of the DLL. These wait on a
// slim lock and a condition variable instead, which are no kernel objects:
// nothing is made, and nothing is left when the DLL is unloaded.
#include <windows.h>

#include <cxxabi.h>

namespace {

SRWLOCK guardLock = SRWLOCK_INIT;
CONDITION_VARIABLE guardDone = CONDITION_VARIABLE_INIT;

// The guard's first byte says that the static is made (the compiler reads it
// before calling in); the second, under the lock, that a thread is making it.
char* Made(__cxxabiv1::__guard* guard) { return reinterpret_cast<char*>(guard); }
char* Making(__cxxabiv1::__guard* guard) { return reinterpret_cast<char*>(guard) + 1; }

}  // namespace

namespace __cxxabiv1 {

extern "C" int __cxa_guard_acquire(__guard* guard) noexcept {
    AcquireSRWLockExclusive(&guardLock);
    while (!*Made(guard) && *Making(guard)) SleepConditionVariableSRW(&guardDone, &guardLock, INFINITE, 0);
    const bool make = !*Made(guard);
    if (make) *Making(guard) = 1;
    ReleaseSRWLockExclusive(&guardLock);
    return make ? 1 : 0;
}

extern "C" void __cxa_guard_release(__guard* guard) noexcept {
    AcquireSRWLockExclusive(&guardLock);
    *Making(guard) = 0;
    // Seen made by threads that read the first byte without the lock, after
    // everything the initializer wrote.
    __atomic_store_n(Made(guard), 1, __ATOMIC_RELEASE);
    ReleaseSRWLockExclusive(&guardLock);
    WakeAllConditionVariable(&guardDone);
}

// The initializer threw: the next thread to reach the static tries again.
extern "C" void __cxa_guard_abort(__guard* guard) noexcept {
    AcquireSRWLockExclusive(&guardLock);
    *Making(guard) = 0;
    ReleaseSRWLockExclusive(&guardLock);
    WakeAllConditionVariable(&guardDone);
}

}  // namespace __cxxabiv1
