-- What the order-item dialog reads and writes beside the order's own rows:
-- the user's commission and criterion rights, the price table's type and
-- blocking history, the agent's product lines, material blockings, product
-- shipping defaults, the commission routine, shipping criteria, export
-- references of an item, and the box and pallet reservations with the
-- stock they point at. Every object may also come from another file.

ALTER TABLE kovra.config_kovra
  ADD COLUMN IF NOT EXISTS utiliza_exportacao numeric(1) DEFAULT 0;

-- The user's rights in the item dialog. MODO_ALTERACAO_COMISSAO: 0 the
-- commission may not go down, 1 it may not go up, anything else no limit;
-- it applies only to users who see the commission (PERMITE_VISUALIZAR_COMISSAO 1).
ALTER TABLE kovra_rh.funcionario
  ADD COLUMN IF NOT EXISTS permite_visualizar_comissao  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS modo_alteracao_comissao      numeric(1),
  ADD COLUMN IF NOT EXISTS permite_desativar_validacao  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS visualiza_criterio_expedicao numeric(1) DEFAULT 0;

-- The item's value as the dialog computed it, stored as given (no scale: a
-- value kept with more places, as for a price table in foreign currency,
-- stays as it is).
ALTER TABLE kovra_ven.item_pedido
  ADD COLUMN IF NOT EXISTS valor_total numeric,
  ADD COLUMN IF NOT EXISTS peso_medio  numeric;

-- Shipping defaults of a product: TIPO_UNIDADE_EXPEDICAO 'U' or 'P',
-- FORMA_EXPEDICAO_PADRAO 'L' reader or 'B' manual, TIPO_CLASSIFICACAO 'CCO'
-- for carcass cuts with a slaughter destination, FORMA_MOVIMENTACAO 'L' when
-- a box's content is its quantity (else a box counts 1).
ALTER TABLE kovra_ven.produto
  ADD COLUMN IF NOT EXISTS tipo_unidade_expedicao        char(1),
  ADD COLUMN IF NOT EXISTS forma_expedicao_padrao        char(1),
  ADD COLUMN IF NOT EXISTS permite_producao_encomenda    numeric(1),
  ADD COLUMN IF NOT EXISTS permite_carregar_producao_dia numeric(1),
  ADD COLUMN IF NOT EXISTS tipo_classificacao            varchar(3),
  ADD COLUMN IF NOT EXISTS forma_movimentacao            char(1),
  ADD COLUMN IF NOT EXISTS tempo_incubacao               numeric(5),
  ADD COLUMN IF NOT EXISTS principal                     numeric(1) DEFAULT 1;

-- SUB_OPERACAO 'EXP': an export category; VENDA_EXPORTACAO_INDIRETA 1: sold
-- through a trading company, its items naming the entry notes they export.
ALTER TABLE kovra_ven.categoria_pedido
  ALTER COLUMN sub_operacao TYPE varchar(3),
  ADD COLUMN IF NOT EXISTS venda_exportacao_indireta numeric(1) DEFAULT 0;

-- KOVRA_VEN.TIPO_TABELA: kinds of price table; PERMITIR_ALTERAR_PRECO 1 lets
-- the user type another price than the table's (null counts as 1).
CREATE TABLE IF NOT EXISTS kovra_ven.tipo_tabela (
  sequencial_tipo_tabela numeric(10) NOT NULL CONSTRAINT pk_tipo_tabela PRIMARY KEY,
  descricao              varchar(60),
  permitir_alterar_preco numeric(1)
);
ALTER TABLE kovra_ven.tabela_preco
  ADD COLUMN IF NOT EXISTS sequencial_tipo_tabela numeric(10);

-- KOVRA_VEN.OCORRENCIA_TABELA_PRECO: blockings and releases of a price
-- table; the newest row (greatest DATA) holds: SITUACAO 'B' blocked.
CREATE TABLE IF NOT EXISTS kovra_ven.ocorrencia_tabela_preco (
  id_ocorrencia_tabela_preco numeric(10) NOT NULL CONSTRAINT pk_ocorrencia_tabela_preco PRIMARY KEY,
  sequencial_tabela_preco    numeric(10) NOT NULL,
  data                       timestamp(0) NOT NULL,
  situacao                   char(1)
);

-- KOVRA_VEN.LINHA_REPRESENTANTE: product lines released to an agent, with
-- the discount the agent may give on them.
CREATE TABLE IF NOT EXISTS kovra_ven.linha_representante (
  sequencial_linha     numeric(10) NOT NULL,
  codigo_representante numeric(10) NOT NULL,
  desconto             numeric     DEFAULT 0,
  CONSTRAINT pk_linha_representante PRIMARY KEY (sequencial_linha, codigo_representante)
);

-- KOVRA_MAT.HISTORICO_BLOQUEIO_MATERIAL: blockings ('B') and releases of a
-- material; the newest row holds.
CREATE TABLE IF NOT EXISTS kovra_mat.historico_bloqueio_material (
  id_historico_bloqueio numeric(10) NOT NULL CONSTRAINT pk_historico_bloqueio_material PRIMARY KEY,
  codigo_material       numeric(10) NOT NULL,
  data                  timestamp(0) NOT NULL,
  tipo                  char(1)     NOT NULL
);

-- Users who may choose an item's shipping mode while the company blocks it.
CREATE TABLE IF NOT EXISTS kovra_ven.usuario_forma_expedicao (
  codigo_empresa numeric(10) NOT NULL,
  usuario        varchar(30) NOT NULL,
  CONSTRAINT pk_usuario_forma_expedicao PRIMARY KEY (codigo_empresa, usuario)
);

-- Returns of an order and the re-invoicing orders made of them.
CREATE TABLE IF NOT EXISTS kovra_ven.devolucao_pedido (
  id_devolucao_pedido numeric(10) NOT NULL CONSTRAINT pk_devolucao_pedido PRIMARY KEY,
  sequencial_pedido   numeric(10) NOT NULL
);
CREATE TABLE IF NOT EXISTS kovra_ven.devolucao_pedido_refaturado (
  id_devolucao_pedido            numeric(10) NOT NULL,
  sequencial_pedido_refaturamento numeric(10)
);

-- Commission of a product by price table; the routine answers null when
-- there is none.
CREATE TABLE IF NOT EXISTS kovra_ven.comissao_tabela_produto (
  sequencial_tabela_preco numeric(10) NOT NULL,
  sequencial_produto      numeric(10) NOT NULL,
  percentual              numeric     NOT NULL,
  CONSTRAINT pk_comissao_tabela_produto PRIMARY KEY (sequencial_tabela_preco, sequencial_produto)
);
-- KOVRA_VEN.PKG_PEDIDO.COMISSAO: the commission percentage of a product sold
-- from a price table in an order; null when none is registered.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_pedido__comissao(
  p_sequencial_pedido numeric, p_sequencial_produto numeric, p_sequencial_tabela_preco numeric)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT c.percentual
    FROM kovra_ven.comissao_tabela_produto c
   WHERE c.sequencial_produto = p_sequencial_produto
     AND c.sequencial_tabela_preco = coalesce(p_sequencial_tabela_preco,
           (SELECT p.sequencial_tabela_preco FROM kovra_ven.pedido p WHERE p.sequencial_pedido = p_sequencial_pedido))
$$;

-- KOVRA_VEN.COMPOSICAO: the units a composed product is made of.
CREATE TABLE IF NOT EXISTS kovra_ven.composicao (
  id_composicao      numeric(10) NOT NULL CONSTRAINT pk_composicao PRIMARY KEY,
  sequencial_produto numeric(10) NOT NULL,
  quantidade         numeric     NOT NULL
);

-- KOVRA_VEN.CRITERIO_EXPEDICAO: which stock may serve an item: a production
-- ('P') or validity ('V') date window, or a lot ('L'), each with a quantity.
-- AUTOMATICO 1: made for a FIFO campaign, not changed by the user.
CREATE SEQUENCE IF NOT EXISTS kovra_ven.sq_criterio_expedicao;
CREATE TABLE IF NOT EXISTS kovra_ven.criterio_expedicao (
  id_criterio_expedicao  numeric(10) NOT NULL CONSTRAINT pk_criterio_expedicao PRIMARY KEY,
  sequencial_item_pedido numeric(10) NOT NULL,
  data_inicial           timestamp(0),
  data_final             timestamp(0),
  quantidade             numeric,
  usuario_criacao        varchar(30),
  numero_lote            varchar(30),
  criterio               char(1),
  automatico             numeric(1) DEFAULT 0
);

-- KOVRA_VEN.ITEM_PEDIDO_EXPORTACAO: the entry notes whose goods an item of
-- an indirect export order exports, with the export registration (R.E.).
CREATE SEQUENCE IF NOT EXISTS kovra_ven.sq_item_pedido_exportacao;
CREATE TABLE IF NOT EXISTS kovra_ven.item_pedido_exportacao (
  id_item_pedido_exportacao numeric(10) NOT NULL CONSTRAINT pk_item_pedido_exportacao PRIMARY KEY,
  sequencial_item_pedido    numeric(10) NOT NULL,
  sequencial_nota_entrada   numeric(10),
  codigo_material           numeric(10),
  quantidade_exportada      numeric,
  numero_re                 varchar(30)
);

-- Cold-store stock: chambers, storage addresses, pallets and boxes.
CREATE TABLE IF NOT EXISTS kovra_mat.camara (
  id_camara            numeric(10) NOT NULL CONSTRAINT pk_camara PRIMARY KEY,
  codigo_almoxarifado  numeric(10),
  descricao            varchar(60),
  nao_disponivel_venda numeric(1) DEFAULT 0
);
CREATE TABLE IF NOT EXISTS kovra_mat.endereco_almoxarifado (
  id_endereco_almoxarifado numeric(10) NOT NULL CONSTRAINT pk_endereco_almoxarifado PRIMARY KEY,
  id_camara                numeric(10),
  descricao                varchar(60)
);
CREATE TABLE IF NOT EXISTS kovra_pcp.pallet (
  id_pallet                numeric(10) NOT NULL CONSTRAINT pk_pallet PRIMARY KEY,
  id_endereco_almoxarifado numeric(10),
  situacao                 char(1)
);
CREATE TABLE IF NOT EXISTS kovra_pcp.lote_entrada (
  id_lote_entrada          numeric(10) NOT NULL CONSTRAINT pk_lote_entrada PRIMARY KEY,
  numero_caixa             varchar(30),
  sequencial_produto       numeric(10),
  id_pallet                numeric(10),
  id_endereco_almoxarifado numeric(10),
  quantidade               numeric,
  data_impressa            timestamp(0),
  data_etiqueta            timestamp(0),
  data_producao            timestamp(0),
  data_validade            timestamp(0),
  expedido                 numeric(1) DEFAULT 0,
  cancelado                numeric(1) DEFAULT 0
);

-- Reservations of whole pallets (with the quantity reserved of each) and of
-- single boxes for an order item; keys given by the database.
CREATE TABLE IF NOT EXISTS kovra_ven.item_reserva_pallet (
  id_item_reserva_pallet    bigint GENERATED BY DEFAULT AS IDENTITY CONSTRAINT pk_item_reserva_pallet PRIMARY KEY,
  sequencial_item_pedido    numeric(10) NOT NULL,
  id_pallet                 numeric(10) NOT NULL,
  data_reserva              timestamp(0),
  usuario_reserva           varchar(30),
  id_lote_separacao_leitura numeric(10),
  data_cancelamento         timestamp(0),
  usuario_cancelamento      varchar(30),
  quantidade_reservada      numeric
);
CREATE TABLE IF NOT EXISTS kovra_ven.item_reserva_caixa (
  id_item_reserva_caixa     bigint GENERATED BY DEFAULT AS IDENTITY CONSTRAINT pk_item_reserva_caixa PRIMARY KEY,
  sequencial_item_pedido    numeric(10) NOT NULL,
  id_lote_entrada           numeric(10) NOT NULL,
  data_reserva              timestamp(0),
  usuario_reserva           varchar(30),
  id_lote_separacao_leitura numeric(10),
  data_cancelamento         timestamp(0),
  usuario_cancelamento      varchar(30)
);

-- KOVRA_MAT.UNIDADE_MEDIDA: units of measure and their descriptions.
CREATE TABLE IF NOT EXISTS kovra_mat.unidade_medida (
  codigo_unidade_medida varchar(3)  NOT NULL CONSTRAINT pk_unidade_medida PRIMARY KEY,
  descricao             varchar(60)
);

-- The company's separation chamber, whose stock is never offered for reservation.
ALTER TABLE kovra_ven.parametros
  ADD COLUMN IF NOT EXISTS id_camara_separacao numeric(10);

-- Separation occurrences of a pallet; one without reversal (DATA_ESTORNO
-- null) keeps the pallet out of reservations.
CREATE TABLE IF NOT EXISTS kovra_ven.lote_separacao_ocorrencia (
  id_lote_separacao_ocorrencia numeric(10) NOT NULL CONSTRAINT pk_lote_separacao_ocorrencia PRIMARY KEY,
  id_pallet                    numeric(10),
  data_estorno                 timestamp(0)
);
