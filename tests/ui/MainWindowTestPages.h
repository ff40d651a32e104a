#pragma once

#include "TestHttpServer.h"

// The service pages a main window loads, served by a recording test server:
// the five tabs (the first with setUrl and a look-up box), an item page with
// a close link, and a second page for navigation.
void installMainWindowPages(TestHttpServer &server);
