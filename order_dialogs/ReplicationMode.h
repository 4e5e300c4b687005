#pragma once

class Query;

// Writes that must not replicate to the other sites run between
// KOVRA.PKG_RPL.ENABLE_REPLICATION_MODE and DISABLE_REPLICATION_MODE inside
// their block. When the block fails half-way the switch would stay off for
// the rest of the session (on Oracle the package keeps its state; the block
// has no exception section because the stand-in's blocks take none), so the
// program closes the bracket itself and passes the block's error on. The
// clean-up never hides the block's own error.
void execSemReplicacao(Query &block);

// Closes the bracket: replication on again. Best effort, never throws.
void reativaReplicacao(Query &any);
