-- The order detail's delivery data: the columns its lookups and exits read
-- that the earlier files lack.

-- KOVRA_VEN.PORTO: the port's state, listed by the port lookup.
ALTER TABLE kovra_ven.porto ADD COLUMN IF NOT EXISTS uf char(2);

-- KOVRA_MAT.CATEGORIA_NOTA_ENTRADA: categories of entry invoices; an invoice
-- of a category with SOLICITAR_BOLETIM_OCORRENCIA = 1 comes with a return
-- bulletin and may be the return invoice a re-invoicing order replaces.
CREATE TABLE IF NOT EXISTS kovra_mat.categoria_nota_entrada (
  sequencial_categoria_entrada numeric(10) NOT NULL CONSTRAINT pk_categoria_nota_entrada PRIMARY KEY,
  descricao                    varchar(60),
  solicitar_boletim_ocorrencia numeric(1)  DEFAULT 0
);

-- KOVRA_MAT.NOTA_ENTRADA: the invoice's document number as the lookups show it
-- (NOTA_ENTRADA), its kind, situation ('F' and 'C' are no longer open), the
-- day it entered and its category.
ALTER TABLE kovra_mat.nota_entrada ADD COLUMN IF NOT EXISTS nota_entrada numeric(9);
ALTER TABLE kovra_mat.nota_entrada ADD COLUMN IF NOT EXISTS especie varchar(5);
ALTER TABLE kovra_mat.nota_entrada ADD COLUMN IF NOT EXISTS situacao char(1);
ALTER TABLE kovra_mat.nota_entrada ADD COLUMN IF NOT EXISTS data_entrada timestamp(0);
ALTER TABLE kovra_mat.nota_entrada ADD COLUMN IF NOT EXISTS sequencial_categoria_entrada numeric(10);
