/*
 * Runs a report-parameter dialog whose preview and print buttons go through replaceable handlers,
 * and exports a dataset or a report to a spreadsheet or PDF. The constructor builds the tool bar
 * and points the buttons at the virtual click methods; FormCreate then sets those handlers aside
 * and puts guarded wrappers in their place, so a click passes from button to wrapper to runGuarded
 * to the saved handler. Both buttons share one busy flag. Reports are laid out before they reach
 * the preview window or the PDF writer, while the spreadsheet exports read the query directly and
 * choose their writer by file suffix.
 */
#include "C_Print_Form5.h"

#include "FormToolBar.h"
#include "U_Preview.h"
#include "U_RelatorioExportar.h"

#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/SpreadsheetFormats.h"
#include "platform/report/XlsWriter.h"
#include "platform/report/XlsxWriter.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/KeyHandling.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>
#include <vector>

TF_Print_Form5 *F_Print_Form5 = nullptr;

int QueryReportSource::rowCount() const
{
    // A closed query counts as zero rows, so a report over it simply has no records.
    return m_query.isActive() ? m_query.recordCount() : 0;
}

int QueryReportSource::fieldCount() const
{
    return m_query.fieldCount();
}

QString QueryReportSource::fieldName(int field) const
{
    return m_query.field(field).name();
}

QVariant QueryReportSource::value(int row, int field) const
{
    return m_query.valueAt(row, field);
}

namespace {

SpeedButton *barButton(const QString &name, const QString &caption, const QString &hint, QWidget *parent)
{
    auto *button = new SpeedButton(name, caption, hint, parent);
    // Width 70 and height 26, the button size the constructor also passes to FormToolBar::create;
    // change both together.
    button->setFixedSize(70, 26);
    return button;
}

// Qt keeps override cursors on a stack, so each push needs exactly one pop. The destructor pops
// also when an export throws, and copying is deleted because a copy would pop twice.
class WaitCursorScope
{
public:
    explicit WaitCursorScope(Qt::CursorShape shape) { QApplication::setOverrideCursor(shape); }
    ~WaitCursorScope() { QApplication::restoreOverrideCursor(); }
    WaitCursorScope(const WaitCursorScope &) = delete;
    WaitCursorScope &operator=(const WaitCursorScope &) = delete;
};

// Frees the form held in a global and clears the global, however the scope ends.
template <class T>
class ReleaseOnExit
{
public:
    // Keeps a reference to the global, to clear it later, and a copy of the pointer it holds now,
    // to free that form even if the global changes meanwhile. The global must therefore be filled
    // before this object is made.
    explicit ReleaseOnExit(T *&global) : m_global(global), m_form(global) {}
    ~ReleaseOnExit()
    {
        // A global that has come to point at another form is left alone. Clearing comes before
        // free(), so code running during the release does not find the form through the global.
        if (m_global == m_form)
            m_global = nullptr;
        if (m_form)
            m_form->free();
    }
    ReleaseOnExit(const ReleaseOnExit &) = delete;
    ReleaseOnExit &operator=(const ReleaseOnExit &) = delete;

private:
    T *&m_global;
    T *m_form;
};

std::unique_ptr<SpreadsheetWriter> spreadsheetFor(const QString &fileName)
{
    // suffix() is the part after the last dot, compared without regard to case: "a.b.XLS" gets the
    // legacy writer, while "a.xlsx", "a.csv" and a name without a suffix get the XLSX one.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return std::make_unique<XlsWriter>(fileName);
    return std::make_unique<XlsxWriter>(fileName);
}

bool overwriteRefused(const QString &fileName)
{
    // The question appears only when the file exists, and anything but Yes counts as a refusal.
    return QFileInfo::exists(fileName)
        && showMessage(QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"),
                       QString(), MessageIcon::Warning, MessageButtons::YesNo)
        != ModalResult::Yes;
}

// Date formats of the spreadsheets: the short date, with the time where there is one.
struct DateFormats
{
    int date = 0;
    int dateTime = 0;

    // Asks the writer for both formats once, so the date cells reuse two ids instead of requesting
    // one each. The ids come from this writer and should be used only with it.
    explicit DateFormats(SpreadsheetWriter &out)
    {
        const FormatSettings &settings = FormatSettings::current();
        date = out.numberFormat(spreadsheetDateFormat(settings.shortDateFormat));
        dateTime = out.numberFormat(
            spreadsheetDateFormat(settings.shortDateFormat + QLatin1Char(' ') + settings.longTimeFormat));
    }

    // A time of exactly 00:00 is taken as no time: such a value shows the date alone, and one at
    // 14:30 shows both.
    int of(const QDateTime &value) const { return value.time() == QTime(0, 0) ? date : dateTime; }
};

} // namespace

TF_Print_Form5::TF_Print_Form5(QObject *owner) : Form(owner)
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    setDesignFont(this);

    m_formLayout = createStackLayout(this);

    // Fills the four panel members, ToolBar1 among them, so it has to run before the buttons below
    // are added to ToolBar1.
    FormToolBar::create(this, 37, 26, 70).assignTo(*this);
    m_formLayout->addWidget(Panel_ToolBar);

    B_Visualiza = barButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                            QStringLiteral("Exibir o relatório em vídeo"), this);
    ToolBar1->addControl(B_Visualiza);
    B_Imprime = barButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir o relatório"), this);
    ToolBar1->addControl(B_Imprime);
    B_Exportar = barButton(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"), QStringLiteral("Exportar"), this);
    // B_Exportar and B_Envia start hidden and get no click handler here; a screen that shows one
    // binds its click itself.
    B_Exportar->hide();
    ToolBar1->addControl(B_Exportar);
    B_Envia = barButton(QStringLiteral("B_Envia"), QStringLiteral("&Envia"), QStringLiteral("Enviar E-mail"), this);
    B_Envia->hide();
    ToolBar1->addControl(B_Envia);
    B_Sair = barButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), this);
    ToolBar1->addControl(B_Sair);
    ToolButton6 = ToolBar1->addDivider(QStringLiteral("ToolButton6"), 8);

    PrintDialog1 = new PrintDialog(this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
    PrintDialog1->setAllowPageNumbers(true);

    // The lambdas call virtual methods at click time, when the object is complete, so a screen's
    // override is reached although the handlers are stored while the base constructor is still
    // running.
    m_visualizaClick = [this](QObject *sender) { B_VisualizaClick(sender); };
    m_imprimeClick = [this](QObject *sender) { B_ImprimeClick(sender); };
    // The connection runs whatever m_visualizaClick holds at the click, not what it holds now.
    // This lets FormCreate swap the handlers without touching the signals.
    connectGuarded(B_Visualiza, &QAbstractButton::clicked, this, [this] { m_visualizaClick(B_Visualiza); });
    connectGuarded(B_Imprime, &QAbstractButton::clicked, this, [this] { m_imprimeClick(B_Imprime); });
    connectGuarded(B_Sair, &QAbstractButton::clicked, this, [this] { B_SairClick(B_Sair); });
    onCreate = [this](QObject *sender) { FormCreate(sender); };
    onShow = [this](QObject *sender) { FormShow(sender); };
    onKeyPress = [this](QChar &key) { FormKeyPress(this, key); };
}

TF_Print_Form5::~TF_Print_Form5() = default;

void TF_Print_Form5::FormCreate(QObject *)
{
    QCoreApplication::processEvents();
    // The present handlers are saved before the wrappers replace them, since the wrappers call the
    // saved copies. This must run once per form: a second run would save a wrapper as its own
    // target, and a click would then stop at the busy flag without doing any work. A screen that
    // overrides FormCreate has to call this version, or the buttons stay unguarded.
    EventoVisualizaFilho = m_visualizaClick;
    EventoImprimeFilho = m_imprimeClick;
    m_visualizaClick = [this](QObject *sender) { VisualizaFilhoClick(sender); };
    m_imprimeClick = [this](QObject *sender) { ImprimeFilhoClick(sender); };
    BotaoClicado = false;
}

void TF_Print_Form5::FormShow(QObject *) {}

void TF_Print_Form5::FormKeyPress(QObject *, QChar &Key)
{
    enterAsTab(*this, Key, EnterExclusions::editScreen());
}

void TF_Print_Form5::B_SairClick(QObject *)
{
    close();
}

void TF_Print_Form5::ToolButton6Click(QObject *)
{
    close();
}

void TF_Print_Form5::B_ConfiguraClick(QObject *)
{
    PrintDialog1->execute(this);
}

void TF_Print_Form5::B_VisualizaClick(QObject *) {}

void TF_Print_Form5::B_ImprimeClick(QObject *) {}

void TF_Print_Form5::VisualizaFilhoClick(QObject *Sender)
{
    runGuarded(EventoVisualizaFilho, Sender);
}

void TF_Print_Form5::ImprimeFilhoClick(QObject *Sender)
{
    runGuarded(EventoImprimeFilho, Sender);
}

// Runs one handler with both buttons locked. A click on print while a preview is running is
// dropped, not queued. Such a click can arrive whenever the handler lets events through, for
// instance by showing a modal window.
void TF_Print_Form5::runGuarded(const NotifyEvent &handler, QObject *Sender)
{
    // Stands before the busy check, so it happens for a dropped click too.
    setActiveControl(nullptr);
    if (BotaoClicado)
        return;
    BotaoClicado = true;
    // Clears the flag on a normal return and also when the handler throws; otherwise one failed
    // report would leave both buttons dead. It is created after the check above, so a dropped
    // click cannot clear the flag of the running one.
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{BotaoClicado};
    if (handler)
        handler(Sender);
}

void TF_Print_Form5::Preview(QObject *, const Report &report, const ReportDataSource *Data)
{
    // Laid out first: a report that cannot be laid out opens no window.
    TF_Preview::preview(this, layoutReport(report, Data));
}

// Decides the type of each cell from its displayed text, not from the field's type as
// exportar_excel2 does, so a text field showing 123 becomes a number cell. A first pass collects
// texts and widths, a second one writes. Errors pass to the caller.
void TF_Print_Form5::exportar_excel(Query *Q_Registro, const QString &caminho, int NumeroTotalColunas)
{
    if (!Q_Registro)
        throw Error(QStringLiteral("Nenhum dado para exportar."));
    // A refusal returns before any writer exists, so the present file stays as it is.
    if (overwriteRefused(caminho))
        return;
    WaitCursorScope wait(Qt::BusyCursor);

    // Zero or less means every field, and a larger limit is cut to the field count: with 8 fields,
    // 0 gives 8, 5 gives 5 and 20 gives 8.
    const int fields = NumeroTotalColunas > 0 ? qMin(NumeroTotalColunas, Q_Registro->fieldCount())
                                              : Q_Registro->fieldCount();
    const int records = Q_Registro->isActive() ? Q_Registro->recordCount() : 0;
    // Texts first: the widths must be known before the cells go out.
    std::vector<double> widths(size_t(fields), 8.43);
    // One flat array, row after row: record r, field c is at r * fields + c, so with 4 fields
    // record 2, field 1 is at 9. Multiplying as size_t keeps a large dataset from overflowing int.
    // Nulls stay as empty texts.
    std::vector<QString> texts(size_t(fields) * size_t(records));
    for (int c = 0; c < fields; ++c) {
        const Field &field = Q_Registro->field(c);
        // A column is at least 8.43 wide, its heading plus 3, and its longest text plus 5: a
        // heading of 10 characters gives 13, and a text of 12 then raises it to 17.
        widths[size_t(c)] = qMax(widths[size_t(c)], double(field.displayLabel().size() + 3));
        for (int r = 0; r < records; ++r) {
            const QVariant value = Q_Registro->valueAt(r, c);
            if (value.isNull())
                continue;
            QString &text = texts[size_t(r) * size_t(fields) + size_t(c)];
            text = field.textOf(value);
            widths[size_t(c)] = qMax(widths[size_t(c)], double(text.size() + 5));
        }
    }

    // Created after all values have been read and formatted, so a failure there comes before any
    // output is begun.
    std::unique_ptr<SpreadsheetWriter> out = spreadsheetFor(caminho);
    out->addSheet(QStringLiteral("Plan1"));
    const DateFormats dates(*out);
    for (int c = 0; c < fields; ++c)
        out->setColumnWidth(c, widths[size_t(c)]);
    for (int c = 0; c < fields; ++c)
        out->writeText(0, c, Q_Registro->field(c).displayLabel());
    for (int r = 0; r < records; ++r) {
        for (int c = 0; c < fields; ++c) {
            const QString &text = texts[size_t(r) * size_t(fields) + size_t(c)];
            if (text.isEmpty())
                continue;
            double number = 0;
            // A number is tried before a date, so a text that could be read as both becomes a
            // number. Records go to row r + 1 because row 0 holds the headings.
            if (textToFloat(text, &number)) {
                out->writeNumber(r + 1, c, number);
            } else if (const QDateTime when = textToDateTime(text); when.isValid()) {
                out->writeDateTime(r + 1, c, when, dates.of(when));
            } else {
                out->writeText(r + 1, c, text);
            }
        }
    }
    // Closed before the message, so an error raised while finishing the file is not preceded by a
    // report of success.
    out->close();
    showMessage(QStringLiteral("Relatório exportado com sucesso"), QString(), MessageIcon::Information);
}

// Types each cell by its field, so a text field holding "00123" keeps its zeros. It reads and
// writes in a single pass and sets no column widths.
void TF_Print_Form5::exportar_excel2(Query *Q_Registro, const QString &caminho)
{
    try {
        // Thrown inside the try, so a null query ends in the general failure message below and not
        // in this text.
        if (!Q_Registro)
            throw Error(QStringLiteral("Nenhum dado para exportar."));
        std::unique_ptr<SpreadsheetWriter> out = spreadsheetFor(caminho);
        out->addSheet(QStringLiteral("Relatório"));
        const DateFormats dates(*out);
        const int fields = Q_Registro->fieldCount();
        for (int c = 0; c < fields; ++c)
            out->writeText(0, c, Q_Registro->field(c).displayLabel());
        const int records = Q_Registro->isActive() ? Q_Registro->recordCount() : 0;
        for (int r = 0; r < records; ++r) {
            for (int c = 0; c < fields; ++c) {
                const QVariant value = Q_Registro->valueAt(r, c);
                if (value.isNull())
                    continue;
                const Field &field = Q_Registro->field(c);
                switch (field.dataType()) {
                case FieldType::Float:
                case FieldType::Integer:
                    out->writeNumber(r + 1, c, value.toDouble());
                    break;
                case FieldType::Date:
                case FieldType::DateTime: {
                    // A plain date gets the start of its day, normally 00:00, which dates.of then
                    // formats without a time.
                    const QDateTime when =
                        value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
                    out->writeDateTime(r + 1, c, when, dates.of(when));
                    break;
                }
                default:
                    out->writeText(r + 1, c, field.formatValue(value));
                    break;
                }
            }
        }
        out->close();
    } catch (const Abort &) {
        // Abort passes through without the failure message. This clause has to stay first, because
        // handlers are tried in order and a general one ahead of it could catch Abort too.
        throw;
    } catch (const std::exception &) {
        showMessage(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office "
                                   "ou OpenOffice."),
                    QString(), MessageIcon::Information);
        return;
    }
    if (showMessage(QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"),
                    QStringLiteral(".:: Processo Concluído ::."), MessageIcon::Confirmation, MessageButtons::YesNo)
        == ModalResult::Yes)
        AbrePlanilha(caminho);
}

void TF_Print_Form5::exportar_pdf(const Report &ppRelatorio, const ReportDataSource *data, const QString &caminho)
{
    if (overwriteRefused(caminho))
        return;
    // The layout is complete before writePdf is called, so a report that cannot be laid out leaves
    // the file untouched.
    ReportRenderer::writePdf(layoutReport(ppRelatorio, data), caminho);
    showMessage(QStringLiteral("Relatório exportado com sucesso"), QString(), MessageIcon::Information);
}

void TF_Print_Form5::exportar_relatorio(Query *Q_Registro, Report *ppRelatorio, int NumeroTotalColunas)
{
    // createForm fills the global, and the next line takes charge of it, so the dialog is released
    // even if showModal throws.
    createForm(this, F_RelatorioExportar);
    ReleaseOnExit<TF_RelatorioExportar> release(F_RelatorioExportar);
    // The dialog receives plain pointers; the query and the report must stay valid until showModal
    // returns.
    F_RelatorioExportar->Q_Registro = Q_Registro;
    F_RelatorioExportar->ppRelatorio = ppRelatorio;
    F_RelatorioExportar->NumeroTotalColunas = NumeroTotalColunas;
    F_RelatorioExportar->showModal();
}

void TF_Print_Form5::AbrePlanilha(const QString &file)
{
    // The path is made absolute because a relative one would give a URL without a full location. A
    // true result means that the desktop took the request, not that the file was loaded.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath())))
        showMessage(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum "
                                   "destes softwares estão instalado!"),
                    QStringLiteral(".:: Advertência ::."), MessageIcon::Warning);
}
