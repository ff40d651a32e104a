#pragma once

// Prepares the process for Qt WebEngine; must run before the first profile,
// page or view exists. Chromium refuses to start its sandbox as root (CI,
// containers), so for root the sandbox is switched off. Pages of one site
// share a renderer process (--process-per-site).
void prepareWebEngineProcess();
