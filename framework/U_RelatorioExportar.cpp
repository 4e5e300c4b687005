/*
 * Asks for a format and a path and hands the export to a print form that the dialog owns.
 * FormCreate puts that form into the global F_Print_Form5 and remembers what was there,
 * B_LocalizaClick calls its exporters, and FormDestroy restores the global. ppRelatorio and
 * Q_Registro are only read here, neither assigned nor freed.
 */
#include "U_RelatorioExportar.h"

#include "C_Print_Form5.h"

#include "platform/core/Errors.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TF_RelatorioExportar *F_RelatorioExportar = nullptr;

TF_RelatorioExportar::TF_RelatorioExportar(QObject *owner) : TF_Consult_Form5(owner)
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    // The base form's button is relabelled rather than replaced, so saving goes through the
    // B_LocalizaClick override.
    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    b_detalhe->hide();
    b_imprime->hide();

    auto *content = new QWidget(this);
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(8, 8, 8, 8);
    Label1 = new QLabel(QStringLiteral("Caminho"), content);
    Label1->setObjectName(QStringLiteral("Label1"));
    caminho = new QLineEdit(content);
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setMinimumWidth(300);
    b_arquivo = new QToolButton(content);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setText(QStringLiteral("..."));
    b_arquivo->setFocusPolicy(Qt::NoFocus);
    Label2 = new QLabel(QStringLiteral("Formato"), content);
    Label2->setObjectName(QStringLiteral("Label2"));
    cxComboFormaExportar = new QComboBox(content);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    // These texts also serve as keys: FormShow looks up "Excel" and B_LocalizaClick compares the
    // current text, so a renamed item must be renamed there too.
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    Label1->setBuddy(caminho);
    Label2->setBuddy(cxComboFormaExportar);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(caminho, 0, 1);
    grid->addWidget(b_arquivo, 0, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cxComboFormaExportar, 1, 1);
    formLayout()->addWidget(content);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    // The suffix is added only to a name picked in the dialog; a path typed into the box reaches
    // the Excel export unchanged.
    SaveDialog1->setDefaultSuffix(QStringLiteral("xlsx"));

    connectGuarded(b_arquivo, &QAbstractButton::clicked, this, [this] { b_arquivoClick(b_arquivo); });
}

TF_RelatorioExportar::~TF_RelatorioExportar() = default;

void TF_RelatorioExportar::FormCreate(QObject *Sender)
{
    TF_Consult_Form5::FormCreate(Sender);
    // Must come before createForm overwrites the global. The QPointer turns null if that form is
    // deleted meanwhile, so FormDestroy cannot restore a dangling pointer.
    m_previousPrintForm = F_Print_Form5;
    createForm(this, F_Print_Form5);
}

void TF_RelatorioExportar::FormShow(QObject *Sender)
{
    TF_Consult_Form5::FormShow(Sender);
    cxComboFormaExportar->setCurrentIndex(cxComboFormaExportar->findText(QStringLiteral("Excel")));
}

void TF_RelatorioExportar::FormDestroy(QObject *Sender)
{
    // The owner test leaves the global alone when it now holds a form that is not this dialog's.
    if (F_Print_Form5 && F_Print_Form5->owner() == this) {
        TF_Print_Form5 *form = F_Print_Form5;
        // The global is switched before the free, so code that runs during it does not reach the
        // dying form through F_Print_Form5.
        F_Print_Form5 = m_previousPrintForm.data();
        form->free();
    }
    TF_Consult_Form5::FormDestroy(Sender);
}

void TF_RelatorioExportar::b_arquivoClick(QObject *)
{
    if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty())
        caminho->setText(SaveDialog1->selectedFiles().constFirst());
}

void TF_RelatorioExportar::B_LocalizaClick(QObject *Sender)
{
    TF_Consult_Form5::B_LocalizaClick(Sender);
    const QString path = caminho->text();
    // Trimming serves the emptiness test alone: a path of blanks is refused, but an accepted path
    // keeps its spaces.
    if (path.trimmed().isEmpty()) {
        showMessage(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
                    QString(), MessageIcon::Information);
        caminho->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!F_Print_Form5)
        throw Error(QStringLiteral("O formulário de exportação não foi criado."));
    if (cxComboFormaExportar->currentText() == QLatin1String("PDF")) {
        if (!ppRelatorio)
            throw Error(QStringLiteral("Nenhum relatório para exportar."));
        // The PDF always ends in ".pdf", and a path typed with it keeps just the one.
        QString file = path;
        // Only the ending is tested, ignoring case: "lista.PDF" stays as it is, and "lista"
        // becomes "lista.pdf".
        if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            file += QLatin1String(".pdf");
        if (Q_Registro) {
            // rows is destroyed when this block ends, so exportar_pdf must be finished with it on
            // return.
            const QueryReportSource rows(*Q_Registro);
            F_Print_Form5->exportar_pdf(*ppRelatorio, &rows, file);
        } else {
            F_Print_Form5->exportar_pdf(*ppRelatorio, nullptr, file);
        }
    } else if (cxComboFormaExportar->currentText() == QLatin1String("Excel")) {
        F_Print_Form5->exportar_excel2(Q_Registro, path);
    }
}
