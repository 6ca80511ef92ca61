/*
 * Maps the option number N of the down_N settings to the matching flag or time window, so that
 * callers can loop over options by number. A number without an entry gets a fallback: a dummy flag
 * or nullptr.
 */
#include "service/download/DownloadHost.h"

namespace {

bool &dummyFlag()
{
    static bool unused = false;
    // Cleared on each call, so that a value written through an earlier out-of-range reference does
    // not show up in this lookup.
    unused = false;
    return unused;
}

} // namespace

bool &DownloadOptions::flag(int n)
{
    switch (n) {
    case 1: return down_1;
    case 2: return down_2;
    case 3: return down_3;
    case 4: return down_4;
    case 5: return down_5;
    case 6: return down_6;
    case 7: return down_7;
    case 8: return down_8;
    case 9: return down_9;
    case 10: return down_10;
    case 11: return down_11;
    case 12: return down_12;
    case 13: return down_13;
    case 14: return down_14;
    case 15: return down_15;
    case 16: return down_16;
    case 17: return down_17;
    default: return dummyFlag();
    }
}

bool DownloadOptions::flag(int n) const
{
    return const_cast<DownloadOptions *>(this)->flag(n);
}

DownloadWindow *DownloadOptions::window(int n)
{
    switch (n) {
    case 1: return &window_1;
    case 2: return &window_2;
    case 3: return &window_3;
    case 4: return &window_4;
    case 5: return &window_5;
    case 6: return &window_6;
    case 7: return &window_7;
    case 8: return &window_8;
    case 9: return &window_9;
    case 13: return &window_13;
    case 14: return &window_14;
    default: return nullptr;
    }
}

const DownloadWindow *DownloadOptions::window(int n) const
{
    return const_cast<DownloadOptions *>(this)->window(n);
}

QList<int> DownloadOptions::windowedOptions()
{
    // Must match the cases of window(int); 10, 11, 12, 15, 16 and 17 have none.
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14};
}
