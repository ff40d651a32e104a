#pragma once

#include <optional>
#include <string>

class BrowserWindows;

// The address shown by the web browser in the foreground window. The browser
// is recognised by the class of its frame window; the address is read from its
// address field, or for Firefox found in its accessibility tree, and cut
// before its first lone "/" (so that scheme and host remain). Nothing when the
// foreground window is no known browser or Firefox's tree holds no page
// address; otherwise a string, empty when the browser's windows differ from
// the expected ones. For one browser (Opera) the result is the frame's title.
std::optional<std::wstring> readBrowserAddress(BrowserWindows &windows);

// readBrowserAddress() on the services of this platform; always nothing where
// there are none (everywhere but Windows).
std::optional<std::wstring> readForegroundBrowserAddress();

// The text up to its first "/" that has no "/" directly before or after it;
// runs of two or more slashes are kept whole. "http://host/path" gives
// "http://host"; "/path" gives "".
std::string cutBeforeLoneSlash(const std::string &text);
