-- A client's credit: its limits and blocking, its open receivables, its
-- pending orders, the replicated credit history, the client package that
-- answers for them and the procedure that refreshes the history.

-- Credit columns of the client. LIMITE_CREDITO the credit limit; LIMITE_PEDIDO
-- the per-order limit (per day when TIPO_LIMITE_PEDIDO is 'D'; 0 none, a
-- negative value none either); BLOQUEIO_LIMITE 1 refuses orders beyond the
-- credit; FORMA_ANALISE_CREDITO 2 is an external analysis;
-- IGNORAR_LIMITE_CREDITO_MATRIZ 1 keeps a branch out of its network's limits.
ALTER TABLE kovra_fin.cliente
  ADD COLUMN IF NOT EXISTS limite_credito                numeric,
  ADD COLUMN IF NOT EXISTS limite_pedido                 numeric,
  ADD COLUMN IF NOT EXISTS tipo_limite_pedido            varchar(1),
  ADD COLUMN IF NOT EXISTS bloqueio_limite               numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS forma_analise_credito         numeric(1) DEFAULT 1,
  ADD COLUMN IF NOT EXISTS ignorar_limite_credito_matriz numeric(1) DEFAULT 0;

-- Receivable titles of a client: VALOR to receive, VALOR_PAGO received so far,
-- DATA_BAIXA the day the title was settled (null: open).
ALTER TABLE kovra_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS codigo_empresa  numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_cliente  numeric(10),
  ADD COLUMN IF NOT EXISTS data_emissao    timestamp(0),
  ADD COLUMN IF NOT EXISTS data_vencimento timestamp(0),
  ADD COLUMN IF NOT EXISTS data_baixa      timestamp(0),
  ADD COLUMN IF NOT EXISTS valor_pago      numeric;
CREATE INDEX IF NOT EXISTS ix_titulo_receber_cliente ON kovra_fin.titulo_receber (codigo_cliente);

-- KOVRA_VEN.HISTORICO_LIMITE_CREDITO_RPL: the client's credit position as the
-- head office last sent it (one row per refresh).
CREATE SEQUENCE kovra_ven.sq_historico_limite_credito;
CREATE TABLE kovra_ven.historico_limite_credito_rpl (
  id_historico_limite_credito    numeric(10)  NOT NULL CONSTRAINT pk_historico_limite_credito PRIMARY KEY,
  codigo_cliente                 numeric(10)  NOT NULL CONSTRAINT fk_historico_limite_cliente REFERENCES kovra_fin.cliente,
  codigo_empresa                 numeric(10),
  data_atualizacao               timestamp(0) NOT NULL,
  valor_credito_total            numeric,
  valor_debito_financeiro        numeric,
  valor_debito_pedidos_pendentes numeric,
  valor_debito_total             numeric,
  valor_disponivel               numeric,
  observacao_atualizacao         varchar(4000),
  situacao_atualizacao           numeric(1)
);
CREATE INDEX ix_historico_limite_cliente ON kovra_ven.historico_limite_credito_rpl (codigo_cliente, data_atualizacao);

-- KOVRA_FIN.PKG_CLIENTE.LIMITE_CREDITO: the client's credit limit (null when
-- none was granted).
CREATE OR REPLACE FUNCTION kovra_fin.pkg_cliente__limite_credito(p_codigo_cliente numeric)
RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
AS $$ SELECT c.limite_credito FROM kovra_fin.cliente c WHERE c.codigo_cliente = p_codigo_cliente $$;

-- KOVRA_FIN.PKG_CLIENTE.VALOR_DEBITO: what the client still owes: the unpaid
-- part of its receivable titles that are not settled; 0 when none.
CREATE OR REPLACE FUNCTION kovra_fin.pkg_cliente__valor_debito(p_codigo_cliente numeric)
RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
AS $$
  SELECT coalesce(sum(t.valor - coalesce(t.valor_pago, 0)), 0)
    FROM kovra_fin.titulo_receber t
   WHERE t.codigo_cliente = p_codigo_cliente
     AND t.data_baixa IS NULL
$$;

-- KOVRA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES: the value of the client's orders
-- that are awaiting approval or approved and have no issued invoice, each item
-- valued as KOVRA_VEN.PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL values it (two
-- decimals). p_sequencial_pedido leaves that order out, p_codigo_empresa keeps
-- to that company; 0 (or null) in either takes every order.
CREATE OR REPLACE FUNCTION kovra_fin.pkg_cliente__pedidos_pendentes(
  p_codigo_cliente numeric, p_sequencial_pedido numeric, p_codigo_empresa numeric)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(sum(kovra_ven.pkg_item_pedido__calcular_valor_total(
           i.expedido, i.tipo_unidade_medida, i.quantidade_peso, i.valor_unitario, i.quantidade_expedido,
           i.quantidade, i.peso_medio_estoque, pr.codigo_unidade_peso, pr.codigo_unidade_medida, pr.peso_liquido,
           cfg.codigo_pais_empresa, t.codigo_indice, cfg.moeda_estrangeira1, 2)), 0)
    FROM kovra_ven.pedido p
    JOIN kovra_ven.item_pedido i ON i.sequencial_pedido = p.sequencial_pedido
    JOIN kovra_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
    LEFT JOIN kovra_ven.tabela_preco t ON t.sequencial_tabela_preco = p.sequencial_tabela_preco
    LEFT JOIN kovra.config_kovra cfg ON true
   WHERE p.codigo_cliente = p_codigo_cliente
     AND p.situacao IN ('E', 'A')
     AND p.sequencial_pedido <> coalesce(p_sequencial_pedido, 0)
     AND (coalesce(p_codigo_empresa, 0) = 0 OR p.codigo_empresa = p_codigo_empresa)
     AND NOT EXISTS (SELECT 1 FROM kovra_mat.nota_saida n
                      WHERE n.sequencial_pedido = p.sequencial_pedido AND n.situacao = 'I')
$$;

-- KOVRA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE(P_CODIGO_CLIENTE in, P_ATUALIZOU in
-- out, P_EMPRESA_LOCAL in): records the client's present credit position
-- (limit, debt, pending orders, their total and what is left) as a new row of
-- the replicated history of the local company, stamped now and marked up to
-- date, and answers P_ATUALIZOU 1. An unknown client records nothing and
-- leaves P_ATUALIZOU as it came.
CREATE OR REPLACE FUNCTION kovra_ven.atualiza_hist_credito_cliente(
  p_codigo_cliente numeric, INOUT p_atualizou numeric, p_empresa_local numeric)
LANGUAGE plpgsql
AS $$
DECLARE
  v_credito numeric;
  v_debito numeric;
  v_pendentes numeric;
  v_agora timestamp(0) := CAST(statement_timestamp() AS timestamp(0));
BEGIN
  IF NOT EXISTS (SELECT 1 FROM kovra_fin.cliente c WHERE c.codigo_cliente = p_codigo_cliente) THEN
    RETURN;
  END IF;
  v_credito := coalesce(kovra_fin.pkg_cliente__limite_credito(p_codigo_cliente), 0);
  v_debito := kovra_fin.pkg_cliente__valor_debito(p_codigo_cliente);
  v_pendentes := kovra_fin.pkg_cliente__pedidos_pendentes(p_codigo_cliente, 0, 0);
  INSERT INTO kovra_ven.historico_limite_credito_rpl
         (id_historico_limite_credito, codigo_cliente, codigo_empresa, data_atualizacao, valor_credito_total,
          valor_debito_financeiro, valor_debito_pedidos_pendentes, valor_debito_total, valor_disponivel,
          observacao_atualizacao, situacao_atualizacao)
  VALUES (nextval('kovra_ven.sq_historico_limite_credito'), p_codigo_cliente, p_empresa_local, v_agora, v_credito,
          v_debito, v_pendentes, v_debito + v_pendentes, v_credito - v_debito - v_pendentes,
          'Limite atualizado em ' || to_char(v_agora, 'DD/MM/YYYY HH24:MI:SS'), 1);
  p_atualizou := 1;
END;
$$;
