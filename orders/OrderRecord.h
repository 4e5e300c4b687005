#pragma once

#include <QChar>
#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

// The order record: the codes of the order header (KOVRA_VEN.PEDIDO) and item
// (KOVRA_VEN.ITEM_PEDIDO) columns, the texts the order list shows for them,
// and the derived order status with its colours. Every order screen takes its
// codes and texts from here.

// PEDIDO.SITUACAO.
namespace OrderSituation {
inline constexpr QChar AwaitingApproval{u'E'};
inline constexpr QChar Approved{u'A'};
inline constexpr QChar Cancelled{u'C'};
inline constexpr QChar Invoiced{u'F'};
inline constexpr QChar Rejected{u'R'};
} // namespace OrderSituation

// SEFAZ registration stamp of the order's client (SITUACAO_SINTEGRA) and
// remittance client (SITUACAO_SEFAZ_REMESSA).
namespace SefazStamp {
inline constexpr QChar NotConsulted{u'N'};
inline constexpr QChar Enabled{u'H'};
inline constexpr QChar Blocked{u'B'};
inline constexpr QChar EnabledByUser{u'F'};
} // namespace SefazStamp

// PEDIDO.CARTAO_SITUACAO: card-payment approval.
namespace CardSituation {
inline constexpr QChar AwaitingApproval{u'P'};
inline constexpr QChar Approved{u'A'};
inline constexpr QChar Refused{u'R'};
inline constexpr QChar Cancelled{u'C'};
} // namespace CardSituation

// PEDIDO.SITUACAO_PRODUCAO of a made-to-order order; anything else, null
// included, is stock.
namespace ProductionSituation {
inline constexpr QStringView Planning = u"PL";
inline constexpr QStringView Producing = u"PR";
inline constexpr QStringView Finished = u"FI";
} // namespace ProductionSituation

// Short situation SITUACAO_PEDIDO derived by the order list.
namespace ShortSituation {
inline constexpr QStringView Cancelled = u"CA";
inline constexpr QStringView Complete = u"C";
inline constexpr QStringView Incomplete = u"E";
} // namespace ShortSituation

// Order condition CONDICAO_PEDIDO derived by the order list.
namespace OrderCondition {
inline constexpr QStringView Cancelled = u"CANCELADO";
inline constexpr QStringView Invoiced = u"FATURADO";
inline constexpr QStringView Open = u"ABERTO";
inline constexpr QStringView Dispatched = u"EXPEDIDO";
} // namespace OrderCondition

// ITEM_PEDIDO.TIPO_UNIDADE_MEDIDA and ITEM_PEDIDO.MODO_EMBARQUE.
namespace ItemUnit {
inline constexpr QChar Units{u'U'};
inline constexpr QChar Weight{u'P'};
} // namespace ItemUnit
namespace ShippingMode {
inline constexpr QChar Reader{u'L'};
inline constexpr QChar Manual{u'B'};
} // namespace ShippingMode

// Header values the header statements write for empty columns, and the
// ORIGEM of an order typed while re-invoicing.
namespace OrderDefaults {
inline constexpr QStringView ClientOrderWithoutNumber = u"S/N";
inline constexpr QChar Market{u'I'};
inline constexpr QChar NewOrderFreight{u'C'};
inline constexpr QChar ReinvoicingOrigin{u'R'};
} // namespace OrderDefaults

// Texts of the codes as the order list shows them (DESCRICAO_SITUACAO_SINTEGRA,
// DESCR_SITUACAO_SEFAZ_REMESSA, DESCRICAO_CARTAO_SITUACAO,
// DESCRICAO_SITUACAO_PRODUCAO). An unknown or null stamp or card code has no
// text (null QString); an unknown or null production code is "Estoque".
QString sefazStampText(QChar stamp);
QString cardSituationText(QChar code);
QString productionSituationText(QStringView code);
// The same texts as tables, for the queries that derive them.
struct CodeText
{
    QStringView code;
    QStringView text;
};
std::span<const CodeText> sefazStampTexts();
std::span<const CodeText> cardSituationTexts();
std::span<const CodeText> productionSituationTexts();
inline constexpr QStringView ProductionStockText = u"Estoque";
// The card text of a new order until it is saved.
inline constexpr QStringView CardLinkPendingText = u"Aguardando geração do link.";

// The derived order status SITUACAO_PED.
enum class OrderStatus { None, Pendente, Incompleto, EmExpedicao, Expedido, Aprovado, Cancelado, Faturado, Reprovado };

// The status's text exactly as the queries write it; None has none (null).
QString orderStatusText(OrderStatus status);
// The status of a text; the comparison is exact (case and accents), and any
// other text, the empty one included, is None.
OrderStatus orderStatusFromText(QStringView text);

// Text colour of an order row in the order list for its SITUACAO_PED: the
// text colour of the status check box that filters it. None: the grid's
// default text colour (no value).
std::optional<QColor> orderListStatusColor(QStringView situacaoPed);
// Caption of the order list's status check box of a status (the boxes are
// the colour legend); None has no box (empty).
QString orderListStatusCheckBoxCaption(OrderStatus status);
// The order list's selected row (text on background) and the background of
// its odd rows.
QColor orderListSelectedTextColor();
QColor orderListSelectedBackgroundColor();
QColor orderListOddRowBackgroundColor();

// Background of the order detail's status label txtSituacaoPedido for its
// SITUACAO_PED (the text stays white). None: the label keeps its colour (no value).
std::optional<QColor> orderDetailStatusColor(QStringView situacaoPed);

// A colour written as the screens' $00BBGGRR number (blue, green, red bytes).
QColor colorFromBgr(quint32 bgr);
