#pragma once

class QMimeData;

// Whether clipboard content is marked as secret by the program that put it
// there (password managers do), so that it must not be read.
bool isSecretClipboardContent(const QMimeData *data);
