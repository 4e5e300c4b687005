-- Schema KOVRA_FIS: companies, fiscal classes and the accounting
-- inconsistencies of the on-line accounting.

-- KOVRA_FIS.EMPRESA: the companies (branches) of the installation.
CREATE TABLE kovra_fis.empresa (
  codigo_empresa     numeric(10)  NOT NULL CONSTRAINT pk_empresa PRIMARY KEY,
  razao_social       varchar(100) NOT NULL,
  nome_fantasia      varchar(60),
  cnpj               varchar(18),              -- '99.999.999/9999-99'
  inscricao_estadual varchar(20),
  cidade             varchar(60),
  uf                 char(2),
  logotipo           bytea                     -- picture printed on reports (PNG or BMP)
);

-- KOVRA_FIS.CLASSIFICACAO_FISCAL: fiscal class (NCM) of a product and its IPI rate.
CREATE TABLE kovra_fis.classificacao_fiscal (
  id_classificacao_fiscal numeric(10)  NOT NULL CONSTRAINT pk_classificacao_fiscal PRIMARY KEY,
  codigo_ncm              varchar(10)  NOT NULL,
  descricao               varchar(100) NOT NULL,
  aliquota_ipi            numeric(7,4)             -- percent; null or 0: no IPI
);

-- KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO: the accounting inconsistencies the
-- session is showing, private to the session (an Oracle session work table).
-- The on-line accounting collects them while a fiscal document is posted and
-- fails with an error that holds "CTB_ONLINE"; GRAVA_INCONSISTENCIA copies the
-- collected ones here, ZERA_INCONSISTENCIA forgets them.
CREATE TABLE kovra_fis.inconsistencia_contabilizacao_sessao (
  sessao         varchar(40)   NOT NULL DEFAULT kovra.sessao_id(),
  codigo_empresa numeric(10),
  data           timestamp(0),
  chave          varchar(100),
  especie        varchar(10),
  documento      varchar(30),
  descricao_erro varchar(4000)
);
CREATE INDEX ix_inconsistencia_contab_sessao ON kovra_fis.inconsistencia_contabilizacao_sessao (sessao);
CREATE TRIGGER tg_inconsistencia_contab_limpa BEFORE INSERT ON kovra_fis.inconsistencia_contabilizacao_sessao
  FOR EACH STATEMENT EXECUTE FUNCTION kovra.limpa_sessoes_encerradas();

CREATE VIEW kovra_fis.inconsistencia_contabilizacao AS
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM kovra_fis.inconsistencia_contabilizacao_sessao
   WHERE sessao = kovra.sessao_id();

-- The inconsistencies collected by the accounting of this session and not yet
-- recorded. On the host this list is package state, which outlives the failed
-- transaction; here it is a session-keyed table, so whoever collects writes it
-- outside the transaction that then fails.
CREATE TABLE kovra_fis.inconsistencia_pendente_sessao (
  sessao         varchar(40)   NOT NULL DEFAULT kovra.sessao_id(),
  codigo_empresa numeric(10),
  data           timestamp(0),
  chave          varchar(100),
  especie        varchar(10),
  documento      varchar(30),
  descricao_erro varchar(4000)
);
CREATE INDEX ix_inconsistencia_pend_sessao ON kovra_fis.inconsistencia_pendente_sessao (sessao);
CREATE TRIGGER tg_inconsistencia_pend_limpa BEFORE INSERT ON kovra_fis.inconsistencia_pendente_sessao
  FOR EACH STATEMENT EXECUTE FUNCTION kovra.limpa_sessoes_encerradas();

CREATE VIEW kovra_fis.inconsistencia_contabil_pendente AS
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM kovra_fis.inconsistencia_pendente_sessao
   WHERE sessao = kovra.sessao_id();

REVOKE ALL ON kovra_fis.inconsistencia_contabilizacao_sessao, kovra_fis.inconsistencia_pendente_sessao
  FROM "KOVRA_USER";

-- KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA: records the
-- collected inconsistencies for the session to list.
CREATE OR REPLACE FUNCTION kovra_fis.pkg_inconsistencia_contabil__grava_inconsistencia()
RETURNS void
LANGUAGE sql
AS $$
  INSERT INTO kovra_fis.inconsistencia_contabilizacao
         (codigo_empresa, data, chave, especie, documento, descricao_erro)
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM kovra_fis.inconsistencia_contabil_pendente;
$$;

-- KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA: forgets the
-- collected inconsistencies (the recorded ones go with a DELETE of the table).
CREATE OR REPLACE FUNCTION kovra_fis.pkg_inconsistencia_contabil__zera_inconsistencia()
RETURNS void
LANGUAGE sql
AS $$
  DELETE FROM kovra_fis.inconsistencia_contabil_pendente;
$$;
