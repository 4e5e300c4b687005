/*
 * Checks the clients of a loading list's orders at SEFAZ and shows the outcome as a coloured text
 * table. gerenciaConsultaClienteSefaz is the way in: it decides whether the list needs a check
 * and, if so, shows the form modally, whose activation runs the check once. Each row may write an
 * occurrence, a block on the client and a stamp on the order. The caller then reads bloqueado,
 * sMsg and qtdeNaoConsultado. validarPedidosSemConsulta is a separate step that asks for an
 * authorized user's login.
 */
#include "U_ExpedicaoNovoConsultaClienteSefaz.h"

#include "U_ExpedicaoLogin.h"

#include "framework/FuncoesBanco.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "services/U_SEFAZ.h"

#include <QDate>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

TF_ExpedicaoNovoConsultaClienteSefaz *F_ExpedicaoNovoConsultaClienteSefaz = nullptr;

namespace {

const QString kBanco = QStringLiteral("Data_Base");
// The cells are 8, 31, 17 and 12 characters wide; the row texts below are padded to these widths,
// so a change here has to be made there as well.
const QString kFrame = QStringLiteral("+--------+-------------------------------+-----------------+------------+");
// Green marks a client that may pass, red a block or an error, black the frame and clients that
// could not be checked.
const QColor kVerde(0x00, 0x80, 0x00);
const QColor kVermelho(0xFF, 0x00, 0x00);
const QColor kPreto(0x00, 0x00, 0x00);

} // namespace

TF_ExpedicaoNovoConsultaClienteSefaz::TF_ExpedicaoNovoConsultaClienteSefaz(QObject *owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_ExpedicaoNovoConsultaClienteSefaz"));
    setWindowTitle(QStringLiteral("Consulta Cliente Sefaz"));
    resize(640, 420);
    lblConsultandoRomaneio = new QLabel(QStringLiteral("Consultando Romaneio..."), this);
    lblConsultandoRomaneio->setObjectName(QStringLiteral("lblConsultandoRomaneio"));
    lblConsultandoRomaneio->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    barraProgressoConsulta = new QProgressBar(this);
    barraProgressoConsulta->setObjectName(QStringLiteral("barraProgressoConsulta"));
    redtResultado = new QTextEdit(this);
    redtResultado->setObjectName(QStringLiteral("redtResultado"));
    redtResultado->setReadOnly(true);
    // The table lines up only with unwrapped lines and a fixed-width font; the style hint asks for
    // another monospace font where the named one is missing.
    redtResultado->setLineWrapMode(QTextEdit::NoWrap);
    QFont fixed(QStringLiteral("Lucida Console"));
    fixed.setStyleHint(QFont::Monospace);
    redtResultado->setFont(fixed);
    formLayout()->addWidget(lblConsultandoRomaneio);
    formLayout()->addWidget(barraProgressoConsulta);
    formLayout()->addWidget(redtResultado, 1);
    onActivate = [this](QObject *sender) { FormActivate(sender); };
}

TF_ExpedicaoNovoConsultaClienteSefaz::~TF_ExpedicaoNovoConsultaClienteSefaz()
{
    if (F_ExpedicaoNovoConsultaClienteSefaz == this)
        F_ExpedicaoNovoConsultaClienteSefaz = nullptr;
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormCreate(QObject *Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    // A lookup form of its own: the one the order screens hold is not touched.
    m_sefaz = createForm<TF_SEFAZ>(this);
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormDestroy(QObject *Sender)
{
    // Clearing the pointer keeps a second call from freeing the lookup form twice.
    if (m_sefaz) {
        m_sefaz->free();
        m_sefaz = nullptr;
    }
    TF_Single_Form5::FormDestroy(Sender);
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormShow(QObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    limpaResultado();
    // The check starts once the window is up, should the window manager not
    // report the activation.
    QTimer::singleShot(0, this, [this] { guarded(this, [this] { FormActivate(this); }); });
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormActivate(QObject *)
{
    // The check writes occurrences, blocks and stamps: it runs once per
    // showing, not again when the window is activated after a message box.
    if (m_consultou)
        return;
    // Set before the check starts, because a message box during it can activate the window again
    // and would otherwise start a second run. If the check throws, it is not repeated in this
    // showing.
    m_consultou = true;
    executaConsultaSefaz();
}

// showModal returns after the window closes, so the results are ready when this method returns.
void TF_ExpedicaoNovoConsultaClienteSefaz::gerenciaConsultaClienteSefaz(double romaneio)
{
    romaneioConsulta = romaneio;
    if (romaneioExigeConsulta(romaneio)) {
        // Rearms the check for this showing; without it a reused form would open and check
        // nothing.
        m_consultou = false;
        showModal();
    } else {
        // Clears what an earlier list left behind, so a list that needs no check is not taken as
        // blocked.
        bloqueado = false;
        qtdeNaoConsultado = 0;
    }
}

void TF_ExpedicaoNovoConsultaClienteSefaz::executaConsultaSefaz()
{
    consultaClientesRomaneio(romaneioConsulta);
}

// Adds up the category flags of the list's orders, a null flag counting as 1: flags 0 and null
// give 1 and demand a check, while 0 and 0 do not. A list without orders sums to null, which the
// outer NVL turns into 0, so it needs none.
bool TF_ExpedicaoNovoConsultaClienteSefaz::romaneioExigeConsulta(double romaneio)
{
    Query q(kBanco);
    q.sql().setLines({QStringLiteral("SELECT NVL(SUM(NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1)), 0)"),
                      QStringLiteral("  FROM KOVRA_VEN.PEDIDO PD"),
                      QStringLiteral("  JOIN KOVRA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = PD.SEQUENCIAL_CATEGORIA_PEDIDO"),
                      QStringLiteral(" WHERE PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO")});
    q.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(romaneio);
    q.open();
    return q.field(0).asFloat() > 0;
}

void TF_ExpedicaoNovoConsultaClienteSefaz::limpaResultado()
{
    barraProgressoConsulta->setValue(0);
    lblConsultandoRomaneio->clear();
    redtResultado->clear();
}

// Writes through a cursor of its own at the end of the document, so the user's selection in the
// result stays where it is.
void TF_ExpedicaoNovoConsultaClienteSefaz::adicionaLinhaResultado(const QString &text, const QColor &colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    QTextCursor cursor(redtResultado->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block, so the first line goes into it and no blank line
    // appears on top.
    if (!redtResultado->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text, format);
}

QStringList TF_ExpedicaoNovoConsultaClienteSefaz::linhasResultado() const
{
    QStringList lines;
    for (QTextBlock b = redtResultado->document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    // An empty document still has one empty block; it is returned as no lines rather than one
    // empty line.
    if (lines.size() == 1 && lines.first().isEmpty())
        lines.clear();
    return lines;
}

// Reads only the first row, the client's newest history entry; of two entries with the same DATA
// the one with the higher id wins. An earlier block is thus lifted by any later entry of another
// type. A client without history gets "N".
void TF_ExpedicaoNovoConsultaClienteSefaz::situacaoBloqueioCliente(double cliente, QString &situacao)
{
    Query q(kBanco);
    q.sql().setLines({QStringLiteral("SELECT /*PRG# 9001*/ TIPO FROM KOVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE"),
                      QStringLiteral(" WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"),
                      QStringLiteral(" ORDER BY DATA DESC, ID_HISTORICO_BLOQUEIO DESC")});
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cliente);
    q.open();
    situacao = q.isEmpty() ? QStringLiteral("N") : q.field(0).asString().trimmed();
}

// Records one lookup in the client's occurrences under the session user and the server's time. The
// XML is optional, while the history text is stored either way.
void TF_ExpedicaoNovoConsultaClienteSefaz::registraOcorrencia(double cliente, const QString &cgc, const QString &historico,
                                                              const QString &xml)
{
    Query q(kBanco);
    q.sql().setLines({QStringLiteral("INSERT /*PRG #9001*/ INTO KOVRA_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE,"),
                      QStringLiteral("       CODIGO_CLIENTE, DATA, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO,"),
                      QStringLiteral("       NOME_ARQUIVO, ARQUIVO)"),
                      QStringLiteral("VALUES (KOVRA_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, 'Z', 0, :HISTORICO,"),
                      QStringLiteral("        SYSDATE, USER, :NOME_ARQUIVO, :ARQUIVO)")});
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cliente);
    q.paramByName(QStringLiteral("HISTORICO")).setAsString(historico);
    // Both parameters are set in this branch too, since the statement names them whether or not
    // there is a file.
    if (xml.isEmpty()) {
        q.paramByName(QStringLiteral("NOME_ARQUIVO")).setAsString(QString());
        q.paramByName(QStringLiteral("ARQUIVO")).setAsMemo(QString());
    } else {
        // The file name is the client's number followed by the server's date as day, month and
        // year without separators, so 5 March contributes 0503 and then the year.
        q.paramByName(QStringLiteral("NOME_ARQUIVO"))
            .setAsString(cgc + DataHoraServidor().date().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".xml"));
        // Brings every line ending to CR LF, whether the XML came with LF or CR LF. The last piece
        // gets one as well: "a" becomes "a" plus CR LF, and text already ending in a line break
        // gains one empty line.
        QString text;
        for (const QString &line : xml.split(QLatin1Char('\n')))
            text += QString(line).remove(QLatin1Char('\r')) + QStringLiteral("\r\n");
        q.paramByName(QStringLiteral("ARQUIVO")).setAsMemo(text);
    }
    q.execSql();
}

// The new entry has type 'B', which situacaoBloqueioCliente then finds as the newest. A later row
// of the same client in the same run is therefore reported as blocked without another lookup.
void TF_ExpedicaoNovoConsultaClienteSefaz::registraBloqueio(double cliente)
{
    Query q(kBanco);
    q.sql().setLines({QStringLiteral("INSERT /*PRG #9001*/ INTO KOVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA,"),
                      QStringLiteral("       MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)"),
                      QStringLiteral("VALUES (KOVRA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, SYSDATE, 'NEGATIVADO - INATIVO NA SEFAZ',"),
                      QStringLiteral("        'B', :CODIGO_CLIENTE, USER, 7)")});
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cliente);
    q.execSql();
}

// The kind of check picks the column: 2 stamps the remittance client's result, anything else the
// order client's. An order checked for both keeps two separate stamps. The column is chosen in the
// text because a parameter can carry a value but not a column name.
void TF_ExpedicaoNovoConsultaClienteSefaz::carimba(double pedido, int tipoConsulta, const QString &situacao)
{
    Query q(kBanco);
    q.sql().setLines({QStringLiteral("UPDATE /*PRG #9001*/ KOVRA_VEN.PEDIDO"),
                      tipoConsulta == 2 ? QStringLiteral("   SET SITUACAO_SEFAZ_REMESSA = :SITUACAO")
                                        : QStringLiteral("   SET SITUACAO_SEFAZ_EXPEDICAO = :SITUACAO"),
                      QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")});
    q.paramByName(QStringLiteral("SITUACAO")).setAsString(situacao);
    q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(pedido);
    q.execSql();
}

// Collects the rows to check in one query, then settles each in turn: already blocked, not a
// company, or looked up at SEFAZ. Rows are written to the table as they are decided, so the user
// can follow the progress.
void TF_ExpedicaoNovoConsultaClienteSefaz::consultaClientesRomaneio(double romaneio)
{
    // Reset ahead of the early return below, so an earlier run's results do not survive a list
    // with nothing to check.
    bloqueado = false;
    qtdeNaoConsultado = 0;
    sMsg.clear();
    limpaResultado();

    // Both halves of the query share this text. It stops before the client join, the one join in
    // which they differ; the next piece begins with the entity join because that one needs CL.
    const QStringList part{
        QStringLiteral("  FROM KOVRA_VEN.PEDIDO PD"),
        QStringLiteral("  JOIN KOVRA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = PD.SEQUENCIAL_ROMANEIO"),
        QStringLiteral("  JOIN KOVRA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = PD.SEQUENCIAL_CATEGORIA_PEDIDO"),
    };
    // For a list with LOCAL_EXPEDICAO 'M' only the orders marked 'L' are checked; for any other
    // list, null included, all are. An order with a null place in an 'M' list is left out, since
    // 'X' is not 'L'. An entity is skipped when its ignore flag is filled with something other
    // than 0.
    const QStringList where{
        QStringLiteral("  JOIN KOVRA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = CL.ID_ENTIDADE"),
        QStringLiteral(" WHERE PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"),
        QStringLiteral("   AND (NVL(R.LOCAL_EXPEDICAO, 'X') <> 'M' OR NVL(PD.LOCAL_EXPEDICAO, 'X') = 'L')"),
        QStringLiteral("   AND NVL(EN.IGNORAR_CONSULTA_SEFAZ, 0) = 0"),
    };
    // The inner NVL matters because Oracle's RPAD of null is null and would not give 22 blanks.
    const QString columns = QStringLiteral("PD.CODIGO_EMPRESA, CL.CODIGO_CLIENTE, CL.CGC, CL.UF,"
                                           " RPAD(NVL(CL.NOME_FANTAZIA, ' '), 22) NOME_FANTASIA, CL.TIPO_PESSOA");
    // An order can yield two rows, kind 1 for its own client and kind 2 for the remittance client.
    // UNION ALL keeps them apart, and both halves take the same column text so their columns
    // match.
    QStringList sql{QStringLiteral("SELECT /*PRG #9001*/ X.* FROM ("),
                    QStringLiteral("SELECT PD.SEQUENCIAL_PEDIDO, 1 TIPO_CONSULTA, ") + columns};
    sql << part << QStringLiteral("  JOIN KOVRA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PD.CODIGO_CLIENTE") << where
        << QStringLiteral("   AND NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1")
        << QStringLiteral("UNION ALL")
        << QStringLiteral("SELECT PD.SEQUENCIAL_PEDIDO, 2 TIPO_CONSULTA, ") + columns;
    // The second half joins through CODIGO_CLIENTE_REMESSA, so an order without a remittance
    // client adds no row. The sort then puts an order's two rows next to each other, its own
    // client first.
    sql << part << QStringLiteral("  JOIN KOVRA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PD.CODIGO_CLIENTE_REMESSA") << where
        << QStringLiteral("   AND CP.GERAR_NOTA_REMESSA = 1")
        << QStringLiteral(") X")
        << QStringLiteral(" ORDER BY X.SEQUENCIAL_PEDIDO, X.TIPO_CONSULTA");
    Query rows(kBanco);
    rows.sql().setLines(sql);
    rows.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).setAsFloat(romaneio);
    rows.open();
    // With nothing to check, the results stay as reset above: not blocked and none unchecked.
    if (rows.isEmpty()) {
        redtResultado->setPlainText(QStringLiteral("NÃO EXISTEM PEDIDOS PARA CONSULTAR"));
        return;
    }

    // The bar counts rows, not orders, so an order with a remittance client moves it twice.
    barraProgressoConsulta->setMaximum(rows.recordCount());
    lblConsultandoRomaneio->setText(QStringLiteral("Consultando o Romaneio... ") + QString::number(qint64(romaneio)));
    adicionaLinhaResultado(kFrame, kPreto);
    adicionaLinhaResultado(QStringLiteral("| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |"), kPreto);
    adicionaLinhaResultado(kFrame, kPreto);

    for (rows.first(); !rows.eof(); rows.next()) {
        // Advanced at the top of the loop because two of the paths below leave it early with
        // continue.
        barraProgressoConsulta->setValue(barraProgressoConsulta->value() + 1);
        const double pedido = rows.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
        const int tipo = rows.fieldByName(QStringLiteral("TIPO_CONSULTA")).asInteger();
        const double cliente = rows.fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
        const QString cgc = rows.fieldByName(QStringLiteral("CGC")).asString();
        // The last argument cuts a longer name, so the cell is exactly 22 characters wide.
        const QString nome = rows.fieldByName(QStringLiteral("NOME_FANTASIA")).asString().leftJustified(22, QLatin1Char(' '), true);
        // Order 1234 of client 56 gives four blanks and 1234, then six blanks and 56, a dash and
        // the name: 8 characters for the order and 8 + 1 + 22 = 31 for the client. A code of more
        // than 8 digits is not cut and pushes its row to the right.
        const QString prefixo = QStringLiteral("|") + QString::asprintf("%8lld", qint64(pedido)) + QStringLiteral("|")
            + QString::asprintf("%8lld", qint64(cliente)) + QStringLiteral("-") + nome + QStringLiteral("|");
        // Sets the overall result and adds the client's code to sMsg, the codes separated by a
        // carriage return. A client blocked on two rows is named twice.
        auto bloqueia = [&] {
            bloqueado = true;
            sMsg += (sMsg.isEmpty() ? QString() : QStringLiteral("\r")) + QString::number(qint64(cliente));
        };

        QString situacao;
        // Read per row, not once up front, so that a block written earlier in this loop counts. A
        // blocked client is not looked up and nothing is written for the row; the order keeps
        // whatever stamp it had.
        situacaoBloqueioCliente(cliente, situacao);
        if (situacao == QLatin1String("B")) {
            adicionaLinhaResultado(prefixo + QStringLiteral(" NAO CONSULTADO  |     SIM    |"), kVermelho);
            bloqueia();
            continue;
        }
        // Clients of any other person type than "J" are stamped "H" without a lookup or an
        // occurrence.
        if (rows.fieldByName(QStringLiteral("TIPO_PESSOA")).asString().trimmed() != QLatin1String("J")) {
            carimba(pedido, tipo, QStringLiteral("H"));
            adicionaLinhaResultado(prefixo + QStringLiteral(" HABILITADO      |     NÃO    |"), kVerde);
            continue;
        }
        try {
            const int resultado = m_sefaz->ConsultaCNPJ(rows.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat(), cgc,
                                                        rows.fieldByName(QStringLiteral("UF")).asString());
            // Taken right after its own lookup, because the shared lookup form serves every row of
            // the loop.
            const QString xml = m_sefaz->XMLCadastro.XML;
            // Results 0, -1 and 2 differ only in the text shown: each records the lookup and
            // stamps "H". Result 1 alone writes a block and sets bloqueado. Any other value counts
            // as not checked.
            switch (resultado) {
            case 0:
                registraOcorrencia(cliente, cgc, QStringLiteral("Consulta Automática Sefaz"), xml);
                carimba(pedido, tipo, QStringLiteral("H"));
                adicionaLinhaResultado(prefixo + QStringLiteral(" HABILITADO      |     NÃO    |"), kVerde);
                break;
            case 1:
                registraOcorrencia(cliente, cgc, QStringLiteral("Consulta Automática Sefaz"), xml);
                registraBloqueio(cliente);
                carimba(pedido, tipo, QStringLiteral("B"));
                adicionaLinhaResultado(prefixo + QStringLiteral(" BLOQUEADO       |     SIM    |"), kVermelho);
                bloqueia();
                break;
            case -1:
                registraOcorrencia(cliente, cgc, QStringLiteral("Consulta Automática Sefaz"), xml);
                carimba(pedido, tipo, QStringLiteral("H"));
                adicionaLinhaResultado(prefixo + QStringLiteral(" ISENTO          |     NÃO    |"), kVerde);
                break;
            case 2:
                registraOcorrencia(cliente, cgc, QStringLiteral("Consulta Automática Sefaz"), xml);
                carimba(pedido, tipo, QStringLiteral("H"));
                adicionaLinhaResultado(prefixo + QStringLiteral("UF sem Webservice|     NÃO    |"), kVerde);
                break;
            default:
                // The registry could not be reached: the client was not checked.
                registraOcorrencia(cliente, cgc,
                                   QStringLiteral("Não foi possível efetuar a consulta na Sefaz no momento da Expedição por "
                                                  "problemas com conexão na Internet."),
                                   xml);
                // The order is stamped "N" and counted, but bloqueado is not set: an unreachable
                // registry is reported to the caller apart from a blocked client.
                carimba(pedido, tipo, QStringLiteral("N"));
                adicionaLinhaResultado(prefixo + QStringLiteral(" NAO CONSULTADO  |     NÃO    |"), kPreto);
                qtdeNaoConsultado += 1;
                break;
            }
        } catch (const Abort &) {
            // An abort has to end the whole check; the handler below is for a failure of a single
            // row, after which the loop goes on.
            throw;
        } catch (const std::exception &) {
            adicionaLinhaResultado(QStringLiteral("***ERRO NA CONSULTA A SEFAZ***"), kVermelho);
        }
    }
    adicionaLinhaResultado(kFrame, kPreto);
}

// Returns true when the release is granted and false when the login closes without a connection. A
// missing right does not return at all but aborts the calling action, so a caller has to expect
// both ways out.
bool TF_ExpedicaoNovoConsultaClienteSefaz::validarPedidosSemConsulta()
{
    // Looks the right up by trimmed, upper-case user name. An empty result converts to 0, so a
    // user without an employee record is refused.
    auto podeLiberar = [](const QString &usuario) {
        const QVariant right = BuscaValor(QStringLiteral("KOVRA_RH.FUNCIONARIO"), QStringLiteral("LIBERA_PEDIDO_SEM_SINTEGRA"),
                                          QStringLiteral("USERNAME"), QString(), usuario.trimmed().toUpper());
        return right.toInt() == 1;
    };
    // Shows the refusal and aborts; the code after each call relies on not being reached.
    auto recusa = [] {
        showMessage(QStringLiteral("Usuário sem permissão para Liberar Romaneio"), QString(), MessageIcon::Warning);
        abortAction();
    };
    const QString conectado = UsuarioBanco().trimmed();
    // Asked before the login form appears, so a connected user without the right cannot go on by
    // typing someone else's name.
    if (!podeLiberar(conectado))
        recusa();

    FormPtr<TF_ExpedicaoLogin> login(createForm<TF_ExpedicaoLogin>(this, F_ExpedicaoLogin));
    try {
        login->showModal();
    } catch (const std::exception &) {
        // An exception out of the login form ends the action as an abort instead of passing for a
        // login the user gave up.
        abortAction();
    }
    // Copied before the reset below, as both values belong to the login form and are gone once it
    // is freed.
    const bool conectou = login->Conectou;
    const QString digitado = login->current_user.trimmed().toUpper();
    login.reset();
    if (!conectou)
        return false;
    // The release is the typed user's: another user than the connected one
    // must hold the right too.
    if (digitado != conectado.toUpper() && !podeLiberar(digitado))
        recusa();
    return true;
}
