-- What the order detail's credit panel reads beyond 300-380: the kinds of
-- credit analysis, with the logo of the external analysis shown in place of
-- the history note (a client's FORMA_ANALISE_CREDITO names its kind; 2 is the
-- external one).
CREATE TABLE IF NOT EXISTS kovra_fin.tipo_analise_credito (
  id_tipo_analise_credito numeric(10) NOT NULL CONSTRAINT pk_tipo_analise_credito PRIMARY KEY
);
ALTER TABLE kovra_fin.tipo_analise_credito
  ADD COLUMN IF NOT EXISTS descricao         varchar(60),
  ADD COLUMN IF NOT EXISTS supplier_logotipo bytea;
