-- What the item dialog's lookups read beside the order item.

-- Slaughter destinations: their short name, shown by the lookup, and whether
-- they are in use (null counts as active).
ALTER TABLE kovra_pec.destino_abate
  ADD COLUMN IF NOT EXISTS sigla varchar(10),
  ADD COLUMN IF NOT EXISTS ativo numeric(1);

-- KOVRA_VEN.ORDEM_VENDA_ITEM: the products a sales order serves; an item may
-- name only a sales order of its product.
CREATE TABLE IF NOT EXISTS kovra_ven.ordem_venda_item (
  id_ordem_venda     numeric(10) NOT NULL,
  sequencial_produto numeric(10) NOT NULL
);
