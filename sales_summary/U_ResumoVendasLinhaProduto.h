#pragma once

#include "C_ResumoVendasLinhaProduto.h"

#include "platform/ui/MessageService.h"

#include <QString>
#include <memory>
#include <optional>

class DataGrid;
class DataSource;
class Query;
struct Report;
class ReportImage;

// "Resumo de Vendas por Linha e Produto", the screen the host opens through
// Ex_F_ResumoVendasLinhaProduto: the filters, the search and one row per
// product line. The drill-down, chart, report and pick windows read its
// filters, its public fields and the current row and parameters of Q_Consulta
// through the global F_ResumoVendasLinhaProduto.
class TF_ResumoVendasLinhaProduto : public TCF_ResumoVendasLinhaProduto
{
    Q_OBJECT
public:
    explicit TF_ResumoVendasLinhaProduto(QObject *owner = nullptr);
    // A freed summary is no longer the one the drill-downs read.
    ~TF_ResumoVendasLinhaProduto() override;

    // What the pick dialog lists: "C" categories, "L" lines, "G" sales groups.
    QString tipo_consulta;
    // Tax number of the last client validated in the client field.
    QString cgc_cliente;
    // The chosen sales groups and companies, as the headers show them.
    QString GrupoVendaCabecalho;
    QString GrupoEmpresaCabecalho;
    // 1 when sales groups were given at the last search, else 0.
    int GrupoVenda = 0;

    DataGrid *grdResumoLinha;
    // The summary statement's template; never opened.
    Query *Q_ConsultaLinha;
    // The statement that runs, a fresh copy of the template at each search.
    Query *Q_Consulta;
    DataSource *DS_Consulta;
    Query *Q_ValidaEmpresa;
    Query *Q_ValidaGrupoVenda;

    // The summary's parameters, as the search takes them from the controls
    // now, for the drill-down statements: the period, region, team, agent,
    // client and network, agreement, returns and operation; GRUPO_VENDA from
    // GrupoVenda and SEQUENCIAL_LINHA from the current row of Q_Consulta (left
    // alone when the statement has no such parameter). Throws Error when
    // Q_Consulta has no current row and the statement needs the line.
    void setSummaryParams(Query &target) const;
    // The category rule of the drill-downs: with the category field empty,
    // CATEGORIA takes the value of categorySource's CATEGORIA parameter and no
    // condition is added; otherwise CATEGORIA is 1 and "/*FILTRO_CAT*/"
    // becomes the condition of the ticked box. A malformed code list is
    // refused with the search's message.
    void applyCategoryRule(Query &target, const Query &categorySource);

    // The operation kind as the statements take it (OPERACAO): "V" "Somente
    // Vendas", "VR" "Vendas e Transferência", "0" "Todas Categorias".
    QString operationCode() const;

    // The summary report as it prints now (header texts and check marks of the
    // current filters), over Q_Consulta.
    Report RelatorioResumo() const;

    void FormShow(QObject *Sender) override;
    void B_LocalizaClick(QObject *Sender) override;
    virtual void dbeEmpresaExit(QObject *Sender);
    virtual void dbeEmpresaKeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    virtual void SpeedButton10Click(QObject *Sender);
    virtual void dbeGrupoVendaExit(QObject *Sender);
    virtual void dbeGrupoVendaKeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    virtual void SpeedButton8Click(QObject *Sender);
    virtual void NumEdit1Exit(QObject *Sender);
    virtual void NumEdit1KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    virtual void SpeedButton1Click(QObject *Sender);
    virtual void NumEdit6Exit(QObject *Sender);
    virtual void NumEdit6KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    virtual void SpeedButton9Click(QObject *Sender);
    virtual void NumEdit2Exit(QObject *Sender);
    virtual void NumEdit2KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    virtual void SpeedButton2Click(QObject *Sender);
    virtual void NumEdit3Exit(QObject *Sender);
    virtual void NumEdit3KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    virtual void SpeedButton5Click(QObject *Sender);
    virtual void CheckBox1Click(QObject *Sender);
    virtual void CheckBox4Click(QObject *Sender);
    virtual void CheckBox2Click(QObject *Sender);
    virtual void CheckBox3Click(QObject *Sender);
    virtual void Edit3KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    virtual void SpeedButton3Click(QObject *Sender);
    virtual void Edit2KeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    virtual void SpeedButton4Click(QObject *Sender);
    virtual void cxRadioGroup1Click(QObject *Sender);
    virtual void b_detalheClick(QObject *Sender);
    virtual void b_graficoClick(QObject *Sender);
    virtual void b_imprimeClick(QObject *Sender);
    virtual void Q_ConsultaAfterOpen(Query &DataSet);

private:
    // True when the company memo no longer matches list 2 of KOVRA.CLAUSULA_IN.
    bool verifica_empresa_alterada();

    // The lookup button of a code field, clicked on F3.
    void clickOnF3(int key, SpeedButton *button);
    // One box of a category or line pair was clicked.
    void pairClicked(QCheckBox *box, QCheckBox *other, QLineEdit *field, SpeedButton *button);
    void showPickDialog(const QString &kind);
    // The codes of a memo line by line, each looked up with one statement of
    // check (Q_ValidaEmpresa, Q_ValidaGrupoVenda). A line that is no code of
    // that table is refused: message (with icon), focus on the memo and a
    // silent abort.
    struct CheckedCodes
    {
        QList<int> codes;      // in the memo's order, one per non-blank line
        QString singleName;    // nameField of the code when there is exactly one
        // The codes joined by " - ".
        QString joined() const;
        // joined(); with exactly one code, the code, " - " and its name.
        QString header() const;
    };
    CheckedCodes checkedCodes(QPlainTextEdit *memo, Query &check, const QString &codeField,
                              const QString &nameField, const QString &message, MessageIcon icon);
    CheckedCodes checkedSalesGroups();

    // The filters of one search, read from the screen and checked, in the
    // order the user reads the refusals: the code fields, the companies, the
    // sales groups, the period. Nothing is written before all have passed.
    struct Search
    {
        std::optional<CheckedCodes> companies;   // none: every company
        std::optional<CheckedCodes> salesGroups; // none: every sales group
        std::optional<QList<int>> categories;    // a category box is ticked
        std::optional<QList<int>> lines;         // a line box is ticked
    };
    Search readSearch();
    // Writes the key lists and the header texts, and opens Q_Consulta.
    void runSearch(const Search &search);
    // The codes of a ticked code field, parsed; refuses a malformed list with
    // a message (focus on the field) and a silent abort.
    QList<int> codesOf(QLineEdit *field, const QString &what);
    // The category codes into their key list, for "/*FILTRO_CAT*/" of target.
    void applyCategories(Query &target, const QList<int> &codes);
    // The region rule of the lookups and checks, for a region column.
    static QString regionRule(const QString &column);

    // The company logo of this window's reports, read the first time a header prints.
    std::shared_ptr<ReportImage> m_logo;
};

// The summary created last (the drill-down windows read its filters).
extern TF_ResumoVendasLinhaProduto *F_ResumoVendasLinhaProduto;

// F_ResumoVendasLinhaProduto, for the windows that read it; throws Error when
// no summary is open.
TF_ResumoVendasLinhaProduto &currentSummary();
