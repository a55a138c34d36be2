/*
 * Answers screen readers about a window's client area without touching the window's own data from
 * the reader's thread. Each IAccessible call checks its pointers, fills an AccessibleQuery and
 * hands it to Ask, which sends it to the window and returns the result found in it.
 * AnswerGetObject makes an object on the first request for a window, records it in HandedOut and
 * reuses it for later requests. RetireAccessible and RetireAllAccessibles clear the object's
 * handle, after which its calls report RPC_E_DISCONNECTED. The list owns one reference to each
 * object, so an object lives at least as long as it is listed.
 */
#include "access/ShelfAccessible.h"

#include <oleacc.h>

#include <atomic>
#include <new>
#include <vector>

#include "access/AccessibleQuery.h"
#include "core/PrivateMessages.h"

namespace {

// A question to a window of another thread waits no longer than this.
constexpr UINT kQueryTimeoutMs = 5000;

// Gives a new BSTR that the caller owns, or null when memory runs out. With -1 as the source
// length the count includes the terminator: "Dock" measures 5, so 4 characters are asked for, and
// SysAllocStringLen adds the room for the terminator that the second conversion writes. Empty text
// measures 1 and gives an empty BSTR.
BSTR Wide(const char* text) {
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0) return SysAllocString(L"");
    BSTR wide = SysAllocStringLen(nullptr, static_cast<UINT>(length - 1));
    if (wide) MultiByteToWideChar(CP_ACP, 0, text, -1, wide, length);
    return wide;
}

// Leaves target as VT_EMPTY for kNoElement, which is how a reader is told there is none.
// VariantInit does not free earlier contents, so target must be an out parameter and not a variant
// that owns something.
void SetElement(VARIANT* target, long element) {
    VariantInit(target);
    if (element == kNoElement) return;
    target->vt = VT_I4;
    target->lVal = element;
}

// One object serves the window and all its icons, which are told apart by the number in the child
// VARIANT. It keeps nothing but the reference count and the handle, so the answers come fresh from
// the window at each call.
class ShelfAccessible final : public IAccessible {
public:
    explicit ShelfAccessible(HWND window) : window_(window) {}
    ShelfAccessible(const ShelfAccessible&) = delete;
    ShelfAccessible& operator=(const ShelfAccessible&) = delete;

    HWND Window() const { return window_.load(); }
    // The window is gone: every call answers RPC_E_DISCONNECTED from now on.
    void Disconnect() { window_.store(nullptr); }
    // Someone besides the list of objects handed out holds it: a reader, or
    // the system's stub that serves readers in other processes.
    bool Held() const { return references_.load() > 1; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // IAccessible derives from IDispatch and that from IUnknown, so the one pointer serves all
        // three and keeps the identity COM asks of IUnknown.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is taken into a local because no member may be read once the object has
        // deleted itself.
        LONG left = --references_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: clients use the interface's own methods.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return Gone() ? RPC_E_DISCONNECTED : S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return Unsupported();
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return Unsupported(); }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return Unsupported();
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        // The handle is read once, so the window checked is the one used even if Disconnect runs
        // in between.
        HWND window = Window();
        if (!Alive(window)) return RPC_E_DISCONNECTED;
        // The parent is the system's standard object for the whole window, of which the client
        // area is a part. No query is sent for it.
        return CreateStdAccessibleObject(window, OBJID_WINDOW, IID_IDispatch, reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        AccessibleQuery query;
        query.ask = AccessibleAsk::ChildCount;
        HRESULT result = Ask(query);
        if (result == S_OK) *count = query.number;
        return result;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** element) override {
        if (!element) return E_POINTER;
        *element = nullptr;
        AccessibleQuery query;
        query.ask = AccessibleAsk::ChildCount;
        HRESULT result = Ask(query);
        if (result != S_OK) return result;
        // With 3 children, 1 to 3 pass and give S_FALSE, while 0 and 4 are refused: the object
        // itself is not its own child.
        if (child.vt != VT_I4 || child.lVal < 1 || child.lVal > query.number) return E_INVALIDARG;
        // Every child is a simple element of this object.
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return AskText(AccessibleAsk::Name, child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return NothingToTell(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return AskText(AccessibleAsk::Description, child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return AskNumber(AccessibleAsk::Role, child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return AskNumber(AccessibleAsk::State, child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return NothingToTell(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        // The topic number is optional here, but a null file is refused with E_POINTER by
        // NothingToTell.
        if (topic) *topic = 0;
        return NothingToTell(child, file);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return NothingToTell(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus) return E_POINTER;
        VariantInit(focus);
        AccessibleQuery query;
        query.ask = AccessibleAsk::Focus;
        HRESULT result = Ask(query);
        if (result == S_OK) SetElement(focus, query.number);
        // An answered query that names no element becomes S_FALSE with focus left VT_EMPTY;
        // failures pass through unchanged.
        return result == S_OK && query.number == kNoElement ? S_FALSE : result;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (!selection) return E_POINTER;
        VariantInit(selection);
        if (Gone()) return RPC_E_DISCONNECTED;
        // Icons are pressed, never selected.
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return AskText(AccessibleAsk::DefaultAction, child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        AccessibleQuery query;
        query.ask = AccessibleAsk::Select;
        query.flags = flags;
        // Only the VARIANT's type is checked here. Whether the number names an element is for the
        // answer to the query to say.
        if (!ElementOf(child, query)) return E_INVALIDARG;
        return Ask(query);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        // All four pointers are checked before any is written, so a refused call changes nothing.
        if (!left || !top || !width || !height) return E_POINTER;
        *left = *top = *width = *height = 0;
        AccessibleQuery query;
        query.ask = AccessibleAsk::Location;
        if (!ElementOf(child, query)) return E_INVALIDARG;
        HRESULT result = Ask(query);
        // The answer is a rectangle with edges, but the reader wants a size: left 100 and right
        // 148 give a width of 48.
        if (result != S_OK) return result;
        *left = query.rect.left;
        *top = query.rect.top;
        *width = query.rect.right - query.rect.left;
        *height = query.rect.bottom - query.rect.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (!end) return E_POINTER;
        VariantInit(end);
        AccessibleQuery query;
        query.ask = AccessibleAsk::Navigate;
        query.flags = direction;
        if (!ElementOf(start, query)) return E_INVALIDARG;
        HRESULT result = Ask(query);
        if (result == S_OK) SetElement(end, query.number);
        return result == S_OK && query.number == kNoElement ? S_FALSE : result;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        if (!child) return E_POINTER;
        VariantInit(child);
        AccessibleQuery query;
        query.ask = AccessibleAsk::HitTest;
        query.point = {left, top};
        HRESULT result = Ask(query);
        if (result == S_OK) SetElement(child, query.number);
        return result == S_OK && query.number == kNoElement ? S_FALSE : result;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        AccessibleQuery query;
        query.ask = AccessibleAsk::DoDefaultAction;
        if (!ElementOf(child, query)) return E_INVALIDARG;
        return Ask(query);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return Unsupported(); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return Unsupported(); }

private:
    // Private, so that the object can be neither deleted from outside nor put on the stack:
    // Release is the one way it ends.
    ~ShelfAccessible() = default;

    // A window of this plugin still standing: the handle could by now name
    // another window, which is never asked.
    static bool Alive(HWND window) {
        if (!window || !IsWindow(window)) return false;
        // Stays 0 if the window vanishes after IsWindow, and so matches no process of ours.
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        return process == GetCurrentProcessId();
    }

    bool Gone() const { return !Alive(Window()); }

    // What no element here does, which still tells that the window is gone.
    HRESULT Unsupported() const { return Gone() ? RPC_E_DISCONNECTED : E_NOTIMPL; }

    static bool ElementOf(const VARIANT& child, AccessibleQuery& query) {
        if (child.vt != VT_I4) return false;
        query.child = child.lVal;
        return true;
    }

    // Sends the address of the caller's query as the LPARAM, and the window writes its answer into
    // that same query. The address means something only within this process, which Alive has
    // checked. A window that answers without setting a result leaves the DISP_E_MEMBERNOTFOUND the
    // query started with.
    HRESULT Ask(AccessibleQuery& query) const {
        HWND window = Window();
        if (!Alive(window)) return RPC_E_DISCONNECTED;
        DWORD_PTR answer = 0;
        // A zero return means the send failed or timed out. The answer is compared as well,
        // because a window procedure that does not know the message also returns, usually with 0,
        // and its query would be unfilled.
        if (!SendMessageTimeoutA(window, kAccessibleQuery, kAccessibleQueryTag, reinterpret_cast<LPARAM>(&query),
                                 SMTO_NORMAL, kQueryTimeoutMs, &answer) ||
            answer != static_cast<DWORD_PTR>(kAccessibleAnswered))
            return RPC_E_DISCONNECTED;
        return query.result;
    }

    HRESULT AskText(AccessibleAsk ask, const VARIANT& child, BSTR* text) const {
        if (!text) return E_POINTER;
        *text = nullptr;
        AccessibleQuery query;
        query.ask = ask;
        if (!ElementOf(child, query)) return E_INVALIDARG;
        HRESULT result = Ask(query);
        if (result != S_OK) return result;
        *text = Wide(query.text);
        return *text ? S_OK : E_OUTOFMEMORY;
    }

    // On every failure past the null check number is left VT_EMPTY, so the caller has nothing to
    // free.
    HRESULT AskNumber(AccessibleAsk ask, const VARIANT& child, VARIANT* number) const {
        if (!number) return E_POINTER;
        VariantInit(number);
        AccessibleQuery query;
        query.ask = ask;
        if (!ElementOf(child, query)) return E_INVALIDARG;
        HRESULT result = Ask(query);
        if (result == S_OK) SetElement(number, query.number);
        return result;
    }

    // Properties no element here has: a valid element answers S_FALSE.
    HRESULT NothingToTell(const VARIANT& child, BSTR* text) const {
        if (!text) return E_POINTER;
        *text = nullptr;
        AccessibleQuery query;
        query.ask = AccessibleAsk::ChildCount;
        HRESULT result = Ask(query);
        if (result != S_OK) return result;
        // Unlike get_accChild, 0 is accepted, since the object itself may be asked too: with 3
        // children, 0 to 3 are valid.
        if (child.vt != VT_I4 || child.lVal < 0 || child.lVal > query.number) return E_INVALIDARG;
        return S_FALSE;
    }

    // Starts at 1, the reference that the list of objects handed out holds.
    std::atomic<LONG> references_{1};
    // Atomic because the windows' thread clears it while a reader's call may be reading it on
    // another.
    std::atomic<HWND> window_;
};

// The objects handed out, with the one reference each that this list holds.
// An object whose window is gone stays connected, so that a reader's calls
// still reach it and hear RPC_E_DISCONNECTED from it: those to a stub
// disconnected under the reader are answered by the RPC layer, and not so
// (Wine's says the interface is unknown, once no other object of it is
// connected). It stays until no one else holds it, or the plugin ends.
// Only the windows' thread changes the list.
std::vector<ShelfAccessible*>& HandedOut() {
    static std::vector<ShelfAccessible*> objects;
    return objects;
}

// The order matters: the handle is cleared first, so a call arriving during the disconnect already
// hears RPC_E_DISCONNECTED, and the list's reference goes last, since it keeps the object alive
// through CoDisconnectObject.
void Retire(ShelfAccessible* object) {
    object->Disconnect();
    CoDisconnectObject(static_cast<IAccessible*>(object), 0);
    object->Release();
}

}  // namespace

LRESULT AnswerGetObject(HWND window, WPARAM wParam, LPARAM lParam) {
    // OBJID_CLIENT is a negative 32-bit number, and in a 64-bit process lParam may arrive without
    // its sign extended, so only the low 32 bits are compared.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT) return DefWindowProcA(window, WM_GETOBJECT, wParam, lParam);
    ShelfAccessible* object = nullptr;
    // A retired object has a null handle and never matches, so a new window that gets an old
    // handle's value gets an object of its own.
    for (ShelfAccessible* made : HandedOut())
        if (made->Window() == window) object = made;
    if (!object) {
        object = new (std::nothrow) ShelfAccessible(window);
        if (!object) return 0;
        HandedOut().push_back(object);
    }
    LRESULT answer = LresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(object));
    // A negative value is a failed HRESULT, and 0 tells the asker that there is no object. The
    // object stays listed for the next request.
    return answer < 0 ? 0 : answer;
}

// Works in two passes: the first disconnects this window's object, the second sweeps the whole
// list, so objects of windows that ended earlier go too once their readers have let go.
void RetireAccessible(HWND window) {
    auto& objects = HandedOut();
    for (ShelfAccessible* object : objects)
        if (object->Window() == window) object->Disconnect();
    // An object without a window that no one else holds can never be
    // reached again.
    for (size_t n = 0; n < objects.size();) {
        ShelfAccessible* object = objects[n];
        // The index moves on only past an object that stays. After an erase the next object has
        // slid into place n, and stepping on would skip it.
        if (object->Window() || object->Held()) {
            ++n;
            continue;
        }
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(n));
        // Held was false, so this was the last reference and the object is deleted here; it had to
        // leave the list first.
        object->Release();
    }
}

void RetireAllAccessibles() {
    std::vector<ShelfAccessible*> objects;
    // The list is emptied before any object is retired, so whatever reaches HandedOut meanwhile
    // cannot change the vector being walked.
    objects.swap(HandedOut());
    for (ShelfAccessible* object : objects) Retire(object);
}

// Starts from "valid, but nowhere to go", so a step off either end is S_OK with kNoElement, which
// accNavigate turns into S_FALSE. Refusals keep kNoElement and change only the result.
void AnswerNavigation(AccessibleQuery& query, long count) {
    query.result = S_OK;
    query.number = kNoElement;
    const long from = query.child;
    if (from < 0 || from > count) {
        query.result = E_INVALIDARG;
        return;
    }
    long to = kNoElement;
    switch (query.flags) {
        case NAVDIR_FIRSTCHILD:
        case NAVDIR_LASTCHILD:
            // Only the object itself has children to go to.
            if (from != CHILDID_SELF) {
                query.result = E_INVALIDARG;
                return;
            }
            // Among 4 children the first is 1 and the last 4; with none, the answer stays
            // kNoElement.
            if (count > 0) to = query.flags == NAVDIR_FIRSTCHILD ? 1 : count;
            break;
        case NAVDIR_NEXT:
        case NAVDIR_RIGHT:
        case NAVDIR_DOWN:
            // Of 4 children, 2 leads to 3 and 4 leads nowhere. The object itself has no neighbours
            // in the row, so it is excluded, or 0 would step to 1.
            if (from != CHILDID_SELF && from < count) to = from + 1;
            break;
        case NAVDIR_PREVIOUS:
        case NAVDIR_LEFT:
        case NAVDIR_UP:
            if (from != CHILDID_SELF && from > 1) to = from - 1;
            break;
        default:
            query.result = E_INVALIDARG;
            return;
    }
    query.number = to;
}
