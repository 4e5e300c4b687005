/*
 * Builds a filter panel in one constructor. Small helpers make each kind of control with a shared
 * look; the constructor first creates the controls as children of the panel, then places them in
 * one grid and finally chains their tab order. The grid holds two halves side by side: columns 0
 * to 3 on the left, 5 and 6 on the right, with column 4 as the gap. The left half counts its rows
 * as it goes while the right half names them, so a row added on one side must be matched on the
 * other.
 */
#include "C_ResumoVendasLinhaProduto.h"

#include "framework/NumEdit.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A name beside its code field. It keeps the width its column gives it and
// never widens the column (a long agent's name pushed the filters' right half
// aside): a name that does not fit ends in "…" and shows whole in its hint.
class NameLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Replaces QLabel's own painting, so that only the drawn text is shortened: text() keeps the
    // whole name, which the hint needs. A 300-pixel name in a 220-pixel label is cut to fit 220,
    // the ellipsis included.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect area = contentsRect();
        painter.drawText(area, int(alignment()) | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
    // Measures the name against the same rectangle that paintEvent draws in, so the hint appears
    // just when the drawn name is cut.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip) {
            const auto *help = static_cast<QHelpEvent *>(e);
            if (fontMetrics().horizontalAdvance(text()) > contentsRect().width())
                QToolTip::showText(help->globalPos(), text(), this);
            else
                QToolTip::hideText();
            // The event ends here, so a text given with setToolTip would not show on this label.
            return true;
        }
        return QLabel::event(e);
    }
};

// The value shown beside a code field: navy, bold.
QLabel *valueLabel(const QString &name, QWidget *parent)
{
    auto *label = new NameLabel(parent);
    // Ignored makes the layout disregard the width of the text, which is what stops a long name
    // from widening its column; the minimum width set below still counts.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setObjectName(name);
    // The font, like the palette after it, is changed in a copy and has no effect until it is set
    // back on the label.
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(p);
    label->setMinimumWidth(160);
    return label;
}

SpeedButton *lookupButton(const QString &name, const QString &hint, QWidget *parent)
{
    auto *button = new SpeedButton(name, QStringLiteral("..."), hint, parent);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Without auto-raise the button's frame is drawn all the time, not just under the mouse.
    button->setAutoRaise(false);
    button->setFixedSize(24, 22);
    return button;
}

TNumEdit *codeEdit(const QString &name, bool separator, QWidget *parent)
{
    auto *edit = new TNumEdit(parent);
    edit->setObjectName(name);
    edit->setDecimals(0);
    edit->setShowSeparator(separator);
    edit->setValue(0);
    // The same 90 pixels as the memos, so that the fields in column 1 line up.
    edit->setFixedWidth(90);
    return edit;
}

// What a memo of codes holds at most: hundreds of codes, one per line, far
// more than a user picks by hand, and the 4,000 characters that the database
// takes as one text value, the form in which a list is checked and written.
constexpr int CodeListLength = 4000;

LimitedMemo *memo(const QString &name, QWidget *parent)
{
    // Six-digit codes with their line breaks take seven characters each, so about 570 of them fit.
    auto *edit = new LimitedMemo(CodeListLength, parent);
    edit->setObjectName(name);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the memo instead of typing a tab character into it; otherwise the tab order set
    // at the end of the constructor would stop at the first memo.
    edit->setTabChangesFocus(true);
    edit->setFixedSize(90, 44);
    return edit;
}

QCheckBox *checkBox(const QString &name, const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

TCF_ResumoVendasLinhaProduto::TCF_ResumoVendasLinhaProduto(QObject *owner) : TF_Consult_Form5(owner)
{
    setObjectName(QStringLiteral("CF_ResumoVendasLinhaProduto"));

    Panel_Filtro = new QFrame(this);
    Panel_Filtro->setObjectName(QStringLiteral("Panel_Filtro"));
    Panel_Filtro->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(Panel_Filtro);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    // Parent of the controls below, so Qt frees them with the panel. The layouts only place them
    // and do not own them.
    QWidget *p = Panel_Filtro;
    dbeEmpresa = memo(QStringLiteral("dbeEmpresa"), p);
    SpeedButton10 = lookupButton(QStringLiteral("SpeedButton10"), QStringLiteral("Pesquisar empresas"), p);
    Label19 = valueLabel(QStringLiteral("Label19"), p);
    AdrockDateTimeEdit1 = new SummaryDateEdit(p);
    AdrockDateTimeEdit1->setObjectName(QStringLiteral("AdrockDateTimeEdit1"));
    AdrockDateTimeEdit2 = new SummaryDateEdit(p);
    AdrockDateTimeEdit2->setObjectName(QStringLiteral("AdrockDateTimeEdit2"));
    dbeGrupoVenda = memo(QStringLiteral("dbeGrupoVenda"), p);
    SpeedButton8 = lookupButton(QStringLiteral("SpeedButton8"), QStringLiteral("Escolher grupos de venda"), p);
    Label16 = valueLabel(QStringLiteral("Label16"), p);
    NumEdit1 = codeEdit(QStringLiteral("NumEdit1"), false, p);
    SpeedButton1 = lookupButton(QStringLiteral("SpeedButton1"), QStringLiteral("Pesquisar regiões de venda"), p);
    Label5 = valueLabel(QStringLiteral("Label5"), p);
    NumEdit6 = codeEdit(QStringLiteral("NumEdit6"), false, p);
    SpeedButton9 = lookupButton(QStringLiteral("SpeedButton9"), QStringLiteral("Pesquisar equipes de venda"), p);
    Label18 = valueLabel(QStringLiteral("Label18"), p);
    NumEdit2 = codeEdit(QStringLiteral("NumEdit2"), true, p);
    SpeedButton2 = lookupButton(QStringLiteral("SpeedButton2"), QStringLiteral("Pesquisar agentes"), p);
    Label6 = valueLabel(QStringLiteral("Label6"), p);
    NumEdit3 = codeEdit(QStringLiteral("NumEdit3"), true, p);
    NumEdit3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SpeedButton5 = lookupButton(QStringLiteral("SpeedButton5"), QStringLiteral("Pesquisar clientes"), p);
    Label12 = valueLabel(QStringLiteral("Label12"), p);
    CheckBox5 = checkBox(QStringLiteral("CheckBox5"), QStringLiteral("Considerar Rede"), p);
    cbxDescontarAcordo = checkBox(QStringLiteral("cbxDescontarAcordo"), QStringLiteral("Descontar Acordo Comercial"), p);
    cbxDesconsiderarDevolucoes =
        checkBox(QStringLiteral("cbxDesconsiderarDevolucoes"), QStringLiteral("Desconsiderar Devoluções"), p);
    Edit3 = new QLineEdit(p);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    // The field and its pick button start disabled, as do Edit2 and SpeedButton4, and nothing in
    // this class enables them: the check boxes beside them are not connected here.
    Edit3->setEnabled(false);
    SpeedButton3 = lookupButton(QStringLiteral("SpeedButton3"), QStringLiteral("Escolher categorias"), p);
    SpeedButton3->setEnabled(false);
    CheckBox1 = checkBox(QStringLiteral("CheckBox1"), QStringLiteral("Considerar"), p);
    CheckBox4 = checkBox(QStringLiteral("CheckBox4"), QStringLiteral("Desconsiderar"), p);
    Edit2 = new QLineEdit(p);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEnabled(false);
    SpeedButton4 = lookupButton(QStringLiteral("SpeedButton4"), QStringLiteral("Escolher linhas"), p);
    SpeedButton4->setEnabled(false);
    CheckBox2 = checkBox(QStringLiteral("CheckBox2"), QStringLiteral("Considerar"), p);
    CheckBox3 = checkBox(QStringLiteral("CheckBox3"), QStringLiteral("Desconsiderar"), p);
    cxRadioGroup1 = new RadioGroup(p);
    cxRadioGroup1->setObjectName(QStringLiteral("cxRadioGroup1"));
    cxRadioGroup1->setColumns(2);
    // The tab order below asks for button(0) to button(2), so it depends on there being three
    // items here.
    cxRadioGroup1->setItems({QStringLiteral("Somente Vendas"), QStringLiteral("Vendas e Transferência"),
                             QStringLiteral("Todas Categorias")});
    cxRadioGroup1->setItemIndex(0);
    Label_Permissao = new QLabel(QStringLiteral("Resultado considerando Permissão de Região de Venda"), p);
    Label_Permissao->setObjectName(QStringLiteral("Label_Permissao"));
    {
        QFont f = Label_Permissao->font();
        f.setItalic(true);
        Label_Permissao->setFont(f);
    }

    // Left half: caption, field, button, value.
    int row = 0;
    // Fills the next row of the left half and moves row on by one. A null button or value leaves
    // its cell empty. Since row is captured by reference, the order of the calls is the order on
    // screen.
    auto left = [&](const QString &text, QWidget *field, QWidget *button, QWidget *value) {
        grid->addWidget(caption(text, p), row, 0);
        grid->addWidget(field, row, 1);
        // Aligned to the top, the 22-pixel button stays level with the first lines of a 44-pixel
        // memo instead of being centred beside it.
        if (button)
            grid->addWidget(button, row, 2, Qt::AlignLeft | Qt::AlignTop);
        if (value)
            grid->addWidget(value, row, 3);
        ++row;
    };
    left(QStringLiteral("Empresa"), dbeEmpresa, SpeedButton10, Label19);
    {
        auto *period = new QWidget(p);
        auto *h = new QHBoxLayout(period);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(AdrockDateTimeEdit1);
        h->addWidget(new QLabel(QStringLiteral("à"), period));
        h->addWidget(AdrockDateTimeEdit2);
        h->addStretch();
        grid->addWidget(caption(QStringLiteral("Período"), p), row, 0);
        // The period has neither button nor value label, so its box spans columns 1 to 3; two date
        // boxes in column 1 alone would widen it for the other fields. It is placed by hand, hence
        // the separate step of row.
        grid->addWidget(period, row, 1, 1, 3);
        ++row;
    }
    left(QStringLiteral("Grupo de Venda"), dbeGrupoVenda, SpeedButton8, Label16);
    left(QStringLiteral("Região de Venda"), NumEdit1, SpeedButton1, Label5);
    left(QStringLiteral("Equipe Venda"), NumEdit6, SpeedButton9, Label18);
    left(QStringLiteral("Agente"), NumEdit2, SpeedButton2, Label6);
    // Seven rows are now used, 0 to 6, and row stands at 7.
    left(QStringLiteral("Cliente"), NumEdit3, SpeedButton5, Label12);

    // Right half: options, categories, operation kind, lines.
    grid->setColumnMinimumWidth(4, 24);
    // Unlike left, this takes its row as an argument and does not touch row. Field, button and
    // both check boxes share one box in column 6, where the field takes the width the others
    // leave.
    auto codeRow = [&](int r, const QString &text, QLineEdit *field, SpeedButton *button, QCheckBox *in,
                       QCheckBox *out) {
        grid->addWidget(caption(text, p), r, 5);
        auto *box = new QWidget(p);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(field, 1);
        h->addWidget(button);
        h->addWidget(in);
        h->addWidget(out);
        grid->addWidget(box, r, 6);
    };
    grid->addWidget(CheckBox5, 0, 6);
    grid->addWidget(cbxDescontarAcordo, 1, 6);
    grid->addWidget(cbxDesconsiderarDevolucoes, 2, 6);
    codeRow(3, QStringLiteral("Categoria"), Edit3, SpeedButton3, CheckBox1, CheckBox4);
    // Spans rows 4 and 5, which is why the next code row is 6.
    grid->addWidget(cxRadioGroup1, 4, 6, 2, 1);
    codeRow(6, QStringLiteral("Linha"), Edit2, SpeedButton4, CheckBox2, CheckBox3);
    // Here row is 7, just below the last row of both halves; the seven columns spanned are 0 to 6.
    grid->addWidget(Label_Permissao, row, 0, 1, 7);
    // The value labels ask for no width of their own beyond their minimum of 160, so this is what
    // gives the names 220 pixels.
    grid->setColumnMinimumWidth(3, 220);
    grid->setColumnMinimumWidth(6, 380);
    // Column 7 is empty and is the only one that stretches: it takes the spare width of a wide
    // window and keeps both halves together at the left.
    grid->setColumnStretch(7, 1);

    formLayout()->addWidget(Panel_Filtro);

    // Tab order: companies, dates, groups, region, team, agent, client,
    // network, agreement, categories, operation kind, lines, returns.
    const QList<QWidget *> order{dbeEmpresa, AdrockDateTimeEdit1, AdrockDateTimeEdit2, dbeGrupoVenda, NumEdit1,
                                 NumEdit6, NumEdit2, NumEdit3, CheckBox5, cbxDescontarAcordo, Edit3, CheckBox1,
                                 CheckBox4, cxRadioGroup1->button(0), cxRadioGroup1->button(1),
                                 cxRadioGroup1->button(2), Edit2, CheckBox2, CheckBox3, cbxDesconsiderarDevolucoes};
    // Each call puts one control right after the one before it, so the chain has to be built from
    // front to back: 20 controls take 19 calls. The lookup buttons are not in the list, and
    // cbxDesconsiderarDevolucoes comes last although it sits in row 2.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}
