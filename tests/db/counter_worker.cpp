// Takes numbers from one counter key as a separate client process, printing one per line; an error
// goes to stderr with exit code 1.
// Usage: counter_worker PROVIDER SOURCE DBNAME USER KEY COUNT
#include "WorkerProcess.h"
#include "db/Counter.h"

int main(int argc, char **argv)
{
    WorkerProcess worker(argc, argv, 2);
    return worker.run({}, [&worker](const QSqlDatabase &db) {
        const int count = worker.argument(1).toInt();
        for (int i = 0; i < count; ++i)
            worker.out() << Counter::next(db, worker.argument(0)) << '\n';
    });
}
