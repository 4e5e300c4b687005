/*
 * Looks up a company's registration in a state tax registry by CNPJ and state, and lets the user
 * pick the address to keep. ConsultaNovoCNPJ stores the document and shows the dialog;
 * cxButton1Click runs ConsultaCNPJ, whose helper ConsultaCadastroSefaz answers from the cache, the
 * manager or the registry itself. The postcode found is then checked through an own TF_CEP, whose
 * Dados supply the second address that b_confirmarClick may copy. XMLCadastro carries the record
 * and _Resultado the outcome between these steps. FormCreate has to run first, as it creates the
 * TF_CEP and notes the full height.
 */
#include "U_SEFAZ.h"

#include "SefazRegistryClient.h"
#include "U_CEP.h"

#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/http/HttpClient.h"
#include "platform/settings/ServiceSettings.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringDecoder>
#include <QVBoxLayout>

TF_SEFAZ *F_SEFAZ = nullptr;

namespace {

const QString kBanco = QStringLiteral("Data_Base");

// The registry and the manager answer within this time (the whole answer) or
// count as unreachable.
constexpr int kTempoLimite = 12000;

// An answer longer than this is used but not cached.
constexpr int kMaximoCache = 4000;

// Decodes the body with the charset named in Content-Type, or as UTF-8 when none is named or Qt
// does not know it. The header is lower-cased first, so the search finds "Charset=" too.
QString textoDaResposta(const http::Response &response)
{
    const QByteArray type = response.header("Content-Type").toLower();
    const int at = type.indexOf("charset=");
    if (at >= 0) {
        // The 8 is the length of "charset=". From 'text/xml; charset="iso-8859-1"; a=b' this
        // leaves '"iso-8859-1"; a=b'; the cut at the semicolon and the removal of the quotes then
        // give iso-8859-1.
        QByteArray charset = type.mid(at + 8).trimmed();
        const int end = charset.indexOf(';');
        if (end >= 0)
            charset = charset.left(end).trimmed();
        charset.replace('"', QByteArray());
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(response.body);
    }
    return QString::fromUtf8(response.body);
}

} // namespace

// Builds the form with the result panel visible and at full height. FormShow hides the panel, and
// cxButton1Click brings it back once there is a record to show.
TF_SEFAZ::TF_SEFAZ(QObject *owner) : Form(owner)
{
    setObjectName(QStringLiteral("F_SEFAZ"));
    setWindowTitle(QStringLiteral("Consulta Cadastro"));
    resize(520, 260);

    auto *layout = new QVBoxLayout(this);
    auto *documento = new QHBoxLayout;
    LTipoDocumento = new QLabel(this);
    LTipoDocumento->setObjectName(QStringLiteral("LTipoDocumento"));
    edDocumento = new QLineEdit(this);
    edDocumento->setObjectName(QStringLiteral("edDocumento"));
    // For display only: the lookup uses _Documento and not the text of this field.
    edDocumento->setReadOnly(true);
    cmbUF = new QComboBox(this);
    cmbUF->setObjectName(QStringLiteral("cmbUF"));
    // Not editable, so the state handed to the lookup is one of the 27 listed here.
    cmbUF->setEditable(false);
    cmbUF->addItems({QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("BA"),
                     QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
                     QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
                     QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
                     QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"),
                     QStringLiteral("SP"), QStringLiteral("TO")});
    cxButton1 = new SpeedButton(QStringLiteral("cxButton1"), QStringLiteral("&Prosseguir"), QString(), this);
    documento->addWidget(LTipoDocumento);
    documento->addWidget(edDocumento, 1);
    documento->addWidget(cmbUF);
    documento->addWidget(cxButton1);
    layout->addLayout(documento);

    LProgresso = new QLabel(
        QStringLiteral("Selecione a UF do cadastro que deseja consultar e clique em \"Prosseguir\"."), this);
    LProgresso->setObjectName(QStringLiteral("LProgresso"));
    LProgresso->setStyleSheet(QStringLiteral("color: blue;"));
    LProgresso->setWordWrap(true);
    layout->addWidget(LProgresso);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *painel = new QVBoxLayout(Panel1);
    L_nome = new QLabel(Panel1);
    L_nome->setObjectName(QStringLiteral("L_nome"));
    R_endereco1 = new QRadioButton(Panel1);
    R_endereco1->setObjectName(QStringLiteral("R_endereco1"));
    // The registry's address is preselected, so confirming without a choice keeps it. The two
    // radio buttons exclude each other because they share Panel1 as parent.
    R_endereco1->setChecked(true);
    R_endereco2 = new QRadioButton(Panel1);
    R_endereco2->setObjectName(QStringLiteral("R_endereco2"));
    L_cep = new QLabel(QStringLiteral("00000-000"), Panel1);
    L_cep->setObjectName(QStringLiteral("L_cep"));
    b_confirmar = new SpeedButton(QStringLiteral("b_confirmar"), QStringLiteral("C&onfirmar"), QString(), Panel1);
    painel->addWidget(L_nome);
    painel->addWidget(R_endereco1);
    painel->addWidget(R_endereco2);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(L_cep);
    rodape->addStretch();
    rodape->addWidget(b_confirmar);
    painel->addLayout(rodape);
    layout->addWidget(Panel1);
    layout->addStretch();

    controlEvents(cmbUF).onKeyPress = [this](QObject *sender, QChar &key) { cmbUFKeyPress(sender, key); };
    connectGuarded(cxButton1, &QAbstractButton::clicked, this, [this] { cxButton1Click(cxButton1); });
    connectGuarded(b_confirmar, &QAbstractButton::clicked, this, [this] { b_confirmarClick(b_confirmar); });
    onCreate = [this](QObject *sender) { FormCreate(sender); };
    onShow = [this](QObject *sender) { FormShow(sender); };
    onDestroy = [this](QObject *sender) { FormDestroy(sender); };
}

TF_SEFAZ::~TF_SEFAZ() = default;

// Notes the full height before FormShow shrinks the window, so that cxButton1Click can restore it.
// The TF_CEP made here is used for every lookup of this form, and its Dados must last until
// b_confirmarClick reads them.
void TF_SEFAZ::FormCreate(QObject *)
{
    v_Height = height();
    _F_CEP = createForm<TF_CEP>(this);
}

void TF_SEFAZ::FormDestroy(QObject *)
{
    if (_F_CEP) {
        _F_CEP->free();
        // Cleared so that a second run finds nothing to free.
        _F_CEP = nullptr;
    }
}

void TF_SEFAZ::FormShow(QObject *)
{
    LTipoDocumento->setText(NomeDocumento());
    edDocumento->setText(_Documento);
    // Placed on the screen at its designed height, the window keeps its
    // centre where it was placed when it shrinks.
    const int designed = height();
    // The panel's height is taken off the height noted in FormCreate and not off the current one,
    // so showing the form again does not shrink it further.
    resize(width(), v_Height - Panel1->height());
    Panel1->setVisible(false);
    // With a height of 260 and a panel of 100 the window becomes 160 high and moves down by (260 -
    // 160) / 2 = 50. Its centre was at 130 below the old top and is now at 50 + 80 = 130.
    move(pos() + QPoint(0, (designed - height()) / 2));
}

void TF_SEFAZ::cmbUFKeyPress(QObject *, QChar &Key)
{
    Key = QChar();
}

// Depends on _TipoDocumento, which ConsultaNovoCNPJ sets before the dialog opens, since FormShow
// puts this name on the label.
QString TF_SEFAZ::NomeDocumento() const
{
    return sefaz::nomeDocumento(_TipoDocumento);
}

bool TF_SEFAZ::FindString(const QString &sSubString, const QString &sString) const
{
    return sefaz::findString(sSubString, sString);
}

QString TF_SEFAZ::GetValueTag(const QString &sTag, const QString &sXML) const
{
    return sefaz::getValueTag(sTag, sXML);
}

// Clears the record and sets the result to -1, so nothing of an earlier lookup shows through if
// the new one ends early. The document and its type stay as they are, and the company argument is
// ignored.
void TF_SEFAZ::Inicializa(double)
{
    XMLCadastro = TXMLCadastro();
    _Resultado = -1;
}

// Input held back here is not lost: Qt delivers it once events are processed normally again, so a
// click made during a lookup takes effect after it.
void TF_SEFAZ::progresso(const QString &texto)
{
    LProgresso->setText(texto);
    // The lookup blocks the caller: let the label paint, but hold user input back.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Sets the registry's side of the panel only; the text of R_endereco2 comes from the postcode
// lookup in cxButton1Click.
void TF_SEFAZ::mostraRotulos(const sefaz::Rotulos &rotulos)
{
    L_nome->setText(rotulos.nome);
    R_endereco1->setText(rotulos.endereco);
    L_cep->setText(rotulos.cep);
}

// Returns the city's name, or an empty string when the code is malformed or no such city is
// stored. It reads the column that SincronizaTabelas fills, so cities added by a postcode lookup
// can be found here too.
QString TF_SEFAZ::cidadePorCodigo(const QString &codigoMunicipio, const QString &uf) const
{
    // The code and the state come from the network answer: both are bound.
    bool numerico = !codigoMunicipio.trimmed().isEmpty();
    // Compares with '0' to '9' directly because QChar::isDigit would also accept the digits of
    // other scripts.
    for (const QChar c : codigoMunicipio.trimmed())
        numerico = numerico && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // One to ten digits pass: "1234567" is looked up, while "12A", "" and an eleven-digit code
    // return without a query.
    if (!numerico || codigoMunicipio.trimmed().size() > 10)
        return QString();
    Query q(kBanco);
    q.sql().setText(QStringLiteral("SELECT DESCRICAO FROM KOVRA_FIN.CIDADE\n"
                                   " WHERE CODIGO_MUNICIPIO_IBGE = :CODIGO_MUNICIPIO_IBGE\n"
                                   "   AND (UF = :UF)"));
    q.paramByName(QStringLiteral("CODIGO_MUNICIPIO_IBGE")).setAsFloat(codigoMunicipio.trimmed().toDouble());
    q.paramByName(QStringLiteral("UF")).setAsString(uf);
    q.open();
    return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("DESCRICAO")).asString();
}

// Fills cadastro from the first source that applies: a recent cached answer, the manager, or, when
// MENSAGEIRO is "N", the state's registry directly. Inacessivel and SemServico are reported as
// outcomes. Other failures inside the try become Resposta with empty codes and the error text in
// MotivoRetorno. A database error before the try reaches ConsultaCNPJ as an exception.
TF_SEFAZ::Desfecho TF_SEFAZ::ConsultaCadastroSefaz(const QString &CNPJ, const QString &UF, TXMLCadastro &cadastro)
{
    Query parametros(kBanco);
    parametros.sql().setText(QStringLiteral(
        "SELECT P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_USUARIO, P.EDOC_SENHA, P.MENSAGEIRO,\n"
        "       P.CAMINHO_CERTIFICADO, P.SENHA_CERTIFICADO, E.CGC, E.UF, E.CODIGO_EMPRESA\n"
        "  FROM KOVRA_NFE.PARAMETROS P, KOVRA_FIS.EMPRESA E\n"
        " WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        "   AND P.CODIGO_EMPRESA = KOVRA.PKG_KOVRA.GET_EMPRESA"));
    parametros.open();
    // This counts as an answer with an empty return code, so ConsultaCNPJ shows the message and
    // ends with -1.
    if (parametros.isEmpty()) {
        cadastro.SituacaoCadastro.clear();
        cadastro.SituacaoRetorno.clear();
        cadastro.MotivoRetorno = QStringLiteral("Parametros NFE não configurado para a empresa");
        return Desfecho::Resposta;
    }
    const auto campo = [&parametros](const char *nome) { return parametros.fieldByName(QLatin1String(nome)).asString(); };
    const QString host = campo("EDOC_HOST").trimmed();
    const QString porta = campo("EDOC_PORTA").trimmed();
    const QString grupo = campo("EDOC_GRUPO");
    const QString usuario = campo("EDOC_USUARIO");
    const QString senha = campo("EDOC_SENHA");
    const QString mensageiro = campo("MENSAGEIRO").trimmed();
    const QString certificado = campo("CAMINHO_CERTIFICADO");
    const QString senhaCertificado = campo("SENHA_CERTIFICADO");
    const QString cgcEmpresa = campo("CGC");

    // A host that already begins with "http", in any case, keeps its scheme; otherwise plain HTTP
    // is put in front. The port is added only when one is configured.
    QString base = host.startsWith(QLatin1String("http"), Qt::CaseInsensitive) ? host : QStringLiteral("http://") + host;
    if (!porta.isEmpty())
        base += QLatin1Char(':') + porta;

    // SYSDATE - 1 is exactly 24 hours ago, so an answer stored yesterday at 15:00 serves until
    // 15:00 today. The cache is asked whichever way MENSAGEIRO selects.
    Query cache(kBanco);
    cache.sql().setText(QStringLiteral("SELECT XML FROM KOVRA.CACHE_CADASTRO\n"
                                       " WHERE CNPJ = :CNPJ AND UF = :UF AND DATA >= (SYSDATE - 1)"));
    cache.paramByName(QStringLiteral("CNPJ")).setAsString(CNPJ);
    cache.paramByName(QStringLiteral("UF")).setAsString(UF);
    cache.open();
    QString emCache;
    // Takes the first row that contains a cStat value and passes over rows without one. If no row
    // qualifies, emCache stays empty and the lookup goes to the network.
    for (cache.first(); !cache.eof() && emCache.isEmpty(); cache.next()) {
        const QString texto = cache.fieldByName(QStringLiteral("XML")).asString();
        if (!sefaz::getValueTag(QStringLiteral("cStat"), texto).isEmpty())
            emCache = texto;
    }

    http::Request pedido;
    pedido.headers << qMakePair(QByteArray("Accept"), QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"))
                   << qMakePair(QByteArray("User-Agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    pedido.timeouts.answer = kTempoLimite;
    // Only with "M" does the request carry the company, the group and the login in its headers.
    // The query string below names the company and the group in every case.
    if (mensageiro == QLatin1String("M")) {
        pedido.headers << qMakePair(QByteArray("encode"), QByteArray("true"))
                       << qMakePair(QByteArray("cnpj"), cgcEmpresa.toUtf8())
                       << qMakePair(QByteArray("grupo"), grupo.toUtf8());
        pedido.credentials = http::Credentials::basic(usuario, senha);
    }

    try {
        // Set once a text has come from the network, so that a text read from the cache is not
        // written back to it.
        bool buscado = false;
        if (!emCache.isEmpty()) {
            cadastro.XML = emCache;
        } else if (mensageiro != QLatin1String("N")) {
            // Each value is encoded on its own, so an "&" or "=" inside the group name cannot be
            // taken for a separator. StrictMode then accepts the string as already encoded.
            const QString consulta = QStringLiteral("grupo=") + QString::fromLatin1(http::percentEncoded(grupo))
                + QStringLiteral("&cnpj=") + QString::fromLatin1(http::percentEncoded(cgcEmpresa))
                + QStringLiteral("&CNPJConsCad=") + QString::fromLatin1(http::percentEncoded(CNPJ))
                + QStringLiteral("&UF=") + QString::fromLatin1(http::percentEncoded(UF));
            QUrl url(base + QStringLiteral("/ManagerAPIWeb/nfe/conscad"));
            url.setQuery(consulta, QUrl::StrictMode);
            pedido.url = url;
            const http::Response resposta = IdHTTP1.send(pedido);
            // No answer at all or a status from 500 up counts as unreachable, which ConsultaCNPJ
            // turns into 9. The check below throws for any other status outside 200 to 299. So 503
            // ends as 9, while 404 becomes a message and ends as -1.
            if (!resposta.answered() || resposta.status >= 500) {
                cadastro.SituacaoCadastro.clear();
                cadastro.SituacaoRetorno.clear();
                cadastro.MotivoRetorno = resposta.answered()
                    ? QStringLiteral("HTTP/1.1 %1 %2").arg(resposta.status).arg(resposta.reason)
                    : resposta.error;
                return Desfecho::Inacessivel;
            }
            if (resposta.status < 200 || resposta.status > 299)
                throw Error(QStringLiteral("HTTP/1.1 %1 %2").arg(resposta.status).arg(resposta.reason));
            cadastro.XML = textoDaResposta(resposta);
            buscado = true;
        } else {
            Query servico(kBanco);
            servico.sql().setText(QStringLiteral("SELECT URL FROM KOVRA_NFE.SEFAZ_CONSULTA_CADASTRO WHERE UF = :UF"));
            servico.paramByName(QStringLiteral("UF")).setAsString(UF.trimmed().toUpper());
            servico.open();
            // A state without a row in this table has no address to ask. The separate outcome
            // becomes result 2 in ConsultaCNPJ.
            if (servico.isEmpty()) {
                cadastro.SituacaoCadastro.clear();
                cadastro.SituacaoRetorno.clear();
                cadastro.MotivoRetorno = QStringLiteral("UF %1 sem serviço de consulta cadastro.").arg(UF);
                return Desfecho::SemServico;
            }
            const SefazRegistryClient cliente(certificado, senhaCertificado,
                                              librarySetting(QString::fromLatin1(SefazRegistryClient::kTrustSetting)));
            const SefazRegistryClient::Answer resposta = cliente.consultaCadastro(
                QUrl(servico.fieldByName(QStringLiteral("URL")).asString().trimmed()), UF, sefaz::nomeDocumento(tdCNPJ), CNPJ,
                kTempoLimite);
            // Unreachable is kept apart from Failed because the results differ: the first ends as
            // 9, while the second is thrown to the handler below and ends as -1.
            if (resposta.outcome == SefazRegistryClient::Outcome::Unreachable) {
                cadastro.SituacaoCadastro.clear();
                cadastro.SituacaoRetorno.clear();
                cadastro.MotivoRetorno = resposta.message;
                return Desfecho::Inacessivel;
            }
            if (resposta.outcome == SefazRegistryClient::Outcome::Failed)
                throw Error(resposta.message);
            cadastro.XML = resposta.text;
            buscado = true;
        }

        // Stores only a fresh, error-free text with a cStat value, the same mark the cache search
        // above looks for; a text without it would never be served. The size counts characters:
        // 4000 are still stored, 4001 are not.
        if (buscado && cadastro.XML.size() <= kMaximoCache && !sefaz::temExcecao(cadastro.XML)
            && !sefaz::getValueTag(QStringLiteral("cStat"), cadastro.XML).isEmpty()) {
            Query grava(kBanco);
            // Clears old rows and replaces the pair's own row in a single block, so a pair does
            // not pile up rows. TRUNC cuts to midnight: on the 10th at 15:00, rows dated up to the
            // 8th at 00:00 go, while one from the 8th at 09:00 stays, though it is already too old
            // to be served.
            grava.sql().setText(QStringLiteral("BEGIN\n"
                                               "  DELETE FROM KOVRA.CACHE_CADASTRO WHERE DATA <= TRUNC(SYSDATE-2);\n"
                                               "  DELETE FROM KOVRA.CACHE_CADASTRO WHERE CNPJ = :CNPJ AND UF = :UF;\n"
                                               "  INSERT INTO KOVRA.CACHE_CADASTRO (CNPJ, UF, XML) VALUES (:CNPJ, :UF, :XML);\n"
                                               "END;"));
            grava.paramByName(QStringLiteral("CNPJ")).setAsString(CNPJ);
            grava.paramByName(QStringLiteral("UF")).setAsString(UF);
            grava.paramByName(QStringLiteral("XML")).setAsMemo(cadastro.XML);
            grava.execSql();
        }

        // An answer that reports an exception holds no record, so its cleaned text becomes the
        // message and both codes are emptied.
        if (sefaz::temExcecao(cadastro.XML)) {
            cadastro.SituacaoCadastro.clear();
            cadastro.SituacaoRetorno.clear();
            cadastro.MotivoRetorno = sefaz::limpaExcecao(cadastro.XML);
        } else {
            // The callback lets the parser turn a municipality code into a city name from the
            // local table without touching the database itself.
            sefaz::preencheCadastro(cadastro.XML, cadastro,
                                    [this](const QString &codigo, const QString &uf) { return cidadePorCodigo(codigo, uf); });
        }
    } catch (const std::exception &e) {
        // Error carries its message as a QString, which is used directly; other exceptions only
        // offer bytes, read here in the local encoding.
        const Error *error = dynamic_cast<const Error *>(&e);
        cadastro.SituacaoCadastro.clear();
        cadastro.SituacaoRetorno.clear();
        cadastro.MotivoRetorno = error ? error->message() : QString::fromLocal8Bit(e.what());
    }
    return Desfecho::Resposta;
}

// Runs one lookup and maps it to a number. Return code "111" gives 0 when the registration status
// is "1" and 1 otherwise, and "112" gives whatever percorreCadastros decides. 2 means no service
// for the state, 9 unreachable, and -1 anything else. The record is left in XMLCadastro.
int TF_SEFAZ::ConsultaCNPJ(double CodigoEmpresa, const QString &CNPJ, const QString &UF)
{
    progresso(QStringLiteral("Incializando variáveis de ambiente"));
    Inicializa(CodigoEmpresa);
    _TipoDocumento = tdCNPJ;
    _Documento = CNPJ;
    progresso(QStringLiteral("Manager eDoc Consultando Sefaz"));

    // The lookup writes into a local record. XMLCadastro gets its text, code and message at once,
    // but the address fields only on "111", so they stay blank after a failed lookup.
    TXMLCadastro registro;
    Desfecho desfecho = Desfecho::Resposta;
    try {
        // Only errors raised before the helper's own try, such as a failing parameter or cache
        // query, arrive here as exceptions.
        desfecho = ConsultaCadastroSefaz(CNPJ, UF, registro);
    } catch (const std::exception &) {
        XMLCadastro.SituacaoRetorno.clear();
        progresso(QStringLiteral("Conexão com eDoc falhou"));
        return -1;
    }
    XMLCadastro.XML = registro.XML;
    progresso(QStringLiteral("Analisando retorno"));
    XMLCadastro.SituacaoRetorno = registro.SituacaoRetorno;
    XMLCadastro.MotivoRetorno = registro.MotivoRetorno;
    progresso(QStringLiteral("Retorno: ") + XMLCadastro.SituacaoRetorno + QStringLiteral(" - ") + XMLCadastro.MotivoRetorno);

    // These outcomes are settled before the return code is looked at, because the helper has
    // emptied it in both cases.
    if (desfecho == Desfecho::SemServico)
        return 2;
    if (desfecho == Desfecho::Inacessivel)
        return 9;

    if (XMLCadastro.SituacaoRetorno == QLatin1String("111")) {
        const QString xml = XMLCadastro.XML;
        const QString situacao = XMLCadastro.SituacaoRetorno;
        const QString motivo = XMLCadastro.MotivoRetorno;
        XMLCadastro = registro;
        XMLCadastro.XML = xml;
        XMLCadastro.SituacaoRetorno = situacao;
        XMLCadastro.MotivoRetorno = motivo;
        // The postcode goes on the label in this form and later to TF_CEP::Consulta, which accepts
        // it with or without the hyphen.
        XMLCadastro.CEP = sefaz::insereHifenCep(XMLCadastro.CEP);
        mostraRotulos(sefaz::rotulosDe(XMLCadastro));
        return XMLCadastro.SituacaoCadastro == QLatin1String("1") ? 0 : 1;
    }

    // This answer is resolved with the help of the client's state registration stored locally.
    // Both sides of the CNPJ comparison pass through SO_NUMERO, so punctuation in either does not
    // prevent a match. With several clients the lowest CODIGO_CLIENTE counts, and with none the
    // registration passed on is empty.
    if (XMLCadastro.SituacaoRetorno == QLatin1String("112")) {
        try {
            Query cliente(kBanco);
            cliente.sql().setText(QStringLiteral("SELECT KOVRA.SO_NUMERO(C.INSCRICAO_ESTADUAL) IE\n"
                                                 "  FROM KOVRA_FIN.CLIENTE C\n"
                                                 " WHERE KOVRA.SO_NUMERO(C.CGC) = KOVRA.SO_NUMERO(:CNPJ)\n"
                                                 " ORDER BY C.CODIGO_CLIENTE"));
            cliente.paramByName(QStringLiteral("CNPJ")).setAsString(CNPJ);
            cliente.open();
            const QString ie = cliente.isEmpty() ? QString() : cliente.fieldByName(QStringLiteral("IE")).asString();
            sefaz::Rotulos rotulos;
            bool comEndereco = false;
            sefaz::Rotulos *alvo = &rotulos;
            const int resultado = sefaz::percorreCadastros(
                XMLCadastro.XML, ie, XMLCadastro,
                [this](const QString &codigo, const QString &uf) { return cidadePorCodigo(codigo, uf); }, alvo);
            // The labels change only if at least one of the three texts was filled; otherwise the
            // panel keeps what it had.
            comEndereco = !rotulos.nome.isEmpty() || !rotulos.endereco.isEmpty() || !rotulos.cep.isEmpty();
            if (comEndereco)
                mostraRotulos(rotulos);
            return resultado;
        } catch (const std::exception &) {
            progresso(QStringLiteral("Conexão com eDoc falhou"));
            return -1;
        }
    }
    // Reached with any other return code, including the empty one left by a failure.
    return -1;
}

// Sets the document and its type before showModal, because FormShow displays them. The call blocks
// until the dialog closes; the chosen data is then in XMLCadastro.
int TF_SEFAZ::ConsultaNovoCNPJ(double CodigoEmpresa, const QString &CNPJ)
{
    _CodigoEmpresa = CodigoEmpresa;
    _Documento = CNPJ;
    _TipoDocumento = tdCNPJ;
    showModal();
    return _Resultado;
}

// Runs the registry lookup and then checks its postcode, which replaces a result of 0 or 1: found
// gives 0, not found 3, and a failed service 9. A registry result of 1 with a known postcode
// therefore ends as 0.
void TF_SEFAZ::cxButton1Click(QObject *)
{
    _Resultado = ConsultaCNPJ(_CodigoEmpresa, _Documento, cmbUF->currentText());
    if (_Resultado == 0 || _Resultado == 1) {
        progresso(QStringLiteral("Validando CEP..."));
        // A record without a postcode skips the check and keeps its 0 or 1; Consulta would return
        // -1 for the empty text and turn it into 3.
        if (!XMLCadastro.CEP.isEmpty()) {
            switch (_F_CEP->Consulta(XMLCadastro.CEP)) {
            case -1:
                progresso(QStringLiteral("CEP não encontrado!"));
                R_endereco2->setText(QStringLiteral("CEP não encontrado!"));
                // Only the registry's address can be picked now, yet the panel still opens below,
                // since 3 is among the results that show it.
                R_endereco2->setEnabled(false);
                _Resultado = 3;
                break;
            case 0: {
                const TDadosCEP &d = _F_CEP->Dados;
                progresso(QStringLiteral("Escolha o endereço e clique em \"Confirmar\"."));
                // An earlier press of the button may have disabled this choice, so it is enabled
                // again.
                R_endereco2->setEnabled(true);
                R_endereco2->setText(d.Endereco + QLatin1Char(' ') + d.Bairro + QLatin1Char(' ') + d.Municipio
                                     + QLatin1Char('-') + d.UF);
                _Resultado = 0;
                break;
            }
            case 9:
                progresso(QStringLiteral("Problema de comunicação com WebService CEP. Verifique sua conexão com a Internet "
                                         "e tente consultar novamente."));
                _Resultado = 9;
                break;
            default:
                break;
            }
        }
    }
    // Restores the full height from FormCreate, which gives back the room FormShow took away with
    // the panel.
    if (_Resultado == 0 || _Resultado == 1 || _Resultado == 3) {
        resize(width(), v_Height);
        Panel1->setVisible(true);
        b_confirmar->setEnabled(true);
    }
    // The results without a usable record. A 9 can come from the registry or from the postcode
    // service. Any reply other than Yes closes the dialog with Cancel.
    if (_Resultado == 2 || _Resultado == 9 || _Resultado == -1) {
        if (showMessage(QStringLiteral("Deseja efetuar nova consulta?"), QString(), MessageIcon::Confirmation,
                        MessageButtons::YesNo)
            == ModalResult::Yes) {
            cmbUF->setFocus();
            abortAction();
        }
        setModalResult(ModalResult::Cancel);
    }
}

// With the first choice XMLCadastro already holds the registry's address and stays unchanged. With
// the second, street, district, city and state come from the last postcode lookup, while the
// postcode itself is kept.
void TF_SEFAZ::b_confirmarClick(QObject *)
{
    if (R_endereco2->isChecked()) {
        const TDadosCEP &d = _F_CEP->Dados;
        XMLCadastro.Endereco = d.Endereco;
        XMLCadastro.Bairro = d.Bairro;
        XMLCadastro.Cidade = d.Municipio;
        XMLCadastro.UF = d.UF;
        // A postcode's address has no house number, and the registry's number belongs to the
        // address just replaced, so it is cleared.
        XMLCadastro.Numero.clear();
    }
    setModalResult(ModalResult::Ok);
}
