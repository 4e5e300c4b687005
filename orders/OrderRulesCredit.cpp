/*
 * Works out how much a client may still order and answers whether a pending value passes the
 * credit, per-order or per-day limit. The SQL is built by static functions, and refresh loads the
 * client row first and then the position, whose columns the checks read. With the replicated
 * source, refresh first has a stored procedure bring the history up to date. The checks share the
 * open position dataset, so a refresh made by one of them serves the next. The order header is
 * read afresh at each call, and its unsaved values therefore count.
 */
#include "OrderRulesCredit.h"

#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

#include <QThread>

namespace {

// The value of one item line, as the credit statements sum it (W: the
// product's unit of weight, else of measure).
QString itemValue(const QString &i, const QString &unit, const QString &weight)
{
    // The three texts go in with one multi-argument arg call, so a percent sign inside one of them
    // is not expanded again. Shipped lines prefer the shipped weight or quantity and fall back to
    // the ordered quantity when that is null or 0. Example for a 'U' line in KG with QUANTIDADE
    // 10, unit weight 2.5 and price 4: with no shipped weight the value is 10 * 2.5 * 4 = 100;
    // with QUANTIDADE_PESO 24 on a shipped line it is 24 * 4 = 96. The outer NVL makes a null
    // result 0, so one incomplete line does not upset the sum.
    return QStringLiteral(
               "NVL(CASE WHEN %1.EXPEDIDO = 1 AND %1.TIPO_UNIDADE_MEDIDA = 'U' THEN"
               " CASE WHEN %2 = 'KG' THEN (CASE WHEN NVL(%1.QUANTIDADE_PESO, 0) <> 0 THEN %1.QUANTIDADE_PESO"
               " ELSE %1.QUANTIDADE * %3 END) * %1.VALOR_UNITARIO"
               " ELSE (CASE WHEN NVL(%1.QUANTIDADE_EXPEDIDO, 0) <> 0 THEN %1.QUANTIDADE_EXPEDIDO ELSE %1.QUANTIDADE END)"
               " * %1.VALOR_UNITARIO END"
               " WHEN %1.EXPEDIDO = 1 THEN (CASE WHEN NVL(%1.QUANTIDADE_PESO, 0) <> 0 THEN %1.QUANTIDADE_PESO"
               " ELSE %1.QUANTIDADE END) * %1.VALOR_UNITARIO"
               " WHEN %1.TIPO_UNIDADE_MEDIDA = 'U' THEN"
               " CASE WHEN %2 = 'KG' THEN %1.QUANTIDADE * %3 * %1.VALOR_UNITARIO ELSE %1.QUANTIDADE * %1.VALOR_UNITARIO END"
               " ELSE NVL(%1.QUANTIDADE, 0) * %1.VALOR_UNITARIO END, 0)")
        .arg(i, unit, weight);
}

// Opens the inner SELECT of both position statements and ends in a comma, so each of them must go
// on with at least one more column. The network limit is the highest LIMITE_PEDIDO among clients
// whose CGC equals this client's CGC_MATRIZ, or 0 when there is none.
const QString kClientColumns = QStringLiteral(
    "SELECT UPPER(TRIM(REPLACE(REPLACE(REPLACE(C.INSCRICAO_ESTADUAL, '.', ''), '-', ''), '/', ''))) INSCRICAO_ESTADUAL,"
    " C.UF, C.TIPO_PESSOA, C.FORMA_ANALISE_CREDITO, C.CODIGO_CLIENTE, S.DESCRICAO DESCRICAO_SITUACAO,"
    " C.BLOQUEIO_LIMITE BLOQUEIO_LIMITE_CLIENTE, NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,"
    " NVL((SELECT MAX(M.LIMITE_PEDIDO) FROM KOVRA_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ), 0) VALOR_LIMITE_PEDIDO_REDE,");

} // namespace

// The datasets are held by reference and not owned, so they must outlive this object. items may be
// null, in which case exceedsCredit skips writing to the item.
OrderCredit::OrderCredit(Query &header, Query &position, Query &client, Query &category, Query &dayOrders,
                         Query *items)
    : m_header(header), m_position(position), m_client(client), m_category(category), m_dayOrders(dayOrders),
      m_items(items)
{
    if (m_client.sql().count() == 0)
        m_client.sql().setLines(clientStatement());
    if (m_category.sql().count() == 0)
        m_category.sql().setLines(categoryStatement());
    if (m_dayOrders.sql().count() == 0)
        m_dayOrders.sql().setLines(dayStatement());
}

QStringList OrderCredit::onlineStatement()
{
    // The tolerance is turned into money before it is added. Example: credit 10000 with a
    // tolerance of 5 gives 500; with 6000 of financial debt and 1000 in pending orders,
    // VALOR_DISPONIVEL is 10000 + 500 - 6000 - 1000 = 3500. The update note and state are
    // constants here, so that readers find the same columns as in the replicated statement.
    return {QStringLiteral("SELECT /*PRG#270*/ X.*,"),
            QStringLiteral("       NVL(X.VALOR_DEBITO_FINANCEIRO, 0) + NVL(X.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_TOTAL,"),
            QStringLiteral("       NVL(X.VALOR_CREDITO_TOTAL, 0) + X.VALOR_TOLERANCIA_CTG - NVL(X.VALOR_DEBITO_FINANCEIRO, 0)"),
            QStringLiteral("         - NVL(X.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DISPONIVEL,"),
            QStringLiteral("       NVL(X.VALOR_CREDITO_TOTAL, 0) + X.VALOR_TOLERANCIA_CTG - NVL(X.VALOR_DEBITO_FINANCEIRO, 0)"),
            QStringLiteral("         - NVL(X.VALOR_DEBITO_PED_EXIBICAO, 0) VALOR_DISPONIVEL_EXIBICAO,"),
            QStringLiteral("       SUBSTR(KOVRA_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS(:data_entrega, :sequencial_condicao_pagamento,"),
            QStringLiteral("              :codigo_empresa), 1, 100) VENCIMENTOS,"),
            QStringLiteral("       ' ' OBSERVACAO_ATUALIZACAO, 1 SITUACAO_ATUALIZACAO"),
            QStringLiteral("  FROM (") + kClientColumns,
            QStringLiteral("       NVL(KOVRA_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0)"),
            QStringLiteral("         * NVL((SELECT CP.TOLERANCIA / 100 FROM KOVRA_VEN.CATEGORIA_PEDIDO CP"),
            QStringLiteral("                 WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :sequencial_categoria_pedido), 0) VALOR_TOLERANCIA_CTG,"),
            QStringLiteral("       KOVRA_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE) VALOR_CREDITO_TOTAL,"),
            QStringLiteral("       KOVRA_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE) VALOR_DEBITO_FINANCEIRO,"),
            QStringLiteral("       KOVRA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0) VALOR_DEBITO_PEDIDOS_PENDENTES,"),
            QStringLiteral("       KOVRA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0) VALOR_DEBITO_PED_EXIBICAO"),
            QStringLiteral("          FROM KOVRA_FIN.CLIENTE C"),
            QStringLiteral("          LEFT JOIN KOVRA_FIN.SITUACAO_CLIENTE S ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE"),
            QStringLiteral("         WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X")};
}

QStringList OrderCredit::replicatedStatement()
{
    // The value of the order on screen, taken off the debt shown. The subquery also asks for the
    // same client, so an order stored under another client takes off 0.
    const QString value = itemValue(QStringLiteral("I"), QStringLiteral("PR.CODIGO_UNIDADE_MEDIDA"),
                                    QStringLiteral("PR.PESO_LIQUIDO"));
    // The history figures carry the suffix _L inside X because X.* is selected too; with plain
    // names they would clash with the adjusted columns computed outside. The history row is the
    // one with the latest DATA_ATUALIZACAO, and the highest id among equal dates. A client with no
    // history still yields a row through the LEFT JOIN: credit and available are 0,
    // SITUACAO_ATUALIZACAO is 0 and the note says the limit is out of date.
    return {QStringLiteral("SELECT /*PRG#270*/ X.*,"),
            QStringLiteral("       NVL(X.VALOR_CREDITO_TOTAL_L, 0) * X.TOLERANCIA / 100 VALOR_TOLERANCIA_CTG,"),
            QStringLiteral("       NVL(X.VALOR_CREDITO_TOTAL_L, 0) VALOR_CREDITO_TOTAL,"),
            QStringLiteral("       NVL(X.VALOR_DEBITO_TOTAL_L, 0) - X.VALOR_TOTAL_PEDIDO_VISUALIZADO VALOR_DEBITO_TOTAL,"),
            QStringLiteral("       NVL(X.VALOR_DISPONIVEL_L, 0) + NVL(X.VALOR_CREDITO_TOTAL_L, 0) * X.TOLERANCIA / 100 VALOR_DISPONIVEL,"),
            QStringLiteral("       NVL(X.VALOR_DISPONIVEL_L, 0) + NVL(X.VALOR_CREDITO_TOTAL_L, 0) * X.TOLERANCIA / 100 VALOR_DISPONIVEL_EXIBICAO,"),
            QStringLiteral("       SUBSTR(KOVRA_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS(:data_entrega, :sequencial_condicao_pagamento,"),
            QStringLiteral("              :codigo_empresa), 1, 100) VENCIMENTOS"),
            QStringLiteral("  FROM (") + kClientColumns,
            QStringLiteral("       NVL((SELECT CP.TOLERANCIA FROM KOVRA_VEN.CATEGORIA_PEDIDO CP"),
            QStringLiteral("             WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :sequencial_categoria_pedido), 0) TOLERANCIA,"),
            QStringLiteral("       L.VALOR_CREDITO_TOTAL VALOR_CREDITO_TOTAL_L, L.VALOR_DEBITO_TOTAL VALOR_DEBITO_TOTAL_L,"),
            QStringLiteral("       L.VALOR_DISPONIVEL VALOR_DISPONIVEL_L,"),
            QStringLiteral("       NVL(L.VALOR_DEBITO_FINANCEIRO, 0) VALOR_DEBITO_FINANCEIRO,"),
            QStringLiteral("       NVL(L.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_PEDIDOS_PENDENTES,"),
            QStringLiteral("       NVL(L.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_PED_EXIBICAO,"),
            QStringLiteral("       NVL(L.OBSERVACAO_ATUALIZACAO, 'LIMITE DESATUALIZADO!!!') OBSERVACAO_ATUALIZACAO,"),
            QStringLiteral("       NVL(L.SITUACAO_ATUALIZACAO, 0) SITUACAO_ATUALIZACAO,"),
            QStringLiteral("       NVL((SELECT SUM(") + value + QStringLiteral(")"),
            QStringLiteral("              FROM KOVRA_VEN.ITEM_PEDIDO I"),
            QStringLiteral("              JOIN KOVRA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"),
            QStringLiteral("              JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"),
            QStringLiteral("             WHERE I.SEQUENCIAL_PEDIDO = :sequencial_pedido"),
            QStringLiteral("               AND P.CODIGO_CLIENTE = C.CODIGO_CLIENTE), 0) VALOR_TOTAL_PEDIDO_VISUALIZADO"),
            QStringLiteral("          FROM KOVRA_FIN.CLIENTE C"),
            QStringLiteral("          LEFT JOIN KOVRA_FIN.SITUACAO_CLIENTE S ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE"),
            QStringLiteral("          LEFT JOIN KOVRA_VEN.HISTORICO_LIMITE_CREDITO_RPL L"),
            QStringLiteral("            ON L.ID_HISTORICO_LIMITE_CREDITO = (SELECT MAX(H.ID_HISTORICO_LIMITE_CREDITO)"),
            QStringLiteral("                 FROM KOVRA_VEN.HISTORICO_LIMITE_CREDITO_RPL H"),
            QStringLiteral("                WHERE H.CODIGO_CLIENTE = C.CODIGO_CLIENTE"),
            QStringLiteral("                  AND H.DATA_ATUALIZACAO = (SELECT MAX(H2.DATA_ATUALIZACAO)"),
            QStringLiteral("                        FROM KOVRA_VEN.HISTORICO_LIMITE_CREDITO_RPL H2"),
            QStringLiteral("                       WHERE H2.CODIGO_CLIENTE = C.CODIGO_CLIENTE))"),
            QStringLiteral("         WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X")};
}

QStringList OrderCredit::dayStatement()
{
    const QString value = itemValue(QStringLiteral("I"),
                                    QStringLiteral("NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA)"),
                                    QStringLiteral("PR.PESO_LIQUIDO"));
    // Each line is rounded to cents before the sum: two lines of 10.004 give 20.00, not 20.01.
    // LIMITE_REDE selects whose orders count. At 0 or null it is the client alone; above 0 it is
    // the head office plus every client with the same CGC_MATRIZ. The order on screen is left out
    // because exceedsDayLimit adds its current header value itself.
    return {QStringLiteral("SELECT /*PRG#270*/ NVL(SUM(ROUND(") + value + QStringLiteral(", 2)), 0) VALOR_TOTAL"),
            QStringLiteral("  FROM KOVRA_VEN.PEDIDO P"),
            QStringLiteral("  JOIN KOVRA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"),
            QStringLiteral("  JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"),
            QStringLiteral(" WHERE P.SEQUENCIAL_PEDIDO <> :P_SEQUENCIAL_PEDIDO"),
            QStringLiteral("   AND P.DATA_EMISSAO = TRUNC(:P_DATA_EMISSAO)"),
            QStringLiteral("   AND P.SITUACAO <> 'C'"),
            QStringLiteral("   AND ((NVL(:LIMITE_REDE, 0) = 0 AND P.CODIGO_CLIENTE = :P_CODIGO_CLIENTE)"),
            QStringLiteral("     OR (NVL(:LIMITE_REDE, 0) > 0 AND P.CODIGO_CLIENTE IN"),
            QStringLiteral("          (SELECT R.CODIGO_CLIENTE FROM KOVRA_FIN.CLIENTE R, KOVRA_FIN.CLIENTE O"),
            QStringLiteral("            WHERE O.CODIGO_CLIENTE = :P_CODIGO_CLIENTE"),
            QStringLiteral("              AND (R.CGC = O.CGC_MATRIZ OR (R.CGC_MATRIZ = O.CGC_MATRIZ AND R.CGC <> O.CGC_MATRIZ)))))")};
}

QStringList OrderCredit::clientStatement()
{
    // Starts from the entity, so one that has no client record still returns a row, with
    // CODIGO_CLIENTE null. That is why refresh tests for both an empty result and a null code.
    return {QStringLiteral("SELECT /*PRG#270*/ E.ID_ENTIDADE, C.CGC_MATRIZ, C.TIPO_LIMITE_PEDIDO, C.CODIGO_CLIENTE, C.UF,"),
            QStringLiteral("       E.NOME,"),
            QStringLiteral("       NVL(C.IGNORAR_LIMITE_CREDITO_MATRIZ, 0) IGNORAR_LIMITE_CREDITO_MATRIZ"),
            QStringLiteral("  FROM KOVRA_VEN.ENTIDADE E"),
            QStringLiteral("  LEFT JOIN KOVRA_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE"),
            QStringLiteral(" WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE")};
}

QStringList OrderCredit::categoryStatement()
{
    return {QStringLiteral("SELECT /*PRG#270*/ BLOQUEIO_POR_LIMITE, NECESSITA_APROVACAO, PERMITE_DISTRIBUIR_PEDIDO,"),
            QStringLiteral("       UTILIZA_COTA_ESTOQUE"),
            QStringLiteral("  FROM KOVRA_VEN.CATEGORIA_PEDIDO"),
            QStringLiteral(" WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO")};
}

bool OrderCredit::cardOrder() const
{
    return m_header.fieldByName(QStringLiteral("TIPO_ESPECIE_COBRANCA")).asString() == QStringLiteral("CT");
}

namespace {

void setFloat(Query &q, const QString &name, const Field &field)
{
    // The type is set before the value so that a null also goes out as a typed number. A null
    // field stays null and does not become 0, which would be a real value to the statement.
    Param &p = q.paramByName(name);
    p.setDataType(FieldType::Float);
    if (field.isNull())
        p.clear();
    else
        p.setAsDecimal(field.asDecimal());
}

} // namespace

void OrderCredit::refresh()
{
    // Closed before anything is looked up: if the client is not found, the early return leaves no
    // position of the previous client for the checks to read.
    m_position.close();
    m_client.close();
    setFloat(m_client, QStringLiteral("CODIGO_ENTIDADE"), m_header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")));
    // The client dataset may have come with its own statement, which can ask for the company; the
    // one set by the constructor does not.
    if (m_client.params().findParam(QStringLiteral("CODIGO_EMPRESA")))
        setFloat(m_client, QStringLiteral("CODIGO_EMPRESA"), m_header.fieldByName(QStringLiteral("CODIGO_EMPRESA")));
    m_client.open();
    if (m_client.isEmpty() || m_client.fieldByName(QStringLiteral("CODIGO_CLIENTE")).isNull())
        return;
    // The statement must be in place before the parameters are filled, since the two sources do
    // not take the same ones: sequencial_pedido exists in the replicated statement alone.
    m_position.sql().setLines(replicated ? replicatedStatement() : onlineStatement());
    // Error is already handled inside refreshHistory, so what is kept here is any other exception.
    // It is held until the position is open and raised at the end of refresh: the caller learns of
    // the failure, yet the dataset shows the figures last recorded. historyRefreshed stays false
    // in that case, so the next refresh tries again.
    std::exception_ptr failure;
    // Must come before the position is opened, because the statement reads the history row the
    // procedure may have just written.
    if (replicated && !historyRefreshed
        && !m_header.fieldByName(QStringLiteral("CODIGO_ENTIDADE_CLIENTE")).asString().trimmed().isEmpty()) {
        try {
            refreshHistory();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    setFloat(m_position, QStringLiteral("CODIGO_CLIENTE"), m_client.fieldByName(QStringLiteral("CODIGO_CLIENTE")));
    if (m_position.params().findParam(QStringLiteral("sequencial_pedido")))
        setFloat(m_position, QStringLiteral("sequencial_pedido"), m_header.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")));
    Param &delivery = m_position.paramByName(QStringLiteral("data_entrega"));
    delivery.setDataType(FieldType::DateTime);
    const Field &entrega = m_header.fieldByName(QStringLiteral("DATA_ENTREGA"));
    if (entrega.isNull())
        delivery.clear();
    else
        delivery.setAsDateTime(entrega.asDateTime());
    setFloat(m_position, QStringLiteral("sequencial_condicao_pagamento"),
             m_header.fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")));
    setFloat(m_position, QStringLiteral("codigo_empresa"), m_header.fieldByName(QStringLiteral("CODIGO_EMPRESA")));
    setFloat(m_position, QStringLiteral("sequencial_categoria_pedido"),
             m_header.fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")));
    m_position.open();
    if (failure)
        std::rethrow_exception(failure);
}

void OrderCredit::refreshHistory()
{
    Database &db = m_position.database();
    // Up to three tries, ending at the first one that reports success. A try that raises Error is
    // followed by the pause; one that returns without reporting success is repeated at once. The
    // pause blocks the calling thread, so at the default 1000 ms three failures hold it for about
    // three seconds.
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool done = false;
        try {
            Params params;
            Param &client = params.add(QStringLiteral("P_CODIGO_CLIENTE"), FieldType::Float);
            client.setAsDecimal(m_client.fieldByName(QStringLiteral("CODIGO_CLIENTE")).asDecimal());
            Param &updated = params.add(QStringLiteral("P_ATUALIZOU"), FieldType::Float);
            updated.setDirection(ParamDirection::InputOutput);
            // Goes in as 0, so a procedure that leaves it untouched counts as not done; an answer
            // of 1 ends the loop.
            updated.setAsDecimal(Decimal(0));
            Param &company = params.add(QStringLiteral("P_EMPRESA_LOCAL"), FieldType::Float);
            company.setAsDecimal(m_header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asDecimal());
            // Inside the caller's transaction (a save under way) the procedure
            // runs in a savepoint and nothing is committed here; otherwise in a
            // short transaction of its own.
            auto call = [&] { db.callProcedure(QStringLiteral("KOVRA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE"), params); };
            if (db.inTransaction()) {
                db.atomically(call);
            } else {
                db.startTransaction();
                try {
                    call();
                    db.commit();
                } catch (...) {
                    // The rollback has to precede the rethrow. Otherwise the next try would find a
                    // transaction open, take the savepoint branch above and leave its work
                    // uncommitted.
                    db.rollback();
                    throw;
                }
            }
            done = params.paramByName(QStringLiteral("P_ATUALIZOU")).asInteger() == 1;
        } catch (const Error &) {
            if (retryPauseMs > 0)
                QThread::msleep(ulong(retryPauseMs));
        }
        if (done)
            break;
    }
    // Reached after success and also after three tries without it, so later refreshes of this
    // visit read the history as it stands and do not wait again. This class does not set the flag
    // back to false.
    historyRefreshed = true;
}

bool OrderCredit::exceedsCredit(const Decimal &pending, bool updateItem)
{
    if (cardOrder())
        return false;
    // Online figures are queried again at each check, because other orders and payments move them.
    // Replicated ones change when the history does, so an open position is reused.
    if (!m_position.isActive() || !replicated)
        refresh();
    const Decimal available = m_position.fieldByName(QStringLiteral("VALOR_DISPONIVEL")).asDecimal();
    if (updateItem && m_items) {
        // The dataset must be in an editing state before the field is written. It is left in that
        // state, and posting is up to the caller. The value is written whether or not the check
        // then refuses.
        if (m_items->state() != DatasetState::Edit && m_items->state() != DatasetState::Insert)
            m_items->edit();
        m_items->fieldByName(QStringLiteral("LIMITE_CREDITO_CLIENTE")).setAsDecimal(available);
    }
    // Reopened at each call because the category on the header may have changed since the last
    // check.
    m_category.close();
    setFloat(m_category, QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"),
             m_header.fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")));
    m_category.open();
    // Both flags must be 1 for a refusal, and the comparison is strict: with 3500 available, a
    // pending value of 3500 is accepted and 3500.01 is not.
    return m_category.fieldByName(QStringLiteral("BLOQUEIO_POR_LIMITE")).asInteger() == 1
        && m_position.fieldByName(QStringLiteral("BLOQUEIO_LIMITE_CLIENTE")).asInteger() == 1 && pending > available;
}

Decimal OrderCredit::orderLimit()
{
    if (!m_position.isActive())
        refresh();
    // refresh leaves the position closed when the client has no record. Raising here keeps that
    // case from being read as 0, which callers take to mean that no limit applies.
    if (!m_position.isActive())
        throw Error(QStringLiteral("A situação de crédito do cliente do pedido não foi encontrada."));
    // With a network limit of 5000, an own limit of 300 gives 300, an own limit of 0 gives 5000
    // and an own limit of -1 gives 0, so a negative value switches the network limit off for this
    // client.
    const Decimal own = m_position.fieldByName(QStringLiteral("VALOR_LIMITE_PEDIDO")).asDecimal();
    if (own > Decimal(0))
        return own;
    if (own < Decimal(0))
        return Decimal(0);
    const Decimal network = m_position.fieldByName(QStringLiteral("VALOR_LIMITE_PEDIDO_REDE")).asDecimal();
    return network > Decimal(0) ? network : Decimal(0);
}

bool OrderCredit::exceedsOrderLimit(const Decimal &pending)
{
    if (cardOrder())
        return false;
    const Decimal limit = orderLimit();
    // A limit of 0 switches the check off. Reaching the limit exactly is accepted: with a limit of
    // 1000 and an order of 800, pending 200 passes and 200.01 is refused.
    return limit > Decimal(0)
        && m_header.fieldByName(QStringLiteral("VALOR_TOTAL")).asDecimal() + pending > limit;
}

bool OrderCredit::exceedsDayLimit(const Decimal &pending)
{
    // Needed before the parameters are filled: the client code comes from the client row and
    // LIMITE_REDE from the position, and refresh loads both.
    if (!m_position.isActive())
        refresh();
    m_dayOrders.close();
    setFloat(m_dayOrders, QStringLiteral("P_CODIGO_CLIENTE"), m_client.fieldByName(QStringLiteral("CODIGO_CLIENTE")));
    setFloat(m_dayOrders, QStringLiteral("P_SEQUENCIAL_PEDIDO"), m_header.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")));
    Param &day = m_dayOrders.paramByName(QStringLiteral("P_DATA_EMISSAO"));
    day.setDataType(FieldType::DateTime);
    const QDateTime emitted = m_header.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime();
    // The time of day is dropped so that the parameter names the day itself; an invalid date is
    // sent as null.
    if (emitted.isValid())
        day.setAsDateTime(QDateTime(emitted.date(), QTime(0, 0)));
    else
        day.clear();
    setFloat(m_dayOrders, QStringLiteral("LIMITE_REDE"), m_position.fieldByName(QStringLiteral("VALOR_LIMITE_PEDIDO_REDE")));
    m_dayOrders.open();
    const Decimal limit = orderLimit();
    if (limit <= Decimal(0))
        return false;
    const Decimal today = m_dayOrders.fieldByName(QStringLiteral("VALOR_TOTAL")).asDecimal();
    // Compared with the same limit as a single order. Example: 600 in other orders, 300 in this
    // one and 150 pending make 1050, which passes a limit of 1000 and answers true.
    return today + m_header.fieldByName(QStringLiteral("VALOR_TOTAL")).asDecimal() + pending > limit;
}
