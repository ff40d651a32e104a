#pragma once

#include "TestHttpServer.h"

// The pages the browser tests load, served by a TestHttpServer.
namespace BrowserTestPages {

// /bridge.html: calls CppCall("Echo", <its own query>) while loading and
// writes "answered:" and the answer into #out. /frame.html: /bridge.html in an iframe.
// /plain.html and /other.html: plain pages. /keys.html: a text field that
// records Enter. /tall.html: content taller than the view.
void install(TestHttpServer &server);

} // namespace BrowserTestPages
