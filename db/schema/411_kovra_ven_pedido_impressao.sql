-- What the order print reads for its tax-detailed report: the ICMS rate of an
-- ICMS group's row (per category and destination region), whether the
-- installation recovers IPI and whether a company is subject to it.

ALTER TABLE kovra_ven.item_grupo_icms ADD COLUMN IF NOT EXISTS aliquota numeric(7,4);
ALTER TABLE kovra.config_kovra ADD COLUMN IF NOT EXISTS recupera_ipi numeric(1) DEFAULT 0;
ALTER TABLE kovra_fis.empresa ADD COLUMN IF NOT EXISTS incide_ipi numeric(1) DEFAULT 0;
