#pragma once

#include "platform/core/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct ReportDocument;

// The orders' text print for dot-matrix printers ("Venda (Matricial)"): pages
// of 80 columns, 33 lines for one order a page or 66 for two, filled line by
// line and column by column. The page model is what the printer receives;
// toDocument() draws it for the preview, the printer or PDF (Courier, 10
// characters and 6 lines per inch).
namespace ImpressaoMatricial {

constexpr int Colunas = 80;

// The decimal digits a value needs, trailing zeros left out: a unit price with
// three or more switches its order's prices to four decimals.
int casasDecimais(const Decimal &valor);

struct Item
{
    QString codigoProduto;
    QString nome;
    QString unidade; // TIPO_UNIDADE_MEDIDA_PRODUTO
    Decimal quantidade;
    Decimal valorUnitario;
};

struct Pedido
{
    QString numeroPedido;
    QDate dataEmissao;
    QString codigoCliente;
    QString nomeCliente;
    QString nomeFantasiaRepresentante;
    QString enderecoNumero; // CLIENTE_ENDERECO_NUMERO
    QString bairro;
    QString cidade;
    QString uf;
    QString fone;
    QString condicaoPagamento;
    QString especieCobranca;
    QList<Item> itens;
};

enum class Formato { UmPorPagina, DoisPorPagina };

// A page: its lines (1-based), each at most 80 characters; later writes over
// the same columns overstrike earlier ones, as on paper.
class Pagina
{
public:
    explicit Pagina(int linhas) : m_linhas(linhas, QString()) {}
    int linhas() const { return int(m_linhas.size()); }
    // The text of line n (1-based), blanks at the right removed.
    QString linha(int n) const;
    void escreve(int linha, int coluna, const QString &texto);
    // Right-aligned so that the text ends at column ultimaColuna.
    void escreveDireita(int linha, int ultimaColuna, const QString &texto);
    // A rule from column 1 to 80.
    void regua(int linha);

private:
    QStringList m_linhas;
};

class Documento
{
public:
    explicit Documento(int linhasPorPagina) : m_linhasPorPagina(linhasPorPagina) {}
    int linhasPorPagina() const { return m_linhasPorPagina; }
    const QList<Pagina> &paginas() const { return m_paginas; }
    // The page written to now (made on first use).
    Pagina &atual();
    // The next write goes to a new page.
    void novaPagina() { m_novaPagina = true; }

private:
    int m_linhasPorPagina;
    QList<Pagina> m_paginas;
    bool m_novaPagina = true;
};

// The largest count of decimal digits among the unit prices (QTDE_DECIMAL).
int qtdeDecimal(const QList<Item> &itens);

// One order from line s of the current page (ImprimePedidoMatricial).
void ImprimePedidoMatricial(Documento &documento, const Pedido &pedido, int s);

// Every order, one or two a page.
Documento imprime(const QList<Pedido> &pedidos, Formato formato);

// The pages drawn in Courier for the preview, the printer or PDF.
ReportDocument toDocument(const Documento &documento, const QString &titulo);

} // namespace ImpressaoMatricial
