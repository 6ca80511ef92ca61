#pragma once

class QUrl;

// Which addresses the updater may fetch from: the files it installs are run later, so they come
// over https with a certificate that checks out; plain http only from this machine's own
// 127.0.0.1, where the tests keep their update server. Applies to the manifest, every file and
// every redirect.
class UpdateUrlPolicy
{
public:
    static bool isAllowed(const QUrl &url);
};
