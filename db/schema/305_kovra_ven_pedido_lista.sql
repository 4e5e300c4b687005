-- What the order list needs besides the order record: the occurrence of a
-- numbered new order, the reserved NF-e numbers, the client's SEFAZ answers
-- and blockings, the audit log, the routing and integration rows of an order,
-- the debts the loading lists check, the agents' own cancellation terms, and
-- the working-day routine of the delivery term.

-- KOVRA_VEN.PARAMETROS: DIAS_CANCELAMENTO_PEDIDO, the days after its delivery
-- (or emission) date at which a pending order is cancelled automatically.
ALTER TABLE kovra_ven.parametros
  ADD COLUMN IF NOT EXISTS dias_cancelamento_pedido numeric(4);

-- The agent's own number of days before the automatic cancellation.
CREATE TABLE IF NOT EXISTS kovra_ven.parametros_excecao_agente_can (
  codigo_representante numeric(10) NOT NULL,
  codigo_empresa       numeric(10) NOT NULL,
  dias_cancelamento    numeric(4),
  CONSTRAINT pk_parametros_excecao_agente_can PRIMARY KEY (codigo_representante, codigo_empresa)
);

-- KOVRA_VEN.OCORRENCIA_PEDIDO: one row per order created while the
-- installation controls order numbering (CONTROLA_NUMERACAO_PEDIDO 1).
CREATE SEQUENCE IF NOT EXISTS kovra_ven.sq_ocorrencia_pedido;
CREATE TABLE IF NOT EXISTS kovra_ven.ocorrencia_pedido (
  id_ocorrencia_pedido   numeric(10) NOT NULL CONSTRAINT pk_ocorrencia_pedido PRIMARY KEY,
  sequencial_pedido      numeric(10) NOT NULL,
  codigo_empresa         numeric(10),
  data_ult_alteracao     timestamp(0),
  status_pedido          numeric(2),
  usuario_ult_alt_pedido varchar(30),
  status_faturamento     numeric(2),
  data_pedido            timestamp(0)
);
CREATE INDEX IF NOT EXISTS ix_ocorrencia_pedido_pedido ON kovra_ven.ocorrencia_pedido (sequencial_pedido);

-- KOVRA_MAT.INUTILIZACAO_NFE: ranges of NF-e numbers kept out of the
-- ordinary numbering; a number reserved for an order is a range of one
-- number carrying the order's key.
CREATE SEQUENCE IF NOT EXISTS kovra_mat.sq_inutilizacao_nfe;
CREATE TABLE IF NOT EXISTS kovra_mat.inutilizacao_nfe (
  id_inutilizacao_nfe numeric(10)  NOT NULL CONSTRAINT pk_inutilizacao_nfe PRIMARY KEY,
  serie               varchar(3)   NOT NULL,
  numero_inicial      numeric(9)   NOT NULL,
  numero_final        numeric(9)   NOT NULL,
  motivo              varchar(255),
  usuario_criacao     varchar(30),
  data_criacao        timestamp(0),
  codigo_empresa      numeric(10),
  sequencial_pedido   numeric(10)
);
CREATE INDEX IF NOT EXISTS ix_inutilizacao_nfe_pedido ON kovra_mat.inutilizacao_nfe (sequencial_pedido);

-- The client's occurrences (an answered SEFAZ check among them) and its
-- blocking history (TIPO_MOTIVO 7: not enabled at SEFAZ).
CREATE SEQUENCE IF NOT EXISTS kovra_fin.sq_ocorrencia_cliente;
CREATE TABLE IF NOT EXISTS kovra_fin.ocorrencia_cliente (
  sequencial_ocorrencia_cliente numeric(10)  NOT NULL CONSTRAINT pk_ocorrencia_cliente PRIMARY KEY,
  codigo_cliente                numeric(10)  NOT NULL,
  data                          timestamp(0),
  tipo_consulta                 char(1),
  tipo_ocorrencia               numeric(2),
  historico                     varchar(200),
  data_criacao                  timestamp(0),
  usuario                       varchar(30),
  nome_arquivo                  varchar(100),
  arquivo                       text
);
CREATE INDEX IF NOT EXISTS ix_ocorrencia_cliente_cliente ON kovra_fin.ocorrencia_cliente (codigo_cliente);
CREATE SEQUENCE IF NOT EXISTS kovra_fin.sq_historico_bloqueio_cliente;
CREATE TABLE IF NOT EXISTS kovra_fin.historico_bloqueio_cliente (
  id_historico_bloqueio numeric(10)  NOT NULL CONSTRAINT pk_historico_bloqueio_cliente PRIMARY KEY,
  data                  timestamp(0),
  motivo                varchar(200),
  tipo                  char(1),
  codigo_cliente        numeric(10)  NOT NULL,
  usuario               varchar(30),
  tipo_motivo           numeric(2)
);
CREATE INDEX IF NOT EXISTS ix_historico_bloqueio_cliente ON kovra_fin.historico_bloqueio_cliente (codigo_cliente);

-- KOVRA.LOG_KOVRA: the audit log.
CREATE TABLE IF NOT EXISTS kovra.log_kovra (
  usuario    varchar(30),
  data       timestamp(0),
  form       varchar(100),
  action     varchar(100),
  observacao varchar(4000)
);

-- The routing system's link of an order and the order's integration row.
CREATE TABLE IF NOT EXISTS kovra_ven.retorno_roteirizador_pedido (
  id_retorno_roteirizador_pedido numeric(10) NOT NULL CONSTRAINT pk_retorno_roteirizador_pedido PRIMARY KEY,
  id_retorno_roteirizador        numeric(10) NOT NULL,
  sequencial_pedido              numeric(10) NOT NULL,
  codigo_empresa                 numeric(10) NOT NULL
);
CREATE TABLE IF NOT EXISTS kovra_ven.pedido_integracao (
  id_pedido_integracao numeric(10) NOT NULL CONSTRAINT pk_pedido_integracao PRIMARY KEY,
  sequencial_pedido    numeric(10) NOT NULL
);

-- The debts the loading lists check: overdue titles by the company that
-- holds them (CODIGO_EMPRESA_LOCAL) and their charge species, and returned
-- post-dated cheques.
ALTER TABLE kovra_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS codigo_empresa_local numeric(10),
  ADD COLUMN IF NOT EXISTS id_especie_cobranca  numeric(10),
  ADD COLUMN IF NOT EXISTS numero_documento     varchar(30);
ALTER TABLE kovra_ven.parametros
  ADD COLUMN IF NOT EXISTS valida_cliente_dev_romaneio numeric(1) DEFAULT 0;
CREATE TABLE IF NOT EXISTS kovra_fin.motivo_devolucao (
  id_motivo_devolucao numeric(10) NOT NULL CONSTRAINT pk_motivo_devolucao PRIMARY KEY,
  descricao           varchar(60)
);
CREATE TABLE IF NOT EXISTS kovra_fin.cheque_pre (
  id_cheque_pre        numeric(10) NOT NULL CONSTRAINT pk_cheque_pre PRIMARY KEY,
  codigo_cliente       numeric(10) NOT NULL,
  codigo_empresa_local numeric(10),
  numero_cheque        numeric(10),
  vencimento           timestamp(0),
  valor                numeric,
  data_baixa           timestamp(0)
);
CREATE TABLE IF NOT EXISTS kovra_fin.movimento_cheque_pre (
  id_movimento_cheque_pre numeric(10) NOT NULL CONSTRAINT pk_movimento_cheque_pre PRIMARY KEY,
  id_cheque_pre           numeric(10) NOT NULL,
  tipo                    numeric(2),
  id_motivo_devolucao     numeric(10)
);

-- KOVRA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO: the first working day on
-- or after p_data for the company. The stand-in's calendar knows no
-- holidays: Saturdays and Sundays move to the next Monday.
CREATE OR REPLACE FUNCTION kovra_fin.pkg_financeiro__vencimento_prorrogado(p_codigo_empresa numeric, p_data timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
  SELECT CASE extract(isodow FROM p_data)
           WHEN 6 THEN date_trunc('day', p_data) + interval '2 days'
           WHEN 7 THEN date_trunc('day', p_data) + interval '1 day'
           ELSE date_trunc('day', p_data)
         END::timestamp
$$;
