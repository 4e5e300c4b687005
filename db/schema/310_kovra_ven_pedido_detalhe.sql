-- What the order detail reads beyond the order record: item lots, units of
-- measure, slaughter destinations and sales orders of the items, delivery
-- places, freight modalities, the redelivery history, the agent's commission
-- account, and the client, category, agent and discount columns of the
-- header fields. Other order files may bring the same objects: everything
-- here is written so that it can run after them.

---------------------------------------------------------------------------
-- Items
---------------------------------------------------------------------------

-- KOVRA_VEN.ITEM_PEDIDO_LOTE: the lots already assigned to an item; an item
-- with a lot counts as expedited for the order screens.
CREATE TABLE IF NOT EXISTS kovra_ven.item_pedido_lote (
  id_item_pedido_lote    numeric(10) NOT NULL CONSTRAINT pk_item_pedido_lote PRIMARY KEY,
  sequencial_item_pedido numeric(10) NOT NULL,
  quantidade             numeric,
  peso                   numeric
);
CREATE INDEX IF NOT EXISTS ix_item_pedido_lote_item ON kovra_ven.item_pedido_lote (sequencial_item_pedido);

-- KOVRA_MAT.UNIDADE_MEDIDA: units of measure by code ('KG', 'UN', 'CX' ...).
CREATE TABLE IF NOT EXISTS kovra_mat.unidade_medida (
  codigo_unidade_medida varchar(3)  NOT NULL CONSTRAINT pk_unidade_medida PRIMARY KEY,
  descricao             varchar(60)
);

-- KOVRA_PEC.DESTINO_ABATE: slaughter destinations an item may be sold for.
CREATE TABLE IF NOT EXISTS kovra_pec.destino_abate (
  id_destino_abate numeric(10) NOT NULL CONSTRAINT pk_destino_abate PRIMARY KEY,
  descricao        varchar(60)
);

-- KOVRA_VEN.ORDEM_VENDA: sales orders an item may belong to.
CREATE TABLE IF NOT EXISTS kovra_ven.ordem_venda (
  id_ordem_venda numeric(10) NOT NULL CONSTRAINT pk_ordem_venda PRIMARY KEY,
  descricao      varchar(100)
);

ALTER TABLE kovra_ven.item_pedido
  ADD COLUMN IF NOT EXISTS rotulo                         varchar(20),
  ADD COLUMN IF NOT EXISTS acrescimo_financeiro           numeric,
  ADD COLUMN IF NOT EXISTS data_validade                  date,
  ADD COLUMN IF NOT EXISTS modo_embarque                  varchar(1),
  ADD COLUMN IF NOT EXISTS preco_custo                    numeric,
  ADD COLUMN IF NOT EXISTS peso_minimo_expedicao          numeric,
  ADD COLUMN IF NOT EXISTS id_contrato                    numeric(10),
  ADD COLUMN IF NOT EXISTS id_tabela_pcp                  numeric(10),
  ADD COLUMN IF NOT EXISTS unidade_medida_faturamento     varchar(3),
  ADD COLUMN IF NOT EXISTS permite_carregar_producao_dia  numeric(1),
  ADD COLUMN IF NOT EXISTS quantidade_faturamento         numeric,
  ADD COLUMN IF NOT EXISTS valor_unitario_faturamento     numeric,
  ADD COLUMN IF NOT EXISTS id_ordem_venda                 numeric(10),
  ADD COLUMN IF NOT EXISTS id_destino_abate               numeric(10),
  ADD COLUMN IF NOT EXISTS limite_credito_cliente         numeric,
  ADD COLUMN IF NOT EXISTS peso_minimo_negociado          numeric,
  ADD COLUMN IF NOT EXISTS valor_unitario_minimo          numeric,
  ADD COLUMN IF NOT EXISTS codigo_item_pedido_cliente     varchar(30),
  ADD COLUMN IF NOT EXISTS codigo_produto_cliente         varchar(30),
  ADD COLUMN IF NOT EXISTS quantidade_auxiliar            numeric,
  ADD COLUMN IF NOT EXISTS observacao                     varchar(500),
  ADD COLUMN IF NOT EXISTS numero_drawnback               varchar(30),
  ADD COLUMN IF NOT EXISTS desativar_contrato             numeric(1),
  ADD COLUMN IF NOT EXISTS trava_qtde_item_refaturado     numeric(1),
  ADD COLUMN IF NOT EXISTS id_campanha_fifo               numeric(10),
  ADD COLUMN IF NOT EXISTS produto_encomenda              numeric(1),
  ADD COLUMN IF NOT EXISTS valor_unitario_us              numeric,
  ADD COLUMN IF NOT EXISTS sequencial_tabela_preco        numeric(10),
  ADD COLUMN IF NOT EXISTS peso_bruto                     numeric;

ALTER TABLE kovra_ven.produto
  ADD COLUMN IF NOT EXISTS quantidade_embalagem numeric DEFAULT 1,
  ADD COLUMN IF NOT EXISTS tipo_classificacao   varchar(3);

---------------------------------------------------------------------------
-- Delivery places and freight
---------------------------------------------------------------------------

-- KOVRA_FIN.LOCAL_ENTREGA: delivery places of a client other than its address.
CREATE TABLE IF NOT EXISTS kovra_fin.local_entrega (
  sequencial_local_entrega numeric(10)  NOT NULL CONSTRAINT pk_local_entrega PRIMARY KEY,
  codigo_cliente           numeric(10)  NOT NULL,
  endereco                 varchar(100),
  numero                   varchar(10),
  bairro                   varchar(60),
  cidade                   varchar(60),
  cep                      varchar(9),
  uf                       char(2)
);
CREATE INDEX IF NOT EXISTS ix_local_entrega_cliente ON kovra_fin.local_entrega (codigo_cliente);

ALTER TABLE kovra_fin.cliente
  ADD COLUMN IF NOT EXISTS cidade                        varchar(60),
  ADD COLUMN IF NOT EXISTS cep                           varchar(9),
  ADD COLUMN IF NOT EXISTS codigo_modalidade_frete       numeric(2),
  ADD COLUMN IF NOT EXISTS cobrar_frete_venda            numeric(1),
  ADD COLUMN IF NOT EXISTS exige_inf_pedido_compra_xml   numeric(1),
  ADD COLUMN IF NOT EXISTS tem_secao                     numeric(1),
  ADD COLUMN IF NOT EXISTS ignorar_limite_credito_matriz numeric(1),
  ADD COLUMN IF NOT EXISTS tipo_limite_pedido            varchar(1),
  ADD COLUMN IF NOT EXISTS suframa                       varchar(20),
  ADD COLUMN IF NOT EXISTS data_validade_suframa         date,
  ADD COLUMN IF NOT EXISTS permitir_desconto_especial    numeric(1);

-- KOVRA_FIN.PKG_CLIENTE.RETORNA_LOCAL_ENTREGA: the one-line description of a
-- delivery place ("address, number - district - city/UF"), null without one.
CREATE OR REPLACE FUNCTION kovra_fin.pkg_cliente__retorna_local_entrega(p_codigo_cliente numeric,
                                                                       p_sequencial_local_entrega numeric)
RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
AS $$
  SELECT l.endereco || ', ' || l.numero || ' - ' || l.bairro || ' - ' || l.cidade || '/' || l.uf
    FROM kovra_fin.local_entrega l
   WHERE l.codigo_cliente = p_codigo_cliente
     AND l.sequencial_local_entrega = p_sequencial_local_entrega
$$;

-- KOVRA_FIS.MODALIDADE_FRETE_NFE: the NF-e freight modalities (0 issuer, 1
-- receiver, 2 third party, 3 own by issuer, 4 own by receiver, 9 none).
CREATE TABLE IF NOT EXISTS kovra_fis.modalidade_frete_nfe (
  codigo_modalidade_frete numeric(2)  NOT NULL CONSTRAINT pk_modalidade_frete_nfe PRIMARY KEY,
  descricao               varchar(100) NOT NULL
);
INSERT INTO kovra_fis.modalidade_frete_nfe (codigo_modalidade_frete, descricao) VALUES
  (0, 'CONTRATAÇÃO DO FRETE POR CONTA DO REMETENTE (CIF)'),
  (1, 'CONTRATAÇÃO DO FRETE POR CONTA DO DESTINATÁRIO (FOB)'),
  (2, 'CONTRATAÇÃO DO FRETE POR CONTA DE TERCEIROS'),
  (3, 'TRANSPORTE PRÓPRIO POR CONTA DO REMETENTE'),
  (4, 'TRANSPORTE PRÓPRIO POR CONTA DO DESTINATÁRIO'),
  (9, 'SEM OCORRÊNCIA DE TRANSPORTE')
ON CONFLICT DO NOTHING;

ALTER TABLE kovra_ven.parametros
  ADD COLUMN IF NOT EXISTS frete_padrao   numeric(2),
  ADD COLUMN IF NOT EXISTS versao_xml_nfe varchar(10);

---------------------------------------------------------------------------
-- Redelivery history and the agent's commission account
---------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS kovra_ven.motivo_devolucao_venda (
  codigo_motivo_devolucao_venda numeric(10)  NOT NULL CONSTRAINT pk_motivo_devolucao_venda PRIMARY KEY,
  descricao                     varchar(100) NOT NULL
);

-- KOVRA_VEN.BOLETIM_OCORRENCIA_DEV: return-occurrence bulletins; OPERACAO
-- 'R' is a redelivery of the order.
CREATE TABLE IF NOT EXISTS kovra_ven.boletim_ocorrencia_dev (
  id_boletim_ocorrencia_dev     numeric(10) NOT NULL CONSTRAINT pk_boletim_ocorrencia_dev PRIMARY KEY,
  sequencial_pedido             numeric(10),
  operacao                      varchar(1),
  codigo_motivo_devolucao_venda numeric(10),
  observacao                    varchar(500)
);

-- KOVRA_VEN.CONTROLE_PEDIDO_ENTREGAS: each delivery attempt of an order,
-- with the loading list of a redelivery.
CREATE TABLE IF NOT EXISTS kovra_ven.controle_pedido_entregas (
  sequencial_pedido             numeric(10) NOT NULL,
  id_boletim_ocorrencia_dev     numeric(10),
  sequencial_romaneio_reentrega numeric(10),
  usuario                       varchar(30),
  data                          timestamp(0)
);

CREATE TABLE IF NOT EXISTS kovra_fin.especie_comissao (
  id_especie_comissao numeric(10) NOT NULL CONSTRAINT pk_especie_comissao PRIMARY KEY,
  nome                varchar(60) NOT NULL,
  operacao            varchar(1)  NOT NULL  -- 'C' credit to the agent, 'D' debit
);

-- KOVRA_FIN.CONTA_CORRENTE_AGENTE: the agent's commission account entries.
CREATE TABLE IF NOT EXISTS kovra_fin.conta_corrente_agente (
  id_conta_corrente_agente    numeric(10) NOT NULL CONSTRAINT pk_conta_corrente_agente PRIMARY KEY,
  sequencial_pedido           numeric(10),
  id_especie_comissao         numeric(10) NOT NULL,
  data_criacao                timestamp(0),
  data                        date,
  documento                   varchar(30),
  sequencial_titulo_liberacao numeric(10),
  valor_base                  numeric,
  aliquota_comissao           numeric,
  valor                       numeric
);

---------------------------------------------------------------------------
-- Header fields: category, agent, commission type, charge species
---------------------------------------------------------------------------

ALTER TABLE kovra_ven.categoria_pedido
  ADD COLUMN IF NOT EXISTS bloqueio_por_limite           numeric(1),
  ADD COLUMN IF NOT EXISTS necessita_aprovacao           numeric(1),
  ADD COLUMN IF NOT EXISTS sub_operacao                  varchar(2),
  ADD COLUMN IF NOT EXISTS gerar_nota_remessa            numeric(1),
  ADD COLUMN IF NOT EXISTS informar_qtde_aux_mov_estoque numeric(1),
  ADD COLUMN IF NOT EXISTS utiliza_cota_estoque          numeric(1),
  ADD COLUMN IF NOT EXISTS permite_distribuir_pedido     numeric(1);

ALTER TABLE kovra_fin.representante
  ADD COLUMN IF NOT EXISTS percentual_limite_pedido numeric,
  ADD COLUMN IF NOT EXISTS id_tipo_comissao         numeric(10),
  ADD COLUMN IF NOT EXISTS desconto_promocional     numeric(1),
  ADD COLUMN IF NOT EXISTS desconto_concedido       numeric(1),
  ADD COLUMN IF NOT EXISTS desconto_especial        numeric(1);

ALTER TABLE kovra_fin.tipo_comissao
  ADD COLUMN IF NOT EXISTS composicao varchar(1);

ALTER TABLE kovra_fin.especie_cobranca
  ADD COLUMN IF NOT EXISTS id_integracao_api   numeric(10),
  ADD COLUMN IF NOT EXISTS tipo_integracao_api varchar(10);

---------------------------------------------------------------------------
-- Discounts of the order header
---------------------------------------------------------------------------

-- The header discounts of the commercial terms: a company, agent, client,
-- charge species and payment condition (a null column matches any) with the
-- discounts they impose (> 0) and their ceilings (the _ATE columns).
CREATE TABLE IF NOT EXISTS kovra_ven.condicao_desconto_pedido (
  id_condicao_desconto_pedido   numeric(10) NOT NULL CONSTRAINT pk_condicao_desconto_pedido PRIMARY KEY,
  codigo_empresa                numeric(10),
  codigo_representante          numeric(10),
  codigo_cliente                numeric(10),
  id_especie_cobranca           numeric(10),
  sequencial_condicao_pagamento numeric(10),
  desconto_promocional          numeric,
  desconto_promocional_ate      numeric,
  desconto_especial             numeric,
  desconto_especial_ate         numeric,
  desconto_financeiro           numeric,
  desconto_financeiro_ate       numeric
);

-- The terms that apply to an order: the row that names the most of its
-- company, agent, client, species and condition, then the lowest key.
CREATE OR REPLACE FUNCTION kovra_ven.condicao_desconto_do_pedido(p_codigo_empresa numeric, p_codigo_representante numeric,
                                                                 p_codigo_cliente numeric, p_especie_cobranca numeric,
                                                                 p_condicao_pagamento numeric)
RETURNS SETOF kovra_ven.condicao_desconto_pedido
LANGUAGE sql STABLE
AS $$
  SELECT d.*
    FROM kovra_ven.condicao_desconto_pedido d
   WHERE (d.codigo_empresa IS NULL OR d.codigo_empresa = p_codigo_empresa)
     AND (d.codigo_representante IS NULL OR d.codigo_representante = p_codigo_representante)
     AND (d.codigo_cliente IS NULL OR d.codigo_cliente = p_codigo_cliente)
     AND (d.id_especie_cobranca IS NULL OR d.id_especie_cobranca = p_especie_cobranca)
     AND (d.sequencial_condicao_pagamento IS NULL OR d.sequencial_condicao_pagamento = p_condicao_pagamento)
   ORDER BY (d.codigo_empresa IS NOT NULL)::int + (d.codigo_representante IS NOT NULL)::int
            + (d.codigo_cliente IS NOT NULL)::int + (d.id_especie_cobranca IS NOT NULL)::int
            + (d.sequencial_condicao_pagamento IS NOT NULL)::int DESC,
            d.id_condicao_desconto_pedido
   LIMIT 1
$$;

-- KOVRA_VEN.PKG_CONDICAO_DESCONTO: one figure of those terms each, 0 when
-- no terms apply.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_condicao_desconto__desconto_promocional(
  p_empresa numeric, p_representante numeric, p_cliente numeric, p_especie numeric, p_condicao numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT desconto_promocional FROM kovra_ven.condicao_desconto_do_pedido($1, $2, $3, $4, $5)), 0)
$$;
CREATE OR REPLACE FUNCTION kovra_ven.pkg_condicao_desconto__desconto_promocional_ate(
  p_empresa numeric, p_representante numeric, p_cliente numeric, p_especie numeric, p_condicao numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT desconto_promocional_ate FROM kovra_ven.condicao_desconto_do_pedido($1, $2, $3, $4, $5)), 0)
$$;
CREATE OR REPLACE FUNCTION kovra_ven.pkg_condicao_desconto__desconto_especial(
  p_empresa numeric, p_representante numeric, p_cliente numeric, p_especie numeric, p_condicao numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT desconto_especial FROM kovra_ven.condicao_desconto_do_pedido($1, $2, $3, $4, $5)), 0)
$$;
CREATE OR REPLACE FUNCTION kovra_ven.pkg_condicao_desconto__desconto_especial_ate(
  p_empresa numeric, p_representante numeric, p_cliente numeric, p_especie numeric, p_condicao numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT desconto_especial_ate FROM kovra_ven.condicao_desconto_do_pedido($1, $2, $3, $4, $5)), 0)
$$;
CREATE OR REPLACE FUNCTION kovra_ven.pkg_condicao_desconto__desconto_financeiro(
  p_empresa numeric, p_representante numeric, p_cliente numeric, p_especie numeric, p_condicao numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT desconto_financeiro FROM kovra_ven.condicao_desconto_do_pedido($1, $2, $3, $4, $5)), 0)
$$;
CREATE OR REPLACE FUNCTION kovra_ven.pkg_condicao_desconto__desconto_financeiro_ate(
  p_empresa numeric, p_representante numeric, p_cliente numeric, p_especie numeric, p_condicao numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT desconto_financeiro_ate FROM kovra_ven.condicao_desconto_do_pedido($1, $2, $3, $4, $5)), 0)
$$;

-- KOVRA_VEN.ITEM_GRUPO_ICMS: the ICMS rules per category and destination
-- region; DESCONTO_SUFRAMA is the discount granted to a SUFRAMA client.
CREATE TABLE IF NOT EXISTS kovra_ven.item_grupo_icms (
  id_item_grupo_icms          numeric(10) NOT NULL CONSTRAINT pk_item_grupo_icms PRIMARY KEY,
  sequencial_categoria_pedido numeric(10) NOT NULL,
  destino                     numeric(5)  NOT NULL,
  desconto_suframa            numeric
);

-- The session user's agent (the order detail proposes it on a new order).
ALTER TABLE kovra_rh.funcionario
  ADD COLUMN IF NOT EXISTS id_entidade numeric(10);
ALTER TABLE kovra_fin.representante
  ADD COLUMN IF NOT EXISTS tipo_agente  varchar(2),
  ADD COLUMN IF NOT EXISTS venda_padrao varchar(2);

---------------------------------------------------------------------------
-- Category and price table of the header
---------------------------------------------------------------------------

-- CATEGORIA_DEFAULT marks the installation's main categories;
-- FATURAMENTO_PRODUTO_FALTA 1: the order invoices missing goods against a
-- return note; UTILIZA_NUMERACAO_NF_RESERVADA 1: the order reserves its
-- invoice number (country 5860).
ALTER TABLE kovra_ven.categoria_pedido
  ADD COLUMN IF NOT EXISTS categoria_default              numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS faturamento_produto_falta      numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS utiliza_numeracao_nf_reservada numeric(1) DEFAULT 0;

-- The categories an agent, and those a client, may order in; "DEFAULT" 1
-- marks the agent's or the client's own default.
CREATE TABLE IF NOT EXISTS kovra_ven.categoria_pedido_representante (
  sequencial_categoria_pedido numeric(10) NOT NULL,
  codigo_representante        numeric(10) NOT NULL,
  "default"                   numeric(1)  DEFAULT 0,
  CONSTRAINT pk_categoria_pedido_repres PRIMARY KEY (sequencial_categoria_pedido, codigo_representante)
);
CREATE TABLE IF NOT EXISTS kovra_ven.categoria_pedido_cliente (
  sequencial_categoria_pedido numeric(10) NOT NULL,
  codigo_cliente              numeric(10) NOT NULL,
  "default"                   numeric(1)  DEFAULT 0,
  CONSTRAINT pk_categoria_pedido_cliente PRIMARY KEY (sequencial_categoria_pedido, codigo_cliente)
);
CREATE TABLE IF NOT EXISTS kovra_ven.categoria_pedido_empresa (
  sequencial_categoria_pedido numeric(10) NOT NULL,
  codigo_empresa              numeric(10) NOT NULL,
  CONSTRAINT pk_categoria_pedido_empresa PRIMARY KEY (sequencial_categoria_pedido, codigo_empresa)
);

-- KOVRA_VEN.OCORRENCIA_TABELA_PRECO: the blocking history of a price table;
-- the latest row ('B' blocked, 'L' released) is its situation.
CREATE TABLE IF NOT EXISTS kovra_ven.ocorrencia_tabela_preco (
  id_ocorrencia_tabela_preco numeric(10)  NOT NULL CONSTRAINT pk_ocorrencia_tabela_preco PRIMARY KEY,
  sequencial_tabela_preco    numeric(10)  NOT NULL,
  data                       timestamp(0) NOT NULL,
  situacao                   varchar(1)   NOT NULL
);
CREATE INDEX IF NOT EXISTS ix_ocorrencia_tabela_preco ON kovra_ven.ocorrencia_tabela_preco (sequencial_tabela_preco, data);

-- The client's own sales region (the order takes it when the client changes).
ALTER TABLE kovra_fin.cliente
  ADD COLUMN IF NOT EXISTS sequencial_regiao_venda numeric(10);
