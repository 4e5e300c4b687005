#pragma once

#include <libpq-fe.h>

// The functions of the libpq that Qt's PostgreSQL driver loaded, found once:
// the library does not link libpq itself (a host on another database lacks
// it). Only the database layer's own sources include this header, they alone
// see libpq's.
struct Libpq
{
    // A result's cells and columns.
    char *(*getvalue)(const PGresult *, int, int) = nullptr;
    int (*getisnull)(const PGresult *, int, int) = nullptr;
    int (*getlength)(const PGresult *, int, int) = nullptr;
    int (*ntuples)(const PGresult *) = nullptr;
    int (*nfields)(const PGresult *) = nullptr;
    char *(*fname)(const PGresult *, int) = nullptr;
    Oid (*ftype)(const PGresult *, int) = nullptr;
    int (*fmod)(const PGresult *, int) = nullptr;
    int (*fsize)(const PGresult *, int) = nullptr;
    unsigned char *(*unescapeBytea)(const unsigned char *, size_t *) = nullptr;
    void (*freemem)(void *) = nullptr;

    // A result's outcome.
    ExecStatusType (*resultStatus)(const PGresult *) = nullptr;
    char *(*resultErrorField)(const PGresult *, int) = nullptr;
    char *(*resultErrorMessage)(const PGresult *) = nullptr;
    void (*clear)(PGresult *) = nullptr;

    // The connection, and pipeline mode (libpq 14 and later).
    PGTransactionStatusType (*transactionStatus)(const PGconn *) = nullptr;
    ConnStatusType (*status)(const PGconn *) = nullptr;
    char *(*errorMessage)(const PGconn *) = nullptr;
    int (*sendQueryParams)(PGconn *, const char *, int, const Oid *, const char *const *, const int *, const int *,
                           int) = nullptr;
    PGresult *(*getResult)(PGconn *) = nullptr;
    int (*enterPipelineMode)(PGconn *) = nullptr;
    int (*exitPipelineMode)(PGconn *) = nullptr;
    int (*pipelineSync)(PGconn *) = nullptr;
    PGpipelineStatus (*pipelineStatus)(const PGconn *) = nullptr;

    // What was found: every cell accessor a reader of the driver's results
    // uses; everything a pipeline uses.
    bool cells = false;
    bool pipeline = false;

    // Asked only once the driver holds a connection or handed a result: by
    // then it has loaded libpq. Found at the first call; the reference to the
    // library stays, so that the functions outlive any unloading of the driver.
    static const Libpq &get();

private:
    Libpq();
};
