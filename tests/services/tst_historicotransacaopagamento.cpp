/*
 * Opens the payment transaction history form on a test database and reads back what the grid
 * displays. Each test gets a new ServicesFixture and a new form from init; rows go in through the
 * fixture's admin call, and show hands the order number to the form before opening it. The grid is
 * then judged by its displayed text, so filtering, ordering and the turning of codes into words
 * are checked together.
 */
#include "ServicesFixture.h"

#include "order_dialogs/U_HistoricoTransacaoPagamento.h"

#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QTest>

#include <memory>

class TestHistoricoTransacaoPagamento : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void anOrderWithoutTransactionsShowsAnEmptyGrid();
    void rowsReadAsTheCheckoutWroteThem();

private:
    void show(double pedido);
    std::unique_ptr<ServicesFixture> m_fx;
    FormPtr<TF_HistoricoTransacaoPagamento> m_form;
};

void TestHistoricoTransacaoPagamento::init()
{
    m_fx = std::make_unique<ServicesFixture>();
    QVERIFY2(m_fx->error().isEmpty(), qPrintable(m_fx->error()));
    m_form.reset(createForm<TF_HistoricoTransacaoPagamento>(nullptr, F_HistoricoTransacaoPagamento));
}

void TestHistoricoTransacaoPagamento::cleanup()
{
    m_form.reset();
    // createForm was given this global; left alone, it would still point at the form just
    // released.
    F_HistoricoTransacaoPagamento = nullptr;
    m_fx.reset();
}

void TestHistoricoTransacaoPagamento::show(double pedido)
{
    // The order number has to be set before the form is shown, since the query is expected to be
    // active right after. A failed QVERIFY leaves only this helper, and the caller goes on.
    m_form->SetSequencialPedido(pedido);
    m_form->show();
    QVERIFY(m_form->Q_HistoricoTransacaoPagamento->isActive());
}

void TestHistoricoTransacaoPagamento::anOrderWithoutTransactionsShowsAnEmptyGrid()
{
    show(100);
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Histórico Transação Pagamento"));
    QCOMPARE(m_form->cxGrid1->rowCount(), 0);
    QStringList captions;
    for (int c = 0; c < m_form->cxGrid1->columnCount(); ++c)
        captions << m_form->cxGrid1->columnCaption(c);
    QCOMPARE(captions, (QStringList{QStringLiteral("Operação"), QStringLiteral("Data"), QStringLiteral("Data Evento"),
                                    QStringLiteral("Vigência"), QStringLiteral("Valor"), QStringLiteral("Status"),
                                    QStringLiteral("Motivo")}));
}

void TestHistoricoTransacaoPagamento::rowsReadAsTheCheckoutWroteThem()
{
    // Rows out of order on purpose; two share DATA and are ordered by DATA_EVENTO.
    QCOMPARE(m_fx->admin(QStringLiteral(
                 "INSERT INTO kovra_ven.historico_transacao_cartao "
                 "(id_historico_transacao_cartao, sequencial_pedido, operacao, data, data_evento, valor, status, motivo) VALUES "
                 "(1, 100, 'V', '2024-03-05 10:00', '2024-03-05 09:00', 1234.5, 2, '00'), "
                 "(2, 100, 'A', '2024-03-01 08:00', '2024-03-01 08:00', 966.9, 1, NULL), "
                 "(3, 100, 'P', '2024-03-02 10:00', '2024-03-02 10:30', 966.9, 7, '99'), "
                 "(4, 100, 'F', '2024-03-02 10:00', '2024-03-02 10:10', 966.9, 8, NULL), "
                 "(5, 100, 'C', '2024-03-06 10:00', NULL, NULL, NULL, '05'), "
                 "(6, 100, 'X', '2024-03-07 10:00', NULL, 1, 6, NULL), "
                 "(7, 101, 'A', '2024-03-01 08:00', NULL, 5, 1, NULL)")),
             QString());
    show(100);
    DataGrid &grid = *m_form->cxGrid1;
    // Order 101's row is left out. By DATA, then DATA_EVENTO, the ids come as 2, 4, 3, 1, 5, 6:
    // ids 3 and 4 share 10:00, and event 10:10 goes before 10:30.
    QCOMPARE(grid.rowCount(), 6);
    const auto column = [&grid](int row, const QString &field) {
        for (int c = 0; c < grid.columnCount(); ++c) {
            if (grid.columnFieldName(c) == field)
                return grid.displayText(row, c);
        }
        // No cell expected below reads "?", so a missing field cannot pass for an empty one.
        return QStringLiteral("?");
    };
    const QStringList operacoes = {QStringLiteral("Pré-Autorização Crédito"), QStringLiteral("Consulta Faturamento"),
                                   QStringLiteral("Consulta Pré-Autorização"), QStringLiteral("Captura de Valor"),
                                   QStringLiteral("Cancelamento"), QString()};
    // Row 4 is id 5, whose status is NULL; it reads like code 8.
    const QStringList status = {QStringLiteral("Pendente"), QStringLiteral("Chargeback"), QStringLiteral("Autorizado"),
                                QStringLiteral("Pago"), QStringLiteral("Chargeback"), QStringLiteral("Não Finalizado")};
    for (int row = 0; row < 6; ++row) {
        QCOMPARE(column(row, QStringLiteral("OPERACAO")), operacoes.at(row));
        QCOMPARE(column(row, QStringLiteral("STATUS")), status.at(row));
    }
    QCOMPARE(column(3, QStringLiteral("VALOR")), QStringLiteral("1.234,50"));
    QCOMPARE(column(3, QStringLiteral("MOTIVO")), QStringLiteral("Transação autorizada com sucesso."));
    // Id 3 has reason 99, which shows as blank, unlike 00 in the row checked above.
    QCOMPARE(column(2, QStringLiteral("MOTIVO")), QString());
    // A NULL amount stays blank and does not read as 0,00.
    QCOMPARE(column(4, QStringLiteral("VALOR")), QString());
    QVERIFY(grid.isReadOnly());
}

QTEST_MAIN(TestHistoricoTransacaoPagamento)
#include "tst_historicotransacaopagamento.moc"
