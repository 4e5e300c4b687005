-- What the order header's save rules, the credit checks, the minimum order
-- value and the close and reopen of an order read beyond the registers of
-- 300-380: blocking history, ICMS groups, price-table occurrences,
-- instalments, categories' links, commercial sections, SUFRAMA, transfer
-- orders, and the database's order validation. Every object is written so
-- that another file may bring it as well.

-- KOVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE: a client's blocking history. The
-- latest row (greatest DATA, then greatest ID_HISTORICO_BLOQUEIO) decides:
-- TIPO 'B' blocked, 'D' released; TIPO_MOTIVO 7 is the SEFAZ blocking.
CREATE TABLE IF NOT EXISTS kovra_fin.historico_bloqueio_cliente (
  id_historico_bloqueio numeric(10) NOT NULL CONSTRAINT pk_historico_bloqueio_cliente PRIMARY KEY
);
ALTER TABLE kovra_fin.historico_bloqueio_cliente
  ADD COLUMN IF NOT EXISTS codigo_cliente numeric(10),
  ADD COLUMN IF NOT EXISTS data           timestamp(0),
  ADD COLUMN IF NOT EXISTS tipo           varchar(1),
  ADD COLUMN IF NOT EXISTS tipo_motivo    numeric(3),
  ADD COLUMN IF NOT EXISTS usuario        varchar(30),
  ADD COLUMN IF NOT EXISTS observacao     varchar(4000);
CREATE INDEX IF NOT EXISTS ix_historico_bloqueio_cliente ON kovra_fin.historico_bloqueio_cliente (codigo_cliente, data);
CREATE SEQUENCE IF NOT EXISTS kovra_fin.sq_historico_bloqueio_cliente;

-- Client columns the header checks read: postcode, sales region, SUFRAMA registration.
ALTER TABLE kovra_fin.cliente
  ADD COLUMN IF NOT EXISTS cep                   varchar(9),
  ADD COLUMN IF NOT EXISTS sequencial_regiao_venda numeric(10),
  ADD COLUMN IF NOT EXISTS suframa               varchar(20),
  ADD COLUMN IF NOT EXISTS data_validade_suframa timestamp(0);

-- ICMS groups of products and their rows per destination state region and category.
CREATE TABLE IF NOT EXISTS kovra_ven.grupo_icms (
  sequencial_grupo_icms numeric(10) NOT NULL CONSTRAINT pk_grupo_icms PRIMARY KEY
);
ALTER TABLE kovra_ven.grupo_icms
  ADD COLUMN IF NOT EXISTS codigo_grupo_icms varchar(20),
  ADD COLUMN IF NOT EXISTS descricao         varchar(60);
ALTER TABLE kovra_ven.produto ADD COLUMN IF NOT EXISTS sequencial_grupo_icms numeric(10);
CREATE TABLE IF NOT EXISTS kovra_ven.item_grupo_icms (
  sequencial_grupo_icms numeric(10) NOT NULL
);
ALTER TABLE kovra_ven.item_grupo_icms
  ADD COLUMN IF NOT EXISTS destino                     varchar(10),
  ADD COLUMN IF NOT EXISTS sequencial_categoria_pedido numeric(10);

-- Occurrences of a price table: the latest one's SITUACAO 'B' blocks it.
CREATE TABLE IF NOT EXISTS kovra_ven.ocorrencia_tabela_preco (
  sequencial_tabela_preco numeric(10) NOT NULL
);
ALTER TABLE kovra_ven.ocorrencia_tabela_preco
  ADD COLUMN IF NOT EXISTS data     timestamp(0),
  ADD COLUMN IF NOT EXISTS situacao varchar(1);

-- A payment condition allowed for a client situation in one company only
-- (null: in every company).
ALTER TABLE kovra_fin.condicao_situacao ADD COLUMN IF NOT EXISTS codigo_empresa numeric(10);

-- Instalments of a payment condition.
CREATE TABLE IF NOT EXISTS kovra_ven.parcela_condicao (
  sequencial_condicao_pagamento numeric(10) NOT NULL
);
ALTER TABLE kovra_ven.parcela_condicao
  ADD COLUMN IF NOT EXISTS numero_parcela numeric(3),
  ADD COLUMN IF NOT EXISTS dias           numeric(5);

-- Charge species allowed in a sales region (a region without rows allows all).
CREATE TABLE IF NOT EXISTS kovra_fin.regiao_especie_cobranca (
  sequencial_regiao_venda numeric(10) NOT NULL
);
ALTER TABLE kovra_fin.regiao_especie_cobranca ADD COLUMN IF NOT EXISTS id_especie_cobranca numeric(10);

-- Category flags and the category's links to companies, agents and clients.
ALTER TABLE kovra_ven.categoria_pedido
  ADD COLUMN IF NOT EXISTS permissao_empresa          numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS retorno_benef_terceiro     numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS gera_consistencia_entrada  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS valida_suframa             numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS venda_exportacao_indireta  numeric(1) DEFAULT 0;
CREATE TABLE IF NOT EXISTS kovra_ven.categoria_pedido_empresa (
  sequencial_categoria_pedido numeric(10) NOT NULL
);
ALTER TABLE kovra_ven.categoria_pedido_empresa ADD COLUMN IF NOT EXISTS codigo_empresa numeric(10);
CREATE TABLE IF NOT EXISTS kovra_ven.categoria_pedido_representante (
  sequencial_categoria_pedido numeric(10) NOT NULL
);
ALTER TABLE kovra_ven.categoria_pedido_representante ADD COLUMN IF NOT EXISTS codigo_representante numeric(10);
CREATE TABLE IF NOT EXISTS kovra_ven.categoria_pedido_cliente (
  sequencial_categoria_pedido numeric(10) NOT NULL
);
ALTER TABLE kovra_ven.categoria_pedido_cliente ADD COLUMN IF NOT EXISTS codigo_cliente numeric(10);

-- Commercial sections of a client.
CREATE TABLE IF NOT EXISTS kovra_ven.secao_comercial_cliente (
  codigo_cliente numeric(10) NOT NULL
);
ALTER TABLE kovra_ven.secao_comercial_cliente ADD COLUMN IF NOT EXISTS id_secao_comercial numeric(10);

-- Transfer orders of production: an order they generated is not reopened here.
CREATE TABLE IF NOT EXISTS kovra_pcp.ordem_transferencia (
  id_ordem_transferencia numeric(10) NOT NULL
);
ALTER TABLE kovra_pcp.ordem_transferencia ADD COLUMN IF NOT EXISTS transf_sequencial_pedido numeric(10);

-- The user's right to reopen an order.
ALTER TABLE kovra_rh.funcionario ADD COLUMN IF NOT EXISTS permite_reabrir_pedido numeric(1) DEFAULT 0;

-- Loading-list seal and plate (a sealed loading list keeps its orders closed).
ALTER TABLE kovra_ven.romaneio
  ADD COLUMN IF NOT EXISTS placa_veiculo varchar(10),
  ADD COLUMN IF NOT EXISTS numero_lacre  varchar(60);

-- Orders to refuse in the database's validation, with the text it answers
-- (a stand-in for the host's own rules: an order listed here is invalid).
CREATE TABLE IF NOT EXISTS kovra_ven.validacao_pedido_recusa (
  sequencial_pedido numeric(10) NOT NULL
);
ALTER TABLE kovra_ven.validacao_pedido_recusa ADD COLUMN IF NOT EXISTS mensagem varchar(250);

-- KOVRA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(order): the reason the order may not be
-- closed, null when it may. The stand-in answers the text recorded for the
-- order in VALIDACAO_PEDIDO_RECUSA, else "Pedido sem itens." for an order
-- without items, else null.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_pedido__validar_pedido(p_sequencial_pedido numeric)
RETURNS varchar LANGUAGE sql STABLE AS $$
  SELECT COALESCE(
    (SELECT r.mensagem FROM kovra_ven.validacao_pedido_recusa r
      WHERE r.sequencial_pedido = p_sequencial_pedido LIMIT 1),
    CASE WHEN NOT EXISTS (SELECT 1 FROM kovra_ven.item_pedido i WHERE i.sequencial_pedido = p_sequencial_pedido)
         THEN 'Pedido sem itens.' END)
$$;

-- KOVRA_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS(delivery, condition, company): the
-- instalments' due dates as text 'dd/mm/yyyy' separated by ' - ', counted
-- from the delivery date (today when null) by the condition's instalment days.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_pedido__vencimento_titulos(p_data_entrega timestamp,
                                                                   p_sequencial_condicao_pagamento numeric,
                                                                   p_codigo_empresa numeric)
RETURNS varchar LANGUAGE sql STABLE AS $$
  SELECT string_agg(to_char(COALESCE(p_data_entrega, current_date)::date + COALESCE(p.dias, 0)::integer, 'DD/MM/YYYY'),
                    ' - ' ORDER BY p.numero_parcela, p.dias)
    FROM kovra_ven.parcela_condicao p
   WHERE p.sequencial_condicao_pagamento = p_sequencial_condicao_pagamento
$$;
