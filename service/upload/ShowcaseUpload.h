#pragma once

class DownloadHost;
class PlatformUpdates;

// Puts the current shop's showcase list (tb_recommend) into the platform's showcase: the flags
// are refreshed from the platform first, then every listed item not yet in the showcase is added.
// When the refresh fails nothing is added: stale flags would push items already there.
class ShowcaseUpload
{
public:
    ShowcaseUpload(DownloadHost &host, PlatformUpdates &updates);

    void run();

private:
    DownloadHost &m_host;
    PlatformUpdates &m_updates;
};
