-- Stock as the order screens see it: materials, warehouses, the stock on hand
-- per production day, the daily sales allocation per region and team, and the
-- routines that answer what is available.

-- KOVRA_MAT.MATERIAL: materials; a product for sale names its material in
-- KOVRA_VEN.PRODUTO.CODIGO_MATERIAL. TIPO_MATERIAL 'S' is a service.
CREATE TABLE kovra_mat.material (
  codigo_material numeric(10)  NOT NULL CONSTRAINT pk_material PRIMARY KEY,
  descricao       varchar(100) NOT NULL,
  tipo_material   varchar(1)
);

-- KOVRA_MAT.ALMOXARIFADO: warehouses of a company; a third party's stock
-- place names the third party in ID_ENTIDADE_RELACIONADA.
CREATE TABLE kovra_mat.almoxarifado (
  codigo_almoxarifado     numeric(10) NOT NULL CONSTRAINT pk_almoxarifado PRIMARY KEY,
  codigo_empresa          numeric(10) NOT NULL CONSTRAINT fk_almoxarifado_empresa REFERENCES kovra_fis.empresa,
  descricao               varchar(60) NOT NULL,
  id_entidade_relacionada numeric(10),
  ativo                   numeric(1)  DEFAULT 1
);
CREATE VIEW kovra_mat.v_almoxarifado AS
  SELECT a.codigo_almoxarifado, a.codigo_empresa, a.descricao, a.id_entidade_relacionada
    FROM kovra_mat.almoxarifado a
   WHERE coalesce(a.ativo, 1) = 1;

-- KOVRA_MAT.SALDO_ESTOQUE: stock on hand of a material in a warehouse by
-- production day: QUANTIDADE units (boxes or pieces) weighing PESO kg.
CREATE TABLE kovra_mat.saldo_estoque (
  codigo_almoxarifado numeric(10)  NOT NULL CONSTRAINT fk_saldo_estoque_almoxarifado REFERENCES kovra_mat.almoxarifado,
  codigo_material     numeric(10)  NOT NULL CONSTRAINT fk_saldo_estoque_material REFERENCES kovra_mat.material,
  data_producao       timestamp(0) NOT NULL,
  quantidade          numeric      NOT NULL,
  peso                numeric      NOT NULL,
  CONSTRAINT pk_saldo_estoque PRIMARY KEY (codigo_almoxarifado, codigo_material, data_producao)
);
CREATE INDEX ix_saldo_estoque_material ON kovra_mat.saldo_estoque (codigo_material);

-- The day's sales allocation of a company (DISPONIBILIDADE_VENDA), its
-- products (DISPONIBILIDADE_PRODUTO) and each product's shares per sales
-- region and per sales team: what was allocated (QUANTIDADE_INICIAL), moved
-- in or out since (QUANTIDADE_REALOCADA) and sold (VENDIDO), in units.
CREATE SEQUENCE kovra_ven.sq_disponibilidade;
CREATE TABLE kovra_ven.disponibilidade_venda (
  id_disponibilidade_venda numeric(10)  NOT NULL CONSTRAINT pk_disponibilidade_venda PRIMARY KEY,
  codigo_empresa           numeric(10)  NOT NULL CONSTRAINT fk_disponibilidade_venda_empresa REFERENCES kovra_fis.empresa,
  data                     timestamp(0) NOT NULL,
  CONSTRAINT uk_disponibilidade_venda UNIQUE (codigo_empresa, data)
);
CREATE TABLE kovra_ven.disponibilidade_produto (
  id_disponibilidade_produto numeric(10) NOT NULL CONSTRAINT pk_disponibilidade_produto PRIMARY KEY,
  id_disponibilidade_venda   numeric(10) NOT NULL CONSTRAINT fk_disponibilidade_produto_venda
                             REFERENCES kovra_ven.disponibilidade_venda,
  sequencial_produto         numeric(10) NOT NULL CONSTRAINT fk_disponibilidade_produto_produto REFERENCES kovra_ven.produto,
  CONSTRAINT uk_disponibilidade_produto UNIQUE (id_disponibilidade_venda, sequencial_produto)
);
CREATE TABLE kovra_ven.disponibilidade_regiao (
  id_disponibilidade_produto numeric(10) NOT NULL CONSTRAINT fk_disponibilidade_regiao_produto
                             REFERENCES kovra_ven.disponibilidade_produto,
  sequencial_regiao_venda    numeric(10) NOT NULL CONSTRAINT fk_disponibilidade_regiao_regiao REFERENCES kovra_fin.regiao_venda,
  quantidade_inicial         numeric,
  quantidade_realocada       numeric,
  vendido                    numeric,
  CONSTRAINT pk_disponibilidade_regiao PRIMARY KEY (id_disponibilidade_produto, sequencial_regiao_venda)
);
CREATE TABLE kovra_ven.disponibilidade_equipe_venda (
  id_disponibilidade_produto numeric(10) NOT NULL CONSTRAINT fk_disponibilidade_equipe_produto
                             REFERENCES kovra_ven.disponibilidade_produto,
  id_equipe_venda            numeric(10) NOT NULL CONSTRAINT fk_disponibilidade_equipe_equipe REFERENCES kovra_ven.equipe_venda,
  quantidade_inicial         numeric,
  quantidade_realocada       numeric,
  vendido                    numeric,
  CONSTRAINT pk_disponibilidade_equipe_venda PRIMARY KEY (id_disponibilidade_produto, id_equipe_venda)
);

---------------------------------------------------------------------------
-- Routines
---------------------------------------------------------------------------

-- KOVRA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL: the stock of the material
-- produced up to p_data, in the company's warehouses (only p_codigo_almoxarifado
-- unless it is 0 or null): one row per product of the material, in units
-- (QTDE_DISPONIVEL_PRODUCAO) and kilograms (PESO_DISPONIVEL_PRODUCAO); no row
-- when there is no such stock.
CREATE OR REPLACE FUNCTION kovra_mat.pkg_saldo_estoque__ppl_saldo_disponivel(
  p_codigo_empresa numeric, p_codigo_almoxarifado numeric, p_codigo_material numeric, p_data timestamp)
RETURNS TABLE (sequencial_produto numeric, codigo_material numeric,
               qtde_disponivel_producao numeric, peso_disponivel_producao numeric)
LANGUAGE sql STABLE
AS $$
  SELECT pr.sequencial_produto, s.codigo_material, sum(s.quantidade), sum(s.peso)
    FROM kovra_mat.saldo_estoque s
    JOIN kovra_mat.almoxarifado a ON a.codigo_almoxarifado = s.codigo_almoxarifado
    JOIN kovra_ven.produto pr ON pr.codigo_material = s.codigo_material
   WHERE a.codigo_empresa = p_codigo_empresa
     AND (coalesce(p_codigo_almoxarifado, 0) = 0 OR a.codigo_almoxarifado = p_codigo_almoxarifado)
     AND s.codigo_material = p_codigo_material
     AND s.data_producao < p_data::pg_catalog.date + 1
   GROUP BY pr.sequencial_produto, s.codigo_material
$$;

-- KOVRA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL: what of that
-- stock is still free to sell: the stock produced up to p_data in the
-- warehouse, less the items not yet expedited of the warehouse company's
-- orders awaiting approval or approved that ship up to p_data_embarque (the
-- order's shipping date, else its delivery date, else its emission date). A
-- unit item holds its quantity in units and that many times the product's net
-- weight in kilograms; a weight item its quantity in kilograms and that
-- divided by the net weight in units. Both figures in 3 decimals, one row per
-- product of the material, none without stock.
CREATE OR REPLACE FUNCTION kovra_mat.pkg_saldo_estoque__ppl_saldo_comercial_disponivel(
  p_codigo_almoxarifado numeric, p_codigo_material numeric, p_data timestamp, p_data_embarque timestamp)
RETURNS TABLE (sequencial_produto numeric, codigo_material numeric,
               quantidade_disponivel numeric, peso_disponivel numeric)
LANGUAGE sql STABLE
AS $$
  WITH estoque AS (
    SELECT pr.sequencial_produto, s.codigo_material, a.codigo_empresa,
           sum(s.quantidade) AS quantidade, sum(s.peso) AS peso
      FROM kovra_mat.saldo_estoque s
      JOIN kovra_mat.almoxarifado a ON a.codigo_almoxarifado = s.codigo_almoxarifado
      JOIN kovra_ven.produto pr ON pr.codigo_material = s.codigo_material
     WHERE s.codigo_almoxarifado = p_codigo_almoxarifado
       AND s.codigo_material = p_codigo_material
       AND s.data_producao < p_data::pg_catalog.date + 1
     GROUP BY pr.sequencial_produto, s.codigo_material, a.codigo_empresa),
  pedido AS (
    SELECT i.sequencial_produto,
           sum(CASE WHEN i.tipo_unidade_medida = 'U' THEN i.quantidade
                    ELSE i.quantidade / nullif(pr.peso_liquido, 0) END) AS quantidade,
           sum(CASE WHEN i.tipo_unidade_medida = 'U' THEN i.quantidade * coalesce(pr.peso_liquido, 0)
                    ELSE i.quantidade END) AS peso,
           p.codigo_empresa
      FROM kovra_ven.item_pedido i
      JOIN kovra_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido
      JOIN kovra_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
     WHERE pr.codigo_material = p_codigo_material
       AND p.situacao IN ('E', 'A')
       AND coalesce(i.expedido, 0) <> 1
       AND coalesce(p.data_embarque, p.data_entrega, p.data_emissao) < p_data_embarque::pg_catalog.date + 1
     GROUP BY i.sequencial_produto, p.codigo_empresa)
  SELECT e.sequencial_produto, e.codigo_material,
         round(e.quantidade - coalesce(o.quantidade, 0), 3), round(e.peso - coalesce(o.peso, 0), 3)
    FROM estoque e
    LEFT JOIN pedido o ON o.sequencial_produto = e.sequencial_produto AND o.codigo_empresa = e.codigo_empresa
$$;

-- KOVRA_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA: the units of
-- the product still free in the sales region's share of the company's latest
-- allocation on or before p_data (today when null): allocated plus moved in
-- less sold. Without a region (null or 0) the shares of every region of the
-- sales sector count together. 0 when there is no share. The FIFO campaign
-- takes no part in the stand-in's allocation.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_disponibilidade_produto__estoque_disponivel_cota(
  p_codigo_empresa numeric, p_sequencial_produto numeric, p_sequencial_regiao_venda numeric,
  p_sequencial_setor_venda numeric, p_data timestamp DEFAULT NULL, p_id_campanha_fifo numeric DEFAULT NULL)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
  WITH alocacao AS (
    SELECT v.id_disponibilidade_venda
      FROM kovra_ven.disponibilidade_venda v
     WHERE v.codigo_empresa = p_codigo_empresa
       AND v.data < coalesce(p_data, statement_timestamp())::pg_catalog.date + 1
     ORDER BY v.data DESC
     LIMIT 1)
  SELECT coalesce(sum(coalesce(r.quantidade_inicial, 0) + coalesce(r.quantidade_realocada, 0) - coalesce(r.vendido, 0)), 0)
    FROM alocacao a
    JOIN kovra_ven.disponibilidade_produto dp ON dp.id_disponibilidade_venda = a.id_disponibilidade_venda
    JOIN kovra_ven.disponibilidade_regiao r ON r.id_disponibilidade_produto = dp.id_disponibilidade_produto
    JOIN kovra_fin.regiao_venda rv ON rv.sequencial_regiao_venda = r.sequencial_regiao_venda
   WHERE dp.sequencial_produto = p_sequencial_produto
     AND CASE WHEN coalesce(p_sequencial_regiao_venda, 0) <> 0 THEN r.sequencial_regiao_venda = p_sequencial_regiao_venda
              ELSE rv.sequencial_setor_venda = p_sequencial_setor_venda END
$$;

-- KOVRA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO: the average weight of one unit of the
-- product in the company's stock produced up to p_data (only the warehouse
-- p_codigo_almoxarifado unless it is 0 or null): stock weight over stock
-- units; null without stock.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_item_pedido__peso_medio(
  p_sequencial_produto numeric, p_codigo_empresa numeric, p_data timestamp, p_codigo_almoxarifado numeric)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT sum(s.peso) / nullif(sum(s.quantidade), 0)
    FROM kovra_mat.saldo_estoque s
    JOIN kovra_mat.almoxarifado a ON a.codigo_almoxarifado = s.codigo_almoxarifado
    JOIN kovra_ven.produto pr ON pr.codigo_material = s.codigo_material
   WHERE pr.sequencial_produto = p_sequencial_produto
     AND a.codigo_empresa = p_codigo_empresa
     AND (coalesce(p_codigo_almoxarifado, 0) = 0 OR a.codigo_almoxarifado = p_codigo_almoxarifado)
     AND s.data_producao < p_data::pg_catalog.date + 1
$$;
