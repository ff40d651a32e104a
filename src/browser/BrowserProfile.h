#pragma once

class QWebEngineProfile;

// The one persistent browser profile of the client: cookies, storage and
// cache under the settings folder, shared by every page as the system's
// browser control shared them, and the script that gives every frame
// window.external.CppCall.
namespace BrowserProfile {

// Created on first use (after prepareWebEngineProcess()).
QWebEngineProfile *instance();

// Deletes the profile. Every page must be gone by then; the application
// calls it after its windows are destroyed and before the application object
// is. It also runs, if still needed, when the application object is
// destroyed.
void release();

} // namespace BrowserProfile
