-- What the order detail's item side reads and writes beyond the order
-- screens' common tables: the lines released to each agent, the units a
-- material may be invoiced in, the export rows of an item, the right to
-- release an order without SINTEGRA and the client occurrences that release
-- writes, the gross weight of a re-invoiced quantity and the order's stored
-- value. Every object may also come from another file of the order screens,
-- so each is created only when missing and each column added only when
-- missing.

-- KOVRA_VEN.LINHA_REPRESENTANTE: the product lines an agent may sell.
CREATE TABLE IF NOT EXISTS kovra_ven.linha_representante (
  codigo_representante numeric(10) NOT NULL,
  sequencial_linha     numeric(10) NOT NULL
);
ALTER TABLE kovra_ven.linha_representante
  ADD COLUMN IF NOT EXISTS codigo_representante numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_linha     numeric(10);
CREATE INDEX IF NOT EXISTS ix_linha_representante ON kovra_ven.linha_representante (codigo_representante, sequencial_linha);

-- KOVRA_MAT.CONVERSAO_UNIDADE: the units a material may also be invoiced in.
CREATE TABLE IF NOT EXISTS kovra_mat.conversao_unidade (
  codigo_material          numeric(10) NOT NULL,
  unidade_medida_conversao varchar(3)  NOT NULL
);
ALTER TABLE kovra_mat.conversao_unidade
  ADD COLUMN IF NOT EXISTS codigo_material          numeric(10),
  ADD COLUMN IF NOT EXISTS unidade_medida_conversao varchar(3);

-- KOVRA_VEN.ITEM_PEDIDO_EXPORTACAO: export data of an item.
CREATE SEQUENCE IF NOT EXISTS kovra_ven.sq_item_pedido_exportacao;
CREATE TABLE IF NOT EXISTS kovra_ven.item_pedido_exportacao (
  id_item_pedido_exportacao numeric(10) NOT NULL CONSTRAINT pk_item_pedido_exportacao PRIMARY KEY,
  sequencial_item_pedido    numeric(10) NOT NULL
);
ALTER TABLE kovra_ven.item_pedido_exportacao
  ADD COLUMN IF NOT EXISTS sequencial_item_pedido numeric(10),
  ADD COLUMN IF NOT EXISTS quantidade             numeric;
CREATE INDEX IF NOT EXISTS ix_item_pedido_exportacao_item ON kovra_ven.item_pedido_exportacao (sequencial_item_pedido);

-- The right to release an order whose client SEFAZ could not check (1 grants).
ALTER TABLE kovra_rh.funcionario
  ADD COLUMN IF NOT EXISTS libera_pedido_sem_sintegra numeric(1) DEFAULT 0;

-- KOVRA_FIN.OCORRENCIA_CLIENTE: occurrences recorded on a client.
CREATE SEQUENCE IF NOT EXISTS kovra_fin.sq_ocorrencia_cliente;
CREATE TABLE IF NOT EXISTS kovra_fin.ocorrencia_cliente (
  sequencial_ocorrencia_cliente numeric(10) NOT NULL CONSTRAINT pk_ocorrencia_cliente PRIMARY KEY,
  codigo_cliente                numeric(10) NOT NULL
);
ALTER TABLE kovra_fin.ocorrencia_cliente
  ADD COLUMN IF NOT EXISTS codigo_cliente   numeric(10),
  ADD COLUMN IF NOT EXISTS data             timestamp(0),
  ADD COLUMN IF NOT EXISTS tipo_consulta    varchar(1),
  ADD COLUMN IF NOT EXISTS tipo_ocorrencia  numeric(2),
  ADD COLUMN IF NOT EXISTS historico        varchar(4000),
  ADD COLUMN IF NOT EXISTS data_criacao     timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario          varchar(30);

-- KOVRA_VEN.PESO_BRUTO_PRODUTO: the gross weight of a re-invoiced quantity:
-- the net weight plus the packing's tare (the product's gross less net
-- weight) for each unit; p_tara is unused by the stand-in.
CREATE OR REPLACE FUNCTION kovra_ven.peso_bruto_produto(p_sequencial_produto numeric, p_peso numeric,
                                                        p_tara numeric, p_quantidade numeric)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(p_peso, 0)
         + coalesce(p_quantidade, 0) * greatest(coalesce(p.peso_bruto, p.peso_liquido, 0) - coalesce(p.peso_liquido, 0), 0)
    FROM kovra_ven.produto p
   WHERE p.sequencial_produto = p_sequencial_produto
$$;

-- KOVRA_VEN.PEDIDO.VALOR: the order's value as the host last stored it (the
-- order screens carry it unchanged).
ALTER TABLE kovra_ven.pedido
  ADD COLUMN IF NOT EXISTS valor numeric;
