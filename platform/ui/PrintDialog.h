#pragma once

#include <QObject>

#include <memory>

class QPrinter;
class QWidget;

// A printer-choice dialog kept by a form for its print actions: it holds the
// printer settings between uses and shows the system's print dialog on demand.
class PrintDialog : public QObject
{
    Q_OBJECT
public:
    explicit PrintDialog(QObject *parent = nullptr);
    ~PrintDialog() override;

    // Whether the dialog offers a page range.
    bool allowPageNumbers() const { return m_allowPageNumbers; }
    void setAllowPageNumbers(bool allow) { m_allowPageNumbers = allow; }

    // The printer and its settings (created on first use).
    QPrinter *printer();

    // Shows the print dialog modally; true when the user confirmed.
    bool execute(QWidget *parent = nullptr);

private:
    std::unique_ptr<QPrinter> m_printer;
    bool m_allowPageNumbers = false;
};
