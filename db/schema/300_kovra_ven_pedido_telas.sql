-- The order record as the order screens use it: every column of the order
-- header and item, the registers the order list joins (price tables, loading
-- lists, client situations, states, sections, ports, currency indexes,
-- electronic invoices, charge species of clients and agents), the company
-- parameters, configuration and user rights the screens read, and the routine
-- that tells whether a charge species may pay under a payment condition.
--
-- Amounts, prices, quantities, weights and percentages of the order are
-- numeric without a scale: the screens round and truncate them in code, and a
-- scaled column would round first.

---------------------------------------------------------------------------
-- Configuration, company parameters, rights
---------------------------------------------------------------------------

-- KOVRA.CONFIG_KOVRA, columns of the order screens. FORMA_FATURAMENTO 'R':
-- invoicing by loading list; VERSAO_ESTOQUE_COMERCIAL 1 or 2 chooses the
-- commercial stock routine; VALOR_UNITARIO_TABELA_PRECO 'T': the table price
-- of an item comes from KOVRA_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA.
ALTER TABLE kovra.config_kovra
  ADD COLUMN IF NOT EXISTS gerar_romaneio_pedido       numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS forma_faturamento           varchar(1),
  ADD COLUMN IF NOT EXISTS versao_estoque_comercial    numeric(1)  DEFAULT 1,
  ADD COLUMN IF NOT EXISTS valor_unitario_tabela_preco varchar(1),
  ADD COLUMN IF NOT EXISTS utiliza_comissao_pedido     numeric(1)  DEFAULT 0;

-- KOVRA_VEN.PARAMETROS, the company's sales parameters read by the order
-- screens. FILTRO_DIGITACAO_PEDIDO 'R' offers and checks clients and agents
-- by sales region, 'E' by sales team; FILTRO_CATEGORIA_PEDIDO 0 to 3 chooses
-- whose categories an order offers; TIPO_NOME_CLIENTE 'R' names clients by
-- company name, anything else by trade name; SQ_PEDIDO names the sequence of
-- the company's order keys (null: KOVRA_VEN.SQ_PEDIDO); TIPO_DIAS_MAXIMO_ENTREGA
-- 'C' calendar days, 'U' working days; MODELO_IMPRESSAO_PEDIDO 'B' fixes the
-- order print model; EXPEDICAO_MANUAL_SIMPLIFICADA 1: items are shipped by
-- hand only.
ALTER TABLE kovra_ven.parametros
  ADD COLUMN IF NOT EXISTS filtro_digitacao_pedido      varchar(1)  DEFAULT 'R',
  ADD COLUMN IF NOT EXISTS filtro_categoria_pedido      numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS tipo_nome_cliente            varchar(1)  DEFAULT 'F',
  ADD COLUMN IF NOT EXISTS sq_pedido                    varchar(61),
  ADD COLUMN IF NOT EXISTS frete_padrao                 numeric(2),
  ADD COLUMN IF NOT EXISTS corte_automatico_pedido      numeric(1),
  ADD COLUMN IF NOT EXISTS bloqueia_forma_expedicao     numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS modelo_impressao_pedido      varchar(1),
  ADD COLUMN IF NOT EXISTS utiliza_ordem_carregamento   numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS utiliza_limite_credito_rpl   numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS consulta_sintegra            numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS consulta_sintegra_marchant   numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS utiliza_frete_pedido         numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS dias_maximo_entrega          numeric(4),
  ADD COLUMN IF NOT EXISTS tipo_dias_maximo_entrega     varchar(1),
  ADD COLUMN IF NOT EXISTS tabela_preco_descentralizada numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS validar_tipo_frete_romaneio  numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS valida_cliente_dev_romaneio  numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS altera_comissao_item_pedido  numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS layout_exportacao_dados      numeric(2),
  ADD COLUMN IF NOT EXISTS emitir_alerta_pedido_pendente numeric(1),
  ADD COLUMN IF NOT EXISTS emitir_alert_pedido_dt_futura numeric(1),
  ADD COLUMN IF NOT EXISTS cancelar_aut_pedidos         numeric(1),
  ADD COLUMN IF NOT EXISTS busca_especie_cobranca_venda numeric(1),
  ADD COLUMN IF NOT EXISTS ped_exibir_obs_corpo         numeric(1),
  ADD COLUMN IF NOT EXISTS ped_exibir_obs_faturamento   numeric(1),
  ADD COLUMN IF NOT EXISTS utiliza_estoque_reservado    numeric(1),
  ADD COLUMN IF NOT EXISTS id_especie_cobranca_padrao   numeric(10),
  ADD COLUMN IF NOT EXISTS item_pedido_abaixo_tabela    numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS validar_duplicidade_pedido   numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS habilita_criterio_faturamento numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS almoxarifado_padrao          numeric(10),
  ADD COLUMN IF NOT EXISTS ativar_controle_anali_credito numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS expedicao_manual_simplificada numeric(1) DEFAULT 0;

-- KOVRA_PCP.PARAMETROS: production parameters of a company;
-- UTILIZA_PRODUCAO_ENCOMENDA 1: it produces to order.
CREATE TABLE IF NOT EXISTS kovra_pcp.parametros (
  codigo_empresa numeric(10) NOT NULL CONSTRAINT pk_pcp_parametros PRIMARY KEY
                 CONSTRAINT fk_pcp_parametros_empresa REFERENCES kovra_fis.empresa
);
ALTER TABLE kovra_pcp.parametros ADD COLUMN IF NOT EXISTS utiliza_producao_encomenda numeric(1) DEFAULT 0;

-- Order rights of a user (1 grants) and the entity an agent user sells as.
ALTER TABLE kovra_rh.funcionario
  ADD COLUMN IF NOT EXISTS id_entidade                   numeric(10),
  ADD COLUMN IF NOT EXISTS permite_gerar_rom_tela_pedido numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS visualiza_frete_pedido        numeric(1) DEFAULT 0;

-- A team member who sees every order of the team (1), else only his own.
ALTER TABLE kovra_ven.equipe_venda_usuario
  ADD COLUMN IF NOT EXISTS visualiza_pedido_equipe numeric(1) DEFAULT 0;

---------------------------------------------------------------------------
-- Registers the order header refers to
---------------------------------------------------------------------------

-- KOVRA_MAT.ESTADO: the states; CODIGO_REGIAO_UF is the state's fiscal
-- region, the destination of the ICMS groups.
CREATE TABLE kovra_mat.estado (
  uf               char(2)     NOT NULL CONSTRAINT pk_estado PRIMARY KEY,
  descricao        varchar(60) NOT NULL,
  codigo_regiao_uf numeric(5)
);

-- The entity's city.
ALTER TABLE kovra_ven.entidade ADD COLUMN IF NOT EXISTS cidade varchar(60);

-- KOVRA_FIN.SITUACAO_CLIENTE: the client's commercial situation.
CREATE TABLE kovra_fin.situacao_cliente (
  sequencial_situacao_cliente numeric(10) NOT NULL CONSTRAINT pk_situacao_cliente PRIMARY KEY,
  descricao                   varchar(60) NOT NULL
);

-- KOVRA_FIN.CONDICAO_SITUACAO: the payment conditions a client situation allows.
CREATE TABLE kovra_fin.condicao_situacao (
  sequencial_situacao_cliente   numeric(10) NOT NULL CONSTRAINT fk_condicao_situacao_situacao
                                REFERENCES kovra_fin.situacao_cliente,
  sequencial_condicao_pagamento numeric(10) NOT NULL CONSTRAINT fk_condicao_situacao_condicao
                                REFERENCES kovra_ven.condicao_pagamento,
  CONSTRAINT pk_condicao_situacao PRIMARY KEY (sequencial_situacao_cliente, sequencial_condicao_pagamento)
);

-- KOVRA_FIN.SETOR_VENDA: sales sectors; a region belongs to one.
CREATE TABLE kovra_fin.setor_venda (
  sequencial_setor_venda numeric(10) NOT NULL CONSTRAINT pk_setor_venda PRIMARY KEY,
  descricao              varchar(60) NOT NULL
);
ALTER TABLE kovra_fin.regiao_venda
  ADD COLUMN IF NOT EXISTS sequencial_setor_venda numeric(10)
      CONSTRAINT fk_regiao_venda_setor REFERENCES kovra_fin.setor_venda;

-- KOVRA_FIN.INDICE: currency indexes; a price table is priced in one.
-- KOVRA_FIN.INDICE_COTACAO: the index's value in the national currency per day.
CREATE TABLE kovra_fin.indice (
  codigo_indice numeric(5)  NOT NULL CONSTRAINT pk_indice PRIMARY KEY,
  descricao     varchar(60) NOT NULL,
  cifra         varchar(5)
);
CREATE TABLE kovra_fin.indice_cotacao (
  codigo_indice numeric(5)   NOT NULL CONSTRAINT fk_indice_cotacao_indice REFERENCES kovra_fin.indice,
  data          timestamp(0) NOT NULL,
  valor         numeric      NOT NULL,
  CONSTRAINT pk_indice_cotacao PRIMARY KEY (codigo_indice, data)
);

-- KOVRA_VEN.SECAO_COMERCIAL: commercial sections of clients (a client's
-- sections in SECAO_COMERCIAL_CLIENTE, each with its price table).
CREATE TABLE kovra_ven.secao_comercial (
  id_secao_comercial numeric(10) NOT NULL CONSTRAINT pk_secao_comercial PRIMARY KEY,
  descricao          varchar(60) NOT NULL
);

-- KOVRA_VEN.PORTO: ports of origin of export orders.
CREATE TABLE kovra_ven.porto (
  sequencial_porto numeric(10) NOT NULL CONSTRAINT pk_porto PRIMARY KEY,
  descricao        varchar(60) NOT NULL
);

-- KOVRA_VEN.MOTIVO_CANCELAMENTO: reasons an order is cancelled.
CREATE TABLE kovra_ven.motivo_cancelamento (
  sequencial_motivo_cancelamento numeric(10) NOT NULL CONSTRAINT pk_motivo_cancelamento PRIMARY KEY,
  descricao                      varchar(100) NOT NULL
);

-- KOVRA_FIS.MODELO_DOCUMENTO_EFD: fiscal document models (CODIGO '55' NF-e,
-- '65' NFC-e ...).
CREATE TABLE kovra_fis.modelo_documento_efd (
  id_modelo_documento_efd numeric(10) NOT NULL CONSTRAINT pk_modelo_documento_efd PRIMARY KEY,
  codigo                  varchar(3)  NOT NULL,
  descricao               varchar(100)
);

-- Order categories: flags of the order rules. NECESSITA_APROVACAO 'S': an
-- item priced above the maximum goes for approval; TOLERANCIA percent of the
-- credit limit granted on top of it; CONSULTA_SIT_CLIENTE_SEFAZ null reads as 1.
ALTER TABLE kovra_ven.categoria_pedido
  ADD COLUMN IF NOT EXISTS tolerancia                    numeric,
  ADD COLUMN IF NOT EXISTS utiliza_cota_estoque          numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS bloqueio_por_limite           numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS necessita_aprovacao           varchar(1) DEFAULT 'N',
  ADD COLUMN IF NOT EXISTS permite_distribuir_pedido     numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS gerar_nota_remessa            numeric(1),
  ADD COLUMN IF NOT EXISTS informar_qtde_aux_mov_estoque numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS sub_operacao                  varchar(2),
  ADD COLUMN IF NOT EXISTS consulta_sit_cliente_sefaz    numeric(1),
  ADD COLUMN IF NOT EXISTS retorno_benef_terceiro        numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS codigo_objeto_custo           numeric(10),
  ADD COLUMN IF NOT EXISTS id_modelo_documento_efd       numeric(10)
      CONSTRAINT fk_categoria_pedido_modelo REFERENCES kovra_fis.modelo_documento_efd;

-- Clients: address, situation and default price table.
ALTER TABLE kovra_fin.cliente
  ADD COLUMN IF NOT EXISTS endereco                    varchar(100),
  ADD COLUMN IF NOT EXISTS numero                      varchar(10),
  ADD COLUMN IF NOT EXISTS bairro                      varchar(60),
  ADD COLUMN IF NOT EXISTS sequencial_situacao_cliente numeric(10)
      CONSTRAINT fk_cliente_situacao REFERENCES kovra_fin.situacao_cliente,
  ADD COLUMN IF NOT EXISTS tabela_cliente              numeric(10);

-- KOVRA_FIN.ESPECIE_COBRANCA, columns of the order screens. TIPO 'CT' is
-- card payment; with VALIDA_MINIMO_PARCELAS 1 an instalment may not be below
-- VALOR_MINIMO_PARCELA.
ALTER TABLE kovra_fin.especie_cobranca
  ADD COLUMN IF NOT EXISTS tipo                     varchar(2),
  ADD COLUMN IF NOT EXISTS valida_minimo_parcelas   numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS valor_minimo_parcela     numeric,
  ADD COLUMN IF NOT EXISTS id_auto_texto_integracao numeric(10);

-- The charge species an agent may sell with, with the agent's minimum order
-- value for each; the species a client pays with (PADRAO 1 the default one).
CREATE TABLE kovra_fin.especie_cobranca_repres (
  codigo_representante numeric(10) NOT NULL CONSTRAINT fk_especie_cob_repres_repres REFERENCES kovra_fin.representante,
  id_especie_cobranca  numeric(10) NOT NULL CONSTRAINT fk_especie_cob_repres_especie REFERENCES kovra_fin.especie_cobranca,
  pedido_minimo        numeric,
  CONSTRAINT pk_especie_cobranca_repres PRIMARY KEY (codigo_representante, id_especie_cobranca)
);
CREATE TABLE kovra_fin.especie_cobranca_cliente (
  codigo_cliente      numeric(10) NOT NULL CONSTRAINT fk_especie_cob_cliente_cliente REFERENCES kovra_fin.cliente,
  id_especie_cobranca numeric(10) NOT NULL CONSTRAINT fk_especie_cob_cliente_especie REFERENCES kovra_fin.especie_cobranca,
  padrao              numeric(1)  DEFAULT 0,
  CONSTRAINT pk_especie_cobranca_cliente PRIMARY KEY (codigo_cliente, id_especie_cobranca)
);

-- KOVRA_FIN.ESPECIE_COBRANCA_CONDICAO: a species with rows here pays only
-- under the payment conditions listed; a species without rows pays under any.
CREATE TABLE kovra_fin.especie_cobranca_condicao (
  id_especie_cobranca           numeric(10) NOT NULL CONSTRAINT fk_especie_cob_cond_especie REFERENCES kovra_fin.especie_cobranca,
  sequencial_condicao_pagamento numeric(10) NOT NULL CONSTRAINT fk_especie_cob_cond_condicao REFERENCES kovra_ven.condicao_pagamento,
  CONSTRAINT pk_especie_cobranca_condicao PRIMARY KEY (id_especie_cobranca, sequencial_condicao_pagamento)
);

-- KOVRA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(species,
-- condition): 1 when the species may pay under the condition (no condition
-- given, or the species lists none, or it lists this one), else 0.
CREATE OR REPLACE FUNCTION kovra_fin.pkg_especie_cobranca__especie_cobranca_permitida(
  p_id_especie_cobranca numeric, p_sequencial_condicao_pagamento numeric)
RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
AS $$
  SELECT CASE
           WHEN coalesce(p_sequencial_condicao_pagamento, 0) = 0 THEN 1
           WHEN NOT EXISTS (SELECT 1 FROM kovra_fin.especie_cobranca_condicao c
                             WHERE c.id_especie_cobranca = p_id_especie_cobranca) THEN 1
           WHEN EXISTS (SELECT 1 FROM kovra_fin.especie_cobranca_condicao c
                         WHERE c.id_especie_cobranca = p_id_especie_cobranca
                           AND c.sequencial_condicao_pagamento = p_sequencial_condicao_pagamento) THEN 1
           ELSE 0
         END::numeric
$$;

-- KOVRA_VEN.TABELA_PRECO: price tables. NUMERO_TABELA is the number users
-- type (text); TIPO_PRECO 'UN' one price for any payment condition, 'CA' the
-- conditions listed in TABELA_PRECO_CONDICAO, 'CO' a price per condition in
-- ITEM_PRECO; TIPO_QTDE_NEGOCIADA 'P' the quantity is negotiated per order
-- (mix of products), 'I' per item; VARIACAO_UNIDADE_VENDIDA 1: the price
-- depends on the quantity sold; CODIGO_INDICE the currency the table is
-- priced in; SEQUENCIAL_TABELA_PRECO_BASE the base table whose prices are
-- this table's floor (null: none).
CREATE SEQUENCE kovra_ven.sq_tabela_preco;
CREATE TABLE kovra_ven.tabela_preco (
  sequencial_tabela_preco      numeric(10) NOT NULL CONSTRAINT pk_tabela_preco PRIMARY KEY,
  numero_tabela                varchar(10) NOT NULL,
  descricao                    varchar(60) NOT NULL,
  codigo_empresa               numeric(10) CONSTRAINT fk_tabela_preco_empresa REFERENCES kovra_fis.empresa,
  tipo_preco                   varchar(2)  NOT NULL DEFAULT 'UN'
                               CONSTRAINT ck_tabela_preco_tipo CHECK (tipo_preco IN ('UN', 'CA', 'CO')),
  tipo_qtde_negociada          varchar(1),
  variacao_unidade_vendida     numeric(1)  DEFAULT 0,
  codigo_indice                numeric(5)  CONSTRAINT fk_tabela_preco_indice REFERENCES kovra_fin.indice,
  sequencial_tabela_preco_base numeric(10) CONSTRAINT fk_tabela_preco_base REFERENCES kovra_ven.tabela_preco,
  cancelado                    numeric(1)  DEFAULT 0
);
CREATE INDEX ix_tabela_preco_numero ON kovra_ven.tabela_preco (numero_tabela);

-- The payment conditions of a table of type 'CA'; the tables an agent and a
-- client may use.
CREATE TABLE kovra_ven.tabela_preco_condicao (
  sequencial_tabela_preco       numeric(10) NOT NULL CONSTRAINT fk_tabela_preco_cond_tabela REFERENCES kovra_ven.tabela_preco,
  sequencial_condicao_pagamento numeric(10) NOT NULL CONSTRAINT fk_tabela_preco_cond_condicao REFERENCES kovra_ven.condicao_pagamento,
  acrescimo                     numeric,
  precisao                      numeric(2),
  limite_desconto               numeric,
  CONSTRAINT pk_tabela_preco_condicao PRIMARY KEY (sequencial_tabela_preco, sequencial_condicao_pagamento)
);
CREATE TABLE kovra_ven.tabela_preco_representante (
  sequencial_tabela_preco numeric(10) NOT NULL CONSTRAINT fk_tabela_preco_repres_tabela REFERENCES kovra_ven.tabela_preco,
  codigo_representante    numeric(10) NOT NULL CONSTRAINT fk_tabela_preco_repres_repres REFERENCES kovra_fin.representante,
  CONSTRAINT pk_tabela_preco_representante PRIMARY KEY (sequencial_tabela_preco, codigo_representante)
);
CREATE TABLE kovra_fin.cliente_tabela_preco (
  codigo_cliente          numeric(10) NOT NULL CONSTRAINT fk_cliente_tabela_cliente REFERENCES kovra_fin.cliente,
  sequencial_tabela_preco numeric(10) NOT NULL CONSTRAINT fk_cliente_tabela_tabela REFERENCES kovra_ven.tabela_preco,
  padrao                  numeric(1)  DEFAULT 0,
  CONSTRAINT pk_cliente_tabela_preco PRIMARY KEY (codigo_cliente, sequencial_tabela_preco)
);

-- KOVRA_VEN.ROMANEIO: loading lists. EXPEDIDO 1 once the list was sent to
-- expedition; a list with a NUMERO_LACRE (seal) is closed.
CREATE SEQUENCE kovra_ven.sq_romaneio;
CREATE TABLE kovra_ven.romaneio (
  sequencial_romaneio     numeric(10)  NOT NULL CONSTRAINT pk_romaneio PRIMARY KEY,
  codigo_empresa          numeric(10)  NOT NULL CONSTRAINT fk_romaneio_empresa REFERENCES kovra_fis.empresa,
  data                    timestamp(0) NOT NULL,
  data_saida              timestamp(0),
  sequencial_regiao_venda numeric(10)  CONSTRAINT fk_romaneio_regiao REFERENCES kovra_fin.regiao_venda,
  usuario_visto           varchar(30),
  codigo_objeto_custo     numeric(10),
  codigo_modalidade_frete numeric(2),
  expedido                numeric(1)   DEFAULT 0,
  observacoes             varchar(4000),
  numero_lacre            varchar(30)
);

---------------------------------------------------------------------------
-- The order header
---------------------------------------------------------------------------

ALTER TABLE kovra_ven.pedido
  ALTER COLUMN valor_frete TYPE numeric,
  ALTER COLUMN comissao TYPE numeric,
  ALTER COLUMN desconto_promocional TYPE numeric,
  ALTER COLUMN desconto_concedido TYPE numeric,
  ALTER COLUMN desconto_especial TYPE numeric,
  ALTER COLUMN desconto_duplicata TYPE numeric;

ALTER TABLE kovra_ven.pedido
  ADD COLUMN IF NOT EXISTS codigo_empresa_movido          numeric(10),
  ADD COLUMN IF NOT EXISTS situacao_movido                char(1),
  ADD COLUMN IF NOT EXISTS data_chegada                   timestamp(0),
  ADD COLUMN IF NOT EXISTS hora_chegada                   varchar(8),
  ADD COLUMN IF NOT EXISTS data_embarque                  timestamp(0),
  ADD COLUMN IF NOT EXISTS data_aprovacao                 timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_aprovacao              varchar(30),
  ADD COLUMN IF NOT EXISTS usuario_alteracao              varchar(30),
  ADD COLUMN IF NOT EXISTS usuario_cancelamento           varchar(30),
  ADD COLUMN IF NOT EXISTS sequencial_motivo_cancelamento numeric(10)
      CONSTRAINT fk_pedido_motivo_cancelamento REFERENCES kovra_ven.motivo_cancelamento,
  ADD COLUMN IF NOT EXISTS codigo_cliente_remessa         numeric(10)
      CONSTRAINT fk_pedido_cliente_remessa REFERENCES kovra_fin.cliente,
  ADD COLUMN IF NOT EXISTS sequencial_tabela_preco        numeric(10)
      CONSTRAINT fk_pedido_tabela_preco REFERENCES kovra_ven.tabela_preco,
  ADD COLUMN IF NOT EXISTS id_secao_comercial             numeric(10)
      CONSTRAINT fk_pedido_secao_comercial REFERENCES kovra_ven.secao_comercial,
  ADD COLUMN IF NOT EXISTS codigo_indice                  numeric(5),
  ADD COLUMN IF NOT EXISTS condicao_desconto_valor        numeric,
  ADD COLUMN IF NOT EXISTS condicao_desconto_acrescer     numeric(1),
  ADD COLUMN IF NOT EXISTS codigo_modalidade_frete        numeric(2),
  ADD COLUMN IF NOT EXISTS cobrar_frete_venda             numeric(1),
  ADD COLUMN IF NOT EXISTS percentual_frete               numeric,
  ADD COLUMN IF NOT EXISTS valor_seguro                   numeric,
  ADD COLUMN IF NOT EXISTS sequencial_romaneio            numeric(10)
      CONSTRAINT fk_pedido_romaneio REFERENCES kovra_ven.romaneio,
  ADD COLUMN IF NOT EXISTS ordem_carregamento             numeric(5)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS usuario_inclusao_romaneio      varchar(30),
  ADD COLUMN IF NOT EXISTS data_inclusao_romaneio         timestamp(0),
  ADD COLUMN IF NOT EXISTS sequencial_local_entrega       numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_porto               numeric(10)
      CONSTRAINT fk_pedido_porto REFERENCES kovra_ven.porto,
  ADD COLUMN IF NOT EXISTS situacao_sefaz_remessa         char(1),
  ADD COLUMN IF NOT EXISTS situacao_sefaz_expedicao       char(1),
  ADD COLUMN IF NOT EXISTS situacao_sefaz_faturamento     char(1),
  ADD COLUMN IF NOT EXISTS serie_reservado_nota           varchar(3),
  ADD COLUMN IF NOT EXISTS numero_reservado_nota          numeric(9),
  ADD COLUMN IF NOT EXISTS nota_devolucao                 numeric(10)
      CONSTRAINT fk_pedido_nota_devolucao REFERENCES kovra_mat.nota_entrada,
  ADD COLUMN IF NOT EXISTS quantidade_prevista            numeric,
  ADD COLUMN IF NOT EXISTS situacao_producao              varchar(2),
  ADD COLUMN IF NOT EXISTS distribuicao_rede              numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS distribuir_pedido_filho        numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS sequencial_pedido_origem       numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_pedido_principal    numeric(10),
  ADD COLUMN IF NOT EXISTS pedido_plataforma              numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS id_contrato                    numeric(10),
  ADD COLUMN IF NOT EXISTS reentrega                      numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS revalidar_pedido               numeric(1),
  ADD COLUMN IF NOT EXISTS observacao_nota                varchar(4000),
  ADD COLUMN IF NOT EXISTS observacao_corpo_nota          varchar(4000),
  ADD COLUMN IF NOT EXISTS observacao_certificado         varchar(4000),
  ADD COLUMN IF NOT EXISTS observacao_frete               varchar(4000),
  ADD COLUMN IF NOT EXISTS observacao_pedido              varchar(4000),
  ADD COLUMN IF NOT EXISTS observacao_nota_remessa        varchar(4000),
  ADD COLUMN IF NOT EXISTS obs_cont                       varchar(100),
  ADD COLUMN IF NOT EXISTS forma_pedido                   varchar(10),
  ADD COLUMN IF NOT EXISTS preferencia_faturamento        varchar(10),
  ADD COLUMN IF NOT EXISTS codigo_natureza_operacao       numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_natureza_remessa        numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_cota                numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_redespacho          numeric(10),
  -- Carried unchanged by the order list.
  ADD COLUMN IF NOT EXISTS sequencial_transportadora      numeric(10),
  ADD COLUMN IF NOT EXISTS valor                          numeric,
  ADD COLUMN IF NOT EXISTS percentual_faturamento         numeric,
  ADD COLUMN IF NOT EXISTS percentual_recebimento         numeric,
  ADD COLUMN IF NOT EXISTS sequencial_fatura              numeric(10),
  ADD COLUMN IF NOT EXISTS impresso                       numeric(1),
  ADD COLUMN IF NOT EXISTS data_agendamento               timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_agendamento            varchar(30),
  ADD COLUMN IF NOT EXISTS motivo_agendamento             varchar(200),
  ADD COLUMN IF NOT EXISTS codigo_erro                    varchar(30),
  ADD COLUMN IF NOT EXISTS hora_inicial                   varchar(8),
  ADD COLUMN IF NOT EXISTS hora_final                     varchar(8),
  ADD COLUMN IF NOT EXISTS reimprimir_nota                numeric(1),
  ADD COLUMN IF NOT EXISTS data_impressao_nota            timestamp(0),
  ADD COLUMN IF NOT EXISTS motivo_pendencia               varchar(200),
  ADD COLUMN IF NOT EXISTS id_movimento_cheque            numeric(10),
  ADD COLUMN IF NOT EXISTS formato_troca                  varchar(10),
  ADD COLUMN IF NOT EXISTS id_cheque_troca                numeric(10),
  ADD COLUMN IF NOT EXISTS data_vencimento                timestamp(0),
  ADD COLUMN IF NOT EXISTS id_safra_cultura               numeric(10),
  ADD COLUMN IF NOT EXISTS id_tipo_faturamento            numeric(10),
  ADD COLUMN IF NOT EXISTS id_propriedade_rural           numeric(10),
  ADD COLUMN IF NOT EXISTS quantidade_itens               numeric,
  ADD COLUMN IF NOT EXISTS entrega_imediata               numeric(1),
  ADD COLUMN IF NOT EXISTS valor_negociado                numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa_transferencia   numeric(10),
  ADD COLUMN IF NOT EXISTS margem_pedido                  numeric,
  ADD COLUMN IF NOT EXISTS expedido                       numeric(1),
  ADD COLUMN IF NOT EXISTS bk_usuario_aprovacao           varchar(30),
  ADD COLUMN IF NOT EXISTS bk_usuario_cancelamento        varchar(30),
  ADD COLUMN IF NOT EXISTS abatimento_titulo              numeric,
  ADD COLUMN IF NOT EXISTS despesa_adicional              numeric,
  ADD COLUMN IF NOT EXISTS abatimento_titulo_devolucao    numeric,
  ADD COLUMN IF NOT EXISTS numero_pedido_afv              varchar(30),
  ADD COLUMN IF NOT EXISTS sequencial_romaneio_anterior   numeric(10),
  ADD COLUMN IF NOT EXISTS caixa_postal                   varchar(20),
  ADD COLUMN IF NOT EXISTS aceita_pedido_parcial          numeric(1),
  ADD COLUMN IF NOT EXISTS sequencial_romaneio_antecipado numeric(10),
  ADD COLUMN IF NOT EXISTS destaca_frete_seguro_nota_exp  numeric(1),
  ADD COLUMN IF NOT EXISTS codigo_empresa_destino         numeric(10),
  ADD COLUMN IF NOT EXISTS data_destino                   timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_destino                varchar(30);

ALTER TABLE kovra_ven.pedido
  ADD CONSTRAINT fk_pedido_especie_cobranca FOREIGN KEY (id_especie_cobranca) REFERENCES kovra_fin.especie_cobranca;

CREATE INDEX ix_pedido_romaneio ON kovra_ven.pedido (sequencial_romaneio);
CREATE INDEX ix_pedido_origem ON kovra_ven.pedido (sequencial_pedido_origem);

INSERT INTO kovra.erro_mensagem (restricao, mensagem) VALUES
  ('fk_pedido_tabela_preco', 'Tabela de preço não cadastrada.'),
  ('fk_pedido_especie_cobranca', 'Espécie de cobrança não cadastrada.'),
  ('fk_pedido_romaneio', 'Romaneio não cadastrado.')
ON CONFLICT DO NOTHING;

---------------------------------------------------------------------------
-- The order item
---------------------------------------------------------------------------

ALTER TABLE kovra_ven.item_pedido
  ALTER COLUMN quantidade TYPE numeric,
  ALTER COLUMN quantidade_original TYPE numeric,
  ALTER COLUMN quantidade_corte TYPE numeric,
  ALTER COLUMN quantidade_expedido TYPE numeric,
  ALTER COLUMN quantidade_peso TYPE numeric,
  ALTER COLUMN quantidade_peso_bruto TYPE numeric,
  ALTER COLUMN peso_medio_estoque TYPE numeric,
  ALTER COLUMN valor_unitario TYPE numeric,
  ALTER COLUMN valor_unitario_tabela TYPE numeric,
  ALTER COLUMN desconto TYPE numeric,
  ALTER COLUMN desconto_contratual TYPE numeric,
  ALTER COLUMN comissao TYPE numeric;

-- MODO_EMBARQUE 'L' shipped by the barcode reader, 'B' by hand; the cut
-- columns record the last cut (QUANTIDADE_RESGATADA in units) and its discard.
ALTER TABLE kovra_ven.item_pedido
  ADD COLUMN IF NOT EXISTS quantidade_auxiliar           numeric,
  ADD COLUMN IF NOT EXISTS valor_unitario_minimo         numeric,
  ADD COLUMN IF NOT EXISTS valor_unitario_us             numeric,
  ADD COLUMN IF NOT EXISTS acrescimo_financeiro          numeric,
  ADD COLUMN IF NOT EXISTS preco_custo                   numeric,
  ADD COLUMN IF NOT EXISTS peso_bruto                    numeric,
  ADD COLUMN IF NOT EXISTS peso_minimo_expedicao         numeric,
  ADD COLUMN IF NOT EXISTS peso_minimo_negociado         numeric,
  ADD COLUMN IF NOT EXISTS modo_embarque                 char(1),
  ADD COLUMN IF NOT EXISTS sequencial_tabela_preco       numeric(10)
      CONSTRAINT fk_item_pedido_tabela_preco REFERENCES kovra_ven.tabela_preco,
  ADD COLUMN IF NOT EXISTS produto_encomenda             numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS data_validade                 timestamp(0),
  ADD COLUMN IF NOT EXISTS permite_carregar_producao_dia numeric(1),
  ADD COLUMN IF NOT EXISTS unidade_medida_faturamento    varchar(3),
  ADD COLUMN IF NOT EXISTS quantidade_faturamento        numeric,
  ADD COLUMN IF NOT EXISTS valor_unitario_faturamento    numeric,
  ADD COLUMN IF NOT EXISTS desativar_contrato            numeric(1)  DEFAULT 0,
  ADD COLUMN IF NOT EXISTS id_ordem_venda                numeric(10),
  ADD COLUMN IF NOT EXISTS limite_credito_cliente        numeric,
  ADD COLUMN IF NOT EXISTS id_destino_abate              numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_item_pedido_cliente    varchar(30),
  ADD COLUMN IF NOT EXISTS codigo_produto_cliente        varchar(30),
  ADD COLUMN IF NOT EXISTS observacao                    varchar(4000),
  ADD COLUMN IF NOT EXISTS numero_drawnback              varchar(30),
  ADD COLUMN IF NOT EXISTS id_campanha_fifo              numeric(10),
  ADD COLUMN IF NOT EXISTS id_contrato                   numeric(10),
  ADD COLUMN IF NOT EXISTS id_tabela_pcp                 numeric(10),
  ADD COLUMN IF NOT EXISTS rotulo                        varchar(30),
  ADD COLUMN IF NOT EXISTS trava_qtde_item_refaturado    numeric(1),
  ADD COLUMN IF NOT EXISTS quantidade_resgatada          numeric,
  ADD COLUMN IF NOT EXISTS data_corte                    timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_corte                 varchar(30),
  ADD COLUMN IF NOT EXISTS justificativa_corte           varchar(4000),
  ADD COLUMN IF NOT EXISTS data_descarte                 timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_descarte              varchar(30);

---------------------------------------------------------------------------
-- What the order list reads beside the order
---------------------------------------------------------------------------

-- KOVRA_NFE.NOTA_FISCAL: the electronic invoice of an output invoice
-- (SEQUENCIAL_NOTA = KOVRA_MAT.NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA). SITUACAO 'G'
-- generated, 'I' or 'A' authorised, 'C' cancelled, 'R' or 'D' denied.
-- TIPO_DOCUMENTO 1 is an output invoice.
CREATE TABLE kovra_nfe.nota_fiscal (
  id_nota_fiscal          numeric(10) NOT NULL CONSTRAINT pk_nota_fiscal PRIMARY KEY,
  sequencial_nota         numeric(10) NOT NULL,
  tipo_documento          numeric(1)  DEFAULT 1,
  situacao                char(1)     NOT NULL,
  id_modelo_documento_efd numeric(10) CONSTRAINT fk_nota_fiscal_modelo REFERENCES kovra_fis.modelo_documento_efd,
  chave_acesso            varchar(44)
);
CREATE INDEX ix_nota_fiscal_nota ON kovra_nfe.nota_fiscal (sequencial_nota);

ALTER TABLE kovra_mat.nota_saida
  ADD COLUMN IF NOT EXISTS id_nota_fiscal numeric(10) CONSTRAINT fk_nota_saida_nota_fiscal REFERENCES kovra_nfe.nota_fiscal;

-- KOVRA_VEN.BOLETIM_PEDIDO_REFATURADO: the orders that re-invoice goods of a
-- return-occurrence bulletin.
CREATE SEQUENCE kovra_ven.sq_boletim_pedido_refaturado;
CREATE TABLE kovra_ven.boletim_pedido_refaturado (
  id_boletim_pedido_refaturado numeric(10) NOT NULL CONSTRAINT pk_boletim_pedido_refaturado PRIMARY KEY,
  id_boletim_ocorrencia_dev    numeric(10) NOT NULL,
  sequencial_pedido            numeric(10) NOT NULL CONSTRAINT fk_boletim_pedido_ref_pedido REFERENCES kovra_ven.pedido
);
CREATE INDEX ix_boletim_pedido_ref_pedido ON kovra_ven.boletim_pedido_refaturado (sequencial_pedido);

-- KOVRA_VEN.CONTAINER: containers of export orders.
CREATE TABLE kovra_ven.container (
  id_container      numeric(10) NOT NULL CONSTRAINT pk_container PRIMARY KEY,
  sequencial_pedido numeric(10) NOT NULL CONSTRAINT fk_container_pedido REFERENCES kovra_ven.pedido,
  numero_container  varchar(20)
);
CREATE INDEX ix_container_pedido ON kovra_ven.container (sequencial_pedido);

-- Platform orders: the distribution of a platform order (DISTRIBUICAO_PEDIDO)
-- and the orders it feeds (ITEM_DISTRIBUICAO_PEDIDO).
CREATE TABLE kovra_ven.distribuicao_pedido (
  id_distribuicao_pedido numeric(10) NOT NULL CONSTRAINT pk_distribuicao_pedido PRIMARY KEY,
  sequencial_pedido      numeric(10) NOT NULL CONSTRAINT fk_distribuicao_pedido_pedido REFERENCES kovra_ven.pedido
);
CREATE TABLE kovra_ven.item_distribuicao_pedido (
  id_item_distribuicao_pedido numeric(10) NOT NULL CONSTRAINT pk_item_distribuicao_pedido PRIMARY KEY,
  id_distribuicao_pedido      numeric(10) NOT NULL CONSTRAINT fk_item_distrib_pedido_distrib
                              REFERENCES kovra_ven.distribuicao_pedido,
  sequencial_pedido           numeric(10) NOT NULL CONSTRAINT fk_item_distrib_pedido_pedido REFERENCES kovra_ven.pedido
);
CREATE INDEX ix_item_distribuicao_pedido ON kovra_ven.item_distribuicao_pedido (sequencial_pedido);
