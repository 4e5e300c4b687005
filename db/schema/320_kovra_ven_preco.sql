-- Prices of the order items: the products of a price table, price releases,
-- FIFO campaigns and commercial agreements, and the routines the order
-- screens call for an item's price row, its value, its factor quantity and
-- the items waiting for a price release.

-- KOVRA_VEN.ITEM_PRECO: a product's price in a table. A table of type 'CO'
-- has one row per payment condition (SEQUENCIAL_CONDICAO_PAGAMENTO); the other
-- types one row with the condition null. PRECO is the table price,
-- PRECO_MINIMO the lowest unit price (null: PRECO), PRECO_MAXIMO the highest
-- (null: none is allowed without a release), PRECO_PROMOCAO the promotional
-- price between DATA_INICIO_PROMOCAO and DATA_FIM_PROMOCAO (an open end has no
-- limit), VENDA_LIBERADA 0 blocks the sale (null: 1), FATOR the negotiated
-- units one unit of the product counts for in a mix order (null: 1).
CREATE SEQUENCE kovra_ven.sq_item_preco;
CREATE TABLE kovra_ven.item_preco (
  sequencial_item_preco         numeric(10)  NOT NULL CONSTRAINT pk_item_preco PRIMARY KEY,
  sequencial_tabela_preco       numeric(10)  NOT NULL CONSTRAINT fk_item_preco_tabela REFERENCES kovra_ven.tabela_preco,
  sequencial_produto            numeric(10)  NOT NULL CONSTRAINT fk_item_preco_produto REFERENCES kovra_ven.produto,
  sequencial_condicao_pagamento numeric(10)  CONSTRAINT fk_item_preco_condicao REFERENCES kovra_ven.condicao_pagamento,
  preco                         numeric      NOT NULL,
  preco_minimo                  numeric,
  preco_maximo                  numeric,
  preco_promocao                numeric,
  data_inicio_promocao          timestamp(0),
  data_fim_promocao             timestamp(0),
  preco_custo                   numeric,
  peso_minimo_negociado         numeric,
  venda_liberada                numeric(1),
  fator                         numeric
);
CREATE INDEX ix_item_preco_tabela_produto ON kovra_ven.item_preco (sequencial_tabela_preco, sequencial_produto);

-- KOVRA_VEN.LIBERACAO_PRECO: a price released for a client, agent, table and
-- product of a company, valid from DATA_VENCIMENTO to DATA_VENCIMENTO_FINAL
-- (null: that day only), for one payment condition (null: any), for one order
-- item (null: any) and for forecast quantities from PESO_MINIMO_LIBERACAO on
-- (null or 0: any). VENDA_LIBERADA 1 opens the sale where the table blocks it.
CREATE SEQUENCE kovra_ven.sq_liberacao_preco;
CREATE TABLE kovra_ven.liberacao_preco (
  id_liberacao_preco            numeric(10)  NOT NULL CONSTRAINT pk_liberacao_preco PRIMARY KEY,
  codigo_empresa                numeric(10)  NOT NULL CONSTRAINT fk_liberacao_preco_empresa REFERENCES kovra_fis.empresa,
  codigo_cliente                numeric(10)  NOT NULL CONSTRAINT fk_liberacao_preco_cliente REFERENCES kovra_fin.cliente,
  codigo_representante          numeric(10)  NOT NULL CONSTRAINT fk_liberacao_preco_repres REFERENCES kovra_fin.representante,
  sequencial_tabela_preco       numeric(10)  NOT NULL CONSTRAINT fk_liberacao_preco_tabela REFERENCES kovra_ven.tabela_preco,
  sequencial_condicao_pagamento numeric(10)  CONSTRAINT fk_liberacao_preco_condicao REFERENCES kovra_ven.condicao_pagamento,
  sequencial_produto            numeric(10)  NOT NULL CONSTRAINT fk_liberacao_preco_produto REFERENCES kovra_ven.produto,
  preco_anterior                numeric,
  preco_liberado                numeric      NOT NULL,
  data_vencimento               timestamp(0) NOT NULL,
  data_vencimento_final         timestamp(0),
  comissao                      numeric,
  altera_comissao               numeric(1)   DEFAULT 0,
  preco_custo_anterior          numeric,
  preco_custo_liberado          numeric,
  altera_preco_custo            numeric(1)   DEFAULT 0,
  venda_liberada                numeric(1),
  liberado_preco_fora_alcada    numeric(1)   DEFAULT 0,
  peso_minimo_liberacao         numeric,
  rede                          numeric(1)   DEFAULT 0,
  sequencial_item_pedido        numeric(10),
  usuario                       varchar(30)  DEFAULT session_user
);
CREATE INDEX ix_liberacao_preco_cliente ON kovra_ven.liberacao_preco (codigo_cliente, sequencial_produto);
-- An order item has at most one release: the item's release is opened for a
-- change, never added again.
CREATE UNIQUE INDEX uk_liberacao_preco_item ON kovra_ven.liberacao_preco (sequencial_item_pedido);

-- KOVRA_VEN.CAMPANHA_FIFO: campaigns that sell a company's older stock at a
-- fixed price (CAMPANHA_FIFO_ITEM.PRECO) between two dates, to the agents
-- and price tables listed.
CREATE SEQUENCE kovra_ven.sq_campanha_fifo;
CREATE TABLE kovra_ven.campanha_fifo (
  id_campanha_fifo      numeric(10)  NOT NULL CONSTRAINT pk_campanha_fifo PRIMARY KEY,
  codigo_empresa        numeric(10)  NOT NULL CONSTRAINT fk_campanha_fifo_empresa REFERENCES kovra_fis.empresa,
  descricao             varchar(100) NOT NULL,
  data_vigencia_inicial timestamp(0) NOT NULL,
  data_vigencia_final   timestamp(0) NOT NULL
);
CREATE TABLE kovra_ven.campanha_fifo_item (
  id_campanha_fifo   numeric(10) NOT NULL CONSTRAINT fk_campanha_fifo_item_campanha REFERENCES kovra_ven.campanha_fifo,
  sequencial_produto numeric(10) NOT NULL CONSTRAINT fk_campanha_fifo_item_produto REFERENCES kovra_ven.produto,
  preco              numeric     NOT NULL,
  CONSTRAINT pk_campanha_fifo_item PRIMARY KEY (id_campanha_fifo, sequencial_produto)
);
CREATE TABLE kovra_ven.campanha_fifo_representante (
  id_campanha_fifo     numeric(10) NOT NULL CONSTRAINT fk_campanha_fifo_repres_campanha REFERENCES kovra_ven.campanha_fifo,
  codigo_representante numeric(10) NOT NULL CONSTRAINT fk_campanha_fifo_repres_repres REFERENCES kovra_fin.representante,
  CONSTRAINT pk_campanha_fifo_representante PRIMARY KEY (id_campanha_fifo, codigo_representante)
);
CREATE TABLE kovra_ven.campanha_fifo_tabela_preco (
  id_campanha_fifo        numeric(10) NOT NULL CONSTRAINT fk_campanha_fifo_tabela_campanha REFERENCES kovra_ven.campanha_fifo,
  sequencial_tabela_preco numeric(10) NOT NULL CONSTRAINT fk_campanha_fifo_tabela_tabela REFERENCES kovra_ven.tabela_preco,
  CONSTRAINT pk_campanha_fifo_tabela_preco PRIMARY KEY (id_campanha_fifo, sequencial_tabela_preco)
);

-- KOVRA_VEN.CONDICAO_DESCONTO: commercial agreements. A row applies to the
-- company, client, agent, charge species and payment condition it names; an
-- empty one of these applies to any. ID_SECAO_COMERCIAL null is the client's
-- whole business. INCLUIR_REDE 1: a head office's agreement covers its
-- network's branches. The agreed discount is DESCONTO_FINANCEIRO when above
-- 0, else DESCONTO_INSTRUCAO, percent of the table price; its *_ACRESCIDO
-- flag (1) says the discount is added to the order's price checks.
CREATE SEQUENCE kovra_ven.sq_condicao_desconto;
CREATE TABLE kovra_ven.condicao_desconto (
  id_condicao_desconto          numeric(10) NOT NULL CONSTRAINT pk_condicao_desconto PRIMARY KEY,
  codigo_empresa                numeric(10) CONSTRAINT fk_condicao_desconto_empresa REFERENCES kovra_fis.empresa,
  codigo_cliente                numeric(10) CONSTRAINT fk_condicao_desconto_cliente REFERENCES kovra_fin.cliente,
  codigo_representante          numeric(10) CONSTRAINT fk_condicao_desconto_repres REFERENCES kovra_fin.representante,
  sequencial_especie_cobranca   numeric(10) CONSTRAINT fk_condicao_desconto_especie REFERENCES kovra_fin.especie_cobranca,
  sequencial_condicao_pagamento numeric(10) CONSTRAINT fk_condicao_desconto_condicao REFERENCES kovra_ven.condicao_pagamento,
  id_secao_comercial            numeric(10) CONSTRAINT fk_condicao_desconto_secao REFERENCES kovra_ven.secao_comercial,
  incluir_rede                  numeric(1)  DEFAULT 0,
  desconto_financeiro           numeric,
  desconto_instrucao            numeric,
  desconto_financeiro_acrescido numeric(1),
  desconto_instrucao_acrescido  numeric(1)
);
CREATE INDEX ix_condicao_desconto_cliente ON kovra_ven.condicao_desconto (codigo_cliente);

---------------------------------------------------------------------------
-- Routines
---------------------------------------------------------------------------

-- KOVRA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL: the value of one order item,
-- rounded to p_casas decimals. W is the product's weighing unit (its
-- CODIGO_UNIDADE_PESO, else CODIGO_UNIDADE_MEDIDA) and PM the weight of one
-- unit (the item's PESO_MEDIO_ESTOQUE, else the product's PESO_LIQUIDO, else 0).
--   expedited (p_expedido 1): a unit item ('U') weighed in 'KG' is worth its
--     expedited weight (the ordered quantity times PM when none was recorded),
--     another unit item its expedited units (else the quantity), a weight item
--     its expedited weight (else the quantity);
--   not expedited: a unit item weighed in 'KG' its quantity times PM, another
--     unit item its quantity, a weight item its quantity;
-- each times the unit price. An installation of country 5860 whose price table
-- is priced in the first foreign currency (p_codigo_indice =
-- p_moeda_estrangeira1) gets the value in the national currency, at the
-- index's latest value in KOVRA_FIN.INDICE_COTACAO (1 without one). A null
-- price or quantity is worth 0.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_item_pedido__calcular_valor_total(
  p_expedido numeric, p_tipo_unidade_medida text, p_quantidade_peso numeric, p_valor_unitario numeric,
  p_quantidade_expedido numeric, p_quantidade numeric, p_peso_medio_estoque numeric,
  p_codigo_unidade_peso text, p_codigo_unidade_medida text, p_peso_liquido numeric,
  p_codigo_pais_empresa numeric, p_codigo_indice numeric, p_moeda_estrangeira1 numeric, p_casas numeric)
RETURNS numeric
LANGUAGE plpgsql STABLE PARALLEL SAFE
AS $$
DECLARE
  v_unidade text := coalesce(p_codigo_unidade_peso, p_codigo_unidade_medida);
  v_peso_unidade numeric := coalesce(p_peso_medio_estoque, p_peso_liquido, 0);
  v_quantidade numeric;
  v_cotacao numeric := 1;
BEGIN
  IF p_expedido = 1 THEN
    v_quantidade := CASE
      WHEN p_tipo_unidade_medida = 'U' AND v_unidade = 'KG'
        THEN coalesce(nullif(p_quantidade_peso, 0), p_quantidade * v_peso_unidade)
      WHEN p_tipo_unidade_medida = 'U'
        THEN coalesce(nullif(p_quantidade_expedido, 0), p_quantidade)
      ELSE coalesce(nullif(p_quantidade_peso, 0), p_quantidade)
    END;
  ELSE
    v_quantidade := CASE
      WHEN p_tipo_unidade_medida = 'U' AND v_unidade = 'KG' THEN p_quantidade * v_peso_unidade
      ELSE p_quantidade
    END;
  END IF;
  IF p_codigo_pais_empresa = 5860 AND coalesce(p_codigo_indice, 0) <> 0 AND p_codigo_indice = p_moeda_estrangeira1 THEN
    SELECT c.valor INTO v_cotacao
      FROM kovra_fin.indice_cotacao c
     WHERE c.codigo_indice = p_codigo_indice
     ORDER BY c.data DESC
     LIMIT 1;
    v_cotacao := coalesce(v_cotacao, 1);
  END IF;
  RETURN round(coalesce(v_quantidade * p_valor_unitario * v_cotacao, 0), coalesce(p_casas, 2)::integer);
END;
$$;

-- KOVRA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR: the negotiated quantity that
-- p_quantidade units of the product count for in the table: the quantity times
-- the product's FATOR in the table (1 when the product has none or is not in
-- the table); a null quantity counts 0.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_item_preco__calcula_fator(
  p_sequencial_tabela_preco numeric, p_sequencial_produto numeric, p_quantidade numeric)
RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
AS $$
  SELECT coalesce(p_quantidade, 0)
         * coalesce((SELECT ip.fator
                       FROM kovra_ven.item_preco ip
                      WHERE ip.sequencial_tabela_preco = p_sequencial_tabela_preco
                        AND ip.sequencial_produto = p_sequencial_produto
                        AND ip.fator IS NOT NULL
                      ORDER BY ip.sequencial_item_preco
                      LIMIT 1), 1)
$$;

-- The product's row of a price table for a payment condition: in a table of
-- type 'CO' the row of that condition; in the others the row without a
-- condition, or the condition's own when the table has one.
CREATE OR REPLACE FUNCTION kovra_ven.item_preco_da_condicao(
  p_sequencial_tabela_preco numeric, p_sequencial_produto numeric, p_sequencial_condicao_pagamento numeric)
RETURNS kovra_ven.item_preco
LANGUAGE sql STABLE PARALLEL SAFE
AS $$
  SELECT ip.*
    FROM kovra_ven.item_preco ip
    JOIN kovra_ven.tabela_preco t ON t.sequencial_tabela_preco = ip.sequencial_tabela_preco
   WHERE ip.sequencial_tabela_preco = p_sequencial_tabela_preco
     AND ip.sequencial_produto = p_sequencial_produto
     AND (ip.sequencial_condicao_pagamento = p_sequencial_condicao_pagamento
          OR (t.tipo_preco <> 'CO' AND ip.sequencial_condicao_pagamento IS NULL))
   ORDER BY ip.sequencial_condicao_pagamento NULLS LAST, ip.sequencial_item_preco
   LIMIT 1
$$;

-- KOVRA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO: the price row of a product in a
-- table for one sale, always one row:
--   PRECO_TABELA         the product's table price for the payment condition (0: not in the table)
--   PRECO_MINIMO_TABELA  the table's lowest unit price (PRECO_MINIMO, else PRECO)
--   PRECO_LIBERADO       the price of the release that applies (0: none); a release
--                        applies when client, agent, table, product and company are
--                        the sale's, the sale's date lies in its validity, and its
--                        condition, order item and minimum forecast quantity are
--                        empty or match; one bound to the item wins, then the newest
--   PRECO_MINIMO         the lowest unit price of this sale: the released price when
--                        a release applies, else PRECO_MINIMO_TABELA
--   PRECO_MAXIMO         the product's highest price (0: none set)
--   VENDA_LIBERADA       1 when the product may be sold from the table (its flag, null
--                        as 1, or a release that opens the sale); 0 when not in the table
--   PRECO_ACORDO         the table price less the commercial agreement's discount, in
--                        4 decimals (KOVRA_VEN.CONDICAO_DESCONTO: the row with most of company,
--                        client, agent, species and condition named; financial discount
--                        when above 0, else the instruction discount)
--   PRECO_FIFO           the product's price in the FIFO campaign p_id_campanha_fifo when
--                        the campaign is the company's and valid on the date (0: none)
--   TABELA_PRECO_BASE, NUMERO_TABELA_BASE, SEQUENCIAL_PRODUTO_BASE, PRECO_BASE
--                        the table's base table (0: none), its number, the product when
--                        the base table has it (else null) and its price there
--   PRECO_PROMOCAO       the promotional price when the date lies in its period (else 0)
--   PESO_MINIMO_NEGOCIADO the release's minimum quantity when a release applies, else
--                        the product's negotiated minimum weight
-- Line, region, species, section and weight take no part in the stand-in's prices.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_tabela_preco__ppl_tabela_preco(
  p_seq_tabela_preco numeric, p_seq_produto numeric, p_codigo_empresa numeric, p_codigo_cliente numeric,
  p_seq_condicao_pagamento numeric, p_data timestamp, p_sequencial_linha numeric,
  p_sequencial_regiao_venda numeric, p_codigo_representante numeric, p_seq_especie_cobranca numeric,
  p_id_secao_comercial numeric, p_peso numeric, p_quantidade_prevista numeric,
  p_sequencial_item_pedido numeric, p_id_campanha_fifo numeric)
RETURNS TABLE (venda_liberada numeric, preco_fifo numeric, preco_tabela numeric, preco_liberado numeric,
               preco_acordo numeric, preco_maximo numeric, preco_minimo numeric, preco_minimo_tabela numeric,
               tabela_preco_base numeric, numero_tabela_base varchar, sequencial_produto_base numeric,
               preco_base numeric, preco_promocao numeric, peso_minimo_negociado numeric)
LANGUAGE plpgsql STABLE
AS $$
DECLARE
  v_dia pg_catalog.date := p_data::pg_catalog.date;
  v_item kovra_ven.item_preco;
  v_tabela kovra_ven.tabela_preco;
  v_base kovra_ven.tabela_preco;
  v_item_base kovra_ven.item_preco;
  v_liberacao kovra_ven.liberacao_preco;
  v_desconto numeric;
BEGIN
  SELECT * INTO v_tabela FROM kovra_ven.tabela_preco t WHERE t.sequencial_tabela_preco = p_seq_tabela_preco;
  v_item := kovra_ven.item_preco_da_condicao(p_seq_tabela_preco, p_seq_produto, p_seq_condicao_pagamento);

  SELECT l.* INTO v_liberacao
    FROM kovra_ven.liberacao_preco l
   WHERE l.codigo_cliente = p_codigo_cliente
     AND l.codigo_representante = p_codigo_representante
     AND l.sequencial_tabela_preco = p_seq_tabela_preco
     AND l.sequencial_produto = p_seq_produto
     AND l.codigo_empresa = p_codigo_empresa
     AND v_dia BETWEEN l.data_vencimento::pg_catalog.date AND coalesce(l.data_vencimento_final, l.data_vencimento)::pg_catalog.date
     AND (l.sequencial_condicao_pagamento IS NULL OR l.sequencial_condicao_pagamento = p_seq_condicao_pagamento)
     AND (l.sequencial_item_pedido IS NULL OR l.sequencial_item_pedido = p_sequencial_item_pedido)
     AND coalesce(l.peso_minimo_liberacao, 0) <= coalesce(p_quantidade_prevista, 0)
   ORDER BY l.sequencial_item_pedido NULLS LAST, l.data_vencimento DESC, l.id_liberacao_preco DESC
   LIMIT 1;

  preco_tabela := coalesce(v_item.preco, 0);
  preco_minimo_tabela := coalesce(v_item.preco_minimo, v_item.preco, 0);
  preco_liberado := coalesce(v_liberacao.preco_liberado, 0);
  preco_minimo := CASE WHEN v_liberacao.id_liberacao_preco IS NOT NULL THEN v_liberacao.preco_liberado
                       ELSE preco_minimo_tabela END;
  preco_maximo := coalesce(v_item.preco_maximo, 0);
  venda_liberada := CASE WHEN v_item.sequencial_item_preco IS NULL THEN 0
                         WHEN v_liberacao.venda_liberada = 1 THEN 1
                         ELSE coalesce(v_item.venda_liberada, 1) END;

  SELECT CASE WHEN d.desconto_financeiro > 0 THEN d.desconto_financeiro ELSE coalesce(d.desconto_instrucao, 0) END
    INTO v_desconto
    FROM kovra_ven.condicao_desconto d
   WHERE (d.codigo_empresa IS NULL OR d.codigo_empresa = p_codigo_empresa)
     AND (d.codigo_cliente IS NULL OR d.codigo_cliente = p_codigo_cliente)
     AND (d.codigo_representante IS NULL OR d.codigo_representante = p_codigo_representante)
     AND (d.sequencial_especie_cobranca IS NULL OR d.sequencial_especie_cobranca = p_seq_especie_cobranca)
     AND (d.sequencial_condicao_pagamento IS NULL OR d.sequencial_condicao_pagamento = p_seq_condicao_pagamento)
     AND (d.id_secao_comercial IS NULL OR d.id_secao_comercial = p_id_secao_comercial)
   ORDER BY (d.codigo_empresa IS NOT NULL)::int + (d.codigo_cliente IS NOT NULL)::int
            + (d.codigo_representante IS NOT NULL)::int + (d.sequencial_especie_cobranca IS NOT NULL)::int
            + (d.sequencial_condicao_pagamento IS NOT NULL)::int DESC,
            d.id_condicao_desconto
   LIMIT 1;
  preco_acordo := round(preco_tabela * (100 - coalesce(v_desconto, 0)) / 100, 4);

  SELECT i.preco INTO preco_fifo
    FROM kovra_ven.campanha_fifo c
    JOIN kovra_ven.campanha_fifo_item i ON i.id_campanha_fifo = c.id_campanha_fifo
   WHERE c.id_campanha_fifo = p_id_campanha_fifo
     AND c.codigo_empresa = p_codigo_empresa
     AND v_dia BETWEEN c.data_vigencia_inicial::pg_catalog.date AND c.data_vigencia_final::pg_catalog.date
     AND i.sequencial_produto = p_seq_produto;
  preco_fifo := coalesce(preco_fifo, 0);

  tabela_preco_base := coalesce(v_tabela.sequencial_tabela_preco_base, 0);
  IF tabela_preco_base <> 0 THEN
    SELECT * INTO v_base FROM kovra_ven.tabela_preco t WHERE t.sequencial_tabela_preco = tabela_preco_base;
    numero_tabela_base := v_base.numero_tabela;
    v_item_base := kovra_ven.item_preco_da_condicao(tabela_preco_base, p_seq_produto, p_seq_condicao_pagamento);
    IF v_item_base.sequencial_item_preco IS NOT NULL THEN
      sequencial_produto_base := p_seq_produto;
      preco_base := v_item_base.preco;
    END IF;
  END IF;
  preco_base := coalesce(preco_base, 0);

  preco_promocao := CASE WHEN v_item.preco_promocao > 0
                          AND v_dia >= coalesce(v_item.data_inicio_promocao::pg_catalog.date, v_dia)
                          AND v_dia <= coalesce(v_item.data_fim_promocao::pg_catalog.date, v_dia)
                         THEN v_item.preco_promocao ELSE 0 END;
  peso_minimo_negociado := CASE WHEN v_liberacao.id_liberacao_preco IS NOT NULL THEN v_liberacao.peso_minimo_liberacao
                                ELSE v_item.peso_minimo_negociado END;
  RETURN NEXT;
END;
$$;

-- KOVRA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO: the table's lowest unit price of
-- the product for the payment condition (PRECO_MINIMO_TABELA of the price row);
-- 0 when the product is not in the table.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_tabela_preco__preco_minimo(
  p_sequencial_tabela_preco numeric, p_sequencial_produto numeric, p_codigo_empresa numeric,
  p_codigo_cliente numeric, p_sequencial_condicao_pagamento numeric, p_data timestamp,
  p_sequencial_linha numeric, p_sequencial_regiao_venda numeric, p_codigo_representante numeric DEFAULT NULL)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(ip.preco_minimo, ip.preco, 0)
    FROM (SELECT (kovra_ven.item_preco_da_condicao(p_sequencial_tabela_preco, p_sequencial_produto,
                                                   p_sequencial_condicao_pagamento)).*) ip
$$;

-- KOVRA_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA: the product's table price
-- for the payment condition; 0 when the product is not in the table.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_tabela_preco__valor_unitario_tabela(
  p_sequencial_tabela_preco numeric, p_sequencial_produto numeric, p_sequencial_linha numeric,
  p_sequencial_condicao_pagamento numeric, p_codigo_cliente numeric, p_sequencial_regiao_venda numeric)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(ip.preco, 0)
    FROM (SELECT (kovra_ven.item_preco_da_condicao(p_sequencial_tabela_preco, p_sequencial_produto,
                                                   p_sequencial_condicao_pagamento)).*) ip
$$;

-- KOVRA_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO: how many items of the
-- order wait for a price release: items priced below the lowest unit price of
-- their sale (PRECO_MINIMO of the price row, in the item's own table when it
-- has one) that no release covers.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_item_pedido__aguardando_liberacao_preco(
  p_sequencial_pedido numeric, p_sequencial_tabela_preco numeric, p_codigo_empresa numeric,
  p_codigo_cliente numeric, p_sequencial_condicao_pagamento numeric, p_data_emissao timestamp,
  p_sequencial_regiao_venda numeric, p_codigo_representante numeric, p_id_especie_cobranca numeric,
  p_id_secao_comercial numeric, p_quantidade_prevista numeric)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT count(*)::numeric
    FROM kovra_ven.item_pedido i
   CROSS JOIN LATERAL kovra_ven.pkg_tabela_preco__ppl_tabela_preco(
           coalesce(i.sequencial_tabela_preco, p_sequencial_tabela_preco), i.sequencial_produto, p_codigo_empresa,
           p_codigo_cliente, p_sequencial_condicao_pagamento, p_data_emissao, NULL, p_sequencial_regiao_venda,
           p_codigo_representante, p_id_especie_cobranca, p_id_secao_comercial, 0, p_quantidade_prevista,
           i.sequencial_item_pedido, i.id_campanha_fifo) ppl
   WHERE i.sequencial_pedido = p_sequencial_pedido
     AND i.valor_unitario < ppl.preco_minimo
$$;
