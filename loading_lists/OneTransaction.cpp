#include "OneTransaction.h"

#include "platform/db/Database.h"

void inOneTransaction(const std::function<void()> &work)
{
    Database &db = Database::byName(QStringLiteral("Data_Base"));
    if (db.inTransaction()) {
        work();
        return;
    }
    db.startTransaction();
    try {
        work();
        db.commit();
    } catch (...) {
        if (db.inTransaction()) {
            try {
                db.rollback();
            } catch (...) {
                // The connection went with the failure: the server undid the work.
            }
        }
        throw;
    }
}
