/*
 * Builds a modal window around a ReportViewer and keeps its page box, zoom box and status line in
 * step with it. Tool bar actions call the viewer directly, and the viewer's signals write the page
 * number and status back. Typed pages go through goToTypedPage and zoom choices through applyZoom.
 * An event filter on the page box passes navigation keys to the viewer, so the box can hold the
 * focus while the user pages through the report.
 */
#include "PreviewDialog.h"

#include <QAction>
#include <QComboBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolBar>
#include <QVBoxLayout>

// applyZoom switches on these positions: 0 to 2 are fixed cases, and the entries after them must
// be a whole number with a percent sign, because their text is parsed.
QStringList PreviewDialog::zoomChoices()
{
    return {QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"), QStringLiteral("Tamanho Normal"),
            QStringLiteral("10%"),  QStringLiteral("25%"),  QStringLiteral("50%"),
            QStringLiteral("75%"),  QStringLiteral("100%"), QStringLiteral("150%")};
}

PreviewDialog::PreviewDialog(ReportDocument document, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_viewer = new ReportViewer(this);
    m_viewer->setObjectName(QStringLiteral("viewer"));

    auto *bar = new QToolBar(this);
    bar->addAction(QStringLiteral("&Sair"), this, &QDialog::reject)->setToolTip(QStringLiteral("Fechar a janela"));
    QAction *print = bar->addAction(QStringLiteral("&Imprime"), m_viewer, &ReportViewer::printWithDialog);
    print->setToolTip(QStringLiteral("Imprimir o relatório"));
    m_save = bar->addAction(QStringLiteral("Sal&var PDF"), m_viewer, &ReportViewer::savePdfWithDialog);
    m_save->setToolTip(QStringLiteral("Salvar o relatório em PDF"));
    bar->addSeparator();
    bar->addAction(QStringLiteral("<<"), m_viewer, &ReportViewer::firstPage)->setToolTip(QStringLiteral("Primeira página"));
    bar->addAction(QStringLiteral("<"), m_viewer, &ReportViewer::priorPage)->setToolTip(QStringLiteral("Página anterior"));
    bar->addAction(QStringLiteral(">"), m_viewer, &ReportViewer::nextPage)->setToolTip(QStringLiteral("Próxima página"));
    bar->addAction(QStringLiteral(">>"), m_viewer, &ReportViewer::lastPage)->setToolTip(QStringLiteral("Última página"));
    bar->addWidget(new QLabel(QStringLiteral(" Paginação "), bar));
    m_pageBox = new QLineEdit(bar);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setAlignment(Qt::AlignCenter);
    m_pageBox->setMaximumWidth(60);
    m_pageBox->setToolTip(QStringLiteral("Ir para a página ..."));
    m_pageBox->installEventFilter(this);
    bar->addWidget(m_pageBox);
    bar->addWidget(new QLabel(QStringLiteral(" Zoom "), bar));
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    m_zoomBox->setToolTip(QStringLiteral("Zoom"));
    m_zoomBox->addItems(zoomChoices());
    bar->addWidget(m_zoomBox);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLabel"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_viewer, 1);
    layout->addWidget(m_status);

    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    print->setShortcutContext(Qt::WindowShortcut);
    auto *toPageBox = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    connect(toPageBox, &QShortcut::activated, m_pageBox, [this] { m_pageBox->setFocus(Qt::ShortcutFocusReason); });
    auto *toZoomBox = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
    connect(toZoomBox, &QShortcut::activated, m_zoomBox, [this] { m_zoomBox->setFocus(Qt::ShortcutFocusReason); });

    // These connections are made before setDocument below, so whatever the viewer signals while it
    // takes the document already reaches the page box and the status line.
    connect(m_viewer, &ReportViewer::currentPageChanged, m_pageBox,
            [this](int page) { m_pageBox->setText(QString::number(page)); });
    connect(m_viewer, &ReportViewer::statusTextChanged, m_status, &QLabel::setText);
    connect(m_zoomBox, &QComboBox::activated, this, &PreviewDialog::applyZoom);
    connect(m_pageBox, &QLineEdit::returnPressed, this, &PreviewDialog::goToTypedPage);

    m_viewer->setDocument(std::move(document));
    // The range needs the page count, so the validator follows setDocument. The lower bound of 1
    // for the maximum keeps the range valid when there are no pages.
    m_pageBox->setValidator(new QIntValidator(1, std::max(1, m_viewer->pageCount()), m_pageBox));
    m_zoomBox->setCurrentIndex(0);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the zoom has
    // to be applied by hand.
    applyZoom(0);
    resize(900, 700);
}

PreviewDialog::~PreviewDialog() = default;

void PreviewDialog::setSaveVisible(bool visible)
{
    m_save->setVisible(visible);
}

void PreviewDialog::chooseZoom(const QString &choice)
{
    // The text must match an entry exactly; an unknown choice leaves the zoom as it is.
    const int index = m_zoomBox->findText(choice);
    if (index < 0)
        return;
    m_zoomBox->setCurrentIndex(index);
    applyZoom(index);
}

// The dialog lives on the stack and exec blocks until it closes, so the call returns only then.
// Page width needs no step of its own here, since the constructor already applies it.
void PreviewDialog::preview(ReportDocument document, QWidget *parent, ReportViewer::ZoomMode zoom, bool allowSave)
{
    PreviewDialog dialog(std::move(document), parent);
    dialog.setSaveVisible(allowSave);
    if (zoom == ReportViewer::ZoomMode::WholePage)
        dialog.chooseZoom(QStringLiteral("Página Inteira"));
    dialog.setWindowState(Qt::WindowMaximized);
    dialog.exec();
}

// Runs on Enter and when the box loses the focus. The validator holds back returnPressed for
// unacceptable text, but the loss of focus comes through the event filter, so the text may still
// be empty here. Writing back the viewer's current page replaces such text and shows where the
// viewer really ended up.
void PreviewDialog::goToTypedPage()
{
    bool ok = false;
    const int page = m_pageBox->text().toInt(&ok);
    if (ok)
        m_viewer->setCurrentPage(page);
    m_pageBox->setText(QString::number(m_viewer->currentPage()));
}

void PreviewDialog::applyZoom(int index)
{
    switch (index) {
    case 0:
        m_viewer->setZoomMode(ReportViewer::ZoomMode::PageWidth);
        break;
    case 1:
        m_viewer->setZoomMode(ReportViewer::ZoomMode::WholePage);
        break;
    case 2:
        m_viewer->setZoomPercent(100);
        break;
    default: {
        // For example "75%" becomes "75" and then 75.
        QString text = m_zoomBox->itemText(index);
        text.remove(QLatin1Char('%'));
        m_viewer->setZoomPercent(text.toInt());
        break;
    }
    }
    // After a choice the focus goes back to the page box, where the navigation keys work. The
    // constructor and preview also get here before the window is shown, when there is no focus to
    // move.
    if (isVisible())
        m_pageBox->setFocus(Qt::OtherFocusReason);
}

bool PreviewDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pageBox) {
        if (event->type() == QEvent::ShortcutOverride) {
            // The window's shortcuts win over the box's own Ctrl+Z (undo) and friends.
            auto *key = static_cast<QKeyEvent *>(event);
            const QKeyCombination combination = key->keyCombination();
            if (combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Z)
                || combination == QKeyCombination(Qt::ControlModifier, Qt::Key_G)
                || combination == QKeyCombination(Qt::ControlModifier, Qt::Key_P)) {
                // A line edit accepts this event for keys it uses itself, and the key then reaches
                // it as typing instead of firing the shortcut. Leaving the event ignored and
                // returning true keeps the box from seeing it.
                event->ignore();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Keys the viewer does not take fall through to the box as normal typing.
            if (m_viewer->handleNavigationKey(key->key(), key->modifiers()))
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            goToTypedPage();
        } else if (event->type() == QEvent::FocusIn) {
            // Queued because a mouse click gives the focus first and then places the cursor, which
            // would clear a selection made right away.
            QMetaObject::invokeMethod(m_pageBox, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}
