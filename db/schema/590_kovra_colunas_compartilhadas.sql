-- Tables that several screens' stand-in files bring: a file that finds the
-- table already created adds here the columns it needs, whichever file ran first.

ALTER TABLE kovra_ven.boletim_ocorrencia_dev ADD COLUMN IF NOT EXISTS refaturamento numeric(1) DEFAULT 0;
ALTER TABLE kovra_ven.boletim_ocorrencia_dev ADD COLUMN IF NOT EXISTS pendente_refaturamento numeric(1) DEFAULT 0;
ALTER TABLE kovra_ven.item_grupo_icms ADD COLUMN IF NOT EXISTS sequencial_grupo_icms numeric(10);
ALTER TABLE kovra_ven.item_pedido_exportacao ADD COLUMN IF NOT EXISTS sequencial_nota_entrada numeric(10);
ALTER TABLE kovra_ven.item_pedido_exportacao ADD COLUMN IF NOT EXISTS codigo_material numeric(10);
ALTER TABLE kovra_ven.item_pedido_exportacao ADD COLUMN IF NOT EXISTS quantidade_exportada numeric;
ALTER TABLE kovra_ven.item_pedido_exportacao ADD COLUMN IF NOT EXISTS numero_re varchar(30);
ALTER TABLE kovra_ven.linha_representante ADD COLUMN IF NOT EXISTS desconto numeric DEFAULT 0;
ALTER TABLE kovra_ven.pedido_integracao ADD COLUMN IF NOT EXISTS sistema varchar(30);
ALTER TABLE kovra_ven.pedido_integracao ADD COLUMN IF NOT EXISTS data timestamp(0);
ALTER TABLE kovra_ven.pedido_integracao ADD COLUMN IF NOT EXISTS situacao_integracao varchar(1);
