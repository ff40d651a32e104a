#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The desktop's window manager and accessibility services, as far as the
// address-bar reader needs them. One implementation per platform (Win32 and
// Active Accessibility on Windows, none elsewhere) and a fake in the tests.
//
// Texts marked "ANSI" are bytes in the platform's 8-bit code page (the system
// ANSI code page on Windows; an implementation without one picks its own and
// says which). Wide texts are the platform's wide strings (UTF-16 on Windows).
// No Qt here: the Windows side is compiled with MinGW alone.

// An opaque window handle; kNoWindow is none.
using WindowHandle = std::uintptr_t;
constexpr WindowHandle kNoWindow = 0;

class AccessibleElement;

// The children of one accessible object, taken one after the other.
class AccessibleChildWalk
{
public:
    virtual ~AccessibleChildWalk() = default;

    // The number of children that the object reports.
    virtual int count() const = 0;
    // The child at the next position (1 on the first call), or nullptr when
    // the object gives nothing for it.
    virtual std::unique_ptr<AccessibleElement> next() = 0;
};

// An element of an accessibility tree: an accessible object of its own, or a
// simple child that exists only as a number within its parent object.
class AccessibleElement
{
public:
    virtual ~AccessibleElement() = default;

    // Whether the element is an object of its own; only objects have children.
    virtual bool isObject() const = 0;
    virtual std::unique_ptr<AccessibleChildWalk> children() = 0;

    // Empty when the element has no name.
    virtual std::wstring name() = 0;
    // Nothing when the value cannot be read.
    virtual std::optional<std::wstring> value() = 0;
    // ANSI, worded in the system's language.
    virtual std::string roleText() = 0;
    // ANSI, the words of the element's state, as the system's language words
    // them, joined with ",".
    virtual std::string stateText() = 0;
    // The window the element belongs to; kNoWindow when none.
    virtual WindowHandle window() = 0;
};

class BrowserWindows
{
public:
    virtual ~BrowserWindows() = default;

    // kNoWindow when no window is in the foreground.
    virtual WindowHandle foregroundWindow() = 0;
    // ANSI, at most 128 characters.
    virtual std::string className(WindowHandle window) = 0;
    // The first child of parent with that class name and, when a title is
    // given, exactly that title (the empty title only matches untitled
    // windows). With kNoWindow as parent, the first such top-level window.
    // kNoWindow when there is none. Both texts ANSI.
    virtual WindowHandle findChild(WindowHandle parent, const std::string &className,
                                   const std::optional<std::string> &title) = 0;
    // The window after this one among its siblings; kNoWindow when none.
    virtual WindowHandle nextSibling(WindowHandle window) = 0;
    // What the window answers when asked for its text (for an edit field, its
    // content), ANSI, at most maxChars characters. Empty when the window does
    // not answer or there is no window.
    virtual std::string windowText(WindowHandle window, std::size_t maxChars) = 0;
    // The window's title, ANSI, at most maxChars characters.
    virtual std::string windowTitle(WindowHandle window, std::size_t maxChars) = 0;

    // Brackets each use of the accessibility services. uninitializeCom() is
    // called only after initializeCom() returned true, and only once every
    // AccessibleElement and AccessibleChildWalk obtained since is gone.
    virtual bool initializeCom() = 0;
    virtual void uninitializeCom() = 0;
    // The accessible object of the window itself; nullptr when it has none.
    virtual std::unique_ptr<AccessibleElement> accessibleObject(WindowHandle window) = 0;

    virtual std::string toAnsi(const std::wstring &text) = 0;
    virtual std::wstring fromAnsi(const std::string &text) = 0;
};

// The services of the platform the program runs on; nullptr where it has none
// of this kind (everywhere but Windows).
std::unique_ptr<BrowserWindows> createPlatformBrowserWindows();
