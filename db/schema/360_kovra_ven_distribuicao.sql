-- Distribution of an order over a store network or into child orders of the
-- same client: one row of 50 destination/quantity pairs per order item, the
-- delivery dates of a child-order distribution, and the routines that turn a
-- distributed order into its orders and undo them.

-- KOVRA_VEN.PEDIDO_DISTRIBUICAO_REDE: per order item, CODIGO_CLIENTE_n is the
-- destination of column n (a store of the network, or the order's own client
-- in every used column of a child-order distribution; null: column unused)
-- and QUANTIDADE_n the item's quantity for it, in the item's unit. Every row
-- of an order names the same destination in the same column.
CREATE SEQUENCE kovra_ven.sq_pedido_distribuicao_rede;
DO $$
DECLARE
  v_colunas text := '';
BEGIN
  FOR n IN 1..50 LOOP
    v_colunas := v_colunas || format(', codigo_cliente_%s numeric(10), quantidade_%s numeric', n, n);
  END LOOP;
  EXECUTE 'CREATE TABLE kovra_ven.pedido_distribuicao_rede ('
       || 'id_pedido_distribuicao_rede numeric(10) NOT NULL CONSTRAINT pk_pedido_distribuicao_rede PRIMARY KEY, '
       || 'sequencial_item_pedido numeric(10) NOT NULL CONSTRAINT fk_pedido_distrib_rede_item REFERENCES kovra_ven.item_pedido '
       || 'CONSTRAINT uk_pedido_distribuicao_rede_item UNIQUE'
       || v_colunas || ')';
END $$;

-- KOVRA_VEN.PEDIDO_DISTRIB_REDE_ENTREGA: the delivery dates of a child-order
-- distribution; the k-th date in ascending order is column k.
CREATE SEQUENCE kovra_ven.sq_pedido_distr_rede_entrega;
CREATE TABLE kovra_ven.pedido_distrib_rede_entrega (
  id_pedido_distr_rede_entrega numeric(10)  NOT NULL CONSTRAINT pk_pedido_distrib_rede_entrega PRIMARY KEY,
  sequencial_pedido            numeric(10)  NOT NULL CONSTRAINT fk_pedido_distrib_entrega_pedido REFERENCES kovra_ven.pedido,
  data_entrega                 timestamp(0) NOT NULL,
  CONSTRAINT uk_pedido_distrib_rede_entrega UNIQUE (sequencial_pedido, data_entrega)
);

-- KOVRA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE: the client's name as the
-- company shows clients: the company name when the company's
-- TIPO_NOME_CLIENTE is 'R', else the trade name (the company name when it
-- has none). Null for an unknown client.
CREATE OR REPLACE FUNCTION kovra_fin.pkg_cliente__retorna_nome_cliente(p_codigo_cliente numeric, p_codigo_empresa numeric)
RETURNS varchar
LANGUAGE sql STABLE PARALLEL SAFE
AS $$
  SELECT CASE WHEN (SELECT par.tipo_nome_cliente FROM kovra_ven.parametros par
                     WHERE par.codigo_empresa = p_codigo_empresa) = 'R'
              THEN c.razao_social
              ELSE coalesce(c.nome_fantazia, c.razao_social) END
    FROM kovra_fin.cliente c
   WHERE c.codigo_cliente = p_codigo_cliente
$$;

-- The next order key of a company: its sequence named in
-- KOVRA_VEN.PARAMETROS.SQ_PEDIDO, else KOVRA_VEN.SQ_PEDIDO.
CREATE OR REPLACE FUNCTION kovra_ven.proximo_sequencial_pedido(p_codigo_empresa numeric)
RETURNS numeric
LANGUAGE sql
AS $$
  SELECT nextval(lower(coalesce((SELECT par.sq_pedido FROM kovra_ven.parametros par
                                  WHERE par.codigo_empresa = p_codigo_empresa),
                                'kovra_ven.sq_pedido'))::regclass)::numeric
$$;

-- Makes one order of a distribution: a copy of the distributed order for the
-- client, delivering on the day given (the order's own when null), with the
-- quantities of column p_coluna of its items (items without a positive
-- quantity there are left out). The copy is approved, closed, not distributed,
-- on no loading list, and names the order in SEQUENCIAL_PEDIDO_ORIGEM; its
-- key and number come from the company's order sequence. Nothing is made when
-- no item has a quantity in the column.
CREATE OR REPLACE FUNCTION kovra_ven.gera_pedido_da_coluna(
  p_sequencial_pedido numeric, p_coluna integer, p_codigo_cliente numeric, p_data_entrega timestamp)
RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
  v_pedido kovra_ven.pedido;
  v_copia kovra_ven.pedido;
  v_item kovra_ven.item_pedido;
  v_chave numeric;
  v_quantidade numeric;
  v_novo numeric;
BEGIN
  IF p_coluna NOT BETWEEN 1 AND 50 THEN
    RAISE EXCEPTION 'distribution column % out of 1..50', p_coluna;
  END IF;
  SELECT * INTO v_pedido FROM kovra_ven.pedido p WHERE p.sequencial_pedido = p_sequencial_pedido;
  FOR v_chave, v_quantidade IN
    EXECUTE format('SELECT i.sequencial_item_pedido, d.quantidade_%s
                      FROM kovra_ven.item_pedido i
                      JOIN kovra_ven.pedido_distribuicao_rede d ON d.sequencial_item_pedido = i.sequencial_item_pedido
                     WHERE i.sequencial_pedido = $1 AND d.quantidade_%s > 0
                     ORDER BY i.sequencial_item_pedido', p_coluna, p_coluna)
    USING p_sequencial_pedido
  LOOP
    IF v_novo IS NULL THEN
      v_novo := kovra_ven.proximo_sequencial_pedido(v_pedido.codigo_empresa);
      v_copia := v_pedido;
      v_copia.sequencial_pedido := v_novo;
      v_copia.numero_pedido := v_novo;
      v_copia.codigo_cliente := p_codigo_cliente;
      v_copia.data_entrega := coalesce(p_data_entrega, v_pedido.data_entrega);
      v_copia.data_criacao := CAST(statement_timestamp() AS timestamp(0));
      v_copia.usuario_criacao := session_user;
      v_copia.situacao := 'A';
      v_copia.fechado := 1;
      v_copia.distribuicao_rede := 0;
      v_copia.distribuir_pedido_filho := 0;
      v_copia.sequencial_pedido_origem := p_sequencial_pedido;
      v_copia.sequencial_romaneio := NULL;
      v_copia.ordem_carregamento := 0;
      v_copia.data_cancelamento := NULL;
      v_copia.sequencial_motivo_cancelamento := NULL;
      INSERT INTO kovra_ven.pedido SELECT (v_copia).*;
    END IF;
    SELECT * INTO v_item FROM kovra_ven.item_pedido i WHERE i.sequencial_item_pedido = v_chave;
    v_item.sequencial_item_pedido := nextval('kovra_ven.sq_item_pedido');
    v_item.sequencial_pedido := v_novo;
    v_item.quantidade := v_quantidade;
    v_item.quantidade_original := v_quantidade;
    v_item.quantidade_corte := NULL;
    v_item.expedido := 0;
    v_item.quantidade_expedido := NULL;
    v_item.quantidade_peso := NULL;
    v_item.quantidade_peso_bruto := NULL;
    INSERT INTO kovra_ven.item_pedido SELECT (v_item).*;
  END LOOP;
END;
$$;

-- Turns an approved distributed order that has no orders of its own yet into
-- one order per destination and cancels it: per used column (its store, the
-- column's quantities) for a network distribution, per delivery date (the
-- order's client; the k-th date in ascending order takes column k) for child
-- orders. An order awaiting approval keeps its distribution until it is
-- approved; an order without that distribution is left alone.
CREATE OR REPLACE FUNCTION kovra_ven.gera_distribuicao(p_sequencial_pedido numeric, p_filhos boolean)
RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
  v_pedido kovra_ven.pedido;
  v_marcado numeric;
  v_destino record;
BEGIN
  SELECT * INTO v_pedido FROM kovra_ven.pedido p WHERE p.sequencial_pedido = p_sequencial_pedido;
  v_marcado := CASE WHEN p_filhos THEN v_pedido.distribuir_pedido_filho ELSE v_pedido.distribuicao_rede END;
  IF v_marcado IS DISTINCT FROM 1
     OR v_pedido.situacao IS DISTINCT FROM 'A'
     OR EXISTS (SELECT 1 FROM kovra_ven.pedido f WHERE f.sequencial_pedido_origem = p_sequencial_pedido) THEN
    RETURN;
  END IF;
  FOR v_destino IN
    SELECT c.coluna, c.codigo_cliente, NULL::timestamp AS data_entrega
      FROM kovra_ven.colunas_distribuicao(p_sequencial_pedido) c
     WHERE NOT p_filhos
    UNION ALL
    (SELECT row_number() OVER (ORDER BY e.data_entrega)::integer, v_pedido.codigo_cliente, e.data_entrega
       FROM kovra_ven.pedido_distrib_rede_entrega e
      WHERE p_filhos AND e.sequencial_pedido = p_sequencial_pedido
      ORDER BY e.data_entrega
      LIMIT 50)
  LOOP
    PERFORM kovra_ven.gera_pedido_da_coluna(p_sequencial_pedido, v_destino.coluna, v_destino.codigo_cliente,
                                            v_destino.data_entrega);
  END LOOP;
  UPDATE kovra_ven.pedido p
     SET situacao = 'C', data_cancelamento = CAST(statement_timestamp() AS timestamp(0)), usuario_cancelamento = session_user
   WHERE p.sequencial_pedido = p_sequencial_pedido;
END;
$$;

-- KOVRA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE and
-- GERA_PEDIDO_DISTRIBUICAO_FILHO: the order's network distribution
-- (DISTRIBUICAO_REDE 1) and its child orders (DISTRIBUIR_PEDIDO_FILHO 1).
CREATE OR REPLACE FUNCTION kovra_ven.pkg_pedido__gera_pedido_distribuicao_rede(p_sequencial_pedido numeric)
RETURNS void
LANGUAGE sql
AS $$ SELECT kovra_ven.gera_distribuicao(p_sequencial_pedido, false) $$;

CREATE OR REPLACE FUNCTION kovra_ven.pkg_pedido__gera_pedido_distribuicao_filho(p_sequencial_pedido numeric)
RETURNS void
LANGUAGE sql
AS $$ SELECT kovra_ven.gera_distribuicao(p_sequencial_pedido, true) $$;

-- The used columns of an order's distribution: for each column 1 to 50 that
-- names a destination in one of the order's rows, the column and the
-- destination of the first such row.
CREATE OR REPLACE FUNCTION kovra_ven.colunas_distribuicao(p_sequencial_pedido numeric)
RETURNS TABLE (coluna integer, codigo_cliente numeric)
LANGUAGE plpgsql STABLE
AS $$
DECLARE
  v_codigo numeric;
BEGIN
  FOR n IN 1..50 LOOP
    EXECUTE format('SELECT d.codigo_cliente_%s FROM kovra_ven.pedido_distribuicao_rede d
                      JOIN kovra_ven.item_pedido i ON i.sequencial_item_pedido = d.sequencial_item_pedido
                     WHERE i.sequencial_pedido = $1 AND d.codigo_cliente_%s IS NOT NULL
                     ORDER BY d.id_pedido_distribuicao_rede LIMIT 1', n, n)
      INTO v_codigo USING p_sequencial_pedido;
    IF v_codigo IS NOT NULL THEN
      coluna := n;
      codigo_cliente := v_codigo;
      RETURN NEXT;
    END IF;
  END LOOP;
END;
$$;

-- KOVRA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE: deletes the orders made
-- from the order's distribution (SEQUENCIAL_PEDIDO_ORIGEM = the order) with
-- their items and their items' distribution rows.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_pedido__desfaz_pedido_distrib_rede(p_sequencial_pedido numeric)
RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
  DELETE FROM kovra_ven.pedido_distribuicao_rede d
   USING kovra_ven.item_pedido i, kovra_ven.pedido f
   WHERE d.sequencial_item_pedido = i.sequencial_item_pedido
     AND i.sequencial_pedido = f.sequencial_pedido
     AND f.sequencial_pedido_origem = p_sequencial_pedido;
  DELETE FROM kovra_ven.item_pedido i
   USING kovra_ven.pedido f
   WHERE i.sequencial_pedido = f.sequencial_pedido
     AND f.sequencial_pedido_origem = p_sequencial_pedido;
  DELETE FROM kovra_ven.pedido f WHERE f.sequencial_pedido_origem = p_sequencial_pedido;
END;
$$;
