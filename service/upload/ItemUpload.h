#pragma once

#include <QString>

class DownloadHost;
class PlatformUpdates;

// The steps that bring the current shop's platform items in line with the local master data:
// stock quantities, prices and titles of the items whose SKUs are mapped to commodities. Each
// sends what differs from the mirror and, once the platform accepted it, writes the sent value
// into the mirror, so an unchanged row is not sent again.
class ItemUpload
{
public:
    ItemUpload(DownloadHost &host, PlatformUpdates &updates);

    // offset: the platform's stock is the local stock plus offset (never below 0). delistEmpty:
    // an item whose summed local stock is at most 0 is taken off sale (once per run).
    void stock(int offset, bool delistEmpty);
    void prices();
    void titles();

    // The summed local stock of the item's mapped SKUs is at most 0; false when it cannot be read.
    bool IsStockEmpty(const QString &numIid);

private:
    DownloadHost &m_host;
    PlatformUpdates &m_updates;
};
