#pragma once

#include "ReportDocument.h"

class ReportDataSource;

// Lays a report out over the records of `data` (none when null), page by page:
// the page header, the title on the first page and the column header at the
// top of each page, group headers and footers where the group fields change,
// one detail band per record, the summary after the last record and the page
// footer at the bottom of each page. A band that does not fit in what is left
// of a page moves whole to the next one; only a band stretched by its memos
// splits, between two lines, when even a whole page cannot hold it. Page
// counts are filled in once all pages are known, so "page N of M" is right.
//
// Throws Error when an element or group names a field that `data` does not have.
ReportDocument layoutReport(const Report &report, const ReportDataSource *data);
