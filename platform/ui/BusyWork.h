#pragma once

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

// Work the user waits for (a search, a drill-down's statements, a print that
// searches again). While it lives:
// - the busy cursor shows, from the first statement to the last;
// - the windows keep being painted while the server runs a statement;
// - nothing else runs meanwhile: the windows' timers wait until the work
//   has ended, and keys, clicks and close requests given during it are
//   dropped, so none reaches a control, the next window or a half-built screen;
// - after about two seconds a progress window on top of owner's window names
//   the step being run.
// Scopes nest: the outermost one holds the cursor and the progress window, an
// inner one only names its step. Use it around the statements only, never
// around a window the user works in (a preview, a question).
class BusyWork
{
public:
    explicit BusyWork(QWidget *owner, const QString &step = QString());
    ~BusyWork();
    BusyWork(const BusyWork &) = delete;
    BusyWork &operator=(const BusyWork &) = delete;

    // Names the step being run (shown in the progress window).
    void setStep(const QString &step);

    // The progress window while shown, else nullptr.
    static QProgressDialog *progressWindow();
    // True while a statement's round trip is waited for.
    static bool waiting();
    // How long the work runs before the progress window shows, in milliseconds.
    static constexpr int ProgressDelayMs = 2000;

private:
    class Outer;
    std::unique_ptr<Outer> m_outer; // only in the outermost scope
    QString m_previousStep;
};
