-- The host objects of the partner-service clients: the SEFAZ registration
-- lookup (settings, answer cache, registry web-service addresses), the postcode
-- tables, the card-payment checkout (integration settings and request log,
-- card columns of the order, card-transaction history, charge species,
-- receivable titles) and the stored routines these clients call.
--
-- Tables that other parts of the host also describe are created only when
-- missing, and the columns used here are added when missing, so that this file
-- and theirs load in either order.

-- KOVRA.SO_NUMERO: the digits of a text, in order; null when there are none
-- (an empty text is null, as on Oracle).
CREATE OR REPLACE FUNCTION kovra.so_numero(p_texto text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT nullif(regexp_replace(p_texto, '[^0-9]', '', 'g'), '') $$;

-- SYS_CONTEXT('USERENV', parameter): what the session knows of itself. A
-- Unix-socket session has no network address; it reads as 'localhost'. The
-- server does not know the client's operating-system user: OS_USER is null.
CREATE OR REPLACE FUNCTION oracle.sys_context(p_namespace text, p_parametro text)
RETURNS text
LANGUAGE sql STABLE
AS $$
  SELECT CASE WHEN upper(p_namespace) <> 'USERENV' THEN NULL ELSE
    CASE upper(p_parametro)
      WHEN 'DB_NAME'      THEN current_database()::text
      WHEN 'SESSION_USER' THEN session_user::text
      WHEN 'CURRENT_USER' THEN current_user::text
      WHEN 'SERVER_HOST'  THEN coalesce(host(inet_server_addr()), 'localhost')
      WHEN 'HOST'         THEN coalesce(host(inet_client_addr()), 'localhost')
      WHEN 'IP_ADDRESS'   THEN host(inet_client_addr())
      ELSE NULL
    END END
$$;

-- KOVRA_FIS.EMPRESA.CGC: the company's CNPJ under the name the fiscal
-- routines use.
ALTER TABLE kovra_fis.empresa ADD COLUMN IF NOT EXISTS cgc varchar(18) GENERATED ALWAYS AS (cnpj) STORED;

-- KOVRA_FIN.CLIENTE.INSCRICAO_ESTADUAL: the client's state registration.
ALTER TABLE kovra_fin.cliente ADD COLUMN IF NOT EXISTS inscricao_estadual varchar(20);

---------------------------------------------------------------------------
-- SEFAZ registration lookup
---------------------------------------------------------------------------

-- KOVRA_NFE.PARAMETROS: electronic-invoice settings of each company.
-- MENSAGEIRO chooses how the SEFAZ registry is reached: 'N' the registry's
-- own web service with the company's A1 certificate (PKCS#12 file
-- CAMINHO_CERTIFICADO, password SENHA_CERTIFICADO); 'M' the electronic
-- document manager with basic authentication (EDOC_USUARIO, EDOC_SENHA);
-- anything else the manager without authentication. EDOC_HOST may carry its
-- scheme ('https://edoc.local'); without one it is reached over http.
CREATE TABLE IF NOT EXISTS kovra_nfe.parametros (
  codigo_empresa numeric(10) NOT NULL CONSTRAINT pk_nfe_parametros PRIMARY KEY
                 CONSTRAINT fk_nfe_parametros_empresa REFERENCES kovra_fis.empresa
);
ALTER TABLE kovra_nfe.parametros
  ADD COLUMN IF NOT EXISTS edoc_host           varchar(200),
  ADD COLUMN IF NOT EXISTS edoc_porta          varchar(10),
  ADD COLUMN IF NOT EXISTS edoc_grupo          varchar(60),
  ADD COLUMN IF NOT EXISTS edoc_usuario        varchar(60),
  ADD COLUMN IF NOT EXISTS edoc_senha          varchar(100),
  ADD COLUMN IF NOT EXISTS mensageiro          char(1),
  ADD COLUMN IF NOT EXISTS caminho_certificado varchar(500),
  ADD COLUMN IF NOT EXISTS senha_certificado   varchar(100);

-- KOVRA_NFE.SEFAZ_CONSULTA_CADASTRO: address of each state's registration
-- query web service (CadConsultaCadastro4). A state without a row has no
-- service: its lookups answer "UF without a registry service".
CREATE TABLE IF NOT EXISTS kovra_nfe.sefaz_consulta_cadastro (
  uf  char(2)      NOT NULL CONSTRAINT pk_sefaz_consulta_cadastro PRIMARY KEY,
  url varchar(500) NOT NULL
);

-- KOVRA.CACHE_CADASTRO: registry answers of the last days by CNPJ and state;
-- DATA is set by the database when the row is written.
CREATE TABLE IF NOT EXISTS kovra.cache_cadastro (
  cnpj varchar(20)   NOT NULL,
  uf   char(2)       NOT NULL,
  xml  varchar(4000),
  data timestamp(0)  NOT NULL DEFAULT CAST(statement_timestamp() AS timestamp(0))
);
CREATE INDEX IF NOT EXISTS ix_cache_cadastro_cnpj_uf ON kovra.cache_cadastro (cnpj, uf);
CREATE INDEX IF NOT EXISTS ix_cache_cadastro_data ON kovra.cache_cadastro (data);

---------------------------------------------------------------------------
-- Cities and postcodes
---------------------------------------------------------------------------

CREATE SEQUENCE IF NOT EXISTS kovra_fin.sq_cidade;

-- KOVRA_FIN.CIDADE: cities; CODIGO_MUNICIPIO_IBGE is the national city code.
CREATE TABLE IF NOT EXISTS kovra_fin.cidade (
  id_cidade numeric(10) NOT NULL CONSTRAINT pk_cidade PRIMARY KEY
);
ALTER TABLE kovra_fin.cidade
  ADD COLUMN IF NOT EXISTS codigo                numeric(10),
  ADD COLUMN IF NOT EXISTS descricao             varchar(60),
  ADD COLUMN IF NOT EXISTS uf                    char(2),
  ADD COLUMN IF NOT EXISTS codigo_municipio_ibge numeric(10);
CREATE INDEX IF NOT EXISTS ix_cidade_uf_descricao ON kovra_fin.cidade (uf, descricao);
CREATE INDEX IF NOT EXISTS ix_cidade_ibge ON kovra_fin.cidade (codigo_municipio_ibge);

-- KOVRA_FIN.CEP: postcodes ('99999-999') with their street and district.
CREATE TABLE IF NOT EXISTS kovra_fin.cep (
  cep varchar(9) NOT NULL CONSTRAINT pk_cep PRIMARY KEY
);
ALTER TABLE kovra_fin.cep
  ADD COLUMN IF NOT EXISTS logradouro    varchar(100),
  ADD COLUMN IF NOT EXISTS codigo_cidade numeric(10),
  ADD COLUMN IF NOT EXISTS bairro        varchar(100);

---------------------------------------------------------------------------
-- Card-payment checkout
---------------------------------------------------------------------------

CREATE SEQUENCE IF NOT EXISTS kovra_mat.sq_integracao_log;

-- KOVRA_MAT.INTEGRACAO_API: one outside API: base URL, basic-authentication
-- user and password, and the current bearer token with its expiry.
CREATE TABLE IF NOT EXISTS kovra_mat.integracao_api (
  id_integracao_api numeric(10)   NOT NULL CONSTRAINT pk_integracao_api PRIMARY KEY,
  nome              varchar(100),
  url               varchar(500),
  usuario           varchar(200),
  senha             varchar(200),
  token             varchar(4000),
  validade_token    timestamp(0)
);

-- KOVRA_MAT.INTEGRACAO_RECURSO: the named operations of an API;
-- STORED_PROCEDURE holds the service path appended to the API's URL.
CREATE TABLE IF NOT EXISTS kovra_mat.integracao_recurso (
  id_integracao_recurso numeric(10)    NOT NULL CONSTRAINT pk_integracao_recurso PRIMARY KEY,
  id_integracao_api     numeric(10)    NOT NULL CONSTRAINT fk_integracao_recurso_api REFERENCES kovra_mat.integracao_api,
  nome_recurso          varchar(100)   NOT NULL,
  stored_procedure      varchar(500),
  frequencia            numeric(10),
  id_job                numeric(10),
  ponteiro_integracao   timestamp(0),
  ultima_mensagem       varchar(4000),
  resolve_automatico    numeric(1)     DEFAULT 0
);
CREATE INDEX IF NOT EXISTS ix_integracao_recurso_api ON kovra_mat.integracao_recurso (id_integracao_api);

-- KOVRA_MAT.INTEGRACAO_LOG: one row per logged request, with what was sent
-- and what came back.
CREATE TABLE IF NOT EXISTS kovra_mat.integracao_log (
  id_integracao_log      numeric(10)   NOT NULL CONSTRAINT pk_integracao_log PRIMARY KEY,
  id_integracao_recurso  numeric(10)   CONSTRAINT fk_integracao_log_recurso REFERENCES kovra_mat.integracao_recurso,
  timestamp_log          timestamp(0),
  identificador          varchar(60),
  chave                  varchar(100),
  situacao               varchar(100),
  resolve_integracao     numeric(1),
  id_resolve_integracao  numeric(10),
  json_envio             text,
  json_retorno           text,
  mensagem_retorno       text
);
CREATE INDEX IF NOT EXISTS ix_integracao_log_recurso ON kovra_mat.integracao_log (id_integracao_recurso);

-- KOVRA_FIN.ESPECIE_COBRANCA: charge species. TIPO_INTEGRACAO_API 1: paid
-- through the card checkout API configured in ID_INTEGRACAO_API, with
-- PERC_PRE_AUTORIZACAO percent pre-authorised above the order's value.
CREATE TABLE IF NOT EXISTS kovra_fin.especie_cobranca (
  id_especie_cobranca numeric(10) NOT NULL CONSTRAINT pk_especie_cobranca PRIMARY KEY
);
ALTER TABLE kovra_fin.especie_cobranca
  ADD COLUMN IF NOT EXISTS descricao            varchar(60),
  ADD COLUMN IF NOT EXISTS tipo_integracao_api  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS id_integracao_api    numeric(10),
  ADD COLUMN IF NOT EXISTS perc_pre_autorizacao numeric(7,4);

-- Card columns of the order. CARTAO_SITUACAO: 'P' link waiting for payment,
-- 'A' paid or authorised, 'R' refused, 'C' cancelled, expired, voided or link
-- deleted. ID_LINK and URL_LINK: the payment link at the provider;
-- ORDER_NUMBER_LINK: the provider's checkout order number.
ALTER TABLE kovra_ven.pedido
  ADD COLUMN IF NOT EXISTS id_especie_cobranca  numeric(10),
  ADD COLUMN IF NOT EXISTS id_link              varchar(100),
  ADD COLUMN IF NOT EXISTS url_link             varchar(500),
  ADD COLUMN IF NOT EXISTS order_number_link    varchar(100),
  ADD COLUMN IF NOT EXISTS cartao_situacao      char(1),
  ADD COLUMN IF NOT EXISTS data_alteracao       timestamp(0),
  ADD COLUMN IF NOT EXISTS perc_pre_autorizacao numeric(7,4);

-- EMBALAGEM 'L': the item's expedited weight is the weighed one.
ALTER TABLE kovra_ven.item_pedido ADD COLUMN IF NOT EXISTS embalagem char(1);

CREATE SEQUENCE IF NOT EXISTS kovra_ven.sq_historico_transacao_cartao;

-- KOVRA_VEN.HISTORICO_TRANSACAO_CARTAO: one row per card-payment event of an
-- order. OPERACAO 'A' link created or refreshed, 'C' cancellation or deletion,
-- 'P' payment seen through the link, 'F' payment seen by order number, 'V'
-- capture. STATUS 1 pending, 2 paid, 3 denied, 4 expired, 5 cancelled, 6 not
-- finished, 7 authorised, 8 chargeback. MOTIVO: the provider's answer code.
CREATE TABLE IF NOT EXISTS kovra_ven.historico_transacao_cartao (
  id_historico_transacao_cartao numeric(10)   NOT NULL CONSTRAINT pk_historico_transacao_cartao PRIMARY KEY,
  sequencial_pedido             numeric(10)   NOT NULL CONSTRAINT fk_historico_transacao_pedido REFERENCES kovra_ven.pedido,
  operacao                      char(1),
  data                          timestamp(0),
  data_evento                   timestamp(0),
  vigencia_autorizacao          timestamp(0),
  valor                         numeric(15,2),
  status                        numeric(2),
  bandeira                      varchar(30),
  codigo_autorizacao            varchar(30),
  link_preautorizacao           varchar(500),
  motivo                        varchar(10)
);
CREATE INDEX IF NOT EXISTS ix_historico_transacao_pedido ON kovra_ven.historico_transacao_cartao (sequencial_pedido);

-- KOVRA_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO: the meaning of the card provider's
-- answer codes.
CREATE TABLE IF NOT EXISTS kovra_ven.motivo_autorizacao_pagamento (
  codigo_resposta varchar(10)   NOT NULL CONSTRAINT pk_motivo_autorizacao_pagamento PRIMARY KEY,
  significado     varchar(4000)
);
INSERT INTO kovra_ven.motivo_autorizacao_pagamento (codigo_resposta, significado) VALUES
  ('00', 'Transação autorizada com sucesso.'),
  ('05', 'Não autorizada. Entre em contato com o banco emissor do cartão.'),
  ('51', 'Não autorizada: saldo ou limite insuficiente.'),
  ('54', 'Não autorizada: cartão vencido.'),
  ('57', 'Não autorizada: transação não permitida para o cartão.')
ON CONFLICT DO NOTHING;

-- KOVRA_VEN.NOTIFICACAO_LINK_PGTO: payment links waiting to be sent to the
-- client, written by PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO.
CREATE TABLE IF NOT EXISTS kovra_ven.notificacao_link_pgto (
  sequencial_pedido numeric(10)  NOT NULL,
  url_link          varchar(500),
  data              timestamp(0) NOT NULL DEFAULT CAST(statement_timestamp() AS timestamp(0)),
  enviado           numeric(1)   DEFAULT 0
);

-- KOVRA_FIN.TITULO_RECEBER: receivable titles; RELACIONAMENTO_TITULO_RECEBER
-- links them to the orders they bill.
CREATE TABLE IF NOT EXISTS kovra_fin.titulo_receber (
  sequencial_titulo_receber numeric(10) NOT NULL CONSTRAINT pk_titulo_receber PRIMARY KEY
);
ALTER TABLE kovra_fin.titulo_receber ADD COLUMN IF NOT EXISTS valor numeric(15,2);
CREATE TABLE IF NOT EXISTS kovra_fin.relacionamento_titulo_receber (
  sequencial_titulo_receber numeric(10) NOT NULL
);
ALTER TABLE kovra_fin.relacionamento_titulo_receber ADD COLUMN IF NOT EXISTS sequencial_pedido numeric(10);
CREATE INDEX IF NOT EXISTS ix_relacionamento_titulo_pedido ON kovra_fin.relacionamento_titulo_receber (sequencial_pedido);

-- KOVRA_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO: the order takes the
-- pre-authorisation share of its charge species (0 without one).
CREATE OR REPLACE FUNCTION kovra_ven.pkg_pedido__atualiza_perc_pre_autorizacao(p_sequencial_pedido numeric)
RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
  UPDATE kovra_ven.pedido p
     SET perc_pre_autorizacao = coalesce((SELECT ec.perc_pre_autorizacao
                                            FROM kovra_fin.especie_cobranca ec
                                           WHERE ec.id_especie_cobranca = p.id_especie_cobranca), 0)
   WHERE p.sequencial_pedido = p_sequencial_pedido;
END;
$$;

-- KOVRA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO: the amount to
-- pre-authorise: the items' value plus the order's pre-authorisation share,
-- in two decimals; null for an order without items.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_pedido__busca_valor_pre_autorizacao(p_sequencial_pedido numeric)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT round(sum(i.quantidade * i.valor_unitario) * (1 + coalesce(max(p.perc_pre_autorizacao), 0) / 100), 2)
    FROM kovra_ven.item_pedido i
    JOIN kovra_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido
   WHERE i.sequencial_pedido = p_sequencial_pedido
$$;

-- KOVRA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO: queues the order's
-- payment link for sending to the client.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_pedido__inserir_notificacao_link_pgto(p_sequencial_pedido numeric)
RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
  INSERT INTO kovra_ven.notificacao_link_pgto (sequencial_pedido, url_link)
  SELECT p.sequencial_pedido, p.url_link FROM kovra_ven.pedido p WHERE p.sequencial_pedido = p_sequencial_pedido;
END;
$$;

-- KOVRA.PKG_RPL.ENABLE_REPLICATION_MODE / DISABLE_REPLICATION_MODE: writes
-- between the two are not replicated to the other sites. The stand-in keeps
-- the mode in a session setting that rolls back with the transaction.
CREATE OR REPLACE FUNCTION kovra.pkg_rpl__enable_replication_mode()
RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
  PERFORM set_config('kovra.sem_replicacao', '1', false);
END;
$$;

CREATE OR REPLACE FUNCTION kovra.pkg_rpl__disable_replication_mode()
RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
  PERFORM set_config('kovra.sem_replicacao', '', false);
END;
$$;
