/*
 * Puts an order that re-invoices returned goods on a loading list and ties order, list and
 * bulletin together, or takes all of that back. Creation first looks for a list the bulletin can
 * reuse, inserts a new one if there is none, then writes the link row and updates the order with
 * the list number. Undoing deletes the order and its links, and then copies the bulletin's stored
 * state back into the bulletin dataset. The routines share three datasets supplied by the caller,
 * which they read through a helper that tolerates missing data, and database errors in the
 * creation steps are rethrown with a text naming the step that failed.
 */
#include "U_RefaturamentoBoletim.h"

#include "OneTransaction.h"

#include "framework/FuncoesBanco.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"


TF_RefaturamentoBoletim *F_RefaturamentoBoletim = nullptr;

namespace {

const QString kBanco = QStringLiteral("Data_Base");

// Gives an invalid QVariant when the dataset is null, closed or empty, or when it has no such
// column. Callers therefore need just one isNull() test, but a misspelt column name also reads as
// null instead of raising an error.
QVariant columnOf(Query *row, const QString &name)
{
    if (!row || !row->isActive() || row->isEmpty())
        return QVariant();
    const Field *f = row->findField(name);
    return f ? f->value() : QVariant();
}

// Puts the failed step on the first line and the cause after "\r". The cause is taken from Error's
// own message where possible; another exception offers only the bytes of what(), decoded in the
// local encoding. It throws again so that the enclosing transaction still sees the failure.
[[noreturn]] void rethrowAs(const QString &prefix, const std::exception &e)
{
    const Error *error = dynamic_cast<const Error *>(&e);
    throw Error(prefix + QStringLiteral("\r") + (error ? error->message() : QString::fromLocal8Bit(e.what())));
}

} // namespace

QString TF_RefaturamentoBoletim::formataPlaca(const QString &placa)
{
    // Trimming serves the length test: " ABC1234 " counts as seven characters and gives "ABC
    // 1234". An eight-character "ABC-1234" fails the test and is returned exactly as received,
    // outer blanks included.
    const QString trimmed = placa.trimmed();
    if (trimmed.size() == 7)
        return trimmed.left(3) + QLatin1Char(' ') + trimmed.mid(3, 4);
    return placa;
}

// Returns 0 when no list can be reused, and GeraRomaneioRefaturamento takes that as the order to
// create one.
double TF_RefaturamentoBoletim::BuscaRomaneioBoletim(double idBoletim)
{
    Query q(kBanco);
    // Both NOT EXISTS tests apply to one link row, not to the whole list. If list 5 is linked to
    // order 10 with status 'F' and to order 11, which passes both tests, order 11's row still
    // yields list 5. When several rows qualify, the lowest link id wins, so repeated calls over
    // the same data choose the same list.
    q.sql().setLines({QStringLiteral("SELECT /*PRG# 8339*/ B.SEQUENCIAL_ROMANEIO"),
                      QStringLiteral("  FROM KOVRA_VEN.BOLETIM_PEDIDO_REFATURADO B"),
                      QStringLiteral(" WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM"),
                      QStringLiteral("   AND B.SEQUENCIAL_ROMANEIO IS NOT NULL"),
                      QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM KOVRA_VEN.PEDIDO PD"),
                      QStringLiteral("                    WHERE PD.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO AND PD.SITUACAO = 'F')"),
                      QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM KOVRA_MAT.NOTA_SAIDA NS"),
                      QStringLiteral("                    WHERE NS.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO AND NS.SITUACAO = 'C')"),
                      QStringLiteral(" ORDER BY B.ID_BOLETIM_PEDIDO_REFATURADO")});
    q.paramByName(QStringLiteral("ID_BOLETIM")).setAsFloat(idBoletim);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asFloat();
}

void TF_RefaturamentoBoletim::VinculaPedidoBoletim(double romaneio, double sequencialPedido, double idBoletim)
{
    try {
        Query q(kBanco);
        // Selecting from DUAL with NOT EXISTS makes the insert repeatable: if this bulletin, list
        // and order are already linked, it adds no row and raises no error.
        q.sql().setLines({QStringLiteral("INSERT /*PRG# 8339*/ INTO KOVRA_VEN.BOLETIM_PEDIDO_REFATURADO"),
                          QStringLiteral("       (ID_BOLETIM_PEDIDO_REFATURADO, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO)"),
                          QStringLiteral("SELECT KOVRA_VEN.SQ_BOLETIM_PEDIDO_REFATURADO.NEXTVAL, :ID_BOLETIM, :ROMANEIO, :PEDIDO FROM DUAL"),
                          QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM KOVRA_VEN.BOLETIM_PEDIDO_REFATURADO B"),
                          QStringLiteral("                    WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM"),
                          QStringLiteral("                      AND B.SEQUENCIAL_ROMANEIO = :ROMANEIO AND B.SEQUENCIAL_PEDIDO = :PEDIDO)")});
        q.paramByName(QStringLiteral("ID_BOLETIM")).setAsFloat(idBoletim);
        q.paramByName(QStringLiteral("ROMANEIO")).setAsFloat(romaneio);
        q.paramByName(QStringLiteral("PEDIDO")).setAsFloat(sequencialPedido);
        q.execSql();
    } catch (const std::exception &e) {
        rethrowAs(QStringLiteral("Problemas ao Relacionar o Pedido Refaturado ao Boletim de Ocorrência! "), e);
    }
}

void TF_RefaturamentoBoletim::GeraRomaneioRefaturamento(double idBoletim, double sequencialPedido)
{
    // The lookup, the new list, the link and the order update belong to one unit of work. An
    // exception must leave this lambda, since swallowing one would let a half-linked order be
    // kept.
    inOneTransaction([&] {
        double romaneio = BuscaRomaneioBoletim(idBoletim);
        if (romaneio == 0) {
            try {
                // The number is drawn before the insert because the same value is needed three
                // times: as the key of the list, in the link row and on the order.
                romaneio = ProximoSequencial(QStringLiteral("Kovra_Ven.SQ_Romaneio"));
                Query q(kBanco);
                q.sql().setLines({QStringLiteral("INSERT /*PRG# 8339*/ INTO KOVRA_VEN.ROMANEIO (Sequencial_Romaneio, Codigo_Empresa, Data,"),
                                  QStringLiteral("       Data_Saida, Sequencial_Regiao_Venda, Usuario_visto, placa_veiculo, placa_carreta,"),
                                  QStringLiteral("       placa_carreta2, uf_placa, numero_lacre, sequencial_transportadora, codigo_veiculo,"),
                                  QStringLiteral("       liberado, expedido)"),
                                  QStringLiteral("VALUES (:ROMANEIO, :EMPRESA, SYSDATE, :DATA_SAIDA, :REGIAO, USER, :PLACA, :CARRETA,"),
                                  QStringLiteral("        :CARRETA2, :UF_PLACA, :LACRE, :TRANSPORTADORA, :VEICULO, 1, 1)")});
                q.paramByName(QStringLiteral("ROMANEIO")).setAsFloat(romaneio);
                q.paramByName(QStringLiteral("EMPRESA")).setAsFloat(columnOf(pedido, QStringLiteral("CODIGO_EMPRESA")).toDouble());
                q.paramByName(QStringLiteral("DATA_SAIDA")).setAsDateTime(columnOf(pedido, QStringLiteral("DATA_EMISSAO")).toDateTime());
                const QVariant regiao = columnOf(pedido, QStringLiteral("SEQUENCIAL_REGIAO_VENDA"));
                if (regiao.isNull())
                    q.paramByName(QStringLiteral("REGIAO")).setAsString(QString());
                else
                    q.paramByName(QStringLiteral("REGIAO")).setAsFloat(regiao.toDouble());
                // The plates are stored in the spaced form, while a missing trailer plate is
                // passed on as an empty value without going through formataPlaca.
                for (const auto &[param, column] : {std::pair{QStringLiteral("PLACA"), QStringLiteral("PLACA_VEICULO")},
                                                    std::pair{QStringLiteral("CARRETA"), QStringLiteral("PLACA_CARRETA")},
                                                    std::pair{QStringLiteral("CARRETA2"), QStringLiteral("PLACA_CARRETA2")}}) {
                    const QVariant placa = columnOf(veiculo, column);
                    q.paramByName(param).setAsString(placa.isNull() ? QString() : formataPlaca(placa.toString()));
                }
                q.paramByName(QStringLiteral("UF_PLACA")).setAsString(columnOf(veiculo, QStringLiteral("UF_PLACA")).toString());
                q.paramByName(QStringLiteral("LACRE")).setAsString(columnOf(veiculo, QStringLiteral("NUMERO_LACRE")).toString());
                for (const auto &[param, column] : {std::pair{QStringLiteral("TRANSPORTADORA"), QStringLiteral("SEQUENCIAL_TRANSPORTADORA")},
                                                    std::pair{QStringLiteral("VEICULO"), QStringLiteral("CODIGO_VEICULO")}}) {
                    const QVariant value = columnOf(veiculo, column);
                    if (value.isNull())
                        q.paramByName(param).setAsString(QString());
                    else
                        q.paramByName(param).setAsFloat(value.toDouble());
                }
                q.execSql();
            } catch (const std::exception &e) {
                rethrowAs(QStringLiteral("Problemas ao Gerar o Romaneio! "), e);
            }
        }
        if (romaneio > 0) {
            // This call stands outside the try blocks because VinculaPedidoBoletim already adds
            // its own prefix; inside one, the message would carry two.
            VinculaPedidoBoletim(romaneio, sequencialPedido, idBoletim);
            try {
                Query q(kBanco);
                // Both updates travel in one PL/SQL block, so an error in the second also undoes
                // the first. This step runs for a reused list as well as for a new one.
                q.sql().setLines({QStringLiteral("BEGIN"),
                                  QStringLiteral("  UPDATE /*PRG# 8339*/ KOVRA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = :PEDIDO;"),
                                  QStringLiteral("  UPDATE KOVRA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = 0, SEQUENCIAL_ROMANEIO = :ROMANEIO"),
                                  QStringLiteral("   WHERE SEQUENCIAL_PEDIDO = :PEDIDO;"),
                                  QStringLiteral("END;")});
                q.paramByName(QStringLiteral("PEDIDO")).setAsFloat(sequencialPedido);
                q.paramByName(QStringLiteral("ROMANEIO")).setAsFloat(romaneio);
                q.execSql();
            } catch (const std::exception &e) {
                rethrowAs(QStringLiteral("Problemas ao Relacionar o Pedido com o Romaneio! "), e);
            }
        }
    });
}

void TF_RefaturamentoBoletim::DesfazPedidoRefaturamento(double sequencialPedido)
{
    inOneTransaction([&] {
        Query q(kBanco);
        QStringList block{QStringLiteral("BEGIN")};
        // The bulletin id comes from the dataset and not from a parameter, so without a bulletin
        // row the order is still removed and just the pending flag is left alone.
        const QVariant idBoletim = columnOf(boletim, QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"));
        const bool limpaPendente = !manterPendente && !idBoletim.isNull();
        if (limpaPendente)
            block << QStringLiteral("  UPDATE KOVRA_VEN.BOLETIM_OCORRENCIA_DEV SET PENDENTE_REFATURAMENTO = 0")
                  << QStringLiteral("   WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM;");
        // Links and items go before the order header, so no remaining row points to an order that
        // has already been deleted.
        block << QStringLiteral("  DELETE /*PRG# 8321*/ FROM KOVRA_VEN.BOLETIM_PEDIDO_REFATURADO WHERE SEQUENCIAL_PEDIDO = :PEDIDO;")
              << QStringLiteral("  UPDATE KOVRA_VEN.ITEM_PEDIDO SET EXPEDIDO = 0, QUANTIDADE_EXPEDIDO = 0, QUANTIDADE_PESO = 0")
              << QStringLiteral("   WHERE SEQUENCIAL_PEDIDO = :PEDIDO;")
              << QStringLiteral("  DELETE FROM KOVRA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO;")
              << QStringLiteral("  DELETE FROM KOVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO;")
              << QStringLiteral("END;");
        q.sql().setLines(block);
        // The :ID_BOLETIM parameter exists only when the optional update was added to the block,
        // so it must be bound under the same condition.
        if (limpaPendente)
            q.paramByName(QStringLiteral("ID_BOLETIM")).setAsFloat(idBoletim.toDouble());
        q.paramByName(QStringLiteral("PEDIDO")).setAsFloat(sequencialPedido);
        q.execSql();
    });
    // Runs after the block has executed; called earlier, it would read the old pending flag and
    // copy that into the dataset.
    AtualizaSituacaoRefaturamento();
}

void TF_RefaturamentoBoletim::AtualizaSituacaoRefaturamento()
{
    const QVariant idBoletim = columnOf(boletim, QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"));
    if (idBoletim.isNull())
        return;
    Query q(kBanco);
    // The description is 'SIM' only for REFATURAMENTO 1 with PENDENTE_REFATURAMENTO 0. The pairs 1
    // and 1, 0 and 0, or 1 and null all give 'NÃO'.
    q.sql().setLines({QStringLiteral("SELECT PENDENTE_REFATURAMENTO,"),
                      QStringLiteral("       DECODE(REFATURAMENTO, 1, DECODE(PENDENTE_REFATURAMENTO, 0, 'SIM', 'NÃO'), 'NÃO') DESC_RAFATURAMENTO"),
                      QStringLiteral("  FROM KOVRA_VEN.BOLETIM_OCORRENCIA_DEV WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM")});
    q.paramByName(QStringLiteral("ID_BOLETIM")).setAsFloat(idBoletim.toDouble());
    q.open();
    if (q.isEmpty())
        return;
    // Fields are written only while the row is already being edited or inserted. This routine
    // neither starts the edit nor posts it, so both stay with the owner of the dataset.
    if (boletim->state() != DatasetState::Edit && boletim->state() != DatasetState::Insert)
        return;
    boletim->fieldByName(QStringLiteral("PENDENTE_REFATURAMENTO")).setValue(q.field(0).value());
    boletim->fieldByName(QStringLiteral("DESC_RAFATURAMENTO")).setAsString(q.field(1).asString());
}
