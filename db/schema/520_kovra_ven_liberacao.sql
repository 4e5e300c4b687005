-- Approvals: the authority bands of price releases, the price view the
-- releases take their reference price from, the default products of the
-- release sheet, and the credit-limit change requests with the rights that
-- allow them. Written so that another file may bring the same objects.

-- KOVRA_VEN.FAIXA_LIBERACAO_PRECO: an authority band. A user may lower a
-- price by a discount between PERCENTUAL_MINIMO and PERCENTUAL_MAXIMO (both
-- inclusive); TIPO_FAIXA 'V' the bounds are a value in currency, anything
-- else a percentage. FAIXA_LIBERACAO_PRECO_USER gives bands to database users.
CREATE SEQUENCE IF NOT EXISTS kovra_ven.sq_faixa_liberacao_preco;
CREATE TABLE IF NOT EXISTS kovra_ven.faixa_liberacao_preco (
  id_faixa_liberacao_preco numeric(10) NOT NULL CONSTRAINT pk_faixa_liberacao_preco PRIMARY KEY,
  descricao                varchar(60),
  percentual_minimo        numeric,
  percentual_maximo        numeric,
  tipo_faixa               varchar(1)  DEFAULT 'P'
);
CREATE TABLE IF NOT EXISTS kovra_ven.faixa_liberacao_preco_user (
  id_faixa_liberacao_preco numeric(10) NOT NULL CONSTRAINT fk_faixa_lib_user_faixa
                           REFERENCES kovra_ven.faixa_liberacao_preco,
  usuario                  varchar(30) NOT NULL,
  CONSTRAINT pk_faixa_liberacao_preco_user PRIMARY KEY (id_faixa_liberacao_preco, usuario)
);

-- An employee with PERMITE_PREC_FORA_FX_LIBERACAO not 0 may release a price
-- beyond his bands; the release then records that it was out of authority.
ALTER TABLE kovra_rh.funcionario ADD COLUMN IF NOT EXISTS permite_prec_fora_fx_liberacao numeric(1) DEFAULT 0;

-- Price rows carry a table discount and the quantity bands of tables whose
-- price depends on the quantity sold: up to FAIXA1 the price gains
-- VLR_DESCONTO_FAIXA, up to FAIXA2 VLR_DESCONTO_FAIXA2, ... beyond the last
-- set band VLR_DESCONTO_FAIXA6.
ALTER TABLE kovra_ven.item_preco
  ADD COLUMN IF NOT EXISTS desconto            numeric,
  ADD COLUMN IF NOT EXISTS permite_desconto    numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS faixa1              numeric,
  ADD COLUMN IF NOT EXISTS faixa2              numeric,
  ADD COLUMN IF NOT EXISTS faixa3              numeric,
  ADD COLUMN IF NOT EXISTS faixa4              numeric,
  ADD COLUMN IF NOT EXISTS faixa5              numeric,
  ADD COLUMN IF NOT EXISTS vlr_desconto_faixa  numeric,
  ADD COLUMN IF NOT EXISTS vlr_desconto_faixa2 numeric,
  ADD COLUMN IF NOT EXISTS vlr_desconto_faixa3 numeric,
  ADD COLUMN IF NOT EXISTS vlr_desconto_faixa4 numeric,
  ADD COLUMN IF NOT EXISTS vlr_desconto_faixa5 numeric,
  ADD COLUMN IF NOT EXISTS vlr_desconto_faixa6 numeric;

-- KOVRA_VEN.V_TABELA_PRECO_VARIACAO: one row per table and product, the
-- product's price row (the one without payment condition first) with the
-- table's quantity switch.
CREATE OR REPLACE VIEW kovra_ven.v_tabela_preco_variacao AS
SELECT DISTINCT ON (ip.sequencial_tabela_preco, ip.sequencial_produto)
       ip.sequencial_tabela_preco, ip.sequencial_produto, ip.preco, ip.desconto, ip.permite_desconto,
       t.variacao_unidade_vendida, ip.faixa1, ip.faixa2, ip.faixa3, ip.faixa4, ip.faixa5,
       ip.vlr_desconto_faixa, ip.vlr_desconto_faixa2, ip.vlr_desconto_faixa3, ip.vlr_desconto_faixa4,
       ip.vlr_desconto_faixa5, ip.vlr_desconto_faixa6, ip.preco_custo, ip.venda_liberada
  FROM kovra_ven.item_preco ip
  JOIN kovra_ven.tabela_preco t ON t.sequencial_tabela_preco = ip.sequencial_tabela_preco
 ORDER BY ip.sequencial_tabela_preco, ip.sequencial_produto, ip.sequencial_condicao_pagamento NULLS FIRST,
          ip.sequencial_item_preco;

-- KOVRA_VEN.V_ENTIDADE: the entities as the lookups list them.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_views WHERE schemaname = 'kovra_ven' AND viewname = 'v_entidade') THEN
    CREATE VIEW kovra_ven.v_entidade AS SELECT e.* FROM kovra_ven.entidade e;
  END IF;
END;
$$;

-- KOVRA_VEN.LIBERACAO_PRECO_PRODUTO: products that always show on the
-- release sheet, for every company.
CREATE SEQUENCE IF NOT EXISTS kovra_ven.sq_liberacao_preco_produto;
CREATE TABLE IF NOT EXISTS kovra_ven.liberacao_preco_produto (
  id_liberacao_preco_produto numeric(10) NOT NULL CONSTRAINT pk_liberacao_preco_produto PRIMARY KEY,
  sequencial_produto         numeric(10) NOT NULL CONSTRAINT fk_liberacao_preco_prod_produto
                             REFERENCES kovra_ven.produto
);

-- LIBERAR_PRECO_ACORDO_QTDE_NEG 1: the sheet takes a minimum weight per
-- product when the release is not for the network.
ALTER TABLE kovra_ven.parametros ADD COLUMN IF NOT EXISTS liberar_preco_acordo_qtde_neg numeric(1) DEFAULT 0;

-- The situation's principal payment condition, proposed to a new release.
ALTER TABLE kovra_fin.condicao_situacao ADD COLUMN IF NOT EXISTS principal numeric(1) DEFAULT 0;

-- The client's sales region (the price routines take it).
ALTER TABLE kovra_fin.cliente ADD COLUMN IF NOT EXISTS sequencial_regiao_venda numeric(10);

-- KOVRA_VEN.PERMISSAO_ANALISE_CREDITO: who may ask for credit in a company
-- (SOLICITAR_CREDITO 1).
CREATE TABLE IF NOT EXISTS kovra_ven.permissao_analise_credito (
  codigo_empresa    numeric(10) NOT NULL,
  usuario           varchar(30) NOT NULL,
  solicitar_credito numeric(1)  DEFAULT 0,
  CONSTRAINT pk_permissao_analise_credito PRIMARY KEY (codigo_empresa, usuario)
);

-- KOVRA_FIN.LIMITE_SOLICITACAO: credit-limit change requests. SITUACAO 'P'
-- pending, 'E' being evaluated, 'A' approved, 'C' refused; ORIGEM where the
-- request was made ('MA' manual, 'PD' desktop order, ...). The credit
-- analysis fills the approval columns.
CREATE SEQUENCE IF NOT EXISTS kovra_fin.sq_limite_solicitacao;
CREATE TABLE IF NOT EXISTS kovra_fin.limite_solicitacao (
  id_limite_solicitacao       numeric(10)   NOT NULL CONSTRAINT pk_limite_solicitacao PRIMARY KEY,
  codigo_cliente              numeric(10)   NOT NULL CONSTRAINT fk_limite_solicitacao_cliente
                              REFERENCES kovra_fin.cliente,
  data                        timestamp(0)  NOT NULL,
  usuario                     varchar(30)   NOT NULL,
  valor_solicitado            numeric,
  situacao                    varchar(1)    DEFAULT 'P' NOT NULL,
  data_situacao               timestamp(0),
  valor_anterior              numeric,
  valor_recomendado           numeric,
  observacao                  varchar(4000),
  sequencial_situacao_cliente numeric(10),
  situacao_aprovada           numeric(10),
  motivo                      varchar(128),
  valor_aprovado              numeric,
  data_aprovacao              timestamp(0),
  usuario_aprovacao           varchar(30),
  origem                      varchar(2)
);
CREATE INDEX IF NOT EXISTS ix_limite_solicitacao_cliente ON kovra_fin.limite_solicitacao (codigo_cliente, data);

-- KOVRA.SO_NUMERO of a number (a product code): Oracle turns the number into
-- its text first.
CREATE OR REPLACE FUNCTION kovra.so_numero(p_numero numeric)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT kovra.so_numero(p_numero::text) $$;
