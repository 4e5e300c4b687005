#pragma once

// The SEFAZ check of an order's clients, as the order list runs it when a
// header is saved: the registry lookup (built above this module, in the
// services) is reached through OrderListSefazLookup; the check turns its
// answer into the order's stamp and records the answer in the client's
// occurrences and, for a client that is not enabled, its blocking history.

#include "platform/core/Errors.h"
#include "platform/ui/Form.h"

#include <QChar>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

// The registry lookup as the list uses it.
class OrderListSefazLookup
{
public:
    virtual ~OrderListSefazLookup() = default;
    // The lookup's answer for the CNPJ in the state UF (see TF_SEFAZ::ConsultaCNPJ:
    // -1, 0, 1, 2 or 9). May throw.
    virtual int ConsultaCNPJ(double codigoEmpresa, const QString &cnpj, const QString &uf) = 0;
    // The raw text of the last answer.
    virtual QString answerXml() const = 0;
};

// The lookup form the list creates, owned by the list, into its global
// (F_SEFAZ), and frees with it. Each lookup goes through the global, which
// another screen may have replaced or freed meanwhile; without one the
// lookup fails, and the check gives 'N'.
template <class LookupForm>
class SefazFormLookup : public OrderListSefazLookup
{
public:
    SefazFormLookup(LookupForm *&global, QObject *owner) : m_global(global)
    {
        m_own = createForm<LookupForm>(owner, global);
    }
    ~SefazFormLookup() override
    {
        m_global = nullptr;
        if (m_own)
            m_own->free();
    }
    int ConsultaCNPJ(double codigoEmpresa, const QString &cnpj, const QString &uf) override
    {
        if (!m_global)
            throw Error(QStringLiteral("A consulta ao SEFAZ não está disponível."));
        return m_global->ConsultaCNPJ(codigoEmpresa, cnpj, uf);
    }
    QString answerXml() const override { return m_global ? m_global->XMLCadastro.XML : QString(); }

private:
    LookupForm *&m_global;
    QPointer<LookupForm> m_own;
};

// Creates the list's lookup (owned by owner); installed by the module that
// builds the lookup form when the library loads. Without one the list has no
// lookup and every check gives 'N'.
using OrderListSefazFactory = std::function<std::unique_ptr<OrderListSefazLookup>(QObject *owner)>;
void setOrderListSefazFactory(OrderListSefazFactory factory);
std::unique_ptr<OrderListSefazLookup> createOrderListSefazLookup(QObject *owner);

// The check of one client on the shared connection, its rows written in the
// caller's transaction (a refused save takes them back):
//  - a client that is not a legal person (TIPO_PESSOA other than 'J', no
//    row included) is 'H' without asking;
//  - answers -1, 0 and 2: one occurrence row, 'H'; answer 1: an occurrence
//    row and a blocking row, 'B';
//  - 9 (not reached) or any other answer: no row, 'N';
//  - a failure of the lookup or of a write: 'N' (a row written before the
//    failure stays with the caller's transaction).
QChar orderListSefazCheck(OrderListSefazLookup *lookup, double codigoCliente, double codigoEmpresa);

// NOME_ARQUIVO of the occurrence row: the client's CGC as stored, the day as
// DDMMYYYY, ".xml".
QString sefazAnswerFileName(const QString &cgc, const QDate &day);
