#pragma once

// What the order rules' suites share: the registers the header checks read
// beyond the seeded ones (addresses, instalments, the category's agent), and
// a header dataset over one order with the joined columns the order list's
// header carries, written back through an update object as the list does.

#include "tests/support/HostSessionFixture.h"

#include "orders/OrderHeaderBeforePost.h"
#include "orders/OrderSeams.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QStringList>

#include <memory>

namespace RulesFixture {

// Addresses for every seeded entity and client, instalments of the two
// conditions, the category linked to the agent, the regions of the clients,
// and a table of side effects the fake list hooks write into.
inline QString writeRegisters(HostSessionFixture &fx)
{
    // City 1 comes first because the postal codes refer to it, and DISTINCT keeps a code shared by
    // several entities to one row. Condition 1 gets a single instalment at 30 days, condition 2
    // gets two at 30 and 60. Run this once per database, as CREATE TABLE fails if the table is
    // there already. The grant lets the session under test write to a table that the admin call
    // created.
    return fx.admin(QStringLiteral(
        "INSERT INTO kovra_fin.cidade (id_cidade, descricao, uf, codigo_municipio_ibge) VALUES (1, 'Goiânia', 'GO', 5208707);"
        "INSERT INTO kovra_fin.cep (cep, codigo_cidade) SELECT DISTINCT e.cep, 1 FROM kovra_ven.entidade e WHERE e.cep IS NOT NULL;"
        "UPDATE kovra_fin.cliente c SET cep = (SELECT e.cep FROM kovra_ven.entidade e WHERE e.id_entidade = c.id_entidade),"
        "       sequencial_regiao_venda = 10;"
        "INSERT INTO kovra_ven.parcela_condicao (sequencial_condicao_pagamento, numero_parcela, dias) VALUES"
        "  (1, 1, 30), (2, 1, 30), (2, 2, 60);"
        "INSERT INTO kovra_ven.categoria_pedido_representante (sequencial_categoria_pedido, codigo_representante) VALUES (1, 501);"
        "CREATE TABLE kovra.efeito_teste (origem varchar(20));"
        "GRANT ALL ON kovra.efeito_teste TO PUBLIC;"));
}

// The header of one order, as the order list's header dataset carries it.
inline std::unique_ptr<Query> headerOf(qint64 order, QObject *parent)
{
    auto q = std::make_unique<Query>(QStringLiteral("Data_Base"), parent);
    // The client, the agent and their entities are inner joins, so an order lacking one of them
    // yields no row; the LEFT JOIN columns are null instead. SITUACAO_PED is a constant, whatever
    // the state of the order. Items are rounded before they are summed: two lines of 1.5 at 0.35
    // give 0.53 each and a total of 1.06, not 1.05. An order without items totals 0.
    q->sql().setLines({
        QStringLiteral("SELECT P.*, EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, EC.ID_ENTIDADE ID_ENTIDADE_CLIENTE,"),
        QStringLiteral("       ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE, UF.CODIGO_REGIAO_UF,"),
        QStringLiteral("       EQ.CODIGO_EQUIPE_VENDA, EQ.DESCRICAO DESCRICAO_EQUIPE_VENDA, ESP.TIPO TIPO_ESPECIE_COBRANCA,"),
        QStringLiteral("       T.NUMERO_TABELA, CP.CODIGO_CONDICAO_PAGAMENTO, RV.SEQUENCIAL_SETOR_VENDA, 'Aprovado' SITUACAO_PED,"),
        QStringLiteral("       NVL((SELECT SUM(ROUND(I.QUANTIDADE * I.VALOR_UNITARIO, 2)) FROM KOVRA_VEN.ITEM_PEDIDO I"),
        QStringLiteral("             WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 0) VALOR_TOTAL"),
        QStringLiteral("  FROM KOVRA_VEN.PEDIDO P"),
        QStringLiteral("  JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE"),
        QStringLiteral("  JOIN KOVRA_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE"),
        QStringLiteral("  JOIN KOVRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE"),
        QStringLiteral("  JOIN KOVRA_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = R.ID_ENTIDADE"),
        QStringLiteral("  LEFT JOIN KOVRA_MAT.ESTADO UF ON UF.UF = C.UF"),
        QStringLiteral("  LEFT JOIN KOVRA_VEN.EQUIPE_VENDA EQ ON EQ.ID_EQUIPE_VENDA = P.ID_EQUIPE_VENDA"),
        QStringLiteral("  LEFT JOIN KOVRA_FIN.ESPECIE_COBRANCA ESP ON ESP.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA"),
        QStringLiteral("  LEFT JOIN KOVRA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO"),
        QStringLiteral("  LEFT JOIN KOVRA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO"),
        QStringLiteral("  LEFT JOIN KOVRA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = P.SEQUENCIAL_REGIAO_VENDA"),
        QStringLiteral(" WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")});
    // The key passes through a double, which holds whole numbers exactly up to 2 to the power of
    // 53.
    q->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(double(order));
    auto *update = new UpdateSql(q.get());
    // Just the columns of PEDIDO listed here are written back, so a change to another field of the
    // header does not reach the table. The joined columns are left out because they belong to
    // other tables. An empty discount is stored as 0. The key is matched through its OLD_
    // parameter and is not itself updated.
    update->modifySql().setLines({
        QStringLiteral("UPDATE KOVRA_VEN.PEDIDO SET"),
        QStringLiteral("  SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE = :CODIGO_CLIENTE,"),
        QStringLiteral("  SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO,"),
        QStringLiteral("  SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE,"),
        QStringLiteral("  DESCONTO_PROMOCIONAL = NVL(:DESCONTO_PROMOCIONAL, 0), DESCONTO_ESPECIAL = NVL(:DESCONTO_ESPECIAL, 0),"),
        QStringLiteral("  DESCONTO_DUPLICATA = NVL(:DESCONTO_DUPLICATA, 0), ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA,"),
        QStringLiteral("  SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA, DATA_ENTREGA = :DATA_ENTREGA, TIPO_FRETE = :TIPO_FRETE,"),
        QStringLiteral("  SEQUENCIAL_LOCAL_ENTREGA = :SEQUENCIAL_LOCAL_ENTREGA, ID_SECAO_COMERCIAL = :ID_SECAO_COMERCIAL,"),
        QStringLiteral("  ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA, SITUACAO_SINTEGRA = :SITUACAO_SINTEGRA,"),
        QStringLiteral("  CONDICAO_DESCONTO_VALOR = :CONDICAO_DESCONTO_VALOR, CONDICAO_DESCONTO_ACRESCER = :CONDICAO_DESCONTO_ACRESCER,"),
        QStringLiteral("  DISTRIBUICAO_REDE = :DISTRIBUICAO_REDE, CODIGO_MODALIDADE_FRETE = :CODIGO_MODALIDADE_FRETE,"),
        QStringLiteral("  COBRAR_FRETE_VENDA = :COBRAR_FRETE_VENDA, SITUACAO_SEFAZ_REMESSA = :SITUACAO_SEFAZ_REMESSA"),
        QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO")});
    // The header select joins many tables, so its edits are cached and written by the update
    // object's own statement. The query is returned closed, and the caller has to open it.
    q->setCachedUpdates(true);
    q->setUpdateObject(update);
    return q;
}

inline void exec(const QString &sql)
{
    // Uses the same connection name as the header query, so a row written by a hook stands or
    // falls with the save that called it.
    Database::byName(QStringLiteral("Data_Base")).execSql(sql);
}

// The order list as the checks see it: its header, company, parameters and
// rights, and the list's routines that other work owns, answered here by
// writing a row each so that a test sees whether the save kept it.
class FakeList : public OrderListSeam, public OrderHeaderListHooks
{
public:
    // The order should exist before this runs, since the header is opened here and is not read
    // again by the fake itself.
    explicit FakeList(qint64 order)
    {
        m_header = RulesFixture::headerOf(order, nullptr);
        m_header->open();
        // Puts a new query in the given member and opens it at once, so the accessors below can
        // hand out open datasets.
        auto openOn = [](std::unique_ptr<Query> &q, const QString &sql) {
            q = std::make_unique<Query>(QStringLiteral("Data_Base"));
            q->sql().setText(sql);
            q->open();
        };
        // Company 1 here and in the parameters has to agree with codigoEmpresa(), which answers 1.
        openOn(m_company, QStringLiteral("SELECT * FROM KOVRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"));
        openOn(m_parameters, QStringLiteral("SELECT * FROM KOVRA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        // USER is the database user of the session, so the rights found depend on the login behind
        // Data_Base.
        openOn(m_rights, QStringLiteral("SELECT * FROM KOVRA_RH.FUNCIONARIO WHERE USERNAME = USER"));
    }

    Query &header() override { return *m_header; }
    // This is the same dataset as header(), so moving or editing one shows in the other.
    Query &observations() override { return *m_header; }
    Query &company() override { return *m_company; }
    Query &parameters() override { return *m_parameters; }
    Query &userRights() override { return *m_rights; }
    qint64 codigoEmpresa() const override { return 1; }
    // The period is a pair of null dates, so a check that needs a real period cannot be tested
    // with this fake as it stands.
    QDate data() const override { return {}; }
    QDate dataFinal() const override { return {}; }
    QString EqpVenda() const override { return QStringLiteral("0"); }
    QString RegVenda() const override { return QStringLiteral("0"); }
    QString origem() const override { return m_origem; }
    bool vExibirQtdeNegociadaMixProduto() const override { return false; }
    bool vQtdeNegociadaPorItem() const override { return false; }
    bool ProcessoSimplificadoExpedicaoManual() const override { return false; }
    QList<qint64> shownOrders() const override { return {}; }
    // This and the next check agree to any order, so neither can be the cause of a refusal.
    bool ValidaTipoFretePedidoRomaneio(qint64) override { return true; }
    bool validaClienteInadimplenteRomaneio(qint64, qint64) override { return true; }
    QString usuarioInclusaoRomaneio() const override { return {}; }
    QDateTime dataInclusaoRomaneio() const override { return {}; }
    void refreshOrders() override {}

    // Reads back what the setter below stored; a test can also set or inspect m_refusedDuplicate
    // directly.
    bool vValidouDuplicidadePedido() const override { return m_refusedDuplicate; }
    void setValidouDuplicidadePedido(bool refused) override { m_refusedDuplicate = refused; }
    void geraRegistroNumeroReservado() override
    {
        // The row 'reserva' is the trace of this call. A test counts it after the save: one row if
        // the save was kept, none if it was rolled back or the hook was not reached.
        exec(QStringLiteral("INSERT INTO kovra.efeito_teste (origem) VALUES ('reserva')"));
    }
    // Ignores both arguments, leaves a 'sefaz' row per call and returns the canned stamp, "H"
    // unless the test changes m_sefazAnswer.
    QString ConsultaSefazCliente(qint64, qint64) override
    {
        exec(QStringLiteral("INSERT INTO kovra.efeito_teste (origem) VALUES ('sefaz')"));
        return m_sefazAnswer;
    }
    // Leaves no row, so a call to this hook cannot be seen in the table of side effects.
    void ConsultaClienteNotaRemessaSituacaoSEFAZ() override {}

    QString m_origem = QStringLiteral("CA");
    QString m_sefazAnswer = QStringLiteral("H");
    bool m_refusedDuplicate = false;

private:
    std::unique_ptr<Query> m_header, m_company, m_parameters, m_rights;
};

// The order detail as the checks see it, every answer settable.
class FakeDetail : public OrderHeaderDetail
{
public:
    // Targets are appended as integers in the order of the calls, so a test can compare the whole
    // sequence and an empty list means that no focus was requested.
    void focusAfterRefusal(FocusTarget target) override { focused << int(target); }
    bool reservedNumberPanelVisible() const override { return reservedPanel; }
    // This answer is fixed, like the others that return a literal; the settable ones read the
    // public members further down.
    bool priceTableChoosable() const override { return true; }
    bool speciesFromClient() const override { return false; }
    bool UltrapassouLimiteCredito() override { return overCredit; }
    bool UltrapassouLimitePedido() override { return overOrderLimit; }
    // The promotional limit can be set, while the special and financial ones stay at 0.
    Decimal promocionalAte() const override { return promocional; }
    Decimal especialAte() const override { return Decimal(0); }
    Decimal financeiroAte() const override { return Decimal(0); }
    QVariant chosenDeliveryPlace() const override { return {}; }
    void setCategoriaOk(bool ok) override { categoriaOk = ok; }
    bool changingItem() const override { return false; }
    bool exportTabVisible() const override { return false; }
    bool hasItems() const override { return true; }
    // Gives the same answer for any argument, so switching sefaz off covers every order in the
    // test.
    bool ativaConsultaSEFAZ(qint64) override { return sefaz; }
    // Keeps the last stamp alone; an earlier one is overwritten.
    void showSefazStamp(const QString &stamp) override { shownStamp = stamp; }
    bool returnNotePanelVisible() const override { return false; }

    bool reservedPanel = true;
    bool sefaz = true;
    // Both limits start as not exceeded, so a test sets the one it wants to see refused.
    bool overCredit = false;
    bool overOrderLimit = false;
    Decimal promocional = Decimal(0);
    // Starts as true, so a false value after the run shows that setCategoriaOk was called with
    // false.
    bool categoriaOk = true;
    QString shownStamp;
    QList<int> focused;
};

} // namespace RulesFixture
