-- Schema KOVRA_VEN, sales teams: the team, the users who work its orders and
-- the agents who belong to it.

CREATE TABLE kovra_ven.equipe_venda (
  id_equipe_venda       numeric(10) NOT NULL CONSTRAINT pk_equipe_venda PRIMARY KEY,
  codigo_equipe_venda   numeric(6)  NOT NULL CONSTRAINT uk_equipe_venda_codigo UNIQUE,
  descricao             varchar(60) NOT NULL,
  id_grupo_regiao_venda numeric(10) CONSTRAINT fk_equipe_venda_grupo REFERENCES kovra_fin.grupo_regiao_venda
);

-- Users of a team (USERNAME as USER returns it).
CREATE TABLE kovra_ven.equipe_venda_usuario (
  id_equipe_venda numeric(10) NOT NULL CONSTRAINT fk_equipe_venda_usuario_equipe REFERENCES kovra_ven.equipe_venda,
  username        varchar(30) NOT NULL,
  CONSTRAINT pk_equipe_venda_usuario PRIMARY KEY (id_equipe_venda, username)
);
CREATE INDEX ix_equipe_venda_usuario_user ON kovra_ven.equipe_venda_usuario (username);
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON kovra_ven.equipe_venda_usuario FROM "KOVRA_USER";

-- Agents of a team.
CREATE TABLE kovra_ven.equipe_venda_membro (
  id_equipe_venda      numeric(10) NOT NULL CONSTRAINT fk_equipe_venda_membro_equipe REFERENCES kovra_ven.equipe_venda,
  codigo_representante numeric(10) NOT NULL CONSTRAINT fk_equipe_venda_membro_repres REFERENCES kovra_fin.representante,
  CONSTRAINT pk_equipe_venda_membro PRIMARY KEY (id_equipe_venda, codigo_representante)
);
CREATE INDEX ix_equipe_venda_membro_repres ON kovra_ven.equipe_venda_membro (codigo_representante);
