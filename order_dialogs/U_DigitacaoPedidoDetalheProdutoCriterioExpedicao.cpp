/*
 * Lets the user enter one shipping criterion of an order item and refuses incomplete data before
 * it is saved. bindTo has to come first: it stores the item dialog and ties the edits to its
 * criteria source. FormShow then reads that dialog's radio buttons to learn whether the criterion
 * goes by date or by lot, presets a new row and shows one of the two panels. B_GravaClick picks
 * its checks by the panel left showing and hands accepted data to the inherited save.
 */
#include "U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"

#include "U_DigitacaoPedidoDetalheProduto.h"

#include "platform/core/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/MessageService.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao *F_DigitacaoPedidoDetalheProdutoCriterioExpedicao = nullptr;

TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(QObject *owner)
    : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao"));
    setWindowTitle(QString::fromUtf8("Detalhes Critério Expedição"));
    pnlData = new QFrame(this);
    pnlData->setObjectName(QStringLiteral("pnlData"));
    auto *datas = new QHBoxLayout(pnlData);
    AdrockDBDateTimeEdit1 = new DBDateEdit(pnlData);
    AdrockDBDateTimeEdit1->setObjectName(QStringLiteral("AdrockDBDateTimeEdit1"));
    AdrockDBDateTimeEdit2 = new DBDateEdit(pnlData);
    AdrockDBDateTimeEdit2->setObjectName(QStringLiteral("AdrockDBDateTimeEdit2"));
    datas->addWidget(new QLabel(QStringLiteral("Data Inicial"), pnlData));
    datas->addWidget(AdrockDBDateTimeEdit1);
    datas->addWidget(AdrockDBDateTimeEdit2);
    pnlNumeroLote = new QFrame(this);
    pnlNumeroLote->setObjectName(QStringLiteral("pnlNumeroLote"));
    auto *lote = new QHBoxLayout(pnlNumeroLote);
    DBEdit1 = new DBEdit(pnlNumeroLote);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    lote->addWidget(new QLabel(QString::fromUtf8("Número Lote"), pnlNumeroLote));
    lote->addWidget(DBEdit1);
    DBEdit4 = new DBEdit(this);
    DBEdit4->setObjectName(QStringLiteral("DBEdit4"));
    formLayout()->addWidget(pnlData);
    formLayout()->addWidget(pnlNumeroLote);
    formLayout()->addWidget(new QLabel(QStringLiteral("Quantidade"), this));
    formLayout()->addWidget(DBEdit4);
}

TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::~TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao()
{
    // Another instance may hold the global pointer by now, so it is reset only while it still
    // points here.
    if (F_DigitacaoPedidoDetalheProdutoCriterioExpedicao == this)
        F_DigitacaoPedidoDetalheProdutoCriterioExpedicao = nullptr;
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::bindTo(TF_DigitacaoPedidoDetalheProduto &itemDialog)
{
    // Only the address is kept, so the item dialog has to outlive its use here.
    m_item = &itemDialog;
    const std::pair<DBDateEdit *, const char *> datas[] = {{AdrockDBDateTimeEdit1, "DATA_INICIAL"},
                                                           {AdrockDBDateTimeEdit2, "DATA_FINAL"}};
    for (const auto &[edit, field] : datas) {
        edit->setDataSource(itemDialog.DS_CriterioExpedicao);
        edit->setDataField(QString::fromLatin1(field));
    }
    DBEdit1->setDataSource(itemDialog.DS_CriterioExpedicao);
    DBEdit1->setDataField(QStringLiteral("NUMERO_LOTE"));
    DBEdit4->setDataSource(itemDialog.DS_CriterioExpedicao);
    DBEdit4->setDataField(QStringLiteral("QUANTIDADE"));
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::FormShow(QObject *Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    // Shown unbound, the dialog leaves both panels as built and touches no row.
    if (!m_item)
        return;
    const bool porData = m_item->RBDataProducao->isChecked() || m_item->RbDataValidade->isChecked();
    Query &criterio = *m_item->Q_CriterioExpedicao;
    // Only a row being inserted gets today's date at both ends; a row opened for change keeps its
    // stored window.
    if (criterio.state() == DatasetState::Insert && porData) {
        // Given a valid date and an invalid QTime, QDateTime uses midnight. Both ends get the same
        // value, which passes the order check in B_GravaClick.
        const QDateTime hoje(QDate::currentDate(), QTime());
        criterio.fieldByName(QStringLiteral("DATA_INICIAL")).setValue(hoje);
        criterio.fieldByName(QStringLiteral("DATA_FINAL")).setValue(hoje);
    }
    // With neither date button checked the criterion goes by lot, so exactly one panel is shown.
    pnlData->setVisible(porData);
    pnlNumeroLote->setVisible(!porData);
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::B_GravaClick(QObject *Sender)
{
    // Needs an earlier bindTo, since m_item is dereferenced unchecked.
    Query &criterio = *m_item->Q_CriterioExpedicao;
    // Typed text still pending in these edits is written to the row first, because the checks
    // below read the row's fields and not the edits.
    for (DBEdit *edit : {DBEdit1, DBEdit4})
        if (edit->isModified())
            edit->updateRecord();
    // The checks count on abortAction not returning, so the inherited save at the end is reached
    // only by accepted data.
    auto recusa = [this](const QString &texto, QWidget *foco) {
        showMessage(texto, QString(), MessageIcon::Information);
        if (foco->isVisible())
            setActiveControl(foco);
        abortAction();
    };
    // isHidden reports what FormShow set on the panel itself, whereas isVisible would also depend
    // on the window being on screen.
    if (!pnlData->isHidden()) {
        const Field &inicial = criterio.fieldByName(QStringLiteral("DATA_INICIAL"));
        const Field &final_ = criterio.fieldByName(QStringLiteral("DATA_FINAL"));
        if (inicial.isNull())
            recusa(QStringLiteral("Data Inicial Deve Ser Preenchida."), AdrockDBDateTimeEdit1);
        if (final_.isNull())
            recusa(QStringLiteral("Data Final Deve Ser Preenchida."), AdrockDBDateTimeEdit2);
        // Equal dates pass as a one-day window: 10 to 10 is accepted, 11 to 10 is refused.
        if (final_.asDateTime() < inicial.asDateTime())
            recusa(QStringLiteral("Data Inicial Deve Ser Menor Que a Data Final"), AdrockDBDateTimeEdit1);
    } else if (!pnlNumeroLote->isHidden()
               && criterio.fieldByName(QStringLiteral("NUMERO_LOTE")).asString().trimmed().isEmpty()) {
        recusa(QString::fromUtf8("Número do Lote dev ser Preenchido."), DBEdit1);
    }
    TF_DetailGrid5::B_GravaClick(Sender);
}
