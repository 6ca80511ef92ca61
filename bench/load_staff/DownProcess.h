#pragma once

#include <QStringList>

// The `down` service beside the staff: its trade and refund download and its stock and shipping
// upload, run in turns against the fake platform until the finish file appears, then one last
// turn. Prints what the platform was told ("ship TID N", "qty NUM_IID:SKU_ID Q", "refund ID",
// "trade TID") and the service's red lines ("red N x TEXT") for the checks of the parent.
// args: FINISHFILE HOST PORT DBNAME USER.
int runDownProcess(const QStringList &args);
