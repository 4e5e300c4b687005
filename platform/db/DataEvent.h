#pragma once

class Field;

// What a dataset tells its data sources.
struct DataEvent
{
    enum class Kind {
        ActiveChanged,   // opened or closed
        DataSetChanged,  // the records changed as a whole (open, refresh, cancel of updates...)
        Scrolled,        // another record became current
        FieldChanged,    // field's value changed in the current record
        RecordChanged,   // the current record's values changed (post, cancel)
        StateChanged,    // browse, edit, insert...
        RowAboutToBeInserted, // a record is about to be added at row
        RowInserted,          // a record was added at row
        RowAboutToBeRemoved,  // the record at row is about to be removed
        RowRemoved,           // the record at row was removed
        LayoutChanged,   // a field's caption, format or visibility changed
        UpdateRecord,    // a post is coming: controls write their pending text now
    };

    Kind kind = Kind::DataSetChanged;
    Field *field = nullptr;
    int row = -1;
};
