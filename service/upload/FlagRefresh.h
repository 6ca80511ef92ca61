#pragma once

#include <QString>

class DownloadHost;
class PagedFetch;

// Rebuilds local flags of the current shop from a platform list (the items in the showcase, the
// items on sale). The list is fetched whole first; only when every page came through are the
// shop's flags cleared and set again from it, in one transaction. A failed or stopped fetch
// leaves the flags as they were.
class FlagRefresh
{
public:
    // reset: the statement that clears the shop's flags, the nick bound as :nick. True when the
    // flags were rebuilt.
    static bool run(DownloadHost &host, PagedFetch &fetch, const QString &reset);
};
