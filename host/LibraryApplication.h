#pragma once

#include <QObject>

// The library's application object: the owner of the forms and the data module
// that the start-up block creates and of the summaries shown modelessly.
// Deleting it frees whatever it still owns. There is one while the library is
// loaded.
class LibraryApplication : public QObject
{
    Q_OBJECT
public:
    LibraryApplication();
    ~LibraryApplication() override;
    Q_DISABLE_COPY(LibraryApplication)

    // The application object; nullptr before the start-up block and after unload.
    static LibraryApplication *instance();
};
