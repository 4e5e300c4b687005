#include "ReplicationMode.h"

#include "platform/db/Query.h"

void reativaReplicacao(Query &any)
{
    try {
        Query q;
        q.setDatabase(&any.database());
        q.sql().setText(QStringLiteral("BEGIN\n  KOVRA.PKG_RPL.DISABLE_REPLICATION_MODE;\nEND;"));
        q.execSql();
    } catch (...) {
        // The block's own error is what the user must read.
    }
}

void execSemReplicacao(Query &block)
{
    try {
        block.execSql();
    } catch (...) {
        reativaReplicacao(block);
        throw;
    }
}
