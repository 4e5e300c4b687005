/*
 * Lends one lazily created QPrinter to a new QPrintDialog on each run, so the settings chosen in
 * one run are there for the next.
 */
#include "platform/ui/PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

PrintDialog::PrintDialog(QObject *parent) : QObject(parent) {}

// Defined here because destroying the unique_ptr needs the complete QPrinter type, which the
// header only declares.
PrintDialog::~PrintDialog() = default;

QPrinter *PrintDialog::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return m_printer.get();
}

bool PrintDialog::execute(QWidget *parent)
{
    QPrintDialog dialog(printer(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, m_allowPageNumbers);
    // A PDF file is one of the printers.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}
