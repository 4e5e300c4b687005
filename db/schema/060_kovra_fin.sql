-- Schema KOVRA_FIN: sales regions and groups, agents (sales representatives),
-- their commission types, clients and the links between them.

-- KOVRA_FIN.GRUPO_REGIAO_VENDA: sales groups, which gather regions and teams.
CREATE TABLE kovra_fin.grupo_regiao_venda (
  id_grupo_regiao_venda numeric(10) NOT NULL CONSTRAINT pk_grupo_regiao_venda PRIMARY KEY,
  descricao             varchar(60) NOT NULL
);

-- KOVRA_FIN.REGIAO_VENDA: sales regions.
CREATE TABLE kovra_fin.regiao_venda (
  sequencial_regiao_venda numeric(10) NOT NULL CONSTRAINT pk_regiao_venda PRIMARY KEY,
  nome                    varchar(60) NOT NULL,
  id_grupo_regiao_venda   numeric(10) CONSTRAINT fk_regiao_venda_grupo REFERENCES kovra_fin.grupo_regiao_venda
);

-- KOVRA_FIN.REGIAO_USUARIO: the regions a user sees when KOVRA_RH.FUNCIONARIO
-- VISUALIZAR_REGIOES is 0.
CREATE TABLE kovra_fin.regiao_usuario (
  usuario                 varchar(30) NOT NULL,
  sequencial_regiao_venda numeric(10) NOT NULL CONSTRAINT fk_regiao_usuario_regiao REFERENCES kovra_fin.regiao_venda,
  CONSTRAINT pk_regiao_usuario PRIMARY KEY (usuario, sequencial_regiao_venda)
);
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON kovra_fin.regiao_usuario FROM "KOVRA_USER";

-- KOVRA_FIN.TIPO_COMISSAO: commission types of agents. COMPOSICAO 'O': the
-- commission already takes the commercial agreement into account, so sales of
-- such agents are never reduced by the agreement discount.
CREATE TABLE kovra_fin.tipo_comissao (
  id_tipo_comissao numeric(10) NOT NULL CONSTRAINT pk_tipo_comissao PRIMARY KEY,
  descricao        varchar(60) NOT NULL,
  composicao       char(1)
);

-- KOVRA_FIN.REPRESENTANTE: sales agents. FATURAR 1: an order of the agent
-- counts as sold only with an issued invoice (KOVRA_MAT.NOTA_SAIDA 'I').
CREATE TABLE kovra_fin.representante (
  codigo_representante numeric(10)  NOT NULL CONSTRAINT pk_representante PRIMARY KEY,
  id_entidade          numeric(10)  NOT NULL CONSTRAINT fk_representante_entidade REFERENCES kovra_ven.entidade,
  razao_social         varchar(100) NOT NULL,
  nome_fantasia        varchar(60),
  cgc_cpf              varchar(18),
  id_tipo_comissao     numeric(10)  CONSTRAINT fk_representante_tipo_comissao REFERENCES kovra_fin.tipo_comissao,
  faturar              numeric(1),
  ativo                numeric(1)   DEFAULT 1
);
CREATE INDEX ix_representante_entidade ON kovra_fin.representante (id_entidade);
-- The sales statements select agents by NVL(FATURAR, 0); without statistics
-- on that expression the planner takes it for rare and misjudges every join.
CREATE STATISTICS kovra_fin.st_representante_faturar ON (nvl(faturar, 0)) FROM kovra_fin.representante;

-- KOVRA_FIN.REGIAO_REPRESENTANTE: the regions each agent serves.
CREATE TABLE kovra_fin.regiao_representante (
  sequencial_regiao_venda numeric(10) NOT NULL CONSTRAINT fk_regiao_repres_regiao REFERENCES kovra_fin.regiao_venda,
  codigo_representante    numeric(10) NOT NULL CONSTRAINT fk_regiao_repres_representante REFERENCES kovra_fin.representante,
  CONSTRAINT pk_regiao_representante PRIMARY KEY (sequencial_regiao_venda, codigo_representante)
);
CREATE INDEX ix_regiao_repres_representante ON kovra_fin.regiao_representante (codigo_representante);

-- KOVRA_FIN.CLIENTE: clients. CGC is the client's tax number (CNPJ
-- '99.999.999/9999-99' or CPF '999.999.999-99'); a branch of a network carries
-- its head office's CNPJ in CGC_MATRIZ (a head office carries its own).
CREATE TABLE kovra_fin.cliente (
  codigo_cliente numeric(10)  NOT NULL CONSTRAINT pk_cliente PRIMARY KEY,
  id_entidade    numeric(10)  NOT NULL CONSTRAINT fk_cliente_entidade REFERENCES kovra_ven.entidade,
  razao_social   varchar(100) NOT NULL,
  nome_fantazia  varchar(60),
  cgc            varchar(18),
  cgc_matriz     varchar(18),
  tipo_pessoa    char(1)      CONSTRAINT ck_cliente_tipo_pessoa CHECK (tipo_pessoa IN ('F', 'J')),
  uf             char(2)
);
CREATE INDEX ix_cliente_entidade ON kovra_fin.cliente (id_entidade);
CREATE INDEX ix_cliente_cgc ON kovra_fin.cliente (cgc);
CREATE INDEX ix_cliente_cgc_matriz ON kovra_fin.cliente (cgc_matriz);

-- KOVRA_FIN.CLIENTE_REPRESENTANTE: the agents that serve each client; a link
-- with DATA_EXCLUSAO is removed.
CREATE TABLE kovra_fin.cliente_representante (
  codigo_cliente       numeric(10) NOT NULL CONSTRAINT fk_cliente_repres_cliente REFERENCES kovra_fin.cliente,
  codigo_representante numeric(10) NOT NULL CONSTRAINT fk_cliente_repres_representante REFERENCES kovra_fin.representante,
  data_exclusao        timestamp(0),
  usuario_exclusao     varchar(30),
  CONSTRAINT pk_cliente_representante PRIMARY KEY (codigo_cliente, codigo_representante)
);
CREATE INDEX ix_cliente_repres_representante ON kovra_fin.cliente_representante (codigo_representante);
