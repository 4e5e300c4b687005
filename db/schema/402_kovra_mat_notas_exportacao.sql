-- What an item of an indirect export order reads of the purchases it exports:
-- the suppliers of the entry notes, the operation nature and unit of a note's
-- lines, and the export notes already issued against an entry note.

-- KOVRA_MAT.FORNECEDOR: the suppliers of entry notes.
CREATE TABLE IF NOT EXISTS kovra_mat.fornecedor (
  codigo_fornecedor numeric(10) NOT NULL CONSTRAINT pk_fornecedor PRIMARY KEY,
  razao_social      varchar(60) NOT NULL
);

-- An entry note's supplier and its electronic invoice.
ALTER TABLE kovra_mat.nota_entrada
  ADD COLUMN IF NOT EXISTS codigo_fornecedor numeric(10),
  ADD COLUMN IF NOT EXISTS id_nota_fiscal    numeric(10);

-- A note line's operation nature (CFOP; its integer part 1501 or 2501 is a
-- purchase for export) and its unit of measure.
ALTER TABLE kovra_mat.item_entrada
  ADD COLUMN IF NOT EXISTS codigo_natureza_operacao numeric(10,3),
  ADD COLUMN IF NOT EXISTS codigo_unidade_medida    varchar(3);

-- KOVRA_MAT.ITEM_NOTA_SERVICO: the lines of an output note (export notes among
-- them).
CREATE TABLE IF NOT EXISTS kovra_mat.item_nota_servico (
  sequencial_item_nota_servico numeric(10) NOT NULL CONSTRAINT pk_item_nota_servico PRIMARY KEY,
  sequencial_nota_saida        numeric(10) NOT NULL
);
CREATE INDEX IF NOT EXISTS ix_item_nota_servico_nota ON kovra_mat.item_nota_servico (sequencial_nota_saida);

-- KOVRA_MAT.ITEM_NOTA_EXPORTACAO: the quantity of a material an export note's
-- line takes from an entry note.
CREATE TABLE IF NOT EXISTS kovra_mat.item_nota_exportacao (
  id_item_nota_exportacao      numeric(10) NOT NULL CONSTRAINT pk_item_nota_exportacao PRIMARY KEY,
  sequencial_item_nota_servico numeric(10) NOT NULL,
  sequencial_nota_entrada      numeric(10) NOT NULL,
  codigo_material              numeric(10) NOT NULL,
  quantidade                   numeric(15,3)
);
CREATE INDEX IF NOT EXISTS ix_item_nota_exportacao_nota
  ON kovra_mat.item_nota_exportacao (sequencial_nota_entrada, codigo_material);
