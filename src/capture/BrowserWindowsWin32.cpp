#include "BrowserWindowsWin32.h"

#include <windows.h>

#include <objbase.h>
#include <oleacc.h>
#include <oleauto.h>

#include <utility>
#include <vector>

namespace {

// GetClassNameA's buffer: class names of up to 128 characters.
constexpr int kClassNameBuffer = 129;
// The highest state bit that is worded.
constexpr DWORD kLastStateBit = 0x08000000;

HWND toHwnd(WindowHandle window)
{
    return reinterpret_cast<HWND>(window);
}

WindowHandle toHandle(HWND hwnd)
{
    return reinterpret_cast<WindowHandle>(hwnd);
}

// Owns one reference to a COM object.
template<typename T> class ComRef
{
public:
    ComRef() = default;
    // Takes over a reference that the caller holds.
    explicit ComRef(T *object)
        : m_object(object)
    {
    }
    ComRef(const ComRef &other)
        : m_object(other.m_object)
    {
        if (m_object)
            m_object->AddRef();
    }
    ComRef(ComRef &&other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    ComRef &operator=(ComRef &&other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ComRef &operator=(const ComRef &) = delete;
    ~ComRef()
    {
        if (m_object)
            m_object->Release();
    }

    T *get() const { return m_object; }
    T *operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T *m_object = nullptr;
};

// A VARIANT that is cleared when it goes.
struct OwnedVariant
{
    OwnedVariant() { VariantInit(&value); }
    ~OwnedVariant() { VariantClear(&value); }
    OwnedVariant(const OwnedVariant &) = delete;
    OwnedVariant &operator=(const OwnedVariant &) = delete;

    VARIANT value;
};

// A BSTR that is freed when it goes.
struct OwnedBstr
{
    OwnedBstr() = default;
    ~OwnedBstr() { SysFreeString(value); }
    OwnedBstr(const OwnedBstr &) = delete;
    OwnedBstr &operator=(const OwnedBstr &) = delete;

    BSTR value = nullptr;
};

// The child identifier argument of the IAccessible methods.
VARIANT childVariant(LONG child)
{
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = VT_I4;
    variant.lVal = child;
    return variant;
}

std::string ansiFromWide(const wchar_t *text, int length)
{
    if (length <= 0)
        return std::string();
    const int size = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string ansi(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, length, &ansi[0], size, nullptr, nullptr);
    return ansi;
}

std::wstring wideFromAnsi(const char *text, int length)
{
    if (length <= 0)
        return std::wstring();
    const int size = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    if (size <= 0)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, length, &wide[0], size);
    return wide;
}

std::string ansiFromBstr(BSTR text)
{
    if (!text)
        return std::string();
    return ansiFromWide(text, static_cast<int>(SysStringLen(text)));
}

std::string roleWords(DWORD role)
{
    const UINT length = GetRoleTextA(role, nullptr, 0);
    std::string words(length + 1, '\0');
    words.resize(GetRoleTextA(role, &words[0], length + 1));
    return words;
}

// Each set state bit worded, joined with ",".
std::string stateWords(DWORD state)
{
    std::string words;
    bool first = true;
    for (DWORD bit = 1; bit <= kLastStateBit; bit <<= 1) {
        if (!(state & bit))
            continue;
        const UINT length = GetStateTextA(bit, nullptr, 0);
        std::string word(length + 1, '\0');
        word.resize(GetStateTextA(bit, &word[0], length + 1));
        if (!first)
            words += ',';
        words += word;
        first = false;
    }
    return words;
}

class Win32AccessibleElement : public AccessibleElement
{
public:
    // child: CHILDID_SELF for the object itself, or the number of a simple
    // child within object.
    Win32AccessibleElement(ComRef<IAccessible> object, LONG child)
        : m_object(std::move(object))
        , m_child(child)
    {
    }

    bool isObject() const override { return m_child == CHILDID_SELF; }
    std::unique_ptr<AccessibleChildWalk> children() override;

    std::wstring name() override
    {
        OwnedBstr text;
        if (FAILED(m_object->get_accName(childVariant(m_child), &text.value)) || !text.value)
            return std::wstring();
        return std::wstring(text.value, SysStringLen(text.value));
    }

    std::optional<std::wstring> value() override
    {
        OwnedBstr text;
        if (FAILED(m_object->get_accValue(childVariant(m_child), &text.value)) || !text.value)
            return std::nullopt;
        return std::wstring(text.value, SysStringLen(text.value));
    }

    std::string roleText() override
    {
        OwnedVariant role;
        if (FAILED(m_object->get_accRole(childVariant(m_child), &role.value)))
            return std::string();
        if (role.value.vt == VT_I4)
            return roleWords(static_cast<DWORD>(role.value.lVal));
        if (role.value.vt == VT_BSTR)
            return ansiFromBstr(role.value.bstrVal);
        return std::string();
    }

    std::string stateText() override
    {
        OwnedVariant state;
        if (FAILED(m_object->get_accState(childVariant(m_child), &state.value)))
            return std::string();
        if (state.value.vt == VT_I4)
            return stateWords(static_cast<DWORD>(state.value.lVal));
        if (state.value.vt == VT_BSTR)
            return ansiFromBstr(state.value.bstrVal);
        return std::string();
    }

    // A simple child belongs to the window of its parent object.
    WindowHandle window() override
    {
        HWND hwnd = nullptr;
        if (FAILED(WindowFromAccessibleObject(m_object.get(), &hwnd)))
            return kNoWindow;
        return toHandle(hwnd);
    }

private:
    ComRef<IAccessible> m_object;
    LONG m_child;
};

// Takes the children from the object's IEnumVARIANT when it has one, else by
// position with get_accChild.
class Win32AccessibleChildWalk : public AccessibleChildWalk
{
public:
    explicit Win32AccessibleChildWalk(ComRef<IAccessible> parent)
        : m_parent(std::move(parent))
    {
        IEnumVARIANT *enumerator = nullptr;
        if (SUCCEEDED(
                m_parent->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void **>(&enumerator)))
            && enumerator) {
            m_enumerator = ComRef<IEnumVARIANT>(enumerator);
            m_enumerator->Reset();
        }
        LONG count = 0;
        if (SUCCEEDED(m_parent->get_accChildCount(&count)) && count > 0)
            m_count = static_cast<int>(count);
    }

    int count() const override { return m_count; }

    std::unique_ptr<AccessibleElement> next() override
    {
        const LONG position = ++m_position;
        if (m_enumerator) {
            OwnedVariant item;
            ULONG fetched = 0;
            if (m_enumerator->Next(1, &item.value, &fetched) != S_OK || fetched != 1)
                return nullptr;
            if (item.value.vt == VT_I4)
                return simpleChild(item.value.lVal);
            if (item.value.vt == VT_DISPATCH)
                return fromDispatch(item.value.pdispVal, position);
            return simpleChild(position);
        }
        IDispatch *dispatch = nullptr;
        if (FAILED(m_parent->get_accChild(childVariant(position), &dispatch)))
            dispatch = nullptr;
        const ComRef<IDispatch> child(dispatch);
        return fromDispatch(child.get(), position);
    }

private:
    std::unique_ptr<AccessibleElement> simpleChild(LONG child)
    {
        return std::make_unique<Win32AccessibleElement>(m_parent, child);
    }

    // The child's own object when it has one, else the simple child.
    std::unique_ptr<AccessibleElement> fromDispatch(IDispatch *dispatch, LONG position)
    {
        IAccessible *object = nullptr;
        if (dispatch
            && SUCCEEDED(
                dispatch->QueryInterface(IID_IAccessible, reinterpret_cast<void **>(&object)))
            && object)
            return std::make_unique<Win32AccessibleElement>(ComRef<IAccessible>(object),
                                                            CHILDID_SELF);
        return simpleChild(position);
    }

    ComRef<IAccessible> m_parent;
    ComRef<IEnumVARIANT> m_enumerator;
    int m_count = 0;
    LONG m_position = 0;
};

std::unique_ptr<AccessibleChildWalk> Win32AccessibleElement::children()
{
    if (!isObject())
        return nullptr;
    return std::make_unique<Win32AccessibleChildWalk>(m_object);
}

} // namespace

WindowHandle BrowserWindowsWin32::foregroundWindow()
{
    return toHandle(GetForegroundWindow());
}

std::string BrowserWindowsWin32::className(WindowHandle window)
{
    char name[kClassNameBuffer] = {};
    const int length = GetClassNameA(toHwnd(window), name, kClassNameBuffer);
    return length > 0 ? std::string(name, static_cast<std::size_t>(length)) : std::string();
}

WindowHandle BrowserWindowsWin32::findChild(WindowHandle parent, const std::string &className,
                                            const std::optional<std::string> &title)
{
    return toHandle(FindWindowExA(toHwnd(parent), nullptr, className.c_str(),
                                  title ? title->c_str() : nullptr));
}

WindowHandle BrowserWindowsWin32::nextSibling(WindowHandle window)
{
    return toHandle(GetWindow(toHwnd(window), GW_HWNDNEXT));
}

std::string BrowserWindowsWin32::windowText(WindowHandle window, std::size_t maxChars)
{
    if (window == kNoWindow)
        return std::string();
    std::vector<char> buffer(maxChars + 1, '\0');
    SendMessageA(toHwnd(window), WM_GETTEXT, static_cast<WPARAM>(buffer.size()),
                 reinterpret_cast<LPARAM>(buffer.data()));
    buffer.back() = '\0';
    return std::string(buffer.data());
}

std::string BrowserWindowsWin32::windowTitle(WindowHandle window, std::size_t maxChars)
{
    std::vector<char> buffer(maxChars + 1, '\0');
    const int length =
        GetWindowTextA(toHwnd(window), buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
}

bool BrowserWindowsWin32::initializeCom()
{
    // S_FALSE (already initialised on this thread) must be balanced too.
    return SUCCEEDED(CoInitialize(nullptr));
}

void BrowserWindowsWin32::uninitializeCom()
{
    CoUninitialize();
}

std::unique_ptr<AccessibleElement> BrowserWindowsWin32::accessibleObject(WindowHandle window)
{
    IAccessible *object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(toHwnd(window), static_cast<DWORD>(OBJID_WINDOW),
                                          IID_IAccessible, reinterpret_cast<void **>(&object)))
        || !object)
        return nullptr;
    return std::make_unique<Win32AccessibleElement>(ComRef<IAccessible>(object), CHILDID_SELF);
}

std::string BrowserWindowsWin32::toAnsi(const std::wstring &text)
{
    return ansiFromWide(text.data(), static_cast<int>(text.size()));
}

std::wstring BrowserWindowsWin32::fromAnsi(const std::string &text)
{
    return wideFromAnsi(text.data(), static_cast<int>(text.size()));
}

std::unique_ptr<BrowserWindows> createPlatformBrowserWindows()
{
    return std::make_unique<BrowserWindowsWin32>();
}
