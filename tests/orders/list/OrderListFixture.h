#pragma once

// The order list against the seeded registers: a list created as the
// sales summary creates it (not shown) or shown as its own screen, searched
// with the filter panel's controls.

#include "tests/orders/OrderSession.h"
#include "tests/support/HostSessionFixture.h"
#include "tests/support/SeededOrder.h"

#include "tests/support/ModalSteps.h"

#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QList>

#include <algorithm>
#include <functional>
#include <memory>

namespace orderlist {

using OrderSetup = std::function<void(SeededOrder &)>;

using ::seededSession;

// Writes one seeded order, set up by setup; its key (0 on failure, with a
// warning saying why).
inline qint64 seedOrder(const TestDatabase &db, const OrderSetup &setup = {})
{
    SeededOrder o(db);
    if (setup)
        setup(o);
    const qint64 key = o.write();
    if (!o.error().isEmpty())
        qWarning("%s", qPrintable(o.error()));
    return key;
}

// What the header checks read beyond the seeded registers, so that a seeded
// order saves: addresses, instalments, the category of the agent, the
// delivery term.
inline QString headerRegisters()
{
    return QStringLiteral(
        "INSERT INTO kovra_fin.cidade (id_cidade, descricao, uf, codigo_municipio_ibge) VALUES (1, 'Goiânia', 'GO', 5208707);"
        "INSERT INTO kovra_fin.cep (cep, codigo_cidade) SELECT DISTINCT e.cep, 1 FROM kovra_ven.entidade e WHERE e.cep IS NOT NULL;"
        "UPDATE kovra_fin.cliente c SET cep = (SELECT e.cep FROM kovra_ven.entidade e WHERE e.id_entidade = c.id_entidade),"
        "       sequencial_regiao_venda = 10;"
        "INSERT INTO kovra_ven.parcela_condicao (sequencial_condicao_pagamento, numero_parcela, dias) VALUES (1, 1, 30);"
        "INSERT INTO kovra_ven.categoria_pedido_representante (sequencial_categoria_pedido, codigo_representante) VALUES (1, 501);"
        "UPDATE kovra_ven.parametros SET dias_maximo_entrega = 60;");
}

struct ListDeleter
{
    void operator()(TF_DigitacaoPedido *list) const
    {
        if (F_DigitacaoPedido == list)
            F_DigitacaoPedido = nullptr;
        list->free();
    }
};
using ListPtr = std::unique_ptr<TF_DigitacaoPedido, ListDeleter>;

// A list created into F_DigitacaoPedido and never shown.
inline ListPtr createdList()
{
    return ListPtr(createForm<TF_DigitacaoPedido>(nullptr, F_DigitacaoPedido));
}

// Sets the search and runs it: field and operator by their texts, the
// custom period from..to (emission dates).
inline void search(TF_DigitacaoPedido &list, const QString &field = QStringLiteral("Número Pedido"),
                   const QString &op = QStringLiteral("="), const QString &text = QString(),
                   const QDate &from = QDate(2025, 7, 1), const QDate &to = QDate(2025, 7, 1))
{
    list.ComboCampo->setCurrentText(field);
    list.ComboOperador->setCurrentText(op);
    list.Word_Search->setText(text);
    list.ComboPeriodo->setCurrentIndex(6);
    list.Data->setDate(from);
    list.DataFinal->setDate(to);
    list.B_LocalizaClick(list.B_Localiza);
}

// The list shown as its own screen, searched as search() does and standing
// on the order key; null, with a warning, when the search did not list it.
inline ListPtr shownListOn(qint64 key)
{
    ListPtr list = createdList();
    list->show();
    search(*list);
    if (!list->MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(key))) {
        qWarning("the list did not show the order %lld", key);
        return ListPtr();
    }
    return list;
}

// The distinct keys of the list's rows, ascending.
inline QList<qint64> keys(TF_DigitacaoPedido &list)
{
    QList<qint64> out;
    Query &m = *list.MainTable;
    if (!m.isActive())
        return out;
    for (int row = 1; row <= m.recordCount(); ++row) {
        m.setRecNo(row);
        const qint64 k = qint64(m.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat());
        if (!out.contains(k))
            out << k;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Leaves the detail; a detail that refuses to go is ended after a while.
inline void leave(QWidget *w)
{
    QPointer<QWidget> window = w;
    QTimer::singleShot(5000, [window] {
        if (window && window->isVisible())
            static_cast<QDialog *>(window.data())->done(0);
    });
    w->close();
}

// Opens the order key of the shown list with "&Altera" on the road origem
// (the sales summary sets it once the list shows); look runs once the detail
// shows, then the detail is left, the questions of leaving answered No (the
// changes are not saved again).
inline void openInDetail(TF_DigitacaoPedido &list, qint64 key, const QString &origem,
                         const std::function<void(TF_DigitacaoPedidoDetalhe &)> &look)
{
    list.setOrigem(origem);
    search(list);
    QVERIFY(list.MainTable->locate(QStringLiteral("SEQUENCIAL_PEDIDO"), double(key)));
    bool looked = false;
    QPointer<QTimer> step = whenVisible(QStringLiteral("F_DigitacaoPedidoDetalhe"), [&](QWidget *w) {
        look(*F_DigitacaoPedidoDetalhe);
        looked = true;
        if (w->isVisible())
            leave(w);
    });
    MessageScript leaving;
    for (int i = 0; i < 4; ++i)
        leaving.answer(ModalResult::No);
    list.B_AlteraClick(list.B_Altera);
    QTRY_VERIFY(!step);
    QVERIFY(looked);
}

} // namespace orderlist
