#include "U_DigitacaoPedidoParametroRelatorio.h"

#include "ImpressaoMatricial.h"

#include "framework/FuncoesBanco.h"
#include "framework/U_Preview.h"
#include "orders/OrderSeams.h"
#include "platform/core/Decimal.h"
#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/TabularReport.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/RadioGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QPrinter>
#include <QVBoxLayout>

TF_DigitacaoPedidoParametroRelatorio *F_DigitacaoPedidoParametroRelatorio = nullptr;

namespace {

enum Layout { Venda = 0, VendaMatricial = 1, Distribuicao = 2 };
enum Formato { Continuo = 0, UmPorPagina = 1, DoisPorPagina = 2 };

// One row per item of the orders to print, with its order's header columns:
// the reports group them by order.
QString sqlRelatorio(const QString &pedidos)
{
    return QStringLiteral(
               "SELECT P.*, I.CODIGO_PRODUTO, I.NOME, I.COD_NOME_PRODUTO, I.QUANTIDADE, I.TIPO_UNIDADE,\n"
               "       I.TIPO_UNIDADE_MEDIDA_PRODUTO, I.PESO_LIQUIDO, I.PESO_BRUTO, I.VALOR_UNITARIO, I.VALOR_TOTAL,\n"
               "       I.PROBLEMA_CADASTRAL\n"
               "  FROM (")
           + pedidos
           + QStringLiteral(") P\n"
                            "  JOIN (SELECT IP.SEQUENCIAL_PEDIDO, IP.SEQUENCIAL_ITEM_PEDIDO, PR.CODIGO_PRODUTO, PR.DESCRICAO NOME,\n"
                            "               PR.CODIGO_PRODUTO || ' ' || PR.DESCRICAO COD_NOME_PRODUTO, NVL(IP.QUANTIDADE, 0) QUANTIDADE,\n"
                            "               DECODE(IP.TIPO_UNIDADE_MEDIDA, 'U', 'Und', 'Peso') TIPO_UNIDADE,\n"
                            "               DECODE(IP.TIPO_UNIDADE_MEDIDA, 'U', 'CX', PR.CODIGO_UNIDADE_PESO) TIPO_UNIDADE_MEDIDA_PRODUTO,\n"
                            "               DECODE(IP.TIPO_UNIDADE_MEDIDA, 'U', PR.PESO_LIQUIDO * IP.QUANTIDADE, IP.QUANTIDADE) PESO_LIQUIDO,\n"
                            "               DECODE(IP.TIPO_UNIDADE_MEDIDA, 'U', PR.PESO_BRUTO * IP.QUANTIDADE, IP.QUANTIDADE_PESO_BRUTO) PESO_BRUTO,\n"
                            "               IP.VALOR_UNITARIO,\n"
                            "               ROUND(DECODE(IP.TIPO_UNIDADE_MEDIDA, 'U', IP.QUANTIDADE * NVL(IP.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO),\n"
                            "                            IP.QUANTIDADE) * IP.VALOR_UNITARIO, 2) VALOR_TOTAL,\n"
                            "               ' ' PROBLEMA_CADASTRAL\n"
                            "          FROM KOVRA_VEN.ITEM_PEDIDO IP\n"
                            "          JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO) I\n"
                            "    ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
                            " ORDER BY P.NUMERO_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO");
}

ImpressaoMatricial::Pedido pedidoMatricial(const Query &p, Query &itens)
{
    ImpressaoMatricial::Pedido pedido;
    const auto texto = [&p](const char *campo) { return p.fieldByName(QLatin1String(campo)).asString(); };
    pedido.numeroPedido = texto("NUMERO_PEDIDO");
    pedido.dataEmissao = p.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime().date();
    pedido.codigoCliente = texto("CODIGO_CLIENTE");
    pedido.nomeCliente = texto("NOME_CLIENTE");
    pedido.nomeFantasiaRepresentante = texto("NOME_FANTASIA_REPRESENTANTE");
    pedido.enderecoNumero = texto("CLIENTE_ENDERECO_NUMERO");
    pedido.bairro = texto("CLIENTE_BAIRRO");
    pedido.cidade = texto("CLIENTE_CIDADE");
    pedido.uf = texto("CLIENTE_UF");
    pedido.fone = texto("FONE_CLIENTE");
    pedido.condicaoPagamento = texto("DESCRICAO_CONDICAO_PAGAMENTO");
    pedido.especieCobranca = texto("ESPECIE_COBRANCA");
    const auto decimal = [](const Field &f) { return f.isNull() ? Decimal() : f.asDecimal(); };
    for (itens.first(); !itens.eof(); itens.next())
        pedido.itens << ImpressaoMatricial::Item{itens.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString(),
                                                 itens.fieldByName(QStringLiteral("NOME")).asString(),
                                                 itens.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA_PRODUTO")).asString(),
                                                 decimal(itens.fieldByName(QStringLiteral("QUANTIDADE"))),
                                                 decimal(itens.fieldByName(QStringLiteral("VALOR_UNITARIO")))};
    return pedido;
}

} // namespace

TF_DigitacaoPedidoParametroRelatorio::TF_DigitacaoPedidoParametroRelatorio(QObject *owner) : TF_Print_Form5(owner)
{
    setObjectName(QStringLiteral("F_DigitacaoPedidoParametroRelatorio"));
    setWindowTitle(QStringLiteral("Impressão de Pedidos"));
    resize(420, 300);

    lblEmpresa = new QLabel(this);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    formLayout()->addWidget(new QLabel(QStringLiteral("Empresa"), this));
    formLayout()->addWidget(lblEmpresa);
    RadioGroup1 = new RadioGroup(QStringLiteral("Layout"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setItems({QStringLiteral("Venda"), QStringLiteral("Venda (Matricial)"), QStringLiteral("Distribuição")});
    RadioGroup1->setItemIndex(Venda);
    RadioGroup2 = new RadioGroup(QStringLiteral("Formato Página"), this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->setItems({QStringLiteral("Contínuo"), QStringLiteral("Um por Página"), QStringLiteral("Dois por Página")});
    RadioGroup2->setItemIndex(Continuo);
    CheckBox2 = new QCheckBox(QStringLiteral("Somente Pedidos não Impressos"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    formLayout()->addWidget(RadioGroup1);
    formLayout()->addWidget(RadioGroup2);
    formLayout()->addWidget(CheckBox2);
    formLayout()->addStretch(1);

    // The order list's header query, the orders' columns the prints read.
    Q_Pedidos = new Query(QStringLiteral("Data_Base"), this);
    Q_Pedidos->setObjectName(QStringLiteral("Q_Pedidos"));
    Q_Pedidos->sql().setText(QStringLiteral(
        "SELECT PEDIDO.SEQUENCIAL_PEDIDO, PEDIDO.NUMERO_PEDIDO, PEDIDO.DATA_EMISSAO, PEDIDO.DATA_ENTREGA,\n"
        "       PEDIDO.DATA_FATURAMENTO, PEDIDO.SEQUENCIAL_ROMANEIO, PEDIDO.ORDEM_CARREGAMENTO, NVL(PEDIDO.IMPRESSO, 0) IMPRESSO,\n"
        "       E.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.CNPJ CNPJ_EMPRESA,\n"
        "       R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE, R.NOME_FANTASIA NOME_FANTASIA_REPRESENTANTE,\n"
        "       C.CODIGO_CLIENTE, C.RAZAO_SOCIAL NOME_CLIENTE, C.CGC CGC_CLIENTE, EN.FONE FONE_CLIENTE,\n"
        "       C.ENDERECO || ' - ' || C.NUMERO || ' - ' || C.BAIRRO ENDERECO_CLIENTE,\n"
        "       C.ENDERECO || ', ' || C.NUMERO CLIENTE_ENDERECO_NUMERO, C.BAIRRO CLIENTE_BAIRRO, EN.CIDADE CLIENTE_CIDADE,\n"
        "       C.UF CLIENTE_UF, EN.CEP CLIENTE_CEP, CP.DESCRICAO DESCRICAO_CATEGORIA,\n"
        "       COND.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO, EC.DESCRICAO ESPECIE_COBRANCA,\n"
        "       EC.ID_ESPECIE_COBRANCA || ' - ' || EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA, PEDIDO.USUARIO_CRIACAO USUARIO_DIGITACAO\n"
        "  FROM KOVRA_VEN.PEDIDO PEDIDO\n"
        "  JOIN KOVRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA\n"
        "  LEFT OUTER JOIN KOVRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE\n"
        "  LEFT OUTER JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE\n"
        "  LEFT OUTER JOIN KOVRA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = C.ID_ENTIDADE\n"
        "  LEFT OUTER JOIN KOVRA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO\n"
        "  LEFT OUTER JOIN KOVRA_VEN.CONDICAO_PAGAMENTO COND ON COND.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
        "  LEFT OUTER JOIN KOVRA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA\n"
        " WHERE 1 = 1\n"
        " /*FILTRO*/\n"
        " ORDER BY PEDIDO.NUMERO_PEDIDO"));
    Q_ItemPedido = new Query(QStringLiteral("Data_Base"), this);
    Q_ItemPedido->setObjectName(QStringLiteral("Q_ItemPedido"));

    m_logo = std::make_shared<ReportImage>([] { return LogotipoEmpresa(); });
    connectGuarded(RadioGroup1, &RadioGroup::itemIndexChanged, this, [this] { RadioGroup1Click(RadioGroup1); });
    connectGuarded(RadioGroup2, &RadioGroup::itemIndexChanged, this, [this] { RadioGroup2Click(RadioGroup2); });
}

TF_DigitacaoPedidoParametroRelatorio::~TF_DigitacaoPedidoParametroRelatorio() = default;

bool TF_DigitacaoPedidoParametroRelatorio::modeloB() const
{
    const OrderListSeam *lista = CurrentOrderList::find();
    if (!lista)
        return false;
    const Field *modelo = const_cast<OrderListSeam *>(lista)->header().findField(QStringLiteral("MODELO_IMPRESSAO_PEDIDO"));
    return modelo && modelo->asString() == QLatin1String("B");
}

void TF_DigitacaoPedidoParametroRelatorio::FormShow(QObject *Sender)
{
    TF_Print_Form5::FormShow(Sender);
    if (modeloB()) {
        RadioGroup1->setItemIndex(Venda);
        RadioGroup2->setItemIndex(UmPorPagina);
        RadioGroup1->setEnabled(false);
        RadioGroup2->setEnabled(false);
    }
    lblEmpresa->setText(CurrentOrderList::current().company().fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString());
    CheckBox2->setEnabled(false);
}

void TF_DigitacaoPedidoParametroRelatorio::RadioGroup1Click(QObject *)
{
    CheckBox2->setEnabled(RadioGroup1->itemIndex() == Distribuicao);
    if (RadioGroup1->itemIndex() == VendaMatricial)
        RadioGroup2->setItemIndex(DoisPorPagina);
}

void TF_DigitacaoPedidoParametroRelatorio::RadioGroup2Click(QObject *)
{
    if (m_ajustandoFormato)
        return;
    if (RadioGroup2->itemIndex() == Continuo && RadioGroup1->itemIndex() == VendaMatricial) {
        showMessage(QStringLiteral("Opção não permitida para \"Venda (Matricial)\""), QString(), MessageIcon::Information);
        m_ajustandoFormato = true;
        RadioGroup2->setItemIndex(DoisPorPagina);
        m_ajustandoFormato = false;
    }
}

ReportDocument TF_DigitacaoPedidoParametroRelatorio::documento()
{
    Q_Pedidos->close();
    Q_Pedidos->open();
    // Only the first order's items decide the notice, for the whole print.
    m_problemaCadastral = false;
    Q_ItemPedido->sql().setText(sqlRelatorio(QStringLiteral("SELECT :sequencial_pedido SEQUENCIAL_PEDIDO, 0 NUMERO_PEDIDO FROM DUAL")));
    if (!Q_Pedidos->isEmpty()) {
        Q_Pedidos->first();
        Q_ItemPedido->close();
        Q_ItemPedido->paramByName(QStringLiteral("sequencial_pedido"))
            .setAsDecimal(Q_Pedidos->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asDecimal());
        Q_ItemPedido->open();
        for (Q_ItemPedido->first(); !Q_ItemPedido->eof(); Q_ItemPedido->next())
            m_problemaCadastral = m_problemaCadastral
                                  || Q_ItemPedido->fieldByName(QStringLiteral("PROBLEMA_CADASTRAL")).asString() == QLatin1String("*");
    }

    const bool b = modeloB();
    const int layout = b ? Venda : RadioGroup1->itemIndex();
    const int formato = b ? UmPorPagina : RadioGroup2->itemIndex();
    if (layout == VendaMatricial) {
        QList<ImpressaoMatricial::Pedido> pedidos;
        for (Q_Pedidos->first(); !Q_Pedidos->eof(); Q_Pedidos->next()) {
            Q_ItemPedido->close();
            Q_ItemPedido->paramByName(QStringLiteral("sequencial_pedido"))
                .setAsDecimal(Q_Pedidos->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asDecimal());
            Q_ItemPedido->open();
            pedidos << pedidoMatricial(*Q_Pedidos, *Q_ItemPedido);
        }
        return ImpressaoMatricial::toDocument(
            ImpressaoMatricial::imprime(pedidos, formato == UmPorPagina ? ImpressaoMatricial::Formato::UmPorPagina
                                                                        : ImpressaoMatricial::Formato::DoisPorPagina),
            QStringLiteral("Impressão de Pedidos"));
    }

    QString pedidos = Q_Pedidos->sql().text();
    pedidos = pedidos.left(pedidos.lastIndexOf(QStringLiteral(" ORDER BY")));
    if (layout == Distribuicao && CheckBox2->isChecked())
        pedidos += QStringLiteral("\n AND NVL(PEDIDO.IMPRESSO, 0) = 0");
    Query dados;
    dados.setDatabase(&Q_Pedidos->database());
    dados.sql().setText(sqlRelatorio(pedidos));
    dados.open();

    TabularReport relatorio;
    relatorio.setTitle(QStringLiteral("Pedidos de Venda")).setLogo(m_logo).setUserName(b ? UsuarioBanco() : QString());
    TabularGroup grupo(QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("Número Pedido: "));
    grupo.newPageBeforeEach = formato == UmPorPagina;
    grupo.keepTogether = true;
    if (layout == Distribuicao) {
        relatorio.addColumn(TabularColumn(QStringLiteral("Produto"), QStringLiteral("CODIGO_PRODUTO"), 20))
            .addColumn(TabularColumn(QStringLiteral("Descrição"), QStringLiteral("NOME"), 90))
            .addColumn(TabularColumn(QStringLiteral("Qtde. Solicitada"), QStringLiteral("QUANTIDADE"), 30, QStringLiteral("#,0.000"),
                                     Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Unid."), QStringLiteral("TIPO_UNIDADE"), 15));
        grupo.totals = {TabularTotal(QStringLiteral("QUANTIDADE"))};
    } else if (b) {
        relatorio.addColumn(TabularColumn(QStringLiteral("Produto"), QStringLiteral("COD_NOME_PRODUTO"), 70))
            .addColumn(TabularColumn(QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), 22, QStringLiteral("#,0.00"), Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Valor Un."), QStringLiteral("VALOR_UNITARIO"), 20, QStringLiteral("#,0.00"), Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Total Produto"), QStringLiteral("VALOR_TOTAL"), 25, QStringLiteral("#,0.00"), Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Peso Bruto"), QStringLiteral("PESO_BRUTO"), 22, QStringLiteral("#,0.000"), Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Peso Líquido"), QStringLiteral("PESO_LIQUIDO"), 22, QStringLiteral("#,0.000"), Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Div"), QStringLiteral("PROBLEMA_CADASTRAL"), 8));
        grupo.totals = {TabularTotal(QStringLiteral("VALOR_TOTAL")), TabularTotal(QStringLiteral("PESO_BRUTO")),
                        TabularTotal(QStringLiteral("PESO_LIQUIDO"))};
    } else {
        relatorio.addColumn(TabularColumn(QStringLiteral("Produto"), QStringLiteral("CODIGO_PRODUTO"), 18))
            .addColumn(TabularColumn(QStringLiteral("Descrição"), QStringLiteral("NOME"), 62))
            .addColumn(TabularColumn(QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), 22, QStringLiteral("#,0.000"), Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Peso"), QStringLiteral("PESO_LIQUIDO"), 22, QStringLiteral("#,0.000"), Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Un."), QStringLiteral("TIPO_UNIDADE"), 10))
            .addColumn(TabularColumn(QStringLiteral("Val.Unitário"), QStringLiteral("VALOR_UNITARIO"), 20,
                                     QStringLiteral("#,0.00##"), Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Valor Total"), QStringLiteral("VALOR_TOTAL"), 22, QStringLiteral("#,0.00"), Qt::AlignRight))
            .addColumn(TabularColumn(QStringLiteral("Div"), QStringLiteral("PROBLEMA_CADASTRAL"), 8));
        grupo.totals = {TabularTotal(QStringLiteral("QUANTIDADE")), TabularTotal(QStringLiteral("PESO_LIQUIDO")),
                        TabularTotal(QStringLiteral("VALOR_TOTAL"))};
    }
    grupo.totalsCaption = QStringLiteral("TOTAL");
    relatorio.addGroup(grupo);
    if (m_problemaCadastral && layout != Distribuicao)
        relatorio.addHeaderLine({TabularHeaderItem::label(
            QStringLiteral("* Divergência: Favor Verificar ! Produto com problemas cadastrais (Ex: Grupo de ICMS)"))});
    const QueryReportSource fonte(dados);
    return layoutReport(relatorio.build(), &fonte);
}

void TF_DigitacaoPedidoParametroRelatorio::imprime(bool visualiza)
{
    const ReportDocument doc = documento();
    if (visualiza) {
        TF_Preview::preview(this, doc);
        return;
    }
    QPrinter printer;
    printer.setDocName(QStringLiteral("Impressão de Pedidos"));
    ReportRenderer::print(doc, printer);
}

void TF_DigitacaoPedidoParametroRelatorio::B_VisualizaClick(QObject *Sender)
{
    TF_Print_Form5::B_VisualizaClick(Sender);
    imprime(true);
}

void TF_DigitacaoPedidoParametroRelatorio::B_ImprimeClick(QObject *Sender)
{
    TF_Print_Form5::B_ImprimeClick(Sender);
    imprime(false);
}
