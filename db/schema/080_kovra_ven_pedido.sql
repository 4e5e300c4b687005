-- Schema KOVRA_VEN, sales orders: header, items, their key sequences and the
-- order's average payment term.

CREATE SEQUENCE kovra_ven.sq_pedido;
CREATE SEQUENCE kovra_ven.sq_item_pedido;

-- KOVRA_VEN.PEDIDO: order header. Key and NUMERO_PEDIDO come from the company's
-- sequence (KOVRA_VEN.SQ_PEDIDO unless the company names another).
-- SITUACAO: 'E' awaiting approval, 'A' approved, 'C' cancelled, 'F' invoiced,
-- 'R' rejected. FECHADO 1: the user finished typing the order.
-- DATA_EMISSAO is a date without time of day; DATA_FATURAMENTO the day the
-- order was invoiced (null until then); ID_EQUIPE_VENDA null for orders sold
-- outside team selling. SITUACAO_SINTEGRA: the client's SEFAZ stamp, 'N' not
-- consulted, 'H' enabled, 'B' not enabled, 'F' enabled by the user.
CREATE TABLE kovra_ven.pedido (
  sequencial_pedido             numeric(10)   NOT NULL CONSTRAINT pk_pedido PRIMARY KEY,
  numero_pedido                 numeric(10)   NOT NULL,
  codigo_empresa                numeric(10)   NOT NULL CONSTRAINT fk_pedido_empresa REFERENCES kovra_fis.empresa,
  situacao                      char(1)       NOT NULL DEFAULT 'A'
                                CONSTRAINT ck_pedido_situacao CHECK (situacao IN ('E', 'A', 'C', 'F', 'R')),
  fechado                       numeric(1)    DEFAULT 0,
  origem                        char(1),
  data_emissao                  timestamp(0)  NOT NULL,
  data_criacao                  timestamp(0),
  data_entrega                  timestamp(0),
  data_faturamento              timestamp(0),
  data_cancelamento             timestamp(0),
  usuario_criacao               varchar(30),
  usuario_digitacao             varchar(30),
  codigo_cliente                numeric(10)   NOT NULL CONSTRAINT fk_pedido_cliente REFERENCES kovra_fin.cliente,
  codigo_representante          numeric(10)   NOT NULL CONSTRAINT fk_pedido_representante REFERENCES kovra_fin.representante,
  sequencial_regiao_venda       numeric(10)   NOT NULL CONSTRAINT fk_pedido_regiao_venda REFERENCES kovra_fin.regiao_venda,
  id_equipe_venda               numeric(10)   CONSTRAINT fk_pedido_equipe_venda REFERENCES kovra_ven.equipe_venda,
  sequencial_categoria_pedido   numeric(10)   NOT NULL CONSTRAINT fk_pedido_categoria_pedido
                                                REFERENCES kovra_ven.categoria_pedido,
  sequencial_condicao_pagamento numeric(10)   CONSTRAINT fk_pedido_condicao_pagamento
                                                REFERENCES kovra_ven.condicao_pagamento,
  pedido_cliente                varchar(30)   DEFAULT 'S/N',
  mercado                       char(1),
  tipo_frete                    char(1)       DEFAULT 'C',
  valor_frete                   numeric(15,2) DEFAULT 0,
  comissao                      numeric(7,4),
  desconto_promocional          numeric(7,4)  DEFAULT 0,
  desconto_concedido            numeric(7,4)  DEFAULT 0,
  desconto_especial             numeric(7,4)  DEFAULT 0,
  desconto_duplicata            numeric(7,4)  DEFAULT 0,
  situacao_sintegra             char(1),
  observacao                    varchar(4000)
);
CREATE INDEX ix_pedido_numero ON kovra_ven.pedido (numero_pedido);
CREATE INDEX ix_pedido_empresa_emissao ON kovra_ven.pedido (codigo_empresa, data_emissao);
CREATE INDEX ix_pedido_emissao ON kovra_ven.pedido (data_emissao);
-- The sales queries select by the invoicing day, TRUNC(DATA_FATURAMENTO).
CREATE INDEX ix_pedido_faturamento_dia ON kovra_ven.pedido (oracle.trunc(data_faturamento));
CREATE INDEX ix_pedido_cliente ON kovra_ven.pedido (codigo_cliente);
CREATE INDEX ix_pedido_representante ON kovra_ven.pedido (codigo_representante);

-- KOVRA_VEN.ITEM_PEDIDO: order items. TIPO_UNIDADE_MEDIDA 'P' sold by weight
-- (QUANTIDADE in kg), 'U' sold by units. After expedition QUANTIDADE_EXPEDIDO
-- holds the units or boxes shipped and QUANTIDADE_PESO their net weight in kg.
-- VALOR_UNITARIO is the sale price, VALOR_UNITARIO_TABELA the price table's,
-- both per kg or per unit as the product's unit says. DESCONTO_CONTRATUAL is
-- the commercial agreement's discount in percent. An item billed under another
-- product names it in SEQUENCIAL_PRODUTO_FATURAMENTO.
CREATE TABLE kovra_ven.item_pedido (
  sequencial_item_pedido          numeric(10)   NOT NULL CONSTRAINT pk_item_pedido PRIMARY KEY,
  sequencial_pedido               numeric(10)   NOT NULL CONSTRAINT fk_item_pedido_pedido REFERENCES kovra_ven.pedido,
  sequencial_produto              numeric(10)   NOT NULL CONSTRAINT fk_item_pedido_produto REFERENCES kovra_ven.produto,
  tipo_unidade_medida             char(1)       NOT NULL
                                  CONSTRAINT ck_item_pedido_tipo_unidade CHECK (tipo_unidade_medida IN ('U', 'P')),
  quantidade                      numeric(15,3) NOT NULL,
  quantidade_original             numeric(15,3),
  quantidade_corte                numeric(15,3),
  expedido                        numeric(1)    DEFAULT 0,
  quantidade_expedido             numeric(15,3),
  quantidade_peso                 numeric(15,3),
  quantidade_peso_bruto           numeric(15,3),
  peso_medio_estoque              numeric(15,3),
  valor_unitario                  numeric(15,4) NOT NULL,
  valor_unitario_tabela           numeric(15,4),
  desconto                        numeric(7,4),
  desconto_contratual             numeric(7,4),
  comissao                        numeric(7,4),
  sequencial_produto_faturamento  numeric(10)   CONSTRAINT fk_item_pedido_produto_fat REFERENCES kovra_ven.produto
);
CREATE INDEX ix_item_pedido_pedido ON kovra_ven.item_pedido (sequencial_pedido);
CREATE INDEX ix_item_pedido_produto ON kovra_ven.item_pedido (sequencial_produto);

INSERT INTO kovra.erro_mensagem (restricao, mensagem) VALUES
  ('fk_item_pedido_pedido', 'O pedido possui itens e não pode ser excluído.'),
  ('fk_item_pedido_produto', 'Produto não cadastrado.'),
  ('fk_pedido_cliente', 'Cliente não cadastrado.'),
  ('fk_pedido_representante', 'Agente de vendas não cadastrado.'),
  ('fk_pedido_regiao_venda', 'Região de venda não cadastrada.'),
  ('fk_pedido_categoria_pedido', 'Categoria de pedido não cadastrada.'),
  ('fk_pedido_condicao_pagamento', 'Condição de pagamento não cadastrada.');

-- KOVRA_VEN.PRAZO_MEDIO_PEDIDO: the order's average payment term in days, that
-- of its payment condition; 0 without one. The sales statements call it once
-- per order item (millions of calls in a year), in parallel workers too. An
-- SQL function plans its query once per calling statement (a PL/pgSQL one
-- would plan it on every call in the sessions that keep custom plans), and
-- the order's condition is read from an index alone.
CREATE INDEX ix_pedido_condicao_pagamento ON kovra_ven.pedido (sequencial_pedido)
  INCLUDE (sequencial_condicao_pagamento);
CREATE OR REPLACE FUNCTION kovra_ven.prazo_medio_pedido(p_sequencial_pedido numeric)
RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
AS $$
  SELECT coalesce((SELECT cp.prazo_medio
                     FROM kovra_ven.condicao_pagamento cp
                    WHERE cp.sequencial_condicao_pagamento =
                          (SELECT p.sequencial_condicao_pagamento
                             FROM kovra_ven.pedido p
                            WHERE p.sequencial_pedido = p_sequencial_pedido)), 0)
$$;
