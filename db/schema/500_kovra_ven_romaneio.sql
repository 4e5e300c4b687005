-- Loading lists as the loading-list forms, the expedition check and the
-- re-invoicing routines use them: the list's vehicle and place columns, its
-- item rows, the route-planner state of orders, the lots picked for items,
-- the rights and parameters the forms read, the client occurrence and block
-- histories the SEFAZ check writes, the return-occurrence bulletin, the
-- order weight routine and the two routines that move an order in the
-- loading sequence.
--
-- Written so that another file may bring the same objects: IF NOT EXISTS and
-- CREATE OR REPLACE throughout.

-- The list's place of expedition ('M': a list of several places, whose
-- orders leave from their own LOCAL_EXPEDICAO), its release flag and the
-- vehicle the re-invoicing routines record.
ALTER TABLE kovra_ven.romaneio
  ADD COLUMN IF NOT EXISTS local_expedicao           varchar(1),
  ADD COLUMN IF NOT EXISTS liberado                  numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS uf_placa                  varchar(2),
  ADD COLUMN IF NOT EXISTS codigo_veiculo            numeric(10),
  ADD COLUMN IF NOT EXISTS placa_veiculo             varchar(10),
  ADD COLUMN IF NOT EXISTS placa_carreta             varchar(10),
  ADD COLUMN IF NOT EXISTS placa_carreta2            varchar(10),
  ADD COLUMN IF NOT EXISTS sequencial_transportadora numeric(10);
CREATE INDEX IF NOT EXISTS ix_romaneio_usuario_visto ON kovra_ven.romaneio (usuario_visto, expedido);

-- KOVRA_VEN.ITEM_ROMANEIO: rows the expedition writes against a list; a list
-- with such rows is never deleted by the loading-list forms.
CREATE SEQUENCE IF NOT EXISTS kovra_ven.sq_item_romaneio;
CREATE TABLE IF NOT EXISTS kovra_ven.item_romaneio (
  sequencial_item_romaneio numeric(10) NOT NULL CONSTRAINT pk_item_romaneio PRIMARY KEY,
  sequencial_romaneio      numeric(10) NOT NULL CONSTRAINT fk_item_romaneio_romaneio REFERENCES kovra_ven.romaneio
);
CREATE INDEX IF NOT EXISTS ix_item_romaneio_romaneio ON kovra_ven.item_romaneio (sequencial_romaneio);

-- The order's place of expedition ('L': it leaves from the list's place).
ALTER TABLE kovra_ven.pedido ADD COLUMN IF NOT EXISTS local_expedicao varchar(1);

-- KOVRA_VEN.PEDIDO_INTEGRACAO: an order's state at the route planner;
-- SITUACAO_INTEGRACAO 'E' sent, 'R' routed, 'P' (or no row) pending.
CREATE TABLE IF NOT EXISTS kovra_ven.pedido_integracao (
  sequencial_pedido   numeric(10) NOT NULL CONSTRAINT pk_pedido_integracao PRIMARY KEY
                      CONSTRAINT fk_pedido_integracao_pedido REFERENCES kovra_ven.pedido,
  situacao_integracao varchar(1)
);

-- KOVRA_VEN.ITEM_PEDIDO_LOTE: lots picked for an order item by the expedition.
CREATE TABLE IF NOT EXISTS kovra_ven.item_pedido_lote (
  id_item_pedido_lote    numeric(10) NOT NULL CONSTRAINT pk_item_pedido_lote PRIMARY KEY,
  sequencial_item_pedido numeric(10) NOT NULL CONSTRAINT fk_item_pedido_lote_item REFERENCES kovra_ven.item_pedido
);
CREATE INDEX IF NOT EXISTS ix_item_pedido_lote_item ON kovra_ven.item_pedido_lote (sequencial_item_pedido);

-- Sales parameters: UTILIZA_ORDEM_ENTREGA 1 delivers in the reverse of the
-- loading order.
ALTER TABLE kovra_ven.parametros ADD COLUMN IF NOT EXISTS utiliza_ordem_entrega numeric(1) DEFAULT 0;

-- Rights of the loading-list forms (1 grants): change a list already sent to
-- a route planner; release a list whose clients could not be checked at SEFAZ.
ALTER TABLE kovra_rh.funcionario
  ADD COLUMN IF NOT EXISTS permite_gerar_rom_tela_pedido numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS permite_alterar_rom_integrado numeric(1) DEFAULT 0,
  ADD COLUMN IF NOT EXISTS libera_pedido_sem_sintegra    numeric(1) DEFAULT 0;

-- KOVRA_FIN.OCORRENCIA_CLIENTE: a client's occurrence history; the SEFAZ
-- check records each answered lookup with the registry's answer.
CREATE SEQUENCE IF NOT EXISTS kovra_fin.sq_ocorrencia_cliente;
CREATE TABLE IF NOT EXISTS kovra_fin.ocorrencia_cliente (
  sequencial_ocorrencia_cliente numeric(10)  NOT NULL CONSTRAINT pk_ocorrencia_cliente PRIMARY KEY,
  codigo_cliente                numeric(10)  NOT NULL CONSTRAINT fk_ocorrencia_cliente_cliente REFERENCES kovra_fin.cliente,
  data                          timestamp(0),
  tipo_consulta                 varchar(1),
  tipo_ocorrencia               numeric(2),
  historico                     varchar(4000),
  data_criacao                  timestamp(0),
  usuario                       varchar(30),
  nome_arquivo                  varchar(100),
  arquivo                       text
);
CREATE INDEX IF NOT EXISTS ix_ocorrencia_cliente_cliente ON kovra_fin.ocorrencia_cliente (codigo_cliente);

-- KOVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE: blockings ('B') and releases of a
-- client; the latest row tells whether the client is blocked.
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

-- KOVRA_VEN.BOLETIM_OCORRENCIA_DEV: a return-occurrence bulletin;
-- REFATURAMENTO 1 when its goods are re-invoiced, PENDENTE_REFATURAMENTO 1
-- while the re-invoicing order is still to be made.
CREATE TABLE IF NOT EXISTS kovra_ven.boletim_ocorrencia_dev (
  id_boletim_ocorrencia_dev numeric(10) NOT NULL CONSTRAINT pk_boletim_ocorrencia_dev PRIMARY KEY,
  refaturamento             numeric(1)  DEFAULT 0,
  pendente_refaturamento    numeric(1)  DEFAULT 0
);
ALTER TABLE kovra_ven.boletim_pedido_refaturado
  ADD COLUMN IF NOT EXISTS sequencial_romaneio numeric(10);

-- KOVRA_VEN.CALCULA_PESO_ITENS_PEDIDO: the order's weight in kilograms: an
-- item sold by weight ('P') weighs its quantity, another item its quantity
-- times the product's gross weight.
CREATE OR REPLACE FUNCTION kovra_ven.calcula_peso_itens_pedido(p_sequencial_pedido numeric)
RETURNS numeric LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT COALESCE(SUM(CASE WHEN i.tipo_unidade_medida = 'P' THEN i.quantidade
                           ELSE i.quantidade * COALESCE(p.peso_bruto, 0) END), 0)
    FROM kovra_ven.item_pedido i
    JOIN kovra_ven.produto p ON p.sequencial_produto = i.sequencial_produto
   WHERE i.sequencial_pedido = p_sequencial_pedido
$$;

-- KOVRA_VEN.PKG_PEDIDO.ADIANTA_ORDEM_CARREGAMENTO / RETARDA_ORDEM_CARREGAMENTO:
-- the order swaps its loading order with the order just before (after) it in
-- the list's sequence (by loading order, then order number). At the first
-- (last) place nothing moves.
CREATE OR REPLACE FUNCTION kovra_ven.pkg_pedido__move_ordem_carregamento(p_sequencial_romaneio numeric,
                                                                        p_sequencial_pedido numeric,
                                                                        p_direcao integer)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  v_ordem   numeric;
  v_numero  numeric;
  v_vizinho numeric;
  v_ordem_vizinho numeric;
BEGIN
  SELECT ordem_carregamento, numero_pedido INTO v_ordem, v_numero
    FROM kovra_ven.pedido
   WHERE sequencial_pedido = p_sequencial_pedido AND sequencial_romaneio = p_sequencial_romaneio;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  IF p_direcao < 0 THEN
    SELECT sequencial_pedido, ordem_carregamento INTO v_vizinho, v_ordem_vizinho
      FROM kovra_ven.pedido
     WHERE sequencial_romaneio = p_sequencial_romaneio
       AND (ordem_carregamento, numero_pedido) < (v_ordem, v_numero)
     ORDER BY ordem_carregamento DESC, numero_pedido DESC
     LIMIT 1;
  ELSE
    SELECT sequencial_pedido, ordem_carregamento INTO v_vizinho, v_ordem_vizinho
      FROM kovra_ven.pedido
     WHERE sequencial_romaneio = p_sequencial_romaneio
       AND (ordem_carregamento, numero_pedido) > (v_ordem, v_numero)
     ORDER BY ordem_carregamento, numero_pedido
     LIMIT 1;
  END IF;
  IF v_vizinho IS NULL THEN
    RETURN;
  END IF;
  IF v_ordem_vizinho = v_ordem THEN
    -- Orders sharing a number: the moved one takes the next place.
    v_ordem_vizinho := v_ordem + CASE WHEN p_direcao < 0 THEN -1 ELSE 1 END;
    UPDATE kovra_ven.pedido SET ordem_carregamento = GREATEST(v_ordem_vizinho, 0)
     WHERE sequencial_pedido = p_sequencial_pedido;
    RETURN;
  END IF;
  UPDATE kovra_ven.pedido SET ordem_carregamento = v_ordem_vizinho WHERE sequencial_pedido = p_sequencial_pedido;
  UPDATE kovra_ven.pedido SET ordem_carregamento = v_ordem WHERE sequencial_pedido = v_vizinho;
END
$$;
CREATE OR REPLACE FUNCTION kovra_ven.pkg_pedido__adianta_ordem_carregamento(p_sequencial_romaneio numeric,
                                                                           p_sequencial_pedido numeric)
RETURNS void LANGUAGE sql AS $$
  SELECT kovra_ven.pkg_pedido__move_ordem_carregamento(p_sequencial_romaneio, p_sequencial_pedido, -1)
$$;
CREATE OR REPLACE FUNCTION kovra_ven.pkg_pedido__retarda_ordem_carregamento(p_sequencial_romaneio numeric,
                                                                           p_sequencial_pedido numeric)
RETURNS void LANGUAGE sql AS $$
  SELECT kovra_ven.pkg_pedido__move_ordem_carregamento(p_sequencial_romaneio, p_sequencial_pedido, 1)
$$;
