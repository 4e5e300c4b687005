/*
 * Looks up libpq's functions by name in the copy already loaded into the process and keeps them as
 * pointers in one shared table. Callers reach it through get() and must check cells or pipeline
 * before calling through a pointer of that group, since a failed look-up leaves null.
 */
#include "platform/db/Libpq.h"

#include <dlfcn.h>
#include <algorithm>
#include <iterator>
#include <type_traits>

Libpq::Libpq()
{
    // RTLD_NOLOAD yields a handle only when the library is already loaded. The handle is not
    // closed, which keeps the library, and so the pointers, in place.
    void *lib = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib)
        return;
    const auto take = [lib](auto &function, const char *name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(lib, name));
        return function != nullptr;
    };
    // Every look-up is made, whatever fails before it.
    const bool cellsFound[] = {take(getvalue, "PQgetvalue"), take(getisnull, "PQgetisnull"),
                               take(getlength, "PQgetlength"), take(ftype, "PQftype"),
                               take(nfields, "PQnfields"), take(fname, "PQfname"), take(fmod, "PQfmod"),
                               take(fsize, "PQfsize")};
    const bool pipelineFound[] = {take(ntuples, "PQntuples"), take(unescapeBytea, "PQunescapeBytea"),
                                  take(freemem, "PQfreemem"), take(resultStatus, "PQresultStatus"),
                                  take(resultErrorField, "PQresultErrorField"),
                                  take(resultErrorMessage, "PQresultErrorMessage"), take(clear, "PQclear"),
                                  take(transactionStatus, "PQtransactionStatus"), take(status, "PQstatus"),
                                  take(errorMessage, "PQerrorMessage"), take(sendQueryParams, "PQsendQueryParams"),
                                  take(getResult, "PQgetResult"), take(enterPipelineMode, "PQenterPipelineMode"),
                                  take(exitPipelineMode, "PQexitPipelineMode"), take(pipelineSync, "PQpipelineSync"),
                                  take(pipelineStatus, "PQpipelineStatus")};
    cells = std::all_of(std::begin(cellsFound), std::end(cellsFound), [](bool found) { return found; });
    // The pipeline group counts only when the cell functions were found too.
    pipeline = cells
        && std::all_of(std::begin(pipelineFound), std::end(pipelineFound), [](bool found) { return found; });
}

const Libpq &Libpq::get()
{
    // Built once, on the first call, so libpq must be loaded by then; a later load is not noticed.
    static const Libpq pq;
    return pq;
}
