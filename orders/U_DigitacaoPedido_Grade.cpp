// The order list's grid: bands, colours, the selection column, footers, the
// item level and what a focus change sets; and the binding of the handlers.

#include "U_DigitacaoPedido.h"

#include "OrderRecord.h"

#include "framework/U_ExportaGrid.h"

#include "platform/core/Aggregate.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridColumn.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSet>
#include <QVBoxLayout>

// Builds the order list's grid, wires the form's events and keeps the buttons and tick marks in
// step with the list. buildGrid lays out the bands, footers, status colours and item level over
// DS_MainTable, and bindHandlers then ties queries and controls to the form's methods, so the
// controls must exist before it runs. Moving the focus reaches view_PedidoFocusedRecordChanged,
// which sets the cancel, loading and edit buttons from the focused order and the user's
// permissions. Ticking goes through tickOrders, which writes SELECIONA in MainTable row by row,
// while QuantidadePedidosSelecionados reads the ticks back from the grid.
void TF_DigitacaoPedido::buildGrid()
{
    grd_Pedido = new DataGrid(this);
    grd_Pedido->setObjectName(QStringLiteral("grd_Pedido"));
    grd_Pedido->setKind(DataGrid::Kind::BandedView);
    grd_Pedido->setDataSource(DS_MainTable);
    grd_Pedido->setBandHeadersVisible(true);
    grd_Pedido->setFooterVisible(true);
    grd_Pedido->setOddRowColor(orderListOddRowBackgroundColor());
    // Columns take the width of what they show ("Incompleto", a client's
    // name): the grid scrolls sideways rather than cut a status or a figure.
    grd_Pedido->setColumnsFitContents(true);
    cxGridBandTV = nullptr; // the base's listing prints nothing for this list

    // The field name is read as Latin-1 and the caption as UTF-8, since captions carry accents.
    // The mask may be empty but not null, because addBand reads its first character.
    struct Col
    {
        const char *field;
        const char *caption;
        const char *mask;
    };
    // Columns appear in the order of the list, and each is made read-only. The width passed is 0,
    // as the grid fits columns to their contents.
    auto addBand = [this](const QString &caption, std::initializer_list<Col> cols) {
        DataGridBand *band = grd_Pedido->addBand(caption);
        for (const Col &c : cols) {
            DataGridColumn *column = grd_Pedido->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), 0, band);
            column->setReadOnly(true);
            if (*c.mask)
                column->setDisplayMask(QString::fromLatin1(c.mask));
        }
        return band;
    };
    // SITUACAO_PED is also the field the cell style below reads to choose the row's colour, so
    // renaming it here alone would part the text from the colour.
    addBand(QString(), {{"CODIGO_EMPRESA", "Emp.", ""},
                        {"NUMERO_PEDIDO", "Nº Pedido", ""},
                        {"SITUACAO_PED", "Situação", ""},
                        {"DESCRICAO_SITUACAO_PRODUCAO", "Encomenda", ""}});
    // The masks have two sections, the second for negative amounts: a weight of -2.5 shows in
    // parentheses rather than with a minus sign.
    addBand(QStringLiteral("Pedido"), {{"SEQUENCIAL_CATEGORIA_PEDIDO", "Categoria", ""},
                                       {"SEQUENCIAL_ROMANEIO", "Romaneio", ""},
                                       {"DATA_ENTREGA", "Data Entrega", "dd/mm/yyyy"},
                                       {"CODIGO_CLIENTE", "Cliente", ""},
                                       {"NOME_CLIENTE", "Nome", ""},
                                       {"PESO", "Peso Total", ",0.000;(,0.000)"},
                                       {"TOTAL_DESCONTOS", "Desconto", ",0.00;(,0.00)"},
                                       {"VALOR_TOTAL_GRID", "Valor Total", ",0.00;(,0.00)"}});
    addBand(QStringLiteral("Condições Comerciais"), {{"CODIGO_REPRESENTANTE", "Agente Vendas", ""},
                                                     {"NOME_FANTASIA_REPRESENTANTE", "Nome", ""},
                                                     {"DESCRICAO_TABELA_PRECO", "Tabela de Preço", ""},
                                                     {"DESCRICAO_CONDICAO_PAGAMENTO", "Condição Pagamento", ""},
                                                     {"DESCRICAO_ESPECIE_COBRANCA", "Espécie Cobrança", ""}});
    addBand(QStringLiteral("Cliente"), {{"TIPO_PESSOA", "Tipo Pessoa", ""},
                                        {"CGC_CLIENTE", "CNPJ/CPF", ""},
                                        {"CLIENTE_CEP", "CEP", ""},
                                        {"CLIENTE_CIDADE", "Cidade", ""},
                                        {"CLIENTE_UF", "UF", ""},
                                        {"REGIAO_VENDA", "Região de Venda", ""}});
    addBand(QStringLiteral("Faturamento"), {{"MODELO_NF", "Modelo", ""},
                                            {"ESPECIE", "Espécie", ""},
                                            {"NR_NF", "Nota Fiscal", ""},
                                            {"SERIE", "Série", ""},
                                            {"DATA_FATURAMENTO", "Data", "dd/mm/yyyy"},
                                            {"SITUACAO_NF", "Situação", ""}});
    addBand(QStringLiteral("Criação"), {{"USUARIO_CRIACAO", "Usuário", ""}, {"DATA_CRIACAO_TRATADA", "Data", ""}});
    addBand(QStringLiteral("Alteração"), {{"USUARIO_ALTERACAO", "Usuário", ""}, {"DATA_ALTERACAO", "Data", "dd/mm/yyyy hh:nn"}});
    addBand(QStringLiteral("Cancelamento"), {{"USUARIO_CANCELAMENTO", "Usuário", ""}, {"DATA_CANCELAMENTO", "Data", ""}});
    // The tick column is added by hand because addBand would make it read-only, and the clerk has
    // to be able to tick it.
    DataGridBand *imprime = grd_Pedido->addBand(QString());
    DataGridColumn *seleciona = grd_Pedido->addColumn(QStringLiteral("SELECIONA"), QStringLiteral("Imprime"), 0, imprime);
    // These two texts are the contract for a tick: QuantidadePedidosSelecionados counts "1", and
    // MarcaSelecaoPedidos and InverteSelecaoPedidos write "1" or "0". A change here has to be made
    // there too.
    seleciona->setCheckBox(QStringLiteral("1"), QStringLiteral("0"), true);

    // Footers: an order repeated by its invoices counts once.
    grd_Pedido->addSummary(QStringLiteral("PESO_RODAPE"), Aggregate::Sum, QStringLiteral(",0.000"),
                           grd_Pedido->columnByFieldName(QStringLiteral("PESO")));
    // The sum runs over DESCONTO_RODAPE but stands under TOTAL_DESCONTOS. Summing the visible
    // field would add an order's discount again for each further row of the same order.
    grd_Pedido->addSummary(QStringLiteral("DESCONTO_RODAPE"), Aggregate::Sum, QStringLiteral(",0.00"),
                           grd_Pedido->columnByFieldName(QStringLiteral("TOTAL_DESCONTOS")));
    grd_Pedido->addSummary(QStringLiteral("VALOR_RODAPE"), Aggregate::Sum, QStringLiteral(",0.00"),
                           grd_Pedido->columnByFieldName(QStringLiteral("VALOR_TOTAL_GRID")));
    // The number of orders is a sum of QTD_PEDIDOS, not a count of rows, for the same reason. With
    // a total of 12 the footer reads "12 Pedidos"; the empty third section of the mask leaves it
    // blank at zero.
    grd_Pedido->addSummary(QStringLiteral("QTD_PEDIDOS"), Aggregate::Sum, QStringLiteral(",0\" Pedidos\";-,0\" Pedidos\";\"\""),
                           grd_Pedido->columnByFieldName(QStringLiteral("NUMERO_PEDIDO")));

    // Every cell of an order row in its status colour; the focused row white
    // on the selection colour.
    grd_Pedido->onCellStyle = [](DataGrid &grid, DataGridCell &cell) {
        // The selected row is settled first and returns, so a status colour never lands on the
        // selection background, where it could be hard to read.
        if (cell.selected) {
            cell.foreground = orderListSelectedTextColor();
            cell.background = orderListSelectedBackgroundColor();
            return;
        }
        // The status comes from the cell's row, not its column, so the whole row takes one colour.
        // A status without a colour of its own leaves the cell's default text colour.
        if (const auto colour = orderListStatusColor(grid.value(cell.row, QStringLiteral("SITUACAO_PED")).toString()))
            cell.foreground = *colour;
    };

    // Both sides of the link use SEQUENCIAL_PEDIDO, so the list's statement and the item statement
    // must each return that field.
    grd_Pedido->setDetailLevel(Q_ItemPedido, QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("SEQUENCIAL_PEDIDO"));
    // The grid may give no detail view; the item columns are then skipped and the order rows still
    // work.
    if (DataGrid *items = grd_Pedido->detailView()) {
        items->setKind(DataGrid::Kind::TableView);
        items->setReadOnly(true);
        items->setFooterVisible(true);
        items->setEnterMovesToNextCell(true);
        items->setColumnsFitContents(true);
        // No column here needs its own read-only setting, as the whole item view was made
        // read-only above.
        const struct
        {
            const char *field;
            const char *caption;
            const char *mask;
        } itemColumns[] = {{"CODIGO_PRODUTO", "Produto", ""},
                           {"NOME", "Descrição", ""},
                           {"QUANTIDADE", "Quantidade", ",0.000;(,0.000)"},
                           {"PESO_LIQUIDO", "Peso", ",0.000;(,0.000)"},
                           {"TIPO_UNIDADE", "Und.", ""},
                           {"VALOR_UNITARIO", "Unitário", ",0.00;(,0.00)"},
                           {"VALOR_TOTAL", "Total", ",0.00;(,0.00)"},
                           {"QUANTIDADE_ORIGINAL", "Qtde Original", ",0.000;(,0.000)"}};
        for (const auto &c : itemColumns) {
            DataGridColumn *column = items->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption));
            if (*c.mask)
                column->setDisplayMask(QString::fromLatin1(c.mask));
        }
        // Items are summed on the field they show, with no separate footer field as the order rows
        // have.
        items->addSummary(QStringLiteral("VALOR_TOTAL"), Aggregate::Sum, QStringLiteral(",0.00"),
                          items->columnByFieldName(QStringLiteral("VALOR_TOTAL")));
        // Quantities and weights keep three decimals in the footer, as in their columns, while the
        // money total keeps two.
        for (const char *f : {"QUANTIDADE", "PESO_LIQUIDO", "QUANTIDADE_ORIGINAL"})
            items->addSummary(QString::fromLatin1(f), Aggregate::Sum, QStringLiteral(",0.000"),
                              items->columnByFieldName(QString::fromLatin1(f)));
    }

    // The stretch of 1 gives the grid the spare height, and the bottom bar, added after it, stays
    // below at its own size.
    formLayout()->addWidget(grd_Pedido, 1);
    formLayout()->addWidget(m_bottomBar);
}

// Ties query events, clicks and edit events to the form's methods. The query and edit events are
// single slots filled by assignment, so assigning one again replaces the handler set here instead
// of adding a second. The lambdas hold the bare form pointer, so the form has to outlive the calls
// they receive.
void TF_DigitacaoPedido::bindHandlers()
{
    MainTable->afterOpen = [this](Query &q) { MainTableAfterOpen(q); };
    MainTable->afterPost = [this](Query &q) { MainTableAfterPost(q); };
    MainTable->onNewRecord = [this](Query &q) { MainTableNewRecord(q); };
    MainTable->afterInsert = [this](Query &q) { MainTableAfterInsert(q); };
    MainTable->beforePost = [this](Query &q) { MainTableBeforePost(q); };
    MainTable->beforeEdit = [this](Query &q) { MainTableBeforeEdit(q); };
    MainTable->afterCancel = [this](Query &q) { MainTableAfterCancel(q); };
    MainTable->afterScroll = [this](Query &q) { MainTableAfterScroll(q); };
    MainTable->beforeDelete = [this](Query &q) { MainTableBeforeDelete(q); };
    Q_Observacoes->beforePost = [this](Query &q) { Q_ObservacoesBeforePost(q); };
    Q_Observacoes->afterPost = [this](Query &q) { Q_ObservacoesAfterPost(q); };
    Q_Empresa->afterScroll = [this](Query &q) { Q_EmpresaAfterScroll(q); };
    // Opening and scrolling share one handler, so what it sets follows the current company
    // whichever way the row was reached.
    Q_Empresa->afterOpen = [this](Query &q) { Q_EmpresaAfterScroll(q); };

    connectGuarded(B_Novo, &QAbstractButton::clicked, this, [this] { B_NovoClick(B_Novo); });
    connectGuarded(B_Carregamento, &QAbstractButton::clicked, this, [this] { B_CarregamentoClick(B_Carregamento); });
    connectGuarded(B_Cancela, &QAbstractButton::clicked, this, [this] { B_CancelaClick(B_Cancela); });
    connectGuarded(B_MoverPedido, &QAbstractButton::clicked, this, [this] { B_MoverPedidoClick(B_MoverPedido); });
    connectGuarded(B_Pesquisa_Principal, &QAbstractButton::clicked, this,
                   [this] { B_Pesquisa_PrincipalClick(B_Pesquisa_Principal); });
    // The menu action shares the button's handler but passes itself as the sender, which lets the
    // handler tell the two apart.
    connectGuarded(Estoque1, &QAction::triggered, this, [this] { B_Pesquisa_PrincipalClick(Estoque1); });
    connectGuarded(B_SelecionarTodos, &QAbstractButton::clicked, this, [this] { MarcaSelecaoPedidos(1); });
    connectGuarded(B_DesmarcarTodos, &QAbstractButton::clicked, this, [this] { MarcaSelecaoPedidos(0); });
    connectGuarded(B_InverterSelecao, &QAbstractButton::clicked, this, [this] { InverteSelecaoPedidos(); });
    // The test is on the list's statement text, not on its rows: with no statement set nothing is
    // exported, while a search that found no orders still reaches the export.
    connectGuarded(B_ExportarExcel, &QAbstractButton::clicked, this, [this] {
        if (!MainTableOriginal.isEmpty())
            ExportaGridExcel(grd_Pedido);
    });
    connectGuarded(B_Expandir, &QAbstractButton::clicked, this, [this] { grd_Pedido->expandAll(); });
    connectGuarded(B_Retrair, &QAbstractButton::clicked, this, [this] { grd_Pedido->collapseAll(); });
    connectGuarded(ComboEmpresa, &DBLookupComboBox::keyValueChanged, this, [this] { ComboEmpresaCloseUp(ComboEmpresa); });
    // QComboBox emits activated when the user picks an item, not when code sets the index. Code
    // that changes this combo or ComboPeriodo has to call the matching CloseUp method itself if
    // the panels are to follow.
    connectGuarded(ComboCampo, &QComboBox::activated, this, [this] { ComboCampoCloseUp(ComboCampo); });
    connectGuarded(ComboPeriodo, &QComboBox::activated, this, [this] { ComboPeriodoCloseUp(ComboPeriodo); });
    // The search text is typed in upper case.
    connectGuarded(Word_Search, &QLineEdit::textEdited, this, [this](const QString &typed) {
        // textEdited is sent for typing but not for setText, so writing the upper-case text back
        // does not enter this handler again.
        const QString upper = typed.toUpper();
        if (upper != typed) {
            // setText sends the cursor to the end, so its place is kept first. Typing x after the
            // A of "ABC" gives "AxC" with the cursor at 2; the text becomes "AXC" and the cursor
            // returns to 2, not 3.
            const int cursor = Word_Search->cursorPosition();
            Word_Search->setText(upper);
            Word_Search->setCursorPosition(cursor);
        }
        Word_SearchChange(Word_Search);
    });
    controlEvents(Word_Search).onExit = [this](QObject *s) { Word_SearchExit(s); };
    controlEvents(Word_Search).onEnter = [this](QObject *) {
        // Permissions are refreshed on entry for the two fields whose codes depend on the user;
        // for the other fields entering the box costs no call.
        const QString field = ComboCampo->currentText();
        if (field == QStringLiteral("Equipe de Venda") || field == QStringLiteral("Região de Venda"))
            BuscaPermissaoUsuario();
    };
    controlEvents(Word_Search).onKeyPress = [this](QObject *s, QChar &key) { Word_SearchKeyPress(s, key); };
    // clicked is sent for the user's clicks and not for setChecked, so the handlers below can set
    // one another's boxes without calling each other in a loop.
    connectGuarded(cbTodasSituacoes, &QCheckBox::clicked, this, [this] { cbTodasSituacoesClick(cbTodasSituacoes); });
    for (QCheckBox *box : cbSituacao)
        connectGuarded(box, &QCheckBox::clicked, this, [this, box] { cbSituacaoClick(box); });
    connectGuarded(cbProducaoEncomenda, &QCheckBox::clicked, this, [this] { cbProducaoEncomendaClick(cbProducaoEncomenda); });
    // Each lambda captures its own box, because cbProducaoClick compares the sender with the array
    // to find which box was clicked.
    for (QCheckBox *box : cbProducao)
        connectGuarded(box, &QCheckBox::clicked, this, [this, box] { cbProducaoClick(box); });
    connectGuarded(B_PesquisaCliente, &QAbstractButton::clicked, this, [this] { B_PesquisaClienteClick(B_PesquisaCliente); });
    connectGuarded(B_PesquisaEquipeVenda, &QAbstractButton::clicked, this,
                   [this] { B_PesquisaEquipeVendaClick(B_PesquisaEquipeVenda); });
    connectGuarded(B_PesquisaRegiaoVenda, &QAbstractButton::clicked, this,
                   [this] { B_PesquisaRegiaoVendaClick(B_PesquisaRegiaoVenda); });
    connectGuarded(B_SalvarPreferencia, &QAbstractButton::clicked, this,
                   [this] { B_SalvarPreferenciaClick(B_SalvarPreferencia); });
    // This box searches at once when clicked, whereas the status and production boxes wait for the
    // next search.
    connectGuarded(cb_somente_aguardando_liberacao, &QCheckBox::clicked, this, [this] { B_LocalizaClick(B_Localiza); });
    // A change of focused row updates the buttons, so they describe the order the next click will
    // act on.
    connectGuarded(grd_Pedido, &DataGrid::currentRowChanged, this, [this] { view_PedidoFocusedRecordChanged(); });
    connectGuarded(grd_Pedido, &DataGrid::cellDoubleClicked, this, [this] { view_PedidoDblClick(); });
}

// Sets the buttons for the focused order. With a closed or empty list it returns and leaves them
// as they were; updateCancelButton covers that case after a search. Permissions are refreshed
// before the cancel button reads them.
void TF_DigitacaoPedido::view_PedidoFocusedRecordChanged()
{
    if (!MainTable->isActive() || MainTable->isEmpty())
        return;
    BuscaPermissaoUsuario();
    // An order on no delivery list has a null SEQUENCIAL_ROMANEIO and counts as not expedited,
    // whatever ROM_EXPEDIDO holds.
    const bool onExpeditedList = !MainTable->fieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).isNull()
                                 && MainTable->fieldByName(QStringLiteral("ROM_EXPEDIDO")).asInteger() != 0;
    // Set before the cancelled test, which may override it: a cancelled order on a list not yet
    // expedited is enabled here and disabled just below.
    B_Carregamento->setEnabled(!onExpeditedList);
    if (currentOrderCancelled()) {
        B_Cancela->setEnabled(false);
        B_Carregamento->setEnabled(false);
    } else {
        // Needs exactly 1 in CANCELAR_PEDIDO; other values leave the button off.
        // updateCancelButton applies the same rule, so change both together.
        B_Cancela->setEnabled(Q_VerificaPermissao->fieldByName(QStringLiteral("CANCELAR_PEDIDO")).asInteger() == 1);
    }
    // An order under a contract has ID_CONTRATO filled and cannot be altered from the button. The
    // menu item copies the button's state, so the two agree.
    B_Altera->setEnabled(MainTable->fieldByName(QStringLiteral("ID_CONTRATO")).isNull());
    Altera1->setEnabled(B_Altera->isEnabled());
}

void TF_DigitacaoPedido::view_PedidoDblClick()
{
    // Opens the order whatever the state of "&Altera" (an order under a
    // contract too).
    B_AlteraClick(B_Altera);
}

// The menu entry passes on to the base while B_Altera is enabled. A double click calls the
// button's handler directly and is not held back by this test.
void TF_DigitacaoPedido::Altera1Click(QObject *Sender)
{
    if (B_Altera->isEnabled())
        TF_EntryGrid5::Altera1Click(Sender);
}

// Counts orders, not rows: an order with several invoices fills several rows but enters the set
// once. Ticked rows of orders 10, 10 and 12 give 2. The keys pass through a double, which is exact
// for whole numbers up to 2 to the power of 53.
int TF_DigitacaoPedido::QuantidadePedidosSelecionados() const
{
    QSet<qint64> orders;
    // The column is used without a null test, so buildGrid must have added SELECIONA before this
    // is called.
    const int column = grd_Pedido->columnByFieldName(QStringLiteral("SELECIONA"))->index();
    for (int row = 0; row < grd_Pedido->rowCount(); ++row)
        if (grd_Pedido->displayText(row, column) == QStringLiteral("1"))
            orders.insert(qint64(grd_Pedido->value(row, QStringLiteral("SEQUENCIAL_PEDIDO")).toDouble()));
    return int(orders.size());
}

// Takes 1 to tick and 0 to clear, and hands tickOrders a rule that ignores the current mark. Rows
// already holding the target are left untouched.
void TF_DigitacaoPedido::MarcaSelecaoPedidos(int marca)
{
    const QString target = QString::number(marca);
    tickOrders([&target](const QString &) { return target; });
}

// Anything other than "1", an empty mark included, counts as not ticked and becomes "1".
void TF_DigitacaoPedido::InverteSelecaoPedidos()
{
    tickOrders([](const QString &current) { return current == QStringLiteral("1") ? QStringLiteral("0") : QStringLiteral("1"); });
}

// Walks the whole list and asks tick for each row's new mark, given the present one. Works on
// MainTable rather than the grid, so each change goes through edit and post and runs their
// handlers.
void TF_DigitacaoPedido::tickOrders(const std::function<QString(const QString &)> &tick)
{
    if (!MainTable->isActive())
        return;
    // Kept so the clerk ends on the row they started from, since the loop below moves the current
    // record.
    const int recNo = MainTable->recNo();
    MainTable->disableControls();
    // The guard runs on every way out, an exception from post included. It lowers the flag,
    // returns to the starting row and enables the controls last, so the grid does not follow the
    // walk. An empty list has no row to return to.
    auto restore = qScopeGuard([&] {
        m_vSelecao = false;
        if (MainTable->isActive() && !MainTable->isEmpty())
            MainTable->setRecNo(recNo);
        MainTable->enableControls();
    });
    for (int row = 0; row < MainTable->recordCount(); ++row) {
        // Record numbers start at 1 while the loop starts at 0, so row 0 is record 1.
        MainTable->setRecNo(row + 1);
        const QString current = MainTable->fieldByName(QStringLiteral("SELECIONA")).asString();
        const QString target = tick(current);
        // An unchanged row is neither edited nor posted, which spares the handlers tied to those
        // steps.
        if (current == target)
            continue;
        MainTable->edit();
        MainTable->fieldByName(QStringLiteral("SELECIONA")).setAsString(target);
        // Raised before post so that the handlers post runs see m_vSelecao set; it stays up until
        // the guard lowers it after the last row.
        m_vSelecao = true;
        MainTable->post();
    }
}

// Gives the item query its statement afresh and puts the list on its first order. With no orders
// it closes the items and stops, so no items of an earlier list stay on show.
void TF_DigitacaoPedido::RecarregaItensPedido()
{
    if (MainTable->isEmpty()) {
        Q_ItemPedido->close();
        return;
    }
    MainTable->disableControls();
    // Declared right after the controls are disabled, so a failure in the steps below cannot leave
    // the list frozen.
    auto restore = qScopeGuard([&] { MainTable->enableControls(); });
    // The query is closed before its text is replaced, so no rows of the old statement stay open
    // under the new one.
    Q_ItemPedido->close();
    Q_ItemPedido->sql().setText(SqlItemPedido);
    MainTable->first();
}
