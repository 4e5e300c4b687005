-- The order-side dialogs' part of the stand-in database: cancelling an order
-- and moving it to another company (and the rows an undone move deletes).
-- Written so that another file may bring the same objects.

-- KOVRA_VEN.PEDIDO_INTEGRACAO: an order's rows for outside integrations; a
-- moved copy that is undone loses them with the copy.
CREATE TABLE IF NOT EXISTS kovra_ven.pedido_integracao (
  id_pedido_integracao numeric(15) NOT NULL CONSTRAINT pk_pedido_integracao PRIMARY KEY,
  sequencial_pedido    numeric(15) NOT NULL,
  sistema              varchar(30),
  data                 timestamp(0)
);
CREATE INDEX IF NOT EXISTS ix_pedido_integracao_pedido ON kovra_ven.pedido_integracao (sequencial_pedido);

-- KOVRA_VEN.PKG_PEDIDO.CANCELAR(order, moment, reason): the order becomes
-- cancelled ('C') at that moment, by the session user, for that reason.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_pedido__cancelar(
  p_sequencial_pedido numeric, p_data timestamp, p_sequencial_motivo numeric)
RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
  UPDATE kovra_ven.pedido
     SET situacao = 'C', data_cancelamento = p_data, usuario_cancelamento = session_user,
         sequencial_motivo_cancelamento = p_sequencial_motivo
   WHERE sequencial_pedido = p_sequencial_pedido;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'ORA-20001: Pedido % não encontrado.', p_sequencial_pedido;
  END IF;
END;
$$;

-- KOVRA_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA(order, target company): copies
-- the order with its items into the target company under a new key and the
-- same order number, remembering the company it came from and the situation
-- it had there (CODIGO_EMPRESA_MOVIDO, SITUACAO_MOVIDO); then cancels the
-- order in its own company.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_pedido__mover_pedido_empresa(
  p_sequencial_pedido_origem numeric, p_codigo_empresa_destino numeric)
RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
  v_pedido kovra_ven.pedido;
  v_copia kovra_ven.pedido;
  v_item kovra_ven.item_pedido;
BEGIN
  SELECT * INTO v_pedido FROM kovra_ven.pedido p WHERE p.sequencial_pedido = p_sequencial_pedido_origem;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'ORA-20001: Pedido % não encontrado.', p_sequencial_pedido_origem;
  END IF;
  v_copia := v_pedido;
  v_copia.sequencial_pedido := nextval('kovra_ven.sq_pedido');
  v_copia.codigo_empresa := p_codigo_empresa_destino;
  v_copia.codigo_empresa_movido := v_pedido.codigo_empresa;
  v_copia.situacao_movido := v_pedido.situacao;
  INSERT INTO kovra_ven.pedido SELECT (v_copia).*;
  FOR v_item IN SELECT * FROM kovra_ven.item_pedido i WHERE i.sequencial_pedido = p_sequencial_pedido_origem
                 ORDER BY i.sequencial_item_pedido
  LOOP
    v_item.sequencial_item_pedido := nextval('kovra_ven.sq_item_pedido');
    v_item.sequencial_pedido := v_copia.sequencial_pedido;
    INSERT INTO kovra_ven.item_pedido SELECT (v_item).*;
  END LOOP;
  UPDATE kovra_ven.pedido
     SET situacao = 'C', data_cancelamento = CAST(statement_timestamp() AS timestamp(0)), usuario_cancelamento = session_user
   WHERE sequencial_pedido = p_sequencial_pedido_origem;
END;
$$;

-- KOVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE: blockings ('B') and releases of a
-- client; the latest row tells whether the client is blocked (the store
-- selection of a network distribution refuses blocked stores).
CREATE SEQUENCE IF NOT EXISTS kovra_fin.sq_historico_bloqueio_cliente;
CREATE TABLE IF NOT EXISTS kovra_fin.historico_bloqueio_cliente (
  id_historico_bloqueio numeric(10)  NOT NULL CONSTRAINT pk_historico_bloqueio_cliente PRIMARY KEY,
  codigo_cliente        numeric(10)  NOT NULL CONSTRAINT fk_historico_bloqueio_cliente REFERENCES kovra_fin.cliente,
  data                  timestamp(0),
  motivo                varchar(200),
  tipo                  varchar(1),
  usuario               varchar(30),
  tipo_motivo           numeric(2)
);
CREATE INDEX IF NOT EXISTS ix_historico_bloqueio_cliente ON kovra_fin.historico_bloqueio_cliente (codigo_cliente, data);

-- The client's telephone, printed on the orders' text print.
ALTER TABLE kovra_ven.entidade ADD COLUMN IF NOT EXISTS fone varchar(20);
