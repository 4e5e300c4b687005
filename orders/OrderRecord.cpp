/*
 * Translates an order's codes and derived status into texts, captions and colours by searching
 * small constant tables. textOf() serves the code tables and rowOf() the status table, whose rows
 * keep text, caption and both colours of a status together. The colour lookups start from the
 * status text, which becomes an OrderStatus and then a row, so an unknown text ends as no colour.
 * The code tables are also handed out as spans, which stay valid because the arrays are static.
 */
#include "OrderRecord.h"

namespace {

constexpr CodeText sefazStamps[] = {
    {u"N", u"Não foi possível consultar..."},
    {u"H", u"HABILITADO"},
    {u"B", u"NÃO HABILITADO - VENDA BLOQUEADA!"},
    {u"F", u"HABILITADO PELO USUÁRIO"},
};

constexpr CodeText cardSituations[] = {
    {u"P", u"Aguardando Aprovação Financeira"},
    {u"A", u"Financeiro Aprovado"},
    {u"R", u"Financeiro Reprovado"},
    {u"C", u"Aprovação Cancelado"},
};

// Stock has no row here, since productionSituationText() uses it for any code it doesn't find.
constexpr CodeText productionSituations[] = {
    {u"PL", u"Planejamento"},
    {u"PR", u"Produzindo"},
    {u"FI", u"Finalizado"},
};

struct StatusRow
{
    OrderStatus status;
    QStringView text;
    quint32 listBgr;         // text colour of the order list, $00BBGGRR
    QStringView checkBox;    // the order list's filter box of the status
    int detailRgb[3];        // background of the detail's status label
};

// listBgr holds red in its low byte: 0x00FF901E is red 30, green 144, blue 255, the same colour as
// {30, 144, 255}. Em Expedição is the one status whose two colours differ, so neither can be
// derived from the other.
constexpr StatusRow statusRows[] = {
    {OrderStatus::Pendente, u"Pendente", 0x00FF901E, u" Pendentes", {30, 144, 255}},
    {OrderStatus::Incompleto, u"Incompleto", 0x000000FF, u" Incompletos", {255, 0, 0}},
    {OrderStatus::Expedido, u"Expedido", 0x00008000, u" Expedidos", {0, 128, 0}},
    {OrderStatus::EmExpedicao, u"Em Expedição", 0x0080FF00, u" Em Expedição", {60, 179, 113}},
    {OrderStatus::Aprovado, u"Aprovado", 0x00FF0000, u" Aprovados", {0, 0, 255}},
    {OrderStatus::Cancelado, u"Cancelado", 0x008C008C, u" Cancelados", {140, 0, 140}},
    {OrderStatus::Faturado, u"Faturado", 0x00808080, u" Faturados", {128, 128, 128}},
    {OrderStatus::Reprovado, u"Reprovado", 0x00286FFF, u" Reprovados", {255, 111, 40}},
};

// None has no row and gives nullptr, which callers must test for.
const StatusRow *rowOf(OrderStatus status)
{
    for (const StatusRow &row : statusRows)
        if (row.status == status)
            return &row;
    return nullptr;
}

QString textOf(std::span<const CodeText> rows, QStringView code)
{
    for (const CodeText &row : rows)
        if (row.code == code)
            return row.text.toString();
    return QString();
}

} // namespace

std::span<const CodeText> sefazStampTexts()
{
    return sefazStamps;
}

std::span<const CodeText> cardSituationTexts()
{
    return cardSituations;
}

std::span<const CodeText> productionSituationTexts()
{
    return productionSituations;
}

QString sefazStampText(QChar stamp)
{
    // The view points at the parameter itself, which suffices because textOf() returns a copy of
    // the row's text.
    return textOf(sefazStamps, QStringView(&stamp, 1));
}

QString cardSituationText(QChar code)
{
    return textOf(cardSituations, QStringView(&code, 1));
}

QString productionSituationText(QStringView code)
{
    // A null string is how textOf() reports a code without a row.
    const QString text = textOf(productionSituations, code);
    return text.isNull() ? ProductionStockText.toString() : text;
}

QString orderStatusText(OrderStatus status)
{
    const StatusRow *row = rowOf(status);
    return row ? row->text.toString() : QString();
}

OrderStatus orderStatusFromText(QStringView text)
{
    for (const StatusRow &row : statusRows)
        if (row.text == text)
            return row.status;
    return OrderStatus::None;
}

std::optional<QColor> orderListStatusColor(QStringView situacaoPed)
{
    const StatusRow *row = rowOf(orderStatusFromText(situacaoPed));
    if (!row)
        return std::nullopt;
    return colorFromBgr(row->listBgr);
}

QString orderListStatusCheckBoxCaption(OrderStatus status)
{
    const StatusRow *row = rowOf(status);
    return row ? row->checkBox.toString() : QString();
}

QColor orderListSelectedTextColor()
{
    return colorFromBgr(0x00FFFFFF);
}

QColor orderListSelectedBackgroundColor()
{
    return colorFromBgr(0x006A240A);
}

QColor orderListOddRowBackgroundColor()
{
    return colorFromBgr(0x00F4F4F4);
}

std::optional<QColor> orderDetailStatusColor(QStringView situacaoPed)
{
    const StatusRow *row = rowOf(orderStatusFromText(situacaoPed));
    if (!row)
        return std::nullopt;
    return QColor(row->detailRgb[0], row->detailRgb[1], row->detailRgb[2]);
}

// The top byte is ignored. 0x006A240A gives red 10, green 36 and blue 106.
QColor colorFromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
