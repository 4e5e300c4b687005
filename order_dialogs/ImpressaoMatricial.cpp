#include "ImpressaoMatricial.h"

#include "platform/core/Format.h"
#include "platform/report/ReportDocument.h"

namespace ImpressaoMatricial {

namespace {

QString numero(const Decimal &valor, const QString &mascara)
{
    return formatDecimal(mascara, valor);
}

} // namespace

// Counts on the text form: "12.3400" is cut to "12.34", and 5 - 2 - 1 gives 2; "5.00" is cut to
// "5." and gives 0. A value without a point must return early, or 100 would lose its own zeros in
// the loop.
int casasDecimais(const Decimal &valor)
{
    QString texto = valor.toString();
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    if (ponto < 0)
        return 0;
    while (texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    return int(texto.size() - ponto - 1);
}

QString Pagina::linha(int n) const
{
    if (n < 1 || n > int(m_linhas.size()))
        return QString();
    QString texto = m_linhas.at(n - 1);
    while (texto.endsWith(QLatin1Char(' ')))
        texto.chop(1);
    return texto;
}

// The line is first padded with blanks up to the last column needed, then overwritten character by
// character. Text passing column 80 is cut: "ABC" at column 79 gives fim = min(80, 81) = 80, so
// only "AB" is written.
void Pagina::escreve(int linha, int coluna, const QString &texto)
{
    if (linha < 1 || linha > int(m_linhas.size()) || coluna < 1)
        return;
    QString &alvo = m_linhas[linha - 1];
    const int fim = qMin(Colunas, coluna - 1 + int(texto.size()));
    if (alvo.size() < fim)
        alvo = alvo.leftJustified(fim, QLatin1Char(' '));
    for (int c = coluna; c <= fim; ++c)
        alvo[c - 1] = texto.at(c - coluna);
}

// For 12 characters ending at column 80 the start is 80 - 12 + 1 = 69. Text longer than
// ultimaColuna starts at column 1 and runs past it.
void Pagina::escreveDireita(int linha, int ultimaColuna, const QString &texto)
{
    escreve(linha, qMax(1, ultimaColuna - int(texto.size()) + 1), texto);
}

void Pagina::regua(int linha)
{
    escreve(linha, 1, QString(Colunas, QLatin1Char('-')));
}

// Pages are made lazily, so novaPagina() after the last order leaves no blank page, and an empty
// order list gives no pages. Appending can move the pages in memory: a pointer from an earlier
// call must be taken again once a new page is made.
Pagina &Documento::atual()
{
    if (m_novaPagina || m_paginas.isEmpty()) {
        m_paginas.append(Pagina(m_linhasPorPagina));
        m_novaPagina = false;
    }
    return m_paginas.last();
}

int qtdeDecimal(const QList<Item> &itens)
{
    int maior = 0;
    for (const Item &item : itens)
        maior = qMax(maior, casasDecimais(item.valorUnitario));
    return maior;
}

void ImprimePedidoMatricial(Documento &documento, const Pedido &pedido, int s)
{
    Pagina *p = &documento.atual();
    p->escreve(s + 1, 2, QStringLiteral("PEDIDO ") + pedido.numeroPedido);
    p->escreveDireita(s + 1, Colunas, QStringLiteral("DATA ") + pedido.dataEmissao.toString(QStringLiteral("dd/MM/yyyy")));
    p->regua(s + 2);
    p->escreve(s + 3, 2, (QStringLiteral("CLIENTE    ") + pedido.codigoCliente + QStringLiteral(" - ") + pedido.nomeCliente).left(49));
    p->escreve(s + 3, 50, (QStringLiteral("VENDEDOR ") + pedido.nomeFantasiaRepresentante).left(40));
    p->escreve(s + 4, 2, QStringLiteral("ENDERECO   ") + pedido.enderecoNumero);
    p->escreve(s + 4, 50, QStringLiteral("BAIRRO   ") + pedido.bairro);
    p->escreve(s + 5, 2, QStringLiteral("CIDADE     ") + pedido.cidade + QStringLiteral("-") + pedido.uf);
    p->escreve(s + 5, 50, QStringLiteral("FONE     ") + pedido.fone);
    p->escreve(s + 6, 2, QStringLiteral("COND PAGTO ") + pedido.condicaoPagamento + QStringLiteral(" - ") + pedido.especieCobranca);
    p->regua(s + 7);
    p->escreve(s + 8, 2, QStringLiteral("PRODUTO"));
    p->escreve(s + 8, 10, QStringLiteral("DESCRIÇÃO"));
    p->escreve(s + 8, 52, QStringLiteral("UNID."));
    p->escreve(s + 8, 60, QStringLiteral("QTDE"));
    p->escreveDireita(s + 8, Colunas, QStringLiteral("UNITÁRIO"));
    p->regua(s + 9);

    // One mask serves the whole order: prices 1.5 and 2.125 give a count of 3, so both take the
    // longer mask.
    const QString mascaraPreco = qtdeDecimal(pedido.itens) < 3 ? QStringLiteral(",0.00#") : QStringLiteral(",0.0000#");
    int linha = s + 10;
    for (const Item &item : pedido.itens) {
        if (linha > s + 28) {
            p->escreveDireita(27, Colunas, QStringLiteral("**Continua**"));
            documento.novaPagina();
            p = &documento.atual();
            linha = s + 11;
        }
        p->escreve(linha, 2, item.codigoProduto);
        p->escreve(linha, 10, item.nome.left(40));
        p->escreve(linha, 52, item.unidade);
        p->escreve(linha, 60, numero(item.quantidade, QStringLiteral(",0.00#")));
        p->escreveDireita(linha, Colunas, numero(item.valorUnitario, mascaraPreco));
        ++linha;
    }
    p->escreve(s + 28, 3, QStringLiteral("FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA"));
    p->escreve(s + 29, 3, QStringLiteral("NAO ACEITAREMOS RECLAMACOES POSTERIORES"));
}

Documento imprime(const QList<Pedido> &pedidos, Formato formato)
{
    Documento documento(formato == Formato::UmPorPagina ? 33 : 66);
    int inicio = 1;
    int vQtdePedidos = 1;
    for (const Pedido &pedido : pedidos) {
        ImprimePedidoMatricial(documento, pedido, inicio);
        if (formato == Formato::UmPorPagina) {
            documento.novaPagina();
            inicio = 1;
        } else if (vQtdePedidos < 2) {
            inicio = 35;
        } else {
            documento.novaPagina();
            vQtdePedidos = 0;
            inicio = 1;
        }
        ++vQtdePedidos;
    }
    return documento;
}

ReportDocument toDocument(const Documento &documento, const QString &titulo)
{
    constexpr double larguraColuna = 25.4 / 10; // 10 characters per inch
    constexpr double alturaLinha = 25.4 / 6;    // 6 lines per inch
    constexpr double margem = 10;
    ReportDocument doc;
    doc.documentName = titulo;
    // The sheet is sized to the text: 80 columns of 2.54 mm plus two margins make 223.2 mm, and 33
    // lines plus margins make about 159.7 mm.
    doc.page.size = QPageSize(QSizeF(Colunas * larguraColuna + 2 * margem,
                                     documento.linhasPorPagina() * alturaLinha + 2 * margem),
                              QPageSize::Millimeter);
    doc.page.margins = QMarginsF(margem, margem, margem, margem);
    QFont fonte(QStringLiteral("Courier New"));
    fonte.setStyleHint(QFont::Courier);
    fonte.setPointSizeF(10);
    for (const Pagina &pagina : documento.paginas()) {
        ReportPage page;
        for (int n = 1; n <= pagina.linhas(); ++n) {
            const QString texto = pagina.linha(n);
            // Blank lines need no drawing: the position of the others comes from n, not from
            // earlier operations.
            if (texto.isEmpty())
                continue;
            DrawOp op;
            op.kind = DrawOp::Kind::Text;
            op.rect = QRectF(margem, margem + (n - 1) * alturaLinha, Colunas * larguraColuna, alturaLinha);
            op.text = texto;
            op.font = fonte;
            page.ops.push_back(op);
        }
        doc.pages.push_back(std::move(page));
    }
    return doc;
}

} // namespace ImpressaoMatricial
