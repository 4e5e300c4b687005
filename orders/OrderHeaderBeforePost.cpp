/*
 * Validates an order header just before it is posted and fills fields that follow from others.
 * orderHeaderBeforePost() returns at once when vSelecao() is set; otherwise it builds a
 * HeaderChain for this one save, and run() calls the rules in a fixed order. A rule lets the save
 * go on, writes a derived value into the header dataset, or leaves through abortAction(), so that
 * the rules after it do not run. Early rules settle keys such as the sales region and the payment
 * condition, which later ones bind in their queries. The rules also share the cached sales
 * parameters, m_scope and m_retornoBeneficiamento.
 */
#include "OrderHeaderBeforePost.h"

#include "OrderRulesDetail.h"
#include "OrderRulesSql.h"
#include "OrderSeams.h"
#include "U_DigitacaoPedidoDetalhe.h"

#include "framework/FuncoesBanco.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"

#include <QDate>

#include <memory>
#include <unordered_map>

namespace {

const QString kCr = QStringLiteral("\r");

// A box with one OK button, then the silent abort that ends the save.
[[noreturn]] void refuse(const QString &text, MessageIcon icon, const QString &caption = QString())
{
    // Callers count on this not returning: salesRegion() writes the looked-up region right after
    // refusing a null one, with no else between them. Rules that must move the focus do not use
    // it, because focusAfterRefusal() has to run between the box and the abort; they call
    // showMessage() and abortAction() themselves.
    showMessage(text, caption, icon);
    abortAction();
}

// The order header's rules, one instance per validated post.
class HeaderChain
{
public:
    // The chain keeps references to list, hooks and detail, so they must outlive it;
    // orderHeaderBeforePost() makes it as a temporary and runs it at once. m_h is the list's own
    // header dataset, so a value set by one rule is what the following rules read.
    HeaderChain(OrderListSeam &list, OrderHeaderListHooks &hooks, OrderHeaderDetail &detail)
        : m_list(list), m_hooks(hooks), m_detail(detail), m_h(list.header())
    {
    }

    void run();

private:
    // Const although it hands out a writable Field: the dataset is held by reference, so const
    // helpers such as changed() and empty() can share it with the rules that write.
    Field &f(const char *name) const;
    bool inserting() const { return m_h.state() == DatasetState::Insert; }
    bool editing() const { return m_h.state() == DatasetState::Edit; }
    // In another dataset state the duplicate check and the ownership check at the end of
    // priceTable() are skipped.
    bool editingOrInserting() const { return inserting() || editing(); }
    // The field's value differs from the one the database holds.
    bool changed(const char *name) const { return f(name).value() != f(name).oldValue(); }
    // Text made of blanks counts as empty, so a field holding two spaces is treated like a null
    // one.
    bool empty(const char *name) const { return f(name).isNull() || f(name).asString().trimmed().isEmpty(); }
    QString scope() const { return m_scope; }
    qint64 codigoEmpresaLista() const;
    int parameter(const char *column) const;
    int userRight(const char *column) const;
    // A column of the company's sales parameters (KOVRA_VEN.PARAMETROS),
    // null without the company's row; the row is read once per save.
    QVariant salesParameter(const Decimal &company, const char *column);
    // The client's entity (ID_ENTIDADE): the one the header carries while the
    // client is the one it was read with, else read from the client's row.
    QVariant clientEntity() const;

    void categoryActive();
    void freightType();
    void icmsGroups();
    void addresses();
    void defaultSefazStamp();
    void salesRegion();
    void reservedNumber();
    void regionOfUser();
    void salesTeam();
    void duplicateOrder();
    void blockedClients();
    void clientOfAgent();
    void priceTable();
    void paymentCondition();
    void chargeSpecies();
    void regionRights();
    void categoryAllowed();
    void clientOfAgentByEntity();
    void categoryChangeInExpedition();
    void creditLimits();
    void discountCeilings();
    void deliveryPlaceAndSection();
    void suframa();
    void groupedPlatformOrder();
    void invoicedOrder();
    void exportPort();
    void sefazStamps();
    void reinvoicingOrigin();
    void agreedDiscount();
    void returnNoteAndSector();
    void networkDistribution();
    void deliveryDate();
    void inactiveParties();
    void freightCharged();

    OrderListSeam &m_list;
    OrderHeaderListHooks &m_hooks;
    OrderHeaderDetail &m_detail;
    Query &m_h;
    // Holds FILTRO_DIGITACAO_PEDIDO, set by run() before the first rule. "R" switches on
    // regionOfUser() and regionRights(), "E" makes salesTeam() demand a team. With another value,
    // or the empty text that results when the company has no parameter row, those checks do not
    // apply.
    QString m_scope;
    // Set by categoryAllowed() from the category's row and read by clientOfAgentByEntity(); it is
    // false until that query has run.
    bool m_retornoBeneficiamento = false;
    QString m_entidadeCliente;
    QString m_nomeEntidadeCliente;
    // Stays open after the first read so that a further column comes from the same row without
    // another trip to the database. Its row belongs to m_salesParametersCompany and must not be
    // used for a different company.
    std::unique_ptr<RulesQuery> m_salesParameters;
    Decimal m_salesParametersCompany;
    // Also remembers that the company has no row: later calls for that company then return null
    // without opening the query again and without reading a field of an empty result.
    bool m_salesParametersFound = false;
};

// Finds a header field by name through a cache of field positions. The key is the address of the
// literal, not its text, so a lookup costs no string hashing; the same name written in two places
// may simply take two entries.
Field &HeaderChain::f(const char *name) const
{
    // Where the header's fields the rules name stand, by the address of the
    // name each rule wrote: the chain asks for the same few a hundred times a
    // save, of one header dataset. A place is taken only while the field
    // there has that name. The rules run on the GUI thread (they show their
    // refusals).
    static const Query *header = nullptr;
    static std::unordered_map<const char *, int> fieldOfName;
    // The cache outlives the chain, since it is static, but it describes one dataset. When another
    // header dataset comes in, the old positions are dropped.
    if (header != &m_h) {
        header = &m_h;
        fieldOfName.clear();
    }
    const auto found = fieldOfName.find(name);
    // A remembered position is trusted only after two tests: it must lie within the present field
    // count, and the field there must still carry the name asked for. If the dataset was rebuilt
    // with its fields in another order, or a new dataset took the old address, one of the tests
    // fails and the lookup by name below renews the entry.
    if (found != fieldOfName.end() && found->second < m_h.fieldCount()) {
        Field &known = m_h.field(found->second);
        if (known.name() == QLatin1String(name))
            return known;
    }
    Field &field = m_h.fieldByName(QLatin1String(name));
    // Assigning, rather than inserting, matters here: a stale entry for this name may exist, and
    // insert() would leave it unchanged.
    fieldOfName[name] = field.index();
    return field;
}

qint64 HeaderChain::codigoEmpresaLista() const
{
    // Goes through text to get a whole 64-bit number: a company held as 12.00 is truncated to 12
    // and then parsed. A text that does not parse gives 0, as toLongLong() does.
    return m_list.company().fieldByName(QStringLiteral("CODIGO_EMPRESA")).asDecimal().truncated(0).toString().toLongLong();
}

int HeaderChain::parameter(const char *column) const
{
    return m_list.parameters().fieldByName(QLatin1String(column)).asInteger();
}

int HeaderChain::userRight(const char *column) const
{
    return m_list.userRights().fieldByName(QLatin1String(column)).asInteger();
}

QVariant HeaderChain::salesParameter(const Decimal &company, const char *column)
{
    // The query is built on the first call and again when the company changes. run() and
    // defaultSefazStamp() ask with the header's company, categoryAllowed() with the list's; while
    // both are the same, one read serves the whole save, otherwise the row is replaced by that of
    // the new company. The column passed in must be one of the three selected below.
    if (!m_salesParameters || m_salesParametersCompany != company) {
        m_salesParameters = std::make_unique<RulesQuery>(QStringList{
            QStringLiteral("SELECT FILTRO_DIGITACAO_PEDIDO, FILTRO_CATEGORIA_PEDIDO,"),
            QStringLiteral("       NVL(CONSULTAR_SEFAZ_PEDIDO, 0) CONSULTAR_SEFAZ_PEDIDO"),
            QStringLiteral("  FROM KOVRA_VEN.PARAMETROS"), QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});
        m_salesParameters->number(QStringLiteral("CODIGO_EMPRESA"), company);
        // Here and in the rules below, open() is used as the answer to "was a row found", which is
        // why so many checks consist of a SELECT 1 and a test of its result.
        m_salesParametersFound = m_salesParameters->open();
        m_salesParametersCompany = company;
    }
    return m_salesParametersFound ? (*m_salesParameters)[QLatin1String(column)].value() : QVariant();
}

QVariant HeaderChain::clientEntity() const
{
    const Field *carried = m_h.findField(QStringLiteral("ID_ENTIDADE_CLIENTE"));
    // The entity carried by the header is used only while it must still fit the client: the field
    // exists and is filled, the record is not new, and neither the client nor the field itself was
    // changed. If the client goes from 10 to 20 while the field still holds the entity of 10,
    // changed("CODIGO_CLIENTE") is true and the entity is read from the row of client 20 instead.
    if (carried && !carried->isNull() && !inserting() && !changed("CODIGO_CLIENTE")
        && carried->value() == carried->oldValue())
        return carried->value();
    return BuscaValor(QStringLiteral("kovra_fin.cliente"), QStringLiteral("id_entidade"), QStringLiteral("codigo_cliente"),
                      QString(), f("CODIGO_CLIENTE").value());
}

// Calls the rules with no test between them, because a refusal leaves by abortAction(); reaching
// the end means the save may go on. Values that earlier rules wrote into the header are not put
// back here when a later rule refuses, so a rule has to give the same result when the user saves
// again.
void HeaderChain::run()
{
    // The scope must be known before the rules, since regionOfUser(), salesTeam() and
    // regionRights() decide by it whether they apply.
    m_scope = salesParameter(f("CODIGO_EMPRESA").asDecimal(), "FILTRO_DIGITACAO_PEDIDO").toString();
    categoryActive();
    freightType();
    icmsGroups();
    addresses();
    defaultSefazStamp();
    // Must precede regionOfUser(), regionRights() and returnNoteAndSector(), which read
    // SEQUENCIAL_REGIAO_VENDA. Placed after them, an order that relies on the client's region
    // would be checked with an empty one.
    salesRegion();
    reservedNumber();
    regionOfUser();
    salesTeam();
    duplicateOrder();
    blockedClients();
    clientOfAgent();
    priceTable();
    // Renews SEQUENCIAL_CONDICAO_PAGAMENTO from the typed code. chargeSpecies() and
    // agreedDiscount() bind that key, so both have to come later; before this call it may still
    // belong to the previous code.
    paymentCondition();
    chargeSpecies();
    regionRights();
    // Has to run before clientOfAgentByEntity(), which depends on the flag m_retornoBeneficiamento
    // it sets.
    categoryAllowed();
    clientOfAgentByEntity();
    categoryChangeInExpedition();
    creditLimits();
    discountCeilings();
    // May clear ID_SECAO_COMERCIAL, so it goes before agreedDiscount(), which chooses the discount
    // by section and also tests whether the section changed.
    deliveryPlaceAndSection();
    suframa();
    groupedPlatformOrder();
    invoicedOrder();
    exportPort();
    sefazStamps();
    reinvoicingOrigin();
    agreedDiscount();
    returnNoteAndSector();
    networkDistribution();
    deliveryDate();
    inactiveParties();
    freightCharged();
}

void HeaderChain::categoryActive()
{
    // An edited order that keeps its category is let through, so an order whose category was
    // deactivated later can still be saved as long as the category is not touched.
    if (!inserting() && !changed("SEQUENCIAL_CATEGORIA_PEDIDO"))
        return;
    if (!CategoriaPedidoAtiva(f("SEQUENCIAL_CATEGORIA_PEDIDO").asFloat())) {
        // The focus target is handed over before the abort, as nothing after abortAction() runs.
        // No box is shown at this point.
        m_detail.focusAfterRefusal(OrderHeaderDetail::FocusTarget::Category);
        abortAction();
    }
}

void HeaderChain::freightType()
{
    const int modalidade = f("CODIGO_MODALIDADE_FRETE").asInteger();
    // Derived anew on each save, so a value set elsewhere in TIPO_FRETE does not survive.
    // Modalities 1, 2 and 4 give "F"; the rest, such as 0 and 3, give "C".
    f("TIPO_FRETE").setValue(modalidade == 1 || modalidade == 2 || modalidade == 4 ? QStringLiteral("F")
                                                                                  : QStringLiteral("C"));
}

void HeaderChain::icmsGroups()
{
    // Matters only when an existing order moves to another category: its items stay, but the ICMS
    // group of their products needs an entry for the new category and the order's destination. New
    // orders and unchanged or blank categories return here.
    if (!editing() || empty("SEQUENCIAL_CATEGORIA_PEDIDO") || !changed("SEQUENCIAL_CATEGORIA_PEDIDO"))
        return;
    // Selects the offending items, not the good ones: NOT EXISTS keeps an item when its product's
    // group has no ITEM_GRUPO_ICMS row for this destination and category. An empty result
    // therefore means the change is allowed, the reverse of most checks in this chain.
    RulesQuery q({QStringLiteral("SELECT P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO, P.DESCRICAO, G.CODIGO_GRUPO_ICMS"),
                  QStringLiteral("  FROM KOVRA_VEN.ITEM_PEDIDO I"),
                  QStringLiteral("  JOIN KOVRA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"),
                  QStringLiteral("  JOIN KOVRA_VEN.GRUPO_ICMS G ON G.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS"),
                  QStringLiteral(" WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
                  QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM KOVRA_VEN.ITEM_GRUPO_ICMS IG"),
                  QStringLiteral("                    WHERE IG.SEQUENCIAL_GRUPO_ICMS = G.SEQUENCIAL_GRUPO_ICMS"),
                  QStringLiteral("                      AND IG.DESTINO = :p_destino"),
                  QStringLiteral("                      AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = :p_categoria)"),
                  QStringLiteral(" ORDER BY I.SEQUENCIAL_ITEM_PEDIDO")});
    q.field(QStringLiteral("SEQUENCIAL_PEDIDO"), f("SEQUENCIAL_PEDIDO"))
        .text(QStringLiteral("p_destino"), f("CODIGO_REGIAO_UF").asString())
        .field(QStringLiteral("p_categoria"), f("SEQUENCIAL_CATEGORIA_PEDIDO"));
    if (!q.open())
        return;
    QStringList products;
    QString group;
    for (Query &rows = q.query(); !rows.eof(); rows.next()) {
        // Descriptions are cut to 20 characters so that each product stays on a short line of the
        // box, which lists one product per line.
        products << q[QStringLiteral("CODIGO_PRODUTO")].asString() + QStringLiteral(" ")
                        + q[QStringLiteral("DESCRICAO")].asString().left(20);
        group = q[QStringLiteral("CODIGO_GRUPO_ICMS")].asString();
    }
    refuse(QStringLiteral("Operação cancelada! Os seguintes itens não possuem grupo de icms informado para a categoria ")
               + f("SEQUENCIAL_CATEGORIA_PEDIDO").asString() + QStringLiteral(" e destino ")
               + f("CODIGO_REGIAO_UF").asString() + kCr + QStringLiteral("Grupo ICMS: ") + group + kCr
               + QStringLiteral("Produtos: ") + kCr + products.join(kCr),
           MessageIcon::Warning, orderListCaption());
}

void HeaderChain::addresses()
{
    // Without a client there is no address to check, and this rule does not refuse such an order
    // itself.
    if (empty("CODIGO_CLIENTE"))
        return;
    // The entity of the order's client, reached through the client's row.
    RulesQuery entity({QStringLiteral("SELECT E.CODIGO_ENTIDADE, E.CEP, CI.ID_CIDADE, CI.DESCRICAO, CI.CODIGO_MUNICIPIO_IBGE"),
                       QStringLiteral("  FROM KOVRA_FIN.CLIENTE CL"),
                       QStringLiteral("  JOIN KOVRA_VEN.ENTIDADE E ON E.ID_ENTIDADE = CL.ID_ENTIDADE"),
                       QStringLiteral("  LEFT JOIN KOVRA_FIN.CEP CE ON CE.CEP = E.CEP"),
                       QStringLiteral("  LEFT JOIN KOVRA_FIN.CIDADE CI ON CI.ID_CIDADE = CE.CODIGO_CIDADE"),
                       QStringLiteral(" WHERE CL.CODIGO_CLIENTE = :CODIGO_CLIENTE")});
    entity.field(QStringLiteral("CODIGO_CLIENTE"), f("CODIGO_CLIENTE"));
    const QString cityMessage = QStringLiteral("Verifique o cadastro de cidade!") + kCr
                                + QStringLiteral("Código do município no IBGE não informado!") + kCr
                                + QStringLiteral("Cidade: ");
    if (entity.open()) {
        // The row is the last one of the result, not the first; the tests below read the row the
        // query stands on.
        entity.query().last();
        // The left joins keep the row when a part of the address is missing, so the first null
        // column tells which register is incomplete. A filled CEP with no row in KOVRA_FIN.CEP,
        // for example, leaves ID_CIDADE null and leads to the message about the CEP register. The
        // tests must stay in this order, CEP, city, IBGE code, because a missing link leaves the
        // later columns null too.
        if (entity[QStringLiteral("CEP")].isNull())
            refuse(QStringLiteral("Verifique o cadastro de entidade!") + kCr
                       + QStringLiteral("CEP da entidade do cliente não informado!"),
                   MessageIcon::Warning);
        if (entity[QStringLiteral("ID_CIDADE")].isNull())
            refuse(QStringLiteral("Verifique o cadastro de CEP!") + kCr
                       + QStringLiteral("Cidade não informada para o CEP da entidade do cliente!") + kCr
                       + QStringLiteral("CEP: ") + entity[QStringLiteral("CEP")].asString(),
                   MessageIcon::Warning);
        if (entity[QStringLiteral("CODIGO_MUNICIPIO_IBGE")].isNull())
            refuse(cityMessage + entity[QStringLiteral("ID_CIDADE")].asString() + QStringLiteral(" - ")
                       + entity[QStringLiteral("DESCRICAO")].asString(),
                   MessageIcon::Warning);
    }
    // The client's own CEP is tested as well as that of its entity, since the two are stored
    // separately and may differ. This part also runs when the entity query found no row.
    RulesQuery client({QStringLiteral("SELECT CL.CODIGO_CLIENTE, CL.RAZAO_SOCIAL, CE.CEP, CI.ID_CIDADE, CI.DESCRICAO,"),
                       QStringLiteral("       CI.CODIGO_MUNICIPIO_IBGE"),
                       QStringLiteral("  FROM KOVRA_FIN.CLIENTE CL"),
                       QStringLiteral("  LEFT JOIN KOVRA_FIN.CEP CE ON CE.CEP = CL.CEP"),
                       QStringLiteral("  LEFT JOIN KOVRA_FIN.CIDADE CI ON CI.ID_CIDADE = CE.CODIGO_CIDADE"),
                       QStringLiteral(" WHERE CL.CODIGO_CLIENTE = :CODIGO_CLIENTE")});
    client.field(QStringLiteral("CODIGO_CLIENTE"), f("CODIGO_CLIENTE"));
    if (!client.open())
        return;
    client.query().last();
    if (client[QStringLiteral("CEP")].isNull())
        refuse(QStringLiteral("Verifique o detalhe do cliente no cadastro de entidade!") + kCr
                   + QStringLiteral("CEP do cliente não informado!"),
               MessageIcon::Warning);
    if (client[QStringLiteral("ID_CIDADE")].isNull())
        refuse(QStringLiteral("Verifique o cadastro de CEP!") + kCr
                   + QStringLiteral("Cidade não informada para o CEP do cliente!") + kCr + QStringLiteral("CEP: ")
                   + client[QStringLiteral("CEP")].asString(),
               MessageIcon::Warning);
    if (client[QStringLiteral("CODIGO_MUNICIPIO_IBGE")].isNull())
        refuse(cityMessage + client[QStringLiteral("ID_CIDADE")].asString() + QStringLiteral(" - ")
                   + client[QStringLiteral("DESCRICAO")].asString(),
               MessageIcon::Warning);
}

void HeaderChain::defaultSefazStamp()
{
    // A company without a parameter row gives a null variant, which toInt() turns into 0, and so
    // counts as one that does not consult SEFAZ.
    const bool checks = salesParameter(f("CODIGO_EMPRESA").asDecimal(), "CONSULTAR_SEFAZ_PEDIDO").toInt() != 0;
    // Fills the stamp only where none is present, so an earlier one is kept. sefazStamps() may
    // replace this default further down the chain when the detail turns the consultation on for
    // the category.
    if (!checks && empty("SITUACAO_SINTEGRA"))
        f("SITUACAO_SINTEGRA").setValue(QStringLiteral("H"));
}

void HeaderChain::salesRegion()
{
    // Null and 0 both mean that no region was chosen; a region typed on the order takes precedence
    // over the client's.
    if (!f("SEQUENCIAL_REGIAO_VENDA").isNull() && f("SEQUENCIAL_REGIAO_VENDA").asFloat() != 0)
        return;
    const QVariant region = BuscaValor(QStringLiteral("KOVRA_FIN.CLIENTE"), QStringLiteral("SEQUENCIAL_REGIAO_VENDA"),
                                       QStringLiteral("CODIGO_CLIENTE"), QString(), f("CODIGO_CLIENTE").value());
    if (region.isNull())
        refuse(QStringLiteral(" Este cliente não tem uma região de venda cadastrada.") + kCr
                   + QStringLiteral(" Cadastre uma região para o cliente ou informe uma região ") + kCr
                   + QStringLiteral(" na tela de seleção de pedidos."),
               MessageIcon::Information);
    // Reached only with a region found. The rules below then work with it as if it had been typed.
    f("SEQUENCIAL_REGIAO_VENDA").setValue(region);
}

void HeaderChain::reservedNumber()
{
    if (!m_detail.reservedNumberPanelVisible())
        return;
    // Tested before the hook is called, so that no number is registered without its series. A
    // number of 0 counts as not reserved and needs no series.
    if (f("NUMERO_RESERVADO_NOTA").asFloat() > 0 && empty("SERIE_RESERVADO_NOTA"))
        refuse(QStringLiteral("O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está vazio! "
                              "Por Favor Verifique!"),
               MessageIcon::Warning);
    // Called whenever the panel is visible, with or without a reserved number, so the hook has to
    // cope with a header that has none.
    m_hooks.geraRegistroNumeroReservado();
}

void HeaderChain::regionOfUser()
{
    if (scope() != QStringLiteral("R"))
        return;
    QStringList lines;
    // With VISUALIZAR_PEDIDOS the region merely has to exist. Without it the region must also be
    // linked to the session's database user, which Oracle's USER returns, in REGIAO_USUARIO.
    if (userRight("VISUALIZAR_PEDIDOS") != 0)
        lines = {QStringLiteral("SELECT /*PRG# 0263*/ RV.SEQUENCIAL_REGIAO_VENDA FROM KOVRA_FIN.REGIAO_VENDA RV"),
                 QStringLiteral(" WHERE RV.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA")};
    else
        lines = {QStringLiteral("SELECT /*PRG# 0263*/ RV.SEQUENCIAL_REGIAO_VENDA"),
                 QStringLiteral("  FROM KOVRA_FIN.REGIAO_VENDA RV, KOVRA_FIN.REGIAO_USUARIO RU"),
                 QStringLiteral(" WHERE RV.SEQUENCIAL_REGIAO_VENDA = RU.SEQUENCIAL_REGIAO_VENDA"),
                 QStringLiteral("   AND RU.USUARIO = USER"),
                 QStringLiteral("   AND RV.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA")};
    RulesQuery q(lines);
    q.field(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), f("SEQUENCIAL_REGIAO_VENDA"));
    if (!q.open())
        refuse(QStringLiteral("Região de Venda não permitida para o usuário! "), MessageIcon::Error);
}

void HeaderChain::salesTeam()
{
    if (scope() != QStringLiteral("E")) {
        // Outside scope "E" the team key is removed, so an order does not keep a team from an
        // earlier setting. The team's code and description are left as they are.
        f("ID_EQUIPE_VENDA").clear();
        return;
    }
    if (empty("CODIGO_EQUIPE_VENDA"))
        refuse(QStringLiteral("Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique."),
               MessageIcon::Information);
    // The team code is compared as text through TO_CHAR. A code with letters in it therefore finds
    // no row and gets the ordinary message, where a numeric comparison would end in an Oracle
    // conversion error.
    RulesQuery team({QStringLiteral("SELECT /*PRG #0263*/ DISTINCT EQP.ID_EQUIPE_VENDA, EQP.DESCRICAO"),
                     QStringLiteral("  FROM KOVRA_VEN.EQUIPE_VENDA EQP, KOVRA_VEN.EQUIPE_VENDA_USUARIO EQP_U"),
                     QStringLiteral(" WHERE EQP.ID_EQUIPE_VENDA = EQP_U.ID_EQUIPE_VENDA"),
                     QStringLiteral("   AND TO_CHAR(EQP.CODIGO_EQUIPE_VENDA) = :CODIGO_EQUIPE_VENDA"),
                     QStringLiteral("   AND EQP_U.USERNAME = USER")});
    team.text(QStringLiteral("CODIGO_EQUIPE_VENDA"), f("CODIGO_EQUIPE_VENDA").asString().trimmed());
    if (!team.open()) {
        showMessage(QStringLiteral("O usuário \"") + UsuarioBanco()
                        + QStringLiteral("\" não possui permissão de cadastro de pedidos") + kCr
                        + QStringLiteral("na Equipe de Venda informada ou a equipe de venda não existe.") + kCr + kCr
                        + QStringLiteral("Informe uma Equipe de Venda válida!"),
                    QString(), MessageIcon::Information);
        m_detail.focusAfterRefusal(OrderHeaderDetail::FocusTarget::SalesTeam);
        abortAction();
    }
    // The key and description come from the row just found, so they match the typed code. They are
    // written before the agent check below and stay in the form if that check refuses.
    f("ID_EQUIPE_VENDA").setValue(team[QStringLiteral("ID_EQUIPE_VENDA")].value());
    f("DESCRICAO_EQUIPE_VENDA").setValue(team[QStringLiteral("DESCRICAO")].value());
    // The second half of the rule: the order's agent, known by its entity code, must be a member
    // of the same team the user belongs to. Having a valid team is not enough; an agent of another
    // team is refused and gets the focus.
    RulesQuery member({QStringLiteral("SELECT R.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL, R.NOME_FANTASIA"),
                       QStringLiteral("  FROM KOVRA_VEN.ENTIDADE e, KOVRA_FIN.REPRESENTANTE r,"),
                       QStringLiteral("       KOVRA_VEN.EQUIPE_VENDA_MEMBRO eqp_membro,"),
                       QStringLiteral("       KOVRA_VEN.EQUIPE_VENDA_USUARIO eqp_usuario, KOVRA_VEN.EQUIPE_VENDA eqp"),
                       QStringLiteral(" WHERE e.id_entidade = r.id_entidade"),
                       QStringLiteral("   AND r.codigo_representante = eqp_membro.codigo_representante"),
                       QStringLiteral("   AND eqp_membro.id_equipe_venda = eqp.id_equipe_venda"),
                       QStringLiteral("   AND eqp_usuario.id_equipe_venda = eqp.id_equipe_venda"),
                       QStringLiteral("   AND eqp_usuario.username = USER"),
                       QStringLiteral("   AND e.codigo_entidade = :codigo_entidade_representante"),
                       QStringLiteral("   AND TO_CHAR(eqp.codigo_equipe_venda) = :codigo_equipe_venda")});
    member.field(QStringLiteral("codigo_entidade_representante"), f("CODIGO_ENTIDADE_REPRESENTANTE"))
        .text(QStringLiteral("codigo_equipe_venda"), f("CODIGO_EQUIPE_VENDA").asString().trimmed());
    if (!member.open()) {
        showMessage(QStringLiteral("Este representante não existe ou não está relacionado") + kCr
                        + QStringLiteral("com a Equipe de Venda informada !"),
                    QString(), MessageIcon::Warning);
        m_detail.focusAfterRefusal(OrderHeaderDetail::FocusTarget::Agent);
        abortAction();
    }
}

void HeaderChain::duplicateOrder()
{
    if (m_list.parameters().fieldByName(QStringLiteral("VALIDAR_DUPLICIDADE_PEDIDO")).asInteger() != 1
        || !editingOrInserting())
        return;
    // Looks for another order of the same company and client with the same delivery date that is
    // in situation 'E' or 'A' and not yet on a romaneio. The order being saved is left out by its
    // own key, otherwise saving it again would report itself.
    RulesQuery q({QStringLiteral("SELECT NVL(P.DATA_EMISSAO, P.DATA_CRIACAO) DATA_EMISSAO, P.DATA_ENTREGA"),
                  QStringLiteral("  FROM KOVRA_VEN.PEDIDO P"),
                  QStringLiteral(" WHERE P.SITUACAO IN ('E', 'A')"),
                  QStringLiteral("   AND P.SEQUENCIAL_ROMANEIO IS NULL"),
                  QStringLiteral("   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                  QStringLiteral("   AND P.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
                  QStringLiteral("   AND P.SEQUENCIAL_PEDIDO <> :SEQUENCIAL_PEDIDO"),
                  QStringLiteral("   AND P.DATA_ENTREGA = :DATA_ENTREGA")});
    q.number(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresaLista())
        .field(QStringLiteral("CODIGO_CLIENTE"), f("CODIGO_CLIENTE"))
        .field(QStringLiteral("SEQUENCIAL_PEDIDO"), f("SEQUENCIAL_PEDIDO"))
        .dateTime(QStringLiteral("DATA_ENTREGA"), f("DATA_ENTREGA").asDateTime());
    if (!q.open())
        return;
    const QString entrega = q[QStringLiteral("DATA_ENTREGA")].asDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    // The flag is read only after a duplicate was found. Say the user answers No: the flag is set
    // and the save ends. Saving again unchanged refuses at once without a question, but after
    // moving the delivery date to a free day the query finds nothing, the method has already
    // returned, and the old flag does no harm.
    if (m_hooks.vValidouDuplicidadePedido()) {
        // The user already declined to go on with this duplicate: the save
        // stays refused, the edits stay in the form, and the box says why.
        refuse(QStringLiteral("Pedido não gravado: esse cliente já possui pedido para a entrega no dia ") + entrega
                   + QStringLiteral("."),
               MessageIcon::Warning);
    }
    const int answer =
        showMessage(QStringLiteral("Esse cliente já possui pedido para a entrega no dia ") + entrega
                        + QStringLiteral(". Este pedido foi digitado em ")
                        + q[QStringLiteral("DATA_EMISSAO")].asDateTime().date().toString(QStringLiteral("dd/MM/yyyy"))
                        + QStringLiteral("! Deseja continuar?"),
                    QString(), MessageIcon::Confirmation, MessageButtons::YesNo);
    // Answer 6 is the one that lets the save continue. Any other result, not just an explicit No,
    // counts as declined, and the flag must be set before the abort, since abortAction() does not
    // come back.
    if (answer != 6) {
        m_hooks.setValidouDuplicidadePedido(true);
        abortAction();
    }
}

void HeaderChain::blockedClients()
{
    // Orders whose charge species is of type "CT" skip both checks, that of the client and that of
    // the remittance client.
    if (f("TIPO_ESPECIE_COBRANCA").asString() == QStringLiteral("CT"))
        return;
    // The latest blocking row of a client: its latest DATA, then the highest id.
    const QStringList latest{
        QStringLiteral("SELECT H.TIPO, H.TIPO_MOTIVO FROM KOVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE H"),
        QStringLiteral(" WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
        QStringLiteral(" ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO DESC")};
    // Only the first row is read, so the sort order decides. A 'B' row followed by a later row of
    // another TIPO no longer blocks, and two rows with the same DATA are settled by the higher id.
    // A client with no history passes.
    RulesQuery client(latest);
    client.field(QStringLiteral("CODIGO_CLIENTE"), f("CODIGO_CLIENTE"));
    if (client.open() && client[QStringLiteral("TIPO")].asString() == QStringLiteral("B"))
        refuse(QStringLiteral("Não é possível realizar esta operação com um Cliente Bloqueado!"), MessageIcon::Error);
    if (empty("CODIGO_CLIENTE_REMESSA"))
        return;
    RulesQuery remittance(latest);
    remittance.field(QStringLiteral("CODIGO_CLIENTE"), f("CODIGO_CLIENTE_REMESSA"));
    // The remittance client is judged less strictly than the order's client: a block counts only
    // with motive 7, while for the order's client a latest row of type 'B' is enough whatever its
    // motive.
    if (remittance.open() && remittance[QStringLiteral("TIPO")].asString() == QStringLiteral("B")
        && remittance[QStringLiteral("TIPO_MOTIVO")].asInteger() == 7)
        refuse(QStringLiteral("Não é possível gravar o Pedido porque o Cliente da Nota de Remessa está \"NEGATIVADO - "
                              "INATIVO NA SEFAZ\"!"),
               MessageIcon::Error);
}

void HeaderChain::clientOfAgent()
{
    // Requires a direct link between client and agent by their codes. clientOfAgentByEntity()
    // later repeats the question starting from the entity code shown on the header.
    RulesQuery q({QStringLiteral("SELECT 1 FROM KOVRA_FIN.CLIENTE_REPRESENTANTE"),
                  QStringLiteral(" WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"),
                  QStringLiteral("   AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE")});
    q.field(QStringLiteral("CODIGO_CLIENTE"), f("CODIGO_CLIENTE"))
        .field(QStringLiteral("CODIGO_REPRESENTANTE"), f("CODIGO_REPRESENTANTE"));
    if (!q.open())
        refuse(QStringLiteral("Esse Cliente não é deste Representante!"), MessageIcon::Error);
}

void HeaderChain::priceTable()
{
    QStringList lines{QStringLiteral("SELECT T.sequencial_tabela_preco FROM KOVRA_VEN.TABELA_PRECO T"),
                      QStringLiteral(" WHERE T.numero_tabela = :numero_tabela")};
    // With decentralised price tables the same table number can stand for a different table in
    // another company, so the company joins the search. The parameter is set only when its
    // placeholder is in the statement.
    const bool perCompany = parameter("TABELA_PRECO_DESCENTRALIZADA") == 1;
    if (perCompany)
        lines << QStringLiteral("   AND T.codigo_empresa = :codigo_empresa");
    RulesQuery key(lines);
    key.text(QStringLiteral("numero_tabela"), f("NUMERO_TABELA").asString());
    if (perCompany)
        key.number(QStringLiteral("codigo_empresa"), codigoEmpresaLista());
    // The key is derived again from the typed number on each save. A number that matches no table
    // gives 0, so that the key of a previously chosen table does not remain on the order.
    if (key.open())
        f("SEQUENCIAL_TABELA_PRECO").setAsDecimal(key[QStringLiteral("SEQUENCIAL_TABELA_PRECO")].asDecimal());
    else
        f("SEQUENCIAL_TABELA_PRECO").setAsDecimal(Decimal(0));

    // The latest occurrence of this table decides (its table and its date).
    RulesQuery blocked({QStringLiteral("SELECT O.SITUACAO FROM KOVRA_VEN.OCORRENCIA_TABELA_PRECO O"),
                        QStringLiteral(" WHERE O.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO"),
                        QStringLiteral("   AND O.DATA = (SELECT MAX(X.DATA) FROM KOVRA_VEN.OCORRENCIA_TABELA_PRECO X"),
                        QStringLiteral("                  WHERE X.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO)")});
    blocked.field(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), f("SEQUENCIAL_TABELA_PRECO"));
    // A table is blocked when its most recent occurrence has situation 'B'; older ones do not
    // count, and a table without occurrences is not blocked.
    if (blocked.open() && blocked[QStringLiteral("SITUACAO")].asString() == QStringLiteral("B"))
        refuse(QStringLiteral("Não é possível realizar esta operação com uma Tabela Bloqueada!"), MessageIcon::Error);

    // The ownership check below applies only where the detail lets the user choose the table. The
    // key and the block check above hold in either case.
    if (!m_detail.priceTableChoosable() || !editingOrInserting())
        return;
    // One link is enough: the table may belong to the agent or to the client. With the table given
    // to client 20 but not to agent 5, an order of both still passes through the second half of
    // the union.
    RulesQuery owner({QStringLiteral("SELECT 1 FROM KOVRA_VEN.TABELA_PRECO_REPRESENTANTE"),
                      QStringLiteral(" WHERE SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO"),
                      QStringLiteral("   AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"),
                      QStringLiteral("UNION ALL"),
                      QStringLiteral("SELECT 1 FROM KOVRA_FIN.CLIENTE_TABELA_PRECO"),
                      QStringLiteral(" WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"),
                      QStringLiteral("   AND SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO")});
    owner.field(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), f("SEQUENCIAL_TABELA_PRECO"))
        .field(QStringLiteral("CODIGO_REPRESENTANTE"), f("CODIGO_REPRESENTANTE"))
        .field(QStringLiteral("CODIGO_CLIENTE"), f("CODIGO_CLIENTE"));
    if (!owner.open())
        refuse(QStringLiteral("Essa Tabela de Preço não pertence a este Representante!"), MessageIcon::Warning);
}

void HeaderChain::paymentCondition()
{
    // The typed code is turned into the key before the checks, because the three queries below
    // bind the key. A code without a match yields a null key, and an SQL equality with null finds
    // no row, so the first check refuses it.
    f("SEQUENCIAL_CONDICAO_PAGAMENTO")
        .setValue(BuscaValor(QStringLiteral("KOVRA_VEN.CONDICAO_PAGAMENTO"), QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"),
                             QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"), QString(),
                             f("CODIGO_CONDICAO_PAGAMENTO").asString()));

    // The permission hangs on the client's situation, not on the client itself. A rule with a null
    // CODIGO_EMPRESA applies to any company, one with a company only to orders of that company.
    RulesQuery allowed({QStringLiteral("SELECT 1 FROM KOVRA_FIN.CONDICAO_SITUACAO S, KOVRA_FIN.CLIENTE C"),
                        QStringLiteral(" WHERE S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE"),
                        QStringLiteral("   AND S.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO"),
                        QStringLiteral("   AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
                        QStringLiteral("   AND EXISTS (SELECT 1 FROM KOVRA_VEN.PARCELA_CONDICAO PC"),
                        QStringLiteral("                WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = S.SEQUENCIAL_CONDICAO_PAGAMENTO)"),
                        QStringLiteral("   AND (S.CODIGO_EMPRESA IS NULL OR S.CODIGO_EMPRESA = :CODIGO_EMPRESA)")});
    allowed.field(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), f("SEQUENCIAL_CONDICAO_PAGAMENTO"))
        .field(QStringLiteral("CODIGO_CLIENTE"), f("CODIGO_CLIENTE"))
        .field(QStringLiteral("CODIGO_EMPRESA"), f("CODIGO_EMPRESA"));
    if (!allowed.open())
        refuse(QStringLiteral("Esta Condição de Pagamento não é autorizada para este Cliente!"), MessageIcon::Error);

    RulesQuery instalments({QStringLiteral("SELECT 1 FROM KOVRA_VEN.PARCELA_CONDICAO"),
                            QStringLiteral(" WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO")});
    instalments.field(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), f("SEQUENCIAL_CONDICAO_PAGAMENTO"));
    if (!instalments.open())
        refuse(QStringLiteral("Esta Condição de Pagamento não possui parcelas cadastradas !"), MessageIcon::Error);

    // What counts depends on the table's TIPO_PRECO. 'CA' needs the condition listed in
    // TABELA_PRECO_CONDICAO, 'CO' needs at least one item price entered for the condition, and
    // 'UN' accepts whatever condition the order has. A table number with none of these types finds
    // no row and is refused.
    RulesQuery ofTable({QStringLiteral("SELECT /*PRG#270*/ 1 FROM KOVRA_VEN.TABELA_PRECO_CONDICAO TC, KOVRA_VEN.TABELA_PRECO T"),
                        QStringLiteral(" WHERE TC.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO"),
                        QStringLiteral("   AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO"),
                        QStringLiteral("   AND T.TIPO_PRECO = 'CA' AND T.NUMERO_TABELA = :NUMERO_TABELA"),
                        QStringLiteral("UNION"),
                        QStringLiteral("SELECT 1 FROM KOVRA_VEN.ITEM_PRECO IP, KOVRA_VEN.TABELA_PRECO T"),
                        QStringLiteral(" WHERE IP.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO"),
                        QStringLiteral("   AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO"),
                        QStringLiteral("   AND T.TIPO_PRECO = 'CO' AND T.NUMERO_TABELA = :NUMERO_TABELA"),
                        QStringLiteral("UNION"),
                        QStringLiteral("SELECT 1 FROM KOVRA_VEN.TABELA_PRECO T"),
                        QStringLiteral(" WHERE T.TIPO_PRECO = 'UN' AND T.NUMERO_TABELA = :NUMERO_TABELA")});
    ofTable.field(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), f("SEQUENCIAL_CONDICAO_PAGAMENTO"))
        .text(QStringLiteral("NUMERO_TABELA"), f("NUMERO_TABELA").asString());
    if (!ofTable.open())
        refuse(QStringLiteral("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"),
               MessageIcon::Warning);
}

void HeaderChain::chargeSpecies()
{
    // A nonzero BUSCA_ESPECIE_COBRANCA_VENDA turns the whole check off.
    if (parameter("BUSCA_ESPECIE_COBRANCA_VENDA") != 0)
        return;
    // Decides which register grants the species, that of the client or that of the agent. The two
    // statements share the placeholder PARTE, so a single bind below serves both and has to follow
    // the same choice.
    const bool ofClient = m_detail.speciesFromClient();
    // Besides being registered, the species must be accepted by the database function for the
    // payment condition. This is why the key renewed by paymentCondition() has to be in place
    // here.
    const QString permitted = QStringLiteral("   AND KOVRA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA("
                                             "E.ID_ESPECIE_COBRANCA, :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1");
    RulesQuery q(ofClient ? QStringList{QStringLiteral("SELECT 1 FROM KOVRA_FIN.ESPECIE_COBRANCA_CLIENTE E"),
                                        QStringLiteral(" WHERE E.ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"),
                                        QStringLiteral("   AND E.CODIGO_CLIENTE = :PARTE"), permitted}
                          : QStringList{QStringLiteral("SELECT 1 FROM KOVRA_FIN.ESPECIE_COBRANCA_REPRES E"),
                                        QStringLiteral(" WHERE E.ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"),
                                        QStringLiteral("   AND E.CODIGO_REPRESENTANTE = :PARTE"), permitted});
    q.field(QStringLiteral("ID_ESPECIE_COBRANCA"), f("ID_ESPECIE_COBRANCA"))
        .field(QStringLiteral("PARTE"), f(ofClient ? "CODIGO_CLIENTE" : "CODIGO_REPRESENTANTE"))
        .field(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), f("SEQUENCIAL_CONDICAO_PAGAMENTO"));
    if (q.open())
        return;
    // When the species comes from the client, the user is taken back to the species field; in the
    // agent's case the refusal leaves the focus alone.
    if (ofClient) {
        showMessage(QStringLiteral("Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a "
                                   "Condição de Pagamento!"),
                    QString(), MessageIcon::Error);
        m_detail.focusAfterRefusal(OrderHeaderDetail::FocusTarget::SpeciesUnlocked);
        abortAction();
    }
    refuse(QStringLiteral("Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de "
                          "Pagamento!"),
           MessageIcon::Error);
}

void HeaderChain::regionRights()
{
    if (scope() != QStringLiteral("R"))
        return;
    // The statement serves two purposes through decode: bound to 0, the second condition compares
    // the column with itself and any species of the region matches; bound to another number, only
    // that species does.
    const QStringList speciesOfRegion{
        QStringLiteral("SELECT ID_ESPECIE_COBRANCA FROM KOVRA_FIN.REGIAO_ESPECIE_COBRANCA r"),
        QStringLiteral(" WHERE r.sequencial_regiao_venda = :sequencial_regiao_venda"),
        QStringLiteral("   AND r.id_especie_cobranca = decode(:id_especie_cobranca, 0, r.id_especie_cobranca, "
                       ":id_especie_cobranca)")};
    RulesQuery any(speciesOfRegion);
    any.field(QStringLiteral("sequencial_regiao_venda"), f("SEQUENCIAL_REGIAO_VENDA"))
        .number(QStringLiteral("id_especie_cobranca"), qint64(0));
    // A region without listed species accepts them all. If it lists 3 and 5, an order with 3
    // passes and one with 7 is refused; if it lists none, the first query finds no row and 7
    // passes too.
    if (any.open()) {
        RulesQuery species(speciesOfRegion);
        species.field(QStringLiteral("sequencial_regiao_venda"), f("SEQUENCIAL_REGIAO_VENDA"))
            .field(QStringLiteral("id_especie_cobranca"), f("ID_ESPECIE_COBRANCA"));
        if (!species.open())
            refuse(QStringLiteral("Espécie de Cobrança não permitida para esta Região de Venda! "), MessageIcon::Error);
    }

    const QStringList agentOfRegion{
        QStringLiteral("SELECT DISTINCT E.CODIGO_ENTIDADE, E.FANTASIA"),
        QStringLiteral("  FROM KOVRA_FIN.REPRESENTANTE R, KOVRA_VEN.ENTIDADE E, KOVRA_FIN.REGIAO_REPRESENTANTE RR,"),
        QStringLiteral("       KOVRA_FIN.REGIAO_VENDA RV"),
        QStringLiteral(" WHERE R.CODIGO_REPRESENTANTE = RR.CODIGO_REPRESENTANTE"),
        QStringLiteral("   AND RR.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA"),
        QStringLiteral("   AND R.ID_ENTIDADE = E.ID_ENTIDADE"),
        QStringLiteral("   AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE_REPRESENTANTE"),
        QStringLiteral("   AND RV.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA")};
    // Users with VISUALIZAR_PEDIDOS need only an agent of the region, unless they lack
    // VISUALIZAR_REGIOES: then the region must also be linked to them. Both steps are queried
    // apart here so that each has its own message.
    if (userRight("VISUALIZAR_PEDIDOS") != 0) {
        RulesQuery agent(agentOfRegion);
        agent.field(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"), f("CODIGO_ENTIDADE_REPRESENTANTE"))
            .field(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), f("SEQUENCIAL_REGIAO_VENDA"));
        if (!agent.open())
            refuse(QStringLiteral("Este agente não é permitido para a região do cliente!"), MessageIcon::Information);
        if (userRight("VISUALIZAR_REGIOES") == 0) {
            RulesQuery mine({QStringLiteral("SELECT 1 FROM KOVRA_FIN.REGIAO_USUARIO ru"),
                             QStringLiteral(" WHERE ru.sequencial_regiao_venda = :sequencial_regiao_venda"),
                             QStringLiteral("   AND ru.usuario = TRIM(USER)")});
            mine.field(QStringLiteral("sequencial_regiao_venda"), f("SEQUENCIAL_REGIAO_VENDA"));
            if (!mine.open())
                refuse(QStringLiteral("Região de Venda não permitida para o usuário!") + kCr
                           + QStringLiteral("Usuário sem permissão de visualizar todas as regiões de venda"),
                       MessageIcon::Information);
        }
        // The statement below already includes the user's link to the region and is meant for
        // users without VISUALIZAR_PEDIDOS, so the others stop here.
        return;
    }
    QStringList lines = agentOfRegion;
    // Index 2 is the last line of the FROM clause in agentOfRegion, where the extra table can be
    // appended. Adding or moving lines in that list means adjusting this index, or the table name
    // lands in another clause.
    lines[2] += QStringLiteral(", KOVRA_FIN.REGIAO_USUARIO RU");
    lines << QStringLiteral("   AND RV.SEQUENCIAL_REGIAO_VENDA = RU.SEQUENCIAL_REGIAO_VENDA")
          << QStringLiteral("   AND RU.USUARIO = USER");
    RulesQuery agent(lines);
    agent.field(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"), f("CODIGO_ENTIDADE_REPRESENTANTE"))
        .field(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), f("SEQUENCIAL_REGIAO_VENDA"));
    if (!agent.open())
        refuse(QStringLiteral("Este não é um agente válido ou ") + kCr
                   + QStringLiteral("Região de Venda não permitida para o usuário! "),
               MessageIcon::Information);
}

void HeaderChain::categoryAllowed()
{
    // Uses the list's company, while the statement below binds the header's. A null parameter
    // becomes 0, which means the filter by agent.
    const int filter = salesParameter(Decimal(m_list.codigoEmpresa()), "FILTRO_CATEGORIA_PEDIDO").toInt();
    // Common part of the variants: the category must exist and be open to the company.
    // PERMISSAO_EMPRESA 1 asks for a row in CATEGORIA_PEDIDO_EMPRESA, 0 needs none, and a null
    // value satisfies neither side, so such a category is refused.
    QStringList head{QStringLiteral("SELECT /*PRG# 0263*/ CP.SEQUENCIAL_CATEGORIA_PEDIDO, CP.DESCRICAO, CP.RETORNO_BENEF_TERCEIRO"),
                     QStringLiteral("  FROM KOVRA_VEN.CATEGORIA_PEDIDO CP"),
                     QStringLiteral(" WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO"),
                     QStringLiteral("   AND ((CP.PERMISSAO_EMPRESA = 1 AND EXISTS (SELECT 1 FROM KOVRA_VEN.CATEGORIA_PEDIDO_EMPRESA CE"),
                     QStringLiteral("          WHERE CE.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO"),
                     QStringLiteral("            AND CE.CODIGO_EMPRESA = :CODIGO_EMPRESA)) OR CP.PERMISSAO_EMPRESA = 0)")};
    const QString agentLink = QStringLiteral(
        "   AND EXISTS (SELECT 1 FROM KOVRA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE CR"
        " WHERE CR.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)");
    const QString clientLink = QStringLiteral(
        "   AND EXISTS (SELECT 1 FROM KOVRA_VEN.CATEGORIA_PEDIDO_CLIENTE CC"
        " WHERE CC.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CC.CODIGO_CLIENTE = :CODIGO_CLIENTE)");
    QStringList lines;
    QString message;
    switch (filter) {
    case 0:
        lines = head;
        lines << agentLink;
        message = QStringLiteral("Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!");
        break;
    case 1:
        lines = head;
        lines << clientLink;
        message = QStringLiteral("Categoria de Pedido inválida para o Cliente ou não permitida para a empresa do  Pedido!");
        break;
    default:
        // 2 and 3 (and any other value: the agent or the client).
        lines = head;
        // Builds the choice "agent or client" as two complete selects, so the head appears twice.
        // A category linked both ways gives two rows, which does no harm because both describe the
        // same category and one row is read.
        lines << agentLink << QStringLiteral("UNION ALL") << head << clientLink;
        message = QStringLiteral("Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a empresa do  Pedido!");
        break;
    }
    RulesQuery q(lines);
    q.field(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), f("SEQUENCIAL_CATEGORIA_PEDIDO"))
        .field(QStringLiteral("CODIGO_EMPRESA"), f("CODIGO_EMPRESA"));
    // Parameters are set only when the chosen statement has them: filter 1 has no agent link and
    // filter 0 no client link, while the remaining values have both.
    if (filter != 1)
        q.field(QStringLiteral("CODIGO_REPRESENTANTE"), f("CODIGO_REPRESENTANTE"));
    if (filter != 0)
        q.field(QStringLiteral("CODIGO_CLIENTE"), f("CODIGO_CLIENTE"));
    if (!q.open())
        refuse(message, MessageIcon::Information);
    // Read here because the row is already at hand; clientOfAgentByEntity() uses it to decide
    // whether its last check applies.
    m_retornoBeneficiamento = q[QStringLiteral("RETORNO_BENEF_TERCEIRO")].asInteger() == 1;
}

void HeaderChain::clientOfAgentByEntity()
{
    // Starts from CODIGO_ENTIDADE_CLIENTE, where clientOfAgent() starts from the client code. An
    // entity can stand behind more than one client row, and one that is linked to the agent is
    // enough.
    RulesQuery q({QStringLiteral("SELECT E.CODIGO_ENTIDADE, E.FANTASIA, E.NOME, E.CPF_CNPJ"),
                  QStringLiteral("  FROM KOVRA_FIN.CLIENTE C, KOVRA_FIN.CLIENTE_REPRESENTANTE CR, KOVRA_VEN.ENTIDADE E"),
                  QStringLiteral(" WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE"),
                  QStringLiteral("   AND CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"),
                  QStringLiteral("   AND C.ID_ENTIDADE = E.ID_ENTIDADE"),
                  QStringLiteral("   AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE"),
                  QStringLiteral(" ORDER BY E.FANTASIA")});
    q.field(QStringLiteral("CODIGO_REPRESENTANTE"), f("CODIGO_REPRESENTANTE"))
        .field(QStringLiteral("CODIGO_ENTIDADE"), f("CODIGO_ENTIDADE_CLIENTE"));
    if (!q.open())
        refuse(QStringLiteral("Este Cliente não pertence ao Agente informado! "), MessageIcon::Information);
    if (!m_retornoBeneficiamento)
        return;
    const QString entity = q[QStringLiteral("CODIGO_ENTIDADE")].asString();
    if (BuscaValor(QStringLiteral("KOVRA_MAT.V_ALMOXARIFADO"), QStringLiteral("ID_ENTIDADE_RELACIONADA"),
                   QStringLiteral("ID_ENTIDADE_RELACIONADA"), QString(), entity)
            .isNull())
        refuse(QStringLiteral("Não existe almoxarifado cadastrado com o tipo 'Estoque de Terceiro' para o terceiro ")
                   + entity + QStringLiteral(" - ") + q[QStringLiteral("NOME")].asString(),
               MessageIcon::Error);
}

void HeaderChain::categoryChangeInExpedition()
{
    // Compares the displayed status text, so the two words must match exactly what SITUACAO_PED
    // delivers, accents included. A change of category in another status is not restricted here.
    const QString status = f("SITUACAO_PED").asString();
    if (!editing() || (status != QStringLiteral("Expedido") && status != QStringLiteral("Em Expedição"))
        || !changed("SEQUENCIAL_CATEGORIA_PEDIDO"))
        return;
    // A category without a value for the parameter counts as 0, so moving from a null one to one
    // with 0 is no difference.
    auto flag = [](const QVariant &category) {
        return BuscaValor(QStringLiteral("KOVRA_VEN.CATEGORIA_PEDIDO"), QStringLiteral("GERA_CONSISTENCIA_ENTRADA"),
                          QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), QString(), category)
            .toInt();
    };
    const QVariant oldCategory = f("SEQUENCIAL_CATEGORIA_PEDIDO").oldValue();
    // Only a change that flips the parameter is refused. From a category with 1 to another with 1
    // the order may move even after expedition; from 1 to 0 it may not.
    if (flag(oldCategory) == flag(f("SEQUENCIAL_CATEGORIA_PEDIDO").value()))
        return;
    refuse(QStringLiteral("Não é permitido alterar a Categoria Pedido ")
               + f("SEQUENCIAL_CATEGORIA_PEDIDO").textOf(oldCategory) + QStringLiteral(" para categoria ")
               + f("SEQUENCIAL_CATEGORIA_PEDIDO").asString()
               + QStringLiteral(", pois divergem no parâmetro Gera Consistência Entrada.") + kCr
               + QStringLiteral("Informe uma categoria com o parâmetro Gera Consistência Entrada, parametrizado "
                                "conforme a categoria anterior, ou caso ")
               + kCr
               + QStringLiteral("seja necessário gere um novo pedido com a categoria desejada, e transfira as caixas "
                                "expedidas pelo programa de \"Exportação Produtos Expedidos\"."),
           MessageIcon::Information);
}

void HeaderChain::creditLimits()
{
    // The credit question is asked only when the answer can have changed: for a new order with a
    // total other than zero, or for an edited one whose total, client or category differs. An edit
    // of, say, the delivery date alone does not bring up the credit limit again.
    const bool askCredit = inserting() ? !f("VALOR_TOTAL").asDecimal().isZero()
                                       : editing()
                                             && (changed("VALOR_TOTAL") || changed("CODIGO_CLIENTE")
                                                 || changed("SEQUENCIAL_CATEGORIA_PEDIDO"));
    const QString caption = QStringLiteral(".:: Advertência ::.");
    if (askCredit && m_detail.UltrapassouLimiteCredito())
        refuse(QStringLiteral("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !"), MessageIcon::Warning,
               caption);
    // Unlike the credit limit, the limit per order is asked on each save, whatever was changed.
    if (m_detail.UltrapassouLimitePedido())
        refuse(QStringLiteral("Valor do Pedido Ultrapassou o limite por pedido do Cliente !"), MessageIcon::Warning,
               caption);
}

void HeaderChain::discountCeilings()
{
    // The three ceilings are read from the detail when the table is built, and the rows are then
    // tested in this order, so the promotional discount is reported first when several are too
    // high.
    const struct
    {
        const char *field;
        Decimal ceiling;
        const char *message;
    } ceilings[] = {
        {"DESCONTO_PROMOCIONAL", m_detail.promocionalAte(),
         "O desconto promocional informado é maior que o desconto promocional máximo permitido."},
        {"DESCONTO_ESPECIAL", m_detail.especialAte(),
         "O desconto especial informado é maior que o desconto especial máximo permitido."},
        {"DESCONTO_DUPLICATA", m_detail.financeiroAte(),
         "O desconto financeiro informado é maior que o desconto financeiro máximo permitido."},
    };
    // A ceiling of zero means no ceiling, and the ceiling itself is still allowed. With a ceiling
    // of 5, a discount of 5 passes and 5.01 is refused; with a ceiling of 0, a discount of 30
    // passes. The texts are plain char literals and are decoded as UTF-8 to keep their accents.
    for (const auto &c : ceilings)
        if (!c.ceiling.isZero() && f(c.field).asDecimal() > c.ceiling)
            refuse(QString::fromUtf8(c.message), MessageIcon::Error);
}

void HeaderChain::deliveryPlaceAndSection()
{
    // The place chosen in the detail overwrites the header's value on each save, so a change made
    // only in the dataset would be lost.
    f("SEQUENCIAL_LOCAL_ENTREGA").setValue(m_detail.chosenDeliveryPlace());

    RulesQuery sections({QStringLiteral("select /*PRG #0263*/ count(1) secao from kovra_ven.secao_comercial_cliente s "),
                         QStringLiteral(" where s.codigo_cliente = :codigo_cliente")});
    sections.field(QStringLiteral("codigo_cliente"), f("CODIGO_CLIENTE"));
    // The result of open() is not tested because a count without grouping returns one row even for
    // a client with no sections.
    sections.open();
    // A section is kept only if the client has sections, one is given and it is the client's. A
    // wrong one is refused while the client has sections; for a client without sections the same
    // value is quietly cleared at the end.
    if (sections[QStringLiteral("SECAO")].asInteger() > 0 && !empty("ID_SECAO_COMERCIAL")) {
        RulesQuery section({QStringLiteral("select 1 from kovra_ven.secao_comercial_cliente s"),
                            QStringLiteral(" where s.codigo_cliente = :codigo_cliente"),
                            QStringLiteral("   and s.id_secao_comercial = :id_secao_comercial")});
        section.field(QStringLiteral("codigo_cliente"), f("CODIGO_CLIENTE"))
            .field(QStringLiteral("id_secao_comercial"), f("ID_SECAO_COMERCIAL"));
        if (!section.open())
            refuse(QStringLiteral("Seção inválida para o cliente informado !"), MessageIcon::Error);
        return;
    }
    f("ID_SECAO_COMERCIAL").clear();
}

void HeaderChain::suframa()
{
    if (BuscaValor(QStringLiteral("kovra_ven.categoria_pedido"), QStringLiteral("nvl(valida_suframa,0)"),
                   QStringLiteral("sequencial_categoria_pedido"), QString(), f("SEQUENCIAL_CATEGORIA_PEDIDO").value())
            .toInt()
        != 1)
        return;
    RulesQuery q({QStringLiteral("SELECT SUFRAMA, TRUNC(DATA_VALIDADE_SUFRAMA) DATA_VALIDADE_SUFRAMA"),
                  QStringLiteral("  FROM KOVRA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE")});
    q.field(QStringLiteral("CODIGO_CLIENTE"), f("CODIGO_CLIENTE"));
    // A client without a SUFRAMA code has nothing to expire and passes, even in a category that
    // validates it.
    if (!q.open() || q[QStringLiteral("SUFRAMA")].asString().trimmed().isEmpty())
        return;
    const QDate validity = q[QStringLiteral("DATA_VALIDADE_SUFRAMA")].asDateTime().date();
    // The validity day itself still counts: a registration valid to the 10th passes on the 10th
    // and is refused on the 11th. The server's date is used, so the clock of the workstation has
    // no influence. A client with a code but no validity date does not pass here and is refused
    // below with the date left blank.
    if (validity.isValid() && DataHoraServidor().date() <= validity)
        return;
    // Has to come before refuse(), which does not return; the detail thereby learns that the
    // category cannot stand.
    m_detail.setCategoriaOk(false);
    refuse(QStringLiteral("A data de validade SUFRAMA deste cliente venceu dia ")
               + (validity.isValid() ? validity.toString(QStringLiteral("dd/MM/yyyy")) : QString())
               + QStringLiteral("!\r\nAtualize o cadastro do Cliente ou escolha outra Categoria de Pedido que não "
                                "valide clientes suframa."),
           MessageIcon::Error);
}

void HeaderChain::groupedPlatformOrder()
{
    // The tests on the form and the header come first, so the configuration is read only for an
    // edited platform order that is not being saved because of an item change.
    if (!editing() || m_detail.changingItem() || f("PEDIDO_PLATAFORMA").asInteger() != 1
        || ConfigKovra(QStringLiteral("utiliza_pedido_plataforma")).toInt() != 1)
        return;
    RulesQuery q({QStringLiteral("SELECT /*PRG #0263*/"),
                  QStringLiteral("  NVL((SELECT COUNT(*) FROM KOVRA_VEN.DISTRIBUICAO_PEDIDO D"),
                  QStringLiteral("        JOIN KOVRA_VEN.ITEM_DISTRIBUICAO_PEDIDO I ON D.ID_DISTRIBUICAO_PEDIDO = I.ID_DISTRIBUICAO_PEDIDO"),
                  QStringLiteral("       WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO), 0) TEM_DISTRIBUICAO,"),
                  QStringLiteral("  NVL((SELECT COUNT(*) FROM KOVRA_VEN.DISTRIBUICAO_PEDIDO D"),
                  QStringLiteral("        JOIN KOVRA_VEN.ITEM_DISTRIBUICAO_PEDIDO I ON D.ID_DISTRIBUICAO_PEDIDO = I.ID_DISTRIBUICAO_PEDIDO"),
                  QStringLiteral("        LEFT JOIN KOVRA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO"),
                  QStringLiteral("       WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
                  QStringLiteral("         AND NVL(N.SITUACAO, 'X') <> 'C'), 0) TEM_NOTA"),
                  QStringLiteral("  FROM DUAL")});
    q.field(QStringLiteral("SEQUENCIAL_PEDIDO"), f("SEQUENCIAL_PEDIDO"));
    // Selecting two counts from DUAL returns one row in any case, so the result of open() says
    // nothing here and the columns are tested instead.
    q.open();
    // Grouped with at least one invoice that is not cancelled.
    if (q[QStringLiteral("TEM_DISTRIBUICAO")].asInteger() != 0 && q[QStringLiteral("TEM_NOTA")].asInteger() >= 1)
        refuse(QStringLiteral("Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de "
                              "Pedidos!"),
               MessageIcon::Error);
}

void HeaderChain::invoicedOrder()
{
    // Only an edit that changes SITUACAO is of interest; other edits of the header are not stopped
    // by this rule.
    if (!editing() || !changed("SITUACAO"))
        return;
    RulesQuery q({QStringLiteral("SELECT P.SITUACAO SIT_PEDIDO, N.SITUACAO SIT_NFE"),
                  QStringLiteral("  FROM KOVRA_VEN.PEDIDO P, KOVRA_MAT.NOTA_SAIDA S, KOVRA_NFE.NOTA_FISCAL N"),
                  QStringLiteral(" WHERE P.SEQUENCIAL_PEDIDO = S.SEQUENCIAL_PEDIDO"),
                  QStringLiteral("   AND S.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA"),
                  QStringLiteral("   AND N.ID_NOTA_FISCAL = S.ID_NOTA_FISCAL"),
                  QStringLiteral("   AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")});
    q.field(QStringLiteral("SEQUENCIAL_PEDIDO"), f("SEQUENCIAL_PEDIDO"));
    // SIT_PEDIDO comes from the database and is the situation before this save, not the new one in
    // the form. An order stored as 'F' is refused unless its electronic invoice has situation 'D';
    // with no invoice row there is nothing to refuse.
    if (q.open() && q[QStringLiteral("SIT_PEDIDO")].asString() == QStringLiteral("F")
        && q[QStringLiteral("SIT_NFE")].asString() != QStringLiteral("D"))
        refuse(QStringLiteral("Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!"),
               MessageIcon::Error);
}

void HeaderChain::exportPort()
{
    // The tests on the form come first, so the lookups below are made only for an order that shows
    // the export tab and already has items.
    if (!m_detail.exportTabVisible() || !m_detail.hasItems())
        return;
    if (BuscaValor(QStringLiteral("KOVRA_VEN.CATEGORIA_PEDIDO"), QStringLiteral("nvl(VENDA_EXPORTACAO_INDIRETA, 0)"),
                   QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), QString(), f("SEQUENCIAL_CATEGORIA_PEDIDO").value())
                .toInt()
            <= 0
        || empty("SEQUENCIAL_PORTO"))
        return;
    RulesQuery port({QStringLiteral("SELECT 1 FROM KOVRA_VEN.PORTO WHERE SEQUENCIAL_PORTO = :SEQUENCIAL_PORTO")});
    port.field(QStringLiteral("SEQUENCIAL_PORTO"), f("SEQUENCIAL_PORTO"));
    if (port.open())
        return;
    showMessage(QStringLiteral("ATENÇÃO: O campo Porto de Origem na aba Exportação precisa ser preenchido com um valor "
                               "válido! Por favor verifique."),
                QString(), MessageIcon::Warning);
    m_detail.focusAfterRefusal(OrderHeaderDetail::FocusTarget::ExportPort);
    abortAction();
}

void HeaderChain::sefazStamps()
{
    // A new order is consulted in any case the detail activates for its category; an edited one
    // only when client or category changed, so that a plain edit does not consult again. The last
    // condition stays at the end because it makes a call of its own.
    if ((inserting() || (editing() && (changed("CODIGO_CLIENTE") || changed("SEQUENCIAL_CATEGORIA_PEDIDO"))))
        && m_detail.ativaConsultaSEFAZ(f("SEQUENCIAL_CATEGORIA_PEDIDO").asDecimal().truncated(0).toString().toLongLong())) {
        const QString stamp = m_hooks.ConsultaSefazCliente(
            f("CODIGO_CLIENTE").asDecimal().truncated(0).toString().toLongLong(), m_list.codigoEmpresa());
        // Replaces the value in the header, including the default set by defaultSefazStamp(), and
        // the detail is given the same text so that form and record agree.
        f("SITUACAO_SINTEGRA").setValue(stamp);
        m_detail.showSefazStamp(stamp);
    }
    // Independent of the block above: the client of the remittance note has its own trigger field
    // and does not depend on ativaConsultaSEFAZ().
    if (inserting() || (editing() && (changed("CODIGO_CLIENTE_REMESSA") || changed("SEQUENCIAL_CATEGORIA_PEDIDO"))))
        m_hooks.ConsultaClienteNotaRemessaSituacaoSEFAZ();
}

void HeaderChain::reinvoicingOrigin()
{
    // The origin is set here, late in the chain, so rules added further up would still see the
    // previous ORIGEM.
    if (m_list.origem() == QStringLiteral("BO"))
        f("ORIGEM").setValue(QStringLiteral("R"));
    if (scope() == QStringLiteral("E") && f("ORIGEM").asString() == QStringLiteral("R") && empty("CODIGO_EQUIPE_VENDA"))
        refuse(QStringLiteral("Atenção! Informe a Equipe de Venda!"), MessageIcon::Warning);
}

void HeaderChain::agreedDiscount()
{
    // On an edit the discount is looked up again only if one of the six fields that take part in
    // the choice changed. Otherwise the values already on the order stay, even if the discount
    // register has changed since.
    if (!inserting()
        && !(editing()
             && (changed("CODIGO_EMPRESA") || changed("CODIGO_CLIENTE") || changed("CODIGO_REPRESENTANTE")
                 || changed("ID_ESPECIE_COBRANCA") || changed("SEQUENCIAL_CONDICAO_PAGAMENTO")
                 || changed("ID_SECAO_COMERCIAL"))))
        return;
    // Shared by both halves of the union. A null column in a rule means it applies to any value,
    // so a rule naming only an agent fits all of that agent's payment conditions. For the section
    // it is the order that opens the filter: bound as 0, the section is not compared at all.
    const QString sameRules = QStringLiteral(
        "   AND (d.codigo_representante IS NULL OR d.codigo_representante = :codigo_representante)"
        "   AND (d.sequencial_especie_cobranca IS NULL OR d.sequencial_especie_cobranca = :seq_especie_cobranca)"
        "   AND (d.sequencial_condicao_pagamento IS NULL OR d.sequencial_condicao_pagamento = :seq_condicao_pagamento)"
        "   AND (:id_secao_comercial = 0 OR NVL(d.id_secao_comercial, 0) = :id_secao_comercial)"
        "   AND (d.codigo_empresa IS NULL OR d.codigo_empresa = :codigo_empresa)");
    // Group 0 holds rules for this client or for clients in general; group 1 holds rules marked
    // incluir_rede of the client whose cgc is this client's cgc_matriz. Only the first row is used
    // and GRUPO leads the sort, so a network rule counts only if group 0 has none. The pair of
    // values comes from one source: with desconto_financeiro 0 and desconto_instrucao 3, the
    // result is 3 with desconto_instrucao_acrescido; with desconto_financeiro 2 it is 2 with its
    // own increase.
    RulesQuery q({QStringLiteral("SELECT /*DB# 1325*/ X.* FROM ("),
                  QStringLiteral("SELECT 0 GRUPO, d.codigo_empresa, d.codigo_cliente, d.codigo_representante,"),
                  QStringLiteral("       d.sequencial_especie_cobranca, d.sequencial_condicao_pagamento,"),
                  QStringLiteral("       CASE WHEN NVL(d.desconto_financeiro, 0) > 0 THEN NVL(d.desconto_financeiro, 0)"),
                  QStringLiteral("            ELSE NVL(d.desconto_instrucao, 0) END CONDICAO_DESCONTO_VALOR,"),
                  QStringLiteral("       CASE WHEN NVL(d.desconto_financeiro, 0) > 0 THEN NVL(d.desconto_financeiro_acrescido, 0)"),
                  QStringLiteral("            ELSE NVL(d.desconto_instrucao_acrescido, 0) END CONDICAO_DESCONTO_ACRESCER"),
                  QStringLiteral("  FROM KOVRA_VEN.CONDICAO_DESCONTO d"),
                  QStringLiteral(" WHERE (d.codigo_cliente IS NULL OR d.codigo_cliente = :codigo_cliente)"),
                  sameRules,
                  QStringLiteral("UNION ALL"),
                  QStringLiteral("SELECT 1 GRUPO, d.codigo_empresa, d.codigo_cliente, d.codigo_representante,"),
                  QStringLiteral("       d.sequencial_especie_cobranca, d.sequencial_condicao_pagamento,"),
                  QStringLiteral("       CASE WHEN NVL(d.desconto_financeiro, 0) > 0 THEN NVL(d.desconto_financeiro, 0)"),
                  QStringLiteral("            ELSE NVL(d.desconto_instrucao, 0) END,"),
                  QStringLiteral("       CASE WHEN NVL(d.desconto_financeiro, 0) > 0 THEN NVL(d.desconto_financeiro_acrescido, 0)"),
                  QStringLiteral("            ELSE NVL(d.desconto_instrucao_acrescido, 0) END"),
                  QStringLiteral("  FROM KOVRA_VEN.CONDICAO_DESCONTO d, KOVRA_FIN.CLIENTE c"),
                  QStringLiteral(" WHERE d.codigo_cliente = c.codigo_cliente AND d.incluir_rede = 1"),
                  QStringLiteral("   AND c.cgc = (SELECT m.cgc_matriz FROM KOVRA_FIN.CLIENTE m WHERE m.codigo_cliente = :codigo_cliente)"),
                  sameRules,
                  QStringLiteral(") X"),
                  QStringLiteral(" ORDER BY X.GRUPO, X.CODIGO_EMPRESA DESC, X.CODIGO_CLIENTE DESC, X.CODIGO_REPRESENTANTE DESC,"),
                  QStringLiteral("          X.SEQUENCIAL_ESPECIE_COBRANCA DESC, X.SEQUENCIAL_CONDICAO_PAGAMENTO DESC")});
    q.field(QStringLiteral("codigo_empresa"), f("CODIGO_EMPRESA"))
        .field(QStringLiteral("codigo_cliente"), f("CODIGO_CLIENTE"))
        .field(QStringLiteral("codigo_representante"), f("CODIGO_REPRESENTANTE"))
        .field(QStringLiteral("seq_especie_cobranca"), f("ID_ESPECIE_COBRANCA"))
        .field(QStringLiteral("seq_condicao_pagamento"), f("SEQUENCIAL_CONDICAO_PAGAMENTO"))
        .number(QStringLiteral("id_secao_comercial"), f("ID_SECAO_COMERCIAL").asDecimal());
    if (q.open()) {
        f("CONDICAO_DESCONTO_VALOR").setAsDecimal(q[QStringLiteral("CONDICAO_DESCONTO_VALOR")].asDecimal());
        f("CONDICAO_DESCONTO_ACRESCER").setAsDecimal(q[QStringLiteral("CONDICAO_DESCONTO_ACRESCER")].asDecimal());
    } else {
        // Without a matching rule both fields are emptied, otherwise an order moved to another
        // client would carry on the previous client's discount.
        f("CONDICAO_DESCONTO_VALOR").clear();
        f("CONDICAO_DESCONTO_ACRESCER").clear();
    }
}

void HeaderChain::returnNoteAndSector()
{
    // The visible panel is the sign that the category asks for a return note, so with the panel
    // hidden an empty note is accepted.
    if (empty("NOTA_DEVOLUCAO") && m_detail.returnNotePanelVisible()) {
        showMessage(QStringLiteral("Atenção! Categoria utilizada exige que a nota de devolução seja informada! Por Favor "
                                   "verifique!"),
                    QString(), MessageIcon::Error);
        m_detail.focusAfterRefusal(OrderHeaderDetail::FocusTarget::ReturnNote);
        abortAction();
    }
    // The sector follows the region on each save. With a region of zero the sector on the order is
    // left as it is.
    if (!f("SEQUENCIAL_REGIAO_VENDA").asDecimal().isZero())
        // A region without a sector leaves the order's sector empty.
        f("SEQUENCIAL_SETOR_VENDA")
            .setValue(BuscaValor(QStringLiteral("KOVRA_FIN.REGIAO_VENDA"), QStringLiteral("SEQUENCIAL_SETOR_VENDA"),
                                 QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), QString(),
                                 f("SEQUENCIAL_REGIAO_VENDA").value()));
}

void HeaderChain::networkDistribution()
{
    // A new order has no stored distribution, so its previous value counts as 0 and the delete
    // below cannot be reached on an insert.
    const int before = inserting() ? 0 : f("DISTRIBUICAO_REDE").oldValue().toInt();
    // Acts only when the mark goes from 1 to 0. From 0 to 0 there is nothing stored to remove, and
    // from 1 to 1 the distribution is still in use.
    if (f("DISTRIBUICAO_REDE").asInteger() != 0 || before != 1)
        return;
    // The distribution rows are tied to the items rather than to the order, so they are reached
    // through ITEM_PEDIDO. They go here because an order no longer marked as distributed would
    // otherwise keep quantities per store.
    RulesQuery q({QStringLiteral("DELETE FROM KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE "),
                  QStringLiteral(" WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM KOVRA_VEN.ITEM_PEDIDO I"),
                  QStringLiteral("                                   WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)")});
    q.field(QStringLiteral("SEQUENCIAL_PEDIDO"), f("SEQUENCIAL_PEDIDO"));
    q.exec();
}

void HeaderChain::deliveryDate()
{
    const int layout = parameter("LAYOUT_EXPORTACAO_DADOS");
    // The date is compulsory only under export layouts 3 and 5; with other layouts an order may be
    // saved without it.
    if ((layout != 3 && layout != 5) || !f("DATA_ENTREGA").isNull())
        return;
    showMessage(QStringLiteral("É necessário informar a data de entrega!"), QString(), MessageIcon::Information);
    m_detail.focusAfterRefusal(OrderHeaderDetail::FocusTarget::DeliveryDate);
    abortAction();
}

void HeaderChain::inactiveParties()
{
    // A party without its register row has no active entity either.
    auto active = [](const QVariant &entity) { return !entity.isNull() && EntidadeAtiva(entity.toDouble()) != 0; };
    // A code of zero means no party is given and is not checked. clientEntity() saves a lookup for
    // an unchanged client, whereas the agent's entity is read on each save.
    if (!f("CODIGO_CLIENTE").asDecimal().isZero() && !active(clientEntity()))
        refuse(QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
               MessageIcon::Error);
    if (!f("CODIGO_REPRESENTANTE").asDecimal().isZero()
        && !active(BuscaValor(QStringLiteral("kovra_fin.representante"), QStringLiteral("id_entidade"),
                              QStringLiteral("codigo_representante"), QString(), f("CODIGO_REPRESENTANTE").value())))
        refuse(QStringLiteral("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "),
               MessageIcon::Error);
}

void HeaderChain::freightCharged()
{
    const int modalidade = f("CODIGO_MODALIDADE_FRETE").asInteger();
    // Tests the modality itself because TIPO_FRETE is not precise enough: freightType() gives "C"
    // to 0 and 3, but also to a modality such as 5, which may not charge freight. With
    // COBRAR_FRETE_VENDA at 1, modality 3 passes while 4 and 5 are refused.
    if (modalidade != 0 && modalidade != 3 && f("COBRAR_FRETE_VENDA").asInteger() == 1)
        refuse(QStringLiteral("Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! "),
               MessageIcon::Error);
}

} // namespace

// The rules reach the form through the detail interface alone, so a caller may pass its own
// implementation; the overload below supplies the one backed by the open form.
void orderHeaderBeforePost(OrderListSeam &list, OrderHeaderListHooks &hooks, OrderHeaderDetail &detail)
{
    if (hooks.vSelecao())
        return;
    HeaderChain(list, hooks, detail).run();
}

void orderHeaderBeforePost(OrderListSeam &list, OrderHeaderListHooks &hooks)
{
    // Tested here as well as in the overload above, since otherwise a save with vSelecao() set and
    // no detail form open would throw instead of returning quietly.
    if (hooks.vSelecao())
        return;
    // The rules ask the detail for limits, ceilings and visible panels, so without the form the
    // header cannot be judged. Throwing stops the save, where returning would let an unchecked
    // header through.
    if (!F_DigitacaoPedidoDetalhe)
        throw Error(QStringLiteral("O detalhe do pedido não está aberto: o cabeçalho não pode ser validado."));
    // The adapter lives on the stack for the duration of the call; the chain keeps only a
    // reference to it and is gone before it.
    OrderRulesDetail detail(*F_DigitacaoPedidoDetalhe);
    orderHeaderBeforePost(list, hooks, detail);
}
